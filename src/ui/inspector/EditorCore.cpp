/*
 * Holds the logic behind the setting editors, apart from the widgets. TPropEditCore reads and
 * writes one setting as text on a list of objects and remembers the values found when attached, so
 * that they can be put back. Character filters answer each typed character with insert, drop or
 * beep, and the entry checks answer a whole text with -1 or an error code. MaskBuffer keeps digits
 * in fixed positions around literals, with a cursor that rests on an editable position or just
 * past the end. The rest parses times and dates and maps an editor kind to an editor.
 */
#include "ui/inspector/EditorCore.h"

#include <QLocale>
#include <cmath>

namespace q4726 {

// --- reading and writing -----------------------------------------------------------------------------------

bool writeSetting(TPropBase* object, const QString& propName, const QString& text) {
    if (!object)
        return false;
    // An exception from the setting becomes false, so callers treat a throw and a refused value
    // alike.
    try {
        return object->SetPropText(propName, text);
    } catch (...) {
        return false;
    }
}

// An empty result can mean no object, an exception or a setting that really is empty; callers
// cannot tell these apart.
QString readSetting(TPropBase* object, const QString& propName) {
    if (!object)
        return QString();
    try {
        return object->GetPropText(propName);
    } catch (...) {
        return QString();
    }
}

// An object destroyed since attaching stays in the list as a null entry, so callers must test each
// pointer.
PropObjects TPropEditCore::Objects() const {
    PropObjects objects;
    for (const QPointer<TPropBase>& o : m_objects)
        objects.append(o.data());
    return objects;
}

bool TPropEditCore::Attach(TPropBase* object, const QString& propName) {
    m_propName = propName;
    AttachText.clear();
    m_objects.clear();
    m_oldValues.clear();
    if (!object)
        return false;
    m_objects.append(object);
    // Reads through m_objects and m_propName, so both must be set before this call.
    RememberValues();
    return true;
}

bool TPropEditCore::AttachList(const PropObjects& objects, const QString& propName) {
    // An empty list releases the objects but keeps the earlier property name.
    if (objects.isEmpty()) {
        m_objects.clear();
        m_oldValues.clear();
        return false;
    }
    m_propName = propName;
    AttachText.clear();
    m_objects.clear();
    for (TPropBase* o : objects)
        m_objects.append(o);
    RememberValues();
    return true;
}

void TPropEditCore::Detach() {
    m_objects.clear();
    m_oldValues.clear();
}

// Adds one entry per object, an empty one for a destroyed object, so that index i means the same
// object in m_objects and m_oldValues. ApplyValue() and Revert() depend on that.
void TPropEditCore::RememberValues() {
    m_oldValues.clear();
    for (const QPointer<TPropBase>& o : m_objects)
        m_oldValues.append(readSetting(o.data(), m_propName));
}

QString TPropEditCore::CurrentValue() const {
    return readSetting(Target(), m_propName);
}

// Destroyed objects are skipped, so an empty list, or one whose objects are all gone, gives true.
bool TPropEditCore::AllHold(const QString& text) const {
    for (const QPointer<TPropBase>& o : m_objects) {
        if (o && readSetting(o.data(), m_propName) != text)
            return false;
    }
    return true;
}

bool TPropEditCore::ApplyValue(const QString& text) {
    return ApplyValue(m_propName, text);
}

// Does not stop at a refusal: if the second of three objects refuses, the first and third still
// keep the new text and the result is false. Destroyed objects do not count as failures.
bool TPropEditCore::ApplyValue(const QString& propName, const QString& text) {
    bool all = true;
    for (int i = 0; i < m_objects.size(); ++i) {
        TPropBase* o = m_objects.at(i).data();
        if (!o || writeSetting(o, propName, text))
            continue;
        all = false;
        // The remembered values belong to the attached setting, so a failed write to a different
        // one is not rolled back. The value is read first, and written back only if the failed
        // write changed it.
        if (propName.compare(m_propName, Qt::CaseInsensitive) == 0 && i < m_oldValues.size() &&
            readSetting(o, propName) != m_oldValues.at(i))
            writeSetting(o, propName, m_oldValues.at(i));
    }
    return all;
}

void TPropEditCore::Revert() {
    for (int i = 0; i < m_objects.size() && i < m_oldValues.size(); ++i) {
        TPropBase* o = m_objects.at(i).data();
        // A value that is already the remembered one is not written again: nothing reaches the file.
        if (o && readSetting(o, m_propName) != m_oldValues.at(i))
            writeSetting(o, m_propName, m_oldValues.at(i));
    }
}

QString TPropEditCore::ErrorText(uint8_t code) const {
    QString text;
    if (TPropBase* t = Target())
        t->GetErrorText(m_propName, code, text);
    return text;
}

int TPropEditCore::MaxLength() const {
    TPropBase* t = Target();
    // Gives 0 both without a target and for a negative maximum.
    return t ? std::max(0, t->GetMaxLength(m_propName, 0)) : 0;
}

// --- characters --------------------------------------------------------------------------------------------

namespace {

constexpr char16_t kTab = u'\t';
constexpr char16_t kEnter = u'\r';

// Accepts ASCII digits only, whereas QChar::isDigit() would also take digits of other scripts.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

TypedChar insert(QChar c) {
    return {TypedChar::Insert, c};
}
TypedChar drop() {
    return {TypedChar::Drop, QChar()};
}
TypedChar refuse() {
    return {TypedChar::Beep, QChar()};
}

} // namespace

// Tab is dropped silently even if the set allows it, and control characters below 32 are refused
// even if allowed. The set is captured by value, so the filter can outlive the argument.
CharFilter stringCharFilter(const TCharSet& allowed) {
    return [allowed](QChar c) {
        if (c == kTab)
            return drop();
        return allowed.allows(c) && c.unicode() >= 32 ? insert(c) : refuse();
    };
}

CharFilter digitCharFilter() {
    return [](QChar c) {
        if (isDigit(c))
            return insert(c);
        // Tab and Enter are keys of navigation here, not wrong input, so they cause no beep.
        return c == kTab || c == kEnter ? drop() : refuse();
    };
}

// Never answers with a beep: a space becomes an underscore, listed punctuation and control
// characters vanish, and the rest goes in, so "Hall 1!" ends as "Hall_1".
CharFilter nameCharFilter() {
    return [](QChar c) {
        static const QString dropped = QStringLiteral("\"!#$%&'()*+,./:;<>?@\\^{|}~");
        if (c == QLatin1Char(' '))
            return insert(QLatin1Char('_'));
        if (dropped.contains(c) || c.unicode() < 32)
            return drop();
        return insert(c);
    };
}

CharFilter dialCharFilter() {
    return [](QChar c) {
        return isDigit(c) || c == QLatin1Char('#') || c == QLatin1Char('*') || c == QLatin1Char(',')
                   ? insert(c)
                   : refuse();
    };
}

CharFilter hexCharFilter(bool allowZ) {
    return [allowZ](QChar c) {
        const QChar upper = c.toUpper();
        // Lower-case input is accepted and inserted in upper case, so "1f" becomes "1F".
        if (isDigit(c) || (upper >= QLatin1Char('A') && upper <= QLatin1Char('F')) ||
            (allowZ && upper == QLatin1Char('Z')))
            return insert(upper);
        return c == kTab ? drop() : refuse();
    };
}

CharFilter cidCharFilter() {
    return digitCharFilter();
}

// Runs a whole text through a typing filter. Dropped and refused characters are both left out
// without a sound: "12a-3" through the digit filter gives "123".
QString filterText(const CharFilter& filter, const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const TypedChar t = filter(c);
        if (t.action == TypedChar::Insert)
            out.append(t.ch);
    }
    return out;
}

