/*
 * Compares the laid-out current event report with expected lines, for a sample panel with alarms,
 * faults and a condition and for one with none. loaded() prepares the form and block() builds the
 * line that opens a fault, so the expected lists stay short. The fuller sample is read by two
 * tests: one checks the text and the page break, the other the band that follows each fault block.
 * The remaining tests call the text functions directly, without a form, to reach values such as
 * EXTIN or 19 that the printed sample does not show.
 */
#include <QtTest>

#include "DataReportFixtures.h"
#include "reports/CurrentEventReport.h"

using namespace q4726;
using namespace q4726::fixtures;

namespace {

// The print time and project name are set before the load, and the form is returned whether or not
// the load succeeds. A refusal therefore shows up through NoMessages, which fails the test if a
// message appears, or through the caller's comparisons. The guard ends with this function, so it
// does not cover the caller's layout() call.
std::unique_ptr<TFormCurrentEventReport> loaded(const QString& base) {
    auto form = std::make_unique<TFormCurrentEventReport>();
    const NoMessages noMessages;
    form->setPrintTime(printTime());
    form->SetProjectName(QStringLiteral("Edifício Sul"));
    form->LoadFromFile(base);
    return form;
}

// Takes the type as it is printed, not as a bare code, and fixes the date, so every fault in the
// sample must carry 05/03/2024.
QString block(int id, const QString& time, const QString& type) {
    // The first arg() fills %1, the lowest marker; the second fills %2 and %3 in one pass, so a
    // percent sign in the time could not be taken for a marker. Fault 2 gives "ID
    // Falha|2|Data|05/03/2024|Hora|13:01|Tipo|Dev".
    return QStringLiteral("ID Falha|%1|Data|05/03/2024|Hora|%2|Tipo|%3").arg(id).arg(time, type);
}

} // namespace

class TestCurrentEventReport : public QObject {
    Q_OBJECT

private slots:
    void printsAlarmsFaultsAndConditions();
    void eachFaultTypeChoosesItsBand();
    void emptyListsPrintTheirTitles();
    void faultTypeTexts_data();
    void faultTypeTexts();
    void outputAndInputNames_data();
    void outputAndInputNames();
};

void TestCurrentEventReport::printsAlarmsFaultsAndConditions() {
    const auto form = loaded(reportData(QStringLiteral("PANEL03")));
    QCOMPARE(form->dataName(), reportData(QStringLiteral("PANEL03.CUR")));
    const ReportDocument doc = form->layout();
    QCOMPARE(doc.pageCount(), 2);
    // Comparing page by page also fixes where the page breaks: fault 11 and its band end the first
    // page. Any change to a band height or to the number of lines above moves that break and needs
    // both lists adjusted.
    QCOMPARE(samples::joinedLines(doc, 0),
             (QStringList{
                 QStringLiteral("Relatório Eventos Actuais|") + printTimeText(),
                 QStringLiteral("Projecto:|Edifício Sul|Nome painel:|PANEL03"),
                 QStringLiteral("ID painel:|3|Data:|05/03/2024|Hora:|14:05"),
                 QStringLiteral("Eventos Alarme"),
                 QStringLiteral("ID|Data|Hora|Zona|Loop|Endereço"),
                 QStringLiteral("1|05/03/2024|13:59|2|1|17"),
                 QStringLiteral("2|05/03/2024|14:00|12|2|101"),
                 QStringLiteral("Eventos Falha"),
                 block(1, "13:00", "DEV - Device fault"),
                 QStringLiteral("Detector da cozinha|1|17|OPEN - Open circuit fault"),
                 // A type in mixed case chooses the device band but prints as stored.
                 block(2, "13:01", "Dev"),
                 QStringLiteral("Botoneira entrada|2|4|COMM - Communication fault"),
                 block(3, "13:02", "LOOP - Loop fault"),
                 QStringLiteral("2|SHORT|Curto-circuito no loop"),
                 block(4, "13:03", "OUT - Output fault"),
                 QStringLiteral("OPEN|Sirene exterior|Relé 2 "),
                 block(5, "13:04", "OUT - Output fault"),
                 QStringLiteral("OPEN|Saída sem número|Output Falha"),
                 block(6, "13:05", "OUT - Output fault"),
                 // Outside the table of outputs: printed as it stands.
                 QStringLiteral("OPEN|Saída fora da tabela|25"),
                 block(7, "13:06", "IN - Input fault"),
                 QStringLiteral("OPEN|Entrada 1|Input 1 painel"),
                 block(8, "13:07", "IN - Input fault"),
                 QStringLiteral("OPEN|Entrada fora da tabela|7"),
                 block(9, "13:08", "BATT - Power supply fault, battery"),
                 QStringLiteral("LOW|Bateria fraca"),
                 block(10, "13:09", "CHGR - Power supply fault, battery charger"),
                 QStringLiteral("FAIL|Carregador"),
                 block(11, "13:10", "EARTH - Earth fault"),
                 QStringLiteral("Terra"),
                 QStringLiteral("Pág:|1"),
             }));
    // The second page opens directly with fault 12: neither the report title nor the fault heading
    // is repeated there.
    QCOMPARE(samples::joinedLines(doc, 1),
             (QStringList{
                 block(12, "13:11", "HIRES - Power supply fault, battery high resistance"),
                 QStringLiteral("Resistência alta"),
                 block(13, "13:12", "MAINS - Power supply fault, mains"),
                 QStringLiteral("Rede eléctrica"),
                 block(14, "13:13", "OOS - Power supply fault, out of service"),
                 QStringLiteral("Fora de serviço"),
                 block(15, "13:14", "NETCOMM - Network communications fault"),
                 QStringLiteral("Rede|Node(s)|1, 3, 32"),
                 block(16, "13:15", "NETLOOP - Network loop fault"),
                 QStringLiteral("OPEN|Anel de rede"),
                 block(17, "13:16", "NETNODE - Network node fault. The node is offline"),
                 QStringLiteral("Nó desligado|Node|4"),
                 block(18, "13:17", "SUBSYS - Sub-system fault"),
                 QStringLiteral("Subsistema de extinção|Subsistema|2"),
                 // Types without a band of their own print the block alone.
                 block(19, "13:18", "EXTDEV - External device fault"),
                 block(20, "13:19", "WHATEVER"),
                 QStringLiteral("Eventos Condições"),
                 QStringLiteral("1|05/03/2024|12:00|DISABLEMENT|Zona 5 desactivada"),
                 QStringLiteral("Pág:|2"),
             }));
}

