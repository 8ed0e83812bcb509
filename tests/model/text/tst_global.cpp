/*
 * Unit tests for the text helpers of namespace q4726: padding, date formatting, bit masks, XML
 * quoting and headers, fault texts, re-raised errors and the tables of setting names. Qt Test runs
 * the private slots one after another, and a slot with a matching _data function runs once per
 * row, fetching its columns by name. Date formatting and fault texts depend on shared state
 * reached through dateFormatSettings() and resStrings(). Two tests change that state, and
 * cleanup() puts the defaults back before the next test or row starts.
 */
#include <QtTest>
#include <stdexcept>

#include "model/settings/SettingNames.h"
#include "model/settings/XmlQuotes.h"
#include "model/text/Catalogue.h"
#include "model/text/DateFormat.h"
#include "model/text/Global.h"
#include "model/text/LanguageModule.h"
#include "model/text/ResStrings.h"

using namespace q4726;

class TestGlobal : public QObject {
    Q_OBJECT

private slots:
    // Qt Test recognises this name and calls it after each test function, once per row for
    // data-driven ones, even when a check has failed and returned early.
    void cleanup();

    void padLeft_data();
    void padLeft();
    void formatDateText_data();
    void formatDateText();
    void formatDateTextFollowsTheProgramSettings();
    void exeVersion();
    void bitmaskToList_data();
    void bitmaskToList();
    void xmlQuotes();
    void deviceFaultText_data();
    void deviceFaultText();
    void deviceFaultTextIsTranslated();
    void xmlHeaderForLanguage_data();
    void xmlHeaderForLanguage();
    void reRaise();
    void settingNameTables();
};

// Both accessors return references to shared objects, so assigning a fresh value resets what the
// tested functions read. Without this, the '-' date separator set in one test would leak into
// later rows that expect '/'.
void TestGlobal::cleanup() {
    resStrings() = TResStrings();
    dateFormatSettings() = DateFormatSettings();
}

// The width is a minimum: longer text comes back whole ("123" at width 2), and empty text becomes
// nothing but fill characters.
void TestGlobal::padLeft_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("result");
    QTest::newRow("one digit") << "7" << 2 << "07";
    QTest::newRow("already wide") << "12" << 2 << "12";
    QTest::newRow("wider") << "123" << 2 << "123";
    QTest::newRow("empty") << "" << 3 << "000";
    QTest::newRow("no width") << "5" << 0 << "5";
}

void TestGlobal::padLeft() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, result);
    QCOMPARE(PadLeft(text, width, QLatin1Char('0')), result);
}

