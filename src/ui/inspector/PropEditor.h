#pragma once

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <functional>

#include "ui/inspector/EditorCore.h"

namespace q4726 {

using EditorEvent = std::function<void(QWidget* sender)>;
using EditorErrorEvent = std::function<void(QWidget* sender, const QString& text)>;

// What a host asks of every in-place editor, whatever control it is.
class TPropEditor {
public:
    virtual ~TPropEditor() = default;

    virtual QWidget* widget() = 0;
    // Edits the setting of the host's objects (the first is the target).
    virtual void AttachList(const PropObjects& objects, const QString& propName) = 0;
    // Edits one object; null leaves the editor without target.
    virtual void Attach(TPropBase* object, const QString& propName) = 0;
    // Edits nothing any more; nothing is committed after this.
    virtual void Detach() = 0;
    // Runs the step that writes the edited value when the editor has one; exceptions are swallowed.
    virtual void CommitEdit() {}
    // Puts back the values held before editing.
    virtual void CancelEdit() {}
    // Whether the host's commit and cancel reach this editor (the text and mask editors).
    virtual bool IsTextEditor() const { return false; }

    // Up and Down (row moves) and Tab, Shift+Tab (field moves), each optional.
    EditorEvent OnPrevRow;
    EditorEvent OnNextRow;
    EditorEvent OnPrevField;
    EditorEvent OnNextField;
    // After the editor wrote a value, so that the host shows the new values.
    EditorEvent OnWritten;
};

// --- single-line text editors ------------------------------------------------------------------------------

// The common machinery of the text editors: a line edit whose typed and pasted characters pass the editor's
// filter, with the attach, write and revert steps of TPropEditCore.
class TPropBaseEditor : public QLineEdit, public TPropEditor {
public:
    explicit TPropBaseEditor(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void Attach(TPropBase* object, const QString& propName) override;
    void AttachList(const PropObjects& objects, const QString& propName) override;
    void Detach() override { SetTarget(nullptr); }
    void CommitEdit() override;
    void CancelEdit() override { Revert(); }
    bool IsTextEditor() const override { return true; }

    TPropBase* Target() const { return m_core.Target(); }
    QString PropName() const { return m_core.PropName(); }
    QString AttachText() const { return m_core.AttachText; }
    const TPropEditCore& core() const { return m_core; }

    // Null detaches and switches the commit on leaving off.
    void SetTarget(TPropBase* object);
    void SetCommitOnExit(bool on) { m_commitOnExit = on; }
    bool CommitOnExit() const { return m_commitOnExit; }

    // The length check; a failure beeps and, with messages, reports code 0.
    virtual bool Validate(bool showMessages);
    bool ApplyValue(const QString& text);
    // Every object gets its remembered value back; the first is shown.
    void Revert();
    // Reports a failed check: the code's text to OnError, then Revert, the caret at the end, the focus here.
    void ShowError(int code);

    // The characters a typed key may give; the inspector sets them from the setting before each use.
    TCharSet AllowedChars;
    // A failed check's message.
    EditorErrorEvent OnError;

    // Pastes text through the editor's character filter, as typing it would.
    void pasteFiltered(const QString& text);

protected:
    // The key steps; KeyDown gives true when it consumed the key.
    virtual bool KeyDown(QKeyEvent* event);
    virtual void KeyUp(QKeyEvent* event);
    // The filter typed and pasted characters pass; none lets everything in.
    virtual CharFilter Filter() const { return {}; }
    virtual void Enter() {}
    // The step run when the focus leaves while CommitOnExit is on.
    virtual void Exit() {}
    // After attaching: what the subclass adds (the memo shows its fixed text again).
    virtual void Attached() {}
    // The text with the filter applied, as it is committed.
    QString committedText() const;
    // Whether the text is still the one last read from or written to the objects: leaving then commits
    // nothing, so a stored value that the filter would not let in stays as it is.
    bool untouched() const { return text() == m_synced; }
    // Writes text when it differs from the target's value; false when a write failed.
    bool writeIfChanged(const QString& text);
    // How many more characters typing or pasting may add; the setting's maximum length limits what is typed,
    // never a stored value that is shown.
    qsizetype room() const;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

    TPropEditCore m_core;
    QString m_synced;

private:
    void afterAttach();

    bool m_commitOnExit = false;
};

// Free text of the setting's allowed characters, within its lengths; written when the focus leaves.
class TPropStringEditor : public TPropBaseEditor {
public:
    explicit TPropStringEditor(QWidget* parent = nullptr);

protected:
    CharFilter Filter() const override { return stringCharFilter(AllowedChars); }
    void KeyUp(QKeyEvent* event) override;
    void Enter() override;
    void Exit() override;
    void Attached() override;
};

// Digits only; the value range, then the length, are checked when the focus leaves, and only a value that
// passes is written.
class TPropIntegerEditor : public TPropStringEditor {
public:
    explicit TPropIntegerEditor(QWidget* parent = nullptr);

protected:
    CharFilter Filter() const override { return digitCharFilter(); }
    bool KeyDown(QKeyEvent* event) override;
    void Exit() override;
};

// Identifier-like names: a space becomes '_', punctuation is dropped; a changed name goes to OnRename.
class TPropNameEditor : public TPropStringEditor {
public:
    explicit TPropNameEditor(QWidget* parent = nullptr);

