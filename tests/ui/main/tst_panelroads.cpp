/*
 * Tests the panel roads, the calls between the main window and a panel's model, file, reports and
 * communication, with the program's own TPanelController in place of a fake. Roads opens a project
 * and shows a panel; Live adds a panel emulator and a TFTP server on loopback, so that a command
 * travels through the real session and its file through a real transfer. Results are looked for in
 * several places that must agree: the shown model, the project index, the panel file read back by
 * a fresh model, and the recorded calls of the views. Reports go to one recording factory shared
 * by the tests, installed before and emptied after a test. Work that involves the session finishes
 * in the event loop, so those tests wait with the QTRY macros.
 */
#include <QtTest>

#include "MainWindowFixture.h"
#include "comm/PanelFiles.h"
#include "comm/SessionPanel.h"
#include "comm/uQ4726SessionManager.h"
#include "comm/uQ4726TcpIpTransport.h"
#include "comm/windows/ChangeIPAddressForm.h"
#include "comm/windows/ChangePasswordForm.h"
#include "comm/windows/TFTPClientForm.h"
#include "model/ReportLauncher.h"
#include "model/devices/DeviceTypes.h"
#include "model/devices/GenericDeviceComponent.h"
#include "model/files/dmPanel4726_2.h"
#include "model/files/dmPanel4726_2NewFile.h"
#include "model/groups/PropBanner.h"
#include "model/groups/PropExpansionModules.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropRegionSetting.h"
#include "model/groups/PropTCPIP.h"
#include "model/panel/PanelFactory.h"
#include "model/project/CommonComponent.h"
#include "platform/Files.h"
#include "support/PanelEmulator.h"
#include "support/TftpServer.h"
#include "ui/main/CommandCodes.h"
#include "ui/main/PanelController.h"
#include <QLineEdit>

using namespace q4726;
using namespace q4726::test;

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one. Where that
// difference matters the tests check QFile::exists or the content as well.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces an existing file, and counts a partial write as a failure. The file is closed on
// return, so the bytes can be read back by the next statement.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The panel reports the model opens, one line each: "<report> <path>".
class RecordingReports : public IReportFactory {
public:
    // Takes the place of the report viewer. The middle argument is dropped, so the tests make no
    // statement about it. The number is filled in before the path, so a percent sign in the path
    // is not taken for a placeholder.
    void showPanelReport(TPanelReport report, const QString&, const QString& filePath) override {
        shown << QStringLiteral("%1 %2").arg(int(report)).arg(filePath);
    }
    QStringList shown;
};

// The texts stay in the order they were asked, so a comparison with a whole list also proves that
// nothing else was asked.
QStringList askedTexts(const FakePrompter& prompter) {
    QStringList texts;
    for (const FakePrompter::Asked& asked : prompter.asked)
        texts << asked.text;
    return texts;
}

// The main window with the program's panel roads and fakes for the views, a project of the given types
// open.
struct Roads {
    MainWindowFixture f;

    // The flag belongs before start(), where the fixture sets up the window's parts. roads()
    // depends on it: its cast expects the program's controller behind panels().
    explicit Roads(const QString& program = QStringLiteral("NUV-QMH")) : f(program) {
        f.builtPanelRoads = true;
    }

    // The first error wins; no project is opened in a window that did not start.
    QString start(const QList<TPanelType>& types) {
        QString error = f.start();
        if (error.isEmpty())
            error = f.openProject(QStringLiteral("Alfa"), types);
        return error;
    }
    // The position counts the project's panels from 1. The result is false when no model could be
    // made for the panel's type, which loading() uses for the types without a picture.
    bool show(int position) {
        f.selectPanel(position);
        f.run(cmd::kPanel);
        return f.main().shownPanel() != nullptr;
    }
    // Valid after start() only, since the result of the cast is dereferenced at once.
    TPanelController& roads() { return *dynamic_cast<TPanelController*>(f.main().panels()); }
    // Needs a shown panel. The model is asked for anew at each call, so a test that goes through
    // panel() or settings() after a reload works on the current model, not on one it remembered
    // earlier.
    TPanel4726_2& panel() { return *f.main().shownPanel(); }
    TPropBase* settings() { return panel().panelSettings(); }
    QString work() { return workFolderOf(f.paths.dataRoot); }
    // GetPanelAttr counts panels from 0, so the position is lowered by one; entry(1, ...) reads
    // index entry 0. GetPanelId and GetPanelName, used further down, take the position from 1.
    QString entry(int position, const char* attribute) {
        QString text;
        f.main().project()->GetPanelAttr(position - 1, QString::fromLatin1(attribute), text);
        return text;
    }
    // The value as an editor commits it: stored, then its edit-done event.
    void edit(TPropBase* object, const QString& name, const QString& value) {
        // Storing comes first because the edit-done handler works with the value the object
        // already holds. A refused value ends the helper here, and the event is then not sent.
        QVERIFY(object->SetPropText(name, value));
        // The handler is optional. Tests that call SetPropText alone exercise the storing without
        // this last step of an editor.
        if (object->OnEditDone)
            object->OnEditDone(object, name);
    }
};

// A fresh model of the panel file, to read what the file holds.
struct FileReader {
    // Declared before the model because the model is built on it: members are destroyed in reverse
    // order, so the data outlives the model that refers to it.
    TdmPanel4726_2 data;
    std::unique_ptr<TPanel4726_2> model;
    FileReader(const QString& program, const QString& work, const QString& name, TPanelType type) {
        // The program folder is set before the model is made, initialized and loaded.
        data.setProgramFolder(program);
        model = makePanel(type, data);
        model->Initialize();
        // A failed load leaves the model null. Callers test file.model first, which also turns an
        // unreadable file into a plain test failure.
        if (!model->LoadFromFile(work, name))
            model.reset();
    }
};

// Zones of the devices put on loop 1: detectors for the second brand, the four inputs of one module and a
// detector for the first.
const QList<int> kZones{0, 5, 100, 0};

void addDevices(TPanel4726_2& panel, int edition) {
    // Edition 1 keeps one zone per device: detectors 1 to 4 take the four zones and module 130
    // gets zone 7. The other edition keeps zones per channel: the four inputs of module 1 take
    // them and channel 1 of detector 2 gets zone 9. Device and channel numbers start at 1, the
    // list at 0.
    if (edition == 1) {
        for (int i = 0; i < kZones.size(); ++i) {
            panel.AddDetector(1, i + 1, int(TDetectorTypeWOD::qdOD));
            // A failing QVERIFY returns from this helper alone; a caller has to ask
            // QTest::currentTestFailed() to know that the devices are incomplete.
            QVERIFY(panel.GetDetectorProp(1, i + 1)->SetPropText("Zone", QString::number(kZones[i])));
        }
        panel.AddModule(1, 130, int(TModuleTypeWOD::qmMCP));
        QVERIFY(panel.GetModuleProp(1, 130)->SetPropText("Zone", "7"));
        return;
    }
    panel.AddModule(1, 1, int(TModuleTypeBRX::xm4I4O));
    TPropBase* module = panel.GetModuleProp(1, 1);
    for (int c = 1; c <= 4; ++c) {
        QVERIFY(module->SetPropText(QStringLiteral("I%1_OP_Mode").arg(c), "xoMCP"));
        QVERIFY(module->SetPropText(QStringLiteral("I%1_Zone").arg(c), QString::number(kZones[c - 1])));
    }
    panel.AddDetector(1, 2, int(TDetectorTypeBRX::xdOD));
    QVERIFY(panel.GetDetectorProp(1, 2)->SetPropText("C1_Zone", "9"));
}

QList<int> zonesOf(TPanel4726_2& panel, int edition) {
    // Reads in the order in which addDevices() wrote, so that lists can be compared position by
    // position: 0, 5, 100, 0, 7 for edition 1 and 0, 5, 100, 0, 9 for the other. It works for the
    // shown model and for one read back from the file.
    QList<int> zones;
    if (edition == 1) {
        for (int i = 1; i <= kZones.size(); ++i)
            zones << settingTextToInt(panel.GetDetectorProp(1, i)->GetPropText("Zone"));
        zones << settingTextToInt(panel.GetModuleProp(1, 130)->GetPropText("Zone"));
        return zones;
    }
    TPropBase* module = panel.GetModuleProp(1, 1);
    for (int c = 1; c <= 4; ++c)
        zones << settingTextToInt(module->GetPropText(QStringLiteral("I%1_Zone").arg(c)));
    zones << settingTextToInt(panel.GetDetectorProp(1, 2)->GetPropText("C1_Zone"));
    return zones;
}

