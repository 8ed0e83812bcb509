/*
 * Binds thirteen texts and one enum, the country, straight to fields, with no accessor code or
 * length limits. Each object registers its own fields, while the single caption is kept in
 * metadata shared by the class.
 */
#include "model/groups/PropStorageItem.h"

namespace q4726 {

TPropStorageItem::TPropStorageItem(QObject* owner) : TPropBase(owner) {
    AddText(QStringLiteral("ItemName"), &m_itemName);
    AddText(QStringLiteral("Start_Date"), &m_startDate);
    AddText(QStringLiteral("Contact_Name"), &m_contactName);
    AddText(QStringLiteral("Company"), &m_company);
    AddText(QStringLiteral("Address_Line_1"), &m_addressLine1);
    AddText(QStringLiteral("Address_Line_2"), &m_addressLine2);
    AddText(QStringLiteral("City"), &m_city);
    AddText(QStringLiteral("State"), &m_state);
    AddText(QStringLiteral("Postal_Code"), &m_postalCode);
    AddEnum(QStringLiteral("Country"), &m_country);
    AddText(QStringLiteral("Phone"), &m_phone);
    AddText(QStringLiteral("Fax"), &m_fax);
    AddText(QStringLiteral("E_Mail_Address"), &m_eMailAddress);
    AddText(QStringLiteral("Comment"), &m_comment);
    static ClassMetadata s_metadata;
    if (ClassMetadataScope scope(*this, s_metadata); scope.mustBuild()) {
        // The other settings get no caption here.
        SetCaption(QStringLiteral("E_Mail_Address"), QStringLiteral("Endereço e-mail"));
    }
}

} // namespace q4726
