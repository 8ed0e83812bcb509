/*
 * Checks how the program's Portuguese texts are translated by position: the catalogue fixes the
 * order of the texts, a locale id picks a language index and a file extension, and a module file
 * gives one line per catalogue position. The helpers find positions by their text and build module
 * bytes from them. Tests that need a module write it to one shared temporary folder, start a fresh
 * TResStrings on that folder and compare what Translate returns. The folder outlives the single
 * test, so init empties it before each one.
 */
#include <QtTest>

#include "model/text/Catalogue.h"
#include "model/text/LanguageModule.h"
#include "model/text/ResStrings.h"

using namespace q4726;

namespace {

// The position must lie within the catalogue: a -1 from positionOf would become a huge index
// through the cast to size_t.
QString text(int position) {
    return QString::fromUtf8(catalogue()[size_t(position)]);
}

// Compares bytes from the start of the catalogue, so case and accents must match exactly and the
// first of equal texts wins. A text that is not there gives -1, which callers must not use as an
// index.
int positionOf(const char* utf8) {
    const auto texts = catalogue();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (qstrcmp(texts[i], utf8) == 0)
            return int(i);
    }
    return -1;
}

// A failed check in here returns from this helper only: Qt marks the test as failed, but the
// calling test runs on. The file is closed when f goes out of scope, so a caller can read it back
// at once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A module whose line for each listed position holds the given text; the positions between stay empty.
QByteArray moduleWith(const QList<std::pair<int, QString>>& translations) {
    // Positions 3 and 1 give last = 3 and so four entries, of which 0 and 2 stay empty. An empty
    // list leaves last at -1 and makes a module without entries.
    int last = -1;
    for (const auto& t : translations)
        last = std::max(last, t.first);
    QStringList entries(last + 1);
    // The order of the list does not matter, except that a position listed twice keeps its later
    // text.
    for (const auto& t : translations)
        entries[t.first] = t.second;
    return LanguageModule::format(entries);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, with init before every run.
class TestResStrings : public QObject {
    Q_OBJECT

private slots:
    void init();

    void catalogueKeepsItsPositions();
    void languageIndexOfLocaleId_data();
    void languageIndexOfLocaleId();
    void localeIdOfLocale_data();
    void localeIdOfLocale();
    void programBaseName_data();
    void programBaseName();

    void moduleTranslatesByPosition();
    void cyrillicModuleComesBackIntact();
    void moduleFileNameIgnoresCase();
    void noModuleLeavesTextsUnchanged_data();
    void noModuleLeavesTextsUnchanged();
    void brokenModules_data();
    void brokenModules();
    void moduleFormatRoundTrip();
    void oversizedModuleIsNotRead();

private:
    // Made once with the test object and removed with it, so all tests and rows write to the same
    // folder.
    QTemporaryDir m_dir;
};

void TestResStrings::init() {
    QVERIFY(m_dir.isValid());
    // A module such as NUV-QZ.DEU left by one test would otherwise be found by a later one that
    // expects no module for that language.
    for (const QString& f : QDir(m_dir.path()).entryList(QDir::Files))
        QFile::remove(m_dir.filePath(f));
}

void TestResStrings::catalogueKeepsItsPositions() {
    // Modules translate by position: these must never move.
    QCOMPARE(text(0), QStringLiteral("A aplicação em execução - impossível iniciar outra instância!"));
    QCOMPARE(text(1), QStringLiteral("Utilitário de Configuração: Erro"));
    QCOMPARE(text(2), QStringLiteral("Não ligado ao painel, deseja estabelecer ligação?"));
    QCOMPARE(text(3), QStringLiteral("Pretende sair do programa?"));
    QCOMPARE(text(4), QStringLiteral("Pretende guardar o projecto?"));
    // positionOf stops at the first match, so these checks also show that no earlier entry holds
    // the same text.
    QCOMPARE(positionOf("Árabe"), 8);
    QCOMPARE(positionOf("Esloveno"), 41);
    QCOMPARE(positionOf("Nada"), 42);
    QCOMPARE(positionOf("Unexpected fault"), 51);
    for (const char* t : catalogue()) {
        // A null or empty entry stops the test here. After that, fromUtf8 puts a replacement
        // character where bytes are invalid, so a malformed text cannot come back byte for byte.
        QVERIFY(t && *t);
        // Valid UTF-8 that survives a round trip.
        QCOMPARE(QString::fromUtf8(t).toUtf8(), QByteArray(t));
    }
}

void TestResStrings::languageIndexOfLocaleId_data() {
    // QFETCH wants exactly the type of the column, and the row 0xFFFFFFFF needs the unsigned
    // range.
    QTest::addColumn<uint>("localeId");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("extension");
    // The whole id decides, not just its language: 1043 gives index 0 and 2067 gives 1, while an
    // id without a module language, such as 1046 or 0, falls back to index 4 with ".EXE".
    const struct {
        uint id;
        int index;
        const char* ext;
    } rows[] = {
        {1043, 0, ".NLD"},
        {2067, 1, ".NLB"},
        {1036, 2, ".FRA"},
        {2060, 3, ".FRB"},
        {1031, 5, ".DEU"},
        {1044, 6, ".NOR"},
        {1053, 7, ".SVE"},
        {3082, 8, ".ES"},
        {1027, 9, ".CAT"},
        {1045, 10, ".PLK"},
        {2070, 11, ".PTG"},
        {1038, 12, ".HUN"},
        {1063, 13, ".LTH"},
        {1040, 14, ".ITA"},
        {1061, 15, ".ETI"},
        {1030, 16, ".DAN"},
        {1035, 17, ".FIN"},
        {1025, 18, ".ARA"},
        {1062, 19, ".LVI"},
        {1049, 20, ".RUS"},
        {1058, 21, ".UKR"},
        {1055, 22, ".TRK"},
        {1032, 23, ".ELL"},
        {1051, 24, ".SKY"},
        {1039, 25, ".ISL"},
        {1029, 26, ".CSY"},
        {1048, 27, ".ROM"},
        {1026, 28, ".BGR"},
        // Same languages, other locales: the program's own texts.
        {1033, 4, ".EXE"},
        {1034, 4, ".EXE"},
        {1046, 4, ".EXE"},
        {2057, 4, ".EXE"},
        {0, 4, ".EXE"},
        {0xFFFFFFFF, 4, ".EXE"},
    };
    for (const auto& r : rows)
        QTest::newRow(qPrintable(QString::number(r.id))) << r.id << r.index << QString::fromLatin1(r.ext);
}

void TestResStrings::languageIndexOfLocaleId() {
    QFETCH(uint, localeId);
    QFETCH(int, index);
    QFETCH(QString, extension);
    QCOMPARE(int(LanguageIndexOfLocale(localeId)), index);
    // Takes the index from the row and not the one just computed, so that the extension table is
    // checked on its own.
    QCOMPARE(languageModuleExtension(uint8_t(index)), extension);
}

void TestResStrings::localeIdOfLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<uint>("localeId");
    QTest::addColumn<int>("index");
    // The u suffix keeps the value a uint, as the column was declared; a plain int would not match
    // it.
    QTest::newRow("nl_NL") << "nl_NL" << 1043u << 0;
    QTest::newRow("nl_BE") << "nl_BE" << 2067u << 1;
    QTest::newRow("fr_BE") << "fr_BE" << 2060u << 3;
    QTest::newRow("de_DE") << "de_DE" << 1031u << 5;
    QTest::newRow("nb_NO") << "nb_NO" << 1044u << 6;
    QTest::newRow("es_ES") << "es_ES" << 3082u << 8;
    QTest::newRow("pt_PT") << "pt_PT" << 2070u << 11;
    QTest::newRow("pt_BR") << "pt_BR" << 1046u << 4;
    QTest::newRow("ru_RU") << "ru_RU" << 1049u << 20;
    QTest::newRow("bg_BG") << "bg_BG" << 1026u << 28;
    QTest::newRow("en_US") << "en_US" << 1033u << 4;
    QTest::newRow("en_GB") << "en_GB" << 2057u << 4;
    // An id of its own is not enough for a module: de_AT has 3079 and still ends at index 4, while
    // de_DE gets 5.
    QTest::newRow("de_AT") << "de_AT" << 3079u << 4;
    // A locale without an id gives 0 and so index 4, although the Arabic id 1025 maps to 18.
    QTest::newRow("ar_EG") << "ar_EG" << 0u << 4;
    QTest::newRow("C") << "C" << 0u << 4;
}

