/*
 * Shows the users in a flat, read-only tree beside a panel for an inspector, and turns clicks, the
 * Delete key and the type actions into controller calls. The selection travels both ways: a new
 * current row in the list goes to the controller, and the controller's selectedRowChanged comes
 * back to showSelection. Each side compares rows first, so the exchange ends after one round. The
 * list is filled when the form is first shown, not when it is built.
 */
#include "ui/common/FormUserMgr.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "model/settings/EnumInfo.h"
#include "model/text/ResStrings.h"
#include "ui/StyleComponents.h"
#include "ui/common/UserMgrController.h"

namespace q4726 {

TFormUserMgr::TFormUserMgr(TUsers& users, QWidget* parent)
    : QWidget(parent), m_controller(new TUserMgrController(users, this)) {
    setObjectName(QStringLiteral("FormUserMgr"));
    setWindowTitle(Translate(QStringLiteral("Utilz")));

    auto* users_ = new QWidget(this);
    users_->setObjectName(QStringLiteral("pnlUsers"));
    auto* usersLayout = new QVBoxLayout(users_);
    usersLayout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeView(users_);
    m_list->setObjectName(QStringLiteral("lvUsers"));
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_controller->model());
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(TUserListModel::ColName, 200);
    m_list->setColumnWidth(TUserListModel::ColType, 200);
    m_list->setColumnWidth(TUserListModel::ColPassword, 150);
    // Key presses go to the focused list, not to the form, so the form has to filter them to see
    // Delete.
    m_list->installEventFilter(this);
    usersLayout->addWidget(m_list);

    m_inspectorPlace = new QWidget(this);
    m_inspectorPlace->setObjectName(QStringLiteral("pnlObjectInspector"));
    m_inspectorLayout = new QVBoxLayout(m_inspectorPlace);
    m_inspectorLayout->setContentsMargins(0, 0, 0, 0);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(users_);
    splitter->addWidget(m_inspectorPlace);
    // Only the inspector's side has a stretch factor, so it takes the extra width when the form
    // grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({552, 300});

    // Reached only where the form is not embedded in the main window.
    m_commands = new QWidget(this);
    m_commands->setObjectName(QStringLiteral("pnlUserCommand"));
    auto* commands = new QHBoxLayout(m_commands);
    m_add = new QPushButton(Translate(QStringLiteral("&Adic. Util.")), m_commands);
    m_add->setObjectName(QStringLiteral("BitBtnAddUser"));
    m_delete = new QPushButton(Translate(QStringLiteral("&Apagar Utiliz.")), m_commands);
    m_delete->setObjectName(QStringLiteral("BitBtnDeleteUser"));
    commands->addWidget(m_add);
    commands->addWidget(m_delete);
    commands->addStretch();
    m_commands->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_commands);

    // typeFilterAction looks an action up at int(type), so the order of this list must match the
    // ordinals of the enum.
    for (TAuthority type : {TAuthority::Operator, TAuthority::Maintenance, TAuthority::Installer}) {
        auto* action = new QAction(Translate(enumName(type)), this);
        action->setCheckable(true);
        // Checked before the connection is made, so building the form does not trigger a fill for
        // each action. The state agrees with the controller, which starts with these types shown.
        action->setChecked(true);
        connect(action, &QAction::toggled, this,
                [this, type](bool on) { m_controller->setTypeShown(type, on); });
        m_typeActions.append(action);
    }

    connect(m_add, &QPushButton::clicked, this, [this] { m_controller->addUser(TAuthority::Operator); });
    connect(m_delete, &QPushButton::clicked, this, [this] { m_controller->deleteSelected(); });
    // setModel gives the view a new selection model, so this connection has to come after it and
    // would have to be made again for another model.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_controller->selectedRow() != current.row())
                    m_controller->selectRow(current.row());
            });
    connect(m_controller, &TUserMgrController::selectedRowChanged, this, &TFormUserMgr::showSelection);
    StyleComponents(this);
}

// Deletes the widget held so far before taking the new one. Passing the same widget again changes
// nothing, which also keeps it from being deleted and then reused. The pointer is a plain one, so
// a widget placed here must not be deleted elsewhere while it is held.
void TFormUserMgr::setInspector(QWidget* inspector) {
    if (m_inspector == inspector)
        return;
    delete m_inspector;
    m_inspector = inspector;
    if (inspector) {
        inspector->setParent(m_inspectorPlace);
        m_inspectorLayout->addWidget(inspector);
        // setParent hides a widget, so it has to be shown again.
        inspector->show();
    }
}

// Loads the users on the first show only; later shows keep the rows and the selection. The delay
// gives the owner time to set OnShowUser before selectRow(0) calls it. With an empty list, row 0
// becomes "no selection".
void TFormUserMgr::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_controller->fill();
    m_controller->selectRow(0);
    m_list->setFocus();
}

bool TFormUserMgr::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        m_controller->deleteSelected();
        // The key is used up here, even when the controller refuses the deletion, and the list
        // does not get it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFormUserMgr::showSelection(int row) {
    QItemSelectionModel* selection = m_list->selectionModel();
    if (row < 0) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = m_controller->model()->index(row, 0);
    // clearSelection leaves the current index in place, so a row can be current without being
    // selected. Both are tested: after a refill, row 0 may need selecting again.
    if (selection->currentIndex().row() != row || !selection->isRowSelected(row, QModelIndex()))
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace q4726