// Every fault block is followed by at most one band, the one its type names; none is split from it.
void TestCurrentEventReport::eachFaultTypeChoosesItsBand() {
    const auto form = loaded(reportData(QStringLiteral("PANEL03")));
    const ReportDocument doc = form->layout();
    // Band names are gathered across the pages in print order, so the faults can be walked as one
    // list despite the page break.
    QStringList names;
    for (int p = 0; p < doc.pageCount(); ++p)
        names += doc.bandNames(p);
    // Adding 1 skips the heading itself. If conditionTitle is missing, indexOf gives -1, the loop
    // below makes no pass and the comparison fails on an empty list.
    const int first = int(names.indexOf(QStringLiteral("faultTitle"))) + 1;
    const int last = int(names.indexOf(QStringLiteral("conditionTitle")));
    QStringList afterBlocks;
    for (int i = first; i < last; ++i) {
        // Looking at i + 1 stays within the list, because i is below last and last is the index of
        // an existing band. A block followed by another block, or by the condition heading, has no
        // band of its own and is noted as "-": fault 19 is the first case, fault 20 the second.
        if (names.at(i) == QLatin1String("sdFaultEvents"))
            afterBlocks << (names.at(i + 1) == QLatin1String("sdFaultEvents") || i + 1 == last
                                ? QStringLiteral("-")
                                : names.at(i + 1));
    }
    // One entry per fault, 1 to 20 in order. The first two are both sdFaultDev although their
    // types are stored as DEV and Dev.
    QCOMPARE(afterBlocks, (QStringList{"sdFaultDev",
                                       "sdFaultDev",
                                       "sdFaultLoop",
                                       "sdFaultOutput",
                                       "sdFaultOutput",
                                       "sdFaultOutput",
                                       "sdFaultInput",
                                       "sdFaultInput",
                                       "sdFaultBattery",
                                       "sdFaultCharger",
                                       "sdFaultEarth",
                                       "sdFaultHighResistance",
                                       "sdFaultMainFault",
                                       "sdFaultOutOfService",
                                       "sdFaultNetworkCommunication",
                                       "sdFaultNetworkLoop",
                                       "sdFaultNetworkNode",
                                       "sdFaultSubSystem",
                                       "-",
                                       "-"}));
}

