/*
 * Keeps one table from names to functions that each create a fresh setting group object, so that a
 * test can go through the groups by name or by position. settingGroups() builds the table on its
 * first call; settingGroupNames() and makeGroup() read that same table, so a name listed by one is
 * known to the other. Fixed classes come first, then one entry per BRX module type. The objects
 * are created unbound, and the caller owns what a function returns.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "model/devices/BRXChannels.h"
#include "model/devices/DevicesBRX.h"
#include "model/devices/DevicesWOD.h"

#include "model/groups/PropAuxiliaryOutput.h"
#include "model/groups/PropBanner.h"
#include "model/groups/PropBuzzer.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropExpansionModules.h"
#include "model/groups/PropModuleRevision.h"
#include "model/groups/PropOutputGroupDevice.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropPanelInput.h"
#include "model/groups/PropPanelOutput.h"
#include "model/groups/PropProjectSetting.h"
#include "model/groups/PropRegionSetting.h"
#include "model/groups/PropRegionalModule.h"
#include "model/groups/PropSerialPort.h"
#include "model/groups/PropStorageItem.h"
#include "model/groups/PropTCPIP.h"
#include "model/groups/PropUSB.h"
#include "model/groups/PropUser.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneAlarmActGroup.h"
#include "model/groups/PropZoneIndicator.h"

namespace q4726 {

// Every setting group, by class name; a second-brand module by its class name and its type, since its
// channels follow the type.
inline const std::vector<std::pair<QString, std::function<std::unique_ptr<TPropBase>()>>>& settingGroups() {
    using Make = std::function<std::unique_ptr<TPropBase>()>;
    // Built once, on the first call, and kept until the program ends, so the reference handed out
    // stays valid and later calls cost no rebuild.
    static const std::vector<std::pair<QString, Make>> groups = [] {
        std::vector<std::pair<QString, Make>> list = {
            {QStringLiteral("TPropPanel4726_2"), [] { return std::make_unique<TPropPanel4726_2>(); }},
            {QStringLiteral("TPropPanelContact"), [] { return std::make_unique<TPropPanelContact>(); }},
            {QStringLiteral("TPropBanner"), [] { return std::make_unique<TPropBanner>(); }},
            {QStringLiteral("TProp4726Banner"), [] { return std::make_unique<TProp4726Banner>(); }},
            {QStringLiteral("TPropUser"), [] { return std::make_unique<TPropUser>(); }},
            {QStringLiteral("TPropStorageItem"), [] { return std::make_unique<TPropStorageItem>(); }},
            {QStringLiteral("TPropTCPIP"), [] { return std::make_unique<TPropTCPIP>(); }},
            {QStringLiteral("TPropDayNight"), [] { return std::make_unique<TPropDayNight>(); }},
            {QStringLiteral("TPropExpansionModules"),
             [] { return std::make_unique<TPropExpansionModules>(); }},
            {QStringLiteral("TPropPanelInput"), [] { return std::make_unique<TPropPanelInput>(); }},
            {QStringLiteral("TPropPanelOutput"), [] { return std::make_unique<TPropPanelOutput>(); }},
            {QStringLiteral("TPropAuxiliaryOutput"), [] { return std::make_unique<TPropAuxiliaryOutput>(); }},
            {QStringLiteral("TPropModuleRevision"), [] { return std::make_unique<TPropModuleRevision>(); }},
            {QStringLiteral("TPropProjectSetting"), [] { return std::make_unique<TPropProjectSetting>(); }},
            {QStringLiteral("TPropRegionSetting"), [] { return std::make_unique<TPropRegionSetting>(); }},
            {QStringLiteral("TPropBuzzer"), [] { return std::make_unique<TPropBuzzer>(); }},
            {QStringLiteral("TPropZone"), [] { return std::make_unique<TPropZone>(); }},
            {QStringLiteral("TPropZoneIndicator"), [] { return std::make_unique<TPropZoneIndicator>(); }},
            {QStringLiteral("TPropSerialPort"), [] { return std::make_unique<TPropSerialPort>(); }},
            {QStringLiteral("TPropRegionalModule"), [] { return std::make_unique<TPropRegionalModule>(); }},
            {QStringLiteral("TPropUSB"), [] { return std::make_unique<TPropUSB>(); }},
            {QStringLiteral("TPropOutputGroupDevice"),
             [] { return std::make_unique<TPropOutputGroupDevice>(); }},
            {QStringLiteral("TPropZoneAlarmActGroup"),
             [] { return std::make_unique<TPropZoneAlarmActGroup>(); }},
            {QStringLiteral("TPropDetectorWOD"), [] { return std::make_unique<TPropDetectorWOD>(); }},
            {QStringLiteral("TPropModuleWOD"), [] { return std::make_unique<TPropModuleWOD>(); }},
            {QStringLiteral("TPropDetectorBRX"), [] { return std::make_unique<TPropDetectorBRX>(); }},
        };
        // The BRX module entries come from the enumeration's own table, so a type added there gets
        // its entry here without an edit. A class added to the program still needs its own line in
        // the list above.
        const EnumInfo& modules = enumInfo<TModuleTypeBRX>();
        for (int i = 0; i < modules.count(); ++i) {
            // The index serves both as the enumeration value and as the argument of nameOf(),
            // which relies on the values running from 0 to count() - 1 without a gap.
            const auto type = static_cast<TModuleTypeBRX>(i);
            // The type is captured by value, because the function is called long after the loop
            // has ended. For the type xm4I the key is "TPropModuleBRX:xm4I".
            list.emplace_back(QStringLiteral("TPropModuleBRX:") + modules.nameOf(i),
                              [type]() -> std::unique_ptr<TPropBase> { return makeModuleBRX(type); });
        }
        return list;
    }();
    return groups;
}

// The names in table order, so index i here belongs to entry i of settingGroups().
inline QStringList settingGroupNames() {
    QStringList names;
    for (const auto& group : settingGroups())
        names.append(group.first);
    return names;
}

// A new object of the setting group; null for a name that is none.
inline std::unique_ptr<TPropBase> makeGroup(const QString& className) {
    // A linear search with an exact, case-sensitive match. "TPropModuleBRX" without a type finds
    // nothing, since those entries carry the type after the colon.
    for (const auto& [name, make] : settingGroups()) {
        if (name == className)
            return make();
    }
    return nullptr;
}

} // namespace q4726
