#pragma once

#include <memory>

#include "model/devices/DevicesBRX.h"

namespace q4726 {

// One-channel modules (xm1ZM, xmMCP, xm1SO, xmSD, xm1SI): channel C1.
class TPropBRX_CI : public TPropModuleBRX {
public:
    explicit TPropBRX_CI(QObject* owner = nullptr);

    // C1 is an input or an output by the module's type; xm1SI goes by the name and is both.
    bool IsInputChannel(const QString& channel) override;
    bool IsOutputChannel(const QString& channel) override;
};

// Four inputs I1 to I4.
class TPropBRX_4I : public TPropModuleBRX {
public:
    explicit TPropBRX_4I(QObject* owner = nullptr);
};

// Inputs I1, I2 and output O1.
class TPropBRX_2I1O : public TPropModuleBRX {
public:
    explicit TPropBRX_2I1O(QObject* owner = nullptr);
};

// Inputs I1, I2 and outputs O1, O2.
class TPropBRX_2I2O : public TPropBRX_2I1O {
public:
    explicit TPropBRX_2I2O(QObject* owner = nullptr);
};

// Inputs I1 to I4 and outputs O1 to O4.
class TPropBRX_4I4O : public TPropBRX_4I {
public:
    explicit TPropBRX_4I4O(QObject* owner = nullptr);
};

// The class that stands for a module of the given type.
std::unique_ptr<TPropModuleBRX> makeModuleBRX(TModuleTypeBRX type);

} // namespace q4726
