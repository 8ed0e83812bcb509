#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// One user of the project. Its handlers carry the user's position in the users list instead of the
// object, and texts pass unescaped.
class TPropUser : public TPropBase {
public:
    using UserReadHandler =
        std::function<void(TPropUser* sender, int userKey, const QString& propName, QString& text)>;
    using UserWriteHandler =
        std::function<bool(TPropUser* sender, int userKey, const QString& propName, const QString& text)>;

    explicit TPropUser(QObject* owner = nullptr);

    // The user's position, from 1, in the users list: also its "UserID". 0 matches no row.
    int UserKey = 0;
    // The type held before the last change of `User_Type`.
    TAuthority PreviousUserType{};
    UserReadHandler OnUserRead;
    UserWriteHandler OnUserWrite;

    TAuthority userType();
    // Remembers the type in memory as `PreviousUserType` first.
    bool setUserType(TAuthority value);
    QString password();
    bool setPassword(const QString& value);

    void WriteValue(const QString& propName) override;
    bool ReadValue(const QString& propName, QString& text) override;

private:
    QString m_id;
    QString m_userName;
    TAuthority m_userType{};
    QString m_password;
};

} // namespace q4726
