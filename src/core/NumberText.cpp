/*
 * Turns numbers into text, reads them back and narrows doubles to integers. Text output starts in
 * decimalDigits, which has snprintf round to a number of significant digits; numberToText and
 * scaledRounded then work on that digit string, so cutting and rounding follow the decimal form
 * and not the binary one. formatNumber splits its pattern into elements, takes the digits from
 * scaledRounded and fills them into the placeholders. Reading and narrowing throw OverflowError
 * for results that do not fit.
 */
#include "core/NumberText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace tolvane {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The significant digits and decimal exponent of |v| rounded to `precision` digits
// (v = d0.d1d2... x 10^exp). v must be finite and non-zero.
void decimalDigits(double v, int precision, std::string& digits, int& exp) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
    digits.clear();
    const char* p = buf;
    // Keeps digits only, so it does not matter which decimal point the C locale makes snprintf
    // write.
    for (; *p && *p != 'e'; ++p)
        if (isDigit(*p)) digits.push_back(*p);
    exp = *p == 'e' ? std::atoi(p + 1) : 0;
}

std::string numberToText(double v, int precision, char sep) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    if (v == 0) return "0";
    std::string digits;
    int exp = 0;
    decimalDigits(v, precision, digits, exp);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = v < 0 ? "-" : "";
    // With 15 digits, 1e14 is still written out and 1e15 becomes "1E+15"; at the small end 0.0001
    // stays and 0.00001 becomes "1E-05".
    if (exp >= precision || exp < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += sep;
            out.append(digits, 1);
        }
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        return out + e;
    }
    if (exp >= 0) {
        const std::size_t intLen = static_cast<std::size_t>(exp) + 1;
        if (digits.size() <= intLen) return out + digits + std::string(intLen - digits.size(), '0');
        return out + digits.substr(0, intLen) + sep + digits.substr(intLen);
    }
    return out + "0" + sep + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
}

// |v| times 10^decimals, rounded half away from zero on its 15-digit decimal form, as a digit
// string without leading zeros ("" for zero).
std::string scaledRounded(double v, int decimals) {
    // Zero is handled first because decimalDigits needs a non-zero value. 1.005 with 2 decimals
    // has the digits "1005" and zeros, keeps "100" and rounds up on the 5 to "101", although the
    // double itself lies slightly below 1.005.
    if (v == 0) return "";
    std::string d;
    int exp = 0;
    decimalDigits(v, 15, d, exp);
    const long keep = static_cast<long>(exp) + decimals + 1;  // digits at or above 10^-decimals
    // The first digit lies at least two places below the last kept one, so the value is under a
    // tenth of a unit and rounds to zero.
    if (keep < 0) return "";
    // The first digit is the rounding digit: 0.05 with one decimal gives "1", 0.04 gives "".
    if (keep == 0) return d[0] >= '5' ? "1" : "";
    std::string s;
    if (keep >= static_cast<long>(d.size())) {
        s = d + std::string(static_cast<std::size_t>(keep) - d.size(), '0');
    } else {
        s = d.substr(0, static_cast<std::size_t>(keep));
        if (d[static_cast<std::size_t>(keep)] >= '5') {
            // Nines turn to zeros while the carry moves left; if it runs off the front the number
            // grows by a digit, as 9.99 with one decimal goes from "99" to "100".
            int i = static_cast<int>(s.size()) - 1;
            while (i >= 0 && s[i] == '9') s[i--] = '0';
            if (i < 0)
                s.insert(s.begin(), '1');
            else
                ++s[i];
        }
    }
    const std::size_t nz = s.find_first_not_of('0');
    return nz == std::string::npos ? "" : s.substr(nz);
}

struct Element {
    enum Kind { Zero, Hash, Point, Literal } kind;
    // Filled for Literal only.
    std::string text;
};

}  // namespace