// File names are appended directly, so the slash at the end is part of the value.
const QString kRemote = QStringLiteral("/wlfs2/cu_temp/");

// The window against the panel emulator on 127.0.0.1 and tftpd-hpa on loopback: what the panel offers is
// put where the transfer fetches it when the read command comes, and the uploaded file is kept.
struct Live {
    Roads r{QStringLiteral("NUV-QZ")};
    PanelEmulator emulator;
    TftpServer tftp;
    // Keyed by the file's name on the panel, in exact letter case. It is looked up when the read
    // command arrives, so a test may fill it after start().
    QHash<QString, QByteArray> offered;

    // Brings up both servers before the window, since their ports are known only once they listen,
    // and then points the shown panel at them. Returns an error text, empty when everything runs.
    QString start(TPanelType type = TPanelType::ptQZ_F1) {
        if (!emulator.listen())
            return QStringLiteral("the emulator does not listen");
        if (!tftp.start())
            return tftp.errorString();
        if (!tftp.makeFolder(kRemote))
            return QStringLiteral("no remote folder");
        // Runs before the emulator answers the command, so the file is in place by the time the
        // window, having its answer, begins the transfer.
        emulator.beforeAnswer = [this](const PanelEmulator::Request& request) {
            // Command 0x84 names the wanted file in the fifth byte of its body. Shorter bodies are
            // left alone because body[4] would lie past their end.
            if (request.command != 0x84 || request.body.size() < 5)
                return;
            for (const TPanelFile& file : panelFiles()) {
                // The byte is converted to unsigned before the comparison: char may be signed, and
                // an id above 127 would then compare as a negative number. A file that was not
                // offered is not written, so the transfer finds nothing.
                if (file.fileId == uint8_t(request.body[4]) && offered.contains(file.name()))
                    tftp.writeFile(kRemote + file.name(), offered.value(file.name()));
            }
        };
        QString error = r.start({type});
        if (!error.isEmpty())
            return error;
        if (!r.show(1))
            return QStringLiteral("no panel shown");
        // Set after show(), because the address and port below are settings of the shown panel.
        // The transfer window has its own port setting, apart from the panel's command port.
        r.f.main().tftpWindow()->setPort(tftp.port());
        TPropBase* tcp = r.panel().tcpIp();
        const QStringList address{"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            tcp->SetPropText(QStringLiteral("IP%1").arg(i + 1), address[i]);
        tcp->SetPropText(QStringLiteral("TCP_IP_Port"), QString::number(emulator.port()));
        // The connection type is ignored and a TCP/IP transport is returned for it, so the session
        // goes to the loopback address set above whatever the panel is configured for.
        r.f.main().session()->setTransportFactory(
            [](TConnectionType) { return std::make_unique<TQ4726TcpIpTransport>(); });
        return QString();
    }
    // True when a transport exists, no command is queued and no reply is outstanding; without a
    // transport it is false. Tests wait for it before they end, so that a session is not torn down
    // in the middle of an exchange.
    bool idle() {
        TQ4726BaseCommunication* t = r.f.main().session()->CurrentTransport();
        return t && !t->commandPending() && !t->replyAwaited();
    }
};

} // namespace

class TestPanelRoads : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // The factory is global state. It is installed before each test row and taken out afterwards,
    // and QtTest calls cleanup() after a failing row as well, so recorded reports do not leak into
    // the next one.
    void init() { setReportFactory(&m_reports); }
    void cleanup() {
        setReportFactory(nullptr);
        m_reports.shown.clear();
    }

    void loading_data();
    void loading();
    void valueService_data();
    void valueService();
    void valueServiceFailures();
    void duplicatePanelIdIsRefused();
    void freePanelIdRenamesFilesThenIndex();
    void refusedRenameLeavesTheIndex();
    void panelNameRenamesNodeAndIndex();
    void loopControllerRoad();
    void initialZoneShift_data();
    void initialZoneShift();
    void shiftWritesOnceWithTheSameFile_data();
    void shiftWritesOnceWithTheSameFile();
    void declaration_data();
    void declaration();
    void languageChangeReencodesTheFile();
    void readRoad_data();
    void readRoad();
    void readDeclarationByProjectVersion_data();
    void readDeclarationByProjectVersion();
    void writeRoadSendsTheFileWithCommonData();
    void commonDataCopies();
    void completionUsesTheStemOfItsOperation();
    void toggleConnection();
    void settingRoads_data();
    void settingRoads();
    void downloads_data();
    void downloads();
    void storedReportOrFetch();
    void reportLaunchers_data();
    void reportLaunchers();

private:
    RecordingReports m_reports;
};

// --- loading ---------------------------------------------------------------------------------------------

void TestPanelRoads::loading_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("part"); // the picture part the type shows; 0 for no panel
    // The types come in groups of three. Types 0 to 2 show part 3, 3 to 8 part 4, 12 to 14 part 1
    // and 15 to 20 part 2; 9 to 11 and 21 to 23 keep part 0 and must show no panel.
    for (int t = 0; t < 24; ++t) {
        int part = 0;
        if (t <= 2)
            part = 3;
        else if (t <= 8)
            part = 4;
        else if (t >= 12 && t <= 14)
            part = 1;
        else if (t >= 15 && t <= 20)
            part = 2;
        QTest::newRow(qPrintable(PanelTypeToText(TPanelType(t)))) << t << part;
    }
}

void TestPanelRoads::loading() {
    QFETCH(int, type);
    QFETCH(int, part);
    // Types below 12 belong to one program and the others to the second, so the window is started
    // as the program that can open the type.
    Roads r(type < 12 ? QStringLiteral("NUV-QZ") : QStringLiteral("NUV-QMH"));
    QVERIFY2(r.start({TPanelType(type)}).isEmpty(), "start");
    r.f.clearTrail();
    const bool shown = r.show(1);
    const Trail& trail = r.f.trail();
    if (part == 0) {
        QVERIFY(!shown);
        // A type without a model must leave the window as if no panel were shown: id 0, the
        // communication button disabled and no part switched on or off.
        QCOMPARE(r.f.main().shownPanelId(), 0);
        QVERIFY(trail.contains("view.EnableCommButton 0 0"));
        QVERIFY(!trail.filter("view.ShowPart").size());
        return;
    }
    QVERIFY(shown);
    QCOMPARE(int(r.panel().GetPanelType()), type);
    QVERIFY(trail.contains(QStringLiteral("view.ShowPart %1 1").arg(part)));
    // The other three parts have to be hidden explicitly; otherwise the picture of a previously
    // shown panel would remain.
    for (int other : {1, 2, 3, 4}) {
        if (other != part)
            QVERIFY(trail.contains(QStringLiteral("view.ShowPart %1 0").arg(other)));
    }
    // The repeaters lose the tabs of what they do not have.
    QCOMPARE(trail.contains("view.HidePage 8"), type % 3 == 2);
    // The third type of a group is the repeater: type 5 hides page 8, since 5 % 3 is 2, while
    // types 3 and 4 show it.
    QCOMPARE(trail.contains("view.ShowPart 8 1"), type % 3 != 2);
    // The model's events are those of the panel roads.
    QVERIFY(r.panel().panelSettings()->OnValidate);
    // Both handlers are set by the roads and not by the model; without them an edit would be
    // stored with no check against the project.
    QVERIFY(r.panel().expansionModules()->OnValidate);
    // Selecting it again keeps the model.
    TPanel4726_2* model = &r.panel();
    // Compared by address: a reload would give an equal model at another place and lose the
    // objects that the inspector may be showing.
    r.show(1);
    QCOMPARE(r.f.main().shownPanel(), model);
}

// --- values by name --------------------------------------------------------------------------------------

