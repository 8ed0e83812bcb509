/*
 * Tests the panel configuration report on panels built in a fixture and on a hand-written file
 * with odd values. A test creates a panel of some type, changes settings or adds devices through
 * the model, lays the report out and compares the text of named bands. Two builders, for panels
 * with zones and with output groups, serve the tables of expected lines for both brands. Later
 * tests take the report further: into a PDF read back by external tools, through the report
 * factory with a substituted and a real preview, and through translated texts. Fixtures are local
 * to each test, but the program folder and the resource strings are global, so the tests that
 * change them put them back.
 */
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QtTest>

#include "PanelReportFixture.h"
#include "model/ProgramValues.h"
#include "model/devices/DeviceTypes.h"
#include "model/groups/PropBanner.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropPanelInput.h"
#include "model/groups/PropPanelOutput.h"
#include "model/groups/PropTCPIP.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneIndicator.h"
#include "model/text/Catalogue.h"
#include "model/text/LanguageModule.h"
#include "model/text/ResStrings.h"
#include "platform/RowStore.h"
#include "reports/ReportFactory.h"
#include "reports/ReportPdf.h"

using namespace q4726;
using namespace q4726::fixtures;

// Makes the enum known to Qt's meta-type system, so that it can be a column of the test tables.
// The macro has to stand outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(TPanelType)

namespace {

// The overloads turn the typed device codes into the plain int that AddDetector and AddModule are
// given. Each name accepts the enums of one brand, so mixing up the brands in a call does not
// compile.
constexpr int wod(TDetectorTypeWOD t) {
    return int(t);
}
constexpr int wod(TModuleTypeWOD t) {
    return int(t);
}
constexpr int brx(TDetectorTypeBRX t) {
    return int(t);
}
constexpr int brx(TModuleTypeBRX t) {
    return int(t);
}

// The headings every panel prints before its loops, in order.
const QStringList kCommonHeadings{"panelTitle",    "auxiliaryTitle", "faultMaskTitle", "buzzerTitle",
                                  "contactTitle",  "networkedTitle", "repeatedTitle",  "bannerTitle",
                                  "dayNightTitle", "inputsTitle",    "outputsTitle",   "expansionTitle",
                                  "tcpIpTitle"};

// Runs a command-line tool and returns its standard output. A tool that does not start, exceeds 60
// seconds, crashes or exits with a code other than 0 gives a "<... failed: ...>" text instead; the
// caller's search for expected content then fails, and where the output is the failure message it
// shows the cause.
QString pdfTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2 %3>")
            .arg(tool, p.errorString(), QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every cell of the laid-out report, hidden or not.
QStringList allCells(const ReportDocument& doc) {
    // Reads the cells straight from the page bands instead of through the line helpers, so that a
    // text kept in a hidden cell is found as well. The password test depends on this.
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const LaidOutBand& b : doc.page(p).bands) {
            for (const LaidOutCell& c : b.cells)
                out << c.text;
        }
    }
    return out;
}

// The 32 node boxes as bandLines shows them, ticked where the set says so.
QString nodeLine(const QList<int>& ticked) {
    // Number and box alternate, which makes 64 cells: for the set {1, 3} the line starts 1|[X]|2|[
    // ]|3|[X]|4|[ ].
    QStringList cells;
    for (int n = 1; n <= 32; ++n)
        cells << QString::number(n) << (ticked.contains(n) ? QStringLiteral("[X]") : QStringLiteral("[ ]"));
    return cells.join(QLatin1Char('|'));
}

// Runs `check` on the modal preview once it is up, then closes it; gives up after a few seconds.
void whenPreviewShown(std::function<void(QPrintPreviewDialog*)> check) {
    // Must be called before the code that opens the preview, because that call blocks in the
    // dialog's own event loop; the timer fires inside that loop every 10 ms. The check may
    // therefore refer to the caller's local variables, which still exist while the dialog is open.
    auto* timer = new QTimer;
    // Shared, because the lambda's captures are constant: the pointer is copied into it, and the
    // clock that was started here is the one read at each timeout.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [timer, started, check = std::move(check)] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            // Stopped before the check runs, so that a check which processes events cannot be
            // entered a second time. Deleting the timer later keeps the lambda and the check it
            // holds alive until this call has returned.
            timer->stop();
            timer->deleteLater();
            check(dialog);
            // Ends the dialog's event loop, which lets the blocked call in the test return.
            dialog->reject();
        } else if (started->elapsed() > 20000) {
            timer->stop();
            timer->deleteLater();
            // After 20 seconds some other modal window may be holding the test; closing it lets
            // the blocked call return. QFAIL records the failure but leaves just this lambda, not
            // the test function.
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            QFAIL("the preview did not open");
        }
    });
    timer->start(10);
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once for
// each row. A QVERIFY or QCOMPARE that fails inside a slot leaves it at once, so the checks there
// are ordered from the preconditions to the details.
class TestPanelConfigurationReport : public QObject {
    Q_OBJECT

private slots:
    void sectionsFollowThePanelType_data();
    void sectionsFollowThePanelType();
    void storedValuesPrintRewritten_data();
    void storedValuesPrintRewritten();
    void weekDaysFollowTheModelNumbering();
    void panelOutputsFollowTheLoops_data();
    void panelOutputsFollowTheLoops();
    void deviceTables_data();
    void deviceTables();
    void zoneMembers_data();
    void zoneMembers();
    void outputGroupMembers_data();
    void outputGroupMembers();
    void oddStoredValues_data();
    void oddStoredValues();
    void pdfHoldsTheSectionsAndNoPassword_data();
    void pdfHoldsTheSectionsAndNoPassword();
    void readsTheLiveDataAndLeavesItsCursors();
    void factoryRunsTheReport();
    void factoryPreviewsEveryPage();
    void textsGoThroughTheLanguageModule();
};