// With no alarms, faults or conditions the three headings and the alarm column titles still print,
// and everything fits on one page.
void TestCurrentEventReport::emptyListsPrintTheirTitles() {
    const auto form = loaded(reportData(QStringLiteral("EMPTY")));
    const ReportDocument doc = form->layout();
    QCOMPARE(allLines(doc), (QStringList{
                                QStringLiteral("Relatório Eventos Actuais|") + printTimeText(),
                                QStringLiteral("Projecto:|Edifício Sul|Nome painel:|EMPTY"),
                                QStringLiteral("ID painel:|3|Data:|05/03/2024|Hora:|14:05"),
                                QStringLiteral("Eventos Alarme"),
                                QStringLiteral("ID|Data|Hora|Zona|Loop|Endereço"),
                                QStringLiteral("Eventos Falha"),
                                QStringLiteral("Eventos Condições"),
                                QStringLiteral("Pág:|1"),
                            }));
}

void TestCurrentEventReport::faultTypeTexts_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("DEV") << "DEV"
                         << "DEV - Device fault";
    QTest::newRow("EXTIN") << "EXTIN"
                           << "EXTIN - External Input fault";
    QTest::newRow("HIRES") << "HIRES"
                           << "HIRES - Power supply fault, battery high resistance";
    QTest::newRow("NETNODE") << "NETNODE"
                             << "NETNODE - Network node fault. The node is offline";
    QTest::newRow("LANGUAGE") << "LANGUAGE"
                              << "LANGUAGE - Invalid language file";
    // The text lookup is exact about case, so "Loop" comes back unchanged. Choosing the band is
    // more lenient, as "Dev" in the sample panel shows.
    QTest::newRow("exact case") << "Loop"
                                << "Loop";
    // A code without a text is returned as it is, which is how WHATEVER reaches the printed page
    // for fault 20.
    QTest::newRow("unknown") << "XYZ"
                             << "XYZ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestCurrentEventReport::faultTypeTexts() {
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(faultTypeText(code), text);
}

// Each value goes through both functions, since outputs and inputs have tables of different
// length: outputs cover 0 to 18, inputs just 0 and 1. The rows sit at the ends of each run of
// names. The doubled space in "Input 2  painel" and the trailing one in "Relé 1 " belong to the
// expected text.
void TestCurrentEventReport::outputAndInputNames_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("input");
    QTest::newRow("0") << "0"
                       << "Output Fogo"
                       << "Input 1 painel";
    QTest::newRow("1") << "1"
                       << "Output Falha"
                       << "Input 2  painel";
    // The first number past the inputs: it still names an output but prints as a plain number for
    // an input.
    QTest::newRow("2") << "2"
                       << "Preench."
                       << "2";
    // Numbered outputs start here, two above their printed number: 3 is Output 1 and 10 is Output
    // 8.
    QTest::newRow("3") << "3"
                       << "Output 1"
                       << "3";
    QTest::newRow("10") << "10"
                        << "Output 8"
                        << "10";
    // Relays follow, ten above their printed number: 11 is relay 1 and 18 is relay 8.
    QTest::newRow("11") << "11"
                        << "Relé 1 "
                        << "11";
    QTest::newRow("18") << "18"
                        << "Relé 8 "
                        << "18";
    // One past the last relay, so the number itself is printed, as with output 25 in the sample
    // panel.
    QTest::newRow("19") << "19"
                        << "19"
                        << "19";
    QTest::newRow("negative") << "-1"
                              << "-1"
                              << "-1";
    // Text that is no number is treated as 1 and gets a name, unlike a number outside the table,
    // which prints unchanged.
    QTest::newRow("no number counts as 1") << "abc"
                                           << "Output Falha"
                                           << "Input 2  painel";
    QTest::newRow("empty counts as 1") << ""
                                       << "Output Falha"
                                       << "Input 2  painel";
}

void TestCurrentEventReport::outputAndInputNames() {
    QFETCH(QString, value);
    QFETCH(QString, output);
    QFETCH(QString, input);
    QCOMPARE(outputNameText(value), output);
    QCOMPARE(inputNameText(value), input);
}

// The test class is defined in a source file, so the moc output has to be included after it;
// without that include the Q_OBJECT code would be missing at link time.
QTEST_MAIN(TestCurrentEventReport)
#include "tst_currenteventreport.moc"