void TestResStrings::localeIdOfLocale() {
    QFETCH(QString, locale);
    QFETCH(uint, localeId);
    QFETCH(int, index);
    QCOMPARE(localeIdOf(QLocale(locale)), localeId);
    QCOMPARE(int(LanguageIndexOfLocale(localeIdOf(QLocale(locale)))), index);
}

void TestResStrings::programBaseName_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");
    QTest::newRow("windows name") << "/opt/q4726/NUV-QZ.EXE"
                                  << "NUV-QZ";
    QTest::newRow("no extension") << "/usr/bin/NUV-QMH"
                                  << "NUV-QMH";
    QTest::newRow("cut at the first dot") << "build/NUV-QZ.old.EXE"
                                          << "NUV-QZ";
    QTest::newRow("dot in a folder name") << "/opt/q4726.1/NUV-QZ"
                                          << "NUV-QZ";
}

void TestResStrings::programBaseName() {
    QFETCH(QString, path);
    QFETCH(QString, base);
    // Needs the namespace, because inside this class the bare name finds the test slot, which
    // takes no arguments.
    QCOMPARE(q4726::programBaseName(path), base);
}

void TestResStrings::moduleTranslatesByPosition() {
    const int quit = positionOf("Pretende sair do programa?");
    const int save = positionOf("Pretende guardar o projecto?");
    const int portuguese = positionOf("Português");
    // Only two positions get a text; those before and between them become empty lines that hold
    // the later ones in place.
    writeFile(m_dir.filePath("NUV-QZ.DEU"), moduleWith({{quit, QStringLiteral("Programm beenden?")},
                                                        {portuguese, QStringLiteral("Portugiesisch")}}));

    TResStrings strings;
    // Base name, folder and locale id together lead to the file: 1031 gives index 5 and ".DEU",
    // hence NUV-QZ.DEU.
    strings.start({QStringLiteral("NUV-QZ"), m_dir.path(), 1031});
    QCOMPARE(int(strings.languageIndex()), 5);
    QVERIFY2(strings.moduleError().isEmpty(), qPrintable(strings.moduleError()));
    // The count takes in the empty lines, so it is the highest translated position plus one and
    // not 2.
    QCOMPARE(strings.moduleCount(), portuguese + 1);

    QCOMPARE(strings.Translate(QStringLiteral("Pretende sair do programa?")),
             QStringLiteral("Programm beenden?"));
    // Looked up without regard to case.
    QCOMPARE(strings.Translate(QStringLiteral("PRETENDE SAIR DO PROGRAMA?")),
             QStringLiteral("Programm beenden?"));
    // The lookup has to fold case beyond ASCII as well, here Ê against ê.
    QCOMPARE(strings.Translate(QStringLiteral("PORTUGUÊS")), QStringLiteral("Portugiesisch"));
    // An empty line leaves its text as it is and shifts nothing after it.
    QVERIFY(save < portuguese);
    QCOMPARE(strings.Translate(text(save)), text(save));
    // Beyond the module's entries, and not a catalogue text.
    QCOMPARE(strings.Translate(QStringLiteral("Esloveno")), QStringLiteral("Esloveno"));
    // A translation is no catalogue text itself, so translating a text a second time changes
    // nothing.
    QCOMPARE(strings.Translate(QStringLiteral("Programm beenden?")), QStringLiteral("Programm beenden?"));
    QCOMPARE(strings.Translate(QString()), QString());
}

