/*
 * Converts four kinds of enumeration value name to and from a prefix-free stored text, and looks
 * up a caption and a code page for a panel display language. The stored direction cuts a fixed
 * number of characters, the reading direction puts the literal prefix back, so both must agree on
 * its length. The two lookups share one constant table indexed by the enumeration's ordinal.
 */
#include "model/settings/PropertyType.h"

#include <array>

namespace q4726 {

namespace {

// Cuts by length alone, so Lang_12 with 5 gives 12; a name no longer than the prefix gives an
// empty string.
QString dropPrefix(const QString& valueName, qsizetype prefixLength) {
    return valueName.mid(prefixLength);
}

// An empty codePage is a valid entry; it differs from an ordinal outside the table, for which
// languageEntry returns null.
struct LanguageEntry {
    const char* caption; // UTF-8
    const char* codePage;
};

// In TCurrentLanguage order.
constexpr std::array<LanguageEntry, 34> kLanguages{{
    {"Árabe", "windows-1256"},
    {"Checo", "windows-1250"},
    {"Dinam.", "windows-1252"},
    {"Holan.", "windows-1252"},
    {"Inglês", "windows-1252"},
    {"Estónio", "windows-1257"},
    {"Finland.", "windows-1252"},
    {"Francês", "windows-1252"},
    {"Alemão", "windows-1252"},
    {"Grego", "windows-1253"},
    {"Húngaro", "windows-1250"},
    {"Italiano", "windows-1252"},
    {"Látvio", "windows-1257"},
    {"Norueguês", "windows-1252"},
    {"Polaco", "windows-1250"},
    {"Português", "windows-1252"},
    {"Romeno", "windows-1250"},
    {"Russo", "windows-1251"},
    {"Espanhol", "windows-1252"},
    {"Sueco", "windows-1252"},
    {"Turco", "windows-1254"},
    {"Ucran.", ""},
    {"Francês belga", ""},
    {"Catalão", "windows-1252"},
    {"Flamengo", ""},
    {"Islandês", "windows-1252"},
    {"Eslova.", "windows-1250"},
    {"Lituano", "windows-1257"},
    {"Búlgaro", "windows-1251"},
    {"Sérvio", "windows-1250"},
    {"Croata", "windows-1250"},
    {"Hebrai.", "windows-1255"},
    {"Macedónio", "windows-1251"},
    {"Esloveno", "windows-1250"},
}};

const LanguageEntry* languageEntry(TCurrentLanguage language) {
    // A negative ordinal turns into a huge size_t, so the single upper bound check below covers
    // both ends.
    const auto i = size_t(language);
    return i < kLanguages.size() ? &kLanguages[i] : nullptr;
}

} // namespace

QString currentLanguageToStored(const QString& valueName) {
    return dropPrefix(valueName, 5);
}

QString currentLanguageFromStored(const QString& stored) {
    return QStringLiteral("Lang_") + stored;
}

QString numLoopToStored(const QString& valueName) {
    return dropPrefix(valueName, 2);
}

QString numLoopFromStored(const QString& stored) {
    return QStringLiteral("nl") + stored;
}

QString regionalModuleToStored(const QString& valueName) {
    return dropPrefix(valueName, 2);
}

QString regionalModuleFromStored(const QString& stored) {
    return QStringLiteral("rm") + stored;
}

QString localizationToStored(const QString& valueName) {
    return dropPrefix(valueName, 2);
}

QString localizationFromStored(const QString& stored) {
    return QStringLiteral("lo") + stored;
}

QString currentLanguageCaption(TCurrentLanguage language) {
    const LanguageEntry* e = languageEntry(language);
    return e ? QString::fromUtf8(e->caption) : QString();
}

QString currentLanguageCodePage(TCurrentLanguage language) {
    const LanguageEntry* e = languageEntry(language);
    // Callers get an empty string both for a language without a code page and for an ordinal
    // outside the table.
    return e ? QString::fromLatin1(e->codePage) : QString();
}

} // namespace q4726