void TestPanelRoads::valueService_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value"); // written first unless null
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("otherName"); // a second value the write changes
    QTest::addColumn<QString>("otherExpected");
    QTest::addColumn<bool>("warns");
    // The warning does not refuse the value: "Yes" is stored although the network card is missing,
    // and the neighbouring node stays "No".
    QTest::newRow("node without network card") << "Network_Panel_5"
                                               << "Yes"
                                               << "Yes"
                                               << "Network_Panel_6"
                                               << "No" << true;
    QTest::newRow("node unmarked") << "Network_Panel_32"
                                   << "No"
                                   << "No"
                                   << "Repeated_Panel_32"
                                   << "No" << false;
    // One write changes two values, because a node that is repeated must also be on the network.
    QTest::newRow("repeated node is configured") << "Repeated_Panel_3"
                                                 << "Yes"
                                                 << "Yes"
                                                 << "Network_Panel_3"
                                                 << "Yes" << false;
    // The null value makes this a read alone. The project holds panels 1 and 2, so both
    // identifiers exist.
    QTest::newRow("own identifier exists") << "Panel_Exists_1" << QString() << "Yes"
                                           << "Panel_Exists_2"
                                           << "Yes" << false;
    // Whether an identifier exists follows from the project, so writing "Yes" is ignored without
    // an error and the answer stays "No".
    QTest::newRow("free identifier") << "Panel_Exists_3"
                                     << "Yes"
                                     << "No"
                                     << "Panel_Exists_32"
                                     << "No" << false;
    QTest::newRow("identifier is read only") << "Panel_ID"
                                             << "7"
                                             << "1"
                                             << "Initial_Zone"
                                             << "1" << false;
    QTest::newRow("network manager") << "Network_Manager"
                                     << "Yes"
                                     << "Yes"
                                     << "Output_Modules"
                                     << "No" << false;
    QTest::newRow("loop controller off") << "Loop_Controller"
                                         << "No"
                                         << "No"
                                         << "Num_Loop"
                                         << "2" << false;
    QTest::newRow("loop controller on") << "Loop_Controller"
                                        << "Yes"
                                        << "Yes"
                                        << "Num_Loop"
                                        << "4" << false;
    QTest::newRow("regional module") << "Regional"
                                     << "rmVDS"
                                     << "rmVDS"
                                     << "Num_Loop"
                                     << "2" << false;
    QTest::newRow("zone indicator") << "Zone_Indicator"
                                    << "ZONE_40"
                                    << "ZONE_40"
                                    << "Line_3"
                                    << "" << false;
    // An unknown name reads as an empty string and a write to it is dropped without an exception.
    // Nodes run to 32, so number 33 is treated as unknown too.
    QTest::newRow("names are case-sensitive") << "panel_id"
                                              << "7"
                                              << ""
                                              << "Network_Panel_33"
                                              << "" << false;
}

void TestPanelRoads::valueService() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(QString, otherName);
    QFETCH(QString, otherExpected);
    QFETCH(bool, warns);
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2, TPanelType::ptQMH_AF1}).isEmpty());
    IPanelRoads& roads = r.roads();
    // With no panel shown a read gives an empty string; the service may be asked before a panel is
    // open.
    QCOMPARE(roads.GetPanelValue("Panel_ID"), QString());
    QVERIFY(r.show(1));
    r.f.prompter.asked.clear();
    // Null means read only. An empty but non-null value would be written.
    if (!value.isNull())
        roads.SetPanelValue(name, value);
    QCOMPARE(roads.GetPanelValue(name), expected);
    QCOMPARE(roads.GetPanelValue(otherName), otherExpected);
    QCOMPARE(askedTexts(r.f.prompter).contains("Placa de rede não instalada!"), warns);
    // Every change is in the file at once.
    if (!value.isNull() && !expected.isEmpty()) {
        FileReader file(r.f.paths.dataRoot, r.work(), "PANEL01.XML", TPanelType::ptQMH_AF2);
        QVERIFY(file.model);
        // Closing alone is not enough to prove the value was saved: the remembered id has to go as
        // well, or showing the same panel could count as no change. After both, show() loads the
        // model from the file.
        r.f.main().ClosePanel();
        r.f.main().setShownPanelId(0);
        QVERIFY(r.show(1));
        QCOMPARE(roads.GetPanelValue(name), expected);
    }
}

void TestPanelRoads::valueServiceFailures() {
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2}).isEmpty());
    QVERIFY(r.show(1));
    IPanelRoads& roads = r.roads();
    // These two names differ from unknown ones: they are recognised but have no value to give, and
    // that raises an Error.
    QVERIFY_THROWS_EXCEPTION(Error, roads.GetPanelValue("Relay_Card"));
    QVERIFY_THROWS_EXCEPTION(Error, roads.GetPanelValue("Panel_Repeater"));
    try {
        // The text of the error is needed, so the exception is caught here instead of using the
        // macro. QFAIL after the call covers the case where nothing is thrown.
        roads.SetPanelValue("Relay_Card", "Yes");
        QFAIL("the write was taken");
    } catch (const Error& e) {
        QVERIFY2(e.message().endsWith(" Imp. definir prop. Relay_Card"), qPrintable(e.message()));
    }
    try {
        // A known name with a value outside its range ends in the same kind of error as a name
        // that cannot be set.
        roads.SetPanelValue("Loop_Controller", "Maybe");
        QFAIL("the write was taken");
    } catch (const Error& e) {
        QVERIFY2(e.message().endsWith(" Imp. definir prop. Loop_Controller"), qPrintable(e.message()));
    }
    // Pins the size of the list of names. A name added to the service or taken from it has to be
    // reflected here.
    QCOMPARE(TPanelController::panelValueNames().size(), 110);
    // No zone indicator: the inspector goes.
    QWidget* inspector = r.f.fakes.inspector->widget();
    // Made visible first, otherwise the check that it disappears would pass without anything
    // having happened.
    r.f.window->setInspectorVisible(true);
    QVERIFY(inspector->isVisible());
    roads.SetPanelValue("Zone_Indicator", "ZONE_NONE");
    QCOMPARE(roads.GetPanelValue("Zone_Indicator"), QStringLiteral("ZONE_NONE"));
    QVERIFY(!inspector->isVisible());
    QCOMPARE(roads.GetPanelValue("Max_Zones"), QString::number(r.panel().GetMaxZones()));
    QCOMPARE(roads.GetPanelValue("Num_Panel_Output"), QString::number(r.panel().GetNumPanelOutputs()));
}

// --- Panel_ID, Panel_Name ----------------------------------------------------------------------------------

void TestPanelRoads::duplicatePanelIdIsRefused() {
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2, TPanelType::ptQMH_AF1}).isEmpty());
    QVERIFY(r.show(1));
    // The index is compared byte for byte after the refusal, which also catches a rewrite that
    // happens to change no identifier.
    const QByteArray index = readBytes(r.work() + "/Project.XML");
    r.edit(r.settings(), "Panel_ID", "2");
    // The refusal is kept as a pending message for the window and is not put as a question. The
    // edit has been stored by then, so the setting has to be put back to 1, which the next line
    // checks.
    QCOMPARE(r.f.main().pendingMessages(), QStringList{"ID Painel Duplicado 2"});
    QCOMPARE(r.settings()->GetPropText("Panel_ID"), QStringLiteral("1"));
    QCOMPARE(r.f.main().shownPanelId(), 1);
    QCOMPARE(readBytes(r.work() + "/Project.XML"), index);
    QVERIFY(QFile::exists(r.work() + "/PANEL01.XML"));
    FileReader file(r.f.paths.dataRoot, r.work(), "PANEL01.XML", TPanelType::ptQMH_AF2);
    QVERIFY(file.model);
    QCOMPARE(file.model->panelSettings()->GetPropText("Panel_ID"), QStringLiteral("1"));
}