void TestResStrings::cyrillicModuleComesBackIntact() {
    const QString quit = QStringLiteral("Выйти из программы?");
    const QString multiLine = QStringLiteral("Ошибка:\nпуть C:\\Проекты\\ «ЩЖЁ»");
    const QString bulgarian = QStringLiteral("Български");
    // Búlgaro sets the size of the list, so its position must be above those of the other two
    // texts, 3 and 1.
    QStringList entries(positionOf("Búlgaro") + 1);
    entries[positionOf("Pretende sair do programa?")] = quit;
    entries[positionOf("Utilitário de Configuração: Erro")] = multiLine;
    entries[positionOf("Búlgaro")] = bulgarian;
    // Written by hand as a translator would: signature, then one escaped line per position.
    QByteArray bytes("Q4726 language module 1\n");
    // Backslashes are doubled before line breaks are escaped; the other way round, the backslash
    // of each new "\n" would be doubled too and read back as text. The entries end in CRLF and the
    // signature in a bare LF, so the reader must accept both and keep the CR out of the text.
    for (const QString& e : entries)
        bytes += e.toUtf8().replace("\\", "\\\\").replace("\n", "\\n") + "\r\n";
    writeFile(m_dir.filePath("NUV-QMH.RUS"), bytes);

    TResStrings strings;
    strings.start({QStringLiteral("NUV-QMH"), m_dir.path(), 1049});
    QVERIFY2(strings.moduleError().isEmpty(), qPrintable(strings.moduleError()));
    QCOMPARE(strings.Translate(QStringLiteral("Pretende sair do programa?")), quit);
    QCOMPARE(strings.Translate(QStringLiteral("Utilitário de Configuração: Erro")), multiLine);
    QCOMPARE(strings.Translate(QStringLiteral("Búlgaro")), bulgarian);
}