// --- checks ------------------------------------------------------------------------------------------------

qint32 textAsNumber(const QString& text) {
    // Text that settingTextToInt() rejects by throwing counts as 0, so the range checks below
    // compare 0 with the limits and the coder check sees a zero.
    try {
        return settingTextToInt(text);
    } catch (...) {
        return 0;
    }
}

int lengthError(const TPropBase& object, const QString& propName, const QString& text) {
    if (!object.HasMaxLength(propName))
        return -1;
    const qint32 max = object.GetMaxLength(propName, 0);
    // A maximum of 0 means no length limit, and the minimum is then not checked either.
    if (max == 0)
        return -1;
    const qint64 length = text.size();
    return length > max || length < object.GetMinLength(propName) ? int(ecLength) : -1;
}

// The range is tested before the length, so a number that breaks both reports the range error.
// Unlike in lengthError(), a maximum length of 0 is taken literally here.
int integerEntryError(const TPropBase& object, const QString& propName, const QString& text) {
    if (object.HasRange(propName)) {
        const qint32 v = textAsNumber(text);
        if (v < object.GetMinValue(propName))
            return ecBelowMin;
        if (v > object.GetMaxValue(propName))
            return ecAboveMax;
    }
    if (object.HasMaxLength(propName)) {
        const qint64 length = text.size();
        if (length > object.GetMaxLength(propName, 0) || length < object.GetMinLength(propName))
            return ecLength;
    }
    return -1;
}

