/*
 * Runs the panel, project index and version writers against a small tmpfs mount that has been
 * filled up, then frees the space and makes the same call again. The bytes and folder entries are
 * recorded after the fill, so a refused write has to leave both exactly as they were, with no
 * half-written or temporary file behind. The failure must also carry the system's reason, and the
 * repeated call must succeed with no other repair in between. The order is fixed: mount, place the
 * starting files, fill, record, fail, release, retry.
 */
#include <QDir>
#include <QtTest>

#include "PanelFixture.h"
#include "ProjectFilesFixture.h"
#include "model/files/NewFiles.h"
#include "model/project/ProjectIndex.h"
#include "model/project/ProjectIndexFolders.h"
#include "platform/Error.h"
#include "support/TmpfsMount.h"

using namespace q4726;

namespace {

// The system's English text for ENOSPC. The tests look for it as a substring, so the writers may
// put a path or their own wording around it.
const QString kNoSpace = QStringLiteral("No space left on device");

// Hidden and system entries are included so that a leftover temporary file with a dot name shows
// up too. Sorting by name lets two listings be compared directly.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

// The model's writers on a Work folder that is a small real disk with no room left.
class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void panelEditStaysPendingUntilThereIsRoom_data();
    void panelEditStaysPendingUntilThereIsRoom();
    void projectIndexKeepsItsPanels_data();
    void projectIndexKeepsItsPanels();
    void versionSaveNamesTheReason();
};

// Each row edits a setting of a different object in the panel file. The banner value has an
// accented letter, so its read-back also covers the encoding of the file.
void TestFullDisk::panelEditStaysPendingUntilThereIsRoom_data() {
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::newRow("contact city") << "Panel_Contact"
                                  << "City"
                                  << "Faro";
    QTest::newRow("panel name") << "PANEL"
                                << "Panel_Name"
                                << "Outro";
    QTest::newRow("banner line") << "Banner"
                                 << "Line_1"
                                 << "Olá";
    QTest::newRow("host name") << "TCP_IP"
                               << "Host_Name"
                               << "sul";
}

void TestFullDisk::panelEditStaysPendingUntilThereIsRoom() {
    QFETCH(QString, object);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    PanelFixture f;
    QVERIFY(f.create());
    // The mount must come before the panel file is placed: mounting over a folder hides what it
    // held, and a file placed earlier would sit on the roomy disk underneath.
    TmpfsMount disk(f.work);
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    QVERIFY(f.place(QStringLiteral("panel_model.xml"), QStringLiteral("PANEL01.XML")));
    QVERIFY(f.panel->LoadFromFile(f.work, QStringLiteral("PANEL01.XML")));
    const QByteArray before = fileBytes(f.panelPath());
    QVERIFY2(disk.fill(), qPrintable(disk.error()));
    // Taken after the fill, so whatever the fill itself left in the folder belongs to the expected
    // listing.
    const QStringList filled = entries(disk.path());

    TPropBase* target = f.object(object);
    QVERIFY(target);
    QVERIFY2(!target->SetPropText(setting, value), "an edit on a full disk was reported as stored");
    QVERIFY2(f.messages.size() == 1, qPrintable(f.messages.join("\n")));
    QVERIFY2(f.messages.at(0).contains(kNoSpace), qPrintable(f.messages.at(0)));
    // The edit is refused as stored but not dropped: it stays counted as one pending change until
    // a later write succeeds.
    QCOMPARE(f.dm->panelStore().changeCount(), 1);
    QCOMPARE(fileBytes(f.panelPath()), before);
    QCOMPARE(entries(disk.path()), filled);

    // With room again the same edit reaches the file, and a fresh load reads it back.
    QVERIFY2(disk.release(), qPrintable(disk.error()));
    QVERIFY(target->SetPropText(setting, value));
    // Still the one message from the refused edit, so the successful retry reported nothing.
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.dm->panelStore().changeCount(), 0);
    // The filler is gone after the release, and the write that succeeded left only the panel file
    // itself.
    QCOMPARE(entries(disk.path()), QStringList({"PANEL01.XML"}));
    QVERIFY(f.panel->LoadFromFile(f.work, QStringLiteral("PANEL01.XML")));
    QCOMPARE(f.object(object)->GetPropText(setting), value);
}

void TestFullDisk::projectIndexKeepsItsPanels_data() {
    QTest::addColumn<bool>("withFile"); // a new panel with its file, or an entry for a file already there
    QTest::newRow("new panel") << true;
    QTest::newRow("panel entry") << false;
}