// Reads the longest number at the start of the text and ignores what follows: "12abc" is 12. A
// text without a leading number gives 0 and no error.
double val(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;

    if (i + 1 < n && text[i] == '&') {
        const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        if (kind == 'H' || kind == 'O') {
            const unsigned base = kind == 'H' ? 16 : 8;
            std::uint64_t acc = 0;
            bool any = false;
            for (i += 2; i < n; ++i) {
                const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
                unsigned digit = 0;
                if (isDigit(c) && static_cast<unsigned>(c - '0') < base)
                    digit = static_cast<unsigned>(c - '0');
                else if (base == 16 && c >= 'A' && c <= 'F')
                    digit = static_cast<unsigned>(c - 'A' + 10);
                else
                    break;
                acc = acc * base + digit;
                any = true;
                // Testing after each digit keeps acc small enough that the next multiplication
                // fits in 64 bits.
                if (acc > 0xFFFFFFFFull) throw OverflowError();
            }
            if (!any) return 0;
            // Up to four hex digits' worth of value is taken as a signed 16-bit number, more as
            // signed 32-bit: &HFFFF is -1, &H10000 is 65536, &HFFFFFFFF is -1 again.
            if (acc <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(acc));
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(acc));
        }
    }

    std::string num;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        // A plus sign is dropped because std::from_chars does not accept one in front of the
        // number.
        if (text[i] == '-') num.push_back('-');
        ++i;
    }
    bool anyDigit = false;
    int intDigits = 0;  // significant digits before the point, for the overflow decision
    for (; i < n && isDigit(text[i]); ++i) {
        anyDigit = true;
        if (text[i] != '0' || intDigits > 0) ++intDigits;
        num.push_back(text[i]);
    }
    if (i < n && text[i] == '.') {
        num.push_back('.');
        for (++i; i < n && isDigit(text[i]); ++i) {
            anyDigit = true;
            num.push_back(text[i]);
        }
    }
    if (!anyDigit) return 0;
    long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        // A separate index is used because the letter counts as an exponent only when a digit
        // follows: "5e" and "5d+" read as 5. "d" is stored as "e", the form from_chars knows.
        std::size_t j = i + 1;
        std::string e = "e";
        if (j < n && (text[j] == '+' || text[j] == '-')) e.push_back(text[j++]);
        if (j < n && isDigit(text[j])) {
            for (; j < n && isDigit(text[j]); ++j)
                if (e.size() < 12) e.push_back(text[j]);
            num += e;
            exponent = std::strtol(e.c_str() + 1, nullptr, 10);
        }
    }
    double out = 0;
    const auto res = std::from_chars(num.data(), num.data() + num.size(), out);
    if (res.ec == std::errc::result_out_of_range) {
        // Too small reads 0; too large is an overflow.
        if (intDigits + exponent > 0) throw OverflowError();
        return num[0] == '-' ? -0.0 : 0.0;
    }
    if (res.ec != std::errc() || std::isinf(out)) throw OverflowError();
    return out;
}

std::string singleToText(float v, char sep) {
    // Seven digits hide the noise of widening to double: 0.1f prints as "0.1", where 15 digits
    // would show 0.100000001490116.
    return numberToText(v, 7, sep);
}
std::string doubleToText(double v, char sep) {
    return numberToText(v, 15, sep);
}
std::string intToText(std::int64_t v) {
    return std::to_string(v);
}

double roundHalfEven(double v) {
    if (!std::isfinite(v)) return v;
    const double r = std::round(v);  // halves away from zero
    // Only exact halves that std::round took to an odd number are moved back by one: 2.5 goes to 3
    // and then 2, -2.5 to -3 and then -2, while 3.5 stays at 4.
    if (std::fabs(v - std::trunc(v)) == 0.5 && std::fmod(r, 2.0) != 0)
        return r - std::copysign(1.0, v);
    return r;
}

double wholePart(double v) {
    // Rounds down, not towards zero: -1.5 gives -2.
    return std::floor(v);
}

std::int16_t toInt16(double v) {
    const double r = roundHalfEven(v);
    // The range is tested after rounding, so 32767.4 fits and 32767.5 throws. The negated form
    // also catches NaN, for which both comparisons are false.
    if (!(r >= -32768.0 && r <= 32767.0)) throw OverflowError();
    return static_cast<std::int16_t>(r);
}

std::int32_t toInt32(double v) {
    const double r = roundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw OverflowError();
    return static_cast<std::int32_t>(r);
}

