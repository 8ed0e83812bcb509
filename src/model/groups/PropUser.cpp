/*
 * Registers a user's settings and routes their reads and writes to two optional handlers, which
 * receive UserKey along with the setting's name. UserKey must therefore be set before a setting is
 * read or written. The type goes through accessors so that each change also records the type held
 * before it.
 */
#include "model/groups/PropUser.h"

#include "model/settings/SettingAccessors.h"

namespace q4726 {

TPropUser::TPropUser(QObject* owner) : TPropBase(owner) {
    AddText(QStringLiteral("ID"), &m_id);
    AddText(QStringLiteral("User_Name"), &m_userName);
    AddSetting(enumSetting<TAuthority>(
        QStringLiteral("User_Type"), [this] { return userType(); },
        [this](TAuthority v) { return setUserType(v); }));
    AddText(QStringLiteral("Password"), &m_password);
    HelpPrefix = QStringLiteral("User");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        SetReadOnly(QStringLiteral("ID"));
        SetReadOnly(QStringLiteral("User_Name"));
        SetMaxLength(QStringLiteral("User_Name"), 32);
        SetReadOnly(QStringLiteral("User_Type"));
        SetEnumCaption(QStringLiteral("User_Type"), QStringLiteral("Operator"), QStringLiteral("Operador"));
        SetEnumCaption(QStringLiteral("User_Type"), QStringLiteral("Maintenance"),
                       QStringLiteral("Manutenção"));
        SetEnumCaption(QStringLiteral("User_Type"), QStringLiteral("Installer"),
                       QStringLiteral("Instalador"));
        SetEditorKind(QStringLiteral("Password"), ekPassword);
    }
}

TAuthority TPropUser::userType() {
    return ReadField(QStringLiteral("User_Type"), m_userType);
}

bool TPropUser::setUserType(TAuthority value) {
    // This copy must come before StoreField, which replaces the field. It takes the type from
    // memory, without reading the stored one first; setting the same type twice leaves both equal.
    PreviousUserType = m_userType;
    return StoreField(QStringLiteral("User_Type"), m_userType, value);
}

// Goes through the setting's name, not the field, so it follows the same path as any access by
// name.
QString TPropUser::password() {
    return GetPropText(QStringLiteral("Password"));
}

bool TPropUser::setPassword(const QString& value) {
    return SetPropText(QStringLiteral("Password"), value);
}

// Without a handler the write ends here and nothing is passed on.
void TPropUser::WriteValue(const QString& propName) {
    if (!OnUserWrite)
        return;
    OnUserWrite(this, UserKey, propName, GetPropText(propName));
}

// Returns false and leaves the caller's text alone if there is no handler. Otherwise the text is
// replaced by what the handler supplied, which is empty if it set nothing.
bool TPropUser::ReadValue(const QString& propName, QString& text) {
    if (!OnUserRead)
        return false;
    QString stored;
    OnUserRead(this, UserKey, propName, stored);
    text = stored;
    return true;
}

} // namespace q4726