// A detector and a module on loop 1 of every panel type that has loops and a model class.
void TestPanelConfigurationReport::sectionsFollowThePanelType_data() {
    // The loop count decides whether device and zone sections are expected at all, the two heading
    // lists name the brand's own sections, and the last column says whether a fire brigade group
    // stands among the output groups.
    QTest::addColumn<TPanelType>("type");
    QTest::addColumn<int>("loops");
    QTest::addColumn<QStringList>("deviceHeadings");
    QTest::addColumn<QStringList>("groupHeadings");
    QTest::addColumn<bool>("fireBrigadeTitled");

    const QStringList wodDevices{"detectorsTitle", "modulesTitle"};
    const QStringList brxDevices{"brxDetectorsTitle", "brxModulesTitle"};
    const QStringList wodGroups{"wodGroupsTitle", "wodGroupTitle"};
    const QStringList brxGroups{"brxGroupsTitle", "brxGroupTitle"};
    QTest::newRow("QMH-AF2") << TPanelType::ptQMH_AF2 << 2 << wodDevices << wodGroups << false;
    QTest::newRow("QMH-AF1-FB") << TPanelType::ptQMH_AF1_FB << 1 << wodDevices << wodGroups << true;
    QTest::newRow("QMH-AFR-SC") << TPanelType::ptQMH_AFR_SC << 0 << QStringList() << wodGroups << true;
    QTest::newRow("QZ-F1") << TPanelType::ptQZ_F1 << 1 << brxDevices << brxGroups << false;
    QTest::newRow("QZ-F2-FB") << TPanelType::ptQZ_F2_FB << 2 << brxDevices << brxGroups << true;
    QTest::newRow("QZ-FR") << TPanelType::ptQZ_FR << 0 << QStringList() << brxGroups << false;
    // No brand: the loop and the zones print, no device or output-group section.
    QTest::newRow("QZ-F1-SCFB") << TPanelType::ptQZ_F1_SCFB << 1 << QStringList() << QStringList() << false;
    QTest::newRow("QMH-AF2-SCFB") << TPanelType::ptQMH_AF2_SCFB << 1 << QStringList() << QStringList()
                                  << false;
}

void TestPanelConfigurationReport::sectionsFollowThePanelType() {
    QFETCH(TPanelType, type);
    QFETCH(int, loops);
    QFETCH(QStringList, deviceHeadings);
    QFETCH(QStringList, groupHeadings);
    QFETCH(bool, fireBrigadeTitled);
    PanelReportFixture fx;
    QVERIFY2(fx.create(type), qPrintable(fx.messages.join('\n')));
    // The brand is taken from the expected device headings. Rows without such headings count as
    // not second brand, which matters only if devices are added below.
    const bool brxPanel = deviceHeadings.contains("brxDetectorsTitle");
    // The model object is tested as well as the loop count, since a panel type may come without a
    // model class; its report is then laid out with no devices added.
    if (fx.panel && loops > 0) {
        fx.panel->AddDetector(1, 5, brxPanel ? brx(TDetectorTypeBRX::xdOD) : wod(TDetectorTypeWOD::qdOD));
        fx.panel->AddModule(1, brxPanel ? 20 : 130,
                            brxPanel ? brx(TModuleTypeBRX::xmSD) : wod(TModuleTypeWOD::qmSD));
    }
    const ReportDocument doc = fx.report();
    QVERIFY2(fx.messages.isEmpty(), qPrintable(fx.messages.join('\n')));

    QStringList expected = kCommonHeadings;
    // Device and zone sections belong to the loops: with no loop the report goes from the TCP/IP
    // heading straight to the output groups. A panel with two loops has the same expected list as
    // one with a single loop, because the list names a heading once however often it is printed.
    if (loops > 0) {
        expected << "devicesTitle" << deviceHeadings;
        expected << "zonesTitle"
                 << "zoneDetectorsTitle"
                 << "zoneModulesTitle"
                 << "zoneGroupsTitle";
    }
    expected << groupHeadings;
    QCOMPARE(headingNames(doc), expected);

    // The loops are numbered from 1 and print in that order; a panel without loops must give an
    // empty list here.
    QStringList loopLines;
    for (int l = 1; l <= loops; ++l)
        loopLines << QStringLiteral("Loop:|%1").arg(l);
    QCOMPARE(bandLines(doc, "loop"), loopLines);
    // Each loop brings 64 zones, so two loops give 128 zone bands and a panel without loops gives
    // none.
    QCOMPARE(bandLines(doc, "zone").size(), 64 * loops);
    // The device LED only on the first brand's panels.
    QCOMPARE(bandLines(doc, "deviceLed").size(), groupHeadings.contains("wodGroupsTitle") ? 1 : 0);
    // A panel without group headings falls through to the second brand's name here, but the checks
    // on the titles are skipped for it; the comparison of the headings above has already covered
    // that case.
    const QString kind = groupHeadings.contains("wodGroupsTitle") ? "wodGroupTitle" : "brxGroupTitle";
    const QStringList groupTitles = bandLines(doc, kind);
    if (!groupHeadings.isEmpty()) {
        // The sounder group and the 50 programmable groups make 51 titles; the fire brigade group
        // is the 52nd where the panel type has it.
        QCOMPARE(groupTitles.size(), fireBrigadeTitled ? 52 : 51);
        QCOMPARE(groupTitles.first(), QStringLiteral("Sirene"));
        QCOMPARE(groupTitles.contains("Bombeiros"), fireBrigadeTitled);
        QCOMPARE(groupTitles.last(), QStringLiteral("Grupo programável  50"));
    }
    QCOMPARE(doc.bandNames(doc.pageCount() - 1).last(), QStringLiteral("pageFooter"));
    // The last footer must carry the total number of pages, which shows that the numbering ran
    // through to the end without a restart.
    QCOMPARE(bandLines(doc, "pageFooter").last(), QStringLiteral("Pág:|%1").arg(doc.pageCount()));
}