// Works on the digits of |v| and adds the sign last. 1234.5 with "0.00" is scaled to "123450",
// split into "1234" and "50", and the single integer placeholder takes all four digits.
std::string formatNumber(double v, std::string_view pattern, const FormatLocale& locale) {
    std::vector<Element> intPart, fracPart;
    bool seenPoint = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        auto& part = seenPoint ? fracPart : intPart;
        if (c == '0' || c == '#') {
            part.push_back({c == '0' ? Element::Zero : Element::Hash, {}});
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            // The first point closes the integer part and is written even if no fraction digit
            // follows: 5 with "0.##" gives "5.". A later point is a literal.
            intPart.push_back({Element::Point, {}});
        } else if (c == '\\' && i + 1 < pattern.size()) {
            part.push_back({Element::Literal, std::string(1, pattern[++i])});
        } else if (c == '"') {
            const std::size_t end = pattern.find('"', i + 1);
            // An unclosed quote runs to the end of the pattern.
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            part.push_back({Element::Literal, std::string(pattern.substr(i + 1, stop - i - 1))});
            i = stop;
        } else {
            part.push_back({Element::Literal, std::string(1, c)});
        }
    }
    int decimals = 0;
    for (const auto& e : fracPart) decimals += e.kind == Element::Zero || e.kind == Element::Hash;

    if (!std::isfinite(v)) return doubleToText(v, locale.decimalSeparator);
    const std::string scaled = scaledRounded(v, decimals);
    // Zeros are added on the left when there are fewer digits than decimals: 0.05 with two
    // decimals is "5", giving the fraction "05" and an empty whole part.
    std::string frac =
        scaled.size() >= static_cast<std::size_t>(decimals)
            ? scaled.substr(scaled.size() - static_cast<std::size_t>(decimals))
            : std::string(static_cast<std::size_t>(decimals) - scaled.size(), '0') + scaled;
    std::string whole = scaled.size() > static_cast<std::size_t>(decimals)
                            ? scaled.substr(0, scaled.size() - static_cast<std::size_t>(decimals))
                            : std::string();

    // Integer placeholders take the digits from the right; the leftmost takes any excess.
    int placeholders = 0;
    for (const auto& e : intPart)
        placeholders += e.kind == Element::Zero || e.kind == Element::Hash;
    std::string out;
    int index = 0;  // placeholder number from the left
    const int len = static_cast<int>(whole.size());
    for (const auto& e : intPart) {
        if (e.kind == Element::Literal) {
            out += e.text;
        } else if (e.kind == Element::Point) {
            out += locale.decimalSeparator;
        } else {
            const int fromRight = placeholders - 1 - index;
            if (index == 0 && len > placeholders) out += whole.substr(0, len - placeholders);
            // Each placeholder takes the digit at its distance from the right; beyond the number
            // "0" writes a zero and "#" nothing. 7 with "000" gives "007".
            if (fromRight < len)
                out += whole[len - 1 - fromRight];
            else if (e.kind == Element::Zero)
                out += '0';
            ++index;
        }
    }
    // Fraction placeholders: trailing zeros under "#" are dropped.
    int cut = decimals;
    {
        int k = decimals;
        for (auto it = fracPart.rbegin(); it != fracPart.rend(); ++it) {
            // Literals do not end the run of droppable zeros; a "0" placeholder or a non-zero
            // digit does. 1.5 with "0.0#" has the fraction "50" and is cut to "5".
            if (it->kind == Element::Literal) continue;
            --k;
            if (it->kind == Element::Hash && frac[k] == '0' && cut == k + 1)
                cut = k;
            else
                break;
        }
    }
    int k = 0;
    for (const auto& e : fracPart) {
        if (e.kind == Element::Literal) {
            out += e.text;
        } else {
            if (k < cut) out += frac[k];
            ++k;
        }
    }
    // The sign goes before any leading literal. A value that rounds to zero has no scaled digits
    // and so no sign: -0.004 with "0.00" gives "0.00".
    if (v < 0 && !scaled.empty()) out.insert(out.begin(), '-');
    return out;
}

}  // namespace tolvane
