/*
 * Checks the common report in two ways: whole documents compared line by line with an expected
 * list, and the password mask tested alone through maskedPassword(). The two sample folders share
 * one expected list, built by commonLines(), and differ in their holidays. A last test loads a
 * file that must be refused and checks that the form holds no data afterwards.
 */
#include <QtTest>

#include "DataReportFixtures.h"
#include "reports/CommonReport.h"

using namespace q4726;
using namespace q4726::fixtures;

namespace {

// Holds the full text of a one-page report; the footer is fixed at page 1, so a sample that runs
// onto a second page cannot match.
QStringList commonLines(const QString& holidays) {
    QStringList lines{
        QStringLiteral("Relatório comum|") + printTimeText(),
        QStringLiteral("Projecto:|Edifício Sul"),
        QStringLiteral("Projecto"),
        QStringLiteral("Canal|Dalvor|Protocolo|Dalvor"),
        QStringLiteral("Contacto projecto"),
        QStringLiteral("Nome contacto|João Conceição|Empresa|Fogo & Água Lda"),
        QStringLiteral("Endereço|Rua das Flores 12|Cid.|Porto"),
        QStringLiteral("Estado/Província|Douro|Cód. postal|4000-123"),
        QStringLiteral("País|PT|Telef.|222000111"),
        QStringLiteral("Fax|222000112|Endereço e-mail|joao@exemplo.pt"),
        QStringLiteral("Regional"),
        QStringLiteral("Modo regional|EN54"),
        QStringLiteral("Util."),
        QStringLiteral("ID|Nome|Tipo|Password"),
        // One asterisk per character of each password.
        QStringLiteral("1|Operador Zé|Operator|****"),
        QStringLiteral("2||Maintenance|*****"),
        QStringLiteral("3|Instalador|Installer|****"),
        QStringLiteral("Hora de início Dia/Noite em feriados"),
        QStringLiteral("09:00|17:30"),
        QStringLiteral("Feriados"),
    };
    // Each comma-separated holiday becomes a line of its own: "25/12/2024,01/01/2025" adds two
    // lines, while "Nada" has no comma and adds one.
    lines += holidays.split(QLatin1Char(','));
    lines << QStringLiteral("Pág:|1");
    return lines;
}

} // namespace

// Qt Test runs a slot once per row of the slot with the same name plus _data, so the two names
// must change together. The QFETCH names and types must match the columns added there.
class TestCommonReport : public QObject {
    Q_OBJECT

private slots:
    void printsSettingsUsersAndHolidays_data();
    void printsSettingsUsersAndHolidays();
    void passwordsPrintMasked_data();
    void passwordsPrintMasked();
    void refusedFileShowsTheMessage();
};

void TestCommonReport::printsSettingsUsersAndHolidays_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("holidays");
    QTest::newRow("two holidays") << "common"
                                  << "25/12/2024,01/01/2025";
    QTest::newRow("no holiday: Nada") << "common-empty"
                                      << "Nada";
}

void TestCommonReport::printsSettingsUsersAndHolidays() {
    QFETCH(QString, folder);
    QFETCH(QString, holidays);
    TFormCommonReport form;
    const NoMessages noMessages;
    form.setPrintTime(printTime());
    form.SetProjectName(QStringLiteral("Edifício Sul"));
    // "COMMON" + ".XML" finds Common.xml as well.
    QVERIFY(form.LoadFromFile(reportData(folder + QStringLiteral("/COMMON"))));
    QCOMPARE(form.dataName(), reportData(folder + QStringLiteral("/COMMON.XML")));
    QVERIFY(!form.offersPdf());
    const ReportDocument doc = form.layout();
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(allLines(doc), commonLines(holidays));
    // The comparison above already fixes the masks; this search names the line if a password
    // appears in clear. The three texts have 4, 5 and 4 characters, like the masks printed for
    // users 1 to 3.
    for (const QString& line : allLines(doc)) {
        for (const char* password : {"4711", "62931", "0385"})
            QVERIFY2(!line.contains(QLatin1String(password)), qPrintable(line));
    }
}

void TestCommonReport::passwordsPrintMasked_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("printed");
    QTest::newRow("four") << "0917"
                          << "****";
    QTest::newRow("empty") << ""
                           << "";
    // These three letters take six bytes in UTF-8, so a mask counted in bytes would print six
    // asterisks instead of three.
    QTest::newRow("accented") << "çãé"
                              << "***";
}

void TestCommonReport::passwordsPrintMasked() {
    QFETCH(QString, password);
    QFETCH(QString, printed);
    QCOMPARE(maskedPassword(password), printed);
}

void TestCommonReport::refusedFileShowsTheMessage() {
    TFormCommonReport form;
    Messages messages;
    QVERIFY(!form.LoadFromFile(reportData(QStringLiteral("work/PROJECT"))));
    QCOMPARE(messages.shown, QStringList{QString::fromUtf8(kLoadFailure)});
    QVERIFY(form.dataName().isEmpty());
    // Together with the empty data name, this shows that a refused load leaves no data object
    // behind on the form.
    QVERIFY(!form.data());
}

QTEST_MAIN(TestCommonReport)
#include "tst_commonreport.moc"
