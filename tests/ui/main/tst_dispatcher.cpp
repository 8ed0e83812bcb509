/*
 * Runs command codes through the real main window and compares what its fake parts were asked with
 * the expected trail. A test starts a window of its own, opens a new project, writes the selected
 * panel's position into the fake tree and then runs a code, in that order, since panel codes act
 * on the selection at that moment. codeTable goes through the codes one by one; the tests after it
 * cover what depends on history: which panel is loaded, when a session ends, what an error or a
 * failed load leaves behind, and how long an embedded page lives.
 */
#include <QtTest>

#include "MainWindowFixture.h"
#include "comm/SessionPanel.h"
#include "comm/uQ4726SessionManager.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropTCPIP.h"
#include "model/groups/PropZone.h"
#include "model/project/CommonComponent.h"
#include "support/PanelEmulator.h"
#include "ui/main/CommandCodes.h"

using namespace q4726;
using namespace q4726::test;

// Lets the list type be a column of test data and be fetched with QFETCH; it has to stand at
// global scope, before the first use.
Q_DECLARE_METATYPE(QList<TPanelType>)

namespace {

// What showing the panel selected in the tree does when that panel is shown already (type 12, Dalvor).
const QStringList kKeep = {"panels.ConfigurePanelPicture 12", "view.RefreshAll", "view.HidePage 1"};
// The Dalvor brand picture.
const QStringList kBrand = {"view.HidePage 1", "view.SetPageVisible 0 1", "view.ShowPage 0"};

// The lines of a code that opens one object on a tab. part(6, 1021, "Panel_Input_1") expects page
// 6 shown, Panel_Input_1 in the inspector, the control for 1021 looked up and highlighted, and the
// object combo made visible, in this order.
QStringList part(int tab, int code, const QString& object) {
    return {QStringLiteral("view.ShowPage %1").arg(tab), "inspector.SetObject " + object,
            QStringLiteral("view.ControlForCode %1").arg(code), "inspector.HighlightPanel control",
            "inspector.ShowObjectCombo 1"};
}

QStringList empty(int tab) {
    return {QStringLiteral("view.ShowPage %1").arg(tab), "inspector.SetObject none"};
}

// One line for each of the buttons 0 to 3 in rising order; comm(false) begins with
// "view.EnableCommButton 0 0" and ends with "view.EnableCommButton 3 0".
QStringList comm(bool enabled) {
    QStringList lines;
    for (int button = 0; button <= 3; ++button)
        lines << QStringLiteral("view.EnableCommButton %1 %2").arg(button).arg(int(enabled));
    return lines;
}

} // namespace

// Each test builds its own MainWindowFixture, so no window, program folder or trail carries over
// from one to the next or from one data row to another.
class TestDispatcher : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. In test mode QStandardPaths answers separate locations, which
    // keeps the tests away from the user's own settings and data there.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void codeTable_data();
    void codeTable();
    void loadsOnlyAnotherPanel();
    void loopCodesLoadTheirOwnPanel();
    void panelDeleteClosesThePanelAndItsSession();
    void switchingPanelsCancelsTheConnectionUnderWay();
    void errorInACommandIsShownAndMenusFollow();
    void embeddedPagesLiveUntilTheNextCommand_data();
    void embeddedPagesLiveUntilTheNextCommand();
    void zoneDialogOfTheEdition_data();
    void zoneDialogOfTheEdition();
    void failedLoadShowsNoPanel_data();
    void failedLoadShowsNoPanel();
    void saveProjectReportsAFailedSave();
    void sessionProgressLeavesPagesAndSelection();
};