void TestGlobal::formatDateText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("result");
    // "N/A" passes through untouched, unlike other text that is not a number, which gives an empty
    // result (see "abc" below).
    QTest::newRow("not applicable") << "N/A"
                                    << "dd/mm/yyyy"
                                    << "N/A";
    // The number counts days from 30/12/1899, and its fraction is the time of day. So 45292 is
    // 01/01/2024, and .75 is 0.75 * 24 = 18:00.
    QTest::newRow("day 0") << "0"
                           << "dd/mm/yyyy"
                           << "30/12/1899";
    QTest::newRow("2024") << "45292"
                          << "dd/mm/yyyy"
                          << "01/01/2024";
    QTest::newRow("short date when no format") << "45292"
                                               << ""
                                               << "01/01/2024";
    // After an hour token, mm means minutes: the result ends in 00, not in 01 for January.
    QTest::newRow("minutes after an hour") << "45292.75"
                                           << "dd/mm/yyyy hh:mm"
                                           << "01/01/2024 18:00";
    // The same mm after seconds is the month again, so what precedes the token decides its
    // meaning.
    QTest::newRow("month after seconds") << "45292.75"
                                         << "hh:nn:ss mm"
                                         << "18:00:00 01";
    QTest::newRow("nn minutes") << "45292.5104166667"
                                << "h:nn"
                                << "12:15";
    QTest::newRow("12-hour clock") << "45292.75"
                                   << "h:nn am/pm"
                                   << "6:00 pm";
    // Midnight is hour 12 on the 12-hour clock, not 0, and the marker takes its letter case from
    // the format.
    QTest::newRow("12-hour clock, upper case") << "45292.0"
                                               << "hh AM/PM"
                                               << "12 AM";
    QTest::newRow("a/p") << "45292.25"
                         << "h a/p"
                         << "6 a";
    QTest::newRow("upper-case tokens") << "45292"
                                       << "DD/MM/YYYY"
                                       << "01/01/2024";
    QTest::newRow("two-digit year, no zeros") << "45292"
                                              << "d/m/yy"
                                              << "1/1/24";
    QTest::newRow("USB log format") << "45292.5"
                                    << "yyyy/mm/dd hh:nn:ss"
                                    << "2024/01/01 12:00:00";
    // The quotes keep the d in 'de' from being read as a day token. Month and day names are
    // expected in Portuguese with the default settings.
    QTest::newRow("quoted literal") << "45292"
                                    << "d 'de' mmmm"
                                    << "1 de janeiro";
    QTest::newRow("day name") << "45292"
                              << "dddd, d"
                              << "segunda-feira, 1";
    QTest::newRow("short date token") << "45292"
                                      << "ddddd"
                                      << "01/01/2024";
    QTest::newRow("date and time") << "45292.75"
                                   << "c"
                                   << "01/01/2024 18:00:00";
    // With c, the time appears only when there is a fraction: 45292 gives the date alone, 45292.75
    // adds 18:00:00.
    QTest::newRow("date only") << "45292"
                               << "c"
                               << "01/01/2024";
    // 0.0000005787 * 86400 s is about 49.9997 ms, so this row needs rounding to the nearest
    // millisecond; truncation would give 00.049.
    QTest::newRow("milliseconds") << "0.0000005787"
                                  << "ss.zzz"
                                  << "00.050";
    // The value lies about 0.09 ms before midnight. Rounding must carry into the date as well,
    // giving day 31 at 00:00 rather than day 30 at 00:00.
    QTest::newRow("rounds into the next day") << "0.999999999"
                                              << "dd hh:nn"
                                              << "31 00:00";
    // The sign applies to the whole days only: -1 is 29/12/1899, and .25 still counts forward to
    // 06:00. Plain arithmetic would give 28/12/1899 18:00.
    QTest::newRow("negative with a fraction") << "-1.25"
                                              << "dd/mm/yyyy hh:nn"
                                              << "29/12/1899 06:00";
    QTest::newRow("exponent") << "4.5292e4"
                              << "dd/mm/yyyy"
                              << "01/01/2024";
    // Only a point is accepted as decimal mark. A comma makes the text invalid, whether meant as a
    // decimal or, in the next row, as a group separator.
    QTest::newRow("decimal comma") << "45292,5"
                                   << "dd/mm/yyyy"
                                   << "";
    QTest::newRow("group separator") << "45,292"
                                     << "dd/mm/yyyy"
                                     << "";
    QTest::newRow("not a number") << "abc"
                                  << "dd/mm/yyyy"
                                  << "";
    QTest::newRow("empty") << ""
                           << "dd/mm/yyyy"
                           << "";
    // "inf" can be parsed as a floating-point number, so a successful parse is not enough; the
    // value must also fall within the supported date range.
    QTest::newRow("infinite") << "inf"
                              << "dd/mm/yyyy"
                              << "";
    QTest::newRow("beyond year 9999") << "1e10"
                                      << "dd/mm/yyyy"
                                      << "";
}

void TestGlobal::formatDateText() {
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, result);
    QCOMPARE(FormatDateText(text, format), result);
}

// In a format, '/' and ':' are placeholders replaced by the configured separators, and an empty
// format selects shortDateFormat. That is why "yyyy/mm/dd" yields 2024-01-01 here.
void TestGlobal::formatDateTextFollowsTheProgramSettings() {
    DateFormatSettings& settings = dateFormatSettings();
    settings.dateSeparator = QLatin1Char('-');
    settings.timeSeparator = QLatin1Char('.');
    settings.shortDateFormat = QStringLiteral("yyyy/mm/dd");
    QCOMPARE(FormatDateText(QStringLiteral("45292.75"), QString()), QStringLiteral("2024-01-01"));
    QCOMPARE(FormatDateText(QStringLiteral("45292.75"), QStringLiteral("hh:nn")), QStringLiteral("18.00"));
    // Quoted separators are literal.
    QCOMPARE(FormatDateText(QStringLiteral("45292.75"), QStringLiteral("hh':'nn")), QStringLiteral("18:00"));
}

void TestGlobal::exeVersion() {
    const QString version = GetExeVersion();
    // The length is checked too because startsWith would accept an empty string.
    QCOMPARE(version.size(), 5);
    QVERIFY(QStringLiteral(Q4726_FILE_VERSION).startsWith(version));
}

