/*
 * Converts a Variant to numbers, truth values, colours and descriptive text, and compares two of
 * them. Apart from a stored colour read by toInt32 or toColor, each numeric conversion starts in
 * toNumber, which follows references and yields a double. Whole-number targets then pass through
 * toWhole, which rounds and checks the range before the narrowing cast. Output is written only on
 * success; failures are kTypeMismatch for unsuitable content and kOverflow for a value out of
 * range.
 */
#include "platform/component/Variant.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace tolvane::platform::component {

namespace {

// The casts matter: std::tolower is undefined for a negative char, which bytes above 127 can be.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Numeric text: optional blanks, an optional sign, decimal digits with at most one '.',
// an optional exponent, or "&H" with hexadecimal digits; nothing else.
bool parseNumber(const std::string& text, double* out) {
    std::string_view s = text;
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (s.empty()) return false;
    // "&H" without digits does not enter here; it fails below, because the decimal scan finds no
    // digit.
    if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h')) {
        std::uint64_t v = 0;
        for (char c : s.substr(2)) {
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
            v = v * 16 + static_cast<std::uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                        ? c - '0'
                                                        : std::tolower(c) - 'a' + 10);
            // Tested after each digit, so v cannot wrap around 64 bits however long the text is.
            // "&HFFFFFFFF" passes and becomes -1; "&H100000000" is refused.
            if (v > 0xFFFFFFFFull) return false;
        }
        // As a 32-bit integer: &H8000000F is negative.
        *out = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
        return true;
    }
    // The form is checked by hand because strtod alone accepts more, such as "inf", "nan" and
    // "0x1F", and ignores trailing text.
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            digits = true;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // "5." and ".5" pass; "." and "-" have no digit and fail.
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        bool expDigits = false;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            expDigits = true;
        }
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (!expDigits) return false;
    }
    if (i != s.size()) return false;
    // strtod needs a terminated string, and the trimmed view may end before its text does.
    const std::string copy(s);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // Text too large for a double, such as "1e999", is refused here and so reaches the caller as
    // kTypeMismatch, not kOverflow.
    if (!std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Round half to even, as whole-number conversions do.
double roundEven(double v) {
    // Relies on the default rounding mode: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    return std::nearbyint(v);
}

}  // namespace

Result Variant::toNumber(double* out) const {
    const Variant& v = deref();
    switch (v.type_) {
        case Type::Empty:
            *out = 0;
            return result::kOk;
        case Type::Int16:
        case Type::Int32:
        case Type::Bool:
            *out = v.i32_;
            return result::kOk;
        // Read as signed, so colour 0x8000000F gives -2147483633, the same number as the text
        // "&H8000000F".
        case Type::Color:
            *out = static_cast<std::int32_t>(v.u32_);
            return result::kOk;
        case Type::Single:
            *out = v.f_;
            return result::kOk;
        case Type::Double:
            *out = v.d_;
            return result::kOk;
        case Type::String:
            // The words are compared untrimmed: "true" matches, but with a blank around it the
            // text goes to parseNumber and fails.
            if (equalsNoCase(v.str_, "True")) {
                *out = -1;
                return result::kOk;
            }
            if (equalsNoCase(v.str_, "False")) {
                *out = 0;
                return result::kOk;
            }
            return parseNumber(v.str_, out) ? result::kOk : result::kTypeMismatch;
        case Type::ByRef:
            return result::kTypeMismatch;  // a reference to nothing
    }
    return result::kTypeMismatch;
}

Result Variant::toWhole(double lo, double hi, double* out) const {
    double d = 0;
    if (Result r = toNumber(&d); Failed(r)) return r;
    d = roundEven(d);
    // Written so that a value that is not a number fails too.
    if (!(d >= lo && d <= hi)) return result::kOverflow;
    *out = d;
    return result::kOk;
}

Result Variant::toInt16(std::int16_t* out) const {
    double d = 0;
    if (Result r = toWhole(std::numeric_limits<std::int16_t>::min(),
                           std::numeric_limits<std::int16_t>::max(), &d);
        Failed(r))
        return r;
    *out = static_cast<std::int16_t>(d);
    return result::kOk;
}

