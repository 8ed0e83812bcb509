#pragma once

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/settings/PropertyComponent.h"

namespace q4726 {

// The objects one edit is written to, in order; not owned.
using PropObjects = QList<TPropBase*>;

// What every property editor shares, without widgets: the objects it edits, the setting, the text shown right
// after attaching and each object's value from then, the write to every object and the way back.
class TPropEditCore {
public:
    TPropBase* Target() const { return m_objects.isEmpty() ? nullptr : m_objects.first().data(); }
    PropObjects Objects() const;
    const QString& PropName() const { return m_propName; }
    const QStringList& OldValues() const { return m_oldValues; }
    QString AttachText;

    // Edits one object, or nothing with null; remembers its value. False when nothing is attached.
    bool Attach(TPropBase* object, const QString& propName);
    // Edits the host's objects; an empty list leaves no object to write to and gives false.
    bool AttachList(const PropObjects& objects, const QString& propName);
    // Edits nothing any more.
    void Detach();

    // Each object's current value text, in order.
    void RememberValues();
    // Target's current value text; empty without a target or when it cannot be read.
    QString CurrentValue() const;
    // Whether every object already holds text: writing it would change nothing.
    bool AllHold(const QString& text) const;
    // Writes text to every object; one whose write fails gets its remembered value back. False when any
    // write failed.
    bool ApplyValue(const QString& text);
    bool ApplyValue(const QString& propName, const QString& text);
    // Every object gets its remembered value back where it holds another one; errors are ignored.
    void Revert();
    // The setting's text for an error code of the checks (TErrorCode); empty when none is registered.
    QString ErrorText(uint8_t code) const;

    // The editor's maximum text length: the setting's, 0 meaning none.
    int MaxLength() const;

private:
    QList<QPointer<TPropBase>> m_objects;
    QString m_propName;
    QStringList m_oldValues;
};

// Writes one setting of one object by name; false when the text did not convert or was not stored.
bool writeSetting(TPropBase* object, const QString& propName, const QString& text);
// Reads one setting as text; empty when it cannot be read.
QString readSetting(TPropBase* object, const QString& propName);

// --- characters --------------------------------------------------------------------------------------------

// What a text editor does with one typed character.
struct TypedChar {
    enum Action { Insert, Drop, Beep };
    Action action = Insert;
    QChar ch; // what is inserted
};
using CharFilter = std::function<TypedChar(QChar)>;

// Characters of the setting's set; Tab dropped, every other character beeps.
CharFilter stringCharFilter(const TCharSet& allowed);
// Digits; Tab and Enter dropped, every other character beeps.
CharFilter digitCharFilter();
// A space becomes '_'; the double quote and ! # $ % & ' ( ) * + , . / : ; < > ? @ \ ^ { | } ~ are dropped.
CharFilter nameCharFilter();
// Digits, '#', '*' and ','; every other character beeps.
CharFilter dialCharFilter();
// Hexadecimal digits in upper case, with 'Z' when allowZ; Tab dropped, every other character beeps.
CharFilter hexCharFilter(bool allowZ);
// Digits; Enter and Tab dropped, every other character beeps.
CharFilter cidCharFilter();
// The text as the filter lets it in: mapped characters kept, the others left out. Pasted text and the text
// committed pass through this, so they hold only what typing could have produced.
QString filterText(const CharFilter& filter, const QString& text);

// --- checks ------------------------------------------------------------------------------------------------

// The integer editor's checks of an entry: the value range (codes 1 and 2), then the length (code 0). The
// text read as a decimal number, or 0 when it is none. -1 when the entry passes.
int integerEntryError(const TPropBase& object, const QString& propName, const QString& text);
// The length check of the text editors: code 0 when the setting has a maximum length other than 0 and the
// text is longer than it or shorter than the minimum length; -1 otherwise.
int lengthError(const TPropBase& object, const QString& propName, const QString& text);
// The hexadecimal editor's check: when the setting has a maximum length, the text must have exactly that
// length (code 0); -1 when it passes.
int hexEntryError(const TPropBase& object, const QString& propName, const QString& text);
// The digits-only editor's checks: length (0), range (1, 2), the class's own check (3); -1 when it passes.
int cidEntryError(TPropBase& object, const QString& propName, const QString& text);
// The serial-number editor's checks: length (0), then the class's own check (3) unless the text is ten '0'
// characters, which mean that no serial number is set; -1 when it passes.
int serialEntryError(TPropBase& object, const QString& propName, const QString& text);
// Four octets that form a subnet mask: each a number whose one bits run from the top, and only 0 once one
// differs from 255.
bool isSubnetMask(const QStringList& octets);

// The coder frame's zero-tail rule: a run of non-zero values followed only by zeros.
struct CoderCheck {
    bool passes = true;
    int zeroField = 5;      // the first field holding 0, 1-based; 5 when none
    int offendingField = 0; // the first later field holding another value; 0 when none
};
// Values as the fields hold them; an empty field or one that is no number counts as 0.
CoderCheck checkCoderZeroTail(const std::array<QString, 4>& fields);

// Text to int the editors' way: a decimal number, or 0 when it is none.
qint32 textAsNumber(const QString& text);

// --- times and dates ---------------------------------------------------------------------------------------

// A stored time of day: "H:mm" or "HH:mm" (hours 0 to 23, minutes 0 to 59), surrounding blanks ignored.
// Nothing for anything else, such as "", "24:00" or "9.00".
std::optional<QTime> parseTimeText(const QString& text);
// A stored date: a day number (days since 30/12/1899, the fraction being the time of day, in the
// United States number format) or a date in the short date format of the locale.
std::optional<QDate> parseDateText(const QString& text);

// --- edit masks --------------------------------------------------------------------------------------------

// An edit mask of digit positions (required or optional) and literal characters that are saved with the text.
// Positions not typed yet are blanks.
class MaskBuffer {
public:
    // Four required digits.
    static MaskBuffer fourDigits();
    // An optional three-digit area code in parentheses, then three and four required digits joined by '-'.
    static MaskBuffer telephone();

