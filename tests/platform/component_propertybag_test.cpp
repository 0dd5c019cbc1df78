#include <gtest/gtest.h>

#include "platform/component/MemoryPropertyBag.h"

using namespace tolvane::platform::component;

TEST(ComponentPropertyBag, NamesCompareWithoutRegardToCase) {
    MemoryPropertyBag bag{{"segmentoncolor", Variant::int32(65280)}};
    Variant v;
    EXPECT_EQ(bag.Read("SegmentOnColor", &v, nullptr), result::kOk);
    EXPECT_EQ(v, Variant::int32(65280));
    EXPECT_EQ(bag.Read("SEGMENTONCOLOR", &v, nullptr), result::kOk);
    // An absent name is no failure: the reader takes its default.
    Variant untouched = Variant::int16(7);
    EXPECT_EQ(bag.Read("SegmentOffColor", &untouched, nullptr), result::kFalse);
    EXPECT_EQ(untouched, Variant::int16(7));
    // A write to the same name in other case replaces the value and keeps the first spelling.
    EXPECT_EQ(bag.Write("SegmentOnColor", Variant::int32(255), nullptr), result::kOk);
    EXPECT_EQ(bag.names(), std::vector<std::string>{"segmentoncolor"});
    EXPECT_EQ(*bag.find("segmentONcolor"), Variant::int32(255));
}

TEST(ComponentPropertyBag, KeepsTheOrderOfWritingAndStoresReferencesByValue) {
    MemoryPropertyBag bag;
    Variant width = Variant::int16(16);
    EXPECT_EQ(bag.Write("B", Variant::int16(1), nullptr), result::kOk);
    EXPECT_EQ(bag.Write("A", Variant::byRef(width), nullptr), result::kOk);
    width = Variant::int16(99);
    EXPECT_EQ(bag.names(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(*bag.find("a"), Variant::int16(16));
    ErrorInfo error;
    EXPECT_EQ(bag.Write("", Variant::int16(1), &error), result::kInvalidArg);
    EXPECT_TRUE(bag.remove("b"));
    EXPECT_FALSE(bag.contains("B"));
    // It answers to its interfaces only.
    void* out = nullptr;
    EXPECT_EQ(bag.QueryInterface(PropertyBag::kIid, &out), result::kOk);
    EXPECT_EQ(out, static_cast<PropertyBag*>(&bag));
    EXPECT_EQ(bag.QueryInterface(Dispatch::kIid, &out), result::kNoInterface);
    EXPECT_EQ(out, nullptr);
}
