#pragma once

#include <QString>
#include <exception>

#include "model/settings/GlobalTypes.h"

namespace q4726 {

// Prepends fill until text is width long; a text of width or more comes back unchanged ("7" -> "07").
QString PadLeft(const QString& text, int width, QChar fill);

// "N/A" unchanged; otherwise text read as a day number from 30 December 1899 in the United States number
// format and formatted with format (the short date format when empty); empty when text is no such number.
QString FormatDateText(const QString& text, const QString& format);

// The first five characters of the program's file version.
QString GetExeVersion();

// The positions 1 to 32 whose character is "1", ascending, joined by ", "; empty when none.
QString BitmaskToList(const QString& text);

// A device fault code with its explanation ("COMM - Communication fault"); any other code unchanged.
QString DeviceFaultText(const QString& code);

// Sets text to the XML declaration with the code page of a TCurrentLanguage ordinal; leaves text as it is for
// the languages without one and for ordinals outside the enumeration.
void XmlHeaderForLanguage(int languageOrdinal, QString& text);

// Raise q4726::Error with the caught message followed by "  " + text + path + fileName, or by " " + text.
[[noreturn]] void ReRaiseWithPath(const std::exception& caught, const QString& text, const QString& path,
                                  const QString& fileName);
[[noreturn]] void ReRaiseWithText(const std::exception& caught, const QString& text);
[[noreturn]] void ReRaiseWithCommand(const std::exception& caught, const QString& text);

} // namespace q4726