void TestGlobal::bitmaskToList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QString mask(32, QLatin1Char('0'));
    // Index 0 is the leftmost character and is reported as 1, so indexes 0, 2 and 31 become "1, 3,
    // 32".
    mask[0] = mask[2] = mask[31] = QLatin1Char('1');
    QTest::newRow("1, 3 and 32") << mask << "1, 3, 32";
    QTest::newRow("none") << QString(32, QLatin1Char('0')) << "";
    // Short text is numbered from its left end, not padded to 32: the ones in "011" are at places
    // 2 and 3.
    QTest::newRow("short text") << "011"
                                << "2, 3";
    QTest::newRow("beyond 32") << QString(32, QLatin1Char('0')) + QLatin1Char('1') << "";
    // Characters other than '1' are not listed but still take up a place, so the last '1' is
    // number 5.
    QTest::newRow("other characters") << "1x1 1"
                                      << "1, 3, 5";
    QTest::newRow("empty") << ""
                           << "";
}

void TestGlobal::bitmaskToList() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(BitmaskToList(text), result);
}

void TestGlobal::xmlQuotes() {
    const QString both = QStringLiteral("it's \"here\"");
    QCOMPARE(XmlEscapeQuotes(both), QStringLiteral("it&#39;s &#34;here&#34;"));
    QCOMPARE(XmlUnescapeQuotes(XmlEscapeQuotes(both)), both);
    // A literal reference is not escaped, so it does not survive the round trip.
    const QString literal = QStringLiteral("a&#39;b");
    QCOMPARE(XmlEscapeQuotes(literal), literal);
    QCOMPARE(XmlUnescapeQuotes(XmlEscapeQuotes(literal)), QStringLiteral("a'b"));
}

// A known code gives "code - description". An unknown, differently cased or empty code comes back
// unchanged, without the separator.
void TestGlobal::deviceFaultText_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("result");
    QTest::newRow("NONE") << "NONE"
                          << "NONE - Nada";
    QTest::newRow("COMM") << "COMM"
                          << "COMM - Communication fault";
    QTest::newRow("NOTFOUND") << "NOTFOUND"
                              << "NOTFOUND - Device not found";
    QTest::newRow("UNEXP") << "UNEXP"
                           << "UNEXP - Unexpected fault";
    QTest::newRow("exact case only") << "comm"
                                     << "comm";
    QTest::newRow("unknown") << "LOOP"
                             << "LOOP";
    QTest::newRow("empty") << ""
                           << "";
}

void TestGlobal::deviceFaultText() {
    QFETCH(QString, code);
    QFETCH(QString, result);
    QCOMPARE(DeviceFaultText(code), result);
}