// Each row gives the whole rest of the trail, so a line too many fails just as a missing one does.
// panelStays tells whether the panel shown beforehand is still shown, as the same object, after
// the code.
void TestDispatcher::codeTable_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected"); // after "inspector.CommitEdits" and the tree's selection
    QTest::addColumn<bool>("panelStays");

    // No separator follows "%1", because the program folder put in its place ends with "/".
    const QString help =
        QStringLiteral("inspector.ShowHelpText its:%1EN_US_NUV_QMH.chm::\\Embedded_Topics\\Q4726NACs.HTM");
    // Rows with the help address carry "%1" for the program folder.
    QTest::newRow("0 project") << 0 << QStringList{"inspector.SetObject none"} << false;
    // The project's contact and users close the shown panel first, seen as the inspector being
    // emptied, and then bring up their own object or page.
    QTest::newRow("1 contact") << 1 << QStringList{"inspector.SetObject none", "inspector.SetObject Contact"}
                               << false;
    QTest::newRow("2 users") << 2 << QStringList{"inspector.SetObject none", "forms.CreateUserManager"}
                             << false;
    QTest::newRow("3 holidays") << 3 << QStringList{"forms.CreateHolidayForm 0"} << true;
    QTest::newRow("4 regional") << 4 << QStringList{"inspector.SetObject Region_Setting"} << false;
    // "view.HidePage 1" is expected twice in a row here, at the end of kKeep and again at the
    // start of kBrand.
    QTest::newRow("10 panel") << 10
                              << kKeep + kBrand +
                                     QStringList{"inspector.SetObject PANEL", "inspector.ShowObjectCombo 1"}
                              << true;
    QTest::newRow("1011 contact") << 1011
                                  << kKeep + kBrand +
                                         QStringList{"inspector.SetObject Panel_Contact",
                                                     "inspector.ShowObjectCombo 1"}
                                  << true;
    // The banner texts of a new panel are empty, so both lines end in a blank that must stay.
    QTest::newRow("1012 banner") << 1012
                                 << kKeep + QStringList{"view.SetBannerLine 1 ", "view.SetBannerLine 2 "} +
                                        kBrand +
                                        QStringList{"inspector.SetObject Banner",
                                                    "inspector.ShowObjectCombo 1"}
                                 << true;
    QTest::newRow("1020 inputs") << 1020 << kKeep + empty(6) + QStringList{help} << true;
    QTest::newRow("1021 input 1") << 1021 << kKeep + part(6, 1021, "Panel_Input_1") << true;
    QTest::newRow("1022 input 2") << 1022 << kKeep + part(6, 1022, "Panel_Input_2") << true;
    QTest::newRow("1030 outputs") << 1030
                                  << kKeep + QStringList{"tree.RefreshPanelChildren", "view.ShowPage 5",
                                                         "view.RefreshAll", "inspector.SetObject none", help}
                                  << true;
    QTest::newRow("1031 fire output") << 1031 << kKeep + part(5, 1031, "Fire_Output") << true;
    QTest::newRow("1048 relay 8") << 1048 << kKeep + part(5, 1048, "Relay_8") << true;
    QTest::newRow("1049 auxiliary") << 1049 << kKeep + part(5, 1049, "Auxiliary_Output") << true;
    QTest::newRow("1050 buzzer") << 1050 << kKeep + part(5, 1050, "Buzzer") << true;
    QTest::newRow("1060 modules") << 1060 << kKeep + QStringList{"view.LoadModuleChecks"} + empty(2) << true;
    QTest::newRow("1061 loop controller")
        << 1061 << kKeep + QStringList{"view.LoadModuleChecks"} + empty(2) << true;
    QTest::newRow("1062") << 1062 << kKeep + empty(2) << true;
    QTest::newRow("1063 network manager") << 1063 << kKeep + empty(2) << true;
    QTest::newRow("1064 zone indicator") << 1064 << kKeep + part(2, 1064, "Zone_Indicator") << true;
    QTest::newRow("1065 regional module") << 1065 << kKeep + part(2, 1065, "Regional_Module") << true;
    QTest::newRow("1066 serial 0") << 1066 << kKeep + part(2, 1066, "Serial_Port_0") << true;
    QTest::newRow("1068 serial 2") << 1068 << kKeep + part(2, 1068, "Serial_Port_2") << true;
    QTest::newRow("1070 communication") << 1070 << kKeep + empty(9) << true;
    QTest::newRow("1071 TCP/IP") << 1071 << kKeep + part(9, 1071, "TCP_IP") << true;
    QTest::newRow("1072 USB") << 1072 << kKeep + part(9, 1072, "USB") << true;
    QTest::newRow("1080 loops") << 1080
                                << kKeep + QStringList{"tree.RefreshPanelChildren", "view.RefreshAll",
                                                       "view.ShowPage 3"}
                                << true;
    // The loop number is the code less 1080: 1081 opens loop 1 and 1084 loop 4.
    QTest::newRow("1081 loop 1") << 1081
                                 << kKeep +
                                        QStringList{"forms.ConfigureLoop edition=1 panel=1 position=1 loop=1"}
                                 << true;
    QTest::newRow("1084 loop 4") << 1084
                                 << kKeep +
                                        QStringList{"forms.ConfigureLoop edition=1 panel=1 position=1 loop=4"}
                                 << true;
    // The combo is shown along with the object and hidden again for a zone, so both lines are
    // expected. The "zone 1" part is put in by codeTable, as the recorded name is empty.
    QTest::newRow("1090 zones") << 1090
                                << kKeep + QStringList{"view.FillZoneList", "view.ShowPage 4",
                                                       "inspector.SetObject zone 1",
                                                       "inspector.ShowObjectCombo 1",
                                                       "inspector.ShowObjectCombo 0"}
                                << true;
    // Zone 5 is 2005 less 2000. There is no kKeep: the zone is taken from the panel already shown,
    // without showing that panel again.
    QTest::newRow("2005 zone 5") << 2005
                                 << QStringList{"inspector.SetObject zone 5", "inspector.ShowObjectCombo 1",
                                                "inspector.ShowObjectCombo 0"}
                                 << true;
    QTest::newRow("3007 zone dialog")
        << 3007 << QStringList{"forms.ShowZoneDialog edition=1 panel=1 zone=7"} << true;
    QTest::newRow("4000 groups") << 4000 << kKeep + QStringList{"view.FillOutputGroupList", "view.ShowPage 7"}
                                 << true;
    // The index counts from 0, so it is the code less 4001: 4051 gives 50, and 4052 is already
    // past the last group and does nothing.
    QTest::newRow("4001 group 1")
        << 4001 << QStringList{"forms.ShowOutputGroupDialog edition=1 panel=1 index=0 mode=0"} << true;
    QTest::newRow("4051 group 51")
        << 4051 << QStringList{"forms.ShowOutputGroupDialog edition=1 panel=1 index=50 mode=0"} << true;
    QTest::newRow("4052 nothing") << 4052 << QStringList{} << true;
    // The same dialog serves three lists, told apart by mode: 0 for 4001, 1 for 4100 and 2 for
    // 4200, each of these opening at index 0.
    QTest::newRow("4100 sounders")
        << 4100 << QStringList{"forms.ShowOutputGroupDialog edition=1 panel=1 index=0 mode=1"} << true;
    QTest::newRow("4200 fire brigade")
        << 4200 << QStringList{"forms.ShowOutputGroupDialog edition=1 panel=1 index=0 mode=2"} << true;
    QTest::newRow("5001") << 5001 << QStringList{"panels.ToggleConnection"} << true;
    QTest::newRow("5002") << 5002 << QStringList{"panels.ReadFromPanel"} << true;
    QTest::newRow("5003") << 5003 << QStringList{"panels.WriteToPanel"} << true;
    QTest::newRow("5004") << 5004 << QStringList{"panels.SyncPanelTime"} << true;
    QTest::newRow("5005") << 5005 << QStringList{"panels.SendNewPassword"} << true;
    QTest::newRow("5006") << 5006 << QStringList{"panels.SendNewIPAddress"} << true;
    QTest::newRow("6000 network") << 6000 << kKeep + QStringList{"view.ShowPage 10"} << true;
    QTest::newRow("6100 repeated") << 6100 << kKeep + QStringList{"view.ShowPage 11"} << true;
    // Without a session under way only the closing of the panel shows;
    // panelDeleteClosesThePanelAndItsSession covers the other case.
    QTest::newRow("9000 before delete") << 9000 << QStringList{"inspector.SetObject none"} << false;
    QTest::newRow("9001") << 9001 << QStringList{} << true;
    // This CommitEdits is a second one: the common first step commits once and this code does so
    // again. The inspector is emptied although the panel stays.
    QTest::newRow("9003 before click")
        << 9003 << QStringList{"inspector.CommitEdits", "inspector.SetObject none"} << true;
    QTest::newRow("9100") << 9100 << comm(true) << true;
    QTest::newRow("9101") << 9101 << comm(false) << true;
    // The order counts: 9102 sets the caption before the buttons, 9105 and 9106 after them.
    QTest::newRow("9102") << 9102 << QStringList{"view.SetButtonCaption 0 Ligar"} + comm(true) << true;
    QTest::newRow("9103") << 9103 << QStringList{"view.EnableCommButton 3 1"} << true;
    QTest::newRow("9104") << 9104 << QStringList{"view.EnableCommButton 3 0"} << true;
    QTest::newRow("9105") << 9105 << comm(false) + QStringList{"view.SetButtonCaption 0 Desligar"} << true;
    QTest::newRow("9106") << 9106 << comm(false) + QStringList{"view.SetButtonCaption 0 Ligar"} << true;
    QTest::newRow("10001") << 10001 << QStringList{"projects.NewProject"} << true;
    QTest::newRow("10002") << 10002 << QStringList{"projects.OpenProject"} << true;
    QTest::newRow("10003") << 10003 << QStringList{"projects.DeleteProject"} << true;
    QTest::newRow("10005") << 10005 << QStringList{"projects.SaveProjectAs"} << true;
    QTest::newRow("10006") << 10006 << QStringList{"tree.SaveAsTemplate"} << true;
    QTest::newRow("10007") << 10007 << QStringList{"tree.CreateFromTemplate"} << true;
    QTest::newRow("10008") << 10008 << QStringList{"tree.DeleteTemplate"} << true;
    QTest::newRow("10009") << 10009 << QStringList{"projects.ImportArchive"} << true;
    QTest::newRow("10010") << 10010 << QStringList{"projects.ExportArchive"} << true;
    QTest::newRow("10011") << 10011 << QStringList{"projects.ReadFromUsb"} << true;
    QTest::newRow("10012") << 10012 << QStringList{"projects.WriteToUsb"} << true;
    QTest::newRow("10013") << 10013 << QStringList{"projects.CloseProject 1"} << true;
    QTest::newRow("10101 day/night") << 10101 << kKeep + empty(8) << true;
    QTest::newRow("10102 Monday") << 10102 << kKeep + part(8, 10102, "Day_Night_Monday") << true;
    QTest::newRow("10108 Sunday") << 10108 << kKeep + part(8, 10108, "Day_Night_Sunday") << true;
    QTest::newRow("10109 holidays") << 10109 << kKeep + part(8, 10109, "Day_Night_Holiday") << true;
    for (int code = 13001; code <= 13008; ++code)
        QTest::newRow(qPrintable(QString::number(code)))
            << code << QStringList{QStringLiteral("panels.ShowReport %1").arg(code)} << true;
    QTest::newRow("14002 about") << 14002 << QStringList{"forms.ShowAbout"} << true;
    // A code without an action of its own still commits the edits and selects in the tree, then
    // ends without an error.
    QTest::newRow("another code") << 12345 << QStringList{} << true;
}