void TestPanelRoads::freePanelIdRenamesFilesThenIndex() {
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2, TPanelType::ptQMH_AF1}).isEmpty());
    // A stored history report shares the stem of the panel file. It must move along, or the panel
    // would lose its history under the new id.
    QVERIFY(writeBytes(r.work() + "/PANEL01.HIS", "<History/>"));
    QVERIFY(r.show(1));
    r.f.clearTrail();
    r.edit(r.settings(), "Panel_ID", "5");
    QVERIFY(r.f.main().pendingMessages().isEmpty());
    // The new id has to arrive in the window, the file names, the index and the tree. If one is
    // missed, the project points to a file that is no longer there.
    QCOMPARE(r.f.main().shownPanelId(), 5);
    QVERIFY(!QFile::exists(r.work() + "/PANEL01.XML"));
    QVERIFY(!QFile::exists(r.work() + "/PANEL01.HIS"));
    QVERIFY(QFile::exists(r.work() + "/PANEL05.XML"));
    QCOMPARE(readBytes(r.work() + "/PANEL05.HIS"), QByteArray("<History/>"));
    QCOMPARE(r.entry(1, "PANEL_ID"), QStringLiteral("5"));
    QVERIFY(r.f.trail().contains("tree.SetCurrentPanelCaption PANEL05"));
    // The saved index names the renamed file.
    TPropProject reread;
    // Read with a new object because the open project could hold the new id in memory without
    // having saved it.
    QVERIFY(reread.OpenIndex(r.work() + "/Project.XML"));
    QString id;
    reread.GetPanelId(1, id);
    QCOMPARE(id, QStringLiteral("5"));
    // The model goes on writing the renamed file.
    QVERIFY(r.panel().contact()->SetPropText("Company", "Depois"));
    FileReader file(r.f.paths.dataRoot, r.work(), "PANEL05.XML", TPanelType::ptQMH_AF2);
    QVERIFY(file.model);
    QCOMPARE(file.model->contact()->GetPropText("Company"), QStringLiteral("Depois"));
    QCOMPARE(file.model->panelSettings()->GetPropText("Panel_ID"), QStringLiteral("5"));
}

void TestPanelRoads::refusedRenameLeavesTheIndex() {
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2}).isEmpty());
    // A stray file takes the new name: the rename is refused.
    QVERIFY(writeBytes(r.work() + "/PANEL05.XML", "stray"));
    QVERIFY(r.show(1));
    // Taken after show(), so that whatever showing a panel may write to the index is not mistaken
    // for an effect of the edit.
    const QByteArray index = readBytes(r.work() + "/Project.XML");
    r.edit(r.settings(), "Panel_ID", "5");
    // A rename that fails undoes the whole change: window, index entry, index file and setting
    // stay at 1, and the stray file is not overwritten. Writing the index before the rename had
    // succeeded would leave it naming a foreign file.
    QCOMPARE(r.f.main().shownPanelId(), 1);
    QCOMPARE(r.entry(1, "PANEL_ID"), QStringLiteral("1"));
    QCOMPARE(readBytes(r.work() + "/Project.XML"), index);
    QCOMPARE(readBytes(r.work() + "/PANEL05.XML"), QByteArray("stray"));
    QCOMPARE(r.settings()->GetPropText("Panel_ID"), QStringLiteral("1"));
    FileReader file(r.f.paths.dataRoot, r.work(), "PANEL01.XML", TPanelType::ptQMH_AF2);
    QVERIFY(file.model);
    QCOMPARE(file.model->panelSettings()->GetPropText("Panel_ID"), QStringLiteral("1"));
}

void TestPanelRoads::panelNameRenamesNodeAndIndex() {
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2}).isEmpty());
    QVERIFY(r.show(1));
    r.f.clearTrail();
    // Sent while the user types, before anything is stored. The tree follows the unfinished text
    // "Entr" and then the stored "Entrada", two calls in that order.
    r.settings()->OnEditing(r.settings(), "Panel_Name", "Entr");
    QVERIFY(r.settings()->SetPropText("Panel_Name", "Entrada"));
    QCOMPARE(r.f.trail().filter("tree.SetCurrentPanelCaption"),
             (QStringList{"tree.SetCurrentPanelCaption Entr", "tree.SetCurrentPanelCaption Entrada"}));
    TPropProject reread;
    QVERIFY(reread.OpenIndex(r.work() + "/Project.XML"));
    QString name;
    reread.GetPanelName(1, name);
    QCOMPARE(name, QStringLiteral("Entrada"));
    r.panel().banner()->OnEditing(r.panel().banner(), "Line_2", "Piso 2");
    QVERIFY(r.f.trail().contains("view.SetBannerLine 2 Piso 2"));
}

// --- loops and zones -------------------------------------------------------------------------------------

void TestPanelRoads::loopControllerRoad() {
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2}).isEmpty());
    QVERIFY(r.show(1));
    IPanelRoads& roads = r.roads();
    roads.SetPanelValue("Loop_Controller", "Yes");
    // Loops 3 and 4 must be there before detectors can be put on them.
    QVERIFY(r.panel().LoopExists(3) && r.panel().LoopExists(4));
    r.panel().AddDetector(3, 1, int(TDetectorTypeWOD::qdOD));
    r.panel().AddDetector(4, 7, int(TDetectorTypeWOD::qdOD));
    r.panel().AddDetector(1, 2, int(TDetectorTypeWOD::qdOD));
    r.f.clearTrail();
    roads.SetPanelValue("Loop_Controller", "No");
    // The first two calls are compared with their order: the tree drops the nodes of the removed
    // loops before the view loads its checks again.
    QCOMPARE(r.f.trail().mid(0, 2), (QStringList{"tree.RefreshPanelChildren", "view.LoadModuleChecks"}));
    QVERIFY(!r.panel().LoopExists(3));
    QVERIFY(!r.panel().LoopExists(4));
    QCOMPARE(r.settings()->GetPropText("Number_Of_Loops"), QStringLiteral("nl2"));
    // The detector on loop 1 stays; switching the controller off clears loops 3 and 4 alone.
    QCOMPARE(r.panel().GetDetectorCount(1), 1);
    // In the file, too.
    FileReader file(r.f.paths.dataRoot, r.work(), "PANEL01.XML", TPanelType::ptQMH_AF2);
    QVERIFY(file.model);
    QVERIFY(!file.model->LoopExists(3));
    QCOMPARE(file.model->panelSettings()->GetPropText("Number_Of_Loops"), QStringLiteral("nl2"));
    QVERIFY(file.model->DetectorExists(1, 2));
    roads.SetPanelValue("Loop_Controller", "Yes");
    QVERIFY(r.panel().LoopExists(3) && r.panel().LoopExists(4));
    // The loops come back empty. Removing them deleted their detectors, and switching the
    // controller on again does not restore them.
    QCOMPARE(r.panel().GetDetectorCount(3), 0);
    QCOMPARE(r.settings()->GetPropText("Number_Of_Loops"), QStringLiteral("nl4"));
}

void TestPanelRoads::initialZoneShift_data() {
    QTest::addColumn<int>("edition");
    QTest::newRow("Brenlox") << 0;
    QTest::newRow("Dalvor") << 1;
}

void TestPanelRoads::initialZoneShift() {
    QFETCH(int, edition);
    Roads r(edition == 0 ? QStringLiteral("NUV-QZ") : QStringLiteral("NUV-QMH"));
    const TPanelType type = edition == 0 ? TPanelType::ptQZ_F2 : TPanelType::ptQMH_AF2;
    QVERIFY(r.start({type}).isEmpty());
    QVERIFY(r.show(1));
    addDevices(r.panel(), edition);
    // The helper's checks return only from the helper, so its failure is picked up here before
    // incomplete devices are compared.
    if (QTest::currentTestFailed())
        return;
    const QList<int> before = zonesOf(r.panel(), edition);
    // The shift is the difference between the new initial zone and this remembered one, so it must
    // hold the panel's value as soon as the panel is shown.
    QCOMPARE(r.f.main().rememberedInitialZone(), 1);
    // From 1 to 65 is a shift of 64. For edition 1 the zones 0, 5, 100, 0, 7 become 0, 69, 164, 0,
    // 71: a zone of 0 means none is assigned and stays 0.
    QVERIFY(r.settings()->SetPropText("Initial_Zone", "65"));
    QList<int> shifted;
    for (int zone : before)
        shifted << (zone > 0 ? zone + 64 : 0);
    QCOMPARE(zonesOf(r.panel(), edition), shifted);
    QCOMPARE(r.f.main().rememberedInitialZone(), 65);
    // The next change shifts from the new value.
    QVERIFY(r.settings()->SetPropText("Initial_Zone", "60"));
    for (int& zone : shifted)
        zone = zone > 0 ? zone - 5 : 0;
    QCOMPARE(zonesOf(r.panel(), edition), shifted);
    FileReader file(r.f.paths.dataRoot, r.work(), "PANEL01.XML", type);
    QVERIFY(file.model);
    QCOMPARE(zonesOf(*file.model, edition), shifted);
}

