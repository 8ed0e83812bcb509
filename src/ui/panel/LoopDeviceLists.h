#pragma once

#include <QString>
#include <array>
#include <map>

namespace q4726 {

class TPanel4726_2;
class TPropDevice;

// The devices of loops 1 to 4, each loop's by ascending address; an address is listed once. The objects
// belong to the panel model.
class LoopDeviceLists {
public:
    // Every detector and then every module of loops 1 to the panel's number of loops.
    void load(TPanel4726_2& panel);
    void clear();
    bool isEmpty() const;
    const std::map<int, TPropDevice*>& loop(int n) const { return m_loops.at(size_t(n - 1)); }

private:
    std::array<std::map<int, TPropDevice*>, 4> m_loops;
};

// Setting texts of a device for the rows; empty when the setting cannot be read.
QString settingText(TPropDevice* device, const QString& name);
// The caption of the device's Device_Type value.
QString deviceTypeCaption(TPropDevice* device);

} // namespace q4726
