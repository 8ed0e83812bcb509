#pragma once

#include <QList>
#include <QString>

#include "comm/FileTransfer.h"

namespace q4726::test {

// Stands in for the transfer window: records each transfer and ends it at once (as the blocking transfer
// does), later from the event loop (as a transfer on a worker thread does), or fails it.
class FakeFileTransfer : public TFileTransfer {
public:
    enum class Mode { EndAtOnce, EndLater, Fail };

    struct Call {
        QString kind; // "put" or "get"
        QString host;
        QString file;
        qint64 localSize = -1; // put: the size of the local file when the upload started
        QString revisionAtStart;
    };

    Mode mode = Mode::EndAtOnce;
    QList<Call> calls;
    int hides = 0;
    int ends = 0;
    // Read when a put starts, to see what the panel's revision was by then.
    std::function<QString()> revisionProbe;

    void PutConfig(const QString& host, const QString& localFile, Ended ended) override;
    void GetFile(const QString& host, const QString& name, Ended ended) override;
    void HideWindow() override { ++hides; }

private:
    void finish(Ended ended);
};

} // namespace q4726::test