void TestPanelConfigurationReport::storedValuesPrintRewritten_data() {
    // The first three columns name an object, one of its settings and the value to store; with an
    // empty object nothing is changed, and the row shows what a new file prints. The last two name
    // a band and one line it must contain.
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("line"); // empty: the band does not print

    QTest::newRow("password masked") << ""
                                     << ""
                                     << ""
                                     << "panel3"
                                     << "Password|****|Idioma|Inglês";
    // The stored code is replaced by the name of the language: Lang_16 prints as Português, while
    // a new file prints Inglês.
    QTest::newRow("language") << "panel"
                              << "Language"
                              << "Lang_16"
                              << "panel3"
                              << "Password|****|Idioma|Português";
    QTest::newRow("stored LED Yes prints No") << ""
                                              << ""
                                              << ""
                                              << "deviceLed"
                                              << "Device LED|No";
    QTest::newRow("stored LED No prints Yes") << "panel"
                                              << "Device_LED"
                                              << "Yes"
                                              << "deviceLed"
                                              << "Device LED|Yes";
    // The control line depends on the Loomvex setting: it is absent for a new file and printed for
    // both Networked and LocalRepeater.
    QTest::newRow("stand-alone: no control line") << ""
                                                  << ""
                                                  << ""
                                                  << "allowControl"
                                                  << "";
    QTest::newRow("networked") << "panel"
                               << "Loomvex"
                               << "Networked"
                               << "allowControl"
                               << "Permite Controlo|Yes";
    QTest::newRow("local repeater") << "panel"
                                    << "Loomvex"
                                    << "LocalRepeater"
                                    << "allowControl"
                                    << "Permite Controlo|Yes";
    QTest::newRow("resound") << "panel"
                             << "Resound_Sounder"
                             << "No"
                             << "panel4"
                             << "Zona inicial|1|Reactivar sirene|No";
    QTest::newRow("initial zone") << "panel"
                                  << "Initial_Zone"
                                  << "101"
                                  << "panel4"
                                  << "Zona inicial|101|Reactivar sirene|Yes";
    // Zones are numbered from the initial zone, so with 101 stored there the first zone prints as
    // 101 instead of 1.
    QTest::newRow("first zone number") << "panel"
                                       << "Initial_Zone"
                                       << "101"
                                       << "zone"
                                       << "101||NCON - Não confirmado|ENB - Enabled";
    QTest::newRow("zone indicator, new file") << ""
                                              << ""
                                              << ""
                                              << "zoneIndicator1"
                                              << "Indicador zona|Sem zona";
    // The number is taken out of the stored code, Zone_20 giving "20 zonas"; a new file has its
    // own text, "Sem zona".
    QTest::newRow("zone indicator 20") << "indicator"
                                       << "Zone_Indicator"
                                       << "Zone_20"
                                       << "zoneIndicator1"
                                       << "Indicador zona|20 zonas";
    QTest::newRow("input type") << "input1"
                                << "Input_Type"
                                << "RRST"
                                << "input"
                                << "1|RRST - Reset Remoto";
    // A code for which the report has no text still prints in the usual form, with the code
    // repeated in place of the text.
    QTest::newRow("input type without text") << "input1"
                                             << "Input_Type"
                                             << "EFLT"
                                             << "input"
                                             << "1|EFLT - EFLT";
    // Output 3 prints as "Output 1", because the first two outputs have fixed names of their own.
    // The last cell holds the activation group of a programmable output; in the next row the
    // output keeps its default type and the cell stays empty.
    QTest::newRow("programmable output") << "output3"
                                         << "Output_Type"
                                         << "PRO"
                                         << "output"
                                         << "Output 1|Yes|ENB - Enabled|1";
    QTest::newRow("disabled output") << "output3"
                                     << "Control"
                                     << "DIS"
                                     << "output"
                                     << "Output 1|Yes|DIS - Disabled|";
    QTest::newRow("zone type") << "zone1"
                               << "Zone_Type"
                               << "CNB2"
                               << "zone"
                               << "1||CNB2 - Confirmado tipo B 2|ENB - Enabled";
    // The ampersand and the ordinal sign have to come through as typed, neither escaped nor
    // dropped.
    QTest::newRow("zone description") << "zone1"
                                      << "Description"
                                      << "Hall & Cª"
                                      << "zone"
                                      << "1|Hall & Cª|NCON - Não confirmado|ENB - Enabled";
    QTest::newRow("contact") << "contact"
                             << "City"
                             << "Lisboa"
                             << "contact2"
                             << "Cidade|Lisboa|Cód. postal|";
    QTest::newRow("banner") << "banner"
                            << "Line_1"
                            << "Bem-vindo"
                            << "banner1"
                            << "Linha 1|Bem-vindo|Linha 2|";
    QTest::newRow("host") << "tcpip"
                          << "Host_Name"
                          << "norte"
                          << "tcpIp3"
                          << "Nome Host|norte";
}

void TestPanelConfigurationReport::storedValuesPrintRewritten() {
    QFETCH(QString, object);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QString, band);
    QFETCH(QString, line);
    PanelReportFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2));
    TPanel4726_2& panel = *fx.panel;
    // Maps the object names of the table to the property objects of this panel. They have
    // different classes, so each is cast to the common base that the fixture's setter takes.
    const QHash<QString, TPropBase*> objects{
        {"panel", static_cast<TPropBase*>(panel.panelSettings())},
        {"indicator", static_cast<TPropBase*>(panel.zoneIndicator())},
        {"input1", static_cast<TPropBase*>(panel.GetPanelInput(1))},
        {"output3", static_cast<TPropBase*>(panel.GetPanelOutput(3))},
        {"zone1", static_cast<TPropBase*>(panel.GetZone(1))},
        {"contact", static_cast<TPropBase*>(panel.contact())},
        {"banner", static_cast<TPropBase*>(panel.banner())},
        {"tcpip", static_cast<TPropBase*>(panel.tcpIp())},
    };
    if (!object.isEmpty())
        QVERIFY2(fx.set(objects.value(object), setting, value), qPrintable(fx.messages.join('\n')));
    const ReportDocument doc = fx.report();
    const QStringList lines = bandLines(doc, band);
    // An empty expected line means the band must be absent altogether. Otherwise one matching line
    // is enough, since bands such as zone print many; a failure shows the first five at most.
    if (line.isEmpty())
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    else
        QVERIFY2(lines.contains(line), qPrintable(lines.mid(0, 5).join('\n')));
}

