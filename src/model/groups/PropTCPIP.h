#pragma once

#include "model/settings/PropertyComponent.h"

namespace q4726 {

// The panel's TCP/IP settings (object TCP_IP): host name, the octets of address, mask and gateway, port.
class TPropTCPIP : public TPropBase {
public:
    explicit TPropTCPIP(QObject* owner = nullptr);

    // Only the host name is typed as text: "." and ASCII letters and digits, and the codes 126 to 255.
    void GetAllowedChars(const QString& propName, TCharSet& chars) override;

private:
    QString m_hostName;
    qint32 m_ip[4] = {0, 0, 0, 0};
    qint32 m_subnetMask[4] = {255, 255, 255, 0};
    qint32 m_gateway[4] = {0, 0, 0, 0};
    qint32 m_port = 2505;
};

} // namespace q4726