void TestPanelRoads::shiftWritesOnceWithTheSameFile_data() {
    // The same two editions serve as rows for both shift tests.
    initialZoneShift_data();
}

void TestPanelRoads::shiftWritesOnceWithTheSameFile() {
    QFETCH(int, edition);
    const TPanelType type = edition == 0 ? TPanelType::ptQZ_F2 : TPanelType::ptQMH_AF2;
    QTemporaryDir dir;
    const QString program = dir.path() + "/";
    QVERIFY(QDir().mkpath(program + "Work"));
    QVERIFY(writeBytes(program + "OutputGroup.xml",
                       readBytes(QStringLiteral(Q4726_TEST_DATA "/OutputGroup.xml"))));
    using Walk = TPanelController::ShiftWalk;
    // The first walk saves after each edit and gives the reference result; the other two must
    // reach the same file with a single write.
    const Walk walks[] = {Walk::ObjectsEditByEdit, Walk::Objects, Walk::Rows};
    QByteArray results[3];
    QList<int> zones[3];
    int writes[3] = {0, 0, 0};
    for (int w = 0; w < 3; ++w) {
        const QString name = QStringLiteral("PANEL0%1.XML").arg(w + 1);
        // The three files start with the same content, id included, although their names differ. A
        // difference in the results can therefore come from the walk alone.
        QVERIFY(writeBytes(program + "Work/" + name, NewPanelXml("Painel", "1", type)));
        TdmPanel4726_2 data;
        data.setProgramFolder(program);
        std::unique_ptr<TPanel4726_2> panel = makePanel(type, data);
        panel->Initialize();
        QVERIFY(panel->LoadFromFile(program + "Work", name));
        addDevices(*panel, edition);
        if (edition == 0) {
            // An output channel has no zone setting: whatever its row holds stays.
            QVERIFY(panel->GetModuleProp(1, 1)->SetPropText("O1_OP_Mode", "xoPRO"));
        }
        int& count = writes[w];
        // The writer is replaced after the devices were added, so the count covers the shift and
        // nothing before it. It still writes, since the results are read from disk, and throws on
        // failure so that a lost write cannot pass as a finished one.
        data.panelStore().setWriter([&count](const QString& path, const QByteArray& bytes) {
            ++count;
            if (!WriteTextFile(path, bytes))
                throw Error(path);
        });
        // Called with the shift itself, 64, and not with an initial zone, so the window and its
        // remembered value play no part.
        TPanelController::ShiftDeviceZones(*panel, edition, 64, walks[w]);
        results[w] = readBytes(program + "Work/" + name);
        zones[w] = zonesOf(*panel, edition);
    }
    // More than one write shows that the reference really saves edit by edit; with a single write
    // the comparison of the counts would prove nothing.
    QVERIFY(writes[0] > 1);
    QCOMPARE(writes[1], 1);
    QCOMPARE(writes[2], 1);
    // Compared as bytes, so layout and attribute order must agree as well as the values.
    QCOMPARE(results[1], results[0]);
    QCOMPARE(results[2], results[0]);
    // The objects read the shifted zones whichever way they were written.
    QCOMPARE(zones[2], zones[0]);
    QVERIFY(zones[0] != kZones);
}

// --- declarations and code pages -------------------------------------------------------------------------

void TestPanelRoads::declaration_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArray>("expected");
    // The raw string keeps the quotes readable. Apart from the row with no declaration, the rows
    // ask for this one and differ in what stands in its place before.
    const QByteArray d = R"(<?xml version="1.0" encoding="windows-1251"?>)";
    QTest::newRow("one line")
        << QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><FirePanel><Panel/></FirePanel>)") << d
        << d + "<FirePanel><Panel/></FirePanel>";
    // Only the declaration is exchanged; the line ends and the indentation after it remain as
    // received.
    QTest::newRow("layout kept") << QByteArray("<?xml version=\"1.0\"?>\r\n<A>\r\n  <B/>\r\n</A>\r\n") << d
                                 << d + "\r\n<A>\r\n  <B/>\r\n</A>\r\n";
    QTest::newRow("other lines with <?xml")
        << QByteArray("<?xml version=\"1.0\"?>\n<A t=\"<?xml\">\n<!-- <?xml -->\n</A>") << d
        << d + "\n<A t=\"<?xml\">\n<!-- <?xml -->\n</A>";
    // The name after "<?" must be exactly "xml". A stylesheet instruction begins alike but is
    // content, so it stays and the declaration goes in front of it with a line end of its own.
    QTest::newRow("stylesheet is no declaration") << QByteArray("<?xml-stylesheet href=\"a\"?>\n<A/>") << d
                                                  << d + "\r\n<?xml-stylesheet href=\"a\"?>\n<A/>";
    QTest::newRow("no declaration") << QByteArray("<A>\xe9</A>") << d << d + "\r\n<A>\xe9</A>";
    // The mark states UTF-8 and would contradict the new declaration, so it is dropped together
    // with the old one.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<A/>") << d
                                     << d + "\n<A/>";
    // The byte 0xE9 passes through unchanged: the text is relabelled, not converted. A conversion
    // would alter data that is already in the panel's code page.
    QTest::newRow("single-byte text survives")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<A n=\"Caf\xe9\"/>") << d
        << d + "\r\n<A n=\"Caf\xe9\"/>";
    // An empty declaration means that nothing is known for the language, and the bytes stay
    // exactly as they are.
    QTest::newRow("no declaration for the language")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<A/>") << QByteArray()
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<A/>");
}

void TestPanelRoads::declaration() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArray, expected);
    QCOMPARE(TPanelController::withDeclaration(bytes, declaration), expected);
    // The same through the file.
    QTemporaryDir dir;
    const QString path = dir.path() + "/received.xml";
    QVERIFY(writeBytes(path, bytes));
    // The rows are run a second time through a file, so reading and writing must not change line
    // ends or single bytes either.
    TPanelController::RewriteXmlDeclaration(path, QString::fromLatin1(declaration));
    QCOMPARE(readBytes(path), expected);
}

void TestPanelRoads::languageChangeReencodesTheFile() {
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2}).isEmpty());
    QVERIFY(r.show(1));
    const QString file = r.work() + "/PANEL01.XML";
    QVERIFY(r.settings()->SetPropText("Language", "Lang_5")); // windows-1252
    QVERIFY(r.settings()->SetPropText("Panel_Name", QStringLiteral("Café Ж")));
    // windows-1252 has a byte for é, 0xE9, but none for Ж, which is therefore written as the
    // character reference 1046, its Unicode number.
    QVERIFY(readBytes(file).contains("Caf\xe9 &#1046;"));
    QVERIFY(r.settings()->SetPropText("Language", "Lang_18")); // windows-1251
    QByteArray bytes = readBytes(file);
    QVERIFY2(bytes.startsWith(R"(<?xml version="1.0" encoding="windows-1251"?>)"),
             bytes.left(80).constData());
    // In windows-1251 the roles swap: Ж has the byte 0xC6 and é becomes reference 233. Changing
    // the declaration alone would make the old bytes read as other letters, so the text has to be
    // encoded again.
    QVERIFY(bytes.contains("Caf&#233; \xc6"));
    FileReader reread(r.f.paths.dataRoot, r.work(), "PANEL01.XML", TPanelType::ptQMH_AF2);
    QVERIFY(reread.model);
    QCOMPARE(reread.model->panelSettings()->GetPropText("Panel_Name"), QStringLiteral("Café Ж"));
    // A language without a code page of its own leaves the file's one.
    QVERIFY(r.settings()->SetPropText("Language", "Lang_22"));
    // The text must keep its encoding too: the declaration and the bytes may change only together.
    bytes = readBytes(file);
    QVERIFY(bytes.startsWith(R"(<?xml version="1.0" encoding="windows-1251"?>)"));
    QVERIFY(bytes.contains("Caf&#233; \xc6"));
}

