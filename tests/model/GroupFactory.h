#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>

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

// A new object of each setting group, by class name.
inline std::unique_ptr<TPropBase> makeGroup(const QString& className) {
    using Make = std::function<std::unique_ptr<TPropBase>()>;
    static const std::map<QString, Make> makers = {
        {QStringLiteral("TPropPanel4726_2"), [] { return std::make_unique<TPropPanel4726_2>(); }},
        {QStringLiteral("TPropPanelContact"), [] { return std::make_unique<TPropPanelContact>(); }},
        {QStringLiteral("TPropBanner"), [] { return std::make_unique<TPropBanner>(); }},
        {QStringLiteral("TProp4726Banner"), [] { return std::make_unique<TProp4726Banner>(); }},
        {QStringLiteral("TPropUser"), [] { return std::make_unique<TPropUser>(); }},
        {QStringLiteral("TPropStorageItem"), [] { return std::make_unique<TPropStorageItem>(); }},
        {QStringLiteral("TPropTCPIP"), [] { return std::make_unique<TPropTCPIP>(); }},
        {QStringLiteral("TPropDayNight"), [] { return std::make_unique<TPropDayNight>(); }},
        {QStringLiteral("TPropExpansionModules"), [] { return std::make_unique<TPropExpansionModules>(); }},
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
        {QStringLiteral("TPropOutputGroupDevice"), [] { return std::make_unique<TPropOutputGroupDevice>(); }},
        {QStringLiteral("TPropZoneAlarmActGroup"), [] { return std::make_unique<TPropZoneAlarmActGroup>(); }},
    };
    const auto it = makers.find(className);
    return it == makers.end() ? nullptr : it->second();
}

} // namespace q4726