int hexEntryError(const TPropBase& object, const QString& propName, const QString& text) {
    // The maximum is the exact length required: with 4, "1A" is refused just as "12345" is.
    if (object.HasMaxLength(propName) && text.size() != object.GetMaxLength(propName, 0))
        return ecLength;
    return -1;
}

int cidEntryError(TPropBase& object, const QString& propName, const QString& text) {
    const int length = lengthError(object, propName, text);
    if (length >= 0)
        return length;
    if (object.HasRange(propName)) {
        const qint32 v = textAsNumber(text);
        if (v < object.GetMinValue(propName))
            return ecBelowMin;
        if (v > object.GetMaxValue(propName))
            return ecAboveMax;
    }
    // The setting's own check comes last, so it sees only texts that passed the length and range
    // tests.
    if (object.HasCustomCheck(propName) && object.IsValueInvalid(propName, text))
        return ecCustom;
    return -1;
}

int serialEntryError(TPropBase& object, const QString& propName, const QString& text) {
    const int length = lengthError(object, propName, text);
    if (length >= 0)
        return length;
    // Ten zeros skip the setting's own check, but only after passing the length check above.
    if (text == QString(10, QLatin1Char('0')))
        return -1;
    return object.IsValueInvalid(propName, text) ? int(ecCustom) : -1;
}

bool isSubnetMask(const QStringList& octets) {
    if (octets.size() != 4)
        return false;
    bool open = true; // every octet so far was 255
    for (const QString& text : octets) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok, 10);
        if (!ok || v < 0 || v > 255)
            return false;
        if (!open) {
            if (v != 0)
                return false;
            continue;
        }
        // The one bits must run from the top: 255, 254, 252, ..., 128 or 0.
        const int inverted = (~v) & 0xFF;
        // A valid octet inverts to a run of ones at the bottom, which shares no bit with itself
        // plus one. 240 inverts to 15, and 15 & 16 is 0; 253 inverts to 2, and 2 & 3 is 2, so it
        // is refused.
        if ((inverted & (inverted + 1)) != 0)
            return false;
        open = v == 255;
    }
    return true;
}

CoderCheck checkCoderZeroTail(const std::array<QString, 4>& fields) {
    CoderCheck check;
    for (int i = 0; i < 4; ++i) {
        if (textAsNumber(fields[size_t(i)]) == 0) {
            check.zeroField = i + 1;
            break;
        }
    }
    // zeroField counts from 1, so used as an index it is already the field after the zero. For 12,
    // 0, 5, 0 it is 2; the loop starts at index 2, finds the 5 and reports field 3.
    for (int i = check.zeroField; i < 4; ++i) {
        if (textAsNumber(fields[size_t(i)]) != 0) {
            check.passes = false;
            check.offendingField = i + 1;
            break;
        }
    }
    return check;
}

// --- times and dates ---------------------------------------------------------------------------------------

std::optional<QTime> parseTimeText(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // One or two digits before the colon and exactly two after: "7:05" passes, "7:5" does not. A
    // second colon fails the digit test below.
    if (colon < 1 || colon > 2 || t.size() - colon - 1 != 2)
        return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i != colon && !isDigit(t.at(i)))
            return std::nullopt;
    }
    const int hours = t.left(colon).toInt();
    const int minutes = t.mid(colon + 1).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return QTime(hours, minutes, 0);
}

