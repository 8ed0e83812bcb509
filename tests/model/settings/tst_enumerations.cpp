/*
 * Checks the lookup tables of the settings enumerations and the functions that turn value names
 * into stored texts, captions and related values. Rows in the data functions carry a pointer to a
 * table plus the expected results, and the test of the same name fetches them one row at a time.
 * Two helpers choose the conversion by the prefix a value name drops, so one loop can run every
 * listed enumeration from ordinal to name to stored text and back. The remaining tests pin literal
 * texts, refused texts and the mapping between channels and protocols.
 */
#include <QtTest>

#include "model/settings/GlobalTypes.h"
#include "model/settings/PropertyType.h"

using namespace q4726;

// Lets a test table column hold a pointer to a table. addColumn and QFETCH store their values as
// meta types, and this pointer type is declared as one here.
Q_DECLARE_METATYPE(const q4726::EnumInfo*)

namespace {

// The stored text forms by the prefix an enumeration drops; "" for those stored under the value name.
QString toStored(const QString& form, const QString& valueName) {
    // The form is the prefix itself, so roundTrip can also use it to check how many characters
    // were dropped.
    if (form == QLatin1String("pt"))
        return panelTypeToStored(valueName);
    if (form == QLatin1String("Lang_"))
        return currentLanguageToStored(valueName);
    if (form == QLatin1String("nl"))
        return numLoopToStored(valueName);
    if (form == QLatin1String("rm"))
        return regionalModuleToStored(valueName);
    if (form == QLatin1String("lo"))
        return localizationToStored(valueName);
    // An empty form ends here with the name unchanged, and so would a form not listed above.
    return valueName;
}

// Mirrors toStored, so a form added to one needs the same branch in the other. The result is just
// text: whether it names a value is found out when the caller looks it up in the table.
QString fromStored(const QString& form, const QString& stored) {
    if (form == QLatin1String("pt"))
        return panelTypeFromStored(stored);
    if (form == QLatin1String("Lang_"))
        return currentLanguageFromStored(stored);
    if (form == QLatin1String("nl"))
        return numLoopFromStored(stored);
    if (form == QLatin1String("rm"))
        return regionalModuleFromStored(stored);
    if (form == QLatin1String("lo"))
        return localizationFromStored(stored);
    return stored;
}

} // namespace

// QtTest finds the private slots through the meta object. A slot ending in _data fills the table
// for the slot without that ending, which then runs once per row.
class TestEnumerations : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void storedForms_data();
    void storedForms();
    void storedTextNamingNoValue_data();
    void storedTextNamingNoValue();
    void panelTypeConversions();
    void panelTypeCaptionsAndEditions_data();
    void panelTypeCaptionsAndEditions();
    void languageCaptionsAndCodePages_data();
    void languageCaptionsAndCodePages();
    void channelAndProtocolKeepTheirOrders();
};

// Each row gives the size and both ends of one table, so a value added, removed or moved at an end
// shows up here.
void TestEnumerations::roundTrip_data() {
    QTest::addColumn<const EnumInfo*>("info");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("form");

    // Stores the address of the table and not a copy, so the table has to outlive the rows. The
    // values are streamed in the order in which the columns were added.
    auto row = [](const EnumInfo& info, int count, const char* first, const char* last,
                  const char* form = "") {
        QTest::newRow(qPrintable(info.typeName())) << &info << count << QString::fromLatin1(first)
                                                   << QString::fromLatin1(last) << QString::fromLatin1(form);
    };
    row(enumInfo<TCountry>(), 2, "US", "Canada");
    row(enumInfo<TClassType>(), 2, "A", "B");
    row(enumInfo<TNoYes>(), 2, "No", "Yes");
    row(enumInfo<TAuthority>(), 3, "Operator", "Installer");
    // Five values run from nl0 to nl4, and with the form "nl" their stored texts are the bare
    // digits, "0" for the first and "4" for the last.
    row(enumInfo<TNumLoop>(), 5, "nl0", "nl4", "nl");
    row(enumInfo<TLocalization>(), 7, "loEN54", "loBlackBox", "lo");
    row(enumInfo<T4726Language>(), 32, "Dutch", "Hebrew");
    row(enumInfo<TCurrentLanguage>(), 34, "Lang_1", "Lang_34", "Lang_");
    row(enumInfo<TProtocol>(), 2, "Dalvor", "Brenlox");
    row(enumInfo<TNetworking>(), 3, "Standalone", "LocalRepeater");
    row(enumInfo<TPanelInput>(), 5, "UKSB", "EFLT");
    row(enumInfo<TOutputType>(), 5, "FIR", "PRO");
    row(enumInfo<TEnableDisable>(), 2, "ENB", "DIS");
    row(enumInfo<TRegionalMode>(), 3, "EN54", "NBN");
    row(enumInfo<TZoneType>(), 7, "NCON", "CNC2");
    row(enumInfo<TRegionalModule>(), 5, "rmNone", "rmDialer", "rm");
    row(enumInfo<TZoneIndicator>(), 3, "ZONE_NONE", "ZONE_40");
    row(enumInfo<TSerialPort>(), 3, "None", "Modem");
    row(enumInfo<TConnectionType>(), 3, "ctModem", "ctTcpIp");
    row(enumInfo<TChannel>(), 2, "Brenlox", "Dalvor");
    row(enumInfo<TPanelType>(), 24, "ptQZ_F1", "ptQMH_AFR_SCFB", "pt");
    row(enumInfo<TKeySwitch>(), 3, "None", "Scandinavian");
    row(enumInfo<TKeySwitchConfig>(), 2, "Operator", "Maintenance");
}

