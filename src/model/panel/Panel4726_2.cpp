/*
 * Builds the property objects of one panel and connects them to the rows of the panel's data
 * module. Initialize creates the objects once, and Bind gives most of them handlers that pass each
 * read or write to ReadSetting or WriteSetting with a group and an element number. The zone and
 * the activation group are single shared objects, so what they address depends on the number they
 * hold at the time of the call. Loading a file rebuilds the device objects, while the device
 * operations at the end depend on record lookups and storage supplied by the brand classes. Failed
 * changes are reported through DoMessage.
 */
#include "model/panel/Panel4726_2.h"

#include <QDir>

#include "model/files/dmPanel4726_2.h"
#include "model/groups/PropAuxiliaryOutput.h"
#include "model/groups/PropBanner.h"
#include "model/groups/PropBuzzer.h"
#include "model/groups/PropDayNight.h"
#include "model/groups/PropExpansionModules.h"
#include "model/groups/PropModuleRevision.h"
#include "model/groups/PropPanel4726_2.h"
#include "model/groups/PropPanelContact.h"
#include "model/groups/PropPanelInput.h"
#include "model/groups/PropPanelOutput.h"
#include "model/groups/PropRegionSetting.h"
#include "model/groups/PropRegionalModule.h"
#include "model/groups/PropSerialPort.h"
#include "model/groups/PropTCPIP.h"
#include "model/groups/PropUSB.h"
#include "model/groups/PropZone.h"
#include "model/groups/PropZoneAlarmActGroup.h"
#include "model/groups/PropZoneIndicator.h"
#include "model/text/ResStrings.h"
#include "platform/BatchScope.h"
#include "platform/Error.h"
#include "platform/Files.h"

