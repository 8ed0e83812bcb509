#pragma once

#include <QString>
#include <optional>

namespace q4726 {

// How the panel configuration report prints the panel's stored values.

// A stored whole number (blanks around it allowed, as the row store reads its keys); nullopt for any other
// text.
std::optional<int> storedInteger(const QString& text);

// The brand sections a panel type selects: the first brand's (WOD loop protocol) or the second brand's (BRX),
// and whether it is one of the fire-brigade or sounder-circuit variants ("-FB", "-SC"). "QZ_F1_FB" and
// "QZ-F1-FB" are the same type; the "-SCFB" types and anything unknown select no brand.
enum class PanelBrand { None, Wod, Brx };
struct PanelTypeSet {
    PanelBrand brand = PanelBrand::None;
    bool fireBrigadeOrSounderCircuit = false;
};
PanelTypeSet panelTypeSet(const QString& panelType);

// The name tables print in the current language.
// Day 1 (Monday) to 7 (Sunday), as the panel file numbers them; a text that is no number counts as 1, any
// other number prints as it stands.
QString weekdayName(const QString& id);
// Panel outputs 1 to 18; a text that is no number counts as 1, any other number prints as it stands.
QString panelOutputName(const QString& id);
// Display languages 1 to 34; anything else names language 5.
QString panelLanguageName(const QString& value);
// Output group 1 "Sirene", 2 "Bombeiros", n "Grupo programável  " + (n - 2); a text that is no number
// prints as it stands.
QString outputGroupName(const QString& id);

// "ENB - Enabled", "DIS - Disabled", else the value, " - " and its translation.
QString controlText(const QString& value);
// Panel input types: code, " - " and the translated text; another value, " - " and its translation.
QString inputTypeText(const QString& value);
// Operating modes of detectors, modules and module channels: code, " - " and the translated text; another
// value alone, translated.
QString operatingModeText(const QString& value);
// Zone types: code, " - " and the translated text; another value, " - " and its translation.
QString zoneTypeText(const QString& value);
// The zone indicator, whatever the letter case of the stored type.
QString zoneIndicatorText(const QString& value);
// The device LED setting is stored inverted: "Yes" prints "No" and "No" prints "Yes"; anything else as it
// stands.
QString deviceLedText(const QString& value);
// A device address as a number without leading zeros; a text that is no number as it stands.
QString plainAddress(const QString& value);
QString translatedValue(const QString& value);

} // namespace q4726