std::optional<QDate> parseDateText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double days = QLocale::c().toDouble(t, &ok);
    // A plain number is read as days from 30 December 1899 with the fraction floored away, so
    // "2.75" gives 1 January 1900. The bound keeps the cast to qint64 in range; numbers beyond it
    // go on to the locale's date format.
    if (ok && std::isfinite(days) && std::abs(days) < 3.0e6)
        return QDate(1899, 12, 30).addDays(qint64(std::floor(days)));
    const QDate date = QLocale().toDate(t, QLocale::ShortFormat);
    if (date.isValid())
        return date;
    return std::nullopt;
}

// --- edit masks --------------------------------------------------------------------------------------------

MaskBuffer MaskBuffer::fromPattern(const char* pattern) {
    // '0' a required digit, '9' an optional one, anything else a literal.
    MaskBuffer m;
    for (const char* p = pattern; *p; ++p) {
        Slot s;
        // A digit position keeps its literal null, and this is how the other methods tell it from
        // fixed text.
        if (*p == '0' || *p == '9')
            s.required = *p == '0';
        else
            s.literal = QLatin1Char(*p);
        m.m_slots.push_back(s);
    }
    m.m_cursor = m.nextEditable(0);
    return m;
}

MaskBuffer MaskBuffer::fourDigits() {
    return fromPattern("0000");
}

// The three digits in parentheses may stay blank, the other seven may not. The cursor starts at
// position 1, after the parenthesis.
MaskBuffer MaskBuffer::telephone() {
    return fromPattern("(999)000-0000");
}

// Unfilled positions become spaces, so the result has one character per slot and setText() can
// read it back by position.
QString MaskBuffer::text() const {
    QString out;
    for (const Slot& s : m_slots)
        out.append(!s.literal.isNull() ? s.literal : (s.digit.isNull() ? QLatin1Char(' ') : s.digit));
    return out;
}

// A null secret shows the digits themselves. Otherwise typed digits are masked, while literals and
// the underscores of unfilled positions stay visible.
QString MaskBuffer::display(QChar secret) const {
    QString out;
    for (const Slot& s : m_slots) {
        if (!s.literal.isNull())
            out.append(s.literal);
        else if (s.digit.isNull())
            out.append(QLatin1Char('_'));
        else
            out.append(secret.isNull() ? s.digit : secret);
    }
    return out;
}

bool MaskBuffer::isComplete() const {
    for (const Slot& s : m_slots) {
        if (s.literal.isNull() && s.required && s.digit.isNull())
            return false;
    }
    return true;
}

bool MaskBuffer::isBlank() const {
    for (const Slot& s : m_slots) {
        if (s.literal.isNull() && !s.digit.isNull())
            return false;
    }
    return true;
}

void MaskBuffer::setText(const QString& value) {
    clear();
    // A text of the mask's full length is read by position, so blanks inside it stay blank. Any
    // other length goes to the branch below, where "1234567890" in the telephone mask gives
    // "(123)456-7890" and surplus digits are ignored.
    if (value.size() == qsizetype(m_slots.size())) {
        for (size_t i = 0; i < m_slots.size(); ++i) {
            const QChar c = value.at(qsizetype(i));
            if (m_slots[i].literal.isNull() && isDigit(c))
                m_slots[i].digit = c;
        }
    } else {
        // A value stored without the literals: its digits fill the positions in order.
        size_t slot = 0;
        for (QChar c : value) {
            if (!isDigit(c))
                continue;
            while (slot < m_slots.size() && !m_slots[slot].literal.isNull())
                ++slot;
            if (slot >= m_slots.size())
                break;
            m_slots[slot++].digit = c;
        }
    }
    end();
}

void MaskBuffer::clear() {
    for (Slot& s : m_slots)
        s.digit = QChar();
    m_cursor = nextEditable(0);
}

// Returns size() when no editable position is left, which is also a valid cursor value meaning the
// end.
int MaskBuffer::nextEditable(int from) const {
    for (int i = std::max(0, from); i < size(); ++i) {
        if (m_slots[size_t(i)].literal.isNull())
            return i;
    }
    return size();
}

