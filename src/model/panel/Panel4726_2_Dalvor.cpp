/*
 * Keeps the first brand's detector and module records in step with the device objects that present
 * them. Nearly all access to a record first makes its loop row current and then searches the
 * address, so the dataset cursors are shared state that a fetch may move. The objects are held by
 * devices() under kind, loop and address. Adding creates the record before the object, and
 * deleting removes the record before the object, so a failed change to the dataset leaves the
 * objects as they were. A rebuild collects the addresses of all usable loops before it fetches
 * anything.
 */
#include "model/panel/Panel4726_2_Dalvor.h"

#include "model/devices/DevicesWOD.h"
#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropPanel4726_2.h"

#include <tuple>

namespace q4726 {

namespace {

const QString kAdd = QStringLiteral("Add");
const QString kDeviceType = QStringLiteral("Device_Type");
const QString kLoopNum = QStringLiteral("LoopNum");
const QString kOpMode = QStringLiteral("OpMode");
const QString kZone = QStringLiteral("Zone");

// Addresses 126 and 127 lie in neither range, so GetDevice returns null for them without a search.
bool isDetectorAddress(int address) {
    return address >= TPanel4726_2_Dalvor::kFirstDetector && address <= TPanel4726_2_Dalvor::kLastDetector;
}

bool isModuleAddress(int address) {
    return address >= TPanel4726_2_Dalvor::kFirstModule && address <= TPanel4726_2_Dalvor::kLastModule;
}

// A type's value name as the file keeps it: without its two-letter prefix.
template <typename E>
QString storedType(int ordinal) {
    // For example, qm1ZM is kept as "1ZM". AddDetector and AddModule take an empty result to mean
    // that there is no such type and add nothing.
    return enumInfo<E>().nameOf(ordinal).mid(2);
}

// The values a new module record starts with, where they depend on the type.
struct ModuleDefaults {
    TModuleTypeWOD type;
    const char* control;
    // Written as the record keeps it, without the prefix: "ZMU" stands for opZMU in offeredModes.
    const char* opMode;
    bool initialZone; // else zone "0"
    const char* group1;
};

// AddModule picks the row by the type's ordinal and does not compare the type column. The rows
// must therefore stay in the order of TModuleTypeWOD, with one row for each value, or a new module
// gets another type's defaults.
const ModuleDefaults kModuleDefaults[] = {
    {TModuleTypeWOD::qm1ZM, "ENB", "ZMU", true, "1"},   {TModuleTypeWOD::qmMCP, "ENB", "MCP", true, "1"},
    {TModuleTypeWOD::qm1O, "ENB", "PRO", false, "1"},   {TModuleTypeWOD::qm1SO, "ENB", "SND", false, "0"},
    {TModuleTypeWOD::qmSD, "ENB", "SND", false, "0"},   {TModuleTypeWOD::qm1SI, "ENB", "LOGN", false, "1"},
    {TModuleTypeWOD::qm1I1O, "ENB", "PRO", false, "1"}, {TModuleTypeWOD::qmQVA, "DIS", "FPROT", false, "1"},
    {TModuleTypeWOD::qm4O, "ENB", "MCP", false, "1"},   {TModuleTypeWOD::qm4ZM, "ENB", "MCP", true, "1"},
};

// The operating modes a module type offers.
QStringList offeredModes(TModuleTypeWOD type) {
    // There is no default label, so a compiler that warns about unhandled enum values points here
    // when a type is added.
    switch (type) {
    case TModuleTypeWOD::qm1ZM:
        return {QStringLiteral("opMCP"), QStringLiteral("opZMU")};
    case TModuleTypeWOD::qmMCP:
        return {QStringLiteral("opMCP"), QStringLiteral("opMCPW")};
    case TModuleTypeWOD::qm1O:
    case TModuleTypeWOD::qm1I1O:
        return {QStringLiteral("opPRO")};
    case TModuleTypeWOD::qm1SO:
    case TModuleTypeWOD::qmSD:
        return {QStringLiteral("opSND"), QStringLiteral("opPRO")};
    case TModuleTypeWOD::qm1SI:
        return {QStringLiteral("opLOG"),    QStringLiteral("opLOGN"), QStringLiteral("opRRST"),
                QStringLiteral("opEXTFLT"), QStringLiteral("opMCP"),  QStringLiteral("opDET")};
    case TModuleTypeWOD::qmQVA:
        return {QStringLiteral("opFPROT")};
    case TModuleTypeWOD::qm4O:
    case TModuleTypeWOD::qm4ZM:
        // These two types yield an empty list, as does a value outside the enum.
        break;
    }
    return {};
}

// The types listed start with zone "0" in kModuleDefaults. qm1SI and qm4O start with "0" too, but
// their zone stays visible.
bool hidesZone(TModuleTypeWOD type) {
    switch (type) {
    case TModuleTypeWOD::qm1O:
    case TModuleTypeWOD::qm1SO:
    case TModuleTypeWOD::qmSD:
    case TModuleTypeWOD::qm1I1O:
    case TModuleTypeWOD::qmQVA:
        return true;
    default:
        return false;
    }
}

// Each record the dataset shows whose Add is a whole number, in turn: found(address); then the first record
// is current again.
template <typename Found>
void forEachRecordAddress(Dataset& records, Found found) {
    // The field's position is looked up once, before the walk, instead of by name for each record.
    const int add = records.fieldIndex(kAdd);
    // The walk moves the dataset's own cursor, so found must not move it, or records would be
    // skipped or visited twice.
    for (records.first(); !records.eof(); records.next()) {
        bool ok = false;
        const int address = records.field(add).toInt(&ok);
        // A record whose Add is empty or a text such as "12a" is passed over without a message.
        if (ok)
            found(address);
    }
    records.first();
}

} // namespace

void TPanel4726_2_Dalvor::Initialize() {
    TPanel4726_2::Initialize();
    const EnumInfo& types = enumInfo<TPanelType>();
    // Both ends are included and the range runs over ordinals, so a panel type placed between
    // these two in the enum is hidden as well.
    for (int i = int(TPanelType::ptQZ_F1); i <= int(TPanelType::ptQZ_FR_SCFB); ++i)
        panelSettings()->HideEnumValue(QStringLiteral("Panel_Type"), types.nameOf(i));
}

// The address search names no loop, and the same address can occur in several loops. The loop row
// must therefore be made current first. The result is the dataset itself, standing on the record,
// and is good until something moves a cursor.
Dataset* TPanel4726_2_Dalvor::locateRecord(Dataset& records, int loop, int address) {
    if (!data().dsLoops().locateNumber(kLoopNum, loop))
        return nullptr;
    return records.locateNumber(kAdd, address) ? &records : nullptr;
}

// --- fetching -------------------------------------------------------------------------------------------

TPropDevice* TPanel4726_2_Dalvor::GetDevice(int loop, int address) {
    try {
        // The record is looked for before the object is fetched, because GetDetectorProp and
        // GetModuleProp do not themselves check that one exists.
        if (isDetectorAddress(address) && locateRecord(data().dsDetector(), loop, address))
            return GetDetectorProp(loop, address);
        if (isModuleAddress(address) && locateRecord(data().dsModule(), loop, address))
            return GetModuleProp(loop, address);
    } catch (const Error&) {
    }
    // Also reached after an Error, which is swallowed here without DoMessage: a caller cannot tell
    // a failed lookup from an absent device.
    return nullptr;
}

TPropDetector* TPanel4726_2_Dalvor::GetDetectorByIndex(int loop, int n) {
    if (!LoopExists(loop))
        return nullptr;
    // dynamic_cast passes a null on as null, so an index without an object needs no check of its
    // own.
    return dynamic_cast<TPropDetector*>(devices().byIndex(DeviceKind::Detector, loop, n));
}

TPropModule* TPanel4726_2_Dalvor::GetModuleByIndex(int loop, int n) {
    if (!LoopExists(loop))
        return nullptr;
    return dynamic_cast<TPropModule*>(devices().byIndex(DeviceKind::Module, loop, n));
}

// GetDevice's lookup confined to the detector range; a module address gives null even when a
// module is there. FindModule does the same for modules.
TPropDetector* TPanel4726_2_Dalvor::FindDetector(int loop, int address) {
    try {
        if (isDetectorAddress(address) && locateRecord(data().dsDetector(), loop, address))
            return GetDetectorProp(loop, address);
    } catch (const Error&) {
    }
    return nullptr;
}

TPropModule* TPanel4726_2_Dalvor::FindModule(int loop, int address) {
    try {
        if (isModuleAddress(address) && locateRecord(data().dsModule(), loop, address))
            return GetModuleProp(loop, address);
    } catch (const Error&) {
    }
    return nullptr;
}

// The lambda supplies a new object when one has to be made. The static_cast relies on detectors of
// this panel being made as TPropDetectorWOD, here and anywhere else that fills the same list.
TPropDetector* TPanel4726_2_Dalvor::GetDetectorProp(int loop, int address) {
    return static_cast<TPropDetector*>(devices().obtain(DeviceKind::Detector, loop, address,
                                                        [] { return std::make_unique<TPropDetectorWOD>(); }));
}

TPropModule* TPanel4726_2_Dalvor::GetModuleProp(int loop, int address) {
    auto* module = static_cast<TPropModuleWOD*>(devices().obtain(
        DeviceKind::Module, loop, address, [] { return std::make_unique<TPropModuleWOD>(); }));
    // Applied at each fetch and not just at creation, because the module's type may have been
    // changed since. obtain may return null, and that is passed on.
    if (module)
        restrictModule(*module);
    return module;
}

void TPanel4726_2_Dalvor::restrictModule(TPropModuleWOD& module) {
    // Asks the object for its type, which is read through the module's record and so can move
    // cursors. RebuildDeviceProps already knows the type and calls the other overload.
    restrictModule(module, module.DeviceType());
}

void TPanel4726_2_Dalvor::restrictModule(TPropModuleWOD& module, TModuleTypeWOD type) {
    // For qm1ZM, for example, OpMode is narrowed to opMCP and opZMU.
    module.RestrictEnumValues(kOpMode, offeredModes(type));
    // A new qmQVA record starts with Control "DIS", and its object does not offer that setting for
    // editing.
    if (type == TModuleTypeWOD::qmQVA)
        module.SetReadOnly(QStringLiteral("Control"));
    // Hidden once: hiding again would make the inspector recount its rows after every fetch.
    if (hidesZone(type) && !module.IsHidden(kZone))
        module.HideProperty(kZone);
}

void TPanel4726_2_Dalvor::RebuildDeviceProps() {
    devices().clearAll();
    // Named so that it lasts until the method returns, past the catch below; an unnamed temporary
    // would end on this line.
    const PanelDevices::RebuildScope rebuilding(devices());
    try {
        // Addresses first: fetching an object moves the cursors of the datasets walked here. A module's type
        // is taken from its record on the way, as its object would read it there.
        struct Module {
            int address;
            QString type;
        };
        std::vector<std::tuple<int, std::vector<int>, std::vector<Module>>> loops;
        Dataset& loopRows = data().dsLoops();
        Dataset& moduleRows = data().dsModule();
        for (loopRows.first(); !loopRows.eof(); loopRows.next()) {
            bool ok = false;
            const int loop = loopRows.field(kLoopNum).toInt(&ok);
            // A loop whose number is not a whole number, or for which devices() keeps no list, is
            // left out together with its devices.
            if (!ok || !devices().list(DeviceKind::Detector, loop))
                continue;
            std::vector<int> detectors;
            // The detector dataset follows the current loop row, so this walk sees this loop's
            // records alone.
            forEachRecordAddress(data().dsDetector(), [&](int address) { detectors.push_back(address); });
            std::vector<Module> modules;
            forEachRecordAddress(moduleRows, [&](int address) {
                // moduleText reads the current loop row and module record, and during this walk
                // both are the right ones.
                modules.push_back({address, moduleText(moduleRows, kDeviceType)});
            });
            loops.emplace_back(loop, std::move(detectors), std::move(modules));
        }
        const EnumInfo& types = enumInfo<TModuleTypeWOD>();
        for (const auto& [loop, detectors, modules] : loops) {
            for (int address : detectors)
                GetDetectorProp(loop, address);
            for (const Module& found : modules) {
                // Uses obtain directly, since GetModuleProp would have each object look up its
                // type again, with a search per module.
                auto* module = static_cast<TPropModuleWOD*>(
                    devices().obtain(DeviceKind::Module, loop, found.address,
                                     [] { return std::make_unique<TPropModuleWOD>(); }));
                if (!module)
                    continue;
                // A text that names no type is left to the object, which keeps what it holds.
                const int type = types.indexOf(found.type);
                // A stored "1ZM" arrives as "qm1ZM" and is found by name; a negative index means
                // that no value has that name.
                restrictModule(*module, type >= 0 ? TModuleTypeWOD(type) : module->DeviceType());
            }
        }
        // Leaves the first loop current, as the walk and the fetches have moved the row.
        loopRows.first();
    } catch (const Error& e) {
        // Objects made before the error stay in place, so the list may be partly filled after the
        // message.
        DoMessage(e.message());
    }
}

// --- zones ----------------------------------------------------------------------------------------------

bool TPanel4726_2_Dalvor::StoreDeviceZone(int zone, int loop, int address, const QString&, bool apply) {
    // The detector records are tried first, then the module records, so the caller need not know
    // the kind.
    Dataset* record = locateRecord(data().dsDetector(), loop, address);
    if (!record)
        record = locateRecord(data().dsModule(), loop, address);
    if (!record)
        return false;
    if (apply)
        StoreField(*record, kZone, QString::number(zone));
    else
        EditField(*record, kZone, QString::number(zone));
    // True says that a record was found for the zone, with or without apply.
    return true;
}

// --- adding ---------------------------------------------------------------------------------------------

void TPanel4726_2_Dalvor::AddDetector(int loop, int address, int type) {
    const QString stored = storedType<TDetectorTypeWOD>(type);
    // The search and the append below name no loop. They work on the loop row that is current once
    // LoopExists has returned.
    if (stored.isEmpty() || !LoopExists(loop))
        return;
    Dataset& records = data().dsDetector();
    bool added = false;
    try {
        // A second record at the address would leave one of them without an object.
        if (records.locateNumber(kAdd, address))
            return;
        // The type goes in without its prefix, as DetectorRead puts it back, and the zone is the
        // one devices() gives for new devices.
        AppendRecord(records, {{kAdd, QString::number(address)},
                               {QStringLiteral("Desc"), QString()},
                               {kZone, QString::number(devices().initialZone())},
                               {kOpMode, QStringLiteral("3")},
                               {QStringLiteral("NightOpMode"), QStringLiteral("2")},
                               {QStringLiteral("Control"), QStringLiteral("ENB")},
                               {QStringLiteral("Type"), stored}});
        // Set between the append and the write: a failed append leaves it false and no object is
        // made, while a failed write still gets its object.
        added = true;
        records.store().applyUpdates();
    } catch (const Error& e) {
        DoMessage(e.message());
    }
    // The record is there even when the file could not be written; it goes with the next write.
    if (added)
        GetDetectorProp(loop, address);
}

// Follows the same order as AddDetector: check, append, mark as added, write, fetch the object.
void TPanel4726_2_Dalvor::AddModule(int loop, int address, int type) {
    const QString stored = storedType<TModuleTypeWOD>(type);
    if (stored.isEmpty() || !LoopExists(loop))
        return;
    // The name check above has to come first, because the ordinal is used as an index here.
    const ModuleDefaults& defaults = kModuleDefaults[type];
    Dataset& records = data().dsModule();
    bool added = false;
    try {
        // An address already taken by a module in this loop is left as it is, without a message.
        if (records.locateNumber(kAdd, address))
            return;
        const QString zone =
            defaults.initialZone ? QString::number(devices().initialZone()) : QStringLiteral("0");
        // A new qm1ZM, for example, gets Control "ENB", OpMode "ZMU", the initial zone and
        // ActGroup1 "1", while a new qmSD gets "SND", zone "0" and group "0".
        AppendRecord(records, {{kAdd, QString::number(address)},
                               {QStringLiteral("Desc"), QString()},
                               {QStringLiteral("Type"), stored},
                               {QStringLiteral("Control"), QLatin1String(defaults.control)},
                               {kOpMode, QLatin1String(defaults.opMode)},
                               {kZone, zone},
                               {QStringLiteral("ActGroup1"), QLatin1String(defaults.group1)},
                               {QStringLiteral("ActGroup2"), QStringLiteral("0")},
                               {QStringLiteral("Mode1"), QStringLiteral("On")},
                               {QStringLiteral("Mode2"), QStringLiteral("On")}});
        added = true;
        records.store().applyUpdates();
    } catch (const Error& e) {
        DoMessage(e.message());
    }
    if (added)
        GetModuleProp(loop, address);
}

// --- deleting -------------------------------------------------------------------------------------------

bool TPanel4726_2_Dalvor::DeleteLoopDevices(int loop) {
    // The datasets are passed as a function, so data() is asked for them when DeleteLoopRecords
    // calls it and not before.
    return DeleteLoopRecords(loop, [this] {
        return std::vector<Dataset*>{&data().dsDetector(), &data().dsModule()};
    });
}

// Returns true once the row is gone from the dataset, and false when there was no such record or
// removing it failed.
bool TPanel4726_2_Dalvor::deleteRecord(DeviceKind kind, int loop, int address) {
    Dataset& records = kind == DeviceKind::Detector ? data().dsDetector() : data().dsModule();
    try {
        if (!locateRecord(records, loop, address))
            return false;
        records.deleteRow();
    } catch (const Error& e) {
        DoMessage(e.message());
        return false;
    }
    // Comes after the row is removed, so a failure above keeps both the record and its object.
    devices().remove(kind, loop, address);
    try {
        records.store().applyUpdates();
    } catch (const Error& e) {
        // A failed write is reported but does not change the result, since the row and the object
        // are already gone.
        DoMessage(e.message());
    }
    return true;
}

void TPanel4726_2_Dalvor::DeleteDevice(int loop, int address) {
    // A module is tried when no detector was deleted. For address 130 the first call normally
    // finds no record and the second removes the module.
    if (!deleteRecord(DeviceKind::Detector, loop, address))
        deleteRecord(DeviceKind::Module, loop, address);
}

void TPanel4726_2_Dalvor::DeleteDetector(int loop, int address) {
    deleteRecord(DeviceKind::Detector, loop, address);
}

void TPanel4726_2_Dalvor::DeleteModule(int loop, int address) {
    deleteRecord(DeviceKind::Module, loop, address);
}

// --- moving ---------------------------------------------------------------------------------------------

bool TPanel4726_2_Dalvor::HasRecordAt(int loop, int address) {
    // An address counts as taken by either kind. The search leaves the cursor on the record it
    // finds, so a record located earlier may no longer be current.
    return locateRecord(data().dsDetector(), loop, address) || locateRecord(data().dsModule(), loop, address);
}

// Unlike HasRecordAt, looks at one kind only and returns null when the address belongs to the
// other.
Dataset* TPanel4726_2_Dalvor::RecordOf(DeviceKind kind, int loop, int address) {
    return locateRecord(kind == DeviceKind::Detector ? data().dsDetector() : data().dsModule(), loop,
                        address);
}

// The move is done by the inherited MoveDevice for both kinds, and its result is handed back
// unchanged.
bool TPanel4726_2_Dalvor::ChangeDetectorAddress(int loop, int oldAddress, int newAddress) {
    return MoveDevice(DeviceKind::Detector, loop, oldAddress, newAddress);
}

bool TPanel4726_2_Dalvor::ChangeModuleAddress(int loop, int oldAddress, int newAddress) {
    return MoveDevice(DeviceKind::Module, loop, oldAddress, newAddress);
}

} // namespace q4726
