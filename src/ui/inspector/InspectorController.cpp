/*
 * Keeps the shown object, its rows and the current row in step and tells the form through signals.
 * SetObject() starts over at row 0; later layout reports pass through LayoutChanged() to the idle
 * task, which calls RefreshRows() once the event loop is free. Changes of the current row end in
 * updateHelp(), which passes on the help page.
 */
#include "ui/inspector/InspectorController.h"

namespace q4726 {

InspectorController::InspectorController(QObject* parent)
    : QObject(parent), m_idle([this] { RefreshRows(); }, this) {}

InspectorController::~InspectorController() = default;

void InspectorController::SetObject(TPropBase* object) {
    m_layoutPending = false;
    m_idle.cancel();
    m_selection.clear();
    // Rows are bound only to an object that has some; nothing of the one shown before stays.
    if (object && object->VisibleCount() == 0)
        object = nullptr;
    if (object) {
        m_selection.append(object);
        QPointer<InspectorController> self(this);
        // A weak link: an inspector freed before the object never hears from it again.
        object->OnLayoutChanged = [self](TPropBase* sender) {
            if (self)
                self->LayoutChanged(sender);
        };
    }
    m_model.setObject(object);
    // Set directly, since setCurrentRow() stays silent when the row is already 0 and the new
    // object must still be announced.
    m_current = 0;
    emit objectShown();
    emit currentRowChanged(m_current);
    updateHelp();
}

bool InspectorController::setCurrentRow(int row) {
    const int rows = m_model.rowCount();
    // With three rows, 7 becomes 2 and -1 becomes 0; without rows the result is 0.
    row = rows == 0 ? 0 : std::clamp(row, 0, rows - 1);
    if (row == m_current)
        return false;
    m_current = row;
    emit currentRowChanged(m_current);
    updateHelp();
    return true;
}

bool InspectorController::moveUp() {
    if (m_current <= 0)
        return false;
    return setCurrentRow(m_current - 1);
}

bool InspectorController::moveDown() {
    if (m_current + 1 >= m_model.rowCount())
        return false;
    return setCurrentRow(m_current + 1);
}

bool InspectorController::isReadOnly(int row) const {
    TPropBase* object = shownObject();
    const QString name = m_model.nameAt(row);
    return !object || name.isEmpty() || object->IsReadOnly(name);
}

EditorId InspectorController::editorAt(int row) const {
    TPropBase* object = shownObject();
    const QString name = m_model.nameAt(row);
    if (!object || name.isEmpty() || object->IsReadOnly(name) || !object->HasSetting(name))
        return EditorId::None;
    return editorFor(object->GetEditorKind(name), object->KindOf(name));
}

void InspectorController::toggleCheck(int row) {
    TPropBase* object = shownObject();
    const QString name = m_model.nameAt(row);
    if (!object || name.isEmpty() || object->IsReadOnly(name))
        return;
    // Worked out once from the shown object, before the writes, so the whole selection gets the
    // same text.
    const QString value =
        PropertyRowsModel::isTicked(*object, name) ? QStringLiteral("No") : QStringLiteral("Yes");
    for (TPropBase* o : m_selection)
        writeSetting(o, name, value);
    m_model.valuesChanged();
}

void InspectorController::LayoutChanged(TPropBase* sender) {
    // An object shown earlier keeps its callback, so its reports can still arrive here and are
    // dropped.
    if (!sender || sender != shownObject())
        return;
    // Settings shown again that already were, or hidden again: nothing to count.
    if (!m_model.rowsDiffer())
        return;
    m_layoutPending = true;
    m_idle.schedule();
}

bool InspectorController::RefreshRows() {
    if (!m_layoutPending || !shownObject())
        return false;
    m_layoutPending = false;
    // Taken before the recount, after which the same index may mean another setting.
    const QString name = currentName();
    if (!m_model.recount())
        return false;
    ++m_recounts;
    const int rows = m_model.rowCount();
    const int same = m_model.rowOf(name);
    // The row follows its setting by name. If that setting is gone, a current row of 5 in a list
    // cut to four rows becomes 3.
    m_current = same >= 0 ? same : std::clamp(m_current, 0, std::max(0, rows - 1));
    emit rowsRecounted();
    emit currentRowChanged(m_current);
    updateHelp();
    return true;
}

QString InspectorController::helpAddress(int row) const {
    TPropBase* object = shownObject();
    const QString name = m_model.nameAt(row);
    if (!object || name.isEmpty())
        return QString();
    QString url;
    object->GetHelpTopic(name, url);
    return url;
}

void InspectorController::updateHelp() {
    const QString address = helpAddress(m_current);
    // A row without a page leaves m_lastHelp alone, so coming back from it to the previous row
    // sends nothing again.
    if (address.isEmpty() || address == m_lastHelp)
        return;
    m_lastHelp = address;
    ++m_helpRequests;
    if (OnHelpAddress)
        OnHelpAddress(address);
}

} // namespace q4726