int MaskBuffer::previousEditable(int from) const {
    for (int i = std::min(from, size() - 1); i >= 0; --i) {
        if (m_slots[size_t(i)].literal.isNull())
            return i;
    }
    return -1;
}

// Overwrites the digit at the cursor rather than shifting the rest. In the telephone mask, typing
// at position 3 moves the cursor to 5, over the parenthesis. False means a non-digit or a cursor
// at the end.
bool MaskBuffer::type(QChar c) {
    if (!isDigit(c))
        return false;
    const int at = nextEditable(m_cursor);
    if (at >= size())
        return false;
    m_slots[size_t(at)].digit = c;
    m_cursor = nextEditable(at + 1);
    return true;
}

// Clears the digit before the cursor, skipping literals, and leaves the later digits where they
// are, unlike erase().
void MaskBuffer::backspace() {
    const int at = previousEditable(m_cursor - 1);
    if (at < 0)
        return;
    m_slots[size_t(at)].digit = QChar();
    m_cursor = at;
}

void MaskBuffer::erase() {
    // The digits after the cursor move one position to the left, as in a masked edit.
    int at = nextEditable(m_cursor);
    // With "1234" and the cursor at position 1 the result is "134" and a blank. Literals keep
    // their place because the steps go from one editable position to the next.
    while (at < size()) {
        const int next = nextEditable(at + 1);
        m_slots[size_t(at)].digit = next < size() ? m_slots[size_t(next)].digit : QChar();
        at = next;
    }
}

void MaskBuffer::setCursor(int pos) {
    // A position on a literal slides right to the next editable one, and one past the mask becomes
    // size().
    m_cursor = nextEditable(pos);
}

void MaskBuffer::moveLeft() {
    const int at = previousEditable(m_cursor - 1);
    if (at >= 0)
        m_cursor = at;
}

void MaskBuffer::moveRight() {
    // From the last editable position this goes to size(), so the cursor can stand after the final
    // digit.
    if (m_cursor < size())
        m_cursor = nextEditable(m_cursor + 1);
}

void MaskBuffer::home() {
    m_cursor = nextEditable(0);
}

void MaskBuffer::end() {
    // Just after the last typed digit, as a caret at the end of the text.
    int last = -1;
    // Gaps do not stop the search: it is the last filled position that counts, not the first blank
    // one.
    for (int i = 0; i < size(); ++i) {
        if (m_slots[size_t(i)].literal.isNull() && !m_slots[size_t(i)].digit.isNull())
            last = i;
    }
    m_cursor = last < 0 ? nextEditable(0) : nextEditable(last + 1);
}

// --- editor choice -----------------------------------------------------------------------------------------

EditorId editorFor(uint8_t editorKind, SettingKind type) {
    // The top bit is ignored, so 0x87 chooses the same editor as 7. Kinds 0 and 19 leave the
    // choice to the setting's type.
    switch (editorKind & 0x7F) {
    case 0:
    case 19:
        switch (type) {
        case SettingKind::Integer:
            return EditorId::Integer;
        case SettingKind::Enumeration:
            return EditorId::Enumeration;
        case SettingKind::Text:
            return EditorId::String;
        }
        return EditorId::None;
    case 1:
        return EditorId::Memo;
    case 2:
        return EditorId::Telephone;
    case 3:
        return EditorId::DialString;
    case 4:
        return EditorId::Hex;
    case 5:
        return EditorId::Date;
    case 6:
        return EditorId::Time;
    case 7:
        return EditorId::Coder;
    case 8:
        return EditorId::Address;
    case 9:
        return EditorId::SubnetMask;
    case 11:
        return EditorId::HexZ;
    case 12:
        return EditorId::Digits;
    case 13:
        return EditorId::CentredString;
    case 14:
        return EditorId::DaylightSaving;
    case 15:
        return EditorId::CheckBox;
    case 16:
        return EditorId::Name;
    case 17:
        return EditorId::SerialNumber;
    case 18:
        return EditorId::Password;
    // Kind 10 and those above 19 have no editor.
    default:
        return EditorId::None;
    }
}

bool editorHasButton(EditorId id) {
    return id == EditorId::Memo || id == EditorId::CentredString;
}

} // namespace q4726