namespace q4726 {

namespace {

// Tests the sign before the cast to size_t, as a negative index would otherwise turn into a huge
// one. Callers can therefore pass n - 1 unchecked: day 0 becomes index -1 and gives null.
template <typename T>
T* at(const std::vector<T*>& list, int index) {
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

} // namespace

// Only stores the references. The property objects wait for Initialize, because the Create steps
// are virtual and a call from this constructor would not reach a brand class's override.
TPanel4726_2::TPanel4726_2(TdmPanel4726_2& data, TdmCommon* common, QObject* owner)
    : TPanelBase(owner), m_data(data), m_common(common) {}

// The property objects are children of the panel and go with it.
TPanel4726_2::~TPanel4726_2() = default;

QString TPanel4726_2::workFolder() const {
    return QDir(m_data.programFolder()).filePath(QStringLiteral("Work"));
}

// --- creation
// ------------------------------------------------------------------------------------------------

void TPanel4726_2::Initialize() {
    // The base part runs on each call; the check on m_panel stops only the creation below, which
    // would otherwise append a second set of days, inputs and outputs to the lists.
    TPanelBase::Initialize();
    if (m_panel)
        return;
    // Sets m_panel, the pointer the check above relies on. An override of this step has to set it
    // too, or the next Initialize creates everything again.
    CreatePanelSettings();
    CreateContact();
    CreateDayNight();
    CreateHardware();
    CreateModuleRevision();
    CreateBanner();
    CreateInputs();
    CreateOutputs();
    CreateBuzzer();
    CreateTCPIP();
    CreateZone();
    CreateZoneActGroup();
    CreateRegionSetting();
}

// The handlers keep the pointer, not the number, and read it at each call. An object whose number
// changes later thus reaches its new row without being bound again. The pointer must stay valid as
// long as the handlers can run, which holds here because it points into the bound object itself. A
// null pointer gives element 0.
void TPanel4726_2::Bind(TPropBase* object, PanelGroup group, const int* element) {
    object->OnRead = [this, group, element](TPropBase*, const QString& name, QString& text) {
        ReadSetting(group, element ? *element : 0, name, text);
    };
    object->OnWrite = [this, group, element](TPropBase*, const QString& name, const QString& text) {
        return WriteSetting(group, element ? *element : 0, name, text);
    };
    // A change that did not reach the file must not pass unnoticed.
    object->OnError = [this](TPropBase*, const QString&, const QString& message) { DoMessage(message); };
}

void TPanel4726_2::CreatePanelSettings() {
    m_panel = new TPropPanel4726_2(this);
    m_panel->SetName(QStringLiteral("PANEL"));
    Bind(m_panel, PanelGroup::Panel);
    // The first zone's validation moves every device zone, in this same file: the setting and the zones are
    // written together, or not at all.
    m_panel->OnChangeScope = [this](TPropBase*, const QString& name, const std::function<bool()>& change) {
        // Property names are compared without regard to case. Any other setting touches no zones
        // and runs without a batch.
        if (name.compare(QLatin1String("Initial_Zone"), Qt::CaseInsensitive) != 0)
            return change();
        // The commit is reached whenever change returns, even with false; only an exception skips
        // it. The result tells the caller about the setting, not about the commit.
        BatchScope batch(m_data.panelStore());
        const bool result = change();
        batch.commit();
        return result;
    };
    m_panel->HideEnumValue(QStringLiteral("Number_Of_Loops"), QStringLiteral("nl1"));
}

void TPanel4726_2::CreateContact() {
    m_contact = new TPropPanelContact(this);
    m_contact->SetName(QStringLiteral("Panel_Contact"));
    Bind(m_contact, PanelGroup::Contact);
}

void TPanel4726_2::CreateDayNight() {
    const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int i = 0; i < 7; ++i) {
        auto* day = new TPropDayNight(this);
        day->SetName(QStringLiteral("Day_Night_") + QLatin1String(days[i]));
        // Week days count from 1, so Monday is 1 and sits at index 0 of m_days; GetDayNight takes
        // the 1 off again.
        day->ElementNumber = i + 1;
        Bind(day, PanelGroup::DayNight, &day->ElementNumber);
        m_days.push_back(day);
    }
    m_holiday = new TPropDayNight(this);
    m_holiday->SetName(QStringLiteral("Day_Night_Holiday"));
    // The holiday shares the week days' group and is told apart by its number 8 alone. It stays
    // out of m_days, so GetDayNight(8) looks at index 7 of seven entries and gives null.
    m_holiday->ElementNumber = kHolidayDay;
    Bind(m_holiday, PanelGroup::DayNight, &m_holiday->ElementNumber);
}

void TPanel4726_2::CreateHardware() {
    m_expansion = new TPropExpansionModules(this);
    m_expansion->SetName(QStringLiteral("Expansion_Modules"));
    Bind(m_expansion, PanelGroup::Expansion);
    m_zoneIndicator = new TPropZoneIndicator(this);
    m_zoneIndicator->SetName(QStringLiteral("Zone_Indicator"));
    Bind(m_zoneIndicator, PanelGroup::ZoneIndicator);
    m_regionalModule = new TPropRegionalModule(this);
    m_regionalModule->SetName(QStringLiteral("Regional_Module"));
    Bind(m_regionalModule, PanelGroup::RegionalModule);
    m_serialPorts.clear();
    for (int i = 0; i < 3; ++i) {
        auto* port = new TPropSerialPort(this);
        port->SetName(QStringLiteral("Serial_Port_") + QString::number(i));
        // Ports count from 0, unlike inputs and outputs, so the number is also the list index and
        // GetSerialPort subtracts nothing.
        port->ElementNumber = i;
        Bind(port, PanelGroup::SerialPort, &port->ElementNumber);
        if (i == 2)
            port->HideEnumValue(QStringLiteral("Port_Type"), QStringLiteral("Modem"));
        m_serialPorts.push_back(port);
    }
}

void TPanel4726_2::CreateModuleRevision() {
    m_moduleRevision = new TPropModuleRevision(this);
    m_moduleRevision->SetName(QStringLiteral("Module_Revision"));
    Bind(m_moduleRevision, PanelGroup::ModuleRevision);
}

void TPanel4726_2::CreateBanner() {
    m_banner = new TProp4726Banner(this);
    m_banner->SetName(QStringLiteral("Banner"));
    Bind(m_banner, PanelGroup::Banner);
}

void TPanel4726_2::CreateInputs() {
    for (int i = 1; i <= 2; ++i) {
        auto* input = new TPropPanelInput(this);
        input->SetName(QStringLiteral("Panel_Input_") + QString::number(i));
        input->ElementNumber = i;
        Bind(input, PanelGroup::Input, &input->ElementNumber);
        m_inputs.push_back(input);
    }
}

void TPanel4726_2::CreateOutputs() {
    // The order of this list fixes the element numbers, which select the rows: Fire_Output is 1,
    // Fault_Output 2, Out1 to Out8 are 3 to 10 and Relay_1 to Relay_8 are 11 to 18. Inserting a
    // name in the middle would shift every later output to another row.
    QStringList names = {QStringLiteral("Fire_Output"), QStringLiteral("Fault_Output")};
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("Out") + QString::number(i);
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("Relay_") + QString::number(i);
    for (int i = 0; i < names.size(); ++i) {
        auto* output = new TPropPanelOutput(this);
        output->SetName(names.at(i));
        output->ElementNumber = i + 1;
        Bind(output, PanelGroup::Output, &output->ElementNumber);
        // Only Out1..Out8 offer a choice of output type.
        if (output->ElementNumber <= 2 || output->ElementNumber >= 11)
            output->HideProperty(QStringLiteral("Output_Type"));
        m_outputs.emplace_back(names.at(i), output);
    }
    m_auxiliaryOutput = new TPropAuxiliaryOutput(this);
    m_auxiliaryOutput->SetName(QStringLiteral("Auxiliary_Output"));
    Bind(m_auxiliaryOutput, PanelGroup::AuxiliaryOutput);
}

void TPanel4726_2::CreateBuzzer() {
    m_buzzer = new TPropBuzzer(this);
    m_buzzer->SetName(QStringLiteral("Buzzer"));
    Bind(m_buzzer, PanelGroup::Buzzer);
}

void TPanel4726_2::CreateTCPIP() {
    m_tcpIp = new TPropTCPIP(this);
    m_tcpIp->SetName(QStringLiteral("TCP_IP"));
    Bind(m_tcpIp, PanelGroup::TcpIp);
    // The USB options live in the object only.
    m_usb = new TPropUSB(this);
    m_usb->SetName(QStringLiteral("USB"));
}

void TPanel4726_2::CreateZone() {
    m_zone = new TPropZone(this);
    // Bound to the object's own ZoneNumber: changing that number is enough to point the same
    // object at another zone.
    Bind(m_zone, PanelGroup::Zone, &m_zone->ZoneNumber);
}

void TPanel4726_2::CreateZoneActGroup() {
    m_actGroup = new TPropZoneAlarmActGroup(this);
    // Bind does not fit here, since these handlers carry the object's group id instead of an
    // element number. The error handler is therefore installed separately below.
    m_actGroup->OnGroupRead = [this](TPropZoneAlarmActGroup*, qint32 groupId, QString& text,
                                     const QString& propName) { ActGroupRead(groupId, text, propName); };
    m_actGroup->OnGroupWrite = [this](TPropZoneAlarmActGroup*, qint32 groupId, const QString& text,
                                      const QString& propName) {
        return ActGroupWrite(groupId, text, propName);
    };
    m_actGroup->OnError = [this](TPropBase*, const QString&, const QString& message) { DoMessage(message); };
}

void TPanel4726_2::CreateRegionSetting() {
    m_regionSetting = new TPropRegionSetting(this);
    m_regionSetting->SetName(QStringLiteral("Panel_Region_Setting"));
    Bind(m_regionSetting, PanelGroup::RegionSetting);
}

// --- names, type, lookups
// ------------------------------------------------------------------------------------

QString TPanel4726_2::GetPanelName() {
    // Before Initialize there is no PANEL object, and the base class's name is used.
    return m_panel ? m_panel->panelName() : TPanelBase::GetPanelName();
}

void TPanel4726_2::SetPanelName(const QString& name) {
    // The name is kept in two places, the base class and the PANEL object; both are set so that
    // GetPanelName agrees before and after Initialize.
    TPanelBase::SetPanelName(name);
    if (m_panel)
        m_panel->setPanelName(name);
}

void TPanel4726_2::SetPanelType(TPanelType type) {
    if (m_panel)
        m_panel->setPanelType(type);
}

TPanelType TPanel4726_2::GetPanelType() {
    return m_panel ? m_panel->panelType() : TPanelType{};
}

TPropDayNight* TPanel4726_2::GetDayNight(int n) const {
    return at(m_days, n - 1);
}

TPropPanelInput* TPanel4726_2::GetPanelInput(int n) const {
    return at(m_inputs, n - 1);
}

TPropPanelOutput* TPanel4726_2::GetPanelOutput(int n) const {
    // Tests n itself before subtracting, as the list holds name and object pairs that the helper
    // at() does not take. Output 18 is the last one.
    return n >= 1 && size_t(n) <= m_outputs.size() ? m_outputs[size_t(n - 1)].second : nullptr;
}

TPropSerialPort* TPanel4726_2::GetSerialPort(int n) const {
    return at(m_serialPorts, n);
}

int TPanel4726_2::GetNumberOfLoops() {
    return m_panel ? int(static_cast<std::underlying_type_t<TNumLoop>>(m_panel->numberOfLoops())) : 0;
}

// --- files
// ---------------------------------------------------------------------------------------------------

bool TPanel4726_2::LoadFromFile(const QString& dir, const QString& fileName) {
    // The data module shows its own message when the file cannot be opened.
    if (!m_data.OpenFile(dir, fileName))
        return false;
    // Runs only after a successful open, because the device objects have to match the records of
    // the file now loaded.
    RebuildDeviceProps();
    return true;
}

// Works in a fixed order: check both names, write pending changes, close, rename, reopen. Each
// failure before the rename returns with the files untouched.
bool TPanel4726_2::RenamePanel(const QString& oldName, const QString& newName) {
    const QString work = workFolder();
    const QString extension = QStringLiteral(".XML");
    // The search ignores case, so a new name that differs from the old one only in letter case
    // counts as taken.
    if (!findEntryIgnoringCase(work, newName + extension).isEmpty()) {
        DoMessage(Translate(QStringLiteral("Nome painel deve ser único")));
        return false;
    }
    const QString failureText = Translate(QStringLiteral("Impossível mudar o nome do painel %1 para %2: %3"));
    if (findEntryIgnoringCase(work, oldName + extension).isEmpty()) {
        const QString missing = QDir::toNativeSeparators(QDir(work).filePath(oldName + extension));
        // The three-argument arg fills all places in one pass, so a percent sign and digit inside
        // a panel name are not taken for a place marker.
        DoMessage(failureText.arg(oldName, newName,
                                  Translate(QStringLiteral("o ficheiro %1 não existe")).arg(missing)));
        return false;
    }
    // Closing drops what is pending: write it first, and keep the panel open when that fails.
    RowStore& store = m_data.panelStore();
    // Remembered before closing, since afterwards the store can no longer tell whether the old
    // file has to be opened again.
    const bool wasOpen = store.isOpen();
    if (wasOpen) {
        try {
            store.applyUpdates();
        } catch (const Error& e) {
            DoMessage(e.message());
            return false;
        }
    }
    // The data module must let go of the file before its name changes; otherwise it would go on
    // working under the old name.
    m_data.SetActive(false);
    FileFailure failure;
    if (!RenameFilesByPrefix(work, oldName, newName, &failure)) {
        if (wasOpen)
            m_data.OpenFile(work, oldName + extension);
        DoMessage(failureText.arg(oldName, newName, failure.path + QStringLiteral(" - ") + failure.reason));
        return false;
    }
    // The files carry the new name even when reopening fails; the data module has shown why.
    m_data.OpenFile(work, newName + extension);
    return true;
}

// --- loop devices: what the brands share; the rest is theirs ---------------------------------------------

bool TPanel4726_2::SetDeviceZone(int zone, int loop, int address, const QString& channel) {
    // Passes false for apply, so the new zone is posted but waits for the dataset's next write. A
    // caller changing many devices can store them together.
    try {
        return StoreDeviceZone(zone, loop, address, channel, false);
    } catch (const Error& e) {
        DoMessage(e.message());
        return false;
    }
}

// Clearing means storing zone 0, and the zone argument is ignored. Unlike SetDeviceZone, this
// applies the change at once.
void TPanel4726_2::ClearDeviceZone(int, int loop, int address, const QString& channel) {
    try {
        StoreDeviceZone(0, loop, address, channel, true);
    } catch (const Error& e) {
        DoMessage(e.message());
    }
}

// A loop without a row is no failure: nothing is deleted, the objects are still cleared and the
// result is true.
bool TPanel4726_2::DeleteLoopRecords(int loop, const std::function<std::vector<Dataset*>()>& records) {
    bool result = true;
    try {
        if (LoopExists(loop)) {
            BatchScope batch(data().panelStore());
            for (Dataset* rows : records()) {
                // Goes back to the first row after each deletion and ends when the dataset is
                // empty, so no position has to survive a delete. Three rows take three passes.
                for (rows->first(); !rows->isEmpty(); rows->first()) {
                    rows->deleteRow();
                    rows->store().applyUpdates();
                }
            }
            // Reached only when every deletion succeeded; an Error on the way jumps past it to the
            // handler.
            batch.commit();
        }
    } catch (const Error& e) {
        DoMessage(e.message());
        result = false;
    }
    // Objects of deleted records must not go on answering for them.
    devices().clearLoop(loop);
    return result;
}

bool TPanel4726_2::DetectorExists(int loop, int address) {
    try {
        // The loop must be located first, as the detector is then looked for among that loop's
        // records. When the loop is absent, the second lookup is not made.
        return m_data.dsLoops().locateNumber(QStringLiteral("LoopNum"), loop) &&
               m_data.dsDetector().locateNumber(QStringLiteral("Add"), address);
    } catch (const Error&) {
        return false;
    }
}

bool TPanel4726_2::ModuleExists(int loop, int address) {
    try {
        return m_data.dsLoops().locateNumber(QStringLiteral("LoopNum"), loop) &&
               m_data.dsModule().locateNumber(QStringLiteral("Add"), address);
    } catch (const Error&) {
        return false;
    }
}

// An unchanged address succeeds before any other test, without checking that a device is there.
// Otherwise the range comes first: moving 5 to 256 fails without a lookup or a message.
bool TPanel4726_2::MoveDevice(DeviceKind kind, int loop, int oldAddress, int newAddress) {
    if (oldAddress == newAddress)
        return true;
    if (newAddress < 1 || newAddress > 255)
        return false;
    try {
        // A taken address would give two records the same Add, or an object writing into another's record.
        if (devices().find(DeviceKind::Detector, loop, newAddress) ||
            devices().find(DeviceKind::Module, loop, newAddress) || HasRecordAt(loop, newAddress))
            return false;
        // RecordOf comes after the address checks because it makes the device's record current,
        // and a later lookup could move away from it. It may give null, for a device without a
        // record.
        return devices().moveDevice(kind, loop, oldAddress, newAddress, RecordOf(kind, loop, oldAddress));
    } catch (const Error& e) {
        DoMessage(e.message());
        return false;
    }
}

} // namespace q4726