// Shows the first of two panels, clears the trail, runs the row's code and compares everything
// recorded since. The starting state has a panel shown, so codes for a panel find one and codes
// that close it have something to close.
void TestDispatcher::codeTable() {
    QFETCH(int, code);
    QFETCH(QStringList, expected);
    QFETCH(bool, panelStays);

    MainWindowFixture f;
    // The fixture answers an error text, empty on success, so a failure prints its reason.
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1, TPanelType::ptQMH_AF2}),
             QString());
    f.selectPanel(1);
    f.run(cmd::kPanel);
    TPanel4726_2* shown = f.main().shownPanel();
    QVERIFY(shown);
    QCOMPARE(f.main().shownPanelId(), 1);
    f.clearTrail();

    f.run(code);
    QStringList trail = f.trail();
    // The zone object has no name of its own: it is the zone it was bound to.
    for (QString& line : trail) {
        // Only a line with an empty name is completed, and the cast relies on the zone object
        // being the one without a name. For 2005 the line becomes "inspector.SetObject zone 5".
        if (line == QLatin1String("inspector.SetObject ") && f.fakes.inspector->object)
            line +=
                QStringLiteral("zone %1").arg(static_cast<TPropZone*>(f.fakes.inspector->object)->ZoneNumber);
    }
    // Fills in the program folder. A line without "%1" comes back unchanged, though Qt logs a
    // warning for it.
    for (QString& line : expected)
        line = line.arg(f.folder);
    // Every code in the table begins with these two steps: edits are committed before the
    // selection moves away from the object they belong to.
    const QStringList steps = {QStringLiteral("inspector.CommitEdits"),
                               QStringLiteral("tree.SelectNodeByCode %1 0").arg(code)};
    QCOMPARE(trail, steps + expected);
    if (panelStays) {
        QCOMPARE(f.main().shownPanel(), shown);
    } else {
        QVERIFY(!f.main().shownPanel());
        QCOMPARE(f.main().shownPanelId(), 0);
    }
    if (code == 9001) {
        for (int node = 1; node <= 32; ++node)
            QVERIFY(shown->IsNodeConfigured(node));
    }
    if (code == 10)
        QCOMPARE(f.main().rememberedInitialZone(), 1);
    QVERIFY(f.prompter.asked.isEmpty());
}

