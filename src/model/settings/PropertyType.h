#pragma once

#include <QString>

#include "model/settings/EnumDefine.h"

namespace q4726 {

// The setting enumerations. Ordinals and value names are what the files and the panels know; never reorder.

Q4726_ENUM(TCountry, US, Canada)
Q4726_ENUM(TClassType, A, B)
Q4726_ENUM(TNoYes, No, Yes)
Q4726_ENUM(TAuthority, Operator, Maintenance, Installer)
Q4726_ENUM(TNumLoop, nl0, nl1, nl2, nl3, nl4)
Q4726_ENUM(TLocalization, loEN54, loEN54FB, loGerman, loFrench, loDutchEva, loScandinavian, loBlackBox)
// Also the order of the language index of the program's own texts (0 Dutch to 28 Bulgarian).
Q4726_ENUM(T4726Language, Dutch, Belgian_Dutch, French, Belgian_French, UK_English, German, Norwegian,
           Swedish, Spanish, Catalan, Polish, Portuguese, Hungarian, Lithuanian, Italian, Estonian, Danish,
           Finnish, Arabic, Latvian, Russian, Ukrainian, Turkish, Greek, Slovakian, Icelandic, Czech,
           Romanian, Bulgarian, Croatian, Serbian, Hebrew)
// The panel's display language; an order of its own, unrelated to T4726Language.
Q4726_ENUM(TCurrentLanguage, Lang_1, Lang_2, Lang_3, Lang_4, Lang_5, Lang_6, Lang_7, Lang_8, Lang_9, Lang_10,
           Lang_11, Lang_12, Lang_13, Lang_14, Lang_15, Lang_16, Lang_17, Lang_18, Lang_19, Lang_20, Lang_21,
           Lang_22, Lang_23, Lang_24, Lang_25, Lang_26, Lang_27, Lang_28, Lang_29, Lang_30, Lang_31, Lang_32,
           Lang_33, Lang_34)
// The loop protocol: Dalvor first. TChannel lists the brands the other way round; never cast between them.
Q4726_ENUM(TProtocol, Dalvor, Brenlox)
Q4726_ENUM(TNetworking, Standalone, Networked, LocalRepeater)
Q4726_ENUM(TPanelInput, UKSB, RRST, LOGN, LOG, EFLT)
Q4726_ENUM(TOutputType, FIR, FLT, FB, SND, PRO)
Q4726_ENUM(TEnableDisable, ENB, DIS)
Q4726_ENUM(TRegionalMode, EN54, EN54_Evacuation, NBN)
Q4726_ENUM(TZoneType, NCON, CNA1, CNA2, CNB1, CNB2, CNC1, CNC2)
Q4726_ENUM(TRegionalModule, rmNone, rmVDS, rmCMSI, rmDutchEvac, rmDialer)
Q4726_ENUM(TZoneIndicator, ZONE_NONE, ZONE_20, ZONE_40)
Q4726_ENUM(TSerialPort, None, Printer, Modem)

// Stored text forms of the four enumerations of this module that the files hold without a prefix. The write
// side drops the prefix's length without checking it, as the files written so far rely on; the read side puts
// the prefix back, and the result names no value when the stored text was not one.
QString currentLanguageToStored(const QString& valueName); // Lang_5 -> 5
QString currentLanguageFromStored(const QString& stored);  // 5 -> Lang_5
QString numLoopToStored(const QString& valueName);         // nl2 -> 2
QString numLoopFromStored(const QString& stored);          // 2 -> nl2
QString regionalModuleToStored(const QString& valueName);  // rmVDS -> VDS
QString regionalModuleFromStored(const QString& stored);   // VDS -> rmVDS
QString localizationToStored(const QString& valueName);    // loEN54FB -> EN54FB
QString localizationFromStored(const QString& stored);     // EN54FB -> loEN54FB

// The language a panel display language stands for, as shown on PANEL (Portuguese, untranslated).
QString currentLanguageCaption(TCurrentLanguage language);
// The code page of the panel file's XML declaration; empty where the declaration is left as it is.
QString currentLanguageCodePage(TCurrentLanguage language);

} // namespace q4726
