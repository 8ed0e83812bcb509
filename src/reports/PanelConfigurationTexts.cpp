/*
 * Turns stored panel codes and numbers into the words the configuration report prints. The code
 * tables are searched by exact text and the name tables are indexed by number, after storedInteger
 * has parsed the stored text. The table texts are UTF-8 literals that go through Translate at each
 * call, so a change of language shows in the next text asked for. A value without an entry still
 * yields something printable: the value itself, its translation or a default entry. The functions
 * share nothing but constant tables, so they can be called in any order.
 */
#include "reports/PanelConfigurationTexts.h"

#include <iterator>

#include "model/text/ResStrings.h"

namespace q4726 {

namespace {

// The code is compared as Latin-1 and the text is read as UTF-8, so accented letters may stand in
// the text but not in the code.
struct CodeText {
    const char* code;
    const char* text;
    bool input; // also a panel input type
};

// Two functions search this table: operatingModeText takes every row, inputTypeText only rows with
// the flag set. MCP therefore prints "MCP - Botoneira" as an operating mode, while as an input
// type it prints "MCP - " and whatever Translate gives for "MCP".
constexpr CodeText kModes[] = {
    {"UKSB", "Camp. esc. RU", true},
    {"RRST", "Reset Remoto", true},
    {"DNMC", "Alteração Modo Dia/Noite", true},
    {"FBAK", "Reconhecimento Bombeiros", true},
    {"FLTR", "Retorno Falha", true},
    {"LOGN", "Activation is logged with buzzer notification", true},
    {"LOG", "Activation is logged without buzzer notification", true},
    {"MCP", "Botoneira", false},
    {"MCPW", "Botoneira temporizada", false},
    {"SND", "Sirene", false},
    {"PRO", "Programável", false},
    {"ZMU", "Unid. Zona Conv.", false},
    {"FPROT", "Gas Control Unit", false},
    {"EXTFLT", "Falha Externa", false},
};

// zoneTypeText does not read the input flag, so its value has no effect in these rows.
constexpr CodeText kZoneTypes[] = {
    {"NCON", "Não confirmado", false},      {"CNA1", "Confirmado tipo A 1", false},
    {"CNA2", "Confirmado tipo A 2", false}, {"CNB1", "Confirmado tipo B 1", false},
    {"CNB2", "Confirmado tipo B 2", false}, {"CNC1", "Confirmado tipo C 1", false},
    {"CNC2", "Confirmado tipo C 2", false},
};

// Monday first: the panel file and the day/night objects number the days that way.
constexpr const char* kWeekdays[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};

// The position is the stored number minus one, so rows must not be reordered or inserted in
// between: number 3 is "Output 1", number 11 is "Relé 1 ". The blank that ends the relay names is
// part of the text handed to Translate.
constexpr const char* kOutputs[] = {
    "Out. Alarme Incêndio",
    "Output_Falha",
    "Output 1",
    "Output 2",
    "Output 3",
    "Output 4",
    "Output 5",
    "Output 6",
    "Output 7",
    "Output 8",
    "Relé 1 ",
    "Relé 2 ",
    "Relé 3 ",
    "Relé 4 ",
    "Relé 5 ",
    "Relé 6 ",
    "Relé 7 ",
    "Relé 8 ",
};

// Position plus one is the stored language number, so the order is fixed: 5 is "Inglês" and 16 is
// "Português".
constexpr const char* kLanguages[] = {
    "Árabe",   "Checo",         "Dinam.",  "Holan.",   "Inglês",    "Estónio",  "Finland.",
    "Francês", "Alemão",        "Grego",   "Húngaro",  "Italiano",  "Látvio",   "Norueguês",
    "Polaco",  "Português",     "Romeno",  "Russo",    "Espanhol",  "Sueco",    "Turco",
    "Ucran.",  "Francês belga", "Catalão", "Flamengo", "Islandês",  "Eslova.",  "Lituano",
    "Búlgaro", "Sérvio",        "Croata",  "Hebrai.",  "Macedónio", "Esloveno",
};

// The comparison is case-sensitive and the first match wins. The pointer leads into a constant
// table, so it stays valid after the call; callers must test it for null.
const CodeText* findCode(const CodeText* begin, const CodeText* end, const QString& code) {
    for (const CodeText* c = begin; c != end; ++c) {
        if (code == QLatin1String(c->code))
            return c;
    }
    return nullptr;
}

QString coded(const QString& code, const QString& text) {
    return code + QStringLiteral(" - ") + text;
}

// The entry of a 1-based name table, in the current language; a text that is no number counts as 1, another
// number has none.
template <size_t N>
QString tableEntry(const char* const (&table)[N], const QString& id) {
    // "3" reads table[2], which is "Quarta" for the weekdays; "abc" becomes 1 and reads "Segunda";
    // "0" and "8" are returned as they came. The test for n < 1 comes first so that no negative
    // number reaches the cast to size_t.
    const int n = storedInteger(id).value_or(1);
    if (n < 1 || size_t(n) > N)
        return id;
    return Translate(QString::fromUtf8(table[n - 1]));
}

} // namespace

std::optional<int> storedInteger(const QString& text) {
    bool ok = false;
    // Base 10 is fixed, so " 07 " gives 7 and "0x10" is refused. A number too large for int also
    // fails and gives nullopt.
    const int v = QStringView(text).trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

PanelTypeSet panelTypeSet(const QString& panelType) {
    static const struct {
        const char* name;
        PanelTypeSet set;
    } kTypes[] = {
        {"QZ-F1", {PanelBrand::Brx, false}},     {"QZ-F2", {PanelBrand::Brx, false}},
        {"QZ-FR", {PanelBrand::Brx, false}},     {"QZ-F1-FB", {PanelBrand::Brx, true}},
        {"QZ-F2-FB", {PanelBrand::Brx, true}},   {"QZ-FR-FB", {PanelBrand::Brx, true}},
        {"QZ-F1-SC", {PanelBrand::Brx, true}},   {"QZ-F2-SC", {PanelBrand::Brx, true}},
        {"QZ-FR-SC", {PanelBrand::Brx, true}},   {"QMH-AF1", {PanelBrand::Wod, false}},
        {"QMH-AF2", {PanelBrand::Wod, false}},   {"QMH-AFR", {PanelBrand::Wod, false}},
        {"QMH-AF1-FB", {PanelBrand::Wod, true}}, {"QMH-AF2-FB", {PanelBrand::Wod, true}},
        {"QMH-AFR-FB", {PanelBrand::Wod, true}}, {"QMH-AF1-SC", {PanelBrand::Wod, true}},
        {"QMH-AF2-SC", {PanelBrand::Wod, true}}, {"QMH-AFR-SC", {PanelBrand::Wod, true}},
    };
    // A new file stores "QZ_F1_FB"; every reader takes both spellings.
    QString type = panelType;
    type.replace(QLatin1Char('_'), QLatin1Char('-'));
    // Whole names are compared, case included, so a variant is recognised only if it has a row of
    // its own: "QZ_F1_FB" becomes "QZ-F1-FB" and gives Brx with the flag set, while an unlisted
    // suffix falls through to the default of no brand.
    for (const auto& t : kTypes) {
        if (type == QLatin1String(t.name))
            return t.set;
    }
    return {};
}

QString weekdayName(const QString& id) {
    return tableEntry(kWeekdays, id);
}

QString panelOutputName(const QString& id) {
    return tableEntry(kOutputs, id);
}

QString panelLanguageName(const QString& value) {
    // Unlike tableEntry, both kinds of bad value end at entry 5: text that is no number through
    // value_or, and a number such as 40 through the range check.
    int n = storedInteger(value).value_or(5);
    if (n < 1 || size_t(n) > std::size(kLanguages))
        n = 5;
    return Translate(QString::fromUtf8(kLanguages[n - 1]));
}

QString outputGroupName(const QString& id) {
    const std::optional<int> n = storedInteger(id);
    if (!n)
        return id;
    if (*n == 1)
        return Translate(QStringLiteral("Sirene"));
    if (*n == 2)
        return Translate(QStringLiteral("Bombeiros"));
    // The first two groups have fixed names, so the programmable ones count from 3: "5" prints as
    // group 3. The text ends in a blank and another is added, which is why two blanks stand before
    // the number.
    return Translate(QStringLiteral("Grupo programável ")) + QLatin1Char(' ') + QString::number(*n - 2);
}

QString controlText(const QString& value) {
    if (value == QLatin1String("ENB"))
        return coded(value, Translate(QStringLiteral("Enabled")));
    if (value == QLatin1String("DIS"))
        return coded(value, Translate(QStringLiteral("Disabled")));
    return coded(value, Translate(value));
}

QString inputTypeText(const QString& value) {
    const CodeText* c = findCode(std::begin(kModes), std::end(kModes), value);
    // A code that is found but is no input type takes the same path as an unknown one.
    if (c && c->input)
        return coded(value, Translate(QString::fromUtf8(c->text)));
    return coded(value, Translate(value));
}

QString operatingModeText(const QString& value) {
    if (const CodeText* c = findCode(std::begin(kModes), std::end(kModes), value))
        return coded(value, Translate(QString::fromUtf8(c->text)));
    // Here an unknown value prints without the "code - " prefix, unlike in the input and zone type
    // functions.
    return Translate(value);
}

QString zoneTypeText(const QString& value) {
    if (const CodeText* c = findCode(std::begin(kZoneTypes), std::end(kZoneTypes), value))
        return coded(value, Translate(QString::fromUtf8(c->text)));
    return coded(value, Translate(value));
}

QString zoneIndicatorText(const QString& value) {
    // New files store "Zone_None", older ones "ZONE_NONE".
    if (value.compare(QLatin1String("ZONE_NONE"), Qt::CaseInsensitive) == 0)
        return Translate(QStringLiteral("Sem zona"));
    if (value.compare(QLatin1String("ZONE_20"), Qt::CaseInsensitive) == 0)
        return Translate(QStringLiteral("20 zonas"));
    if (value.compare(QLatin1String("ZONE_40"), Qt::CaseInsensitive) == 0)
        return Translate(QStringLiteral("40 zonas"));
    return Translate(value);
}

QString deviceLedText(const QString& value) {
    // The match is exact, and the swapped word is returned untranslated.
    if (value == QLatin1String("Yes"))
        return QStringLiteral("No");
    if (value == QLatin1String("No"))
        return QStringLiteral("Yes");
    return value;
}

QString plainAddress(const QString& value) {
    // "007" becomes "7"; parsing and printing the number again is what drops the zeros and blanks.
    const std::optional<int> n = storedInteger(value);
    return n ? QString::number(*n) : value;
}

QString translatedValue(const QString& value) {
    return Translate(value);
}

} // namespace q4726
