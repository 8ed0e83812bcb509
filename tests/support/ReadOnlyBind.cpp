/*
 * Mounts a folder over itself and turns that mount read-only in the constructor, then unmounts it
 * in the destructor. m_bound stays set only if both steps succeeded, and the destructor unmounts
 * nothing otherwise.
 */
#include "ReadOnlyBind.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace q4726 {

namespace {

QString reason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

ReadOnlyBind::ReadOnlyBind(const QString& folder) : m_path(QDir::cleanPath(folder)) {
    const QByteArray path = QFile::encodeName(m_path);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_error = QStringLiteral("binding %1 onto itself was refused: %2").arg(m_path, reason(errno));
        return;
    }
    m_bound = true;
    // A bind takes the read-only flag only on a remount of its own.
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        // The message is built before the unmount, which could overwrite errno.
        m_error =
            QStringLiteral("making the bind of %1 read-only was refused: %2").arg(m_path, reason(errno));
        ::umount2(path.constData(), MNT_DETACH);
        m_bound = false;
    }
}

ReadOnlyBind::~ReadOnlyBind() {
    if (!m_bound)
        return;
    const QByteArray path = QFile::encodeName(m_path);
    // A plain unmount fails while something inside is in use; detaching still takes the mount out
    // of the tree.
    if (::umount2(path.constData(), 0) != 0)
        ::umount2(path.constData(), MNT_DETACH);
}

} // namespace q4726