Result Variant::toInt32(std::int32_t* out) const {
    const Variant& v = deref();
    // A colour's upper half would be out of range as an unsigned number; taken as bits, 0xFFFFFFFF
    // is -1.
    if (v.type_ == Type::Color) {
        *out = static_cast<std::int32_t>(v.u32_);
        return result::kOk;
    }
    double d = 0;
    if (Result r = toWhole(std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max(), &d);
        Failed(r))
        return r;
    *out = static_cast<std::int32_t>(d);
    return result::kOk;
}

// Tests the number unrounded, so 0.4 is true although toInt16 makes it 0.
Result Variant::toBool(VariantBool* out) const {
    double d = 0;
    if (Result r = toNumber(&d); Failed(r)) return r;
    *out = toVariantBool(d != 0);
    return result::kOk;
}

Result Variant::toColor(OleColor* out) const {
    const Variant& v = deref();
    if (v.type_ == Type::Color) {
        *out = v.u32_;
        return result::kOk;
    }
    // A colour is 32 bits: signed integers (the usual way to store one) and unsigned
    // values both fit; anything wider does not.
    double d = 0;
    // The range runs from -2147483648 to 4294967295, so both -2147483633 and 2147483663 are
    // accepted and give 0x8000000F. The negative one goes through int32 because casting a negative
    // double straight to unsigned is undefined.
    if (Result r = toWhole(std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::uint32_t>::max(), &d);
        Failed(r))
        return r;
    *out = d < 0 ? static_cast<OleColor>(static_cast<std::int32_t>(d)) : static_cast<OleColor>(d);
    return result::kOk;
}

Result Variant::toSingle(float* out) const {
    double d = 0;
    if (Result r = toNumber(&d); Failed(r)) return r;
    // Compared as a double, since casting one beyond float's range is undefined. Infinity
    // overflows too; lost precision is not reported.
    if (std::fabs(d) > std::numeric_limits<float>::max()) return result::kOverflow;
    *out = static_cast<float>(d);
    return result::kOk;
}

// Describes rather than converts: most results name the type, so the number 5 and the text 5 look
// different.
std::string Variant::toString() const {
    char buf[64];
    switch (type_) {
        case Type::Empty:
            return "Empty";
        case Type::Int16:
            std::snprintf(buf, sizeof buf, "Int16 %d", i32_);
            return buf;
        case Type::Int32:
            std::snprintf(buf, sizeof buf, "Int32 %d", i32_);
            return buf;
        case Type::Bool:
            return i32_ ? "True" : "False";
        case Type::Color:
            std::snprintf(buf, sizeof buf, "Color &H%08X", u32_);
            return buf;
        case Type::Single:
            std::snprintf(buf, sizeof buf, "Single %g", f_);
            return buf;
        case Type::Double:
            std::snprintf(buf, sizeof buf, "Double %.15g", d_);
            return buf;
        case Type::String:
            return "String \"" + str_ + "\"";
        case Type::ByRef:
            // Each level of reference adds its own "ByRef " before the value it leads to.
            return ref_ ? "ByRef " + ref_->toString() : "ByRef null";
    }
    return "?";
}

// No conversion takes place: Int16 5 and Int32 5 differ. References are equal when they point at
// the same Variant, not when the values there match.
bool operator==(const Variant& a, const Variant& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
        case Variant::Type::Empty:
            return true;
        case Variant::Type::Int16:
        case Variant::Type::Int32:
        case Variant::Type::Bool:
            return a.i32_ == b.i32_;
        case Variant::Type::Color:
            return a.u32_ == b.u32_;
        case Variant::Type::Single:
            return a.f_ == b.f_;
        case Variant::Type::Double:
            return a.d_ == b.d_;
        case Variant::Type::String:
            return a.str_ == b.str_;
        case Variant::Type::ByRef:
            return a.ref_ == b.ref_;
    }
    return false;
}

}  // namespace tolvane::platform::component
