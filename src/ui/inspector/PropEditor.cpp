/*
 * Shows one setting of one or several objects in a widget and writes the user's entry back: line
 * edits, masked fields, date and time pickers and a drop-down. Attach() or AttachList() hands the
 * objects and the property name to m_core, and the widget then loads the stored value from it. The
 * kinds differ in when they write: text editors chiefly on leaving, through CommitEdit() and the
 * overridden Exit(); masked fields on key release once the entry is complete; pickers and the
 * drop-down as soon as their value changes. Loading a picker or the drop-down emits the same
 * signals as a user's change, so m_attaching must be raised around it.
 */
#include "ui/inspector/PropEditor.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "model/text/ResStrings.h"
#include "ui/inspector/Beep.h"
#include "ui/inspector/MemoForm.h"

namespace q4726 {

namespace {

// Stands in for "no limit" in room(); it equals the default maxLength of a QLineEdit, so the
// widget would stop there anyway.
constexpr int kNoLimit = 32767;

// A key's text that the character filter judges: one printable character, or Enter or Escape. Backspace, the
// copy and paste keys and the other control keys keep their ordinary meaning.
bool isTypedChar(const QString& text) {
    // Keys that carry no text, such as the arrows, have size 0 and leave here.
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    // Space (32) is the first code let through. Backspace (8), Ctrl+C (3) and Delete (127) fail
    // the test and so reach QLineEdit unfiltered.
    return (c.unicode() >= 32 && c.unicode() != 127) || c == QLatin1Char('\r') || c == QChar(0x1B);
}

// Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift held, and both count as backwards.
// With Ctrl or Alt down the function returns before it sets backwards, so callers initialise it.
bool isTabKey(const QKeyEvent* key, bool& backwards) {
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    backwards = key->key() == Qt::Key_Backtab ||
                (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    return backwards || key->key() == Qt::Key_Tab;
}

// Takes the focus when the control can have it; a control that cannot is left as it is.
void takeFocus(QWidget* w) {
    if (w->isVisible() && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
}

// Runs after refused writes and reverts as well as after successful ones. A listener should read
// the setting again instead of taking the call as proof that the entry was accepted.
void notifyWritten(TPropEditor& editor, QWidget* sender) {
    if (editor.OnWritten)
        editor.OnWritten(sender);
}

} // namespace

// --- TPropBaseEditor ---------------------------------------------------------------------------------------

TPropBaseEditor::TPropBaseEditor(QWidget* parent) : QLineEdit(parent) {
    // Dropped text would bypass the character filter.
    setAcceptDrops(false);
    // The starting set holds codes 32 to 255, and the flag below adds the characters past Latin-1.
    // Control codes under 32 are not set here.
    for (int c = 32; c <= 255; ++c)
        AllowedChars.latin1.set(size_t(c));
    AllowedChars.beyondLatin1 = true;
}

// Keeps the property name the core already has and changes only the object. The shown text is not
// reloaded here, as afterAttach() is not called. Clearing m_commitOnExit for nullptr keeps a later
// loss of focus from trying to commit.
void TPropBaseEditor::SetTarget(TPropBase* object) {
    if (!object) {
        m_core.Detach();
        m_commitOnExit = false;
        return;
    }
    m_core.Attach(object, m_core.PropName());
}

// Common end of both attach calls. value(0) yields an empty text when there are no old values, and
// with several objects only the first one's value is shown.
void TPropBaseEditor::afterAttach() {
    setText(m_core.OldValues().value(0));
    // Read back from the widget, not from the old values, because a line edit may shorten what it
    // is given. A comparison with the field's text would otherwise see a change nobody made.
    m_core.AttachText = text();
    m_synced = text();
    selectAll();
    m_commitOnExit = true;
    // Comes last so that a subclass can replace both the text and AttachText, as the memo editor
    // does with its placeholder.
    Attached();
}

void TPropBaseEditor::Attach(TPropBase* object, const QString& propName) {
    if (!m_core.Attach(object, propName)) {
        m_commitOnExit = false;
        return;
    }
    afterAttach();
}

void TPropBaseEditor::AttachList(const PropObjects& objects, const QString& propName) {
    if (!m_core.AttachList(objects, propName))
        return;
    afterAttach();
}

// Exit() is the virtual step in which each editor checks and writes its text. Exceptions stop here
// because focusOutEvent() calls this, and Qt does not support exceptions leaving an event handler.
void TPropBaseEditor::CommitEdit() {
    try {
        if (Target())
            Exit();
    } catch (...) {
    }
}

// A negative result from lengthError() means no error, and a missing target counts as valid. With
// showMessages set, a failure also reverts through ShowError(), so afterwards text() no longer
// holds the refused entry.
bool TPropBaseEditor::Validate(bool showMessages) {
    TPropBase* t = Target();
    if (!t || lengthError(*t, PropName(), text()) < 0)
        return true;
    beep();
    if (showMessages)
        ShowError(ecLength);
    return false;
}

// m_synced follows what is stored: the new text when it was accepted, otherwise the value the core
// reports. The field itself is left alone; writeIfChanged() corrects it after a refusal.
bool TPropBaseEditor::ApplyValue(const QString& text) {
    const bool ok = m_core.ApplyValue(text);
    m_synced = ok ? text : m_core.CurrentValue();
    notifyWritten(*this, this);
    return ok;
}

// True means that nothing was refused, not that something was written: it is also the answer
// without a target and when the text is already held. After a refusal the field goes back to the
// core's current value.
bool TPropBaseEditor::writeIfChanged(const QString& text) {
    if (!Target())
        return true;
    if (m_core.AllHold(text)) {
        m_synced = text;
        return true;
    }
    const bool ok = ApplyValue(text);
    if (!ok)
        setText(m_core.CurrentValue());
    return ok;
}

void TPropBaseEditor::Revert() {
    m_core.Revert();
    setText(m_core.OldValues().value(0));
    m_synced = text();
    notifyWritten(*this, this);
}

// The handler is called before Revert(), while the field still holds the refused text. An empty
// message suppresses only the report; the revert takes place regardless.
void TPropBaseEditor::ShowError(int code) {
    const QString message = m_core.ErrorText(uint8_t(code));
    if (!message.isEmpty() && OnError)
        OnError(this, message);
    Revert();
    setCursorPosition(int(text().size()));
    // When the error comes from Exit() on a loss of focus, the field has already lost it, so it is
    // claimed back for another try.
    takeFocus(this);
}

// Filters once more at commit time, because setText() does not go through the key and paste
// filtering and can bring in characters the filter would drop.
QString TPropBaseEditor::committedText() const {
    const CharFilter f = Filter();
    return f ? filterText(f, text()) : text();
}

// How many characters can still be inserted. Selected text counts as free, since an insertion
// replaces it: with a maximum of 8, 6 characters in the field and 2 of them selected, 8 - (6 - 2)
// = 4. A stored text longer than the maximum would give a negative number, hence the floor of 0.
qsizetype TPropBaseEditor::room() const {
    const int max = m_core.MaxLength();
    if (max <= 0)
        return kNoLimit;
    return std::max<qsizetype>(0, max - (text().size() - selectedText().size()));
}

void TPropBaseEditor::pasteFiltered(const QString& pasted) {
    if (isReadOnly())
        return;
    const CharFilter f = Filter();
    // Filtering comes before cutting, so dropped characters use up no room. With a digits-only
    // filter and room for 4, "12-34" gives "1234"; cutting first would leave "123".
    insert((f ? filterText(f, pasted) : pasted).left(room()));
}

void TPropBaseEditor::inputMethodEvent(QInputMethodEvent* event) {
    const CharFilter f = Filter();
    // An event without committed text only updates the composition on screen, so it passes
    // unchanged.
    if (!f || event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The committed text is filtered and cut in a new event that keeps the preedit text,
    // attributes and replacement range, so the composition itself carries on normally.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(filterText(f, event->commitString()).left(room()), event->replacementStart(),
                             event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
}

// True tells keyPressEvent() that the key is used up. Overrides that call this first give row
// moves priority over their own keys. Without a row handler the arrow keys fall through to the
// line edit.
bool TPropBaseEditor::KeyDown(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (event->key() == Qt::Key_Up && OnPrevRow) {
        OnPrevRow(this);
        return true;
    }
    if (event->key() == Qt::Key_Down && OnNextRow) {
        OnNextRow(this);
        return true;
    }
    return false;
}

void TPropBaseEditor::KeyUp(QKeyEvent*) {}

// Tab has to be caught here: QWidget::event() turns it into a focus change before keyPressEvent()
// would see it. With no field handler set, Qt's normal focus order applies.
bool TPropBaseEditor::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        bool backwards = false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (isTabKey(key, backwards)) {
            const EditorEvent& move = backwards ? OnPrevField : OnNextField;
            if (move) {
                move(this);
                return true;
            }
        }
    }
    return QLineEdit::event(e);
}

void TPropBaseEditor::keyPressEvent(QKeyEvent* event) {
    if (KeyDown(event)) {
        event->accept();
        return;
    }
    // Must come before the base class, whose own paste would insert the clipboard unfiltered.
    if (event->matches(QKeySequence::Paste)) {
        pasteFiltered(QGuiApplication::clipboard()->text());
        event->accept();
        return;
    }
    const CharFilter f = Filter();
    // A read-only field skips the filter, so keys there neither beep nor get swallowed by it.
    if (isTypedChar(event->text()) && !isReadOnly()) {
        const QChar typed = event->text().at(0);
        const TypedChar verdict = f ? f(typed) : TypedChar{TypedChar::Insert, typed};
        if (verdict.action != TypedChar::Insert) {
            if (verdict.action == TypedChar::Beep)
                beep();
            event->accept();
            return;
        }
        // Full fields swallow printable characters silently. Enter and Escape lie below 32 and
        // insert nothing, so they pass even when no room is left.
        if (verdict.ch.unicode() >= 32 && room() <= 0) {
            event->accept();
            return;
        }
        // When the filter has substituted another character, it is inserted directly, because the
        // event still carries the one that was typed.
        if (verdict.ch != typed) {
            insert(QString(verdict.ch));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
    // Escape is the editors' own key; it goes no further than the editor.
    if (event->key() == Qt::Key_Escape)
        event->accept();
}

void TPropBaseEditor::keyReleaseEvent(QKeyEvent* event) {
    // A held key sends repeated releases; only the final one counts, so KeyUp() does its work once
    // per key.
    if (!event->isAutoRepeat())
        KeyUp(event);
    QLineEdit::keyReleaseEvent(event);
}

void TPropBaseEditor::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Called after the base class so that a selection made in Enter() is the one that stays.
    Enter();
}

void TPropBaseEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Opening the context menu is no leaving.
    if (m_commitOnExit && event->reason() != Qt::PopupFocusReason)
        CommitEdit();
}

void TPropBaseEditor::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (Filter()) {
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String("edit-paste")) {
                // The standard Paste action is wired to the line edit's own paste, which knows
                // nothing of the filter. Its connections are cut and replaced, while the action
                // keeps its place, text and enabled state.
                disconnect(a, &QAction::triggered, nullptr, nullptr);
                connect(a, &QAction::triggered, this,
                        [this] { pasteFiltered(QGuiApplication::clipboard()->text()); });
            }
        }
    }
    menu->exec(event->globalPos());
    delete menu;
}

