#include "support/TftpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QUdpSocket>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace q4726::test {

namespace {

quint16 freeUdpPort() {
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return 0;
    return socket.localPort();
}

QString currentUserName() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
}

} // namespace

TftpServer::TftpServer() {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

TftpServer::~TftpServer() {
    stop();
}

bool TftpServer::start() {
    stop();
    m_error.clear();
    if (!m_root.isValid()) {
        m_error = QStringLiteral("no temporary folder: %1").arg(m_root.errorString());
        return false;
    }
    if (!QFileInfo(QString::fromLatin1(Program)).isExecutable()) {
        m_error = QStringLiteral("%1 is missing: install tftpd-hpa").arg(QString::fromLatin1(Program));
        return false;
    }
    // The free port is found by binding and letting go; another process may take it in between, so a
    // daemon that does not come up is tried again on a new port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeUdpPort();
        if (m_port == 0)
            continue;
        // -s resolves the clients' absolute paths inside the root (chroot, hence root in CI), -c lets a
        // write request create files, -p skips the world-writable checks, -L stays in the foreground.
        const QStringList args{QStringLiteral("-L"), QStringLiteral("-s"),
                               QStringLiteral("-c"), QStringLiteral("-p"),
                               QStringLiteral("-u"), currentUserName(),
                               QStringLiteral("-a"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                               m_root.path()};
        // Its own process group, so that freezing and stopping reach the children serving transfers.
        m_process.setChildProcessModifier([] { setpgid(0, 0); });
        m_process.start(QString::fromLatin1(Program), args);
        if (!m_process.waitForStarted(5000)) {
            m_error = m_process.errorString();
            return false;
        }
        m_group = m_process.processId();
        if (answersProbe(3000))
            return true;
        m_error = QStringLiteral("tftpd-hpa did not answer on port %1: %2")
                      .arg(m_port)
                      .arg(QString::fromLocal8Bit(m_process.readAll()).trimmed());
        stop();
    }
    return false;
}

bool TftpServer::answersProbe(int waitMs) const {
    QUdpSocket socket;
    // A read request for a file that is not there: a running daemon answers with an error packet.
    const QByteArray request = QByteArray("\0\1", 2) + "/q4726-probe-absent" + '\0' + "octet" + '\0';
    const QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running)
            return false;
        socket.writeDatagram(request, QHostAddress::LocalHost, m_port);
        if (socket.waitForReadyRead(100))
            return true;
    }
    return false;
}

void TftpServer::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The whole group: the daemon and any child still serving a transfer, frozen or not.
    if (m_group > 0)
        ::kill(pid_t(-m_group), SIGKILL);
    m_process.waitForFinished(5000);
    m_group = 0;
}

bool TftpServer::isRunning() const {
    return m_process.state() == QProcess::Running;
}

QString TftpServer::localPath(const QString& remotePath) const {
    return QDir::cleanPath(m_root.path() + QLatin1Char('/') + remotePath);
}

bool TftpServer::writeFile(const QString& remotePath, const QByteArray& data) const {
    const QString path = localPath(remotePath);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray TftpServer::readFile(const QString& remotePath) const {
    QFile file(localPath(remotePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TftpServer::exists(const QString& remotePath) const {
    return QFileInfo::exists(localPath(remotePath));
}

bool TftpServer::makeFolder(const QString& remotePath) const {
    return QDir().mkpath(localPath(remotePath));
}

void TftpServer::freeze() {
    if (m_group > 0)
        ::kill(pid_t(-m_group), SIGSTOP);
}

void TftpServer::thaw() {
    if (m_group > 0)
        ::kill(pid_t(-m_group), SIGCONT);
}

} // namespace q4726::test
