/*
 * Checks the text form of a GUID and the component result codes. The GUID tests go from text to
 * fields and back, through parse at run time and fromText in a constant expression, and then try
 * near misses that parse must refuse. The result tests cover success against failure, the
 * hexadecimal text and the message, which is empty for an unknown code.
 */
#include <gtest/gtest.h>

#include "platform/component/Guid.h"
#include "platform/component/Result.h"

using tolvane::platform::component::Guid;

TEST(ComponentGuid, ParsesTheBracedFormAndWritesItInUpperCase) {
    const auto g = Guid::parse("{8e7128cf-e611-11d4-a767-00e07d011f91}");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->data1, 0x8E7128CFu);
    EXPECT_EQ(g->data2, 0xE611);
    EXPECT_EQ(g->data3, 0x11D4);
    EXPECT_EQ(g->data4[0], 0xA7);
    EXPECT_EQ(g->data4[7], 0x91);
    EXPECT_EQ(g->toString(), "{8E7128CF-E611-11D4-A767-00E07D011F91}");
    constexpr Guid fixed = Guid::fromText("{8E7128CF-E611-11D4-A767-00E07D011F91}");
    EXPECT_EQ(fixed, *g);
    // The two differ only in data1, 8E7128CF against 8E7128D0, so that field alone decides the
    // order here.
    EXPECT_LT(fixed, Guid::fromText("{8E7128D0-E611-11D4-A767-00E07D011F91}"));
}

TEST(ComponentGuid, RefusesAnythingElse) {
    const char* bad[] = {
        "",
        "8E7128CF-E611-11D4-A767-00E07D011F91",     // no braces
        "{8E7128CF-E611-11D4-A767-00E07D011F9}",    // short
        "{8E7128CF-E611-11D4-A767-00E07D011F911}",  // long
        "{8E7128CFXE611-11D4-A767-00E07D011F91}",   // separator
        "{8E7128CF-E611-11D4-A767-00E07D011G91}",   // not hexadecimal
        "{8E7128CF-E611-11D4-A76700-E07D011F91}",   // separator moved
        " {8E7128CF-E611-11D4-A767-00E07D011F91}",
    };
    for (const char* text : bad) EXPECT_FALSE(Guid::parse(text)) << text;
}

TEST(ComponentResult, CodesHaveReadableMessages) {
    using namespace tolvane::platform::component;
    EXPECT_TRUE(Failed(result::kClassNotRegistered));
    // kFalse counts as a success, so comparing with kOk alone is no test for failure.
    EXPECT_TRUE(Succeeded(result::kFalse));
    EXPECT_EQ(ResultText(result::kClassNotRegistered), "0x80040154");
    EXPECT_EQ(ResultMessage(result::kClassNotRegistered), "Class not registered");
    EXPECT_EQ(ResultMessage(result::kOverflow), "Overflow");
    EXPECT_EQ(ResultMessage(0x12345), "");
}