void TPropBaseEditor::mouseReleaseEvent(QMouseEvent* event) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // On platforms with a mouse selection, a middle click pastes it. That path avoids both the
    // shortcut and the menu, so it needs its own filtering.
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && Filter()) {
        pasteFiltered(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// --- TPropStringEditor -------------------------------------------------------------------------------------

TPropStringEditor::TPropStringEditor(QWidget* parent) : TPropBaseEditor(parent) {}

// Both modes are set explicitly, because the same editor can be attached to another setting later
// and would otherwise stay masked.
void TPropStringEditor::Attached() {
    // A password is masked wherever it is shown.
    setEchoMode(PropName().compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ? QLineEdit::Password
                                                                                        : QLineEdit::Normal);
}

// On Escape the text is restored first, so OnEditing receives the restored text and not the
// abandoned entry.
void TPropStringEditor::KeyUp(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        setText(AttachText());
    TPropBase* t = Target();
    if (t && t->OnEditing)
        t->OnEditing(t, PropName(), text());
}

void TPropStringEditor::Enter() {
    selectAll();
}

void TPropStringEditor::Exit() {
    if (!Target() || untouched())
        return;
    const QString value = committedText();
    // The filtered text has to be in the field before Validate() runs, since that checks text()
    // and not the local value.
    if (value != text())
        setText(value);
    // A text outside the setting's lengths (a control-unit password of other than four digits) is refused
    // before it is written.
    if (!m_core.AllHold(value) && !Validate(true))
        return;
    writeIfChanged(value);
}

// --- TPropIntegerEditor ------------------------------------------------------------------------------------

TPropIntegerEditor::TPropIntegerEditor(QWidget* parent) : TPropStringEditor(parent) {}

bool TPropIntegerEditor::KeyDown(QKeyEvent* event) {
    if (TPropBaseEditor::KeyDown(event))
        return true;
    // Besides restoring the text, Escape writes it back if the objects no longer hold it. It still
    // returns false, so the key goes on through the filter and the line edit.
    if (event->key() == Qt::Key_Escape) {
        setText(AttachText());
        writeIfChanged(AttachText());
        setCursorPosition(int(text().size()));
    }
    return false;
}

void TPropIntegerEditor::Exit() {
    TPropBase* t = Target();
    if (!t || untouched())
        return;
    const QString value = committedText();
    if (value != text())
        setText(value);
    // Leaving here when nothing differs also means that OnEditDone below is raised only for an
    // entry that was really written.
    if (m_core.AllHold(value))
        return;
    // Checked before anything is written: a refused value never reaches the store.
    const int code = integerEntryError(*t, PropName(), value);
    if (code >= 0) {
        ShowError(code);
        return;
    }
    if (writeIfChanged(value) && t->OnEditDone)
        t->OnEditDone(t, PropName());
}

// --- TPropNameEditor ---------------------------------------------------------------------------------------

TPropNameEditor::TPropNameEditor(QWidget* parent) : TPropStringEditor(parent) {}

void TPropNameEditor::Exit() {
    TPropBase* t = Target();
    if (!t)
        return;
    // Taken before the inherited Exit() writes. Without a rename handler, comparing it with the
    // value afterwards is how a real change is recognised.
    const QString before = m_core.CurrentValue();
    TPropStringEditor::Exit();
    if (!OnRename) {
        if (m_core.CurrentValue() != before && t->OnEditDone)
            t->OnEditDone(t, PropName());
        return;
    }
    // Takes the object's OnValidate off while the rename is decided and written. The destructor
    // puts it back on each way out, including the early return and an exception; the QPointer
    // keeps it from touching an object that has been deleted by then.
    struct Reattach {
        QPointer<TPropBase> object;
        TPropBase::ValidateHandler handler;
        ~Reattach() {
            if (object)
                object->OnValidate = std::move(handler);
        }
    } detached{t, std::move(t->OnValidate)};
    t->OnValidate = nullptr;
    QString oldName = AttachText();
    // By now the inherited Exit() has written the entry, so this is the name as stored, not the
    // field's text. An entry refused there leaves both names equal and the handler is not asked.
    QString newName = m_core.CurrentValue();
    if (oldName == newName)
        return;
    if (OnRename(oldName, newName)) {
        // The accepted name becomes the new starting point. After "Hall" is renamed to "Lobby", a
        // second exit compares "Lobby" with "Lobby" and does not ask again. The handler may have
        // altered newName, which is why it is written once more.
        m_core.AttachText = newName;
        writeSetting(t, PropName(), newName);
        setText(m_core.CurrentValue());
        m_synced = text();
        notifyWritten(*this, this);
        if (t->OnEditDone)
            t->OnEditDone(t, PropName());
    } else {
        Revert();
    }
}

// --- TPropMemoEditor ---------------------------------------------------------------------------------------

TPropMemoEditor::TPropMemoEditor(QWidget* parent) : TPropBaseEditor(parent) {
    setReadOnly(true);
    setText(Translate(QStringLiteral("(Memo)")));
}

// afterAttach() has just loaded the stored text; the placeholder replaces it in the field and in
// AttachText, so the two still agree.
void TPropMemoEditor::Attached() {
    setText(Translate(QStringLiteral("(Memo)")));
    m_core.AttachText = text();
}

bool TPropMemoEditor::KeyDown(QKeyEvent* event) {
    if (TPropBaseEditor::KeyDown(event))
        return true;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        OpenMemo();
        return true;
    }
    return false;
}

void TPropMemoEditor::mouseDoubleClickEvent(QMouseEvent*) {
    OpenMemo();
}

void TPropMemoEditor::OpenMemo() {
    TPropBase* t = Target();
    if (!t)
        return;
    TFormMemo dialog(window());
    // The setting's own name is passed as the value name too, which also makes it the lookup for
    // the window title.
    dialog.setWindowTitle(t->GetEnumCaption(PropName(), PropName()));
    dialog.Memo->setPlainText(TFormMemo::splitLines(m_core.CurrentValue()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Accepting the dialog writes even an unchanged text, as ApplyValue() makes no comparison of
    // its own. Cancelling has returned above with the store untouched.
    ApplyValue(TFormMemo::joinLines(dialog.Memo->toPlainText()));
}

// --- TPropDaylightSavingEditor -----------------------------------------------------------------------------

TPropDaylightSavingEditor::TPropDaylightSavingEditor(QWidget* parent) : TPropBaseEditor(parent) {
    setReadOnly(true);
    setText(Translate(QStringLiteral("(Hora de Verão)")));
}

void TPropDaylightSavingEditor::Attached() {
    setText(Translate(QStringLiteral("(Hora de Verão)")));
    m_core.AttachText = text();
}

// --- TPropSerialNumberEditor -------------------------------------------------------------------------------

TPropSerialNumberEditor::TPropSerialNumberEditor(QWidget* parent) : TPropStringEditor(parent) {}

// Does not call the inherited KeyDown(), so Up and Down raise no row move here and are handled as
// ordinary line edit keys.
bool TPropSerialNumberEditor::KeyDown(QKeyEvent* event) {
    // No row or field moves of its own.
    if (event->key() == Qt::Key_Escape) {
        setText(AttachText());
        writeIfChanged(AttachText());
        setCursorPosition(int(text().size()));
    }
    return false;
}

void TPropSerialNumberEditor::Exit() {
    TPropBase* t = Target();
    if (!t || untouched())
        return;
    const QString value = committedText();
    if (value != text())
        setText(value);
    if (m_core.AllHold(value))
        return;
    const int code = serialEntryError(*t, PropName(), value);
    if (code >= 0) {
        // Only a length error adds the beep; other codes are reported through ShowError() alone.
        if (code == ecLength)
            beep();
        ShowError(code);
        return;
    }
    writeIfChanged(value);
}

// --- TPropModemPhoneEditor, TPropHexEditor, TPropCIDEditor, TPropCentredStringEditor -----------------------

TPropModemPhoneEditor::TPropModemPhoneEditor(QWidget* parent) : TPropStringEditor(parent) {}

TPropHexEditor::TPropHexEditor(bool allowZ, QWidget* parent) : TPropStringEditor(parent), m_allowZ(allowZ) {}

bool TPropHexEditor::KeyDown(QKeyEvent* event) {
    if (TPropBaseEditor::KeyDown(event))
        return true;
    // Enter commits while the focus stays in the field. Returning true keeps the key from reaching
    // the character filter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        commitChecked();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        setText(AttachText());
        writeIfChanged(AttachText());
        setCursorPosition(int(text().size()));
    }
    return false;
}

void TPropHexEditor::Exit() {
    commitChecked();
}

// Shared by Enter and by leaving the field. Whatever code hexEntryError() returns, the user gets
// the length message.
void TPropHexEditor::commitChecked() {
    TPropBase* t = Target();
    if (!t || untouched())
        return;
    const QString value = committedText();
    if (value != text())
        setText(value);
    if (m_core.AllHold(value))
        return;
    if (hexEntryError(*t, PropName(), value) >= 0) {
        ShowError(ecLength);
        return;
    }
    writeIfChanged(value);
}

TPropCIDEditor::TPropCIDEditor(QWidget* parent) : TPropBaseEditor(parent) {}

// Checks the filtered text, not the raw one. With showMessages off it fails without beep or
// revert, which KeyUp() relies on to test half-typed entries after each key.
bool TPropCIDEditor::Validate(bool showMessages) {
    TPropBase* t = Target();
    if (!t)
        return true;
    const int code = cidEntryError(*t, PropName(), committedText());
    if (code < 0)
        return true;
    if (showMessages) {
        ShowError(code);
        setCursorPosition(int(text().size()));
    }
    return false;
}

// Writes as soon as the entry is valid, without waiting for the focus to leave. An invalid entry
// stays in the field untouched until Exit() reports it.
void TPropCIDEditor::KeyUp(QKeyEvent*) {
    if (Target() && Validate(false))
        writeIfChanged(committedText());
}

void TPropCIDEditor::Exit() {
    if (!Target() || untouched())
        return;
    const QString value = committedText();
    if (m_core.AllHold(value))
        return;
    if (Validate(true))
        writeIfChanged(value);
}

TPropCentredStringEditor::TPropCentredStringEditor(QWidget* parent) : TPropStringEditor(parent) {}

// Pads on the left only. With a maximum of 16, "HALL" gets (16 - 4) / 2 = 6 spaces; an odd
// remainder rounds down, so 5 characters get 5. Trimming first makes repeated centring give the
// same result. A text that fills the maximum, or a setting without one, gets no padding.
void TPropCentredStringEditor::Centre() {
    if (!Target())
        return;
    const QString trimmed = committedText().trimmed();
    const int max = m_core.MaxLength();
    const int pad = max > trimmed.size() ? int((max - trimmed.size()) / 2) : 0;
    const QString centred = QString(pad, QLatin1Char(' ')) + trimmed;
    setText(centred);
    writeIfChanged(centred);
}

// --- TPropMaskEditor ---------------------------------------------------------------------------------------

TPropMaskEditor::TPropMaskEditor(MaskBuffer mask, QChar secret, QWidget* parent)
    : QLineEdit(parent), m_mask(std::move(mask)), m_secret(secret) {
    // Every change goes through the mask: no menu, no dropped or composed text.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setDragEnabled(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    refresh();
}

// m_mask holds the real entry and the widget only displays it, so each change to the buffer must
// be followed by this call. The cursor is copied too, because setText() moves it to the end.
void TPropMaskEditor::refresh() {
    setText(m_mask.display(m_secret));
    setCursorPosition(m_mask.cursor());
}

void TPropMaskEditor::show(const QString& value) {
    m_mask.setText(value);
    refresh();
}

void TPropMaskEditor::afterAttach() {
    show(m_core.OldValues().value(0));
    // Takes the text as the mask holds it, so that restoring and comparing later use the mask's
    // own form and not the raw stored value.
    m_core.AttachText = m_mask.text();
}

void TPropMaskEditor::Attach(TPropBase* object, const QString& propName) {
    if (m_core.Attach(object, propName))
        afterAttach();
}

void TPropMaskEditor::AttachList(const PropObjects& objects, const QString& propName) {
    if (m_core.AttachList(objects, propName))
        afterAttach();
}

void TPropMaskEditor::Revert() {
    m_core.Revert();
    show(m_core.OldValues().value(0));
    notifyWritten(*this, this);
}

// A complete entry has already been dealt with on key release, so leaving the field only has to
// take back an incomplete one.
void TPropMaskEditor::ValidateEdit() {
    if (!Target() || m_mask.isComplete())
        return;
    Revert();
}

void TPropMaskEditor::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (event->matches(QKeySequence::Paste)) {
        // The clipboard is typed into the mask one character at a time. Characters the mask
        // refuses are skipped without the beep a typed key would give.
        for (QChar c : QGuiApplication::clipboard()->text())
            m_mask.type(c);
        refresh();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        if (OnPrevRow)
            OnPrevRow(this);
        return;
    case Qt::Key_Down:
        if (OnNextRow)
            OnNextRow(this);
        return;
    // Nothing happens on the press; keyReleaseEvent() restores the text when Escape is let go.
    case Qt::Key_Escape:
        return;
    case Qt::Key_Backspace:
        m_mask.backspace();
        refresh();
        return;
    case Qt::Key_Delete:
        m_mask.erase();
        refresh();
        return;
    case Qt::Key_Left:
        m_mask.moveLeft();
        refresh();
        return;
    case Qt::Key_Right:
        m_mask.moveRight();
        refresh();
        return;
    case Qt::Key_Home:
        m_mask.home();
        refresh();
        return;
    case Qt::Key_End:
        m_mask.end();
        refresh();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (plain && isTypedChar(typed)) {
        if (!m_mask.type(typed.at(0)))
            beep();
        refresh();
        return;
    }
    // Shortcuts such as select-all keep their meaning; nothing else edits the text.
    if (!plain)
        QLineEdit::keyPressEvent(event);
}

void TPropMaskEditor::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat())
        return;
    // Restoring comes before the value is read, so the code below compares and writes the restored
    // text. Escape thereby also undoes an entry already written since attaching.
    if (event->key() == Qt::Key_Escape)
        show(m_core.AttachText);
    // Only a complete entry is written: a half-typed one never reaches the store.
    const QString value = m_mask.text();
    if (!Target() || !m_mask.isComplete() || m_core.AllHold(value))
        return;
    if (!m_core.ApplyValue(value))
        show(m_core.AttachText);
    notifyWritten(*this, this);
}

void TPropMaskEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        ValidateEdit();
}

void TPropMaskEditor::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // The base class has placed the caret where the click fell. The mask is told of it, and the
    // caret then takes the position the mask reports.
    m_mask.setCursor(cursorPosition());
    setCursorPosition(m_mask.cursor());
}

void TPropMaskEditor::mouseReleaseEvent(QMouseEvent* event) {
    // A middle click pastes nothing here.
    if (event->button() != Qt::MiddleButton)
        QLineEdit::mouseReleaseEvent(event);
}

void TPropMaskEditor::inputMethodEvent(QInputMethodEvent* event) {
    event->ignore();
}

TPropNumericPasswordEditor::TPropNumericPasswordEditor(QWidget* parent)
    : TPropMaskEditor(MaskBuffer::fourDigits(), QLatin1Char('*'), parent) {}

TPropPhoneEditor::TPropPhoneEditor(QWidget* parent)
    : TPropMaskEditor(MaskBuffer::telephone(), QChar(), parent) {}

// --- pickers -----------------------------------------------------------------------------------------------

TPropDateTimePicker::TPropDateTimePicker(QWidget* parent) : QDateTimeEdit(parent) {
    // dateTimeChanged also fires for changes made in code, which is why onChanged() checks
    // m_attaching.
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { onChanged(); });
}

