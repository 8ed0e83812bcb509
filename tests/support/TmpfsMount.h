#pragma once

#include <QString>

namespace q4726 {

// A small tmpfs mounted on a folder for as long as the object lives, so that a test can fill a real disk.
// Mounting needs the right to mount (root, or a user namespace that allows it); when it is refused,
// isMounted() is false and error() says why, for the test to fail with.
class TmpfsMount {
public:
    // Creates folder when missing and mounts a tmpfs of sizeBytes on it.
    explicit TmpfsMount(const QString& folder, qint64 sizeBytes = 64 * 1024);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool isMounted() const { return m_mounted; }
    const QString& error() const { return m_error; }
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

    // Takes every free byte with a file of that name in the mount, so that the next write that needs
    // space fails. False, with error() set, when the disk could not be filled.
    bool fill(const QString& name = QStringLiteral("filler"));
    // Removes the file fill() made; the space it took is free again.
    bool release();
    // The bytes the disk still has for new data.
    qint64 freeBytes() const;
    // Makes the mounted disk read-only, as an installed program's folder is. False, with error() set, when
    // the system refuses.
    bool remountReadOnly();

private:
    QString m_path;
    QString m_filler;
    QString m_error;
    bool m_mounted = false;
};

} // namespace q4726
