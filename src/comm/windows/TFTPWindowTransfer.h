#pragma once

#include <QString>
#include <functional>

#include "comm/FileTransfer.h"

namespace q4726 {

class TfrmTFTPClient;

// The file transfers of the protocol engine, through the transfer window: it shows the window, lets the
// window call the engine's end of transfer once the transfer has ended well, and on a failure hands the
// reason to OnFailed (the session manager's TransferFailed) before the error is thrown on.
class TTFTPWindowTransfer : public TFileTransfer {
public:
    // The window is not owned. Its log goes to the current transport.
    explicit TTFTPWindowTransfer(TfrmTFTPClient& window);

    std::function<void(const QString& message)> OnFailed;

    void PutConfig(const QString& host, const QString& localFile, Ended ended) override;
    void GetFile(const QString& host, const QString& name, Ended ended) override;
    void HideWindow() override;

private:
    void run(Ended ended, const std::function<void()>& transfer);

    TfrmTFTPClient& m_window;
};

} // namespace q4726