void TPropDateTimePicker::Attach(TPropBase* object, const QString& propName) {
    if (!m_core.Attach(object, propName))
        return;
    // Without the flag, showing a value could overwrite it: a stored time that cannot be parsed is
    // displayed as 00:00, and onChanged() would write that back. AttachText keeps the stored text
    // as it was.
    m_attaching = true;
    m_core.AttachText = m_core.OldValues().value(0);
    ShowStored(m_core.AttachText);
    m_attaching = false;
}

void TPropDateTimePicker::AttachList(const PropObjects& objects, const QString& propName) {
    if (!m_core.AttachList(objects, propName))
        return;
    m_attaching = true;
    m_core.AttachText = m_core.OldValues().value(0);
    ShowStored(m_core.AttachText);
    m_attaching = false;
}

// Writes at once on each change of the picker; there is no commit on leaving. The comparison
// avoids a write and a notification when the formatted value is already held.
void TPropDateTimePicker::onChanged() {
    if (m_attaching || !Target())
        return;
    const QString value = Format();
    if (m_core.AllHold(value))
        return;
    m_core.ApplyValue(value);
    notifyWritten(*this, this);
}

void TPropDateTimePicker::Escape() {
    m_core.Revert();
    m_attaching = true;
    ShowStored(m_core.AttachText);
    m_attaching = false;
    notifyWritten(*this, this);
}

