/*
 * Checks how drives are found and judged removable. Whether a device is removable is read from a
 * sysfs tree whose root is passed to RemovableDriveService, so the tests build small trees in a
 * temporary folder and do not depend on the machine's hardware. Volumes and free space come from
 * the real system: one test uses the volume that holds the temporary folder, another a small tmpfs
 * mount.
 */
#include <QStorageInfo>
#include <QtTest>

#include "platform/RemovableDrives.h"
#include "support/TmpfsMount.h"

using namespace q4726;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are made on the way, so the tree builders need not create each level first.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestRemovableDrives : public QObject {
    Q_OBJECT

private slots:
    void init();

    void removableAttribute_data();
    void removableAttribute();
    void mountedVolumeMarkedRemovable();
    void mountedStickReportsItsSpace();

private:
    // A sysfs tree as the kernel lays it out: disks under devices/, linked from block/ and class/block/.
    void makeSysfs();
    void addDisk(const QString& name, const QByteArray& removable, const QStringList& partitions = {},
                 bool inBlock = true);

    // Only a path at first: nothing exists there until a test writes into it.
    QString m_sysfs;
    std::unique_ptr<QTemporaryDir> m_tmp;
};

void TestRemovableDrives::init() {
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_sysfs = m_tmp->filePath("sys");
}

// Builds one disk. The attribute is written as given, line end included, and inBlock = false
// leaves out the link in block/, so that the disk can be reached only by way of class/block/.
void TestRemovableDrives::addDisk(const QString& name, const QByteArray& removable,
                                  const QStringList& partitions, bool inBlock) {
    const QString disk = m_sysfs + "/devices/pci0000:00/usb1/host0/block/" + name;
    writeFile(disk + "/removable", removable);
    QVERIFY(QDir().mkpath(m_sysfs + "/block"));
    QVERIFY(QDir().mkpath(m_sysfs + "/class/block"));
    if (inBlock)
        QVERIFY(QFile::link(disk, m_sysfs + "/block/" + name));
    QVERIFY(QFile::link(disk, m_sysfs + "/class/block/" + name));
    for (const QString& partition : partitions) {
        // A partition's folder lies inside that of its disk and has no "removable" file of its
        // own. Following class/block/sdb1 to its real place and going up one level leads to sdb,
        // which holds the attribute.
        writeFile(disk + '/' + partition + "/partition", "1\n");
        QVERIFY(QFile::link(disk + '/' + partition, m_sysfs + "/class/block/" + partition));
    }
}

void TestRemovableDrives::makeSysfs() {
    addDisk("sda", "0\n", {"sda1", "sda2"});
    addDisk("sdb", "1\n", {"sdb1"});
    addDisk("nvme0n1", "0\n", {"nvme0n1p1"});
    addDisk("sdc", "yes\n", {"sdc1"});
    // Reached only through the partition's class link.
    addDisk("sde", "1\n", {"sde1"}, false);
    // A card reader whose partitions have no class links: found by the name without its number.
    writeFile(m_sysfs + "/block/mmcblk0/removable", "1");
}

void TestRemovableDrives::removableAttribute_data() {
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("removable");

    QTest::newRow("removable disk") << "/dev/sdb" << true;
    QTest::newRow("its partition") << "/dev/sdb1" << true;
    // sde has no entry in block/, so cutting the number off and looking there would find nothing.
    QTest::newRow("partition through its class link") << "/dev/sde1" << true;
    QTest::newRow("fixed disk's partition") << "/dev/sda2" << false;
    // The disk's own name ends in a digit: nvme0n1p1 belongs to nvme0n1, not to "nvme0n1p" or
    // "nvme".
    QTest::newRow("numbered partition name") << "/dev/nvme0n1p1" << false;
    // Without "p1" the name is mmcblk0, whose attribute is a "1" with no line end, so that form
    // has to be accepted too.
    QTest::newRow("partition without class link") << "/dev/mmcblk0p1" << true;
    // The attribute of sdc reads "yes", and only a 1 counts as removable.
    QTest::newRow("attribute not a 1") << "/dev/sdc1" << false;
    QTest::newRow("unknown disk") << "/dev/sdz1" << false;
    QTest::newRow("no device") << "tmpfs" << false;
    QTest::newRow("empty") << "" << false;
    // As a folder name ".." would lead out of block/, so it must not pass for a device.
    QTest::newRow("parent folder") << "/dev/.." << false;
}