void TestFullDisk::projectIndexKeepsItsPanels() {
    QFETCH(bool, withFile);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // A new panel file takes more than 64 KiB.
    TmpfsMount disk(root.filePath(QStringLiteral("Work")), 1024 * 1024);
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString index = disk.filePath(QStringLiteral("Project.XML"));
    // The index starts with no panels and is written while there is still room, so the only save
    // that can hit the full disk is the one made by the add below.
    QVERIFY(test::writeBytes(index, NewProjectIndexXml("Obra", kFirstProjectVersion, QDate(2024, 3, 5))));
    TPropProject project;
    project.setProgramFolder(root.path() + QLatin1Char('/'));
    QVERIFY(project.OpenIndex(index));
    const QByteArray before = test::readBytes(index);
    QVERIFY2(disk.fill(), qPrintable(disk.error()));
    const QStringList filled = entries(disk.path());

    // Both attempts go through this one lambda, so the retry repeats the refused call with
    // identical arguments.
    const auto add = [&] {
        return withFile
                   ? project.AddPanel(QStringLiteral("Norte"), TPanelType::ptQZ_F1)
                   : project.AddPanelEntry(QStringLiteral("1"), QStringLiteral("Norte"), TPanelType::ptQZ_F1);
    };
    QString reason;
    // The add may report failure in two ways, by returning false with the text in LastFileError or
    // by throwing Error. Either is accepted as long as the reason ends up in the message.
    try {
        QVERIFY2(!add(), "an index saved on a full disk was reported as stored");
        reason = project.LastFileError();
    } catch (const Error& e) {
        reason = e.message();
    }
    QVERIFY2(reason.contains(kNoSpace), qPrintable(reason));
    // The panel must be taken back out of memory as well. If it stayed, the index in memory would
    // list a panel that the file on disk lacks.
    QCOMPARE(project.PanelCount(), 0);
    QCOMPARE(test::readBytes(index), before);
    QCOMPARE(entries(disk.path()), filled);

    QVERIFY2(disk.release(), qPrintable(disk.error()));
    QVERIFY2(add(), qPrintable(project.LastFileError()));
    QCOMPARE(project.PanelCount(), 1);
    // The refused attempt used up no number: the retry still gets ID 1, and with a file it is
    // still PANEL01.XML.
    QVERIFY(test::readBytes(index).contains("Panel_ID=\"1\""));
    QCOMPARE(entries(disk.path()),
             withFile ? QStringList({"PANEL01.XML", "Project.XML"}) : QStringList({"Project.XML"}));
}

// Saving Work into a version on a full disk keeps the version as it was and says why it failed.
void TestFullDisk::versionSaveNamesTheReason() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString work = root.filePath(QStringLiteral("Work"));
    QVERIFY(QDir().mkpath(work));
    QVERIFY(test::writeBytes(work + "/Project.XML", "<Project new/>"));
    // The old version has no panel file, so a copy that got only part of the way would change the
    // snapshot by an extra entry.
    QVERIFY(test::writeBytes(work + "/PANEL01.XML", QByteArray(8000, 'p')));
    TmpfsMount disk(root.filePath(QStringLiteral("Projects")));
    QVERIFY2(disk.isMounted(), qPrintable(disk.error()));
    const QString version = disk.filePath(QStringLiteral("Obra/01_00_00"));
    QVERIFY(QDir().mkpath(version));
    QVERIFY(test::writeBytes(version + "/Project.XML", "<Project old/>"));
    QVERIFY2(disk.fill(), qPrintable(disk.error()));
    const test::FolderSnapshot before = test::snapshot(version);

    try {
        saveWorkToVersion(work, version, defaultFileCopier());
        QFAIL("a version saved on a full disk was reported as stored");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(kNoSpace), qPrintable(e.message()));
    }
    QVERIFY(test::snapshot(version) == before);
    // Looks one level above the version, where a staging or backup folder left beside it would
    // appear.
    QCOMPARE(entries(disk.filePath(QStringLiteral("Obra"))), QStringList({"01_00_00"}));

    QVERIFY2(disk.release(), qPrintable(disk.error()));
    // No try here: the first call showed that failure arrives as an Error, which would escape and
    // fail the test.
    saveWorkToVersion(work, version, defaultFileCopier());
    QCOMPARE(test::readBytes(version + "/Project.XML"), QByteArray("<Project new/>"));
    QCOMPARE(test::readBytes(version + "/PANEL01.XML"), QByteArray(8000, 'p'));
}

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