void TestResStrings::moduleFileNameIgnoresCase() {
    const int quit = positionOf("Pretende sair do programa?");
    writeFile(m_dir.filePath("nuv-qz.es"), moduleWith({{quit, QStringLiteral("¿Salir del programa?")}}));
    TResStrings strings;
    strings.start({QStringLiteral("NUV-QZ"), m_dir.path(), 3082});
    // The name reported is the one found on the disk, not the one built from the base name and
    // ".ES".
    QCOMPARE(QFileInfo(strings.moduleFileName()).fileName(), QStringLiteral("nuv-qz.es"));
    QCOMPARE(strings.Translate(QStringLiteral("Pretende sair do programa?")),
             QStringLiteral("¿Salir del programa?"));
}

void TestResStrings::noModuleLeavesTextsUnchanged_data() {
    // otherFolder is a flag and not a path, since the second folder exists only once the test
    // runs.
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<bool>("otherFolder");
    QTest::addColumn<uint>("localeId");
    QTest::newRow("started from another folder") << "NUV-QZ" << true << 1031u;
    QTest::newRow("program of another name") << "NUV-QMH" << false << 1031u;
    QTest::newRow("Brazilian Portuguese is not Portuguese") << "NUV-QZ" << false << 1046u;
    QTest::newRow("the program's own language") << "NUV-QZ" << false << 2057u;
}

void TestResStrings::noModuleLeavesTextsUnchanged() {
    QFETCH(QString, baseName);
    QFETCH(bool, otherFolder);
    QFETCH(uint, localeId);
    const int quit = positionOf("Pretende sair do programa?");
    const QByteArray module = moduleWith({{quit, QStringLiteral("Translated")}});
    // All three files are well-formed modules. NUV-QZ.EXE is there because locales 1046 and 2057
    // lead to index 4 and ".EXE": a count of 0 then shows that the program's own language loads no
    // module, even if a file of that name could be read as one.
    for (const char* ext : {".DEU", ".PTG", ".EXE"})
        writeFile(m_dir.filePath(QStringLiteral("NUV-QZ") + QLatin1String(ext)), module);
    QTemporaryDir elsewhere;

    TResStrings strings;
    strings.start({baseName, otherFolder ? elsewhere.path() : m_dir.path(), localeId});
    QCOMPARE(strings.moduleCount(), 0);
    QCOMPARE(strings.Translate(QStringLiteral("Pretende sair do programa?")),
             QStringLiteral("Pretende sair do programa?"));
    // An untranslated text comes back in the caller's spelling, not in the catalogue's.
    QCOMPARE(strings.Translate(QStringLiteral("pretende sair do programa?")),
             QStringLiteral("pretende sair do programa?"));
}

