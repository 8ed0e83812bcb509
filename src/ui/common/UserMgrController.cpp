/*
 * Lists users by position, tracks the selected row and checks edits after they have been stored.
 * The rows hold only positions in the users, so each change of the set goes through fill, which
 * empties the list, reloads and builds the positions anew. deleteSelected and addUser then select
 * the last row, which also feeds the inspector through OnShowUser. ValidateUser works on the
 * selected row and puts a refused value back.
 */
#include "ui/common/UserMgrController.h"

#include <QCoreApplication>

#include "model/Prompter.h"
#include "model/groups/PropUser.h"
#include "model/project/DefaultPasswords.h"
#include "model/project/UserComponent.h"
#include "model/settings/EnumInfo.h"
#include "model/text/ResStrings.h"

namespace q4726 {

namespace {

const QString kPassword = QStringLiteral("Password");
const QString kUserName = QStringLiteral("User_Name");
const QString kUserType = QStringLiteral("User_Type");

// Each type has one bit at its ordinal: ordinal 1 gives 0b010, so hiding that type turns the mask
// 0b111 into 0b101.
uint32_t typeBit(TAuthority type) {
    return 1u << uint32_t(type);
}

QString lastOfTypeText() {
    return Translate(QStringLiteral("Cada tipo de utilizador deve ter p/ menos uma password!"));
}

} // namespace

TUserListModel::TUserListModel(TUsers& users, QObject* parent)
    : QAbstractTableModel(parent), m_users(users) {}

// A valid parent is a row of this flat table and has no children.
int TUserListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_positions.size());
}

int TUserListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TUserListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int position = m_positions[size_t(index.row())];
    // Values are read from the users on each call, so an edit needs only rowChanged to appear, not
    // a new list of positions.
    TPropUser* user = m_users.GetUser(position);
    if (!user)
        return {};
    if (role == PositionRole)
        return position;
    if (role == TypeRole)
        return int(user->userType());
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColId:
        return user->GetPropText(QStringLiteral("ID"));
    case ColName:
        return user->GetPropText(kUserName);
    case ColType:
        return Translate(enumName(user->userType()));
    case ColPassword:
        // A password of four characters shows as four asterisks, an empty one as a blank cell.
        return QString(user->password().size(), QLatin1Char('*'));
    default:
        return {};
    }
}

QVariant TUserListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const kHeaders[] = {"ID Util", "Nome utiliz.", "Tipo utiliz.", "Password"};
    if (section < 0 || section >= ColumnCount)
        return {};
    return Translate(QString::fromUtf8(kHeaders[section]));
}

void TUserListModel::setPositions(std::vector<int> positions) {
    beginResetModel();
    m_positions = std::move(positions);
    endResetModel();
}

// Positions start at 1, so 0 stands for "no such row", including the -1 of an empty selection.
int TUserListModel::positionAt(int row) const {
    return row >= 0 && row < rows() ? m_positions[size_t(row)] : 0;
}

