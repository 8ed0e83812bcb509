#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "ui/inspector/EditorCore.h"
#include "ui/inspector/IdleTask.h"
#include "ui/inspector/PropertyRowsModel.h"

namespace q4726 {

// The inspector's state and rules, without widgets: the shown object and the selection edits go to, the rows
// and the current row, the deferred recount after the object's visible settings changed, the help page of the
// current row, and which editor a row gets.
class InspectorController : public QObject {
    Q_OBJECT

public:
    explicit InspectorController(QObject* parent = nullptr);
    ~InspectorController() override;

    PropertyRowsModel* model() { return &m_model; }

    // Shows the object's rows from row 0, or none. An object without a visible setting shows none.
    void SetObject(TPropBase* object);
    TPropBase* shownObject() const { return m_model.object(); }
    // The objects an edit is written to: the shown object, or none.
    const PropObjects& selection() const { return m_selection; }

    int rowCount() const { return m_model.rowCount(); }
    int currentRow() const { return m_current; }
    QString currentName() const { return m_model.nameAt(m_current); }
    // Makes row the current one (clamped to the rows); true when it changed.
    bool setCurrentRow(int row);
    // One row up or down; false, with the row kept, at the first or last row.
    bool moveUp();
    bool moveDown();

    // The editor a row gets; None for a read-only row.
    EditorId editorAt(int row) const;
    bool isReadOnly(int row) const;
    // Writes "No" to every object of the selection when the row's box is ticked, "Yes" otherwise; a failure
    // for one object is skipped.
    void toggleCheck(int row);

    // The shown object reported hidden or shown settings. The recount is deferred to the idle moment, and
    // only armed when the visible settings really differ from the rows.
    void LayoutChanged(TPropBase* sender);
    bool layoutPending() const { return m_layoutPending; }
    // The deferred recount: does nothing unless a layout change is pending and an object is shown. True when
    // the rows were counted again.
    bool RefreshRows();
    IdleTask& idleTask() { return m_idle; }
    // Recounts that changed the rows.
    int recounts() const { return m_recounts; }

    // The help page of a row; empty without one.
    QString helpAddress(int row) const;
    // Receives the current row's help page, each time it differs from the page sent before.
    std::function<void(const QString& address)> OnHelpAddress;
    // Pages sent to OnHelpAddress.
    int helpRequests() const { return m_helpRequests; }

signals:
    void objectShown();
    void currentRowChanged(int row);
    // The rows were counted again; the current row may have moved.
    void rowsRecounted();

private:
    void updateHelp();

    PropertyRowsModel m_model;
    PropObjects m_selection;
    int m_current = 0;
    bool m_layoutPending = false;
    IdleTask m_idle;
    int m_recounts = 0;
    QString m_lastHelp;
    int m_helpRequests = 0;
};

} // namespace q4726