// Each day's times under its own name: day 1 of the file is Monday.
void TestPanelConfigurationReport::weekDaysFollowTheModelNumbering() {
    PanelReportFixture fx;
    QVERIFY(fx.create(TPanelType::ptQZ_F2));
    // Each time carries its day number in the last digit, 07:03 and 20:03 for day 3, so a day
    // printed under another name, or a day time swapped with a night time, shows in the
    // comparison.
    for (int day = 1; day <= 7; ++day) {
        QVERIFY2(fx.set(static_cast<TPropBase*>(fx.panel->GetDayNight(day)), "Day_Time",
                        QStringLiteral("07:0%1").arg(day)),
                 qPrintable(fx.messages.join('\n')));
        QVERIFY(fx.set(static_cast<TPropBase*>(fx.panel->GetDayNight(day)), "Night_Time",
                       QStringLiteral("20:0%1").arg(day)));
    }
    const ReportDocument doc = fx.report();
    QCOMPARE(
        bandLines(doc, "dayNight"),
        (QStringList{"Segunda|07:01|20:01", "Terça|07:02|20:02", "Quarta|07:03|20:03", "Quinta|07:04|20:04",
                     "Sexta|07:05|20:05", "Sábado|07:06|20:06", "Domingo|07:07|20:07"}));
}

// Relays need the relay card, which no new file has: the hand-written file has it.
void TestPanelConfigurationReport::panelOutputsFollowTheLoops_data() {
    // Two outputs with fixed names come first, and each loop adds two numbered ones: none for a
    // panel without loops, up to "Output 2" for one loop and up to "Output 4" for two.
    QTest::addColumn<TPanelType>("type");
    QTest::addColumn<QStringList>("names");
    const QStringList fixed{"Out. Alarme Incêndio", "Output_Falha"};
    QTest::newRow("no loop") << TPanelType::ptQMH_AFR << fixed;
    QTest::newRow("one loop") << TPanelType::ptQZ_F1 << fixed + QStringList{"Output 1", "Output 2"};
    QTest::newRow("two loops") << TPanelType::ptQMH_AF2_SC
                               << fixed + QStringList{"Output 1", "Output 2", "Output 3", "Output 4"};
}

void TestPanelConfigurationReport::panelOutputsFollowTheLoops() {
    QFETCH(TPanelType, type);
    QFETCH(QStringList, names);
    PanelReportFixture fx;
    QVERIFY(fx.create(type));
    QStringList printed;
    // The name is the first cell of an output line; cutting it off keeps this test independent of
    // the control state, the type and the group.
    for (const QString& line : bandLines(fx.report(), "output"))
        printed << line.section('|', 0, 0);
    QCOMPARE(printed, names);
}

namespace {

// Initial zone 101. First brand: detector 5 in zone 101, detector 7 of loop 2 in zone 102, module 130 in 101.
// Second brand: detector 5 in zone 101, a four-input module 20 with input 1 in no zone and inputs 3 and 4 in
// zone 105, a detector 6 in no zone ("0").
bool buildZonedPanel(PanelReportFixture& fx, bool brxPanel) {
    // The steps are joined with && and ||, so the first one that fails ends the building and
    // returns false. The callers then print the messages the fixture has collected.
    if (!fx.create(brxPanel ? TPanelType::ptQZ_F2 : TPanelType::ptQMH_AF2) ||
        !fx.set(static_cast<TPropBase*>(fx.panel->panelSettings()), "Initial_Zone", "101"))
        return false;
    TPanel4726_2& p = *fx.panel;
    if (!brxPanel) {
        p.AddDetector(1, 5, wod(TDetectorTypeWOD::qdOD));
        p.AddDetector(2, 7, wod(TDetectorTypeWOD::qdHD));
        p.AddModule(1, 130, wod(TModuleTypeWOD::qmMCP));
        // Devices are assigned by the printed zone numbers: with the initial zone at 101, "101" is
        // the first zone and "102" the second.
        return fx.set(p.GetDetectorProp(1, 5), "Zone", "101") &&
               fx.set(p.GetDetectorProp(1, 5), "Description", "Sala 5") &&
               fx.set(p.GetDetectorProp(2, 7), "Zone", "102") &&
               fx.set(p.GetDetectorProp(2, 7), "Description", "Cave") &&
               fx.set(p.GetModuleProp(1, 130), "Zone", "101") &&
               fx.set(p.GetModuleProp(1, 130), "Description", "Botão");
    }
    p.AddDetector(1, 5, brx(TDetectorTypeBRX::xdOD));
    p.AddDetector(1, 6, brx(TDetectorTypeBRX::xdHD));
    p.AddModule(1, 20, brx(TModuleTypeBRX::xm4I));
    // The four inputs are settings of a single device, told apart by the prefixes I1 to I4. That
    // lets one module be in zone 105 through two inputs and in no zone through the other two.
    // Input 2 is given no description, which leaves an empty cell in its line.
    TPropBase* module = p.GetModuleProp(1, 20);
    return fx.set(p.GetDetectorProp(1, 5), "C1_Zone", "101") &&
           fx.set(p.GetDetectorProp(1, 5), "C1_Description", "Sala 5") &&
           fx.set(p.GetDetectorProp(1, 6), "C1_Zone", "0") && fx.set(module, "I1_Zone", "0") &&
           fx.set(module, "I2_Zone", "0") && fx.set(module, "I3_Zone", "105") &&
           fx.set(module, "I4_Zone", "105") && fx.set(module, "I1_Description", "Porta 1") &&
           fx.set(module, "I3_Description", "Porta 3") && fx.set(module, "I4_Description", "Porta 4");
}

} // namespace

void TestPanelConfigurationReport::deviceTables_data() {
    QTest::addColumn<bool>("brxPanel");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QStringList>("lines");
    // The two detectors sit on different loops, yet appear in one list: the lines of a band are
    // collected over the whole report, loop 1 before loop 2.
    QTest::newRow("first brand, detectors")
        << false << "detector"
        << QStringList{"5|Sala 5|101|ENB - Enabled|OD|3|2", "7|Cave|102|ENB - Enabled|HD|3|2"};
    QTest::newRow("first brand, modules")
        << false << "module" << QStringList{"130|Botão|101|ENB - Enabled|MCP|MCP - Botoneira|On|On"};
    QTest::newRow("second brand, detector channels")
        << true << "brxDetectorChannel"
        << QStringList{"5|OD|C1|Sala 5|101|ENB - Enabled|3|2", "6|HD|C1||0|ENB - Enabled|3|2"};
    // The device's address and type on its first channel only.
    const QString logn = "ENB - Enabled|LOGN - Activation is logged with buzzer notification|On|On|0|0";
    QTest::newRow("second brand, module channels")
        << true << "brxModuleChannel"
        << QStringList{"20|4I|I1|Porta 1|0|" + logn, "||I2||0|" + logn, "||I3|Porta 3|105|" + logn,
                       "||I4|Porta 4|105|" + logn};
}

