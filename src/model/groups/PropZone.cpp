/*
 * Binds a zone's number, type, status and description to fields, and supplies the defaults that
 * the shared-row base needs. When a read fails, the base calls ResetToDefault and then flags the
 * setting as unread, so a value from the zone shown before does not remain. Captions and limits
 * are shared by the class and do not change when the object is bound to another zone.
 */
#include "model/groups/PropZone.h"

namespace q4726 {

TPropZone::TPropZone(QObject* owner) : TPropSharedRow(owner) {
    const QString type = QStringLiteral("Zone_Type");
    const QString status = QStringLiteral("Zone_Status");
    AddInteger(QStringLiteral("Zone_ID"), &m_zoneId);
    AddEnum(type, &m_zoneType);
    AddEnum(status, &m_zoneStatus);
    AddText(QStringLiteral("Description"), &m_description);
    HelpFolder = QStringLiteral("Zone\\");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        HideProperty(QStringLiteral("Zone_ID"));
        SetReadOnly(type);
        SetEnumCaption(type, QStringLiteral("NCON"), QStringLiteral("Não confirmado"));
        SetEnumCaption(type, QStringLiteral("CNA1"), QStringLiteral("Confirmado tipo A 1"));
        SetEnumCaption(type, QStringLiteral("CNA2"), QStringLiteral("Confirmado tipo A 2"));
        SetEnumCaption(type, QStringLiteral("CNB1"), QStringLiteral("Confirmado tipo B 1"));
        SetEnumCaption(type, QStringLiteral("CNB2"), QStringLiteral("Confirmado tipo B 2"));
        SetEnumCaption(type, QStringLiteral("CNC1"), QStringLiteral("Confirmado tipo C 1"));
        SetEnumCaption(type, QStringLiteral("CNC2"), QStringLiteral("Confirmado tipo C 2"));
        SetEnumCaption(status, QStringLiteral("ENB"), QStringLiteral("Activar"));
        SetEnumCaption(status, QStringLiteral("DIS"), QStringLiteral("Desactiv."));
        SetMaxLength(QStringLiteral("Description"), 30);
    }
}

// Changes memory only. A new setting needs its own branch here: a name that matches none is left
// as it is, and would keep the previous zone's value after a failed read.
void TPropZone::ResetToDefault(const QString& propName) {
    auto is = [&propName](const char* name) {
        // Setting names match here whatever their case.
        return propName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Zone_ID"))
        m_zoneId = 0;
    else if (is("Zone_Type"))
        m_zoneType = TZoneType{};
    else if (is("Zone_Status"))
        m_zoneStatus = TEnableDisable{};
    else if (is("Description"))
        m_description.clear();
}

} // namespace q4726