// Plain Up and Down would step the hour or day under the cursor. With a row handler set they move
// the row instead; with Ctrl or Alt held, or without a handler, they keep their usual meaning.
void TPropDateTimePicker::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && event->key() == Qt::Key_Up && OnPrevRow) {
        OnPrevRow(this);
        return;
    }
    if (plain && event->key() == Qt::Key_Down && OnNextRow) {
        OnNextRow(this);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Escape();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

TPropTimePicker::TPropTimePicker(QWidget* parent) : TPropDateTimePicker(parent) {
    setDisplayFormat(QStringLiteral("HH:mm"));
}

// Hours and minutes always have two digits, so five past seven is written as "07:05". Seconds are
// not kept.
QString TPropTimePicker::Format() const {
    return time().toString(QStringLiteral("HH:mm"));
}

void TPropTimePicker::ShowStored(const QString& stored) {
    // A text that is not a time shows as midnight; the setting keeps its value until the user
    // changes the picker.
    setTime(parseTimeText(stored).value_or(QTime(0, 0)));
}

TPropDatePicker::TPropDatePicker(QWidget* parent) : TPropDateTimePicker(parent) {
    setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
}

// Uses the default locale's short format, the same one the constructor sets for display.
QString TPropDatePicker::Format() const {
    return QLocale().toString(date(), QLocale::ShortFormat);
}

void TPropDatePicker::ShowStored(const QString& stored) {
    // A stored text that gives no date shows today. As with the time picker, this is display only
    // and is not written while attaching.
    setDate(parseDateText(stored).value_or(QDate::currentDate()));
}

// --- TPropEnumEditor ---------------------------------------------------------------------------------------

TPropEnumEditor::TPropEnumEditor(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    // While the list is open the keys go to its view and not to the combo box, so they have to be
    // intercepted there.
    view()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) { Change(index); });
}

