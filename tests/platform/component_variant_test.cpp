/*
 * Checks how a Variant converts to 16 and 32 bit integers, colours and booleans, and how it refers
 * to another Variant. The conversions return a Result and write through a pointer, so most tests
 * compare the code first and look at the value only on success. Tables of cases cover the limits
 * of each range, text in several notations, and numbers that are not finite.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/component/Variant.h"

using namespace tolvane::platform::component;

TEST(ComponentVariant, ConvertsToSixteenBitsLikeAnAssignment) {
    struct Case {
        Variant v;
        Result r;
        std::int16_t value;
    };
    const Case cases[] = {
        {Variant::int16(-7), result::kOk, -7},
        {Variant::int32(32767), result::kOk, 32767},
        {Variant::int32(32768), result::kOverflow, 0},
        {Variant::int32(-32769), result::kOverflow, 0},
        {Variant::boolean(true), result::kOk, -1},
        {Variant::real(2.5), result::kOk, 2},  // half to even
        {Variant::real(3.5), result::kOk, 4},
        {Variant::single(-0.5f), result::kOk, 0},
        {Variant::string(" 12 "), result::kOk, 12},
        {Variant::string("&H10"), result::kOk, 16},
        {Variant::string("1e2"), result::kOk, 100},
        {Variant::string("True"), result::kOk, -1},
        {Variant::string(""), result::kTypeMismatch, 0},
        {Variant::string("12abc"), result::kTypeMismatch, 0},
        {Variant::string("abc"), result::kTypeMismatch, 0},
        {Variant(), result::kOk, 0},  // empty reads as 0
        {Variant::color(0xFF), result::kOk, 255},
    };
    for (const auto& c : cases) {
        std::int16_t out = 0;
        EXPECT_EQ(c.v.toInt16(&out), c.r) << c.v.toString();
        // On failure the value column is only a filler, so the output is compared for successful
        // cases alone.
        if (Succeeded(c.r)) {
            EXPECT_EQ(out, c.value) << c.v.toString();
        }
    }
}

// A colour uses all 32 bits without a sign, while a stored integer has one. The negative case
// shows the link: -2147483633 is -2^31 + 15, whose bit pattern is 0x8000000F. As a real number the
// range ends at 4294967295, which is 2^32 - 1, and the next whole number overflows.
TEST(ComponentVariant, ColoursTakeAnyThirtyTwoBitPattern) {
    struct Case {
        Variant v;
        Result r;
        OleColor value;
    };
    const Case cases[] = {
        {Variant::int32(65280), result::kOk, 0x00FF00},
        {Variant::int32(-2147483633), result::kOk, 0x8000000F},  // a system colour as stored
        {Variant::string("&H8000000F"), result::kOk, 0x8000000F},
        {Variant::real(4294967295.0), result::kOk, 0xFFFFFFFF},
        {Variant::real(4294967296.0), result::kOverflow, 0},
        {Variant::string("green"), result::kTypeMismatch, 0},
    };
    for (const auto& c : cases) {
        OleColor out = 0;
        EXPECT_EQ(c.v.toColor(&out), c.r) << c.v.toString();
        if (Succeeded(c.r)) {
            EXPECT_EQ(out, c.value) << c.v.toString();
        }
    }
    std::int32_t i = 0;
    // The way back keeps the bits too: a colour above 0x7FFFFFFF becomes a negative integer and
    // not an overflow.
    EXPECT_EQ(Variant::color(0x8000000F).toInt32(&i), result::kOk);
    EXPECT_EQ(i, -2147483633);
}

TEST(ComponentVariant, BooleansAreMinusOneAndZero) {
    VariantBool b = 0;
    // Any number but zero is true, and true is stored as -1, so the 5 is not kept.
    EXPECT_EQ(Variant::int16(5).toBool(&b), result::kOk);
    EXPECT_EQ(b, kVariantTrue);
    EXPECT_EQ(Variant::string("false").toBool(&b), result::kOk);
    EXPECT_EQ(b, kVariantFalse);
    EXPECT_EQ(Variant::string("maybe").toBool(&b), result::kTypeMismatch);
    EXPECT_EQ(Variant::boolean(true).asInt16(), -1);
}

TEST(ComponentVariant, ByReferenceLetsTheCalleeChangeTheCallersValue) {
    Variant keyAscii = Variant::int16(97);
    Variant arg = Variant::byRef(keyAscii);
    EXPECT_TRUE(arg.isByRef());
    std::int16_t v = 0;
    EXPECT_EQ(arg.toInt16(&v), result::kOk);
    EXPECT_EQ(v, 97);
    // deref gives the Variant that was passed, not a copy, so the assignment lands in keyAscii.
    // The reading above has not changed it.
    arg.deref() = Variant::int16(0);
    EXPECT_EQ(keyAscii, Variant::int16(0));
    // Equality compares type and value.
    EXPECT_NE(Variant::int16(1), Variant::int32(1));
    EXPECT_EQ(Variant::string("a"), Variant::string("a"));
}

// A value that is not a number (a host's bag or a late-bound put may carry one) cannot become
// a whole number or a colour: an overflow, as for any value out of range.
TEST(ComponentVariant, NotANumberAndInfinitiesAreOverflows) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Variant cases[] = {
        Variant::real(nan),
        Variant::single(std::numeric_limits<float>::quiet_NaN()),
        Variant::real(inf),
        Variant::real(-inf),
        Variant::single(std::numeric_limits<float>::infinity()),
    };
    for (const Variant& v : cases) {
        // 7 is a value that no case could produce, so finding it afterwards proves that the output
        // was left alone.
        std::int16_t i16 = 7;
        std::int32_t i32 = 7;
        OleColor c = 7;
        EXPECT_EQ(v.toInt16(&i16), result::kOverflow) << v.toString();
        EXPECT_EQ(v.toInt32(&i32), result::kOverflow) << v.toString();
        EXPECT_EQ(v.toColor(&c), result::kOverflow) << v.toString();
        EXPECT_EQ(i16, 7) << "nothing is written on failure";
        EXPECT_EQ(i32, 7);
        EXPECT_EQ(c, 7u);
    }
}
