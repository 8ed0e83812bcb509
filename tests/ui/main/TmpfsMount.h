#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace q4726::test {

// A small tmpfs mounted over a folder for the life of the object: a disk that fills up, or one that is
// made read-only. mount() answers why it could not be mounted, empty when it was.
class TmpfsMount {
public:
    explicit TmpfsMount(QString folder) : m_folder(std::move(folder)) {}
    ~TmpfsMount() {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    QString mount(const QString& size) {
        const QString error = run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("size=") + size, QStringLiteral("tmpfs"), m_folder});
        m_mounted = error.isEmpty();
        return error;
    }
    QString remountReadOnly() { return run({QStringLiteral("-o"), QStringLiteral("remount,ro"), m_folder}); }

private:
    QString run(const QStringList& arguments) {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit ||
            mount.exitCode() != 0)
            return QStringLiteral("mount %1 was refused (%2): %3")
                .arg(arguments.join(QLatin1Char(' ')), mount.errorString(),
                     QString::fromLocal8Bit(mount.readAllStandardError()).trimmed());
        return QString();
    }

    QString m_folder;
    bool m_mounted = false;
};

} // namespace q4726::test