void TestResStrings::brokenModules_data() {
    // entries is the number of lines kept, and complete tells whether the parser ends without an
    // error. The two are separate: a bare signature is complete with 0 entries, while a broken
    // line gives an error and keeps the lines before it.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("complete");
    QTest::newRow("empty file") << QByteArray() << 0 << false;
    QTest::newRow("no signature") << QByteArray("Programm beenden?\n") << 0 << false;
    QTest::newRow("signature only") << QByteArray("Q4726 language module 1\n") << 0 << true;
    // The BOM must not hide the signature, and the last line counts without a line end, so "a" and
    // "b" make 2 entries.
    QTest::newRow("BOM, CRLF, no final line end")
        << QByteArray("\xEF\xBB\xBFQ4726 language module 1\r\na\r\nb") << 2 << true;
    // Only "a" is kept: reading stops at the bad line, and "c" after it is dropped as well.
    QTest::newRow("unknown escape keeps the lines before")
        << QByteArray("Q4726 language module 1\na\nb\\q\nc\n") << 1 << false;
    QTest::newRow("lone backslash at the end") << QByteArray("Q4726 language module 1\na\\\n") << 0 << false;
    // The byte C3 opens a two-byte character that a line end cannot complete, so this line fails
    // and only "a" remains.
    QTest::newRow("bad UTF-8") << QByteArray("Q4726 language module 1\na\nb\xC3\nc\n") << 1 << false;
    QTest::newRow("Latin-1 instead of UTF-8")
        << QByteArray("Q4726 language module 1\nPortugu\xEAs\n") << 0 << false;
    QByteArray many("Q4726 language module 1\n");
    // One line more than allowed: the first maxEntries are kept and the rest is an error. At two
    // bytes a line the file must also stay within maxBytes, because the test loads it through
    // start too.
    many += QByteArray("x\n").repeated(LanguageModule::maxEntries + 1);
    QTest::newRow("too many entries") << many << LanguageModule::maxEntries << false;
}

void TestResStrings::brokenModules() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    QFETCH(bool, complete);
    const LanguageModule parsed = LanguageModule::parse(bytes);
    QCOMPARE(parsed.entries.size(), entries);
    QCOMPARE(parsed.error.isEmpty(), complete);

    // Whatever was read lines up with the catalogue; start-up goes on without a message.
    writeFile(m_dir.filePath("NUV-QZ.ITA"), bytes);
    TResStrings strings;
    strings.start({QStringLiteral("NUV-QZ"), m_dir.path(), 1040});
    QCOMPARE(strings.moduleCount(), entries);
    // Position 0 stands for the whole module: the first line read replaces text 0, and when there
    // is none, or it is empty, the program's own text stays.
    const QString expected =
        entries > 0 && !parsed.entries.first().isEmpty() ? parsed.entries.first() : text(0);
    QCOMPARE(strings.Translate(text(0)), expected);
}

void TestResStrings::moduleFormatRoundTrip() {
    const QStringList entries{
        QStringLiteral("plain"),
        QString(),
        QStringLiteral("back\\slash and \\n that is no line break"),
        QStringLiteral("ends in a backslash\\"),
        QStringLiteral("two\nlines\r\nand\ta tab"),
        QStringLiteral("Ελληνικά, עברית, العربية, Łódź, 😀"),
    };
    const QByteArray bytes = LanguageModule::format(entries);
    // One line end for the signature and one for each of the six entries makes 7, so the line
    // breaks inside the texts were escaped and not written out.
    QCOMPARE(bytes.count('\n'), entries.size() + 1);
    const LanguageModule parsed = LanguageModule::parse(bytes);
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    // The null string in the list comes back as an empty one; the comparison treats the two as
    // equal.
    QCOMPARE(parsed.entries, entries);
}

void TestResStrings::oversizedModuleIsNotRead() {
    QByteArray bytes("Q4726 language module 1\n");
    // The filler alone fills maxBytes, so the signature pushes the file over the limit.
    bytes += QByteArray(LanguageModule::maxBytes, 'x');
    writeFile(m_dir.filePath("NUV-QZ.FIN"), bytes);
    TResStrings strings;
    strings.start({QStringLiteral("NUV-QZ"), m_dir.path(), 1035});
    QCOMPARE(strings.moduleCount(), 0);
    QVERIFY(!strings.moduleError().isEmpty());
}

// Runs the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestResStrings)
#include "tst_resstrings.moc"