// Walks one table from ordinal 0 to the end and checks that each name leads back to its own
// ordinal, both directly and through its stored text.
void TestEnumerations::roundTrip() {
    QFETCH(const EnumInfo*, info);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, form);

    QCOMPARE(info->count(), count);
    QCOMPARE(info->nameOf(0), first);
    QCOMPARE(info->nameOf(count - 1), last);
    // One past the last ordinal gives an empty name and no error, so an empty result marks the end
    // of the table.
    QVERIFY(info->nameOf(count).isEmpty());

    for (int ordinal = 0; ordinal < count; ++ordinal) {
        const QString name = info->nameOf(ordinal);
        QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char(' ')), qPrintable(name));
        // A text becomes a value without regard to case.
        QCOMPARE(info->valueOf(name), ordinal);
        // Two names that differ just in case would share one result here, and one of them would
        // fail.
        QCOMPARE(info->valueOf(name.toLower()), ordinal);
        QCOMPARE(info->valueOf(name.toUpper()), ordinal);

        const QString stored = toStored(form, name);
        if (form.isEmpty()) {
            QCOMPARE(stored, name);
        } else {
            // The stored text is shorter by exactly the prefix: "ptQZ_F1" has 7 characters and the
            // form 2, which leaves the 5 of "QZ-F1". Replacing underscores with hyphens does not
            // change the length.
            QVERIFY(name.startsWith(form));
            QCOMPARE(stored.size(), name.size() - form.size());
        }
        QCOMPARE(fromStored(form, stored), name);
        // A stored text in lower case still finds its value: the prefix is put back and the table
        // lookup ignores case, so "qz-f1" must end at ordinal 0.
        QCOMPARE(info->valueOf(fromStored(form, stored.toLower())), ordinal);
    }
}

// Literal pairs fix the stored format itself. The round trip alone would still pass if both
// directions changed in the same way, and settings already stored would then no longer be read.
void TestEnumerations::storedForms_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("valueName");

    // Dropping "pt" leaves QMH_AF2_SC, and each underscore then becomes a hyphen.
    QTest::newRow("panel type with hyphens") << "pt"
                                             << "QMH-AF2-SC"
                                             << "ptQMH_AF2_SC";
    QTest::newRow("panel type of a short name") << "pt"
                                                << "QZ-F1"
                                                << "ptQZ_F1";
    QTest::newRow("language 12") << "Lang_"
                                 << "12"
                                 << "Lang_12";
    // Zero loops is an ordinary value stored as "0", not as an empty text.
    QTest::newRow("no loops") << "nl"
                              << "0"
                              << "nl0";
    QTest::newRow("localization EN54") << "lo"
                                       << "EN54"
                                       << "loEN54";
    QTest::newRow("localization DutchEva") << "lo"
                                           << "DutchEva"
                                           << "loDutchEva";
    QTest::newRow("regional module VDS") << "rm"
                                         << "VDS"
                                         << "rmVDS";
    QTest::newRow("yes") << ""
                         << "Yes"
                         << "Yes";
    QTest::newRow("enabled") << ""
                             << "ENB"
                             << "ENB";
}

