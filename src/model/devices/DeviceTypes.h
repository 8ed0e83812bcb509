#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>

#include "model/settings/EnumDefine.h"

namespace q4726 {

// Loop protocol of a device.
Q4726_ENUM(TDevLoopProtocol, dev_Dalvor, dev_Brenlox, dev_Tarvix, dev_Mendra, dev_Quellor)

// A device disabled or enabled. Its own type: the panel-setting enable/disable lists its values the other
// way round.
Q4726_ENUM(TDeviceControl, DIS, ENB)

// --- first brand (WOD loop protocol) -------------------------------------------------------------------

Q4726_ENUM(TDetectorTypeWOD, qdID, qdOD, qdOHD, qdHD)
Q4726_ENUM(TModuleTypeWOD, qm1ZM, qmMCP, qm1O, qm1SO, qmSD, qm1SI, qm1I1O, qmQVA, qm4O, qm4ZM)
Q4726_ENUM(TModuleOpModeWOD, opSND, opPRO, opQVA, opLOG, opLOGN, opMCP, opMCPW, opDET, opRRST, opEXTFLT,
           opZMU, opFPROT)
// Sounder tone of a first-brand module.
Q4726_ENUM(TModuleMode, On, Tone_1, Tone_2, Tone_3, Tone_4, Tone_5, Tone_6, Tone_7, Tone_8, Tone_9, Tone_10,
           Tone_11, Tone_12, Tone_13, Tone_14, Tone_15, Tone_16, Tone_17, Tone_18, Tone_19, Tone_20, Tone_21,
           Tone_22, Tone_23, Tone_24, Tone_25, Tone_26, Tone_27, Tone_28, Tone_29, Tone_30, Tone_31, Tone_32)

// --- second brand (BRX loop protocol) ------------------------------------------------------------------

Q4726_ENUM(TDetectorTypeBRX, xdOD, xdOHD, xdHD)
Q4726_ENUM(TModuleTypeBRX, xm1ZM, xmMCP, xm1SO, xmSD, xm1SI, xm4I, xm2I1O, xm2I2O, xm4I4O)
// Channel queries of both brands compare these ordinals.
Q4726_ENUM(TModuleOpModeBRX, xoSND, xoPRO, xoLOG, xoLOGN, xoMCP, xoMCPW, xoDET, xoRRST, xoUKSB, xoEXTFLT,
           xoZMU)
static_assert(int(TModuleOpModeBRX::xoSND) == 0 && int(TModuleOpModeBRX::xoPRO) == 1 &&
              int(TModuleOpModeBRX::xoMCP) == 4 && int(TModuleOpModeBRX::xoMCPW) == 5 &&
              int(TModuleOpModeBRX::xoDET) == 6 && int(TModuleOpModeBRX::xoZMU) == 10);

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

// The caption of an operating mode of either brand, by its value name ("opMCP", "xoMCP"); empty for a
// name that is no operating mode.
QString opModeCaption(const QString& valueName);

} // namespace q4726
