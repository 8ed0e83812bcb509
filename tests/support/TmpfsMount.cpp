/*
 * Mounts a size-limited tmpfs through the Linux mount calls and lets a test run it out of space,
 * free it again or turn it read-only. The constructor mounts and records success in m_mounted,
 * which fill, remountReadOnly and the destructor check before they touch the mount. fill remembers
 * its file in m_filler and release removes that file, so release has to follow a fill. A refused
 * mount, fill, release or remount leaves a sentence in m_error, which a later success does not
 * clear.
 */
#include "TmpfsMount.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace q4726 {

namespace {

QString reason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

// Writes chunk after chunk until the disk refuses one; false for any other failure.
bool writeUntilFull(int fd, qint64 chunk) {
    const QByteArray bytes(chunk, 'f');
    for (;;) {
        const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        // A short write near the limit is not an error: the loop tries again, and the attempt that
        // gets no space at all reports ENOSPC.
        if (n < 0)
            return errno == ENOSPC;
    }
}

} // namespace

TmpfsMount::TmpfsMount(const QString& folder, qint64 sizeBytes) : m_path(QDir::cleanPath(folder)) {
    if (!QDir().mkpath(m_path)) {
        m_error = QStringLiteral("the folder %1 could not be created").arg(m_path);
        return;
    }
    // The default size gives "size=65536,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_error = QStringLiteral("mounting a tmpfs on %1 was refused: %2").arg(m_path, reason(errno));
        return;
    }
    // Set only after the mount succeeded, so the destructor never unmounts something this object
    // did not mount.
    m_mounted = true;
}

TmpfsMount::~TmpfsMount() {
    if (!m_mounted)
        return;
    const QByteArray path = QFile::encodeName(m_path);
    // A file some test still holds open keeps the mount busy; it then goes once the file is closed.
    if (::umount2(path.constData(), 0) != 0)
        ::umount2(path.constData(), MNT_DETACH);
}

bool TmpfsMount::fill(const QString& name) {
    if (!m_mounted) {
        m_error = QStringLiteral("nothing is mounted on %1").arg(m_path);
        return false;
    }
    // Stored before the file is opened, so that release can also remove a filler that was only
    // partly written.
    m_filler = filePath(name);
    // O_APPEND makes a second fill with the same name continue at the end of the file, and
    // O_CLOEXEC keeps a started program from inheriting the descriptor and holding the mount busy.
    const int fd =
        ::open(QFile::encodeName(m_filler).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = QStringLiteral("the filler %1 could not be created: %2").arg(m_filler, reason(errno));
        return false;
    }
    // Large chunks first, then single bytes for what is left of the last page.
    const bool full = writeUntilFull(fd, 4096) && writeUntilFull(fd, 1);
    // Kept before close, which may change errno.
    const int code = errno;
    ::close(fd);
    if (!full) {
        m_error = QStringLiteral("the disk at %1 could not be filled: %2").arg(m_path, reason(code));
        return false;
    }
    return true;
}

bool TmpfsMount::release() {
    if (m_filler.isEmpty() || !QFile::remove(m_filler)) {
        m_error = QStringLiteral("the filler of %1 could not be removed").arg(m_path);
        return false;
    }
    m_filler.clear();
    return true;
}

qint64 TmpfsMount::freeBytes() const {
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(m_path).constData(), &st) != 0)
        return -1;
    // f_bavail counts blocks of f_frsize bytes: 16 blocks of 4096 are 65536 bytes. A full disk
    // gives 0, a failed query -1.
    return qint64(st.f_bavail) * qint64(st.f_frsize);
}

bool TmpfsMount::remountReadOnly() {
    if (!m_mounted) {
        m_error = QStringLiteral("nothing is mounted on %1").arg(m_path);
        return false;
    }
    // A remount replaces the mount's flags, so nosuid and nodev are given again or they would be
    // lost.
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs",
                MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0) {
        m_error = QStringLiteral("remounting %1 read-only was refused: %2").arg(m_path, reason(errno));
        return false;
    }
    return true;
}

} // namespace q4726
