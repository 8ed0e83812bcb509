/*
 * Chooses a language from a locale and translates program texts through that language's module.
 * start() maps the locale identifier to an index in kLanguages, builds the module's file name from
 * the program's base name and the row's extension, and loads its entries. Translate() then looks
 * the text up in the catalogue index and takes the module entry at the same position. The free
 * Translate() uses the one shared instance, so start() has to run on resStrings() before
 * translations appear.
 */
#include "model/text/ResStrings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <array>

#include "model/text/Catalogue.h"
#include "model/text/LanguageModule.h"
#include "platform/Files.h"

namespace q4726 {

namespace {

// A row's position in kLanguages is the language index, so rows must not be reordered; the row at
// index 4 has the identifier 0 and stands for the program's own texts.
struct LanguageRow {
    uint32_t localeId;
    const char* extension;
};

// By language index.
constexpr std::array<LanguageRow, 29> kLanguages{{
    {1043, ".NLD"}, {2067, ".NLB"}, {1036, ".FRA"}, {2060, ".FRB"}, {0, ".EXE"},    {1031, ".DEU"},
    {1044, ".NOR"}, {1053, ".SVE"}, {3082, ".ES"},  {1027, ".CAT"}, {1045, ".PLK"}, {2070, ".PTG"},
    {1038, ".HUN"}, {1063, ".LTH"}, {1040, ".ITA"}, {1061, ".ETI"}, {1030, ".DAN"}, {1035, ".FIN"},
    {1025, ".ARA"}, {1062, ".LVI"}, {1049, ".RUS"}, {1058, ".UKR"}, {1055, ".TRK"}, {1032, ".ELL"},
    {1051, ".SKY"}, {1039, ".ISL"}, {1029, ".CSY"}, {1048, ".ROM"}, {1026, ".BGR"},
}};

constexpr uint8_t kOwnTexts = 4;

struct LocaleRow {
    QLocale::Language language;
    QLocale::Territory territory;
    uint32_t localeId;
};

// The locales of the language table, and a few neighbours that must not select a module.
constexpr LocaleRow kLocales[] = {
    {QLocale::Dutch, QLocale::Netherlands, 1043},       {QLocale::Dutch, QLocale::Belgium, 2067},
    {QLocale::French, QLocale::France, 1036},           {QLocale::French, QLocale::Belgium, 2060},
    {QLocale::French, QLocale::Canada, 3084},           {QLocale::French, QLocale::Switzerland, 4108},
    {QLocale::German, QLocale::Germany, 1031},          {QLocale::German, QLocale::Switzerland, 2055},
    {QLocale::German, QLocale::Austria, 3079},          {QLocale::NorwegianBokmal, QLocale::Norway, 1044},
    {QLocale::NorwegianNynorsk, QLocale::Norway, 2068}, {QLocale::Swedish, QLocale::Sweden, 1053},
    {QLocale::Spanish, QLocale::Spain, 3082},           {QLocale::Spanish, QLocale::Mexico, 2058},
    {QLocale::Catalan, QLocale::Spain, 1027},           {QLocale::Polish, QLocale::Poland, 1045},
    {QLocale::Portuguese, QLocale::Portugal, 2070},     {QLocale::Portuguese, QLocale::Brazil, 1046},
    {QLocale::Hungarian, QLocale::Hungary, 1038},       {QLocale::Lithuanian, QLocale::Lithuania, 1063},
    {QLocale::Italian, QLocale::Italy, 1040},           {QLocale::Estonian, QLocale::Estonia, 1061},
    {QLocale::Danish, QLocale::Denmark, 1030},          {QLocale::Finnish, QLocale::Finland, 1035},
    {QLocale::Arabic, QLocale::SaudiArabia, 1025},      {QLocale::Latvian, QLocale::Latvia, 1062},
    {QLocale::Russian, QLocale::Russia, 1049},          {QLocale::Ukrainian, QLocale::Ukraine, 1058},
    {QLocale::Turkish, QLocale::Turkey, 1055},          {QLocale::Greek, QLocale::Greece, 1032},
    {QLocale::Slovak, QLocale::Slovakia, 1051},         {QLocale::Icelandic, QLocale::Iceland, 1039},
    {QLocale::Czech, QLocale::CzechRepublic, 1029},     {QLocale::Romanian, QLocale::Romania, 1048},
    {QLocale::Bulgarian, QLocale::Bulgaria, 1026},      {QLocale::English, QLocale::UnitedStates, 1033},
    {QLocale::English, QLocale::UnitedKingdom, 2057},
};

// Case-folded catalogue text to its first position; built on first use.
const QHash<QString, int>& catalogueIndex() {
    // A static local is initialised once, even with several threads calling; the catalogue is
    // therefore folded a single time.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto texts = catalogue();
        h.reserve(qsizetype(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i) {
            const QString key = QString::fromUtf8(texts[i]).toCaseFolded();
            // Texts that differ only in case share a key, and the first one wins: with equal texts
            // at positions 3 and 9, both translate through module entry 3.
            if (!h.contains(key))
                h.insert(key, int(i));
        }
        return h;
    }();
    return index;
}

} // namespace

// For example 1036 gives index 2, while 3084 is in no row and gives 4, as does the 0 of an unknown
// locale.
uint8_t LanguageIndexOfLocale(uint32_t localeId) {
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (i != kOwnTexts && kLanguages[i].localeId == localeId)
            return uint8_t(i);
    }
    return kOwnTexts;
}