void TUserListModel::rowChanged(int row) {
    if (row >= 0 && row < rows())
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

TUserMgrController::TUserMgrController(TUsers& users, QObject* parent)
    : QObject(parent), m_users(users), m_model(users) {}

TUserMgrController::~TUserMgrController() {
    // The handlers point here; the users may outlive the manager.
    for (int i = 1; i <= m_users.Count(); ++i) {
        if (TPropUser* user = m_users.GetUser(i))
            user->OnValidate = nullptr;
    }
}

void TUserMgrController::fill() {
    m_selected = -1;
    // The rows go before the reload, so that the view cannot ask for old positions while the users
    // are being replaced.
    m_model.setPositions({});
    m_users.Reload();
    m_acceptedPasswords.clear();
    std::vector<int> positions;
    for (int i = 1; i <= m_users.Count(); ++i) {
        TPropUser* user = m_users.GetUser(i);
        if (!user)
            continue;
        // Users of hidden types get the handler and an accepted password as well; the filter below
        // decides only about rows.
        user->OnValidate = [this](TPropBase* sender, const QString& propName) {
            return ValidateUser(sender, propName);
        };
        m_acceptedPasswords.insert(i, user->password());
        if (isTypeShown(user->userType()))
            positions.push_back(i);
    }
    m_model.setPositions(std::move(positions));
    emit selectedRowChanged(m_selected);
}

bool TUserMgrController::isTypeShown(TAuthority type) const {
    return (m_shownTypes & typeBit(type)) != 0;
}

void TUserMgrController::setTypeShown(TAuthority type, bool shown) {
    if (shown)
        m_shownTypes |= typeBit(type);
    else
        m_shownTypes &= ~typeBit(type);
    // The whole list is rebuilt, so a change of the filter also reloads the users and drops the
    // selection.
    fill();
}

// A row outside the list becomes -1, so callers may pass rows() - 1 even when the list is empty.
// The inspector is fed before the signal is sent, and both happen even when the row stays the
// same.
void TUserMgrController::selectRow(int row) {
    m_selected = row >= 0 && row < m_model.rows() ? row : -1;
    showSelected();
    emit selectedRowChanged(m_selected);
}

TPropUser* TUserMgrController::selectedUser() const {
    return m_users.GetUser(m_model.positionAt(m_selected));
}

void TUserMgrController::showSelected() {
    if (!OnShowUser)
        return;
    const int position = m_model.positionAt(m_selected);
    OnShowUser(position >= 1 && position <= m_users.Count() ? m_users.GetUser(position) : nullptr);
}

void TUserMgrController::tell(const QString& text) {
    askUser(Prompter, TPromptKind::Information, QCoreApplication::applicationName(), text, pbOk);
}

bool TUserMgrController::deleteSelected() {
    TPropUser* user = selectedUser();
    if (!user)
        return false;
    bool deleted = false;
    // The count covers all users of the type, listed or not: with two installers one may go, with
    // one the deletion is refused.
    if (m_users.CountOfType(user->userType()) < 2) {
        tell(lastOfTypeText());
    } else if (m_users.DeleteUser(m_model.positionAt(m_selected))) {
        deleted = true;
        fill();
    } else {
        // The error text is fetched before fill reloads the users.
        tell(m_users.LastError());
        fill();
    }
    // Runs after a refusal or a failure too, so the selection moves to the last row in each case.
    selectRow(m_model.rows() - 1);
    return deleted;
}

bool TUserMgrController::addUser(TAuthority type) {
    // The limit counts operators whatever type is added, as the panel does.
    if (m_users.CountOfType(TAuthority::Operator) >= kMaxOperators) {
        tell(Translate(QStringLiteral("Permitidos apenas 17 operadores!")));
        return false;
    }
    const bool added = m_users.AddUser(type, defaultPasswords().newUser);
    if (!added)
        tell(m_users.LastError());
    fill();
    // When the added type is filtered out, the new user has no row and the selection falls on
    // another user, or on none.
    selectRow(m_model.rows() - 1);
    return added;
}

// The sender is not looked at: the check applies to the user in the selected row, so edits must be
// made to that user. With no user selected, the change is accepted.
bool TUserMgrController::ValidateUser(TPropBase*, const QString& propName) {
    const int position = m_model.positionAt(m_selected);
    TPropUser* user = m_users.GetUser(position);
    if (!user)
        return true;
    if (propName == kPassword) {
        const QString password = user->password();
        bool duplicate = false;
        // The new-user password may be shared, since each added user starts with it. Any other is
        // compared with all users, also those the filter hides.
        if (password != defaultPasswords().newUser) {
            for (int i = 1; i <= m_users.Count() && !duplicate; ++i) {
                if (i != position && m_users.GetUser(i) && m_users.GetUser(i)->password() == password)
                    duplicate = true;
            }
        }
        if (duplicate) {
            tell(Translate(QStringLiteral("Password duplicada!")));
            // This handler is detached while it runs, so the value goes back without a second check.
            user->setPassword(m_acceptedPasswords.value(position));
            if (OnCancelEdits)
                OnCancelEdits();
            m_model.rowChanged(m_selected);
            return false;
        }
        // From here on this is the value a later refused edit returns to.
        m_acceptedPasswords.insert(position, password);
        m_model.rowChanged(m_selected);
        return true;
    }
    if (propName == kUserName) {
        m_model.rowChanged(m_selected);
        return true;
    }
    if (propName == kUserType) {
        // The new type is already stored, so a count of 0 means that this user was the last of its
        // former type. If the only installer is made an operator, no installer is left and the
        // type goes back.
        if (m_users.CountOfType(user->PreviousUserType) == 0) {
            tell(lastOfTypeText());
            user->setUserType(user->PreviousUserType);
            if (OnCancelEdits)
                OnCancelEdits();
        }
        // Only the row is repainted; a user changed to a hidden type stays listed until the next
        // fill.
        m_model.rowChanged(m_selected);
        return true;
    }
    return true;
}

} // namespace q4726
