#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace q4726 {

// A language module: a data-only UTF-8 text file. Its first line is the signature below; every further line
// is the translation of the catalogue text at the same position (the second line translates position 0).
// Within a line "\n" stands for a line break, "\t" for a tab, "\r" for a carriage return and "\\" for a
// backslash; a line may end in "\r\n". An empty line leaves the text at its position untranslated.
struct LanguageModule {
    static constexpr const char* signature = "Q4726 language module 1";
    static constexpr qint64 maxBytes = 8 * 1024 * 1024;
    static constexpr int maxEntries = 65536;

    // The entries read, by catalogue position; those before a malformed line when reading stopped there.
    QStringList entries;
    // Empty when the whole file was read.
    QString error;

    // Reads the file; a missing file gives no entries and an error.
    static LanguageModule read(const QString& path);
    static LanguageModule parse(const QByteArray& bytes);
    // The file text for the given entries, signature first.
    static QByteArray format(const QStringList& entries);

    static QString escapeEntry(const QString& text);
};

} // namespace q4726