QString TPropEnumEditor::caption(const QString& valueName) const {
    TPropBase* t = Target();
    const QString c = t ? t->GetEnumCaption(m_core.PropName(), valueName) : valueName;
    return OnTranslate ? OnTranslate(c) : c;
}

void TPropEnumEditor::FillItems() {
    clear();
    TPropBase* t = Target();
    const EnumInfo* info = t ? t->EnumInfoOf(m_core.PropName()) : nullptr;
    if (!info)
        return;
    struct Item {
        QString caption;
        int ordinal;
    };
    std::vector<Item> items;
    for (int i = 0; i < info->count(); ++i) {
        const QString value = info->nameOf(i);
        // Each item carries its ordinal as data, because hiding and sorting separate the row from
        // the ordinal. If the second of three values is hidden, the third sits in row 1 but keeps
        // ordinal 2, which Change() needs to find the name.
        if (!t->IsEnumValueHidden(m_core.PropName(), value))
            items.push_back({caption(value), i});
    }
    // Marked settings list their values by caption, ignoring case; others keep the order of the
    // enumeration. The stable sort leaves equal captions in that order too.
    if (t->IsMarked(m_core.PropName()))
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.caption.compare(b.caption, Qt::CaseInsensitive) < 0;
        });
    for (const Item& item : items)
        addItem(item.caption, item.ordinal);
    // If the current value is hidden or unknown, findText() gives -1 and the box shows no
    // selection rather than a wrong one.
    const int current = findText(caption(m_core.CurrentValue()), Qt::MatchExactly);
    setCurrentIndex(current);
    if (current >= 0)
        m_attachIndex = current;
}

