#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace q4726 {

// The language index of the program's own texts (the order of T4726Language) for a Windows locale identifier:
// only the identifiers the language table lists select a module; every other gives 4, the program's own
// texts.
uint8_t LanguageIndexOfLocale(uint32_t localeId);
// The extension of the module file of a language index, ".NLD" to ".BGR"; ".EXE" for 4 and for any index
// beyond the table.
QString languageModuleExtension(uint8_t languageIndex);
// The Windows locale identifier of a locale, from its language and territory; 0 for one we do not know.
uint32_t localeIdOf(const QLocale& locale);
// The program's file name without its folder, cut before its first ".".
QString programBaseName(const QString& programPath);

// The translation of the catalogue's texts through the language module chosen by the locale.
class TResStrings {
public:
    struct Start {
        QString programBaseName;
        QString currentFolder;
        uint32_t localeId = 0;
    };
    // What the program starts with: its base name from the path it was started under, the current folder and
    // the system locale.
    static Start systemStart(const QString& programPath);

    // Index 4 and no module until start() runs: every text stays as it is.
    TResStrings() = default;

    // Chooses the language and loads its module from the current folder. A missing or unreadable module
    // leaves the program's own texts; no message is shown.
    void start(const Start& start);

    // The module's entry at the catalogue position of text (compared without regard to case, first match),
    // or text itself when it is no catalogue text or the module has nothing at that position.
    QString Translate(const QString& text) const;

    uint8_t languageIndex() const { return m_languageIndex; }
    // The module file looked for; empty for index 4, which has none.
    QString moduleFileName() const { return m_moduleFileName; }
    int moduleCount() const { return int(m_module.size()); }
    // Why the module was not read, or not read to its end; empty otherwise.
    QString moduleError() const { return m_moduleError; }

private:
    uint8_t m_languageIndex = 4;
    QStringList m_module;
    QString m_moduleFileName;
    QString m_moduleError;
};

// The program-wide instance.
TResStrings& resStrings();

// A program text in the current language.
QString Translate(const QString& text);

} // namespace q4726
