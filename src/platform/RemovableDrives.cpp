/*
 * Lists the mounted volumes through QStorageInfo and marks those whose disk sysfs calls removable.
 * drives() builds its list afresh at each call, and removableDrives() and driveOf() only pick from
 * it; as drives() is virtual, a subclass that replaces it feeds both. The only stored state is the
 * sysfs root, where isRemovableDevice() starts its lookups: first as a whole disk, then through
 * the class link, last by cutting the partition number off the name.
 */
#include "platform/RemovableDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>

namespace q4726 {

namespace {

// The attribute file of a sysfs device folder holds "1" for a removable disk.
bool readsRemovable(const QString& deviceFolder) {
    QFile f(deviceFolder + QLatin1String("/removable"));
    // A missing or unreadable attribute counts as not removable, so callers may pass a folder that
    // does not exist.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The kernel ends the value with a newline, hence the trimming.
    return f.read(16).trimmed() == "1";
}

Drive driveFrom(const QStorageInfo& info) {
    Drive d;
    d.rootPath = info.rootPath();
    d.device = QString::fromLocal8Bit(info.device());
    d.label = info.name();
    d.fileSystemType = QString::fromLocal8Bit(info.fileSystemType());
    d.readOnly = info.isReadOnly();
    d.bytesAvailable = info.bytesAvailable();
    d.bytesTotal = info.bytesTotal();
    return d;
}

// The slash is added before comparing so that /media/usb does not claim /media/usb2/a. The root
// "/" needs its own case, as "//" would match nothing.
bool isInside(const QString& path, const QString& root) {
    if (root == QLatin1String("/"))
        return true;
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

} // namespace

RemovableDriveService::RemovableDriveService(QString sysfsRoot) : m_sysfsRoot(QDir::cleanPath(sysfsRoot)) {}

bool RemovableDriveService::isRemovableDevice(const QString& device) const {
    QString path = device;
    // Names under /dev/disk/ and /dev/mapper/ are links to the kernel's own device name.
    if (path.startsWith(QLatin1String("/dev/"))) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            path = canonical;
    }
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;

    const QString whole = m_sysfsRoot + QLatin1String("/block/") + name;
    if (QFileInfo::exists(whole + QLatin1String("/removable")))
        return readsRemovable(whole);

    // A partition sits in its disk's folder, which /sys/class/block links to.
    const QString linked = QFileInfo(m_sysfsRoot + QLatin1String("/class/block/") + name).canonicalFilePath();
    // The link resolves to a folder such as .../block/sdb/sdb1. The partition itself has no
    // removable attribute, so its parent, sdb, is read.
    if (!linked.isEmpty()) {
        if (QFileInfo::exists(linked + QLatin1String("/partition")))
            return readsRemovable(QFileInfo(linked).absolutePath());
        if (QFileInfo::exists(linked + QLatin1String("/removable")))
            return readsRemovable(linked);
    }

    // Without the class links: the disk's name is the partition's without its number (sdb1, mmcblk0p1).
    static const QRegularExpression numbered(QStringLiteral("^(.*\\d)p\\d+$|^(\\D+)\\d+$"));
    // For mmcblk0p1 the first alternative captures mmcblk0; sdb1 has no digit before a "p" and
    // falls to the second, which captures sdb.
    const QRegularExpressionMatch m = numbered.match(name);
    if (!m.hasMatch())
        return false;
    const QString disk = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    return readsRemovable(m_sysfsRoot + QLatin1String("/block/") + disk);
}

QList<Drive> RemovableDriveService::drives() const {
    QList<Drive> list;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        if (!info.isValid() || !info.isReady())
            continue;
        Drive d = driveFrom(info);
        d.removable = isRemovableDevice(d.device);
        list.append(d);
    }
    std::sort(list.begin(), list.end(),
              [](const Drive& a, const Drive& b) { return a.rootPath < b.rootPath; });
    return list;
}

QList<Drive> RemovableDriveService::removableDrives() const {
    QList<Drive> list = drives();
    list.removeIf([](const Drive& d) { return !d.removable; });
    return list;
}

std::optional<Drive> RemovableDriveService::driveOf(const QString& path) const {
    // Resolving links gives the volume of the link's target. A path that does not exist resolves
    // to nothing and has no drive.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    std::optional<Drive> best;
    for (const Drive& d : drives()) {
        // Mount points nest: /media/usb/a lies inside both "/" and "/media/usb", and the longest
        // root is the volume that holds it.
        if (isInside(canonical, d.rootPath) && (!best || d.rootPath.size() > best->rootPath.size()))
            best = d;
    }
    return best;
}

qint64 RemovableDriveService::bytesAvailable(const QString& path) {
    const QStorageInfo info(path);
    return info.isValid() && info.isReady() ? info.bytesAvailable() : -1;
}

} // namespace q4726
