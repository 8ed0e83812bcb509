#pragma once

#include "model/settings/PropertyComponent.h"

namespace q4726 {

// The contact details of a panel or of the project. Texts pass to and from the handlers unescaped.
class TPropPanelContact : public TPropBase {
public:
    explicit TPropPanelContact(QObject* owner = nullptr);

    void WriteValue(const QString& propName) override;
    bool ReadValue(const QString& propName, QString& text) override;

private:
    QString m_contactName;
    QString m_company;
    QString m_address;
    QString m_city;
    QString m_state;
    QString m_postalCode;
    QString m_country;
    QString m_phone;
    QString m_fax;
    QString m_eMailAddress;
};

} // namespace q4726