void TestEnumerations::storedForms() {
    QFETCH(QString, form);
    QFETCH(QString, stored);
    QFETCH(QString, valueName);
    QCOMPARE(fromStored(form, stored), valueName);
    QCOMPARE(toStored(form, valueName), stored);
}

// The conversions run while the table is built, so they must return some text even for bad input.
// The refusal comes later, from the lookup.
void TestEnumerations::storedTextNamingNoValue_data() {
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<const EnumInfo*>("info");
    // The languages end at Lang_34, so 40 is beyond the table.
    QTest::newRow("language 40") << currentLanguageFromStored(QStringLiteral("40"))
                                 << &enumInfo<TCurrentLanguage>();
    // The stored form of this value is "5". A text that already carries the prefix is not taken
    // for it.
    QTest::newRow("language stored with its prefix")
        << currentLanguageFromStored(QStringLiteral("Lang_5")) << &enumInfo<TCurrentLanguage>();
    // The names stop at nl4, so five loops is one too many.
    QTest::newRow("five loops") << numLoopFromStored(QStringLiteral("5")) << &enumInfo<TNumLoop>();
    QTest::newRow("unknown panel type")
        << panelTypeFromStored(QStringLiteral("QZ-F9")) << &enumInfo<TPanelType>();
    QTest::newRow("empty panel type") << panelTypeFromStored(QString()) << &enumInfo<TPanelType>();
}

// Such a text makes the property object's read fail, so the setting keeps its previous value.
void TestEnumerations::storedTextNamingNoValue() {
    QFETCH(QString, valueName);
    QFETCH(const EnumInfo*, info);
    // The two lookups report a failure differently: indexOf returns -1, while valueOf throws Error
    // and so needs a caller that catches it.
    QCOMPARE(info->indexOf(valueName), -1);
    QVERIFY_THROWS_EXCEPTION(Error, info->valueOf(valueName));
}

// Covers the two full spellings of a panel type, which both keep the "pt" prefix: the text has
// underscores and the display text has hyphens.
void TestEnumerations::panelTypeConversions() {
    QCOMPARE(PanelTypeToText(TPanelType::ptQZ_F1), QStringLiteral("ptQZ_F1"));
    QCOMPARE(PanelTypeToDisplayText(TPanelType::ptQZ_F1), QStringLiteral("ptQZ-F1"));
    QCOMPARE(PanelTypeToDisplayText(TPanelType::ptQMH_AF1_SCFB), QStringLiteral("ptQMH-AF1-SCFB"));

    // TextToPanelType takes hyphens as well as underscores, in either case.
    QCOMPARE(TextToPanelType(QStringLiteral("ptqz-f1")), TPanelType::ptQZ_F1);
    QCOMPARE(TextToPanelType(QStringLiteral("ptQMH_AFR_FB")), TPanelType::ptQMH_AFR_FB);
    QCOMPARE(DisplayTextToPanelType(QStringLiteral("PTQMH-AF2-SC")), TPanelType::ptQMH_AF2_SC);
    // The stored form without "pt" is refused by both functions. It has to pass through
    // panelTypeFromStored first.
    QVERIFY_THROWS_EXCEPTION(Error, TextToPanelType(QStringLiteral("QZ-F1")));
    QVERIFY_THROWS_EXCEPTION(Error, DisplayTextToPanelType(QStringLiteral("QZ-F1")));
    QVERIFY_THROWS_EXCEPTION(Error, TextToPanelType(QString()));

    // The cast relies on the enumerators being numbered like the name table, from 0 without gaps.
    for (int i = 0; i < enumInfo<TPanelType>().count(); ++i) {
        const auto type = TPanelType(i);
        QCOMPARE(TextToPanelType(PanelTypeToText(type)), type);
        QCOMPARE(DisplayTextToPanelType(PanelTypeToDisplayText(type)), type);
        // The project index stores the display text without its first two characters.
        QCOMPARE(PanelTypeToDisplayText(type).mid(2), panelTypeToStored(PanelTypeToText(type)));
    }
}

// The rows cover both ends and the border between the channels: ordinal 11 still belongs to
// Brenlox and 12 already to Dalvor.
void TestEnumerations::panelTypeCaptionsAndEditions_data() {
    QTest::addColumn<int>("ordinal");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<TChannel>("channel");
    QTest::newRow("0") << 0 << "QZ-F1" << TChannel::Brenlox;
    QTest::newRow("5") << 5 << "QZ-FR-FB" << TChannel::Brenlox;
    QTest::newRow("11") << 11 << "QZ-FR-SCFB" << TChannel::Brenlox;
    QTest::newRow("12") << 12 << "QMH-AF1" << TChannel::Dalvor;
    QTest::newRow("19") << 19 << "QMH-AF2-SC" << TChannel::Dalvor;
    QTest::newRow("23") << 23 << "QMH-AFR-SCFB" << TChannel::Dalvor;
}

