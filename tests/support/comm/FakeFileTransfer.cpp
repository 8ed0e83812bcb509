/*
 * Records each put or get in calls and then lets finish report the end in the way mode selects.
 * Recording comes first, so a transfer that fails is listed too.
 */
#include "support/comm/FakeFileTransfer.h"

#include <QFileInfo>
#include <QTimer>

#include "platform/Error.h"

namespace q4726::test {

void FakeFileTransfer::PutConfig(const QString& host, const QString& localFile, Ended ended) {
    // A missing file is recorded as size -1, an empty one as 0.
    const QFileInfo info(localFile);
    calls.append({QStringLiteral("put"), host, localFile, info.exists() ? info.size() : -1,
                  revisionProbe ? revisionProbe() : QString()});
    finish(std::move(ended));
}

void FakeFileTransfer::GetFile(const QString& host, const QString& name, Ended ended) {
    calls.append({QStringLiteral("get"), host, name, -1, QString()});
    finish(std::move(ended));
}

void FakeFileTransfer::finish(Ended ended) {
    switch (mode) {
    case Mode::EndAtOnce:
        ++ends;
        ended();
        break;
    case Mode::EndLater:
        // The zero timer fires from the event loop, after the caller has returned.
        QTimer::singleShot(0, [this, ended = std::move(ended)] {
            ++ends;
            ended();
        });
        break;
    case Mode::Fail:
        // The caller gets the exception; ended is not called and ends stays as it was.
        throw Error(QStringLiteral("Transfer failed"));
    }
}

} // namespace q4726::test