void TestPanelConfigurationReport::deviceTables() {
    QFETCH(bool, brxPanel);
    QFETCH(QString, band);
    QFETCH(QStringList, lines);
    PanelReportFixture fx;
    QVERIFY2(buildZonedPanel(fx, brxPanel), qPrintable(fx.messages.join('\n')));
    // Compares the whole list, so an extra line, a missing device or another order fails as well
    // as a wrong cell.
    QCOMPARE(bandLines(fx.report(), band), lines);
}

void TestPanelConfigurationReport::zoneMembers_data() {
    QTest::addColumn<bool>("brxPanel");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QStringList>("detectors");
    QTest::addColumn<QStringList>("modules");
    // A zone without members prints a line saying so, and the wording differs: None for detectors
    // and Nada for modules. The expected entries start with the band name, because the block taken
    // from the report labels its lines that way.
    const QStringList none{"zoneDetectorNone: None"};
    const QStringList nada{"zoneModuleNone: Nada"};
    QTest::newRow("first brand, zone 101") << false << "101" << QStringList{"zoneDetector: 1|5|Sala 5"}
                                           << QStringList{"zoneModule: 1|130|Botão"};
    QTest::newRow("first brand, another loop")
        << false << "102" << QStringList{"zoneDetector: 2|7|Cave"} << nada;
    QTest::newRow("first brand, empty zone") << false << "103" << none << nada;
    // Detector 6 of the second brand is stored with zone 0; it stands in the device table but must
    // not turn up in the list of a zone.
    QTest::newRow("second brand, detector")
        << true << "101" << QStringList{"zoneDetector: 1|5|Sala 5"} << nada;
    // Listed through its third input, once, although the first is in no zone.
    QTest::newRow("second brand, later channel")
        << true << "105" << none << QStringList{"zoneModule: 1|20|Porta 3"};
    QTest::newRow("second brand, empty zone") << true << "102" << none << nada;
}

void TestPanelConfigurationReport::zoneMembers() {
    QFETCH(bool, brxPanel);
    QFETCH(QString, zone);
    QFETCH(QStringList, detectors);
    QFETCH(QStringList, modules);
    PanelReportFixture fx;
    QVERIFY2(buildZonedPanel(fx, brxPanel), qPrintable(fx.messages.join('\n')));
    const ReportDocument doc = fx.report();
    // Drops the column titles from the block, wherever they stand, so that the expected lists hold
    // the members alone.
    const auto withoutColumns = [](QStringList lines) {
        lines.removeIf([](const QString& l) { return l.contains("Columns: "); });
        return lines;
    };
    // The zone number is part of the heading searched for, which picks the block of that one zone
    // out of the many with the same title.
    QCOMPARE(withoutColumns(blockAfter(doc, "zoneDetectorsTitle: Detectores na zona|" + zone)), detectors);
    QCOMPARE(withoutColumns(blockAfter(doc, "zoneModulesTitle: Módulos na zona|" + zone)), modules);
}

namespace {

// Two loops. Output 3 programmable in shown group 2 (stored 1), output 4 kept a sounder, output 6 fire
// brigade (second brand); the relays keep their programmable defaults. First brand: module 130 programmable
// with groups 1 and 2, module 131 a sounder. Second brand: module 20 (two inputs, one output) with O1
// programmable in group 3, module 21 a sounder.
bool buildGroupedPanel(PanelReportFixture& fx, bool brxPanel) {
    if (!fx.create(brxPanel ? TPanelType::ptQZ_F2_FB : TPanelType::ptQMH_AF2))
        return false;
    TPanel4726_2& p = *fx.panel;
    // Output 3 is the first output after the two with fixed names, so the member lists show it as
    // OUT1; in the same way output 4 is OUT2 and output 6 is OUT4.
    auto* output3 = static_cast<TPropBase*>(p.GetPanelOutput(3));
    if (!fx.set(output3, "Output_Type", "PRO") || !fx.set(output3, "Activation_Group", "2"))
        return false;
    if (brxPanel && !fx.set(static_cast<TPropBase*>(p.GetPanelOutput(6)), "Output_Type", "FB"))
        return false;
    if (!brxPanel) {
        p.AddModule(1, 130, wod(TModuleTypeWOD::qm1O));
        p.AddModule(2, 131, wod(TModuleTypeWOD::qmSD));
        TPropBase* m = p.GetModuleProp(1, 130);
        // The mode is set along with the groups, since a module left in its default mode counts as
        // a sounder, as module 131 does. With groups 1 and 2 both stored, this one module has to
        // be listed under two headings.
        return fx.set(m, "OpMode", "opPRO") && fx.set(m, "Activation_Group_1", "1") &&
               fx.set(m, "Activation_Group_2", "2") && fx.set(m, "Description", "Portão") &&
               fx.set(p.GetModuleProp(2, 131), "Description", "Sirene sul");
    }
    p.AddModule(1, 20, brx(TModuleTypeBRX::xm2I1O));
    p.AddModule(2, 21, brx(TModuleTypeBRX::xmSD));
    TPropBase* m = p.GetModuleProp(1, 20);
    // The second brand keeps mode, groups and description for each output channel, hence the O1
    // prefix; the sounder module has a single channel, C1.
    return fx.set(m, "O1_OP_Mode", "xoPRO") && fx.set(m, "O1_Activation_Group_1", "3") &&
           fx.set(m, "O1_Description", "Portão") &&
           fx.set(p.GetModuleProp(2, 21), "C1_Description", "Sirene sul");
}

} // namespace

