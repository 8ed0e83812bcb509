#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "model/settings/PropertyType.h"

namespace q4726 {

class TdmCommon;
class TPropUser;

// One user object per row of the common dsUsers. A user object finds its row by "UserID" equal to its
// UserKey, so the stored users are kept numbered 1 to n in row order.
class TUsers : public QObject {
public:
    // The module must outlive this object.
    explicit TUsers(TdmCommon& common, QObject* owner = nullptr);
    ~TUsers() override;

    // Why the latest AddUser or DeleteUser failed; empty at creation.
    QString LastError() const { return m_lastError; }

    // Frees the objects and makes one per stored user, UserKey 1 to Count.
    void Reload();
    // The i-th object from 1; null outside the list.
    TPropUser* GetUser(int i) const;
    // Appends a stored user with the next UserID, an empty name, the type and the password, and its object.
    // On failure LastError is "Imp. adicionar util.", nothing is stored and no object is added.
    bool AddUser(TAuthority type, const QString& password);
    // Removes the i-th stored user and its object, and numbers the users after it down by one. False for an
    // index outside the list, and on a failure, when LastError is "Imp. apagar util." and the object stays.
    bool DeleteUser(int i);
    // The stored users; the length of the list when they cannot be counted.
    int Count() const;
    int CountOfType(TAuthority type) const;
    // Frees every object and empties the list.
    void Clear();

    // The handlers every user object gets.
    void readUser(int userKey, const QString& propName, QString& text);
    bool writeUser(int userKey, const QString& propName, const QString& text);

private:
    std::unique_ptr<TPropUser> makeUser(int key);

    TdmCommon& m_common;
    std::vector<std::unique_ptr<TPropUser>> m_users;
    QString m_lastError;
};

} // namespace q4726