    // Decides a rename (both names may be changed by the handler); false reverts.
    std::function<bool(QString& oldName, QString& newName)> OnRename;

protected:
    CharFilter Filter() const override { return nameCharFilter(); }
    void Exit() override;
};

// A read-only cell showing "(Memo)" that opens the multi-line dialog (double click, Enter, Space, or the
// host's
// "..." button).
class TPropMemoEditor : public TPropBaseEditor {
public:
    explicit TPropMemoEditor(QWidget* parent = nullptr);

    void CommitEdit() override {}
    bool IsTextEditor() const override { return false; }
    // Opens the dialog; on OK the lines are written, each followed by "&#13;&#10;".
    void OpenMemo();

protected:
    bool KeyDown(QKeyEvent* event) override;
    void Attached() override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A read-only cell showing "(Hora de Verão)"; its daylight-saving dialog is not part of this program.
class TPropDaylightSavingEditor : public TPropBaseEditor {
public:
    explicit TPropDaylightSavingEditor(QWidget* parent = nullptr);
    bool IsTextEditor() const override { return false; }

protected:
    void Attached() override;
};

// Digits; ten '0' characters mean no serial number. Checked, then written, when the focus leaves.
class TPropSerialNumberEditor : public TPropStringEditor {
public:
    explicit TPropSerialNumberEditor(QWidget* parent = nullptr);

protected:
    CharFilter Filter() const override { return digitCharFilter(); }
    bool KeyDown(QKeyEvent* event) override;
    void Exit() override;
};

// Dial strings: digits, '#', '*' and ','.
class TPropModemPhoneEditor : public TPropStringEditor {
public:
    explicit TPropModemPhoneEditor(QWidget* parent = nullptr);

protected:
    CharFilter Filter() const override { return dialCharFilter(); }
};

// Hexadecimal digits in upper case (with 'Z' when allowZ) of exactly the setting's maximum length; checked,
// then written, when the focus leaves and on Enter.
class TPropHexEditor : public TPropStringEditor {
public:
    explicit TPropHexEditor(bool allowZ, QWidget* parent = nullptr);

protected:
    CharFilter Filter() const override { return hexCharFilter(m_allowZ); }
    bool KeyDown(QKeyEvent* event) override;
    void Exit() override;

private:
    void commitChecked();
    bool m_allowZ;
};

// Digits, written on every key release and when the focus leaves, each time only when the checks pass.
class TPropCIDEditor : public TPropBaseEditor {
public:
    explicit TPropCIDEditor(QWidget* parent = nullptr);
    bool Validate(bool showMessages) override;

protected:
    CharFilter Filter() const override { return cidCharFilter(); }
    void KeyUp(QKeyEvent* event) override;
    void Exit() override;
};

// A string editor whose "..." button centres the text in the setting's maximum length.
class TPropCentredStringEditor : public TPropStringEditor {
public:
    explicit TPropCentredStringEditor(QWidget* parent = nullptr);
    // Trims the text, puts (maximum length - length) / 2 spaces before it, shows and writes it.
    void Centre();
};

// --- masked editors ----------------------------------------------------------------------------------------

// A masked edit: digits fill the mask's positions, blanks show '_'. Only a complete entry is written, on the
// key release that completes it or changes it; leaving an incomplete entry puts the remembered value back.
class TPropMaskEditor : public QLineEdit, public TPropEditor {
public:
    TPropMaskEditor(MaskBuffer mask, QChar secret, QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void Attach(TPropBase* object, const QString& propName) override;
    void AttachList(const PropObjects& objects, const QString& propName) override;
    void Detach() override { m_core.Detach(); }
    void CommitEdit() override { ValidateEdit(); }
    void CancelEdit() override { Revert(); }
    bool IsTextEditor() const override { return true; }

    TPropBase* Target() const { return m_core.Target(); }
    const MaskBuffer& mask() const { return m_mask; }
    // The value as the mask holds it.
    QString MaskText() const { return m_mask.text(); }
    void Revert();
    // Leaving: an incomplete entry gets every object's remembered value back, without a message.
    void ValidateEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void show(const QString& value);
    void refresh();
    void afterAttach();

    TPropEditCore m_core;
    MaskBuffer m_mask;
    QChar m_secret;
};

// Four digits, shown as one asterisk each.
class TPropNumericPasswordEditor : public TPropMaskEditor {
public:
    explicit TPropNumericPasswordEditor(QWidget* parent = nullptr);
};

// A telephone number with an optional area code: "(999)000-0000".
class TPropPhoneEditor : public TPropMaskEditor {
public:
    explicit TPropPhoneEditor(QWidget* parent = nullptr);
};

// --- pickers -----------------------------------------------------------------------------------------------

// A picker that writes every change of the shown value at once.
class TPropDateTimePicker : public QDateTimeEdit, public TPropEditor {
public:
    explicit TPropDateTimePicker(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void Attach(TPropBase* object, const QString& propName) override;
    void AttachList(const PropObjects& objects, const QString& propName) override;
    void Detach() override { m_core.Detach(); }

    TPropBase* Target() const { return m_core.Target(); }

protected:
    // The text written for the shown value, and the value shown for a stored text.
    virtual QString Format() const = 0;
    virtual void ShowStored(const QString& stored) = 0;
    virtual void Escape();
    void keyPressEvent(QKeyEvent* event) override;
    void onChanged();

    TPropEditCore m_core;
    bool m_attaching = false;
};

// A time of day shown and written as "HH:mm". A stored text that is no time of day ("24:00", "") shows 00:00
// and writes nothing until the time is changed.
class TPropTimePicker : public TPropDateTimePicker {
public:
    explicit TPropTimePicker(QWidget* parent = nullptr);

protected:
    QString Format() const override;
    void ShowStored(const QString& stored) override;
};

// A date in the short date format of the locale.
class TPropDatePicker : public TPropDateTimePicker {
public:
    explicit TPropDatePicker(QWidget* parent = nullptr);

protected:
    QString Format() const override;
    void ShowStored(const QString& stored) override;
};

// --- enumerations ------------------------------------------------------------------------------------------

// A drop-down list of the setting's values, hidden ones left out, sorted when the setting is marked. Every
// change of the selection is written; while the list is open, Up and Down browse with the object's validation
// off, and Enter validates once.
class TPropEnumEditor : public QComboBox, public TPropEditor {
public:
    explicit TPropEnumEditor(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }
    void Attach(TPropBase* object, const QString& propName) override;
    void AttachList(const PropObjects& objects, const QString& propName) override;
    void Detach() override { m_core.Detach(); }

    TPropBase* Target() const { return m_core.Target(); }
    QString CurrentValueText() const { return m_core.CurrentValue(); }
    int AttachIndex() const { return m_attachIndex; }
    bool isListOpen() const;
    // Turns an item caption into the shown caption.
    std::function<QString(const QString&)> OnTranslate;

    void showPopup() override;
    void hidePopup() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillItems();
    void Change(int index);
    void ApplyEnumValue(const QString& valueName);
    void writeShown();
    void browse(int step);
    void validateLastChange();
    QString caption(const QString& valueName) const;

    TPropEditCore m_core;
    int m_attachIndex = 0;
    bool m_attaching = false;
    bool m_open = false;
};

} // namespace q4726