// A panel is loaded only when the selected one differs from the shown one; the
// "panels.PanelLoaded" lines count the loads.
void TestDispatcher::loadsOnlyAnotherPanel() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1, TPanelType::ptQMH_AF2_FB}),
             QString());
    f.selectPanel(2);
    f.run(cmd::kPanel);
    TPanel4726_2* second = f.main().shownPanel();
    QVERIFY(second);
    QCOMPARE(f.main().shownPanelId(), 2);
    QCOMPARE(f.main().shownPanelPosition(), 2);
    QCOMPARE(second->GetPanelType(), TPanelType::ptQMH_AF2_FB);
    // The session manager and the window must work on the same session panel, or communication
    // would reach another panel than the one shown.
    QCOMPARE(f.main().session()->Panel(), f.main().shownSessionPanel());
    QCOMPARE(f.window->statusText(), QStringLiteral(" Painel: PANEL02"));
    QCOMPARE(f.trail().filter(QStringLiteral("panels.PanelLoaded")), QStringList{"panels.PanelLoaded 2"});
    // The device protocol follows the brand, not the edition's number.
    QCOMPARE(second->DeviceProtocol(), TProtocol::Dalvor);

    // The same panel again is not loaded again.
    f.clearTrail();
    f.run(cmd::kPanelContact);
    QCOMPARE(f.main().shownPanel(), second);
    QVERIFY(f.trail().filter(QStringLiteral("PanelLoaded")).isEmpty());

    // Another panel replaces the model.
    f.selectPanel(1);
    f.run(cmd::kPanel);
    // Checked by ID and type and not against the pointer above: a freed model's address may be
    // given to the next one.
    QVERIFY(f.main().shownPanel());
    QCOMPARE(f.main().shownPanelId(), 1);
    QCOMPARE(f.main().shownPanel()->GetPanelType(), TPanelType::ptQMH_AF1);
    QCOMPARE(f.trail().filter(QStringLiteral("panels.PanelLoaded")), QStringList{"panels.PanelLoaded 1"});
    QCOMPARE(f.window->statusText(), QStringLiteral(" Painel: PANEL01"));
}