void TestEnumerations::panelTypeCaptionsAndEditions() {
    QFETCH(int, ordinal);
    QFETCH(QString, caption);
    QFETCH(TChannel, channel);
    const auto type = TPanelType(ordinal);
    QCOMPARE(panelTypeCaption(type), caption);
    // The caption and the stored text are the same string, so changing one of them for display
    // would break this link.
    QCOMPARE(panelTypeToStored(PanelTypeToText(type)), caption);
    QCOMPARE(channelOfPanelType(type), channel);
}

void TestEnumerations::languageCaptionsAndCodePages_data() {
    QTest::addColumn<TCurrentLanguage>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("codePage");
    QTest::newRow("Lang_1") << TCurrentLanguage::Lang_1 << QStringLiteral("Árabe") << "windows-1256";
    QTest::newRow("Lang_2") << TCurrentLanguage::Lang_2 << QStringLiteral("Checo") << "windows-1250";
    QTest::newRow("Lang_5") << TCurrentLanguage::Lang_5 << QStringLiteral("Inglês") << "windows-1252";
    QTest::newRow("Lang_6") << TCurrentLanguage::Lang_6 << QStringLiteral("Estónio") << "windows-1257";
    QTest::newRow("Lang_10") << TCurrentLanguage::Lang_10 << QStringLiteral("Grego") << "windows-1253";
    QTest::newRow("Lang_12") << TCurrentLanguage::Lang_12 << QStringLiteral("Italiano") << "windows-1252";
    QTest::newRow("Lang_18") << TCurrentLanguage::Lang_18 << QStringLiteral("Russo") << "windows-1251";
    QTest::newRow("Lang_21") << TCurrentLanguage::Lang_21 << QStringLiteral("Turco") << "windows-1254";
    // An empty code page is an expected result for languages 22, 23 and 25, so callers must be
    // ready for it.
    QTest::newRow("Lang_22") << TCurrentLanguage::Lang_22 << QStringLiteral("Ucran.") << "";
    QTest::newRow("Lang_23") << TCurrentLanguage::Lang_23 << QStringLiteral("Francês belga") << "";
    QTest::newRow("Lang_25") << TCurrentLanguage::Lang_25 << QStringLiteral("Flamengo") << "";
    QTest::newRow("Lang_32") << TCurrentLanguage::Lang_32 << QStringLiteral("Hebrai.") << "windows-1255";
    QTest::newRow("Lang_33") << TCurrentLanguage::Lang_33 << QStringLiteral("Macedónio") << "windows-1251";
    QTest::newRow("Lang_34") << TCurrentLanguage::Lang_34 << QStringLiteral("Esloveno") << "windows-1250";
}

void TestEnumerations::languageCaptionsAndCodePages() {
    QFETCH(TCurrentLanguage, language);
    QFETCH(QString, caption);
    QFETCH(QString, codePage);
    QCOMPARE(currentLanguageCaption(language), caption);
    QCOMPARE(currentLanguageCodePage(language), codePage);
}

// The two enumerations hold the same names in opposite order. Channel Brenlox is 0 but protocol
// Brenlox is 1, so casting the number across would turn Brenlox into Dalvor. The conversions have
// to match by name.
void TestEnumerations::channelAndProtocolKeepTheirOrders() {
    QCOMPARE(int(TChannel::Brenlox), 0);
    QCOMPARE(int(TProtocol::Brenlox), 1);
    QCOMPARE(protocolOfChannel(TChannel::Brenlox), TProtocol::Brenlox);
    QCOMPARE(protocolOfChannel(TChannel::Dalvor), TProtocol::Dalvor);
    QCOMPARE(channelOfProtocol(TProtocol::Dalvor), TChannel::Dalvor);
    QCOMPARE(channelOfProtocol(TProtocol::Brenlox), TChannel::Brenlox);
    QCOMPARE(enumName(protocolOfChannel(TChannel::Brenlox)), enumName(TChannel::Brenlox));
}

// Runs the tests with a core application and no GUI. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestEnumerations)
#include "tst_enumerations.moc"
