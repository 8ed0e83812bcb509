#pragma once

#include "model/settings/PropertyComponent.h"
#include "model/settings/PropertyType.h"

namespace q4726 {

// One of the panel's three serial ports (Serial_Port_0 to Serial_Port_2).
class TPropSerialPort : public TPropBase {
public:
    explicit TPropSerialPort(QObject* owner = nullptr);

    // The port number, 0 to 2, which finds its row.
    int ElementNumber = 0;

private:
    TSerialPort m_portType{};
};

} // namespace q4726