void TestGlobal::deviceFaultTextIsTranslated() {
    QTemporaryDir dir;
    QStringList entries;
    // Entries are matched to the catalogue by position, so each catalogue text needs one, even if
    // empty. Skipping the untranslated ones would shift "Storing" onto another text.
    for (const char* t : catalogue())
        entries.append(QString::fromUtf8(t) == QLatin1String("Communication fault")
                           ? QStringLiteral("Storing")
                           : QString());
    QFile f(dir.filePath(QStringLiteral("NUV-QZ.NLD")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(LanguageModule::format(entries));
    // Closing flushes the buffered bytes to disk before start() looks for the module by its base
    // name in this directory.
    f.close();
    resStrings().start({QStringLiteral("NUV-QZ"), dir.path(), 1043});
    QCOMPARE(DeviceFaultText(QStringLiteral("COMM")), QStringLiteral("COMM - Storing"));
    // The entry for this text was left empty, so the built-in wording remains.
    QCOMPARE(DeviceFaultText(QStringLiteral("OPEN")), QStringLiteral("OPEN - Open circuit fault"));
}

// Ordinals start at 0 while the row names count from 1, so Lang_18 is 17. An empty encoding means
// the header must stay as it was.
void TestGlobal::xmlHeaderForLanguage_data() {
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("Lang_1") << 0 << "windows-1256";
    QTest::newRow("Lang_2") << 1 << "windows-1250";
    QTest::newRow("Lang_5") << 4 << "windows-1252";
    QTest::newRow("Lang_18") << 17 << "windows-1251";
    QTest::newRow("Lang_10") << 9 << "windows-1253";
    QTest::newRow("Lang_21") << 20 << "windows-1254";
    QTest::newRow("Lang_32") << 31 << "windows-1255";
    QTest::newRow("Lang_28") << 27 << "windows-1257";
    QTest::newRow("Lang_22") << 21 << "";
    QTest::newRow("Lang_23") << 22 << "";
    QTest::newRow("Lang_25") << 24 << "";
    QTest::newRow("above 33") << 34 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestGlobal::xmlHeaderForLanguage() {
    QFETCH(int, ordinal);
    QFETCH(QString, encoding);
    // The header is edited in place. Starting from UTF-8, which no row expects as a new encoding,
    // makes an untouched header easy to tell from a rewritten one.
    const QString before = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    QString header = before;
    XmlHeaderForLanguage(ordinal, header);
    if (encoding.isEmpty())
        QCOMPARE(header, before);
    else
        QCOMPARE(header, QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(encoding));
}

void TestGlobal::reRaise() {
    // Runs the callable and returns the message of the Error it throws. Another exception type is
    // not caught here, and a callable that returns normally yields "nothing raised", which matches
    // no expected text.
    auto messageOf = [](auto&& raise) {
        try {
            raise();
        } catch (const Error& e) {
            return e.message();
        }
        return QStringLiteral("nothing raised");
    };
    const Error caught(QStringLiteral("Falhou"));
    QCOMPARE(messageOf([&] {
                 // Two spaces separate the message from the context here, while ReRaiseWithText
                 // puts in one. The space before the path comes from the context argument itself.
                 ReRaiseWithPath(caught, QStringLiteral("ao ler "), QStringLiteral("/w/"),
                                 QStringLiteral("PANEL01.XML"));
             }),
             QStringLiteral("Falhou  ao ler /w/PANEL01.XML"));
    QCOMPARE(messageOf([&] { ReRaiseWithText(caught, QStringLiteral("(Projecto)")); }),
             QStringLiteral("Falhou (Projecto)"));
    // A standard exception is accepted as the source too: its what() text starts the new message,
    // and what gets thrown is still an Error.
    const std::runtime_error foreign("disk full");
    QCOMPARE(messageOf([&] { ReRaiseWithCommand(foreign, QStringLiteral("5003")); }),
             QStringLiteral("disk full 5003"));
}

void TestGlobal::settingNameTables() {
    // Sizes follow the numeric order of SettingNames. If the table count grows without a new size
    // here, the missing element is 0 and the size check fails for a non-empty table.
    const int sizes[kSettingNameTableCount] = {4, 17, 5, 2, 12, 37, 4, 4, 2,  2,
                                               1, 1,  2, 2, 4,  4,  2, 5, 15, 5};
    for (int t = 0; t < kSettingNameTableCount; ++t) {
        const QStringList& names = settingNames(SettingNames(t));
        QCOMPARE(names.size(), sizes[t]);
        // A set drops duplicates, so equal sizes prove the names unique; a repeated name would
        // make its index ambiguous.
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    }
    // Positions choose the stored field; letter case matters.
    QCOMPARE(settingNameIndex(SettingNames::Panel, QStringLiteral("Panel_ID")), 0);
    QCOMPARE(settingNameIndex(SettingNames::Panel, QStringLiteral("Number_of_Loops")), 10);
    // A lookup that finds no exact match returns -1; here only the capital O differs from the name
    // found at 10.
    QCOMPARE(settingNameIndex(SettingNames::Panel, QStringLiteral("Number_Of_Loops")), -1);
    QCOMPARE(settingNameIndex(SettingNames::Panel, QStringLiteral("Fault_Mask")), 23);
    QCOMPARE(settingNameIndex(SettingNames::Panel, QStringLiteral("Initial_Zone")), 36);
    QCOMPARE(settingNameIndex(SettingNames::Panel, QStringLiteral("Old_Password")), -1);
    QCOMPARE(settingNameIndex(SettingNames::TcpIp, QStringLiteral("SubNetMask4")), 14);
    QCOMPARE(settingNameIndex(SettingNames::TcpIp, QStringLiteral("SubnetMask4")), -1);
    QCOMPARE(settingNameIndex(SettingNames::Users, QStringLiteral("Password")), 3);
    QCOMPARE(settingNameIndex(SettingNames::Zone, QStringLiteral("Day_Night")), 4);
}

// Generates a main() without a GUI application, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_GUILESS_MAIN(TestGlobal)
#include "tst_global.moc"