// A loop code names only the loop; the panel comes from the selection, so that panel has to be
// loaded before the form opens.
void TestDispatcher::loopCodesLoadTheirOwnPanel() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1, TPanelType::ptQMH_AF2}),
             QString());
    f.selectPanel(1);
    f.run(cmd::kPanel);
    QCOMPARE(f.main().shownPanelId(), 1);

    // Loop 2 of the second panel, clicked while the first is shown: the second panel's loop opens.
    f.selectPanel(2);
    f.clearTrail();
    f.run(1082);
    QCOMPARE(f.main().shownPanelId(), 2);
    const QStringList opened = f.trail().filter(QStringLiteral("forms."));
    QCOMPARE(opened, QStringList{"forms.ConfigureLoop edition=1 panel=2 position=2 loop=2"});
    QVERIFY(f.trail().indexOf("panels.PanelLoaded 2") < f.trail().indexOf(opened.first()));

    // With nothing selected that can be loaded, no loop opens at all.
    f.selectPanel(-1);
    f.clearTrail();
    f.run(1081);
    QVERIFY(!f.main().shownPanel());
    QVERIFY(f.trail().filter(QStringLiteral("forms.")).isEmpty());
}

// Deleting a panel must first let go of its model, session and file. A connection that gets no
// answer keeps the session busy while the code runs.
void TestDispatcher::panelDeleteClosesThePanelAndItsSession() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    PanelEmulator emulator;
    QVERIFY(emulator.listen());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
    f.selectPanel(1);
    f.run(cmd::kPanel);
    TPanel4726_2* shown = f.main().shownPanel();
    QVERIFY(shown);
    // A session being set up with the shown panel, answered by a panel that keeps silent.
    emulator.script(0x80, {EmulatorReply::silent()});
    TPropBase* tcp = shown->tcpIp();
    // The panel's address is entered as text, part by part, and points at the emulator on this
    // machine; listen() has to come first, because the port is known only then.
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, QString>>{
             {"IP1", "127"},
             {"IP2", "0"},
             {"IP3", "0"},
             {"IP4", "1"},
             {"TCP_IP_Port", QString::number(emulator.port())}})
        QVERIFY(tcp->SetPropText(QString::fromLatin1(name), value));
    TQ4726SessionManager& session = *f.main().session();
    bool completed = false;
    // In place before the call, so that a question asked on the way finds its answer.
    f.prompter.answers.push_back(pbYes);
    session.SyncPanelTime([&](const TSessionOperation&) { completed = true; });
    // Once a request has arrived and stays unanswered, the state rests at Connecting, so the next
    // check does not depend on timing.
    QVERIFY(QTest::qWaitFor([&] { return emulator.requests().size() >= 1; }, 5000));
    QCOMPARE(session.State(), TSessionState::Connecting);
    QVERIFY(f.main().panelData()->isActive());

    f.clearTrail();
    f.run(cmd::kBeforePanelDelete);
    // As the project node: the panel closed and its session ended before the files go.
    QVERIFY(!f.main().shownPanel());
    QCOMPARE(f.main().shownPanelId(), 0);
    QCOMPARE(session.State(), TSessionState::Closed);
    QVERIFY(!session.Panel());
    QVERIFY(!f.main().panelData()->isActive());
    QCOMPARE(f.fakes.view->captions[0], QStringLiteral("Ligar"));
    // Lets the event loop run, so that a completion still on its way would be noticed. A cancelled
    // operation reports nothing.
    QTest::qWait(100);
    QVERIFY(!completed);
    // The file can go now: nothing holds it.
    QVERIFY(QFile::remove(workFolderOf(f.paths.dataRoot) + QStringLiteral("/PANEL01.XML")));
}

