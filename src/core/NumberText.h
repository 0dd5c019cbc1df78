#pragma once
// Numbers as text, and the rounding rules of whole-number conversions.
//
// Text form of a number (what a window writes into a text): integers in decimal; a single at
// most 7 and a double at most 15 significant digits, no trailing zeros, the leading zero kept
// ("0.5", "-0.5": the variant text conversion with the default "leading zeros" regional
// setting; only Print/Str drop it), exponent form ("1.5E+15", "1E-05") only when the decimal
// exponent reaches the precision (7 or 15) or falls below -4.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Errors.h"
#include "core/FormatLocale.h"

namespace tolvane {

// The leading numeric part of a text with "." as the decimal point: leading blanks (space, tab,
// CR, LF) and one sign allowed, an exponent "e"/"d" taken when digits follow, "&H"/"&O" hex or
// octal (4 digits or fewer read as a 16-bit, up to 8 hex as a 32-bit integer). Empty or
// non-numeric reads 0 ("12abc" is 12). Throws OverflowError when the value exceeds a double.
double val(std::string_view text);

std::string singleToText(float v, char decimalSeparator = '.');   // 7 significant digits
std::string doubleToText(double v, char decimalSeparator = '.');  // 15 significant digits
std::string intToText(std::int64_t v);                            // plain decimal

// The nearest whole number, a half going to the even neighbour (2.5 -> 2, -2.5 -> -2).
double roundHalfEven(double v);
// The whole part of a value: rounded down (-1.5 -> -2).
double wholePart(double v);
// Whole-number conversions: roundHalfEven, then OverflowError outside the type (or NaN).
std::int16_t toInt16(double v);
std::int32_t toInt32(double v);

// A number in a legacy picture: "0" a digit always shown, "#" a digit shown when significant,
// "." the decimal separator of the locale, "\x" and "..." literals, any other character
// literal. Rounds half away from zero on the 15-digit decimal form ("00" of 7 is "07", "##.000"
// of 39.999 is "39.999", of 0.5 is ".500"). One section only; no grouping or percent.
std::string formatNumber(double v, std::string_view pattern, const FormatLocale& locale);

}  // namespace tolvane
