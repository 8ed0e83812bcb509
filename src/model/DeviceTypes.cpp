/*
 * Supplies the name tables of the device enums, one enumInfo specialization per type. Each table
 * lists the enumerator names in the order of the enum in the header, so a name's position equals
 * its enumerator's value. Adding, removing or moving an enumerator means making the same change
 * here.
 */
#include "model/DeviceTypes.h"

namespace q4726 {

namespace {

// Builds 33 names, "On" at 0 and then the tones, so that the tone number is also the position:
// Tone_5 is at 5.
QStringList moduleModeNames() {
    QStringList names{QStringLiteral("On")};
    for (int tone = 1; tone <= 32; ++tone)
        names.append(QStringLiteral("Tone_%1").arg(tone));
    return names;
}

} // namespace

template <>
const EnumInfo& enumInfo<TDevLoopProtocol>() {
    // A function-local static is built on the first call and shared by later ones, so the returned
    // reference stays valid until the program ends.
    static const EnumInfo info(QStringLiteral("TDevLoopProtocol"),
                               {QStringLiteral("dev_Dalvor"), QStringLiteral("dev_Brenlox"),
                                QStringLiteral("dev_Tarvix"), QStringLiteral("dev_Mendra"),
                                QStringLiteral("dev_Quellor")});
    return info;
}

template <>
const EnumInfo& enumInfo<TDeviceControl>() {
    static const EnumInfo info(QStringLiteral("TDeviceControl"),
                               {QStringLiteral("DIS"), QStringLiteral("ENB")});
    return info;
}

// Positions differ between the brands: qdOD is 1 here, while xdOD is 0 in the BRX list, which has
// no counterpart of qdID.
template <>
const EnumInfo& enumInfo<TDetectorTypeWOD>() {
    static const EnumInfo info(
        QStringLiteral("TDetectorTypeWOD"),
        {QStringLiteral("qdID"), QStringLiteral("qdOD"), QStringLiteral("qdOHD"), QStringLiteral("qdHD")});
    return info;
}

// qm1SO is 3 here but xm1SO is 2, so a module type number means nothing without its brand.
template <>
const EnumInfo& enumInfo<TModuleTypeWOD>() {
    static const EnumInfo info(QStringLiteral("TModuleTypeWOD"),
                               {QStringLiteral("qm1ZM"), QStringLiteral("qmMCP"), QStringLiteral("qm1O"),
                                QStringLiteral("qm1SO"), QStringLiteral("qmSD"), QStringLiteral("qm1SI"),
                                QStringLiteral("qm1I1O"), QStringLiteral("qmQVA"), QStringLiteral("qm4O"),
                                QStringLiteral("qm4ZM")});
    return info;
}

template <>
const EnumInfo& enumInfo<TModuleOpModeWOD>() {
    static const EnumInfo info(QStringLiteral("TModuleOpModeWOD"),
                               {QStringLiteral("opSND"), QStringLiteral("opPRO"), QStringLiteral("opQVA"),
                                QStringLiteral("opLOG"), QStringLiteral("opLOGN"), QStringLiteral("opMCP"),
                                QStringLiteral("opMCPW"), QStringLiteral("opDET"), QStringLiteral("opRRST"),
                                QStringLiteral("opEXTFLT"), QStringLiteral("opZMU"),
                                QStringLiteral("opFPROT")});
    return info;
}

// The only table whose names are generated; the loop's upper limit must match the last tone of the
// enum.
template <>
const EnumInfo& enumInfo<TModuleMode>() {
    static const EnumInfo info(QStringLiteral("TModuleMode"), moduleModeNames());
    return info;
}

template <>
const EnumInfo& enumInfo<TDetectorTypeBRX>() {
    static const EnumInfo info(QStringLiteral("TDetectorTypeBRX"),
                               {QStringLiteral("xdOD"), QStringLiteral("xdOHD"), QStringLiteral("xdHD")});
    return info;
}

template <>
const EnumInfo& enumInfo<TModuleTypeBRX>() {
    static const EnumInfo info(QStringLiteral("TModuleTypeBRX"),
                               {QStringLiteral("xm1ZM"), QStringLiteral("xmMCP"), QStringLiteral("xm1SO"),
                                QStringLiteral("xmSD"), QStringLiteral("xm1SI"), QStringLiteral("xm4I"),
                                QStringLiteral("xm2I1O"), QStringLiteral("xm2I2O"),
                                QStringLiteral("xm4I4O")});
    return info;
}

// Only 0, 1, 9 and 10 mean the same mode as in the WOD list. opQVA shifts that list by one from 2
// on, and xoUKSB at 8 brings the two back in line: LOG is 3 there and 2 here, EXTFLT is 9 in both.
template <>
const EnumInfo& enumInfo<TModuleOpModeBRX>() {
    static const EnumInfo info(QStringLiteral("TModuleOpModeBRX"),
                               {QStringLiteral("xoSND"), QStringLiteral("xoPRO"), QStringLiteral("xoLOG"),
                                QStringLiteral("xoLOGN"), QStringLiteral("xoMCP"), QStringLiteral("xoMCPW"),
                                QStringLiteral("xoDET"), QStringLiteral("xoRRST"), QStringLiteral("xoUKSB"),
                                QStringLiteral("xoEXTFLT"), QStringLiteral("xoZMU")});
    return info;
}

} // namespace q4726
