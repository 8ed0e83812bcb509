// The first brand's device handlers: which record field each device setting reads and writes.

#include "model/devices/DeviceTypes.h"
#include "model/files/dmPanel4726_2.h"
#include "model/panel/Panel4726_2_Dalvor.h"

namespace q4726 {

namespace {

// The file field behind a setting name, for detectors and for modules; null where the kind has none.
// Names compare exactly, as the objects' accessors spell them.
struct FieldRule {
    const char* name;
    const char* detector;
    const char* module;
};

const FieldRule kFieldRules[] = {
    {"Address", "Add", "Add"},
    {"Device_Type", "Type", "Type"},
    {"Description", "Desc", "Desc"},
    {"Zone", "Zone", "Zone"},
    {"OpMode", nullptr, "OpMode"},
    {"DayOpMode", "OpMode", nullptr},
    {"NightOpMode", "NightOpMode", nullptr},
    {"Control", "Control", "Control"},
    {"Activation_Group_1", nullptr, "ActGroup1"},
    {"Mode_1", nullptr, "Mode1"},
    {"Activation_Group_2", nullptr, "ActGroup2"},
    {"Mode_2", nullptr, "Mode2"},
};

// The field's name as a string made once: reads look fields up by it at every refresh.
const QString* fieldOf(const QString& name, DeviceKind kind) {
    static const std::vector<std::pair<QString, QString>> names = [] {
        std::vector<std::pair<QString, QString>> made;
        for (const FieldRule& rule : kFieldRules)
            made.emplace_back(QString::fromLatin1(rule.detector ? rule.detector : ""),
                              QString::fromLatin1(rule.module ? rule.module : ""));
        return made;
    }();
    for (size_t i = 0; i < std::size(kFieldRules); ++i) {
        const FieldRule& rule = kFieldRules[i];
        if (name == QLatin1String(rule.name)) {
            const char* field = kind == DeviceKind::Detector ? rule.detector : rule.module;
            return field ? (kind == DeviceKind::Detector ? &names[i].first : &names[i].second) : nullptr;
        }
    }
    return nullptr;
}

// Type and operating mode are kept without their two-letter prefix.
bool storedWithoutPrefix(const QString& name, DeviceKind kind) {
    return name == QLatin1String("Device_Type") ||
           (kind == DeviceKind::Module && name == QLatin1String("OpMode"));
}

// The hidden Protocol setting takes the loop protocol that matches the panel's device protocol.
QString protocolText(TProtocol protocol) {
    return enumName(TDevLoopProtocol(int(protocol)));
}

template <typename E>
const QString& prefixOf() {
    static const QString prefix = enumInfo<E>().nameOf(0).left(2);
    return prefix;
}

} // namespace

void TPanel4726_2_Dalvor::DetectorRead(TPropDevice*, int loop, int address, const QString& propName,
                                       QString& text) {
    text.clear();
    Dataset* record = locateRecord(data().dsDetector(), loop, address);
    if (!record)
        return;
    if (propName == QLatin1String("Protocol")) {
        text = protocolText(DeviceProtocol());
    } else if (propName == QLatin1String("Loop")) {
        text = data().dsLoops().field(QStringLiteral("LoopNum"));
    } else if (const QString* field = fieldOf(propName, DeviceKind::Detector)) {
        text = record->field(*field);
        if (propName == QLatin1String("Device_Type"))
            text.prepend(prefixOf<TDetectorTypeWOD>());
    }
}

void TPanel4726_2_Dalvor::ModuleRead(TPropDevice*, int loop, int address, const QString& propName,
                                     QString& text) {
    if (!data().dsLoops().locateNumber(QStringLiteral("LoopNum"), loop))
        return;
    text.clear();
    Dataset& record = data().dsModule();
    if (!record.locateNumber(QStringLiteral("Add"), address))
        return;
    text = moduleText(record, propName);
}

QString TPanel4726_2_Dalvor::moduleText(Dataset& record, const QString& propName) {
    QString text;
    const bool secondBrand = DeviceProtocol() == TProtocol::Brenlox;
    if (propName == QLatin1String("Protocol")) {
        text = protocolText(DeviceProtocol());
    } else if (propName == QLatin1String("Loop")) {
        text = data().dsLoops().field(QStringLiteral("LoopNum"));
    } else if (const QString* field = fieldOf(propName, DeviceKind::Module)) {
        text = record.field(*field);
        if (propName == QLatin1String("Device_Type"))
            text.prepend(secondBrand ? prefixOf<TModuleTypeBRX>() : prefixOf<TModuleTypeWOD>());
        else if (propName == QLatin1String("OpMode"))
            text.prepend(secondBrand ? prefixOf<TModuleOpModeBRX>() : prefixOf<TModuleOpModeWOD>());
    }
    return text;
}

void TPanel4726_2_Dalvor::DetectorWrite(TPropDevice*, int loop, int address, const QString& propName,
                                        const QString& text) {
    const QString* field = fieldOf(propName, DeviceKind::Detector);
    if (!field)
        return;
    if (Dataset* record = locateRecord(data().dsDetector(), loop, address))
        StoreField(*record, *field, storedWithoutPrefix(propName, DeviceKind::Detector) ? text.mid(2) : text);
}

void TPanel4726_2_Dalvor::ModuleWrite(TPropDevice*, int loop, int address, const QString& propName,
                                      const QString& text) {
    const QString* field = fieldOf(propName, DeviceKind::Module);
    if (!field)
        return;
    if (Dataset* record = locateRecord(data().dsModule(), loop, address))
        StoreField(*record, *field, storedWithoutPrefix(propName, DeviceKind::Module) ? text.mid(2) : text);
}

} // namespace q4726
