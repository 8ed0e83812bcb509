#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QObject>
#include <functional>
#include <vector>

#include "model/settings/PropertyType.h"

namespace q4726 {

class IPrompter;
class TPropBase;
class TPropUser;
class TUsers;

// The listed users: ID, name, type and the password masked, one row per user of a shown type.
class TUserListModel : public QAbstractTableModel {
public:
    enum Column { ColId, ColName, ColType, ColPassword, ColumnCount };
    // The user's position in the users, from 1.
    static constexpr int PositionRole = Qt::UserRole;
    // The type's ordinal, which picks the row's image.
    static constexpr int TypeRole = Qt::UserRole + 1;

    explicit TUserListModel(TUsers& users, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setPositions(std::vector<int> positions);
    int positionAt(int row) const;
    int rows() const { return int(m_positions.size()); }
    void rowChanged(int row);

private:
    TUsers& m_users;
    std::vector<int> m_positions;
};

// The user manager without its widgets: the rows, the selected user, the type filter, and the rules that
// every user type keeps a user and that no two users share a password other than the default one.
class TUserMgrController : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxOperators = 17;

    explicit TUserMgrController(TUsers& users, QObject* parent = nullptr);
    ~TUserMgrController() override;

    // Where questions go; the installed prompter when null.
    IPrompter* Prompter = nullptr;
    // The user to show in the manager's inspector; null when none.
    std::function<void(TPropUser* user)> OnShowUser;
    // A refused edit: the inspector takes back its editors' values and hides them.
    std::function<void()> OnCancelEdits;

    TUserListModel* model() { return &m_model; }
    TUsers& users() { return m_users; }

    // Reloads the users, installs the validation on each and lists those of a shown type.
    void fill();
    bool isTypeShown(TAuthority type) const;
    void setTypeShown(TAuthority type, bool shown);

    // -1 when no row is selected.
    int selectedRow() const { return m_selected; }
    void selectRow(int row);
    TPropUser* selectedUser() const;

    // Deletes the selected user unless it is the last of its type; then selects the last row. False when
    // nothing was deleted.
    bool deleteSelected();
    // Adds a user of the type with the program's new-user password, up to 17 operators.
    bool addUser(TAuthority type);

    // The validation handler of every listed user; runs after the new value is stored.
    bool ValidateUser(TPropBase* sender, const QString& propName);

signals:
    void selectedRowChanged(int row);

private:
    void tell(const QString& text);
    void showSelected();

    TUsers& m_users;
    TUserListModel m_model;
    uint32_t m_shownTypes = 0b111;
    int m_selected = -1;
    // The passwords as last accepted, by position: what a refused edit goes back to.
    QMap<int, QString> m_acceptedPasswords;
};

} // namespace q4726
