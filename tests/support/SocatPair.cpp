/*
 * Runs socat as a child process that links two pseudo-terminals. start() returns true only after
 * socat has logged that its relay runs, so both ends can be opened right away; the destructor ends
 * the process, by force if it lingers for two seconds.
 */
#include "support/SocatPair.h"

#include <QDeadlineTimer>

namespace q4726::test {

SocatPair::SocatPair() = default;

SocatPair::~SocatPair() {
    if (m_socat.state() != QProcess::NotRunning) {
        m_socat.terminate();
        if (!m_socat.waitForFinished(2000)) {
            m_socat.kill();
            m_socat.waitForFinished(2000);
        }
    }
}

bool SocatPair::start(QString* error) {
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString link = QStringLiteral("pty,raw,echo=0,link=");
    // waitForReadyRead wakes only for the current read channel, and the awaited line comes on
    // standard error.
    m_socat.setReadChannel(QProcess::StandardError);
    m_socat.start(QStringLiteral("socat"),
                  {QStringLiteral("-d"), QStringLiteral("-d"), link + first(), link + second()});
    if (!m_socat.waitForStarted(5000)) {
        *error = QStringLiteral("socat did not start: ") + m_socat.errorString();
        return false;
    }
    // socat says so on its error output once both ends exist and it relays.
    QByteArray said;
    const QDeadlineTimer deadline(10000);
    while (!said.contains("starting data transfer loop")) {
        if (deadline.hasExpired() || m_socat.state() == QProcess::NotRunning ||
            !m_socat.waitForReadyRead(int(deadline.remainingTime()))) {
            // socat may have written the line just before the wait failed, so the remaining output
            // is checked before giving up.
            said += m_socat.readAllStandardError();
            if (said.contains("starting data transfer loop"))
                break;
            *error = QStringLiteral("socat did not relay: ") + QString::fromLocal8Bit(said);
            return false;
        }
        said += m_socat.readAllStandardError();
    }
    return true;
}

} // namespace q4726::test