// Two panels of one type, so that their IDs have to tell them apart; an operation begun for the
// first must not go on with the second.
void TestDispatcher::switchingPanelsCancelsTheConnectionUnderWay() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    PanelEmulator emulator;
    QVERIFY(emulator.listen());
    emulator.script(0x80, {EmulatorReply::silent()});
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1, TPanelType::ptQMH_AF1}),
             QString());
    f.selectPanel(1);
    f.run(cmd::kPanel);
    TPropBase* tcp = f.main().shownPanel()->tcpIp();
    QVERIFY(tcp->SetPropText(QStringLiteral("IP1"), QStringLiteral("127")));
    QVERIFY(tcp->SetPropText(QStringLiteral("IP4"), QStringLiteral("1")));
    QVERIFY(tcp->SetPropText(QStringLiteral("TCP_IP_Port"), QString::number(emulator.port())));
    QVERIFY(tcp->SetPropText(QStringLiteral("IP2"), QStringLiteral("0")));
    QVERIFY(tcp->SetPropText(QStringLiteral("IP3"), QStringLiteral("0")));

    TQ4726SessionManager& session = *f.main().session();
    QList<int> completedFor;
    f.prompter.answers.push_back(pbYes);
    session.SyncPanelTime([&](const TSessionOperation& operation) { completedFor << operation.panelId; });
    QVERIFY(QTest::qWaitFor([&] { return emulator.requests().size() >= 1; }, 5000));
    QCOMPARE(session.State(), TSessionState::Connecting);
    // The second panel is shown while the first one's connection is being made: the connection and its
    // operation end first, and the session is the second panel's.
    f.selectPanel(2);
    f.run(cmd::kPanel);
    QCOMPARE(f.main().shownPanelId(), 2);
    QCOMPARE(session.State(), TSessionState::Closed);
    QCOMPARE(session.Panel(), f.main().shownSessionPanel());
    QCOMPARE(f.main().shownSessionPanel()->panelId(), 2);
    const QString secondFile = workFolderOf(f.paths.dataRoot) + QStringLiteral("/PANEL02.XML");
    // Read after the switch, so that only a write from here on can change it.
    const QDateTime secondDate = QFileInfo(secondFile).lastModified();
    // The panel answers from now on; nothing of the first panel's operation happens any more: no clock is
    // set, no completion runs, the second panel's file stays as it is.
    emulator.script(0x80, {});
    QTest::qWait(300);
    QVERIFY(completedFor.isEmpty());
    QVERIFY(!emulator.commands().contains(0x82));
    QCOMPARE(QFileInfo(secondFile).lastModified(), secondDate);
}

// An exception from a part ends at the prompter as one error message, and the menus are brought up
// to date whether the command finished or not.
void TestDispatcher::errorInACommandIsShownAndMenusFollow() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
    QVERIFY(!f.item("mnuReportZoneStatus")->isEnabled());
    f.selectPanel(1);
    // Can be set only after start(), since the pointer is null until the window has made its
    // parts.
    f.fakes.forms->configureThrows = true;
    // The loop's panel is loaded, then the loop form fails.
    f.run(1083);
    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(f.prompter.asked[0].kind, TPromptKind::Error);
    QCOMPARE(f.prompter.asked[0].caption, QStringLiteral("Utilitário de Configuração: Erro"));
    QCOMPARE(f.prompter.asked[0].text, QStringLiteral("Loop form failed"));
    QVERIFY(f.main().shownPanel());
    // The menus show the panel that the command left shown.
    QVERIFY(f.item("mnuReportZoneStatus")->isEnabled());
    QVERIFY(f.item("mnuWritetopanel")->isEnabled());

    // An error of the first step stops the command, and the menus still follow.
    f.fakes.inspector->commitThrows = true;
    f.fakes.forms->configureThrows = false;
    f.clearTrail();
    f.run(cmd::kProject);
    QCOMPARE(f.prompter.asked.size(), 2);
    QCOMPARE(f.prompter.asked[1].text, QStringLiteral("commit failed"));
    QVERIFY(f.main().shownPanel());
    // The commit comes before the tree step, so none of the tree's lines may follow its failure,
    // and the panel that this code would close is still shown.
    QVERIFY(f.trail().filter(QStringLiteral("tree.")).isEmpty());
}