// --- communication -----------------------------------------------------------------------------------------

void TestPanelRoads::readRoad_data() {
    QTest::addColumn<int>("kind"); // 0 good, 1 truncated, 2 other edition, 3 not replaced
    QTest::newRow("good file") << 0;
    QTest::newRow("truncated file") << 1;
    QTest::newRow("file of the other edition") << 2;
    QTest::newRow("answered No") << 3;
}

void TestPanelRoads::readRoad() {
    // The four kinds go through the same transfer and part ways when the received file is to
    // replace the panel's own.
    QFETCH(int, kind);
    Live live;
    QVERIFY2(live.start().isEmpty(), "start");
    Roads& r = live.r;
    const QString file = r.work() + "/PANEL01.XML";
    const QByteArray good = NewPanelXml(QStringLiteral("Lido"), "1", TPanelType::ptQZ_F1);
    QByteArray offered = good;
    // Half a document is not well-formed XML, so the failure arises when the file is loaded and
    // not during the transfer.
    if (kind == 1)
        offered = good.left(good.size() / 2);
    else if (kind == 2)
        offered = NewPanelXml(QStringLiteral("Lido"), "1", TPanelType::ptQMH_AF1);
    live.offered.insert("Config.XML", offered);
    // Gives the existing file a value that the offered one lacks. Whether "Antes" is still there
    // afterwards tells which of the two files is in use.
    QVERIFY(r.panel().contact()->SetPropText("Company", "Antes"));
    const QByteArray before = readBytes(file);
    // The second answer goes to the question about replacing the file; the first covers the one
    // asked before the read.
    r.f.prompter.answers = {pbYes, kind == 3 ? pbNo : pbYes};
    r.f.prompter.asked.clear();
    r.f.run(cmd::kReadConfig);
    QTRY_VERIFY_WITH_TIMEOUT(
        askedTexts(r.f.prompter).contains("Pretende substituir o ficheiro de painel existente?"), 10000);
    // The question is put in the middle of the operation. Only after the session is idle has the
    // copy been done or refused, and the files can be compared.
    QTRY_VERIFY_WITH_TIMEOUT(live.idle(), 10000);
    // The received file stays in the communication folder for all four kinds, also when it was not
    // taken over.
    QCOMPARE(readBytes(r.f.paths.dataRoot + "Communication/Config.XML").size() > 0, true);
    // Errors are picked out by kind, because the ordinary questions stand in the same list.
    const QStringList errors = [&] {
        QStringList texts;
        for (const FakePrompter::Asked& asked : r.f.prompter.asked) {
            if (asked.kind == TPromptKind::Error)
                texts << asked.text;
        }
        return texts;
    }();
    if (kind == 0) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        QVERIFY(r.f.main().shownPanel());
        QCOMPARE(r.settings()->GetPropText("Panel_Name"), QStringLiteral("Lido"));
        // Empty because the received file has no company: the model was loaded anew and not merged
        // with the old values.
        QCOMPARE(r.panel().contact()->GetPropText("Company"), QString());
        QVERIFY(readBytes(file) != before);
        QVERIFY(r.f.trail().contains("inspector.Rebuild"));
        // The shown model goes on writing the new file.
        QVERIFY(r.panel().contact()->SetPropText("Company", "Depois"));
        FileReader reread(r.f.paths.dataRoot, r.work(), "PANEL01.XML", TPanelType::ptQZ_F1);
        QVERIFY(reread.model);
        QCOMPARE(reread.model->panelSettings()->GetPropText("Panel_Name"), QStringLiteral("Lido"));
        QCOMPARE(reread.model->contact()->GetPropText("Company"), QStringLiteral("Depois"));
        return;
    }
    // A refused or unusable file must leave the old one byte for byte, with its model still shown
    // and filled. A replacement that deletes first and checks later would fail here.
    QCOMPARE(readBytes(file), before);
    QVERIFY(r.f.main().shownPanel());
    QCOMPARE(r.panel().contact()->GetPropText("Company"), QStringLiteral("Antes"));
    // Answering No is a choice of the user and not an error, so no message may appear.
    if (kind == 3) {
        QVERIFY(errors.isEmpty());
        return;
    }
    // One message for one failure; it names the target, which is the file the user knows, and not
    // the received copy.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("  Erro cópia de fich.: "), qPrintable(errors[0]));
    QVERIFY(errors[0].endsWith("PANEL01.XML"));
    // Nothing of an unfinished replace is left beside the file.
    QCOMPARE(QDir(r.work()).entryList(QDir::Files | QDir::Hidden).filter(".PANEL01"), QStringList());
}

void TestPanelRoads::readDeclarationByProjectVersion_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("declaration");
    QTest::newRow("01_00_00") << "01_00_00" << QByteArray(R"(<?xml version="1.0" encoding="windows-1251"?>)");
    QTest::newRow("later version") << "01_01_00"
                                   << QByteArray(R"(<?xml version="1.0" encoding="windows-1252"?>)");
}

void TestPanelRoads::readDeclarationByProjectVersion() {
    QFETCH(QString, version);
    QFETCH(QByteArray, declaration);
    Live live;
    QVERIFY2(live.start().isEmpty(), "start");
    Roads& r = live.r;
    // Set before the read, since the project's version decides which declaration the stored file
    // gets: 01_00_00 takes the one of the panel's language, windows-1251, and the later version
    // keeps the one that came with the file, windows-1252.
    QVERIFY(r.f.main().project()->SetIndexAttr("Version", version));
    // The panel's language names windows-1251; the received file declares what it was written in.
    QVERIFY(r.settings()->SetPropText("Language", "Lang_18"));
    live.offered.insert("Config.XML", NewPanelXml(QStringLiteral("Lido"), "1", TPanelType::ptQZ_F1));
    r.f.prompter.answers = {pbYes, pbYes};
    r.f.run(cmd::kReadConfig);
    // The name appears in the model once the new file is loaded. Until then settings() still gives
    // the old panel, so it is asked again at each try.
    QTRY_VERIFY_WITH_TIMEOUT(r.settings()->GetPropText("Panel_Name") == QLatin1String("Lido"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(live.idle(), 10000);
    QVERIFY(readBytes(r.work() + "/PANEL01.XML").startsWith(declaration));
}

void TestPanelRoads::writeRoadSendsTheFileWithCommonData() {
    Live live;
    QVERIFY2(live.start().isEmpty(), "start");
    Roads& r = live.r;
    // Put into the common data and not into the panel. Finding it in the sent file proves that the
    // common data is copied to the panel before the upload.
    QVERIFY(r.f.main().common()->Contact()->SetPropText("Company", "Comum"));
    r.f.prompter.answers = {pbYes};
    r.f.clearTrail();
    r.f.run(cmd::kWriteConfig);
    // Command 0x86 is sent to the panel in the course of the write; the idle check after it waits
    // for the exchange to finish.
    QTRY_VERIFY_WITH_TIMEOUT(live.emulator.commands().contains(0x86), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(live.idle(), 10000);
    QCOMPARE(r.panel().contact()->GetPropText("Company"), QStringLiteral("Comum"));
    const QByteArray sent = live.tftp.readFile(kRemote + "Config.XML");
    // This check has to come before the next one: an empty upload would count as the beginning of
    // whatever file it is compared with.
    QVERIFY(sent.contains("Comum"));
    QCOMPARE(sent, readBytes(r.work() + "/PANEL01.XML").left(sent.size()));
    // Communication is blocked while the session works; the button must be enabled again at the
    // end.
    QVERIFY(r.f.trail().contains("view.EnableCommButton 0 1"));
}

void TestPanelRoads::commonDataCopies() {
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2}).isEmpty());
    QVERIFY(r.show(1));
    TCommonBase& common = *r.f.main().common();
    TPanel4726_2& panel = r.panel();
    const QStringList contact{"Contact_Name", "Company", "Address", "City", "State",
                              "Postal_Code",  "Country", "Phone",   "Fax",  "E_Mail_Address"};
    // The values are made from the field names: "Company" gets "cComp" and "Country" gets "cCoun".
    // The ten results differ, so two fields that are swapped or copied twice would be noticed.
    for (const QString& name : contact)
        QVERIFY(common.Contact()->SetPropText(name, "c" + name.left(4)));
    QVERIFY(common.RegionSetting()->SetPropText("Regional_Mode", "NBN"));
    common.AddHoliday(QDate(2024, 12, 25));
    r.roads().CopyCommonToPanel(panel);
    for (const QString& name : contact)
        QCOMPARE(panel.contact()->GetPropText(name), "c" + name.left(4));
    QCOMPARE(panel.regionSetting()->GetPropText("Regional_Mode"), QStringLiteral("NBN"));
    QCOMPARE(panel.data().dsHolidays().recordCount(), common.HolidayCount());
    // Back: the panel's values replace the common ones, and the common holidays are the panel's.
    for (const QString& name : contact)
        QVERIFY(panel.contact()->SetPropText(name, "p" + name.left(4)));
    QVERIFY(panel.regionSetting()->SetPropText("Regional_Mode", "EN54"));
    // A holiday known to the common data alone. The copy back replaces the list and does not merge
    // it, so this date must be gone afterwards.
    common.AddHoliday(QDate(2025, 1, 1));
    r.roads().CopyPanelToCommon(panel);
    for (const QString& name : contact)
        QCOMPARE(common.Contact()->GetPropText(name), "p" + name.left(4));
    QCOMPARE(common.RegionSetting()->GetPropText("Regional_Mode"), QStringLiteral("EN54"));
    QCOMPARE(common.HolidayCount(), panel.data().dsHolidays().recordCount());
    // Holidays are counted from 1, so the count is also the number of the last one. It is the date
    // of 2024, not the one added just before the copy.
    QCOMPARE(common.GetHoliday(common.HolidayCount()), QDate(2024, 12, 25));
}