QString languageModuleExtension(uint8_t languageIndex) {
    return QString::fromLatin1(languageIndex < kLanguages.size() ? kLanguages[languageIndex].extension
                                                                 : kLanguages[kOwnTexts].extension);
}

uint32_t localeIdOf(const QLocale& locale) {
    // Language and territory must both match; there is no fallback to the language alone. French
    // in Canada gives 3084, which LanguageIndexOfLocale() does not list, so it keeps the program's
    // own texts rather than taking the module for France.
    for (const LocaleRow& row : kLocales) {
        if (row.language == locale.language() && row.territory == locale.territory())
            return row.localeId;
    }
    return 0;
}

QString programBaseName(const QString& programPath) {
    const QString name = QFileInfo(programPath).fileName();
    // Cuts at the first dot, not the last: "Tool.1.2" becomes "Tool". A name that begins with a
    // dot becomes empty, and start() then loads no module.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

TResStrings::Start TResStrings::systemStart(const QString& programPath) {
    return Start{programBaseName(programPath), QDir::currentPath(), localeIdOf(QLocale::system())};
}

void TResStrings::start(const Start& start) {
    // All four members are set anew before any early return, so a second start() keeps nothing of
    // the module loaded by the first.
    m_languageIndex = LanguageIndexOfLocale(start.localeId);
    m_module.clear();
    m_moduleFileName.clear();
    m_moduleError.clear();
    // The program's own texts are compiled in; index 4 has no module to read.
    if (m_languageIndex == kOwnTexts || start.programBaseName.isEmpty())
        return;

    const QString name = start.programBaseName + languageModuleExtension(m_languageIndex);
    const QString found = findEntryIgnoringCase(start.currentFolder, name);
    // When nothing was found, the expected path is kept, so moduleFileName() can tell what was
    // looked for and read() reports the missing file.
    m_moduleFileName = found.isEmpty() ? QDir(start.currentFolder).filePath(name) : found;
    LanguageModule module = LanguageModule::read(m_moduleFileName);
    // Entries are taken even when there is an error: those before a malformed line stay in use and
    // later positions remain untranslated.
    m_module = std::move(module.entries);
    m_moduleError = std::move(module.error);
}

QString TResStrings::Translate(const QString& text) const {
    // Without a module there is nothing to look up, and the catalogue index need not be built.
    if (m_module.isEmpty())
        return text;
    const auto& index = catalogueIndex();
    const auto it = index.constFind(text.toCaseFolded());
    // A module may be shorter than the catalogue; positions past its end keep the original text.
    if (it == index.constEnd() || *it >= m_module.size())
        return text;
    const QString& entry = m_module.at(*it);
    return entry.isEmpty() ? text : entry;
}

TResStrings& resStrings() {
    static TResStrings instance;
    return instance;
}

QString Translate(const QString& text) {
    return resStrings().Translate(text);
}

} // namespace q4726
