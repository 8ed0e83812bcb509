// The first brand's device handlers: which record field each device setting reads and writes.

#include "model/devices/DeviceTypes.h"
#include "model/files/dmPanel4726_2.h"
#include "model/panel/Panel4726_2_Dalvor.h"

namespace q4726 {

namespace {

// The file field behind a setting name, for detectors and for modules; empty where the kind has none.
// Names compare exactly, as the objects' accessors spell them. The fields are strings made once: reads look
// fields up by them at every refresh.
struct FieldRule {
    const char* name;
    QString detector;
    QString module;
};

const FieldRule kFieldRules[] = {
    {"Address", QStringLiteral("Add"), QStringLiteral("Add")},
    {"Device_Type", QStringLiteral("Type"), QStringLiteral("Type")},
    {"Description", QStringLiteral("Desc"), QStringLiteral("Desc")},
    {"Zone", QStringLiteral("Zone"), QStringLiteral("Zone")},
    {"OpMode", {}, QStringLiteral("OpMode")},
    {"DayOpMode", QStringLiteral("OpMode"), {}},
    {"NightOpMode", QStringLiteral("NightOpMode"), {}},
    {"Control", QStringLiteral("Control"), QStringLiteral("Control")},
    {"Activation_Group_1", {}, QStringLiteral("ActGroup1")},
    {"Mode_1", {}, QStringLiteral("Mode1")},
    {"Activation_Group_2", {}, QStringLiteral("ActGroup2")},
    {"Mode_2", {}, QStringLiteral("Mode2")},
};

// Null where the kind has no field for the name.
const QString* fieldOf(const QString& name, DeviceKind kind) {
    for (const FieldRule& rule : kFieldRules) {
        if (name == QLatin1String(rule.name)) {
            const QString& field = kind == DeviceKind::Detector ? rule.detector : rule.module;
            return field.isEmpty() ? nullptr : &field;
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
