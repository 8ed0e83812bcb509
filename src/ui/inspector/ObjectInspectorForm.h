#pragma once

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "ui/inspector/EditorCore.h"
#include "ui/inspector/InspectorController.h"

class QComboBox;
class QLabel;
class QSplitter;
class QStatusBar;
class QTableView;
class QToolButton;

namespace q4726 {

class TFormWebHelp;
class TPropEditor;

// One control of the panel view painted red while its object is shown, with what it looked like before.
struct TControlObj {
    QPointer<QWidget> control;
    QPalette palette;
    bool autoFill = false;
};

// The property inspector: the visible settings of one object as caption and value rows, one in-place editor
// over the current row's value (chosen by the setting's editor kind), and the help pane below with the
// current row's help page. Rows, captions, values, limits and help pages all come from the object's metadata.
//
// What the main window uses:
//   SetObject(object)        shows an object's rows, or none with nullptr; restores the red controls;
//   HighlightPanel(control)  paints the panel-view control of the shown object red;
//   RefreshRows()            the deferred recount after the object hid or showed settings. The inspector arms
//                            its own idle timer when that happens (idleTask()); an idle program recounts
//                            nothing. Calling it with nothing pending does nothing;
//   CommitEdits(), CancelEdits()  write or take back what the text editors hold (before a save, on Escape);
//   SetErrorHandler(handler) where the editors' check messages go (shown after the editor's event);
//   RenameHandler            decides a changed Panel_Name or ItemName;
//   ShowHelpText(address)    shows a help page in the pane; helpPane() for the pane itself;
//   ShowHelpPane, ShowObjectCombo, HideObjectCombo, Rebuild, CurrentRow, SetCurrentRow;
//   FormKeyDown(key, modifiers)  keys the host forwards: Up and Down move the row while the focus is in the
//                            inspector (true when the key was used).
class TFormObjectInspector : public QWidget {
public:
    using ErrorHandler = std::function<void(const QString& message)>;

    explicit TFormObjectInspector(QWidget* parent = nullptr);
    ~TFormObjectInspector() override;

    void SetObject(TPropBase* object);
    TPropBase* shownObject() const { return m_controller.shownObject(); }
    void HighlightPanel(QWidget* control);
    const std::vector<TControlObj>& highlights() const { return m_highlights; }
    void RefreshRows();
    void CommitEdits();
    void CancelEdits();
    void SetEditorsVisible(bool visible);
    // Up and Down of every editor move the row (the address frame gets them when it is placed).
    void WireEditors();
    void SetErrorHandler(ErrorHandler handler);
    void ShowHelpText(const QString& address);
    void ShowHelpPane(bool show);
    void ShowObjectCombo(bool show);
    void HideObjectCombo();
    void Rebuild();
    int CurrentRow() const { return m_controller.currentRow(); }
    void SetCurrentRow(int row);
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The row moves: Up at the first row beeps and leaves no editor; Down at the last row beeps and keeps it.
    void MoveUp();
    void MoveDown();

    // Decides a rename in the name editor (old and new name, both changeable); none accepts every name.
    std::function<bool(QString& oldName, QString& newName)> RenameHandler;
    // Asked whether an editor may take the focus when it is placed; may change the answer.
    std::function<void(bool& allowed)> FocusHook;

    InspectorController& controller() { return m_controller; }
    IdleTask& idleTask() { return m_controller.idleTask(); }
    QTableView* grid() const { return m_grid; }
    TFormWebHelp* helpPane() const { return m_help; }
    QComboBox* objectCombo() const { return m_objectCombo; }
    QStatusBar* statusLine() const { return m_statusLine; }
    QToolButton* invokeButton() const { return m_button; }
    // The editor of a kind, and the one placed over the current row (null when none is).
    TPropEditor* editor(EditorId id) const;
    TPropEditor* placedEditor() const { return m_placed; }
    EditorId placedEditorId() const { return m_placedId; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createEditors();
    void placeEditor(bool focus);
    void positionEditor();
    void hideEditors();
    void releaseEditorFocus();
    bool focusInside() const;
    bool editorHasFocus() const;
    void syncGrid(int row);
    void gridRowChosen(int row);
    void layoutColumns();
    void restoreHighlights();
    void reportError(const QString& message);
    void buttonClicked();

    InspectorController m_controller;
    QWidget* m_top = nullptr;
    QComboBox* m_objectCombo = nullptr;
    QSplitter* m_splitter = nullptr;
    QTableView* m_grid = nullptr;
    QToolButton* m_button = nullptr;
    QWidget* m_helpHeader = nullptr;
    QWidget* m_helpPanel = nullptr;
    TFormWebHelp* m_help = nullptr;
    QStatusBar* m_statusLine = nullptr;

    std::map<EditorId, TPropEditor*> m_editors;
    TPropEditor* m_placed = nullptr;
    EditorId m_placedId = EditorId::None;
    std::vector<TControlObj> m_highlights;
    ErrorHandler m_errorHandler;
    bool m_syncing = false;
};

} // namespace q4726
