#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace q4726::test {

// A real tftpd-hpa on 127.0.0.1 at a free high port, in the foreground, serving a temporary folder in
// which clients may create and overwrite files. Paths that clients send ("/wlfs2/cu_temp/x") are resolved
// inside that folder. Started and stopped per test.
class TftpServer {
public:
    static constexpr const char* Program = "/usr/sbin/in.tftpd";

    TftpServer();
    ~TftpServer();
    TftpServer(const TftpServer&) = delete;
    TftpServer& operator=(const TftpServer&) = delete;

    // Starts the daemon and waits until it answers; false with errorString() when it does not.
    bool start();
    void stop();
    bool isRunning() const;
    QString errorString() const { return m_error; }

    quint16 port() const { return m_port; }
    QString root() const { return m_root.path(); }

    // remotePath as a client names it ("/wlfs2/cu_temp/Config.XML").
    QString localPath(const QString& remotePath) const;
    bool writeFile(const QString& remotePath, const QByteArray& data) const;
    QByteArray readFile(const QString& remotePath) const;
    bool exists(const QString& remotePath) const;
    bool makeFolder(const QString& remotePath) const;

    // Stops the daemon and its transfer children from answering (SIGSTOP), or lets them go on.
    void freeze();
    void thaw();

private:
    bool answersProbe(int waitMs) const;

    QTemporaryDir m_root;
    QProcess m_process;
    quint16 m_port = 0;
    qint64 m_group = 0;
    QString m_error;
};

} // namespace q4726::test
