// The second brand's device handlers: device-level settings on the device record, every other setting on the
// channel record its name starts with ("I2_Zone": channel I2, field Zone).

#include "model/devices/DeviceTypes.h"
#include "model/files/dmPanel4726_2.h"
#include "model/panel/Panel4726_2_Brenlox.h"

namespace q4726 {

namespace {

// The channel field behind the rest of a setting name, for detectors and for modules; null where the kind
// has none. Names compare exactly, as the objects' accessors spell them.
struct ChannelRule {
    // What follows the channel and its underscore, so "I2_Zone" is matched here as "Zone".
    const char* rest;
    const char* detector;
    const char* module;
};

// DayOpMode and OP_Mode both lead to OpMode, but a module answers just to the second. A null in
// the kind's column makes a read leave the text empty and a write do nothing.
const ChannelRule kChannelRules[] = {
    {"ID", "Id", "Id"},
    {"Description", "Desc", "Desc"},
    {"Zone", "Zone", "Zone"},
    {"Control", "Control", "Control"},
    {"DayOpMode", "OpMode", nullptr},
    {"NightOpMode", "NightOpMode", nullptr},
    {"OP_Mode", "OpMode", "OpMode"},
    {"Mode_1", nullptr, "Mode1"},
    {"Mode_2", nullptr, "Mode2"},
    {"Activation_Group_1", nullptr, "ActGroup1"},
    {"Activation_Group_2", nullptr, "ActGroup2"},
};

// Null has two causes that the callers treat alike: the name is not in the table, or the kind has
// no field for it, as with "Mode_1" on a detector.
const char* channelFieldOf(const QString& rest, DeviceKind kind) {
    for (const ChannelRule& rule : kChannelRules) {
        if (rest == QLatin1String(rule.rest))
            return kind == DeviceKind::Detector ? rule.detector : rule.module;
    }
    return nullptr;
}

// Takes the first two letters of the enum's first value name, once per enum. This works as long as
// the names of the enum share one prefix, and as long as writeDevice cuts off the same two
// letters.
template <typename E>
const QString& prefixOf() {
    static const QString prefix = enumInfo<E>().nameOf(0).left(2);
    return prefix;
}

// A module's operating mode is kept without its two-letter prefix.
bool isModuleOpMode(const QString& rest, DeviceKind kind) {
    // A detector's OP_Mode does not pass this test, so its text is read and written unchanged.
    return kind == DeviceKind::Module && rest == QLatin1String("OP_Mode");
}

} // namespace

// Device-level names are answered from the device record or the loop row, and what is still
// without text is looked up as a channel setting. The text is empty whenever the record, the
// channel or the field is absent.
void TPanel4726_2_Brenlox::readDevice(DeviceKind kind, int loop, int address, const QString& propName,
                                      QString& text) {
    text.clear();
    Dataset* record = locateDevice(loop, address);
    if (!record)
        return;
    if (propName == QLatin1String("Protocol")) {
        // The hidden Protocol setting takes the loop protocol that matches the panel's device protocol.
        text = enumName(TDevLoopProtocol(int(DeviceProtocol())));
    } else if (propName == QLatin1String("Loop")) {
        // locateDevice has made the loop's row current, so its number can be read without another
        // search.
        text = data().dsLoops().field(QStringLiteral("LoopNum"));
    } else if (propName == QLatin1String("Address")) {
        text = record->field(QStringLiteral("Add"));
    } else if (propName == QLatin1String("Device_Type")) {
        text = (kind == DeviceKind::Detector ? prefixOf<TDetectorTypeBRX>() : prefixOf<TModuleTypeBRX>()) +
               record->field(QStringLiteral("Type"));
    }
    // The text is empty here for a name that is not at device level, and such a name goes on to
    // the channels.
    if (!text.isEmpty())
        return;
    Dataset& channels = kind == DeviceKind::Detector ? data().dsChannelDet() : data().dsChannelMod();
    // The search names the channel alone, so the device has to be current already through
    // locateDevice above.
    if (!channels.locate(QStringLiteral("Id"), propName.left(2)))
        return;
    // Skips the two letters of the channel and the underscore: "I2_Zone" leaves "Zone".
    const QString rest = propName.mid(3);
    if (const char* field = channelFieldOf(rest, kind)) {
        text = channels.field(QLatin1String(field));
        if (isModuleOpMode(rest, kind))
            text.prepend(prefixOf<TModuleOpModeBRX>());
    }
}

// The counterpart of readDevice. Protocol and Loop have no branch here: they would be looked up as
// channels "Pr" and "Lo", which are none of C1, I1..I4 and O1..O4, so nothing is stored.
void TPanel4726_2_Brenlox::writeDevice(DeviceKind kind, int loop, int address, const QString& propName,
                                       const QString& text) {
    Dataset* record = locateDevice(loop, address);
    if (!record)
        return;
    if (propName == QLatin1String("Address")) {
        StoreField(*record, QStringLiteral("Add"), text);
        return;
    }
    if (propName == QLatin1String("Device_Type")) {
        // Drops the prefix that readDevice puts in front, so a value read and written back stays
        // the same in the record.
        StoreField(*record, QStringLiteral("Type"), text.mid(2));
        return;
    }
    Dataset& channels = kind == DeviceKind::Detector ? data().dsChannelDet() : data().dsChannelMod();
    if (!channels.locate(QStringLiteral("Id"), propName.left(2)))
        return;
    const QString rest = propName.mid(3);
    // A module's OP_Mode loses its prefix here, and a name without a field for this kind is
    // dropped without a message.
    if (const char* field = channelFieldOf(rest, kind))
        StoreField(channels, QLatin1String(field), isModuleOpMode(rest, kind) ? text.mid(2) : text);
}

void TPanel4726_2_Brenlox::DetectorRead(TPropDevice*, int loop, int address, const QString& propName,
                                        QString& text) {
    readDevice(DeviceKind::Detector, loop, address, propName, text);
}

void TPanel4726_2_Brenlox::ModuleRead(TPropDevice*, int loop, int address, const QString& propName,
                                      QString& text) {
    readDevice(DeviceKind::Module, loop, address, propName, text);
}

void TPanel4726_2_Brenlox::DetectorWrite(TPropDevice*, int loop, int address, const QString& propName,
                                         const QString& text) {
    writeDevice(DeviceKind::Detector, loop, address, propName, text);
}

void TPanel4726_2_Brenlox::ModuleWrite(TPropDevice*, int loop, int address, const QString& propName,
                                       const QString& text) {
    writeDevice(DeviceKind::Module, loop, address, propName, text);
}

} // namespace q4726