void TestPanelConfigurationReport::outputGroupMembers_data() {
    QTest::addColumn<bool>("brxPanel");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("members");
    // The cells of a member are loop, address and description. A panel output belongs to no loop,
    // so its first cell is empty. Outputs 4 to 6 keep the sounder type and appear as OUT2 to OUT4,
    // ahead of the module.
    QTest::newRow("first brand, sounders")
        << false << "Sirene"
        << QStringList{"wodGroupMember: |2|OUT2", "wodGroupMember: |3|OUT3", "wodGroupMember: |4|OUT4",
                       "wodGroupMember: 2|131|Sirene sul"};
    // The relays' default group is the first programmable one, yet they are beyond the loops' outputs.
    QTest::newRow("first brand, group 3")
        << false << "Grupo programável  1" << QStringList{"wodGroupMember: 1|130|Portão"};
    QTest::newRow("first brand, group 4")
        << false << "Grupo programável  2"
        << QStringList{"wodGroupMember: |1|OUT1", "wodGroupMember: 1|130|Portão"};
    // An output group without members prints nothing under its title, unlike an empty zone, which
    // gets a line of its own.
    QTest::newRow("first brand, group 5") << false << "Grupo programável  3" << QStringList();
    // Members of the second brand have a fourth cell for the channel, empty for panel outputs.
    // OUT4 is missing from the sounders because output 6 was changed to the fire brigade type, and
    // it is listed there instead.
    QTest::newRow("second brand, sounders")
        << true << "Sirene"
        << QStringList{"brxGroupMember: |2|OUT2|", "brxGroupMember: |3|OUT3|",
                       "brxGroupMember: 2|21|Sirene sul|C1"};
    QTest::newRow("second brand, fire brigade")
        << true << "Bombeiros" << QStringList{"brxGroupMember: |4|OUT4|"};
    QTest::newRow("second brand, group 4")
        << true << "Grupo programável  2" << QStringList{"brxGroupMember: |1|OUT1|"};
    QTest::newRow("second brand, group 5")
        << true << "Grupo programável  3" << QStringList{"brxGroupMember: 1|20|Portão|O1"};
}

void TestPanelConfigurationReport::outputGroupMembers() {
    QFETCH(bool, brxPanel);
    QFETCH(QString, group);
    QFETCH(QStringList, members);
    PanelReportFixture fx;
    QVERIFY2(buildGroupedPanel(fx, brxPanel), qPrintable(fx.messages.join('\n')));
    const ReportDocument doc = fx.report();
    const QString kind = brxPanel ? "brxGroup" : "wodGroup";
    QStringList block = blockAfter(doc, kind + "Title: " + group);
    // A list may run over a page break, so page footers and column titles can stand between its
    // members; they are removed before the comparison.
    block.removeIf([](const QString& l) { return l.startsWith("pageFooter") || l.contains("Columns: "); });
    QCOMPARE(block, members);
}

// A hand-written file with values no setter stores: the report reads past every one of them.
void TestPanelConfigurationReport::oddStoredValues_data() {
    QTest::addColumn<QString>("band");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("type with underscores")
        << "panel2" << QStringList{"Tipo painel|QMH_AF2_FB|Revisão de firmware|3"};
    QTest::newRow("unknown language") << "panel3" << QStringList{"Password|****|Idioma|Inglês"};
    QTest::newRow("LED neither yes nor no") << "deviceLed" << QStringList{"Device LED|Maybe"};
    QTest::newRow("mode in lower case") << "allowControl" << QStringList{"Permite Controlo|No"};
    // A node text shorter than 32 characters leaves the remaining boxes empty, and in the next row
    // a longer one adds no box beyond number 32.
    QTest::newRow("short node text") << "networkedNodes" << QStringList{nodeLine({1, 3})};
    QTest::newRow("long node text") << "repeatedNodes" << QStringList{nodeLine({32})};
    // A day for which there is no weekday name prints as the number 9, and its times still follow.
    QTest::newRow("day without number") << "dayNight" << QStringList{"Segunda|06:00|22:00", "9|07:00|23:00"};
    QTest::newRow("input type outside the table") << "input" << QStringList{"1|XYZ - XYZ"};
    // The unknown output type XX gets its code repeated as text, as the unknown input type does in
    // the row above.
    QTest::newRow("outputs within reach")
        << "output"
        << QStringList{"Out. Alarme Incêndio|Yes|ENB - Enabled|", "Output_Falha|Yes|ENB - Enabled|",
                       "Output 1|No|ENB - Enabled|", "Relé 2 |Yes|XX - XX|1"};
    QTest::newRow("indicator in upper case") << "zoneIndicator1" << QStringList{"Indicador zona|40 zonas"};
    QTest::newRow("loop without number") << "loop" << QStringList{"Loop:|1"};
    // The zone of detector 3 prints as stored, abc. As that matches no zone number, the list of
    // zone detectors further down holds detector 4 alone.
    QTest::newRow("detector in a zone that is no number")
        << "detector"
        << QStringList{"3|Zona errada|abc|ENB - Enabled|OD|1|2", "4|Hall|5|ENB - Enabled|OD|3|3"};
    QTest::newRow("zones with numbers") << "zone"
                                        << QStringList{"5|Entrada|CNA1 - Confirmado tipo A 1|DIS - Disabled",
                                                       "6|Armazem|ZZZ - ZZZ|ENB - Enabled"};
    QTest::newRow("zone detectors") << "zoneDetector" << QStringList{"1|4|Hall"};
    // Two zones print from this file. One of them has two output groups and the other has none,
    // which accounts for the single "Nada" line two rows down.
    QTest::newRow("zone modules") << "zoneModule" << QStringList{"1|131|Botao"};
    QTest::newRow("zone groups") << "zoneGroup" << QStringList{"Grupo programável  2|30", "Bombeiros|0"};
    QTest::newRow("zone without groups") << "zoneGroupNone" << QStringList{"Nada"};
    // Both activation groups name group 4: listed once.
    QTest::newRow("group members") << "wodGroupMember" << QStringList{"|1|OUT1", "1|130|Sirene sul"};
}