void TPropEnumEditor::Attach(TPropBase* object, const QString& propName) {
    AttachList(object ? PropObjects{object} : PropObjects{}, propName);
}

void TPropEnumEditor::AttachList(const PropObjects& objects, const QString& propName) {
    if (!m_core.AttachList(objects, propName))
        return;
    // Needed around FillItems(): a combo box selects its first item as soon as it is added, and
    // Change() would write that value over the stored one.
    m_attaching = true;
    m_core.AttachText.clear();
    m_attachIndex = 0;
    FillItems();
    m_core.AttachText = currentText();
    m_attaching = false;
}

// An index below 0 means that nothing is selected, so there is nothing to write.
void TPropEnumEditor::Change(int index) {
    if (m_attaching || !Target() || index < 0)
        return;
    const EnumInfo* info = Target()->EnumInfoOf(m_core.PropName());
    if (info)
        ApplyEnumValue(info->nameOf(itemData(index).toInt()));
}

void TPropEnumEditor::ApplyEnumValue(const QString& valueName) {
    TPropBase* t = Target();
    if (!t)
        return;
    const QString value = t->EnumValueFromCaption(m_core.PropName(), valueName);
    if (m_core.AllHold(value))
        return;
    m_core.ApplyValue(value);
    notifyWritten(*this, this);
}