    // The value: literals and digits, a blank position as a space.
    QString text() const;
    // What the editor shows: typed digits as secret when it is not null, blanks as '_'.
    QString display(QChar secret = QChar()) const;
    bool isComplete() const;
    bool isBlank() const;
    int size() const { return int(m_slots.size()); }
    int cursor() const { return m_cursor; }

    // Fills the positions from a stored value: each position takes the value's character at its place when
    // it fits there.
    void setText(const QString& value);
    void clear();
    // Types a digit at the cursor and moves on; false (nothing changes) for another character or at the end.
    bool type(QChar c);
    void backspace();
    // Clears the position at the cursor; the digits after it move one position to the left.
    void erase();
    // Puts the cursor on the first position at or after pos that takes a digit.
    void setCursor(int pos);
    void moveLeft();
    void moveRight();
    void home();
    void end();

private:
    struct Slot {
        QChar literal; // null for a digit position
        bool required = false;
        QChar digit; // null while blank
    };
    static MaskBuffer fromPattern(const char* pattern);
    int nextEditable(int from) const;
    int previousEditable(int from) const;

    std::vector<Slot> m_slots;
    int m_cursor = 0;
};

// --- editor choice -----------------------------------------------------------------------------------------

// The in-place editors of the inspector, one per editor kind.
enum class EditorId : uint8_t {
    None,
    String,
    Integer,
    Enumeration,
    Memo,
    Telephone,
    DialString,
    Hex,
    HexZ,
    Date,
    Time,
    Coder,
    Address,
    SubnetMask,
    Digits,
    CentredString,
    DaylightSaving,
    CheckBox,
    Name,
    SerialNumber,
    Password,
};

// The editor of a setting: chosen by the low seven bits of its kind, kind 0 by the setting's type.
EditorId editorFor(uint8_t editorKind, SettingKind type);
// Whether the editor has the "..." button.
bool editorHasButton(EditorId id);

} // namespace q4726