void TestRemovableDrives::removableAttribute() {
    QFETCH(QString, device);
    QFETCH(bool, removable);
    makeSysfs();
    const RemovableDriveService service(m_sysfs);
    QCOMPARE(service.isRemovableDevice(device), removable);
    // Against the empty tree nothing is removable.
    QVERIFY(!RemovableDriveService(m_tmp->filePath("empty")).isRemovableDevice(device));
}

void TestRemovableDrives::mountedVolumeMarkedRemovable() {
    const QString folder = m_tmp->filePath("stick");
    QVERIFY(QDir().mkpath(folder));
    const QStorageInfo volume(folder);
    QVERIFY(volume.isValid());
    const QString device = QString::fromLocal8Bit(volume.device());
    // The volume's own device folder says removable, whatever the machine's sysfs says.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    // Device paths may be links, and sysfs goes by the kernel's name, hence the canonical path.
    // That path is empty when the device is no existing file, as with "tmpfs", and then the name
    // is used as it stands.
    const QString name = QFileInfo(canonical.isEmpty() ? device : canonical).fileName();
    QVERIFY2(!name.isEmpty(), qPrintable(device));
    writeFile(m_sysfs + "/block/" + name + "/removable", "1\n");

    const RemovableDriveService marked(m_sysfs);
    const std::optional<Drive> drive = marked.driveOf(folder);
    QVERIFY(drive);
    // The drive is given by the root of its volume, not by the folder asked about.
    QCOMPARE(drive->rootPath, volume.rootPath());
    QCOMPARE(drive->device, device);
    QVERIFY(drive->removable);
    QVERIFY(drive->bytesTotal > 0);
    bool listed = false;
    for (const Drive& d : marked.removableDrives())
        listed = listed || d.rootPath == volume.rootPath();
    QVERIFY(listed);
    // Holds the fixed drives too, ordered by root path.
    const QList<Drive> all = marked.drives();
    QVERIFY(std::is_sorted(all.begin(), all.end(),
                           [](const Drive& a, const Drive& b) { return a.rootPath < b.rootPath; }));

    // The same volume without the attribute: still found as a drive, but no longer removable.
    const RemovableDriveService unmarked(m_tmp->filePath("empty"));
    QVERIFY(!unmarked.driveOf(folder)->removable);
    for (const Drive& d : unmarked.removableDrives())
        QVERIFY(d.rootPath != volume.rootPath());
    // A folder that does not exist gives no drive rather than that of its nearest parent.
    QVERIFY(!unmarked.driveOf(m_tmp->filePath("no such folder")));
}

void TestRemovableDrives::mountedStickReportsItsSpace() {
    TmpfsMount stick(m_tmp->filePath("media/STICK"));
    QVERIFY2(stick.isMounted(), qPrintable(stick.error()));
    const RemovableDriveService service(m_sysfs);
    QVERIFY(QDir().mkpath(stick.filePath("_Panels/Pan_DBs")));
    // Two levels below the mount point, so the service has to work its way up to the volume.
    const std::optional<Drive> drive = service.driveOf(stick.filePath("_Panels/Pan_DBs"));
    QVERIFY(drive);
    // The innermost volume, not the disk the mount folder is on.
    QCOMPARE(drive->rootPath, stick.path());
    QCOMPARE(drive->fileSystemType, QStringLiteral("tmpfs"));
    QCOMPARE(drive->bytesTotal, qint64(64 * 1024));

    // Measured after the folders were made, so that only the file written next counts in the
    // difference.
    const qint64 before = RemovableDriveService::bytesAvailable(stick.path());
    QVERIFY(before > 0);
    writeFile(stick.filePath("_Panels/Pan_DBs/Panel03.xml"), QByteArray(16 * 1024, 'x'));
    const qint64 after = RemovableDriveService::bytesAvailable(stick.path());
    // The file takes 16384 bytes of the volume's 65536. The check allows for more, since the file
    // system may use space beyond the content.
    QVERIFY2(before - after >= 16 * 1024, qPrintable(QString("%1 -> %2").arg(before).arg(after)));
    QVERIFY2(stick.fill(), qPrintable(stick.error()));
    QCOMPARE(RemovableDriveService::bytesAvailable(stick.path()), qint64(0));
    // -1 stands for a folder that cannot be measured, which keeps it apart from the 0 of a full
    // volume.
    QCOMPARE(RemovableDriveService::bytesAvailable(m_tmp->filePath("no such folder")), qint64(-1));
}

QTEST_MAIN(TestRemovableDrives)
#include "tst_removabledrives.moc"