void TestPanelRoads::completionUsesTheStemOfItsOperation() {
    Roads r;
    QVERIFY(r.start({TPanelType::ptQMH_AF2, TPanelType::ptQMH_AF2}).isEmpty());
    QVERIFY(r.show(1));
    const QString communication = r.f.paths.dataRoot + "Communication";
    QVERIFY(writeBytes(communication + "/zonestat.xml", "<ZoneStatus/>"));
    // A read asked for panel 2 ends while panel 1 is shown: its file is panel 2's.
    TSessionOperation operation;
    operation.kind = TSessionOperationKind::ReadFile;
    operation.code = kOperationZoneStatus;
    // A transfer may end after the user has gone to another panel. The target name must come from
    // the panel noted in the operation, and not from the one now shown.
    operation.panelId = 2;
    operation.file = panelFileOfOperation(kOperationZoneStatus);
    // Called directly, with the received file already in place, so no session is needed to test
    // the last step.
    r.roads().TransferDone(operation);
    QCOMPARE(readBytes(r.work() + "/PANEL02.ZON"), QByteArray("<ZoneStatus/>"));
    QVERIFY(!QFile::exists(r.work() + "/PANEL01.ZON"));
    // A missing received file: the copy error names the target, and nothing is made.
    QVERIFY(QFile::remove(communication + "/zonestat.xml"));
    operation.panelId = 1;
    r.f.prompter.asked.clear();
    // The operation is the same as before except for the panel, so the removed source file is the
    // cause of the error.
    r.roads().TransferDone(operation);
    QCOMPARE(r.f.prompter.asked.size(), 1);
    QCOMPARE(r.f.prompter.asked[0].kind, TPromptKind::Error);
    QVERIFY2(r.f.prompter.asked[0].text.endsWith("  Erro cópia de fich.: " + r.work() + "/PANEL01.ZON"),
             qPrintable(r.f.prompter.asked[0].text));
    QVERIFY(!QFile::exists(r.work() + "/PANEL01.ZON"));
}