void TestPanelConfigurationReport::oddStoredValues() {
    QFETCH(QString, band);
    QFETCH(QStringList, lines);
    PanelReportFixture fx;
    // Takes the place of create: the panel comes from a prepared file, so values can be stored
    // that the model's setters would not write.
    QVERIFY2(fx.place("panel_report_odd.xml"), qPrintable(fx.messages.join('\n')));
    const ReportDocument doc = fx.report();
    // An odd value must not raise a message box either, so the list is checked again after the
    // report has been laid out.
    QVERIFY2(fx.messages.isEmpty(), qPrintable(fx.messages.join('\n')));
    QCOMPARE(bandLines(doc, band), lines);
    // Nothing ended the report early: the last output group and the last footer are there.
    QCOMPARE(bandLines(doc, "wodGroupTitle").last(), QStringLiteral("Grupo programável  50"));
    QCOMPARE(doc.bandNames(doc.pageCount() - 1).last(), QStringLiteral("pageFooter"));
}

void TestPanelConfigurationReport::pdfHoldsTheSectionsAndNoPassword_data() {
    QTest::addColumn<bool>("brxPanel");
    QTest::addColumn<QStringList>("brandTexts");
    // These texts come from the sections of one brand. They show that the device tables reached
    // the PDF, besides the headings that both brands share and that are checked in the test
    // itself.
    QTest::newRow("first brand") << false << QStringList{"Device LED", "Modo Op.", "Sala 5", "Botão"};
    QTest::newRow("second brand") << true << QStringList{"ID de canal", "GroupAct 1", "Porta 3", "I3"};
}

void TestPanelConfigurationReport::pdfHoldsTheSectionsAndNoPassword() {
    QFETCH(bool, brxPanel);
    QFETCH(QStringList, brandTexts);
    PanelReportFixture fx;
    QVERIFY2(buildZonedPanel(fx, brxPanel), qPrintable(fx.messages.join('\n')));
    const QString password = QStringLiteral("9753");
    // Confirms that the data really holds this password; without it, the searches below that must
    // find nothing would prove nothing.
    QCOMPARE(fx.dm->dsPanel().field("CUPassword"), password);
    const ReportDocument doc = fx.report();
    QVERIFY(!allCells(doc).join('\n').contains(password));

    const QString path = fx.root->filePath("panel.pdf");
    exportReportPdf(doc, path);
    const QString info = pdfTool("pdfinfo", {path});
    // The word boundary keeps a count of 6 from matching a PDF of 60 pages.
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+" + QString::number(doc.pageCount()) + "\\b")),
             qPrintable(info));
    // Letter paper in landscape: 11 inches by 72 points are 792, and 8.5 inches by 72 points are
    // 612.
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+792 x 612 pts \\(letter\\)")), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression("Title:\\s+Relatório Configuração Painel")), qPrintable(info));
    QVERIFY(!info.contains(password));

    // The layout option keeps the cells of a row on one line, which the patterns below rely on
    // when they look for a label followed by its value; the final "-" sends the text to standard
    // output.
    const QString text = pdfTool("pdftotext", {"-layout", path, "-"});
    for (const QString& expected :
         QStringList{"Relatório Configuração Painel", "Nome painel:", "PANEL01", "Dados painel",
                     "Contacto painel", "Painel em rede", "Definições Dia/Noite", "Domingo", "Outputs painel",
                     "TCP / IP", "Disp.", "Detectores na zona", "Módulos na zona", "Grupo de ouput p/ zona",
                     "Grupo Output", "Grupo programável"} +
             brandTexts)
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // Exactly four asterisks followed by white space, so the mask does not give away a different
    // length.
    QVERIFY(text.contains(QRegularExpression("Password\\s+\\*\\*\\*\\*\\s")));
    QVERIFY(text.contains(QRegularExpression("Grupo programável\\s+50\\b")));
    QVERIFY(text.contains(QRegularExpression("Pág:\\s+" + QString::number(doc.pageCount()) + "\\b")));
    QVERIFY2(!text.contains(password), "the password is in the PDF's text");
    // Nor in the file's bytes outside the compressed streams (metadata, info dictionary).
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(!pdf.readAll().contains(password.toLatin1()));
}

// The report prints the data module's rows as they stand, also a posted change the file does not hold yet,
// and every cursor is back on its row afterwards.
void TestPanelConfigurationReport::readsTheLiveDataAndLeavesItsCursors() {
    PanelReportFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF2));
    fx.panel->AddDetector(2, 9, wod(TDetectorTypeWOD::qdOD));
    // The file is read after the detector has been added and before its zone changes, so the
    // comparison below covers the zone change alone.
    const QByteArray before = [&] {
        QFile f(fx.basePath() + ".XML");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(fx.panel->SetDeviceZone(7, 2, 9, QString()));
    QFile file(fx.basePath() + ".XML");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before); // posted, not written

    Dataset& zones = fx.dm->dsZone();
    Dataset& loops = fx.dm->dsLoops();
    // The report walks through these same datasets. They are set to rows other than the first, so
    // that a cursor left at either end, or moved back to the start, is noticed.
    zones.moveTo(9);
    loops.moveTo(2);
    Dataset& detectors = fx.dm->dsDetector();
    detectors.first();
    const ReportDocument doc = fx.report();
    QCOMPARE(zones.recNo(), 9);
    QCOMPARE(loops.recNo(), 2);
    QCOMPARE(detectors.recNo(), 1);
    QCOMPARE(detectors.field("Add"), QStringLiteral("9"));
    // Entry 0 of the block is the line of column titles and entry 1 the first member. If the block
    // is too short, value returns an empty string, and the comparison fails instead of reading
    // past the end.
    QCOMPARE(blockAfter(doc, "zoneDetectorsTitle: Detectores na zona|7").value(1),
             QStringLiteral("zoneDetector: 2|9|"));
}

