#pragma once

#include <QString>
#include <functional>

namespace q4726 {

// The file transfer that follows an acknowledged 0x83 or 0x84, with its window.
class TFileTransfer {
public:
    using Ended = std::function<void()>;

    virtual ~TFileTransfer() = default;

    // Uploads `localFile` as the panel's configuration file. `ended` runs once when the transfer has ended
    // well, never after a failure; a failure to start is thrown as q4726::Error.
    virtual void PutConfig(const QString& host, const QString& localFile, Ended ended) = 0;
    // Downloads the panel file `name`, the same way.
    virtual void GetFile(const QString& host, const QString& name, Ended ended) = 0;
    virtual void HideWindow() = 0;
};

} // namespace q4726
