#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace q4726 {

// One mounted volume, with the folder its files start at in place of a drive letter.
struct Drive {
    QString rootPath;
    QString device; // "/dev/sdb1"; for volumes without a device the mount source ("tmpfs")
    QString label;
    QString fileSystemType;
    bool removable = false;
    bool readOnly = false;
    qint64 bytesAvailable = -1;
    qint64 bytesTotal = -1;
};

// The mounted volumes and which of them are removable drives. A drive counts as removable when the sysfs
// `removable` attribute of its disk says 1 (a partition's disk is the folder above the partition). The
// sysfs root is given so that tests can point it at a tree of their own.
class RemovableDriveService {
public:
    explicit RemovableDriveService(QString sysfsRoot = QStringLiteral("/sys"));
    virtual ~RemovableDriveService() = default;

    // Every mounted volume that is ready, sorted by root path.
    virtual QList<Drive> drives() const;
    QList<Drive> removableDrives() const;
    // The volume a file or folder is on.
    std::optional<Drive> driveOf(const QString& path) const;

    // Whether the device's disk is removable; false for anything sysfs does not know.
    bool isRemovableDevice(const QString& device) const;
    // The bytes a folder's volume still has for this user, -1 when unknown.
    static qint64 bytesAvailable(const QString& path);

    const QString& sysfsRoot() const { return m_sysfsRoot; }

private:
    QString m_sysfsRoot;
};

} // namespace q4726
