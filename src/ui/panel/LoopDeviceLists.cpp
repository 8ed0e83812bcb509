/*
 * Collects the devices of up to four loops into maps keyed by address, and reads setting texts for
 * display rows, turning a std::exception into an empty text. A caller loads the lists first and
 * then walks them loop by loop; deviceTypeCaption() builds on settingText().
 */
#include "ui/panel/LoopDeviceLists.h"

#include <algorithm>

#include "model/devices/GenericDeviceComponent.h"
#include "model/panel/Panel4726_2.h"

namespace q4726 {

void LoopDeviceLists::load(TPanel4726_2& panel) {
    clear();
    const int loops = std::min(panel.GetNumberOfLoops(), 4);
    for (int loop = 1; loop <= loops; ++loop) {
        auto& list = m_loops[size_t(loop - 1)];
        for (int n = 1; n <= panel.GetDetectorCount(loop); ++n) {
            if (TPropDevice* d = panel.GetDetectorByIndex(loop, n))
                list.try_emplace(d->Address(), d);
        }
        // try_emplace keeps the entry it finds, so a module with the address of a detector on the
        // same loop is left out.
        for (int n = 1; n <= panel.GetModuleCount(loop); ++n) {
            if (TPropDevice* m = panel.GetModuleByIndex(loop, n))
                list.try_emplace(m->Address(), m);
        }
    }
}

void LoopDeviceLists::clear() {
    for (auto& list : m_loops)
        list.clear();
}

bool LoopDeviceLists::isEmpty() const {
    for (const auto& list : m_loops) {
        if (!list.empty())
            return false;
    }
    return true;
}

QString settingText(TPropDevice* device, const QString& name) {
    if (!device || !device->HasSetting(name))
        return QString();
    try {
        return device->GetPropText(name);
    } catch (const std::exception&) {
        return QString();
    }
}

QString deviceTypeCaption(TPropDevice* device) {
    // A null device gives an empty text here, so the caption lookup below is not reached with a
    // null pointer.
    const QString type = settingText(device, QStringLiteral("Device_Type"));
    return type.isEmpty() ? QString() : device->GetEnumCaption(QStringLiteral("Device_Type"), type);
}

} // namespace q4726
