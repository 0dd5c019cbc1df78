#pragma once
#include <cstdint>
#include <string>

#include "platform/component/Result.h"

namespace tolvane::platform::component {

// A Boolean as components pass it: True is -1, False is 0.
using VariantBool = std::int16_t;
constexpr VariantBool kVariantTrue = -1;
constexpr VariantBool kVariantFalse = 0;
constexpr VariantBool toVariantBool(bool b) {
    return b ? kVariantTrue : kVariantFalse;
}

// A colour as components pass it: red in bits 0-7, green 8-15, blue 16-23 and a zero top
// byte, or a system colour index with the top bit set (0x8000000F the face of buttons).
using OleColor = std::uint32_t;

// A typed argument or result of a call by dispatch identifier, and a named value in a
// property bag. ByRef points at another variant that the callee may change: the caller sees
// the change after the call.
class Variant {
  public:
    enum class Type : std::uint16_t {
        Empty,
        Int16,
        Int32,
        Bool,
        Color,
        Single,
        Double,
        String,
        ByRef
    };

    Variant() = default;
    static Variant int16(std::int16_t v) {
        Variant x(Type::Int16);
        x.i32_ = v;
        return x;
    }
    static Variant int32(std::int32_t v) {
        Variant x(Type::Int32);
        x.i32_ = v;
        return x;
    }
    static Variant boolean(bool v) {
        Variant x(Type::Bool);
        x.i32_ = toVariantBool(v);
        return x;
    }
    static Variant color(OleColor v) {
        Variant x(Type::Color);
        x.u32_ = v;
        return x;
    }
    static Variant single(float v) {
        Variant x(Type::Single);
        x.f_ = v;
        return x;
    }
    static Variant real(double v) {
        Variant x(Type::Double);
        x.d_ = v;
        return x;
    }
    static Variant string(std::string v) {
        Variant x(Type::String);
        x.str_ = std::move(v);
        return x;
    }
    static Variant byRef(Variant& target) {
        Variant x(Type::ByRef);
        x.ref_ = &target;
        return x;
    }

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isByRef() const { return type_ == Type::ByRef; }
    // The variant itself, or the one a ByRef points at.
    const Variant& deref() const { return type_ == Type::ByRef && ref_ ? *ref_ : *this; }
    Variant& deref() { return type_ == Type::ByRef && ref_ ? *ref_ : *this; }

    // Raw access; valid only for the matching type.
    std::int16_t asInt16() const { return static_cast<std::int16_t>(i32_); }
    std::int32_t asInt32() const { return i32_; }
    bool asBool() const { return i32_ != 0; }
    OleColor asColor() const { return u32_; }
    float asSingle() const { return f_; }
    double asDouble() const { return d_; }
    const std::string& asString() const { return str_; }

    // Conversions as an assignment to a typed property does them: numbers of another type
    // are converted when they fit (reals round half to even), numeric text is read, anything
    // else is a type mismatch; a value out of the target's range is an overflow.
    Result toInt16(std::int16_t* out) const;
    Result toInt32(std::int32_t* out) const;
    Result toBool(VariantBool* out) const;
    Result toColor(OleColor* out) const;  // any 32-bit pattern; negative integers wrap
    Result toSingle(float* out) const;

    // Readable form for messages and test output.
    std::string toString() const;

    friend bool operator==(const Variant& a, const Variant& b);

  private:
    explicit Variant(Type t) : type_(t) {}
    Result toNumber(double* out) const;
    // The value as a whole number, halves to the even neighbour, within [lo, hi]; a value out
    // of range or not a number is an overflow.
    Result toWhole(double lo, double hi, double* out) const;

    Type type_ = Type::Empty;
    union {
        std::int32_t i32_ = 0;
        std::uint32_t u32_;
        float f_;
        double d_;
        Variant* ref_;
    };
    std::string str_;
};

}  // namespace tolvane::platform::component
