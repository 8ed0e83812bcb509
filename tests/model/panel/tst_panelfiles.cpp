/*
 * Exercises opening, renaming and editing a panel file in a work folder, and the hand-over of
 * report requests to a factory. Rename tests place files, load one, call RenamePanel, then compare
 * the folder listing, file contents and collected messages. Most of them finish with editReaches,
 * which changes a banner line and reads it back from disk, so a model still bound to the wrong
 * file fails there. The report test swaps in a recording factory and a project name, both
 * process-wide, and puts them back before its last checks.
 */
#include <QtTest>

#include "PanelFixture.h"
#include "model/ProgramValues.h"
#include "model/ReportLauncher.h"
#include "model/groups/PropBanner.h"

using namespace q4726;

namespace {

// Replaces the device rebuild with a counter, so a test can tell how often a load asked for one
// without any devices being built here.
class CountingPanel : public NoDevicePanel {
public:
    using NoDevicePanel::NoDevicePanel;
    int rebuilds = 0;
    void RebuildDeviceProps() override { ++rebuilds; }
};

// Stands in for the real report factory. Each request is recorded before the optional throw, so a
// failing call also leaves an entry in calls.
struct FakeReports : IReportFactory {
    struct Call {
        TPanelReport report;
        QString project;
        QString path;
    };
    QList<Call> calls;
    bool fail = false;
    void showPanelReport(TPanelReport report, const QString& projectName, const QString& filePath) override {
        calls.append({report, projectName, filePath});
        if (fail)
            throw Error(QStringLiteral("relatório ilegível"));
    }
};

// Sorted by name so that the result can be compared with a literal list; PANEL100 comes before
// PANEL10X because '0' sorts before 'X'.
QStringList workFiles(const QString& work) {
    return QDir(work).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestPanelFiles : public QObject {
    Q_OBJECT

    PanelFixture f;

    // WriteOnly truncates an existing file. The QFile closes when the helper returns, so the bytes
    // are on disk before the test's next step.
    void put(const QString& name, const QByteArray& bytes) {
        QFile file(f.work + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The banner's first line, edited and read back from the file the model has open.
    void editReaches(const QString& expectedFile) {
        // A failed check in this helper returns from the helper alone: the calling test is marked
        // as failed but carries on with its next line.
        QVERIFY(f.dm->isActive());
        QCOMPARE(QFileInfo(f.panelPath()).fileName(), expectedFile);
        QVERIFY(f.panel->banner()->SetPropText("Line_1", "Depois"));
        // The value is read from the path built out of expectedFile, not from the model, so it
        // shows where the save went. The banner property Line_1 is stored in the dsPanel field
        // Quiscent1.
        QCOMPARE(PanelFixture::fileField(f.work + expectedFile, "dsPanel", "", "Quiscent1"),
                 QStringLiteral("Depois"));
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so both rows of
    // renameRefusesATakenName get their own create().
    void init() { QVERIFY(f.create()); }

    void loadBuildsTheDevices() {
        QVERIFY(f.place("panel_model.xml", "PANEL01.XML"));
        CountingPanel panel(*f.dm);
        panel.Initialize();
        QVERIFY(panel.LoadFromFile(f.work, "PANEL01.XML"));
        QCOMPARE(panel.rebuilds, 1);
        // PANEL09.XML was not placed, so the open fails. The count must stay at 1: devices are
        // rebuilt after a successful load and not after a failed one.
        QVERIFY(!panel.LoadFromFile(f.work, "PANEL09.XML"));
        QCOMPARE(panel.rebuilds, 1);
        QCOMPARE(f.dmMessages.size(), 1);
        QVERIFY(f.dmMessages.at(0).startsWith(TdmPanel4726_2::openFailureText()));
    }

    // The second row checks that a name counts as taken whatever its letter case, even where the
    // file system itself would let PANEL02.XML and panel02.xml exist side by side.
    void renameRefusesATakenName_data() {
        QTest::addColumn<QString>("taken");
        QTest::newRow("same case") << "PANEL02.XML";
        QTest::newRow("other case") << "panel02.xml";
    }
    void renameRefusesATakenName() {
        QFETCH(QString, taken);
        QVERIFY(f.place("panel_model.xml", "PANEL01.XML"));
        QVERIFY(f.panel->LoadFromFile(f.work, "PANEL01.XML"));
        put(taken, "<other/>");
        // Kept to show that the refusal comes before anything is written: the open panel's file
        // must be the same byte for byte afterwards.
        const QByteArray before = fileBytes(f.work + "PANEL01.XML");
        QVERIFY(!f.panel->RenamePanel("PANEL01", "PANEL02"));
        QCOMPARE(f.messages, QStringList({"Nome painel deve ser único"}));
        QCOMPARE(fileBytes(f.work + "PANEL01.XML"), before);
        QCOMPARE(fileBytes(f.work + taken), QByteArray("<other/>"));
        editReaches("PANEL01.XML");
    }

    // Exactly the old stem plus an extension moves: PANEL10 never takes PANEL100's files.
    void renameCarriesThePanelsFiles() {
        QVERIFY(f.place("panel_model.xml", "PANEL10.XML"));
        // PANEL100 and PANEL10X both begin with the old stem PANEL10, so a rename that matched by
        // prefix would carry them along and change the listing below.
        QVERIFY(f.place("panel_model.xml", "PANEL100.XML"));
        put("PANEL10.HIS", "history");
        put("PANEL10.CUR", "events");
        put("PANEL100.HIS", "other history");
        put("PANEL10X.TXT", "not the panel's");
        QVERIFY(f.panel->LoadFromFile(f.work, "PANEL10.XML"));
        QVERIFY(f.panel->RenamePanel("PANEL10", "PANEL12"));
        QCOMPARE(workFiles(f.work), QStringList({"PANEL100.HIS", "PANEL100.XML", "PANEL10X.TXT",
                                                 "PANEL12.CUR", "PANEL12.HIS", "PANEL12.XML"}));
        QCOMPARE(fileBytes(f.work + "PANEL12.HIS"), QByteArray("history"));
        QCOMPARE(fileBytes(f.work + "PANEL100.HIS"), QByteArray("other history"));
        QVERIFY(f.messages.isEmpty());
        editReaches("PANEL12.XML");
    }

    // A file named in another letter case keeps being the one file of the panel.
    void renameMixedCaseFiles() {
        QVERIFY(f.place("panel_model.xml", "Panel03.xml"));
        put("panel03.his", "history");
        // The load asks for PANEL03.XML while the disk holds Panel03.xml, so the model has to find
        // the file regardless of case.
        QVERIFY(f.panel->LoadFromFile(f.work, "PANEL03.XML"));
        QVERIFY(f.panel->RenamePanel("PANEL03", "PANEL04"));
        // Only the stem is replaced; the extension keeps its own letters, so panel03.his becomes
        // PANEL04.his.
        QCOMPARE(workFiles(f.work), QStringList({"PANEL04.his", "PANEL04.xml"}));
        editReaches("PANEL04.xml");
        // Counted again because editReaches has just saved: writing under a differently cased name
        // would leave a third file on a case-sensitive file system.
        QCOMPARE(workFiles(f.work).size(), 2);
    }

    // A rename that cannot be completed leaves every file as it was and the old file open again.
    void failedRenameReopensTheOldFile() {
        QVERIFY(f.place("panel_model.xml", "PANEL01.XML"));
        put("PANEL01.HIS", "history");
        // There is no PANEL05.XML, so the name itself is free and the uniqueness check passes. The
        // collision comes from the history file, whose target already exists, which leads to the
        // failure path with its own message.
        put("PANEL05.HIS", "stale");
        QVERIFY(f.panel->LoadFromFile(f.work, "PANEL01.XML"));
        QVERIFY(!f.panel->RenamePanel("PANEL01", "PANEL05"));
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages.at(0).startsWith("Impossível mudar o nome do painel PANEL01 para PANEL05"),
                 qPrintable(f.messages.at(0)));
        QCOMPARE(workFiles(f.work), QStringList({"PANEL01.HIS", "PANEL01.XML", "PANEL05.HIS"}));
        QCOMPARE(fileBytes(f.work + "PANEL05.HIS"), QByteArray("stale"));
        editReaches("PANEL01.XML");
    }

    void renameWithoutTheOldFile() {
        QVERIFY(f.place("panel_model.xml", "PANEL01.XML"));
        QVERIFY(f.panel->LoadFromFile(f.work, "PANEL01.XML"));
        // The old name passed in is not the file that is loaded. The rename fails with a message
        // naming the missing PANEL07.XML, and PANEL01.XML stays open and editable.
        QVERIFY(!f.panel->RenamePanel("PANEL07", "PANEL08"));
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.at(0).contains("PANEL07.XML"));
        editReaches("PANEL01.XML");
    }

    // What is pending reaches the file before it moves; when it cannot be written, nothing moves.
    void pendingChangesAndRename() {
        QVERIFY(f.place("panel_model.xml", "PANEL01.XML"));
        QVERIFY(f.panel->LoadFromFile(f.work, "PANEL01.XML"));
        Dataset& panelRow = f.dm->dsPanel();
        panelRow.edit();
        panelRow.setField("City", "Braga");
        panelRow.post();

        // The posted City edit is still held in the store here. The throwing writer makes the save
        // that precedes the move fail, which has to stop the rename.
        RowStore& store = f.dm->panelStore();
        store.setWriter(
            [](const QString&, const QByteArray&) { throw Error(QStringLiteral("disco cheio")); });
        QVERIFY(!f.panel->RenamePanel("PANEL01", "PANEL02"));
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.messages.at(0).contains("disco cheio"));
        QCOMPARE(workFiles(f.work), QStringList({"PANEL01.XML"}));
        QVERIFY(f.dm->isActive());
        // The failed save must keep the edit pending, otherwise the second attempt would rename
        // the file without Braga in it.
        QCOMPARE(store.changeCount(), 1);

        store.setWriter(&RowStore::writeAtomically);
        QVERIFY(f.panel->RenamePanel("PANEL01", "PANEL02"));
        QCOMPARE(PanelFixture::fileField(f.work + "PANEL02.XML", "dsPanel", "", "City"),
                 QStringLiteral("Braga"));
        editReaches("PANEL02.XML");
    }

    void reportLaunchers() {
        FakeReports reports;
        // The factory is a process-wide pointer to a local object, so it is set back to null
        // below, before reports goes out of scope.
        setReportFactory(&reports);
        const QString savedProject = programValues().projectName;
        programValues().projectName = QStringLiteral("Hospital");
        const QString path = f.work + "PANEL03";
        f.panel->ShowPanelConfigurationReport(path);
        f.panel->ShowCurrentEventReport(path);
        f.panel->ShowZoneStatusReport(path);
        f.panel->ShowHistoryLogReport(path);
        f.panel->ShowPointStatusReport(path);
        f.panel->ShowAttentionReport(path);
        // Listed in the order of the six calls above, as the loop pairs them by index; swapping
        // two launchers without swapping these entries fails the test.
        const TPanelReport expected[] = {TPanelReport::PanelConfiguration, TPanelReport::CurrentEvent,
                                         TPanelReport::ZoneStatus,         TPanelReport::HistoryLog,
                                         TPanelReport::PointStatus,        TPanelReport::Attention};
        QCOMPARE(reports.calls.size(), 6);
        for (int i = 0; i < 6; ++i) {
            QVERIFY(reports.calls.at(i).report == expected[i]);
            QCOMPARE(reports.calls.at(i).project, QStringLiteral("Hospital"));
            QCOMPARE(reports.calls.at(i).path, path);
        }
        // A report that fails reaches the caller, who shows it.
        reports.fail = true;
        QVERIFY_THROWS_EXCEPTION(Error, f.panel->ShowZoneStatusReport(path));
        setReportFactory(nullptr);
        programValues().projectName = savedProject;

        // With no factory installed the launcher does not throw but leaves a message. The count of
        // 1 also shows that the earlier Error added none: it went to the caller instead.
        f.panel->ShowAttentionReport(path);
        QCOMPARE(f.messages.size(), 1);
        QVERIFY(f.panel->PrepareTemplateSave() == false);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPanelFiles)
#include "tst_panelfiles.moc"