// Calls Change() directly because the index stays the same and no signal would come. It writes
// only if the objects do not already hold the selected value.
void TPropEnumEditor::writeShown() {
    m_attachIndex = currentIndex();
    Change(currentIndex());
}

void TPropEnumEditor::browse(int step) {
    const int row = std::clamp(view()->currentIndex().row() + step, 0, count() - 1);
    if (count() == 0)
        return;
    view()->setCurrentIndex(model()->index(row, modelColumn()));
    if (row == currentIndex())
        return;
    // Values written while browsing are validated only on Enter.
    TPropBase* t = Target();
    TPropBase::ValidateHandler saved;
    if (t) {
        saved = std::move(t->OnValidate);
        t->OnValidate = nullptr;
    }
    // Writes synchronously through the index signal and Change(), so the handler has to be off
    // before this line and can go back right after it.
    setCurrentIndex(row);
    if (t)
        t->OnValidate = std::move(saved);
}

// Validates the change the object recorded last, which makes up for the validation browse() left
// out.
void TPropEnumEditor::validateLastChange() {
    TPropBase* t = Target();
    if (t && t->OnValidate)
        t->OnValidate(t, t->LastChanged());
}

bool TPropEnumEditor::isListOpen() const {
    return m_open;
}

void TPropEnumEditor::showPopup() {
    m_open = true;
    QComboBox::showPopup();
    // browse() steps from the view's current row, so the list has to start on the selected item,
    // or on the first one when nothing is selected.
    view()->setCurrentIndex(model()->index(std::max(0, currentIndex()), modelColumn()));
}

void TPropEnumEditor::hidePopup() {
    QComboBox::hidePopup();
    m_open = false;
}

bool TPropEnumEditor::eventFilter(QObject* watched, QEvent* event) {
    // OnPrevRow doubles as the switch for the inspector's key handling; without it the list
    // behaves like that of an ordinary combo box.
    if (watched != view() || !OnPrevRow)
        return QComboBox::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The list's own handling of these keys (Enter chooses and closes) is replaced by the editor's.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Space:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Accepting the override makes Qt deliver the key as a normal key press, handled
            // below, instead of trying it as a shortcut.
            event->accept();
            return true;
        default:
            return QComboBox::eventFilter(watched, event);
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter checks the browsed value but leaves the list open; Space is the key that closes
        // it.
        validateLastChange();
        return true;
    case Qt::Key_Space:
        hidePopup();
        return true;
    case Qt::Key_Up:
        browse(-1);
        return true;
    case Qt::Key_Down:
        browse(+1);
        return true;
    case Qt::Key_Escape:
        hidePopup();
        writeShown();
        return true;
    default:
        return QComboBox::eventFilter(watched, event);
    }
}

// Catches Tab before QWidget::event() uses it for a focus change, as the line editors do.
bool TPropEnumEditor::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        bool backwards = false;
        if (isTabKey(static_cast<QKeyEvent*>(e), backwards)) {
            const EditorEvent& move = backwards ? OnPrevField : OnNextField;
            if (move) {
                move(this);
                return true;
            }
        }
    }
    return QComboBox::event(e);
}

void TPropEnumEditor::keyPressEvent(QKeyEvent* event) {
    if (!OnPrevRow || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QComboBox::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Values chosen with the list closed were written with the validation handler in place, so
        // Enter has something to make up for only while the list is open.
        if (isListOpen())
            validateLastChange();
        return;
    case Qt::Key_Space:
        if (isListOpen())
            hidePopup();
        else
            showPopup();
        return;
    case Qt::Key_Up:
        OnPrevRow(this);
        return;
    case Qt::Key_Down:
        if (OnNextRow)
            OnNextRow(this);
        return;
    case Qt::Key_Escape:
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void TPropEnumEditor::keyReleaseEvent(QKeyEvent* event) {
    // The Escape press is swallowed in keyPressEvent(); the work is done here, once, when the key
    // is released.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat() && Target())
        writeShown();
    QComboBox::keyReleaseEvent(event);
}

void TPropEnumEditor::wheelEvent(QWheelEvent* event) {
    // Turning the wheel over the inspector scrolls it; it never changes a value on the way.
    event->ignore();
}

} // namespace q4726
