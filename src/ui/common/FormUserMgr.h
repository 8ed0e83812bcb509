#pragma once

#include <QWidget>

#include "model/settings/PropertyType.h"

class QAction;
class QPushButton;
class QTreeView;
class QVBoxLayout;

namespace q4726 {

class TUserMgrController;
class TUsers;

// The user manager page: the user list on the left and, on the right, the place of the manager's own
// inspector, which the owner puts in with setInspector and feeds through the controller's OnShowUser and
// OnCancelEdits.
class TFormUserMgr : public QWidget {
    Q_OBJECT
public:
    // The users must outlive the form.
    explicit TFormUserMgr(TUsers& users, QWidget* parent = nullptr);

    TUserMgrController* controller() const { return m_controller; }
    QTreeView* userList() const { return m_list; }
    // The panel the inspector fills.
    QWidget* inspectorPlace() const { return m_inspectorPlace; }
    // Takes the widget into the inspector's place (this form owns it then); null empties the place.
    void setInspector(QWidget* inspector);
    QWidget* inspector() const { return m_inspector; }
    QPushButton* addUserButton() const { return m_add; }
    QPushButton* deleteUserButton() const { return m_delete; }
    // The view menu's type items, checked while the type is listed; the owner may put them in a menu.
    QAction* typeFilterAction(TAuthority type) const { return m_typeActions.at(int(type)); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelection(int row);

    TUserMgrController* m_controller;
    QTreeView* m_list;
    QWidget* m_inspectorPlace;
    QVBoxLayout* m_inspectorLayout;
    QWidget* m_inspector = nullptr;
    QWidget* m_commands;
    QPushButton* m_add;
    QPushButton* m_delete;
    QList<QAction*> m_typeActions;
    bool m_shown = false;
};

} // namespace q4726