// The second codes are of different kinds: 12345 does nothing of its own, and even that ends the
// page.
void TestDispatcher::embeddedPagesLiveUntilTheNextCommand_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("next");
    QTest::newRow("users, then the project") << 2 << 0;
    QTest::newRow("users, then a click") << 2 << 9003;
    QTest::newRow("holidays, then the contact") << 3 << 1;
    QTest::newRow("holidays, then another code") << 3 << 12345;
}

void TestDispatcher::embeddedPagesLiveUntilTheNextCommand() {
    QFETCH(int, code);
    QFETCH(int, next);
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
    const QDate day(2025, 12, 25);
    f.main().common()->AddHoliday(day);
    const TEmbeddedForm form = code == 2 ? TEmbeddedForm::UserManager : TEmbeddedForm::Holidays;
    f.run(code);
    // A QPointer turns null when its widget is destroyed, which is how the test sees the page go.
    // It must be gone when run() returns, as the test processes no events in between.
    QPointer<QWidget> page = f.window->embeddedForm(form);
    QVERIFY(page);
    QCOMPARE(page->parentWidget(), f.window->pnlClient);
    QVERIFY(page->isVisible());
    if (code == 3) {
        QVERIFY(f.trail().contains("forms.CreateHolidayForm 1"));
        // The page's dates reach the common settings.
        f.fakes.forms->removeHoliday(day);
        QCOMPARE(f.main().common()->HolidayCount(), 0);
        f.fakes.forms->addHoliday(QDate(2026, 1, 1));
        QCOMPARE(f.main().common()->GetHoliday(1), QDate(2026, 1, 1));
    }
    f.run(next);
    QVERIFY(!page);
    QVERIFY(!f.window->hasEmbeddedForm(form));
}

// The edition follows from the name the program is started under: NUV-QZ gives 0 and NUV-QMH gives
// 1.
void TestDispatcher::zoneDialogOfTheEdition_data() {
    QTest::addColumn<QString>("programName");
    QTest::addColumn<QList<TPanelType>>("types");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Brenlox") << "NUV-QZ" << QList<TPanelType>{TPanelType::ptQZ_F2}
                             << "forms.ShowZoneDialog edition=0 panel=1 zone=12";
    QTest::newRow("Dalvor") << "NUV-QMH" << QList<TPanelType>{TPanelType::ptQMH_AF2}
                            << "forms.ShowZoneDialog edition=1 panel=1 zone=12";
}

void TestDispatcher::zoneDialogOfTheEdition() {
    QFETCH(QString, programName);
    QFETCH(QList<TPanelType>, types);
    QFETCH(QString, expected);
    MainWindowFixture f(programName);
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), types), QString());
    // With no panel shown, a zone code has nothing to act on.
    f.run(3012);
    // The project is open but no panel has been shown yet, so no dialog may appear.
    QVERIFY(f.trail().filter(QStringLiteral("forms.")).isEmpty());
    f.selectPanel(1);
    f.run(cmd::kPanel);
    QVERIFY(f.main().shownPanel());
    // The brand's picture tab, and the brand's protocol.
    const int edition = programName == QLatin1String("NUV-QZ") ? 0 : 1;
    QVERIFY(f.trail().contains(QStringLiteral("view.ShowPage %1").arg(edition == 0 ? 1 : 0)));
    QCOMPARE(f.main().shownPanel()->DeviceProtocol(), edition == 0 ? TProtocol::Brenlox : TProtocol::Dalvor);
    f.clearTrail();
    f.run(3012);
    QCOMPARE(f.trail().filter(QStringLiteral("forms.")), QStringList{expected});
}

// The told column says whether the user gets a message: files that cannot be read are reported, a
// type without a model is passed over silently.
void TestDispatcher::failedLoadShowsNoPanel_data() {
    QTest::addColumn<QString>("damage"); // what happens to PANEL01.XML
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("told");
    QTest::newRow("a type without a model") << QString() << int(TPanelType::ptQMH_AF1_SCFB) << false;
    QTest::newRow("a missing file") << "remove" << int(TPanelType::ptQMH_AF1) << true;
    QTest::newRow("a file that is no XML") << "garble" << int(TPanelType::ptQMH_AF1) << true;
}