void TestPanelConfigurationReport::factoryRunsTheReport() {
    PanelReportFixture fx;
    QVERIFY(fx.create(TPanelType::ptQZ_F1));
    fixtures::Messages boxes;
    const QStringList& messages = boxes.shown;
    QStringList titles;
    QList<QStringList> lines;
    QList<bool> pdf;
    // The preview function stands in for the dialog and records what it is given, so that no
    // window opens and the calls can be counted. The fixed clock makes the printed date and time
    // predictable.
    ReportFactory factory({.preview =
                               [&](const ReportDocument& doc, const PreviewOptions& options) {
                                   titles << doc.title();
                                   lines << allLines(doc);
                                   pdf << options.pdfExport;
                               },
                           .clock = [] { return printTime(); }});
    // The factory is given a function that reads this variable by reference, so changing the
    // pointer later changes what the factory sees as the open panel, without installing the report
    // again.
    TdmPanel4726_2* shown = fx.dm.get();
    factory.installPanelConfigurationReport([&] { return shown; });
    const QString heading = "Projecto:|Sul|Nome painel:|PANEL01";

    // The shown panel's data module.
    QVERIFY(fx.set(static_cast<TPropBase*>(fx.panel->banner()), "Line_1", "Vivo"));
    factory.showPanelReport(TPanelReport::PanelConfiguration, "Sul", fx.basePath());
    QCOMPARE(titles, QStringList{"Relatório Configuração Painel"});
    QCOMPARE(pdf, QList<bool>{true});
    QVERIFY2(lines.last().contains(heading), qPrintable(lines.last().mid(0, 3).join('\n')));
    QVERIFY(lines.last().contains("Data:|" + printTimeText()));
    QVERIFY(lines.last().contains("Linha 1|Vivo|Linha 2|"));

    // No panel open: the file and the program folder's output groups.
    shown = nullptr;
    // With no panel open the report has to load its own data, and the output groups come from the
    // program folder. The fixture's data module is closed as well, so the banner line found below
    // was read from the file.
    programValues().programFolder = fx.program;
    fx.dm->SetActive(false);
    factory.showPanelReport(TPanelReport::PanelConfiguration, "Sul", fx.basePath());
    QCOMPARE(titles.size(), 2);
    QVERIFY(lines.last().contains("Linha 1|Vivo|Linha 2|"));
    QVERIFY(lines.last().contains("Grupo programável  50"));

    // No such file: the message and no preview.
    factory.showPanelReport(TPanelReport::PanelConfiguration, "Sul", fx.work + "PANEL09");
    // The count stays at 2, which shows that the failed load never reached the preview.
    QCOMPARE(titles.size(), 2);
    QCOMPARE(messages, QStringList{QString::fromUtf8(kLoadFailure)});
    // The program values are global, so the folder is cleared again for the tests that follow.
    programValues().programFolder.clear();
}

void TestPanelConfigurationReport::factoryPreviewsEveryPage() {
    PanelReportFixture fx;
    QVERIFY(fx.create(TPanelType::ptQMH_AF1));
    // No preview function is given here, so the factory opens its real dialog.
    ReportFactory factory({.clock = [] { return printTime(); }});
    factory.installPanelConfigurationReport([&] { return fx.dm.get(); });
    QString title;
    // Starts at a value no preview can report, so the comparison below fails if the check never
    // ran or found no preview widget.
    int pages = -1;
    bool hasPdf = false;
    whenPreviewShown([&](QPrintPreviewDialog* dialog) {
        title = dialog->windowTitle();
        if (auto* view = dialog->findChild<QPrintPreviewWidget*>())
            pages = view->pageCount();
        hasPdf = dialog->findChild<QAction*>(QStringLiteral("exportPdfAction")) != nullptr;
    });
    factory.showPanelReport(TPanelReport::PanelConfiguration, "Sul", fx.basePath());
    QCOMPARE(title, QStringLiteral("Relatório Configuração Painel"));
    // The count in the dialog is compared with a second layout of the same panel, so pages lost
    // between layout and preview show up. More than one page is required too, or the comparison
    // would say little.
    QCOMPARE(pages, fx.report().pageCount());
    QVERIFY(pages > 1);
    QVERIFY(hasPdf);
}

void TestPanelConfigurationReport::textsGoThroughTheLanguageModule() {
    const QHash<QString, QString> translations{{"Dados painel", "Paneelgegevens"},
                                               {"Português", "Portugees"},
                                               {"Enabled", "Ingeschakeld"},
                                               {"Segunda", "Maandag"},
                                               {"Grupo programável ", "Programmeerbare groep"}};
    QStringList entries;
    // The language file holds one entry for each catalogue text, in catalogue order. A text
    // without a translation gets an empty entry, which keeps the later ones in their places; such
    // texts print in their original wording, as "Idioma" does below.
    for (const char* t : catalogue())
        entries << translations.value(QString::fromUtf8(t));
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("NUV-QZ.NLD"), LanguageModule::format(entries)));
    resStrings().start({QStringLiteral("NUV-QZ"), dir.path(), 1043});
    // Runs on every way out of the function, also when a failing check returns early, so the
    // translated texts do not reach other tests.
    const auto restore = qScopeGuard([] { resStrings() = TResStrings(); });

    PanelReportFixture fx;
    QVERIFY(fx.create(TPanelType::ptQZ_F1));
    QVERIFY(fx.set(static_cast<TPropBase*>(fx.panel->panelSettings()), "Language", "Lang_16"));
    const ReportDocument doc = fx.report();
    QCOMPARE(bandLines(doc, "panelTitle"), QStringList{"Paneelgegevens"});
    QCOMPARE(bandLines(doc, "panel3"), QStringList{"Password|****|Idioma|Portugees"});
    QCOMPARE(bandLines(doc, "dayNight").first(), QStringLiteral("Maandag|00:00|00:00"));
    // The type cell is put together from the stored code and its text: ENB stays as it is and only
    // the word after the dash is translated.
    QCOMPARE(bandLines(doc, "output").first(),
             QStringLiteral("Out. Alarme Incêndio|Yes|ENB - Ingeschakeld|"));
    // The report puts a space between group name and number. The catalogue text ends in a space of
    // its own, hence the two spaces in "Grupo programável  50"; this translation does not, so a
    // single one is expected.
    QCOMPARE(bandLines(doc, "zoneGroup").at(1), QStringLiteral("Programmeerbare groep 1|0"));
}

QTEST_MAIN(TestPanelConfigurationReport)
#include "tst_panelconfigurationreport.moc"
