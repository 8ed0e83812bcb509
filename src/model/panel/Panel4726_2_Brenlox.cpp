/*
 * Implements the device side of the panel for the Brenlox protocol, keeping the device records of
 * each loop and the property objects made from them in step. A lookup places the loop cursor, then
 * the device cursor, and the stored type decides between a detector and a module object, which the
 * device list creates on demand. Adding writes the records before fetching the object, and
 * deleting removes the record before the object. Channel rows follow the current device record, so
 * the cursor order loop, device, channel has to be kept throughout.
 */
#include "model/panel/Panel4726_2_Brenlox.h"

#include <tuple>

#include "model/devices/BRXChannels.h"
#include "model/devices/DevicesBRX.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropPanel4726_2.h"
#include "platform/BatchScope.h"

namespace q4726 {

namespace {

const QString kAdd = QStringLiteral("Add");
const QString kType = QStringLiteral("Type");
const QString kId = QStringLiteral("Id");
const QString kLoopNum = QStringLiteral("LoopNum");
const QString kZone = QStringLiteral("Zone");

bool inRange(int address) {
    return address >= TPanel4726_2_Brenlox::kFirstAddress && address <= TPanel4726_2_Brenlox::kLastAddress;
}

// The enumeration value a stored type names (the stored text lacks the two-letter prefix); -1 for none.
template <typename E>
int typeOrdinal(const QString& stored) {
    const EnumInfo& info = enumInfo<E>();
    for (int i = 0; i < info.count(); ++i) {
        // Dropping two letters makes the name xm4I match a stored "4I" or "4i".
        if (info.nameOf(i).mid(2).compare(stored, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Starting values for one channel row of a new module. The mode is in stored form, without the
// prefix that offeredModes uses, and group1 goes into ActGroup1.
struct ChannelDefaults {
    const char* id;
    bool initialZone; // else zone "0"
    const char* opMode;
    const char* group1;
};

std::vector<ChannelDefaults> channelDefaults(TModuleTypeBRX type) {
    const ChannelDefaults input[] = {{"I1", false, "LOGN", "0"},
                                     {"I2", false, "LOGN", "0"},
                                     {"I3", false, "LOGN", "0"},
                                     {"I4", false, "LOGN", "0"}};
    const ChannelDefaults output[] = {{"O1", false, "PRO", "1"},
                                      {"O2", false, "PRO", "1"},
                                      {"O3", false, "PRO", "1"},
                                      {"O4", false, "PRO", "1"}};
    // Takes the first channels of each list, inputs before outputs: channels(2, 1) gives I1, I2
    // and O1. The arrays hold four of each, so neither count may exceed 4. The copied entries
    // point to string literals and outlive the local arrays.
    auto channels = [&](int inputs, int outputs) {
        std::vector<ChannelDefaults> list(input, input + inputs);
        list.insert(list.end(), output, output + outputs);
        return list;
    };
    switch (type) {
    case TModuleTypeBRX::xm1ZM:
        return {{"C1", true, "ZMU", "0"}};
    case TModuleTypeBRX::xmMCP:
        return {{"C1", true, "MCP", "0"}};
    case TModuleTypeBRX::xm1SO:
    case TModuleTypeBRX::xmSD:
        return {{"C1", false, "SND", "0"}};
    case TModuleTypeBRX::xm1SI:
        return {{"C1", false, "LOGN", "0"}};
    case TModuleTypeBRX::xm4I:
        return channels(4, 0);
    case TModuleTypeBRX::xm2I1O:
        return channels(2, 1);
    case TModuleTypeBRX::xm2I2O:
        return channels(2, 2);
    case TModuleTypeBRX::xm4I4O:
        return channels(4, 4);
    }
    // A value that is not an enumerator gives no channels.
    return {};
}

// The operating modes a channel offers.
QStringList offeredModes(TModuleTypeBRX type, const QString& channel) {
    // These are full enumeration names with their prefix, since they restrict an enumerated
    // property rather than being compared with stored text.
    const QStringList inputModes = {QStringLiteral("xoLOG"),  QStringLiteral("xoLOGN"),
                                    QStringLiteral("xoMCP"),  QStringLiteral("xoDET"),
                                    QStringLiteral("xoRRST"), QStringLiteral("xoEXTFLT")};
    switch (type) {
    case TModuleTypeBRX::xm1ZM:
        return {QStringLiteral("xoMCP"), QStringLiteral("xoZMU")};
    case TModuleTypeBRX::xmMCP:
        return {QStringLiteral("xoMCP"), QStringLiteral("xoMCPW")};
    case TModuleTypeBRX::xm1SO:
    case TModuleTypeBRX::xmSD:
        return {QStringLiteral("xoSND"), QStringLiteral("xoPRO")};
    case TModuleTypeBRX::xm1SI:
        return inputModes;
    case TModuleTypeBRX::xm4I:
    case TModuleTypeBRX::xm2I1O:
    case TModuleTypeBRX::xm2I2O:
    case TModuleTypeBRX::xm4I4O:
        // On mixed modules the first letter of the channel name tells outputs from inputs, so the
        // channel naming O1 to O4 and I1 to I4 has to be kept.
        return channel.startsWith(QLatin1Char('O')) ? QStringList{QStringLiteral("xoPRO")} : inputModes;
    }
    return {};
}

} // namespace

bool TPanel4726_2_Brenlox::IsDetectorType(const QString& stored) {
    return typeOrdinal<TDetectorTypeBRX>(stored) >= 0;
}

bool TPanel4726_2_Brenlox::IsModuleType(const QString& stored) {
    return typeOrdinal<TModuleTypeBRX>(stored) >= 0;
}

void TPanel4726_2_Brenlox::Initialize() {
    // The base class goes first, as the settings object changed below is expected to be in place
    // after it.
    TPanel4726_2::Initialize();
    TPropPanel4726_2* settings = panelSettings();
    settings->HideProperty(QStringLiteral("Device_LED"));
    const EnumInfo& types = enumInfo<TPanelType>();
    // Hides an inclusive run of panel types, so the declaration order of TPanelType decides what
    // is hidden: a type inserted between these two disappears from the choice as well.
    for (int i = int(TPanelType::ptQMH_AF1); i <= int(TPanelType::ptQMH_AFR_SCFB); ++i)
        settings->HideEnumValue(QStringLiteral("Panel_Type"), types.nameOf(i));
}

// The loop has to be located first because the device dataset shows the devices of the current
// loop. Afterwards both cursors stand on the device, and callers rely on that to reach its
// channels. Null means that the loop or the address has no record.
Dataset* TPanel4726_2_Brenlox::locateDevice(int loop, int address) {
    if (!data().dsLoops().locateNumber(kLoopNum, loop))
        return nullptr;
    Dataset& records = data().dsDevice();
    return records.locateNumber(kAdd, address) ? &records : nullptr;
}

// --- fetching -------------------------------------------------------------------------------------------

TPropDevice* TPanel4726_2_Brenlox::GetDevice(int loop, int address) {
    try {
        Dataset* record = inRange(address) ? locateDevice(loop, address) : nullptr;
        if (!record)
            return nullptr;
        const QString type = record->field(kType);
        // A stored type "ID" is also fetched as a detector here. What is left goes to
        // GetModuleProp, whose factory makes nothing for a type that names no module.
        if (IsDetectorType(type) || type.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            return GetDetectorProp(loop, address);
        return GetModuleProp(loop, address);
    } catch (const Error&) {
        return nullptr;
    }
}

TPropDetector* TPanel4726_2_Brenlox::GetDetectorByIndex(int loop, int n) {
    // The cast gives null both for no object at the position and for an object of another class.
    return dynamic_cast<TPropDetector*>(devices().byIndex(DeviceKind::Detector, loop, n));
}

TPropModule* TPanel4726_2_Brenlox::GetModuleByIndex(int loop, int n) {
    return dynamic_cast<TPropModule*>(devices().byIndex(DeviceKind::Module, loop, n));
}

TPropDetector* TPanel4726_2_Brenlox::FindDetector(int loop, int address) {
    try {
        // A module's address must not gain a detector object that counts and answers as one.
        Dataset* record = inRange(address) ? locateDevice(loop, address) : nullptr;
        if (record && IsDetectorType(record->field(kType)))
            return GetDetectorProp(loop, address);
    } catch (const Error&) {
    }
    return nullptr;
}

// Needs only a record at the address; whether its type is a module type is decided when
// GetModuleProp has to make the object.
TPropModule* TPanel4726_2_Brenlox::FindModule(int loop, int address) {
    try {
        if (locateDevice(loop, address))
            return GetModuleProp(loop, address);
    } catch (const Error&) {
    }
    return nullptr;
}

// Asks the device list for an object and does not look at the records, so a record whose object
// has not been made does not count. FindDetector, in contrast, starts from the record and may
// create the object.
bool TPanel4726_2_Brenlox::DetectorExists(int loop, int address) {
    return devices().find(DeviceKind::Detector, loop, address) != nullptr;
}

bool TPanel4726_2_Brenlox::ModuleExists(int loop, int address) {
    return devices().find(DeviceKind::Module, loop, address) != nullptr;
}

TPropDetector* TPanel4726_2_Brenlox::GetDetectorProp(int loop, int address) {
    // The factory is for an address that has no detector object yet. One class serves all detector
    // types, so the type need not be read here, unlike for modules.
    return static_cast<TPropDetector*>(devices().obtain(DeviceKind::Detector, loop, address,
                                                        [] { return std::make_unique<TPropDetectorBRX>(); }));
}

TPropModule* TPanel4726_2_Brenlox::GetModuleProp(int loop, int address) {
    // The class of a module depends on its stored type, so the record is read when the object is
    // made. A missing record, an unknown type or an Error gives null instead of an object.
    auto make = [this, loop, address]() -> std::unique_ptr<TPropDevice> {
        try {
            Dataset* record = locateDevice(loop, address);
            const int type = record ? typeOrdinal<TModuleTypeBRX>(record->field(kType)) : -1;
            if (type < 0)
                return nullptr;
            return makeModuleBRX(TModuleTypeBRX(type));
        } catch (const Error&) {
            return nullptr;
        }
    };
    auto* module = static_cast<TPropModuleBRX*>(devices().obtain(DeviceKind::Module, loop, address, make));
    // Repeated on each fetch, not only on creation, because the stored mode may have changed since
    // and decides whether the activation group is shown.
    if (module)
        restrictModule(*module);
    return module;
}

void TPanel4726_2_Brenlox::restrictModule(TPropModuleBRX& module) {
    const TModuleTypeBRX type = module.DeviceType();
    for (int i = 1; i <= module.GetChannelCount(); ++i) {
        const QString channel = module.GetChannelName(i);
        // For channel C1 the setting is C1_OP_Mode.
        const QString setting = channel + QStringLiteral("_OP_Mode");
        module.RestrictEnumValues(setting, offeredModes(type, channel));
    }
    // From here on it concerns the two sounder types alone, whose single channel C1 can work as
    // SND or PRO. The activation group is hidden for SND and shown for PRO; another mode leaves it
    // as it is.
    if (type != TModuleTypeBRX::xm1SO && type != TModuleTypeBRX::xmSD)
        return;
    // The handlers are bound by now, so this is the stored mode, not the constructor's.
    const QString group = QStringLiteral("C1_Activation_Group_1");
    const int mode = module.GetChannelOpMode(QStringLiteral("C1"));
    // Shown or hidden only on a change, so that fetching does not make the inspector recount its rows.
    if (mode == int(TModuleOpModeBRX::xoSND) && !module.IsHidden(group))
        module.HideProperty(group);
    else if (mode == int(TModuleOpModeBRX::xoPRO) && module.IsHidden(group))
        module.ShowProperty(group, true);
}

// Throws away the present objects and makes new ones from the records, so pointers to devices
// obtained earlier must not be used afterwards. An Error stops the rebuild with a message, and the
// objects made up to then remain.
void TPanel4726_2_Brenlox::RebuildDeviceProps() {
    devices().clearAll();
    const PanelDevices::RebuildScope rebuilding(devices());
    try {
        // Records first: fetching an object moves the cursors of the datasets walked here.
        std::vector<std::tuple<int, int, QString>> found;
        Dataset& loops = data().dsLoops();
        Dataset& records = data().dsDevice();
        for (loops.first(); !loops.eof(); loops.next()) {
            bool ok = false;
            const int loop = loops.field(kLoopNum).toInt(&ok);
            // Skips a loop whose number cannot be read or for which the device list has no place.
            if (!ok || !devices().list(DeviceKind::Detector, loop))
                continue;
            for (records.first(); !records.eof(); records.next()) {
                const int address = records.field(kAdd).toInt(&ok);
                // A record without a numeric address cannot be given an object and is passed over.
                if (ok)
                    found.emplace_back(loop, address, records.field(kType));
            }
            records.first();
        }
        loops.first();
        for (const auto& [loop, address, type] : found) {
            // A type that is neither a detector nor a module stays in the data but gets no object
            // here.
            if (IsDetectorType(type))
                GetDetectorProp(loop, address);
            else if (IsModuleType(type))
                GetModuleProp(loop, address);
        }
    } catch (const Error& e) {
        DoMessage(e.message());
    }
}

// --- zones ----------------------------------------------------------------------------------------------

bool TPanel4726_2_Brenlox::StoreDeviceZone(int zone, int loop, int address, const QString& channel,
                                           bool apply) {
    if (!locateDevice(loop, address))
        return false;
    // Relies on locateDevice having placed the device cursor: the two channel datasets then show
    // this device's channels. If it has no detector channels, the channel is looked for among the
    // module channels.
    Dataset& detectorChannels = data().dsChannelDet();
    Dataset& channels = detectorChannels.isEmpty() ? data().dsChannelMod() : detectorChannels;
    if (!channels.locate(kId, channel))
        return false;
    // With apply false the change is posted but not applied, so a caller setting many zones can
    // apply them together afterwards.
    if (apply)
        StoreField(channels, kZone, QString::number(zone));
    else
        EditField(channels, kZone, QString::number(zone));
    return true;
}

// --- adding ---------------------------------------------------------------------------------------------

void TPanel4726_2_Brenlox::appendRow(Dataset& rows, const std::vector<std::pair<QString, QString>>& fields) {
    AppendRecord(rows, fields);
    rows.store().applyUpdates();
}

void TPanel4726_2_Brenlox::AddDetector(int loop, int address, int type) {
    // The type is stored without its two-letter prefix; if nothing is left of the name, no record
    // is added.
    const QString stored = enumInfo<TDetectorTypeBRX>().nameOf(type).mid(2);
    if (stored.isEmpty() || !LoopExists(loop))
        return;
    bool added = false;
    try {
        // The loop is not located again here, so the search and the append depend on LoopExists
        // leaving the loop cursor on this loop.
        Dataset& records = data().dsDevice();
        // A second record at the address would leave one of them without an object.
        if (records.locateNumber(kAdd, address))
            return;
        BatchScope batch(data().panelStore());
        // The device record has to come before its channel, because the channel row is attached to
        // the current device.
        appendRow(records, {{kAdd, QString::number(address)}, {kType, stored}});
        added = true;
        appendRow(data().dsChannelDet(), {{kId, QStringLiteral("C1")},
                                          {QStringLiteral("Desc"), QString()},
                                          {kZone, QString::number(devices().initialZone())},
                                          {QStringLiteral("Control"), QStringLiteral("ENB")},
                                          {QStringLiteral("OpMode"), QStringLiteral("3")},
                                          {QStringLiteral("NightOpMode"), QStringLiteral("2")}});
        batch.commit();
    } catch (const Error& e) {
        DoMessage(e.message());
    }
    // The record is there even when the file could not be written; it goes with the next write.
    if (added)
        GetDetectorProp(loop, address);
}

void TPanel4726_2_Brenlox::AddModule(int loop, int address, int type) {
    const QString stored = enumInfo<TModuleTypeBRX>().nameOf(type).mid(2);
    if (stored.isEmpty() || !LoopExists(loop))
        return;
    bool added = false;
    try {
        Dataset& records = data().dsDevice();
        if (records.locateNumber(kAdd, address))
            return;
        const QString initialZone = QString::number(devices().initialZone());
        // One write for the record and all its channels, as the file would be after each of them.
        BatchScope batch(data().panelStore());
        appendRow(records, {{kAdd, QString::number(address)}, {kType, stored}});
        added = true;
        // A type xm2I1O gets three rows, I1, I2 and O1, each with zone 0; the inputs start with
        // activation group 0 and the output with 1. Only C1 of xm1ZM and xmMCP starts in the
        // panel's initial zone.
        for (const ChannelDefaults& channel : channelDefaults(TModuleTypeBRX(type))) {
            appendRow(data().dsChannelMod(),
                      {{kId, QLatin1String(channel.id)},
                       {QStringLiteral("Desc"), QString()},
                       {kZone, channel.initialZone ? initialZone : QStringLiteral("0")},
                       {QStringLiteral("Control"), QStringLiteral("ENB")},
                       {QStringLiteral("OpMode"), QLatin1String(channel.opMode)},
                       {QStringLiteral("Mode1"), QStringLiteral("On")},
                       {QStringLiteral("Mode2"), QStringLiteral("On")},
                       {QStringLiteral("ActGroup1"), QLatin1String(channel.group1)},
                       {QStringLiteral("ActGroup2"), QStringLiteral("0")}});
        }
        batch.commit();
    } catch (const Error& e) {
        DoMessage(e.message());
    }
    if (added)
        GetModuleProp(loop, address);
}

// --- deleting -------------------------------------------------------------------------------------------

bool TPanel4726_2_Brenlox::DeleteLoopDevices(int loop) {
    // A device record goes with its channel records.
    return DeleteLoopRecords(loop, [this] { return std::vector<Dataset*>{&data().dsDevice()}; });
}

// The stored type decides which kind of object goes, so DeleteDetector and DeleteModule act alike
// on whatever device is at the address. A record of neither type is left untouched.
void TPanel4726_2_Brenlox::DeleteDevice(int loop, int address) {
    Dataset* record = nullptr;
    DeviceKind kind = DeviceKind::Detector;
    try {
        record = locateDevice(loop, address);
        if (!record)
            return;
        // Read before the deletion, since the cursor no longer stands on this record afterwards.
        const QString type = record->field(kType);
        if (IsModuleType(type))
            kind = DeviceKind::Module;
        else if (!IsDetectorType(type))
            return;
        record->deleteRow();
    } catch (const Error& e) {
        DoMessage(e.message());
        return;
    }
    // Reached only once the record is gone, so a failed deletion keeps the object. A failure in
    // applying the updates below is shown as a message but does not bring the object back.
    devices().remove(kind, loop, address);
    try {
        record->store().applyUpdates();
    } catch (const Error& e) {
        DoMessage(e.message());
    }
}

void TPanel4726_2_Brenlox::DeleteDetector(int loop, int address) {
    DeleteDevice(loop, address);
}

void TPanel4726_2_Brenlox::DeleteModule(int loop, int address) {
    DeleteDevice(loop, address);
}

// --- moving ---------------------------------------------------------------------------------------------

bool TPanel4726_2_Brenlox::HasRecordAt(int loop, int address) {
    // Counts a record of whatever type, including one that has no object, so it also tells when an
    // address is taken by a device of the other kind.
    return locateDevice(loop, address) != nullptr;
}

Dataset* TPanel4726_2_Brenlox::RecordOf(DeviceKind kind, int loop, int address) {
    Dataset* record = locateDevice(loop, address);
    // Only the record of a device of the kind goes along.
    if (record) {
        const QString type = record->field(kType);
        // A record of the other kind, or of an unknown type, is answered as null, just like a
        // missing one.
        if (kind == DeviceKind::Detector ? !IsDetectorType(type) : !IsModuleType(type))
            record = nullptr;
    }
    return record;
}

// The loop stays the same; the kind passed on keeps a detector move from taking a module along,
// and the other way round.
bool TPanel4726_2_Brenlox::ChangeDetectorAddress(int loop, int oldAddress, int newAddress) {
    return MoveDevice(DeviceKind::Detector, loop, oldAddress, newAddress);
}

bool TPanel4726_2_Brenlox::ChangeModuleAddress(int loop, int oldAddress, int newAddress) {
    return MoveDevice(DeviceKind::Module, loop, oldAddress, newAddress);
}

} // namespace q4726
