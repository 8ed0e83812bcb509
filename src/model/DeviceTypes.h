#pragma once

#include <QtGlobal>
#include <cstdint>

#include "model/EnumInfo.h"

namespace q4726 {

// Loop protocol of a device.
enum class TDevLoopProtocol : uint8_t { dev_Dalvor, dev_Brenlox, dev_Tarvix, dev_Mendra, dev_Quellor };

// A device disabled or enabled. Its own type: the panel-setting enable/disable lists its values the other
// way round.
enum class TDeviceControl : uint8_t { DIS, ENB };

// --- first brand (WOD loop protocol) -------------------------------------------------------------------

enum class TDetectorTypeWOD : uint8_t { qdID, qdOD, qdOHD, qdHD };

enum class TModuleTypeWOD : uint8_t { qm1ZM, qmMCP, qm1O, qm1SO, qmSD, qm1SI, qm1I1O, qmQVA, qm4O, qm4ZM };

enum class TModuleOpModeWOD : uint8_t {
    opSND,
    opPRO,
    opQVA,
    opLOG,
    opLOGN,
    opMCP,
    opMCPW,
    opDET,
    opRRST,
    opEXTFLT,
    opZMU,
    opFPROT,
};

// Sounder tone of a first-brand module.
enum class TModuleMode : uint8_t {
    On,
    Tone_1,
    Tone_2,
    Tone_3,
    Tone_4,
    Tone_5,
    Tone_6,
    Tone_7,
    Tone_8,
    Tone_9,
    Tone_10,
    Tone_11,
    Tone_12,
    Tone_13,
    Tone_14,
    Tone_15,
    Tone_16,
    Tone_17,
    Tone_18,
    Tone_19,
    Tone_20,
    Tone_21,
    Tone_22,
    Tone_23,
    Tone_24,
    Tone_25,
    Tone_26,
    Tone_27,
    Tone_28,
    Tone_29,
    Tone_30,
    Tone_31,
    Tone_32,
};

// --- second brand (BRX loop protocol) ------------------------------------------------------------------

enum class TDetectorTypeBRX : uint8_t { xdOD, xdOHD, xdHD };

enum class TModuleTypeBRX : uint8_t { xm1ZM, xmMCP, xm1SO, xmSD, xm1SI, xm4I, xm2I1O, xm2I2O, xm4I4O };

enum class TModuleOpModeBRX : uint8_t {
    xoSND = 0,
    xoPRO = 1,
    xoLOG = 2,
    xoLOGN = 3,
    xoMCP = 4,
    xoMCPW = 5,
    xoDET = 6,
    xoRRST = 7,
    xoUKSB = 8,
    xoEXTFLT = 9,
    xoZMU = 10,
};

// Day and night operating modes of detectors are plain numbers within these limits.
using TDetectorOpModeWOD = qint32;
using TNightOpModeWOD = qint32;
using TDetectorOpModeBRX = qint32;
using TNightOpModeBRX = qint32;
constexpr qint32 kDetectorOpModeMin = 1;
constexpr qint32 kDetectorOpModeMax = 5;

// Operating modes that put a module or channel into a zone (manual call point, delayed call point,
// detector input, conventional zone unit).
constexpr bool opModeUsesZone(TModuleOpModeWOD mode) {
    return mode == TModuleOpModeWOD::opMCP || mode == TModuleOpModeWOD::opMCPW ||
           mode == TModuleOpModeWOD::opDET || mode == TModuleOpModeWOD::opZMU;
}
constexpr bool opModeUsesZone(TModuleOpModeBRX mode) {
    return mode == TModuleOpModeBRX::xoMCP || mode == TModuleOpModeBRX::xoMCPW ||
           mode == TModuleOpModeBRX::xoDET || mode == TModuleOpModeBRX::xoZMU;
}

template <>
const EnumInfo& enumInfo<TDevLoopProtocol>();
template <>
const EnumInfo& enumInfo<TDeviceControl>();
template <>
const EnumInfo& enumInfo<TDetectorTypeWOD>();
template <>
const EnumInfo& enumInfo<TModuleTypeWOD>();
template <>
const EnumInfo& enumInfo<TModuleOpModeWOD>();
template <>
const EnumInfo& enumInfo<TModuleMode>();
template <>
const EnumInfo& enumInfo<TDetectorTypeBRX>();
template <>
const EnumInfo& enumInfo<TModuleTypeBRX>();
template <>
const EnumInfo& enumInfo<TModuleOpModeBRX>();

} // namespace q4726
