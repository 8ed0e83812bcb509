/*
 * Registers ten text settings, each bound to its own string field, from one local table that also
 * supplies their captions and length limits. The bindings are made for every object, while
 * captions and limits go into metadata that the class shares and are filled in only when the scope
 * asks for it. Reads and writes of a setting are handed to the unescaped transfer helpers.
 */
#include "model/groups/PropPanelContact.h"

#include "model/settings/UnescapedTransfer.h"

namespace q4726 {

TPropPanelContact::TPropPanelContact(QObject* owner) : TPropBase(owner) {
    struct Row {
        const char* name;
        QString caption;
        qint32 maxLength;
        QString* field;
    };
    // Both loops below walk this table, so a new setting needs one row here and its field.
    const Row rows[] = {
        {"Contact_Name", QStringLiteral("Nome contacto"), 32, &m_contactName},
        {"Company", QStringLiteral("Empresa"), 32, &m_company},
        {"Address", QStringLiteral("Endereço"), 32, &m_address},
        {"City", QStringLiteral("Cid."), 32, &m_city},
        {"State", QStringLiteral("Estado/Província"), 32, &m_state},
        {"Postal_Code", QStringLiteral("Cód. postal"), 10, &m_postalCode},
        {"Country", QStringLiteral("País"), 32, &m_country},
        {"Phone", QStringLiteral("Telef."), 32, &m_phone},
        {"Fax", QStringLiteral("Fax"), 32, &m_fax},
        {"E_Mail_Address", QStringLiteral("Endereço e-mail"), 32, &m_eMailAddress},
    };
    // These bindings point into this object's own fields, so they must stay outside the shared
    // metadata block.
    for (const Row& row : rows)
        AddText(QLatin1String(row.name), row.field);
    HelpFolder = QStringLiteral("COMMON\\");
    HelpPrefix = QStringLiteral("Panel_Contact_");
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        for (const Row& row : rows) {
            SetCaption(QLatin1String(row.name), row.caption);
            SetMaxLength(QLatin1String(row.name), row.maxLength);
        }
    }
}

void TPropPanelContact::WriteValue(const QString& propName) {
    writeUnescaped(*this, propName);
}

bool TPropPanelContact::ReadValue(const QString& propName, QString& text) {
    return readUnescaped(*this, propName, text);
}

} // namespace q4726