// A working panel is shown first, so the test proves that a failed load also takes the earlier
// panel away instead of leaving it under the new selection.
void TestDispatcher::failedLoadShowsNoPanel() {
    QFETCH(QString, damage);
    QFETCH(int, type);
    QFETCH(bool, told);
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1, TPanelType(type)}), QString());
    f.selectPanel(1);
    f.run(cmd::kPanel);
    QVERIFY(f.main().shownPanel());
    QVERIFY(f.item("mnuWritetopanel")->isEnabled());

    // The damage goes to the second panel's file, after the first has been loaded.
    const QString file = workFolderOf(f.paths.dataRoot) + QStringLiteral("/PANEL02.XML");
    if (damage == QLatin1String("remove"))
        QVERIFY(QFile::remove(file));
    if (damage == QLatin1String("garble")) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text stops inside a tag, so it is not well-formed XML. The file is closed and
        // written out at the end of this block, before the load reads it.
        out.write("<?xml version=\"1.0\"?><Panel");
    }
    f.selectPanel(2);
    f.clearTrail();
    f.run(cmd::kPanel);
    QVERIFY(!f.main().shownPanel());
    QCOMPARE(f.main().shownPanelId(), 0);
    QCOMPARE(f.window->statusText(), QString());
    // The rest of the code is skipped, the communication controls go off, and the menus follow.
    QVERIFY(f.trail().filter(QStringLiteral("inspector.SetObject PANEL")).isEmpty());
    QVERIFY(f.trail().contains("view.EnableCommButton 0 0"));
    QVERIFY(!f.item("mnuCommunication")->isEnabled());
    QVERIFY(!f.item("mnuWritetopanel")->isEnabled());
    if (told) {
        QVERIFY(!f.prompter.asked.isEmpty());
        QCOMPARE(f.prompter.asked.last().text, QStringLiteral("Sem comunicação com o painelPANEL02"));
    } else {
        QVERIFY(f.prompter.asked.isEmpty());
    }
}

// Saves through the menu item, once into the project's version folder and once with that folder
// made unfit.
void TestDispatcher::saveProjectReportsAFailedSave() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
    const QString version = f.main().project()->folder();
    // trigger() does nothing on a disabled action, so this relies on the item being enabled while
    // a project is open.
    f.item("MnuProjectSave")->trigger();
    QVERIFY(f.prompter.asked.isEmpty());
    QVERIFY(QFileInfo::exists(version + QStringLiteral("/PANEL01.XML")));

    // A version folder that is no version folder any more: the save is refused and said so.
    f.main().project()->setFolder(f.paths.dataRoot + QStringLiteral("Work"));
    f.item("MnuProjectSave")->trigger();
    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(f.prompter.asked[0].kind, TPromptKind::Error);
    QVERIFY(!f.prompter.asked[0].text.isEmpty());
}

// Progress from the session changes buttons only. It must not pass through the common command
// steps, which would commit edits, move the tree's selection and close the embedded page.
void TestDispatcher::sessionProgressLeavesPagesAndSelection() {
    MainWindowFixture f;
    QCOMPARE(f.start(), QString());
    QCOMPARE(f.openProject(QStringLiteral("Alfa"), {TPanelType::ptQMH_AF1}), QString());
    f.run(cmd::kUsers);
    QPointer<QWidget> page = f.window->embeddedForm(TEmbeddedForm::UserManager);
    QVERIFY(page);
    f.clearTrail();
    // The session reports its state changes as progress.
    TQ4726SessionManager& session = *f.main().session();
    session.OnProgress(&session, kProgressLoggedOut, 0);
    session.OnProgress(&session, kProgressDisconnected, 0);
    QVERIFY(page);
    // These are the lines of 9106 followed by 9103 in codeTable, without the commit and the tree
    // step.
    const QStringList expected =
        comm(false) + QStringList{"view.SetButtonCaption 0 Ligar", "view.EnableCommButton 3 1"};
    QCOMPARE(f.trail(), expected);
    // A report code from the session is a command like any other.
    session.OnProgress(&session, cmd::kReportZoneStatus, 0);
    // The report code goes the full way of a command, so the users page is closed and the tree
    // selects 13008.
    QVERIFY(!page);
    QVERIFY(f.trail().contains("tree.SelectNodeByCode 13008 0"));
    QVERIFY(f.trail().contains("panels.ShowReport 13008"));
}

// Makes a QApplication when the widgets module is in use and runs the slots. The include after it
// is needed because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
