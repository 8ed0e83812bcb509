#pragma once

#include <QString>

namespace q4726 {

// The conversions between what a panel's property objects show and what its file holds, where the two differ.

// Octet n (1 to 4) of a dotted address: the octets end at the first three dots, and the fourth runs to the
// end. An address with fewer than three dots counts as if its missing octets were "0" (an empty one as
// 0.0.0.0).
QString addressOctet(const QString& address, int n);
// The address with octet n replaced by the text and everything else kept; completed as above first.
QString withAddressOctet(const QString& address, int n, const QString& octet);

// `Device_LED` is stored inverted: "Yes" on one side is "No" on the other, and anything else is "Yes".
QString invertedYesNo(const QString& text);

// `Panel_Repeater` over the repeater number: 0 reads "No", any other number "Yes". Writing "No" (in any case)
// stores 0; anything else stores 1 when the number was 0 and keeps a number already there.
QString panelRepeaterFromStored(const QString& stored);
QString panelRepeaterToStored(const QString& shown, const QString& stored);

// A programmable output stores its activation group one lower than it shows; other output types store it as
// shown. Throws q4726::Error when the text is no whole number.
QString outputGroupFromStored(const QString& outputType, const QString& stored);
QString outputGroupToStored(const QString& outputType, const QString& shown);

// The network node sets: 32 characters, character N "1" when node N (1 to 32) is in the set. A stored text
// that is empty or shorter counts as if filled up with "0".
constexpr int kNodeCount = 32;
QString nodeSetText(const QString& stored);

} // namespace q4726