void TestPanelRoads::toggleConnection() {
    Live live;
    QVERIFY2(live.start().isEmpty(), "start");
    Roads& r = live.r;
    TQ4726SessionManager& session = *r.f.main().session();
    r.f.clearTrail();
    // The same command opens a closed session and closes an open one; its effect depends on the
    // session's state when it is run.
    r.f.run(cmd::kConnect);
    QTRY_COMPARE_WITH_TIMEOUT(session.State(), TSessionState::Open, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(r.f.trail().contains("view.EnableCommButton 0 1"), 10000);
    // The second half waits for the same line again. Left in the trail, the earlier one would
    // satisfy the wait at once.
    r.f.clearTrail();
    r.f.run(cmd::kConnect);
    QTRY_COMPARE_WITH_TIMEOUT(session.State(), TSessionState::Closed, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(r.f.trail().contains("view.EnableCommButton 0 1"), 10000);
    // Seen from the emulator's side, the connection itself has to end, not just the session's own
    // state.
    QTRY_VERIFY_WITH_TIMEOUT(!live.emulator.clientConnected(), 10000);
}

void TestPanelRoads::settingRoads_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("entry"); // what the user types in the dialog
    QTest::addColumn<int>("command");   // what reaches the panel
    QTest::newRow("clock") << int(cmd::kSetTime) << QString() << 0x82;
    // The leading zero shows that the password is handled as text; as a number it would come back
    // as 473.
    QTest::newRow("password with a leading zero") << int(cmd::kNewPassword) << "0473" << 0x8C;
    // The dialog works with three digits for each part, while the panel's settings hold plain
    // numbers.
    QTest::newRow("address") << int(cmd::kNewIPAddress) << "010.001.002.254" << 0x8D;
}

void TestPanelRoads::settingRoads() {
    QFETCH(int, code);
    QFETCH(QString, entry);
    QFETCH(int, command);
    Live live;
    QVERIFY2(live.start().isEmpty(), "start");
    Roads& r = live.r;
    // Local objects with the window as parent. They are declared after the window's owner and so
    // are destroyed first, which takes them off the window's list of children before it deletes
    // those.
    TFormChangePassword password(r.f.window.get());
    TFormChangeIPAddress address(r.f.window.get());
    r.f.main().setCommDialogs(&password, &address);
    r.f.prompter.answers = {pbYes};
    r.f.clearTrail();
    if (code == cmd::kSetTime) {
        r.f.run(code);
    } else if (code == cmd::kNewPassword) {
        r.f.main().menuChangePassword();
        // The dialog opens with the panel's current password, so it must have been filled by the
        // menu call and not by show().
        QCOMPARE(password.initialText(), r.settings()->GetPropText("Password"));
        // Shown without a loop of its own, so that the test can enter the text and confirm it from
        // code.
        password.show();
        password.medtNewPassword->setText(entry);
        QVERIFY(password.Confirm());
    } else {
        r.f.main().menuChangeIPAddress();
        QCOMPARE(address.initialText(), QStringLiteral("127.000.000.001"));
        address.show();
        address.medtNewIPAddress->setText(entry);
        QVERIFY(address.Confirm());
    }
    QTRY_VERIFY_WITH_TIMEOUT(live.emulator.commands().contains(command), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(r.f.trail().contains("view.EnableCommButton 0 1"), 10000);
    if (code == cmd::kNewPassword) {
        // The model takes over the new password once the panel has accepted it; otherwise the next
        // session would still use the old one.
        QCOMPARE(r.settings()->GetPropText("Password"), entry);
    } else if (code == cmd::kNewIPAddress) {
        QStringList parts;
        for (int i = 1; i <= 4; ++i)
            parts << r.panel().tcpIp()->GetPropText(QStringLiteral("IP%1").arg(i));
        QCOMPARE(parts, (QStringList{"10", "1", "2", "254"}));
        // The address changed behind the inspector's back. Its editors are closed and its rows
        // rebuilt so that an open editor cannot put the old address back.
        QVERIFY(r.f.trail().contains("inspector.SetEditorsVisible 0"));
        QVERIFY(r.f.trail().contains("inspector.Rebuild"));
    }
    // The password and address roads end the session; the clock keeps it.
    QTRY_COMPARE_WITH_TIMEOUT(r.f.main().session()->State(),
                              code == cmd::kSetTime ? TSessionState::Open : TSessionState::Closed, 10000);
    // The window keeps pointers to the two dialogs, which end with this function, so they are
    // withdrawn first.
    r.f.main().setCommDialogs(nullptr, nullptr);
}

void TestPanelRoads::downloads_data() {
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("remote");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("report");
    // The operation numbers are the command codes of the report menu items, the same number for
    // asking and for fetching.
    QTest::newRow("attention") << 13003 << "attreq.xml"
                               << ".ATR" << int(TPanelReport::Attention);
    QTest::newRow("current events") << 13005 << "sysstat.xml"
                                    << ".CUR" << int(TPanelReport::CurrentEvent);
    QTest::newRow("history") << 13006 << "History.xml"
                             << ".HIS" << int(TPanelReport::HistoryLog);
    QTest::newRow("point status") << 13007 << "devstat.xml"
                                  << ".STA" << int(TPanelReport::PointStatus);
    QTest::newRow("zone status") << 13008 << "zonestat.xml"
                                 << ".ZON" << int(TPanelReport::ZoneStatus);
}

void TestPanelRoads::downloads() {
    QFETCH(int, operation);
    QFETCH(QString, remote);
    QFETCH(QString, extension);
    QFETCH(int, report);
    Live live;
    QVERIFY2(live.start().isEmpty(), "start");
    Roads& r = live.r;
    QVERIFY(r.settings()->SetPropText("Language", "Lang_18"));
    // The offered declaration names no encoding and the text has the single byte 0xC6. The stored
    // file must name windows-1251, the code page of Lang_18, and keep that byte as it is.
    live.offered.insert(remote, "<?xml version=\"1.0\"?>\r\n<Data v=\"\xc6\"/>\r\n");
    r.f.prompter.answers = {pbYes};
    r.f.prompter.asked.clear();
    // No stored file: the read starts without asking.
    r.f.main().menuAskOrFetchReport(operation);
    // Waiting for the report and not for the file checks the order too: the report may open only
    // after its file has been stored.
    QTRY_COMPARE_WITH_TIMEOUT(m_reports.shown.size(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(live.idle(), 10000);
    QVERIFY(!askedTexts(r.f.prompter).contains("Deseja receber novos dados a partir do painel?"));
    const QString stored = r.work() + "/PANEL01" + extension;
    QCOMPARE(readBytes(stored),
             QByteArray("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<Data v=\"\xc6\"/>\r\n"));
    // The report is given the path without its extension; it is the kind of report that tells
    // which file is meant.
    QCOMPARE(m_reports.shown[0], QStringLiteral("%1 %2").arg(report).arg(r.work() + "/PANEL01"));
}

void TestPanelRoads::storedReportOrFetch() {
    Roads r(QStringLiteral("NUV-QZ"));
    QVERIFY(r.start({TPanelType::ptQZ_F1}).isEmpty());
    QVERIFY(r.show(1));
    // A report file that is already there turns the request into a question, whereas downloads()
    // has none and starts at once.
    QVERIFY(writeBytes(r.work() + "/PANEL01.ZON", "<ZoneStatus/>"));
    r.f.prompter.answers = {pbNo};
    r.f.main().menuAskOrFetchReport(13008);
    QCOMPARE(askedTexts(r.f.prompter), QStringList{"Deseja receber novos dados a partir do painel?"});
    QCOMPARE(r.f.prompter.asked[0].kind, TPromptKind::Information);
    QCOMPARE(
        m_reports.shown,
        QStringList{QStringLiteral("%1 %2").arg(int(TPanelReport::ZoneStatus)).arg(r.work() + "/PANEL01")});
    // The answer No shows the stored report without contacting the panel, so no session may have
    // been opened.
    QCOMPARE(r.f.main().session()->State(), TSessionState::Closed);
}

void TestPanelRoads::reportLaunchers_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("file"); // below Work; empty for the version folder's index
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("shown");
    QTest::newRow("project") << 13001 << QString() << "Imp. localiz. relat. prj. p/ fich. %s"
                             << "project";
    QTest::newRow("common") << 13002 << "Common.XML"
                            << "Imp. localiz. relatório comum para ficheiro %s"
                            << "common";
    QTest::newRow("attention") << 13003 << "PANEL01.ATR"
                               << "Imp. localiz. relatório atenção para fich. %s"
                               << QString::number(int(TPanelReport::Attention));
    QTest::newRow("configuration") << 13004 << "PANEL01.XML"
                                   << "Imp. localiz. relatório configuração do painel p/ fich. %s"
                                   << QString::number(int(TPanelReport::PanelConfiguration));
    QTest::newRow("current events") << 13005 << "PANEL01.CUR"
                                    << "Imp. localiz. relatório de eventos actuais p/ fich. %s"
                                    << QString::number(int(TPanelReport::CurrentEvent));
    // Written in lower case while the panel's own files are in capitals: the launcher has to find
    // the file whatever its letter case, also on a file system that tells them apart.
    QTest::newRow("history") << 13006 << "panel01.his"
                             << "Imp. localiz. relatório histórico p/ fich. %s"
                             << QString::number(int(TPanelReport::HistoryLog));
    QTest::newRow("point status") << 13007 << "PANEL01.STA"
                                  << "Imp. localiz. relatório de estado ponto p/ fich. %s"
                                  << QString::number(int(TPanelReport::PointStatus));
    QTest::newRow("zone status") << 13008 << "PANEL01.ZON"
                                 << "Imp. localiz. relatório de estado zona p/ fich. %s"
                                 << QString::number(int(TPanelReport::ZoneStatus));
}

void TestPanelRoads::reportLaunchers() {
    QFETCH(int, code);
    QFETCH(QString, file);
    QFETCH(QString, missing);
    QFETCH(QString, shown);
    Roads r(QStringLiteral("NUV-QZ"));
    QVERIFY(r.start({TPanelType::ptQZ_F1}).isEmpty());
    QVERIFY(r.show(1));
    QVERIFY(r.settings()->SetPropText("Panel_Name", "Entrada"));
    QStringList projectWide;
    // Project and common reports do not go through the report factory but through two callbacks of
    // the controller. The test records both in one list, with a word in front that tells them
    // apart.
    r.roads().ProjectReport = [&](const QString& projectFile, const QString& work) {
        projectWide << "project " + QFileInfo(projectFile).fileName() + " " + work;
    };
    r.roads().CommonReport = [&](const QString&, const QString& path) { projectWide << "common " + path; };
    // The file missing: the launcher's text with the panel's name, and no report.
    const QString dir = file.isEmpty() ? r.f.main().project()->folder() : r.work();
    const QString name = file.isEmpty() ? QStringLiteral("Project.XML") : file;
    // Looked up without regard to case, and its content kept before it is removed. The index, the
    // common file and the panel file exist already and must be restored with valid content for the
    // second half.
    const QString stored = findEntryIgnoringCase(dir, name);
    const QByteArray bytes = stored.isEmpty() ? QByteArray() : readBytes(stored);
    if (!stored.isEmpty())
        QVERIFY(QFile::remove(stored));
    r.f.prompter.asked.clear();
    r.f.run(code);
    // "%s" stands for the panel's name and not for the path, also for the project and common
    // reports. The text is copied first because replace() changes the string it is called on.
    QCOMPARE(askedTexts(r.f.prompter), QStringList{QString(missing).replace("%s", "Entrada")});
    QVERIFY(m_reports.shown.isEmpty() && projectWide.isEmpty());
    // The file there, in any letter case.
    QVERIFY(writeBytes(dir + "/" + name, bytes.isEmpty() ? QByteArray("<Data/>") : bytes));
    r.f.prompter.asked.clear();
    // The same command with the file back in place: the missing file was the sole reason for the
    // message, and no question may appear now.
    r.f.run(code);
    QVERIFY(askedTexts(r.f.prompter).isEmpty());
    if (shown == "project") {
        // The project report gets the index file and the work folder as two arguments, since the
        // index lies in the version folder.
        QCOMPARE(projectWide, QStringList{"project Project.XML " + r.work()});
    } else if (shown == "common") {
        QCOMPARE(projectWide, QStringList{"common " + r.work() + "/Common"});
    } else {
        QCOMPARE(m_reports.shown, QStringList{shown + " " + r.work() + "/PANEL01"});
    }
}

// The application made here also provides the event loop in which timers, sockets and transfers
// run while the tests wait.
QTEST_MAIN(TestPanelRoads)
#include "tst_panelroads.moc"
