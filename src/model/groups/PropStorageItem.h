#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// The site and contact item the project index builds on.
class TPropStorageItem : public TPropBase {
public:
    explicit TPropStorageItem(QObject* owner = nullptr);

private:
    QString m_itemName;
    QString m_startDate;
    QString m_contactName;
    QString m_company;
    QString m_addressLine1;
    QString m_addressLine2;
    QString m_city;
    QString m_state;
    QString m_postalCode;
    TCountry m_country{};
    QString m_phone;
    QString m_fax;
    QString m_eMailAddress;
    QString m_comment;
};

} // namespace q4726
