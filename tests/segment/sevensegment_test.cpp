// The SevenSegment control through the built library, as a host uses it: identity, members
// by slot and by dispatch identifier, notifications, colouring, layout failures, the
// property bag, events, and the library's exports.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "LumivexFixture.h"
#include "platform/component/MemoryPropertyBag.h"
#include "platform/component/Registration.h"
#include "segment/SegmentGeometry.h"

namespace lumivex_test {
namespace {

using lumivex::SevenSegmentInterface;
using lumivex::SurfaceState;

// Exercises the control through smart references from the fixture or the registry, then checks
// return codes, the change notifications collected in site.changes, and the colours, geometry,
// drawing order and repaint count read through State and Colors. Properties are driven both
// late-bound, through Put, Get and Invoke, and directly through the put_ and get_ slots, since
// both routes must agree. Expected colours come from a digit table kept here, so a mistake in the
// control's own table is not mirrored by the tests. The later tests feed Qt events to the widget
// and record what a connected sink receives, then call the library's exported functions and read
// its registration entries. Several tests count notifications exactly, so site.changes has to be
// cleared right before the step under test.
constexpr OleColor kGrey = 0xC0C0C0;
// Colours hold red in the low byte and blue in the third, as kRed 0x0000FF and kBlue 0xFF0000
// further down show. Black and this grey read the same in either byte order, so they cannot reveal
// a swap.
constexpr OleColor kBlack = 0;

// Builds the seven colours expected for a display number, in the control's segment order: top,
// middle, bottom, upper left, lower left, upper right, lower right. The index must stay within 0
// to 10, because the table is read without a range check; row 10 is the blank display.
std::array<OleColor, 7> DigitColors(int digit, OleColor on, OleColor off) {
    // One row per display number, one character per segment index. Row 1, "0000011", lights
    // indices 5 and 6, the two right-hand segments; row 0, "1011111", leaves just index 1, the
    // middle, dark.
    static const char* lit[] = {"1011111", "0000011", "1110110", "1110011", "0101011", "1111001",
                                "1111101", "1000011", "1111111", "1111011", "0000000"};
    std::array<OleColor, 7> out{};
    for (int k = 0; k < 7; ++k) out[k] = lit[digit][k] == '1' ? on : off;
    return out;
}

// ---- identity

TEST_F(LumivexTest, ClassCarriesTheIdentityOfItsTypeLibrary) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    auto info = c.query<ClassInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ClassId().toString(), "{8E7128D1-E611-11D4-A767-00E07D011F91}");
    const TypeLibraryInfo* lib = info->TypeLibrary();
    EXPECT_EQ(lib->libid.toString(), "{8E7128CF-E611-11D4-A767-00E07D011F91}");
    EXPECT_EQ(lib->majorVersion, 1);
    // The library version is the pair 1 and 0, which registration writes out as the text "1.0" in
    // both the class's Version entry and the type library's section name. A change here has to be
    // matched there.
    EXPECT_EQ(lib->minorVersion, 0);
    EXPECT_EQ(lib->locale, 0x409u);
    EXPECT_STREQ(lib->help, "Lumivex");
    EXPECT_TRUE(lib->control);
    // The order of the two interfaces is part of the contract: other tests take index 0 for the
    // properties and methods and index 1 for the events.
    ASSERT_EQ(lib->interfaces.size(), 2u);
    EXPECT_STREQ(lib->interfaces[0].name, "_SevenSegment");
    EXPECT_EQ(lib->interfaces[0].iid.toString(), "{8E7128D0-E611-11D4-A767-00E07D011F91}");
    EXPECT_STREQ(lib->interfaces[1].name, "__SevenSegment");
    EXPECT_EQ(lib->interfaces[1].iid.toString(), "{8E7128D2-E611-11D4-A767-00E07D011F91}");
    // The default interface answers to its identifier, to the late-bound one and to the root.
    EXPECT_TRUE(c.query<Dispatch>());
    EXPECT_TRUE(c.query<Unknown>());
}

// Pins the binary contract for early-bound and late-bound hosts together. Moving a member breaks
// the slot a compiled host calls, and changing an identifier breaks a host that has stored it.
TEST_F(LumivexTest, MembersComeInSlotOrderWithTheirDispatchIdentifiers) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    const TypeLibraryInfo* lib = c.query<ClassInfo>()->TypeLibrary();
    struct M {
        const char* name;
        std::uint32_t id;
    };
    // Property identifiers count down from 0x6803000A to 0x68030000 as the slots advance. The
    // methods stand between them with identifiers of the 0x6003 group, so an identifier cannot be
    // worked out from the slot position alone.
    const M members[] = {
        {"BackColor", 0x6803000A},      {"Enabled", 0x68030009},
        {"BackStyle", 0x68030008},      {"Refresh", 0x6003000C},
        {"SegmentOnColor", 0x68030007}, {"SegmentOffColor", 0x68030006},
        {"SegmentWidth", 0x68030005},   {"DisplayNumber", 0x68030004},
        {"ShowAbout", 0x6003001A},      {"BorderWidth", 0x68030003},
        {"AvoidCrossX", 0x68030002},    {"SegmentSeparation", 0x68030001},
        {"Inclination", 0x68030000},    {"SetSegmentOnOff", 0x6003001B},
    };
    const auto& list = lib->interfaces[0].members;
    // A mismatch in length has to stop the test, because the loop below uses the same index for
    // the members table, which has 14 rows.
    ASSERT_EQ(list.size(), 14u);
    for (std::size_t k = 0; k < list.size(); ++k) {
        EXPECT_STREQ(list[k].name, members[k].name);
        EXPECT_EQ(static_cast<std::uint32_t>(list[k].id), members[k].id) << members[k].name;
        // Starts from 0, so an identifier that matches below has been written by the lookup. The
        // name must resolve to the same number that the type library lists, or late-bound calls
        // would reach a different member.
        DispId id = 0;
        EXPECT_EQ(c->GetIdOfName(members[k].name, &id), result::kOk);
        EXPECT_EQ(static_cast<std::uint32_t>(id), members[k].id);
    }
    // Name lookup ignores case: the all-lower-case spelling resolves to the identifier of
    // DisplayNumber. An unknown name is reported with a code of its own.
    DispId id = 0;
    EXPECT_EQ(c->GetIdOfName("displaynumber", &id), result::kOk);
    EXPECT_EQ(id, dispid::kDisplayNumber);
    EXPECT_EQ(c->GetIdOfName("Caption", &id), result::kUnknownName);

    const char* events[] = {"Click", "DblClick",  "KeyDown",   "KeyPress",
                            "KeyUp", "MouseDown", "MouseMove", "MouseUp"};
    const auto& ev = lib->interfaces[1].members;
    ASSERT_EQ(ev.size(), 8u);
    // Event identifiers run from 1 in list order, so Click is 1 and MouseUp, the eighth, is 8. The
    // sink tests compare against the eventid constants, which have to stay in step with these.
    for (int k = 0; k < 8; ++k) {
        EXPECT_STREQ(ev[k].name, events[k]);
        EXPECT_EQ(ev[k].id, k + 1);
    }
}

TEST_F(LumivexTest, HelpStringsAreTheLibrarysOwn) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    const TypeLibraryInfo* lib = c.query<ClassInfo>()->TypeLibrary();
    // Looks a member up by exact, case-sensitive name in the chosen interface. The marker returned
    // for an absent member keeps it apart from one whose help text is empty, which is what
    // DisplayNumber and Inclination are expected to have.
    auto help = [&](int itf, const char* name) -> std::string {
        for (const auto& m : lib->interfaces[itf].members)
            if (std::strcmp(m.name, name) == 0) return m.help;
        return "<missing>";
    };
    EXPECT_EQ(help(0, "BackColor"),
              "Devuelve o establece el color de fondo usado para mostrar texto y gráficos en un "
              "objeto.");
    EXPECT_EQ(help(0, "Refresh"), "Obliga a volver a dibujar un objeto.");
    EXPECT_EQ(help(0, "BorderWidth"), "Devuelve o establece el ancho del borde de un control.");
    EXPECT_EQ(help(0, "AvoidCrossX"),
              "this option can be used if you like to cross segments no separation between them, "
              "and segment on zorder will be allways 0 (up) this option may decrease response");
    EXPECT_EQ(help(0, "DisplayNumber"), "");
    EXPECT_EQ(help(0, "Inclination"), "");
    EXPECT_NE(help(0, "SetSegmentOnOff"), "");
    EXPECT_EQ(help(1, "MouseMove"), "Ocurre cuando el usuario mueve el mouse.");
    EXPECT_EQ(help(1, "KeyPress"), "Ocurre cuando el usuario presiona y libera una tecla ANSI.");
}

// ---- properties

TEST_F(LumivexTest, NewControlHoldsTheDefaults) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    struct D {
        DispId id;
        Variant value;
    };
    // These values also decide what Save writes, since it leaves out a property that equals its
    // default. Changing one here means the bag tests need another look as well.
    const D defaults[] = {
        {dispid::kInclination, Variant::int16(0)},
        {dispid::kSegmentSeparation, Variant::int16(100)},
        {dispid::kAvoidCrossX, Variant::boolean(false)},
        {dispid::kBorderWidth, Variant::int16(210)},
        {dispid::kDisplayNumber, Variant::int16(0)},
        {dispid::kEnabled, Variant::boolean(false)},
        {dispid::kSegmentOnColor, Variant::color(0)},
        {dispid::kSegmentOffColor, Variant::color(0xC0C0C0)},
        {dispid::kSegmentWidth, Variant::int16(8)},
        {dispid::kBackColor, Variant::color(0x8000000F)},
        {dispid::kBackStyle, Variant::int16(1)},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(Get(c, d.id), d.value) << std::hex << d.id << " " << Get(c, d.id).toString();
    // Through the slots as well.
    VariantBool b = 1;
    // The result variable starts at 1, which is neither True (-1) nor False (0), so the comparison
    // passes only if the getter has written to it.
    EXPECT_EQ(c->get_AvoidCrossX(&b), result::kOk);
    EXPECT_EQ(b, kVariantFalse);
    // The host's first sizing laid out the digit 0.
    EXPECT_EQ(Colors(c), DigitColors(0, kBlack, kGrey));
    for (const auto& s : State(c).segments) EXPECT_EQ(s.thickness, 8);
}

// Runs a put on each property and expects one notification carrying that property's own
// identifier. The values are chosen to avoid the two special cases: DisplayNumber 5 differs from
// the initial 0, which would be skipped, and SegmentWidth 3 is not below 1, which would notify
// twice.
TEST_F(LumivexTest, EveryPutNotifiesItsProperty) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    struct P {
        DispId id;
        Variant value;
    };
    const P puts[] = {
        {dispid::kBackColor, Variant::int32(0)},
        {dispid::kEnabled, Variant::boolean(true)},
        {dispid::kBackStyle, Variant::int16(0)},
        {dispid::kSegmentOnColor, Variant::int32(255)},
        {dispid::kSegmentOffColor, Variant::int32(1)},
        {dispid::kSegmentWidth, Variant::int16(3)},
        {dispid::kDisplayNumber, Variant::int16(5)},
        {dispid::kBorderWidth, Variant::int16(100)},
        {dispid::kAvoidCrossX, Variant::boolean(true)},
        {dispid::kSegmentSeparation, Variant::int16(50)},
        {dispid::kInclination, Variant::int16(-40)},
    };
    for (const auto& p : puts) {
        // Cleared in each round so that the exact comparison below sees the notifications of this
        // one put and not those gathered before it.
        site.changes.clear();
        ErrorInfo error;
        ASSERT_EQ(Put(c, p.id, p.value, &error), result::kOk) << error.description;
        EXPECT_EQ(site.changes, std::vector<DispId>{p.id}) << std::hex << p.id;
        Variant back = Get(c, p.id);
        // Both sides go through toInt32 because the types differ: a colour is put as a 32-bit
        // integer but read back as a colour variant. Comparing the variants directly would test
        // the type and not the stored value.
        std::int32_t want = 0, got = 0;
        p.value.toInt32(&want);
        back.toInt32(&got);
        EXPECT_EQ(got, want) << std::hex << p.id;
    }
    // A put of a value already held notifies too; only DisplayNumber is spared.
    site.changes.clear();
    ASSERT_EQ(Put(c, dispid::kBorderWidth, Variant::int16(100)), result::kOk);
    EXPECT_EQ(site.changes, std::vector<DispId>{dispid::kBorderWidth});
}

// Checks that a repeated DisplayNumber returns before it colours, notifies or repaints. A segment
// coloured by hand serves as the probe, because a new colouring of the same digit would wipe it
// out.
TEST_F(LumivexTest, UnchangedDisplayNumberDoesNothingAtAll) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    ASSERT_EQ(Put(c, dispid::kDisplayNumber, Variant::int16(3)), result::kOk);
    // Segment numbers count from 1, so 4 means index 3, the upper left. The digit 3 leaves it dark
    // (row "1110011"), so lighting it produces a state that the digit itself would not give.
    std::int16_t seg = 4;
    VariantBool on = kVariantTrue, ret = kVariantTrue;
    ASSERT_EQ(c->SetSegmentOnOff(&seg, &on, &ret), result::kOk);
    const auto before = State(c);
    site.changes.clear();

    ASSERT_EQ(Put(c, dispid::kDisplayNumber, Variant::int16(3)), result::kOk);
    EXPECT_TRUE(site.changes.empty());
    const auto after = State(c);
    EXPECT_EQ(Colors(c)[3], kBlack);  // SetSegmentOnOff's colour stays
    EXPECT_EQ(after.repaintRequests, before.repaintRequests);

    // A different digit colours again and overwrites it.
    ASSERT_EQ(Put(c, dispid::kDisplayNumber, Variant::int16(2)), result::kOk);
    // The list is not cleared after the repeated put of 3, so this single entry also confirms that
    // the repeat added nothing.
    EXPECT_EQ(site.changes, std::vector<DispId>{dispid::kDisplayNumber});
    EXPECT_EQ(Colors(c), DigitColors(2, kBlack, kGrey));
    EXPECT_GT(State(c).repaintRequests, after.repaintRequests);
}

// A number without a digit is still stored and notified. 10 blanks the display, while -1, 11 and
// 12 leave the earlier colours standing. AvoidCrossX still takes effect for those, because the
// raising step works from the colours the segments hold and not from the number.
TEST_F(LumivexTest, DisplayNumberOutsideTheDigitsKeepsTheColours) {
    struct Case {
        std::int16_t number;
        bool avoidCrossX;
        bool recolours;  // to the blank display
    };
    const Case cases[] = {{10, false, true},  {10, true, true},   {11, false, false},
                          {11, true, false},  {-1, false, false}, {-1, true, false},
                          {12, false, false}, {12, true, false}};
    for (const auto& k : cases) {
        auto c = NewControl();
        ASSERT_TRUE(c);
        ASSERT_EQ(Put(c, dispid::kDisplayNumber, Variant::int16(7)), result::kOk);
        // AvoidCrossX is switched on after the 7 is shown. In the opposite order the 7 itself
        // would already raise its lit segments, and the order saved next would hide whether the
        // later put did so.
        ASSERT_EQ(Put(c, dispid::kAvoidCrossX, Variant::boolean(k.avoidCrossX)), result::kOk);
        const auto zBefore = State(c).zOrder;
        site.changes.clear();
        ASSERT_EQ(Put(c, dispid::kDisplayNumber, Variant::int16(k.number)), result::kOk);
        const std::string what = "DisplayNumber " + std::to_string(k.number) +
                                 (k.avoidCrossX ? " with AvoidCrossX" : "");
        EXPECT_EQ(site.changes, std::vector<DispId>{dispid::kDisplayNumber}) << what;
        // The property reads back exactly what was put: after 12 it returns 12, although the
        // picture still shows the 7.
        EXPECT_EQ(Get(c, dispid::kDisplayNumber), Variant::int16(k.number)) << what;
        EXPECT_EQ(Colors(c),
                  k.recolours ? DigitColors(10, kBlack, kGrey) : DigitColors(7, kBlack, kGrey))
            << what;
        // With AvoidCrossX the segments of the 7 that are still lit are raised again.
        const auto z = State(c).zOrder;
        if (k.avoidCrossX && !k.recolours) {
            // The last entry is drawn last and so lies in front. The 7 lights 0, 5 and 6; raising
            // them in turn from 0 1 2 3 4 5 6 gives 1 2 3 4 5 6 0, then 1 2 3 4 6 0 5, then 1 2 3
            // 4 0 5 6.
            EXPECT_EQ(z, (lumivex::ZOrder{1, 2, 3, 4, 0, 5, 6})) << what;
        } else {
            // For 10 the colours turn blank first, so no segment holds the on colour when the
            // raising step runs and the order stays put even with AvoidCrossX.
            EXPECT_EQ(z, zBefore) << what;
        }
    }
}

// A segment counts as lit when its colour equals the on colour, whatever the digit says. With both
// colours equal all seven qualify, and raising them in index order restores 0 to 6 from whatever
// order came before.
TEST_F(LumivexTest, EqualColoursWithAvoidCrossXRaiseEverySegmentInIndexOrder) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    ASSERT_EQ(Put(c, dispid::kAvoidCrossX, Variant::boolean(true)), result::kOk);
    ASSERT_EQ(Put(c, dispid::kDisplayNumber, Variant::int16(1)), result::kOk);
    // 1 lights upper right and lower right: they are in front.
    EXPECT_EQ(State(c).zOrder, (lumivex::ZOrder{0, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(Put(c, dispid::kSegmentOffColor, Variant::int32(0)), result::kOk);  // = on colour
    EXPECT_EQ(Colors(c), (std::array<OleColor, 7>{0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(State(c).zOrder, (lumivex::ZOrder{0, 1, 2, 3, 4, 5, 6}));
    // Mix the order up with a digit, then equal colours bring every segment up in turn.
    ASSERT_EQ(Put(c, dispid::kSegmentOffColor, Variant::int32(kGrey)), result::kOk);
    ASSERT_EQ(Put(c, dispid::kDisplayNumber, Variant::int16(4)), result::kOk);  // 1 3 5 6 raised
    // Traced from 0 1 2 3 4 5 6: raising 1 gives 0 2 3 4 5 6 1, raising 3 gives 0 2 4 5 6 1 3,
    // raising 5 gives 0 2 4 6 1 3 5, and raising 6 gives 0 2 4 1 3 5 6. The dark segments 0, 2 and
    // 4 end up at the back in their former order.
    EXPECT_EQ(State(c).zOrder, (lumivex::ZOrder{0, 2, 4, 1, 3, 5, 6}));
    ASSERT_EQ(Put(c, dispid::kSegmentOffColor, Variant::int32(0)), result::kOk);
    EXPECT_EQ(State(c).zOrder, (lumivex::ZOrder{0, 1, 2, 3, 4, 5, 6}));
}

// Putting AvoidCrossX stores and notifies but neither reorders nor repaints. Its effect waits for
// the next step that colours the segments, here a put of the on colour.
TEST_F(LumivexTest, AvoidCrossXAloneLeavesTheDrawingOrder) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    const auto before = State(c);
    ASSERT_EQ(Put(c, dispid::kAvoidCrossX, Variant::boolean(true)), result::kOk);
    EXPECT_EQ(site.changes, std::vector<DispId>{dispid::kAvoidCrossX});
    EXPECT_EQ(State(c).zOrder, before.zOrder);
    EXPECT_EQ(State(c).repaintRequests, before.repaintRequests);
    // The next colouring raises the lit segments of 0 (all but the middle).
    ASSERT_EQ(Put(c, dispid::kSegmentOnColor, Variant::int32(0x0000FF)), result::kOk);
    EXPECT_EQ(State(c).zOrder, (lumivex::ZOrder{1, 0, 2, 3, 4, 5, 6}));
}

// Enabled starts as False, so the put of True is a real change of value, yet the repaint counter
// must not move. The property is stored and reported to the host without touching the picture.
TEST_F(LumivexTest, EnabledChangesNothingOnScreen) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    const auto before = State(c);
    ASSERT_EQ(Put(c, dispid::kEnabled, Variant::boolean(true)), result::kOk);
    EXPECT_EQ(Get(c, dispid::kEnabled), Variant::boolean(true));
    const auto after = State(c);
    EXPECT_EQ(after.repaintRequests, before.repaintRequests);
    auto obj = c.query<ControlObject>();
    EXPECT_TRUE(obj->Widget()->isEnabled());
}

// The lower limit of 1 is applied after the value has been stored and announced, by a second put
// of the same property. A host therefore sees two notifications for a width of 0 or -5 and one for
// a width that is accepted as it is.
TEST_F(LumivexTest, SegmentWidthBelowOneBecomesOne) {
    // Nothing here clears site.changes between the rounds, so the exact lists rely on NewControl
    // handing over a control with no notifications pending.
    for (std::int16_t width : {0, -5}) {
        auto c = NewControl();
        ASSERT_TRUE(c);
        ASSERT_EQ(Put(c, dispid::kSegmentWidth, Variant::int16(width)), result::kOk);
        // The put stores and notifies, then the width is raised to 1 through the property.
        EXPECT_EQ(site.changes, (std::vector<DispId>{dispid::kSegmentWidth, dispid::kSegmentWidth}))
            << width;
        EXPECT_EQ(Get(c, dispid::kSegmentWidth), Variant::int16(1)) << width;
        for (const auto& s : State(c).segments) EXPECT_EQ(s.thickness, 1) << width;
    }
    auto c = NewControl();
    ASSERT_EQ(Put(c, dispid::kSegmentWidth, Variant::int16(16)), result::kOk);
    EXPECT_EQ(site.changes, std::vector<DispId>{dispid::kSegmentWidth});
    for (const auto& s : State(c).segments) EXPECT_EQ(s.thickness, 16);
}

// Covers the numbering and the limits of SetSegmentOnOff: 1 to 7 address the segments, larger
// numbers succeed without effect, and 0 or less fails with an error. In none of these cases does
// it notify or change the drawing order.
TEST_F(LumivexTest, SetSegmentOnOffColoursOneSegment) {
    // One call and its outcome. number counts from 1 as the caller passes it, while segment is the
    // index from 0 into the colour array, so number 4 belongs to segment 3.
    struct Case {
        std::int16_t number;
        VariantBool on;
        Result expected;
        int segment;  // -1: none changes
        OleColor color;
    };
    constexpr OleColor kRed = 0x0000FF, kBlue = 0xFF0000;
    const Case cases[] = {
        {4, kVariantTrue, result::kOk, 3, kRed},  // upper left lit
        {1, kVariantTrue, result::kOk, 0, kRed},
        {7, kVariantTrue, result::kOk, 6, kRed},
        {2, kVariantFalse, result::kOk, 1, kBlue},
        {2, 1, result::kOk, 1, kBlue},  // only True (-1) lights
        {8, kVariantTrue, result::kOk, -1, 0},
        {300, kVariantTrue, result::kOk, -1, 0},
        {0, kVariantTrue, result::kNoSuchArrayElement, -1, 0},
        {-3, kVariantTrue, result::kNoSuchArrayElement, -1, 0},
    };
    for (const auto& k : cases) {
        auto c = NewControl();
        ASSERT_TRUE(c);
        ASSERT_EQ(Put(c, dispid::kSegmentOnColor, Variant::int32(kRed)), result::kOk);
        ASSERT_EQ(Put(c, dispid::kSegmentOffColor, Variant::int32(kBlue)), result::kOk);
        // The blank display gives a uniform starting point, with all seven segments in the off
        // colour. The expected array then differs from it in one place at most.
        ASSERT_EQ(Put(c, dispid::kDisplayNumber, Variant::int16(10)), result::kOk);
        auto expected = Colors(c);
        if (k.segment >= 0) expected[k.segment] = k.color;
        const auto zBefore = State(c).zOrder;
        site.changes.clear();

        // Late-bound, with both arguments by reference, as a host calls it.
        Variant number = Variant::int16(k.number);
        Variant on = Variant::int16(k.on);
        // True and False travel as booleans, but the value 1 stays a 16-bit integer. Turning it
        // into a boolean would make it True, and the row showing that 1 does not light a segment
        // would test nothing.
        if (k.on == kVariantTrue || k.on == kVariantFalse) on = Variant::boolean(k.on != 0);
        Variant args[] = {Variant::byRef(number), Variant::byRef(on)};
        // Preset to True, so the False expected after a successful call must have come from the
        // method. The return value is False even when a segment was coloured; success is told by
        // the result code.
        Variant returned = Variant::boolean(true);
        ErrorInfo error;
        const Result r =
            c->Invoke(dispid::kSetSegmentOnOff, invoke::kMethod, args, 2, &returned, &error);
        EXPECT_EQ(r, k.expected) << k.number;
        if (Succeeded(r)) {
            EXPECT_EQ(returned, Variant::boolean(false)) << k.number;
        } else {
            EXPECT_NE(error.description.find("doesn't exist"), std::string::npos)
                << error.description;
        }
        EXPECT_EQ(Colors(c), expected) << k.number;
        EXPECT_TRUE(site.changes.empty());
        EXPECT_EQ(State(c).zOrder, zBefore);
    }
}

// The off colour put here equals the one already held, which shows that a colour put recolours
// without comparing values first. That is enough to drop the hand-set middle segment, the one that
// the digit 0 leaves dark.
TEST_F(LumivexTest, NextColouringOverwritesSetSegmentOnOff) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    std::int16_t n = 2;
    VariantBool on = kVariantTrue, ret = kVariantTrue;
    ASSERT_EQ(c->SetSegmentOnOff(&n, &on, &ret), result::kOk);
    EXPECT_EQ(ret, kVariantFalse);
    EXPECT_EQ(Colors(c)[1], kBlack);
    ASSERT_EQ(c->put_SegmentOffColor(kGrey), result::kOk);
    EXPECT_EQ(Colors(c), DigitColors(0, kBlack, kGrey));
}

// The margin is the border width plus the separation and has to fit in 16 bits. 30000 + 100 =
// 30100 passes, while 30000 + 3000 = 33000 exceeds 32767. The failing put has already stored its
// value by then, so the properties and the segments disagree until a later layout succeeds.
TEST_F(LumivexTest, OverflowingMarginsFailThePutAndKeepTheSegments) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    ErrorInfo error;
    ASSERT_EQ(Put(c, dispid::kBorderWidth, Variant::int16(30000), &error), result::kOk)
        << error.description;
    const auto before = State(c);
    site.changes.clear();
    error = {};
    EXPECT_EQ(Put(c, dispid::kSegmentSeparation, Variant::int16(3000), &error), result::kOverflow);
    EXPECT_NE(error.description.find("Overflow"), std::string::npos) << error.description;
    // Stored and notified before the layout failed; the segments stand as they were.
    EXPECT_EQ(Get(c, dispid::kSegmentSeparation), Variant::int16(3000));
    EXPECT_EQ(site.changes, std::vector<DispId>{dispid::kSegmentSeparation});
    const auto after = State(c);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(after.segments[k].x1, before.segments[k].x1);
        EXPECT_EQ(after.segments[k].y2, before.segments[k].y2);
    }
    // The slot reports the same.
    EXPECT_EQ(c->put_Inclination(5), result::kOverflow);

    // A host that resizes the control now is not brought down: the old layout stays.
    auto obj = c.query<ControlObject>();
    // Sizing reports success although the margins still overflow. The new width is recorded, and
    // the segments keep the coordinates of the last layout that worked.
    EXPECT_EQ(obj->SetRect(0, 0, 1725, 2760), result::kOk);
    const auto resized = State(c);
    EXPECT_EQ(resized.widthTwips, 1725);
    EXPECT_EQ(resized.segments[0].x1, before.segments[0].x1);
    EXPECT_EQ(resized.segments[0].x2, before.segments[0].x2);

    // Margins that fit again lay out at the new size.
    ASSERT_EQ(Put(c, dispid::kBorderWidth, Variant::int16(220)), result::kOk);
    ASSERT_EQ(Put(c, dispid::kInclination, Variant::int16(0)), result::kOk);
    ASSERT_EQ(Put(c, dispid::kSegmentSeparation, Variant::int16(215)), result::kOk);
    const auto fixed = State(c);
    // With the border at 220 and the separation at 215 the margin is 435 twips. The top segment
    // runs from 435 to 1725 - 435 = 1290, and the lower right one ends at 2760 - 435 = 2325.
    EXPECT_EQ(fixed.segments[0].x1, 435);
    EXPECT_EQ(fixed.segments[0].x2, 1290);
    EXPECT_EQ(fixed.segments[6].y2, 2325);
}

// One control takes the whole list of cases, so accepted values build on each other and rejected
// ones must leave the earlier value alone. The reads after the loop depend on that order.
TEST_F(LumivexTest, PutsConvertTheirArgumentLikeAnAssignment) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    struct Case {
        DispId id;
        Variant value;
        Result expected;
    };
    // 40000 is beyond the 16-bit limit of 32767 and overflows, whereas text that is no number is a
    // type mismatch. -2147483633 is the signed reading of 0x8000000F. BackStyle 2 converts without
    // trouble but is refused as a value.
    const Case cases[] = {
        {dispid::kDisplayNumber, Variant::int32(40000), result::kOverflow},
        {dispid::kDisplayNumber, Variant::string("seven"), result::kTypeMismatch},
        {dispid::kDisplayNumber, Variant::string("4"), result::kOk},
        {dispid::kDisplayNumber, Variant::real(2.5), result::kOk},            // to 2, half to even
        {dispid::kSegmentOnColor, Variant::int32(-2147483633), result::kOk},  // a system colour
        {dispid::kBackStyle, Variant::int16(2), result::kInvalidPropertyValue},
    };
    for (const auto& k : cases) {
        ErrorInfo error;
        EXPECT_EQ(Put(c, k.id, k.value, &error), k.expected) << k.value.toString();
        if (Failed(k.expected)) {
            EXPECT_FALSE(error.description.empty());
        }
    }
    // DisplayNumber went to 4 from the text and then to 2 from 2.5. BackStyle still holds its
    // default 1, so the refused value was turned away before it was stored.
    EXPECT_EQ(Get(c, dispid::kDisplayNumber), Variant::int16(2));
    EXPECT_EQ(Get(c, dispid::kSegmentOnColor), Variant::color(0x8000000F));
    EXPECT_EQ(Get(c, dispid::kBackStyle), Variant::int16(1));
    // Members that do not exist, and wrong argument counts.
    Variant v = Variant::int16(1);
    // Callers may pass null for the returned value and for the error details; the result code
    // alone then tells what happened. The argument count is checked in both directions: a put
    // without a value and a method given one too many.
    EXPECT_EQ(c->Invoke(0x12345, invoke::kPropertyPut, &v, 1, nullptr, nullptr),
              result::kMemberNotFound);
    EXPECT_EQ(c->Invoke(dispid::kDisplayNumber, invoke::kPropertyPut, nullptr, 0, nullptr, nullptr),
              result::kBadParamCount);
    EXPECT_EQ(c->Invoke(dispid::kRefresh, invoke::kMethod, &v, 1, nullptr, nullptr),
              result::kBadParamCount);
    EXPECT_EQ(c->Invoke(dispid::kRefresh, invoke::kMethod, nullptr, 0, nullptr, nullptr),
              result::kOk);
}

// ---- property bag

TEST_F(LumivexTest, LoadsTheWindowsBagGreenOnBlack) {
    // The control is created through the registry and not by NewControl, because loading is the
    // step under test. The site is attached before Load, so a notification sent while loading
    // would be recorded.
    ErrorInfo error;
    auto c = registry.Create<SevenSegmentInterface>(lumivex::kClsidSevenSegment, &error);
    ASSERT_TRUE(c) << error.description;
    auto obj = c.query<ControlObject>();
    obj->SetSite(&site);
    // The keys are in lower case, while Save writes them in mixed case; lookup has to ignore case
    // for the values to arrive. Properties without a key take their defaults, as the reads of
    // Inclination, DisplayNumber and others below show.
    MemoryPropertyBag bag{
        {"_extentx", Variant::int32(3043)},        {"_extenty", Variant::int32(4868)},
        {"segmentoncolor", Variant::int32(65280)}, {"segmentoffcolor", Variant::int32(0)},
        {"backcolor", Variant::int32(0)},          {"segmentwidth", Variant::int16(16)},
        {"borderwidth", Variant::int16(220)},      {"segmentseparation", Variant::int16(215)},
    };
    ASSERT_EQ(obj->Load(&bag, &error), result::kOk) << error.description;
    EXPECT_TRUE(site.changes.empty());  // loading stores directly
    EXPECT_EQ(Get(c, dispid::kSegmentOnColor), Variant::color(0x00FF00));
    EXPECT_EQ(Get(c, dispid::kSegmentOffColor), Variant::color(0));
    EXPECT_EQ(Get(c, dispid::kBackColor), Variant::color(0));
    EXPECT_EQ(Get(c, dispid::kSegmentWidth), Variant::int16(16));
    EXPECT_EQ(Get(c, dispid::kBorderWidth), Variant::int16(220));
    EXPECT_EQ(Get(c, dispid::kSegmentSeparation), Variant::int16(215));
    EXPECT_EQ(Get(c, dispid::kInclination), Variant::int16(0));
    EXPECT_EQ(Get(c, dispid::kDisplayNumber), Variant::int16(0));
    EXPECT_EQ(Get(c, dispid::kAvoidCrossX), Variant::boolean(false));
    EXPECT_EQ(Get(c, dispid::kEnabled), Variant::boolean(false));
    EXPECT_EQ(Get(c, dispid::kBackStyle), Variant::int16(1));
    EXPECT_EQ(Colors(c), DigitColors(0, 0x00FF00, 0));
    for (const auto& s : State(c).segments) EXPECT_EQ(s.thickness, 16);

    // Saved again: exactly the values that differ from their defaults, in the fixed order.
    MemoryPropertyBag saved;
    ASSERT_EQ(obj->Save(&saved, &error), result::kOk);
    // Six names come back, since these six values differ from the defaults. The two extent keys of
    // the loaded bag are not among them, so Save writes its own properties and does not copy the
    // bag it was given.
    EXPECT_EQ(saved.names(),
              (std::vector<std::string>{"BackColor", "SegmentOnColor", "SegmentOffColor",
                                        "SegmentWidth", "BorderWidth", "SegmentSeparation"}));
    // Colours are written as signed 32-bit integers and not as colour variants: 0x00FF00 is saved
    // as 65280.
    EXPECT_EQ(*saved.find("segmentoncolor"), Variant::int32(65280));
    EXPECT_EQ(*saved.find("BackColor"), Variant::int32(0));
    EXPECT_EQ(*saved.find("SegmentWidth"), Variant::int16(16));
}

// The control has been sized by the fixture, yet nothing is written: the size is not part of the
// saved state, and neither are properties at their defaults.
TEST_F(LumivexTest, DefaultControlSavesNoKey) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    MemoryPropertyBag saved;
    ASSERT_EQ(c.query<ControlObject>()->Save(&saved, nullptr), result::kOk);
    EXPECT_EQ(saved.size(), 0u);
}

// Each value differs from its default, or Save would leave its key out. Putting them in the
// reverse order shows that the order of the keys comes from the control and not from the order of
// the changes.
TEST_F(LumivexTest, SavesEveryChangedPropertyInOrder) {
    auto c = NewControl();
    ASSERT_TRUE(c);
    // Put in the reverse order of saving.
    ASSERT_EQ(c->put_Inclination(30), result::kOk);
    ASSERT_EQ(c->put_SegmentSeparation(90), result::kOk);
    ASSERT_EQ(c->put_AvoidCrossX(kVariantTrue), result::kOk);
    ASSERT_EQ(c->put_BorderWidth(200), result::kOk);
    ASSERT_EQ(c->put_DisplayNumber(9), result::kOk);
    ASSERT_EQ(c->put_SegmentWidth(4), result::kOk);
    ASSERT_EQ(c->put_SegmentOffColor(0x123456), result::kOk);
    ASSERT_EQ(c->put_SegmentOnColor(0xFF), result::kOk);
    ASSERT_EQ(c->put_BackStyle(0), result::kOk);
    ASSERT_EQ(c->put_Enabled(kVariantTrue), result::kOk);
    ASSERT_EQ(c->put_BackColor(0x80000005), result::kOk);
    MemoryPropertyBag saved;
    ASSERT_EQ(c.query<ControlObject>()->Save(&saved, nullptr), result::kOk);
    EXPECT_EQ(saved.names(), (std::vector<std::string>{
                                 "BackColor", "Enabled", "BackStyle", "SegmentOnColor",
                                 "SegmentOffColor", "SegmentWidth", "DisplayNumber", "BorderWidth",
                                 "AvoidCrossX", "SegmentSeparation", "Inclination"}));
    // A system colour has its top bit set, so it becomes a negative number in the bag. The cast is
    // needed to compare with the same signed value.
    EXPECT_EQ(*saved.find("BackColor"), Variant::int32(static_cast<std::int32_t>(0x80000005)));
    EXPECT_EQ(*saved.find("Enabled"), Variant::boolean(true));
    EXPECT_EQ(*saved.find("AvoidCrossX"), Variant::boolean(true));
    EXPECT_EQ(*saved.find("Inclination"), Variant::int16(30));

    // And a new control loads it back to the same state.
    auto d = NewControl();
    ASSERT_EQ(d.query<ControlObject>()->Load(&saved, nullptr), result::kOk);
    for (DispId id : {dispid::kBackColor, dispid::kEnabled, dispid::kBackStyle,
                      dispid::kSegmentOnColor, dispid::kSegmentOffColor, dispid::kSegmentWidth,
                      dispid::kDisplayNumber, dispid::kBorderWidth, dispid::kAvoidCrossX,
                      dispid::kSegmentSeparation, dispid::kInclination})
        EXPECT_EQ(Get(d, id), Get(c, id)) << std::hex << id;
    EXPECT_EQ(State(d).segments[0].x1, State(c).segments[0].x1);
    // The digit 9 leaves just segment 4 dark. Raising the lit ones in index order ends at 4 0 1 2
    // 3 5 6 from whatever order came before, so the two controls agree although they reached this
    // state by different steps.
    EXPECT_EQ(State(d).zOrder, State(c).zOrder);
}

// Load converts with the same tolerance as a put: the text "12" is taken and "wide" is a type
// mismatch. 70000 exceeds 16 bits, and NaN has no integer value, so both report an overflow. Two
// values that are valid alone can still fail together once the layout adds them up.
TEST_F(LumivexTest, LoadFailsOnValuesItCannotTake) {
    struct Case {
        const char* name;
        MemoryPropertyBag bag;
        Result expected;
    };
    const Case cases[] = {
        {"text for a number", {{"SegmentWidth", Variant::string("wide")}}, result::kTypeMismatch},
        {"number as text", {{"SegmentWidth", Variant::string("12")}}, result::kOk},
        {"beyond 16 bits", {{"BorderWidth", Variant::int32(70000)}}, result::kOverflow},
        {"layout overflow",
         {{"BorderWidth", Variant::int16(30000)}, {"SegmentSeparation", Variant::int16(3000)}},
         result::kOverflow},
        {"width 0 raised", {{"SegmentWidth", Variant::int16(0)}}, result::kOk},
        {"not a number", {{"DisplayNumber", Variant::real(std::nan(""))}}, result::kOverflow},
        {"colour not a number",
         {{"SegmentOnColor", Variant::single(std::nanf(""))}},
         result::kOverflow},
    };
    for (const auto& k : cases) {
        ErrorInfo error;
        auto c = registry.Create<SevenSegmentInterface>(lumivex::kClsidSevenSegment, &error);
        ASSERT_TRUE(c);
        auto obj = c.query<ControlObject>();
        obj->SetSite(&site);
        site.changes.clear();
        // Load takes a pointer to a bag it may modify, while the cases are constant, so each round
        // works on its own copy.
        MemoryPropertyBag bag = k.bag;
        EXPECT_EQ(obj->Load(&bag, &error), k.expected) << k.name;
        if (Failed(k.expected)) {
            EXPECT_FALSE(error.description.empty()) << k.name;
        }
    }
    // A width below 1 in the bag is raised through the property, which notifies.
    auto c = registry.Create<SevenSegmentInterface>(lumivex::kClsidSevenSegment, nullptr);
    auto obj = c.query<ControlObject>();
    obj->SetSite(&site);
    site.changes.clear();
    MemoryPropertyBag bag{{"SegmentWidth", Variant::int16(-5)}};
    ASSERT_EQ(obj->Load(&bag, nullptr), result::kOk);
    // One notification here against two after a put of the same width: loading stores the -5
    // silently, and just the correction to 1 goes through the property.
    EXPECT_EQ(site.changes, std::vector<DispId>{dispid::kSegmentWidth});
    EXPECT_EQ(Get(c, dispid::kSegmentWidth), Variant::int16(1));
}

// ---- events

TEST_F(LumivexTest, SurfaceEventsReachTheHostsSinkByReference) {
    // The sink is declared before the control, so it is destroyed after it and the connection does
    // not outlive the object it points to.
    RecordingSink sink;
    auto c = NewControl();
    ASSERT_TRUE(c);
    std::uint32_t cookie = 0;
    auto points = c.query<ConnectionPoints>();
    ASSERT_EQ(points->Advise(lumivex::kIidSevenSegmentEvents, &sink, &cookie), result::kOk);
    QWidget* w = c.query<ControlObject>()->Widget();

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(10, 20), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 20), QPointF(10, 20),
                        Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    // sendEvent delivers synchronously, so the sink has its records by the time the call returns
    // and no event loop is needed. Releasing the button raises MouseUp first and Click after it.
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
    ASSERT_EQ(sink.ids(),
              (std::vector<DispId>{lumivex::eventid::kMouseDown, lumivex::eventid::kMouseUp,
                                   lumivex::eventid::kClick}));
    // A reference into the recorded events, valid only until the list is cleared below. The
    // arguments are button, shift state, x and y; at 15 twips to the pixel, the point 10, 20
    // arrives as 150, 300.
    const auto& down = sink.events[0].args;
    ASSERT_EQ(down.size(), 4u);
    EXPECT_EQ(down[0], Variant::int16(1));     // left button
    EXPECT_EQ(down[1], Variant::int16(1));     // shift
    EXPECT_EQ(down[2], Variant::single(150));  // twips
    EXPECT_EQ(down[3], Variant::single(300));

    // Key input: KeyDown with the key code and shift state, then KeyPress with the character.
    sink.events.clear();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, "a");
    QApplication::sendEvent(w, &key);
    QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, "a");
    QApplication::sendEvent(w, &keyUp);
    ASSERT_EQ(sink.ids(),
              (std::vector<DispId>{lumivex::eventid::kKeyDown, lumivex::eventid::kKeyPress,
                                   lumivex::eventid::kKeyUp}));
    EXPECT_EQ(sink.events[0].args[0], Variant::int16(65));  // KeyCode of A
    EXPECT_EQ(sink.events[0].args[1], Variant::int16(2));   // Ctrl
    // KeyPress carries the character typed, 'a' or 97, while KeyDown and KeyUp carry the key code
    // 65, which is the same for upper and lower case.
    EXPECT_EQ(sink.events[1].args[0], Variant::int16('a'));
    EXPECT_EQ(sink.events[2].args[0], Variant::int16(65));

    // After Unadvise nothing more arrives.
    sink.events.clear();
    ASSERT_EQ(points->Unadvise(cookie), result::kOk);
    QApplication::sendEvent(w, &press);
    EXPECT_TRUE(sink.events.empty());
    // A cookie is good for one disconnection. Using it again is reported as an invalid argument
    // and not silently accepted.
    EXPECT_EQ(points->Unadvise(cookie), result::kInvalidArg);
}

TEST_F(LumivexTest, DoubleClickRaisesOneClickAndOneDblClick) {
    RecordingSink sink;  // outlives the control that holds it
    auto c = NewControl();
    ASSERT_TRUE(c);
    std::uint32_t cookie = 0;
    ASSERT_EQ(c.query<ConnectionPoints>()->Advise(lumivex::kIidSevenSegmentEvents, &sink, &cookie),
              result::kOk);
    QWidget* w = c.query<ControlObject>()->Widget();
    // Sends one mouse event at a fixed point. The second parameter is the set of buttons held
    // after the event, which in Qt no longer includes the left button once it is released.
    auto send = [&](QEvent::Type t, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    using namespace lumivex::eventid;
    // Qt reports the second press of a double click as MouseButtonDblClick and not as a press. It
    // therefore raises DblClick without another MouseDown, and the release after it raises MouseUp
    // without a second Click.
    EXPECT_EQ(sink.ids(), (std::vector<DispId>{kMouseDown, kMouseUp, kClick, kDblClick, kMouseUp}));
}

// The host closes the control and drops its reference while the control is still delivering the
// event to it. The control has to stay alive until the call has unwound through its widget.
TEST_F(LumivexTest, ReleasingTheControlFromItsOwnEventIsSafe) {
    RecordingSink sink;
    auto c = NewControl();
    ASSERT_TRUE(c);
    std::uint32_t cookie = 0;
    ASSERT_EQ(c.query<ConnectionPoints>()->Advise(lumivex::kIidSevenSegmentEvents, &sink, &cookie),
              result::kOk);
    // QPointer becomes null when the widget is destroyed, so the test can ask about the widget
    // after the control has gone. A plain pointer would dangle.
    QPointer<QWidget> w = c.query<ControlObject>()->Widget();
    sink.onEvent = [&](DispId id, Variant*, int) {
        // Reacts to MouseDown alone, because c is empty after the first time and a later event
        // must not query it again.
        if (id == lumivex::eventid::kMouseDown) {
            c.query<ControlObject>()->Close();
            c.reset();
        }
    };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    EXPECT_FALSE(c);
    // No event loop runs in the test, so deletions queued with deleteLater are carried out here by
    // hand. The widget has to be gone after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// ---- the library's exports and registration

TEST_F(LumivexTest, GetClassObjectRefusesOtherClasses) {
    auto get = Export<DllGetClassObjectFn>(kDllGetClassObject);
    ASSERT_NE(get, nullptr);
    // Starts as a non-null value so that the check after the refused request proves that the
    // function clears the output on failure.
    void* out = reinterpret_cast<void*>(1);
    const Guid other = Guid::fromText("{8E7128D0-E611-11D4-A767-00E07D011F91}");  // an interface
    EXPECT_EQ(get(&other, &ClassFactory::kIid, &out), result::kClassNotAvailable);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(get(&lumivex::kClsidSevenSegment, &ClassFactory::kIid, &out), result::kOk);
    ASSERT_NE(out, nullptr);
    // The raw pointer returned by the export carries a reference that belongs to the caller and
    // has to be released by hand; the Ref used below does this itself.
    static_cast<ClassFactory*>(out)->Release();
    // No aggregation.
    Ref<ClassFactory> factory;
    ASSERT_EQ(get(&lumivex::kClsidSevenSegment, &ClassFactory::kIid, factory.put()), result::kOk);
    // Any object with the root interface will do as the outer one, since the factory has to refuse
    // as soon as the outer pointer is not null.
    RecordingSite outer;
    void* obj = nullptr;
    EXPECT_EQ(factory->CreateInstance(&outer, Unknown::kIid, &obj), result::kNoAggregation);
}

// The library may go when no control exists and no factory lock is held. kFalse is the answer "not
// yet" and not an error, so the tests compare the exact code.
TEST_F(LumivexTest, CanUnloadOnlyWhenNothingOfItLives) {
    auto canUnload = Export<DllCanUnloadNowFn>(kDllCanUnloadNow);
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), result::kOk);
    {
        auto c = NewControl();
        ASSERT_TRUE(c);
        EXPECT_EQ(canUnload(), result::kFalse);
        // A second reference through another interface. Dropping c alone leaves the control alive,
        // and the end of this block releases the last reference, which is why the next check
        // stands outside it.
        auto extra = c.query<ControlObject>();  // more references to the same object
        c.reset();
        EXPECT_EQ(canUnload(), result::kFalse);
    }
    EXPECT_EQ(canUnload(), result::kOk);
    // A lock on the factory keeps it too.
    Ref<ClassFactory> factory;
    ASSERT_EQ(registry.GetClassObject(lumivex::kClsidSevenSegment, ClassFactory::kIid,
                                      factory.put(), nullptr),
              result::kOk);
    EXPECT_EQ(canUnload(), result::kOk);  // holding the factory is no lock
    // Locks are counted apart from references to the factory: merely holding the factory left the
    // answer at yes, and this call turns it to no. Each lock needs a matching unlock.
    factory->LockServer(true);
    EXPECT_EQ(canUnload(), result::kFalse);
    factory->LockServer(false);
    EXPECT_EQ(canUnload(), result::kOk);
    registry.FreeUnusedLibraries();
    EXPECT_EQ(registry.loadedLibraries(), 0u);
}

TEST_F(LumivexTest, RegistrationEntersTheClassAndTypeLibrary) {
    // Opens the same store that registration writes to, so the test reads the entries themselves
    // and not what the registry class makes of them.
    tolvane::platform::IniStore reg(tolvane::platform::IniStore::registryPath());
    const std::string cls = "CLSID\\{8E7128D1-E611-11D4-A767-00E07D011F91}";
    char real[PATH_MAX];
    // Registration enters the resolved path of the library, so the expected path has to be
    // resolved too; a relative path or a symbolic link would not match otherwise.
    ASSERT_NE(realpath(LibraryPath().c_str(), real), nullptr);
    const std::string path = real;
    struct Entry {
        std::string section, key, value;
    };
    // The key "@" holds the default value of a section. The default passed to ReadSetting below is
    // a visible marker, which keeps a missing entry apart from one that is present but empty, such
    // as the one under Control.
    const Entry entries[] = {
        {"Lumivex.SevenSegment", "@", "Lumivex.SevenSegment"},
        {"Lumivex.SevenSegment\\CLSID", "@", "{8E7128D1-E611-11D4-A767-00E07D011F91}"},
        {cls, "@", "Lumivex.SevenSegment"},
        {cls + "\\ProgID", "@", "Lumivex.SevenSegment"},
        {cls + "\\InprocServer32", "@", path},
        {cls + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {cls + "\\Control", "@", ""},
        {cls + "\\MiscStatus\\1", "@", "131473"},
        {cls + "\\ToolboxBitmap32", "@", path + ", 30000"},
        {cls + "\\TypeLib", "@", "{8E7128CF-E611-11D4-A767-00E07D011F91}"},
        {cls + "\\Version", "@", "1.0"},
        {"TypeLib\\{8E7128CF-E611-11D4-A767-00E07D011F91}\\1.0", "@", "Lumivex"},
        {"TypeLib\\{8E7128CF-E611-11D4-A767-00E07D011F91}\\1.0\\FLAGS", "@", "2"},
        {"TypeLib\\{8E7128CF-E611-11D4-A767-00E07D011F91}\\1.0\\0\\linux64", "@", path},
        {"Interface\\{8E7128D0-E611-11D4-A767-00E07D011F91}", "@", "_SevenSegment"},
        {"Interface\\{8E7128D2-E611-11D4-A767-00E07D011F91}", "@", "__SevenSegment"},
        {"Interface\\{8E7128D2-E611-11D4-A767-00E07D011F91}\\TypeLib", "@",
         "{8E7128CF-E611-11D4-A767-00E07D011F91}"},
    };
    for (const auto& e : entries)
        EXPECT_EQ(reg.ReadSetting(e.section, e.key, "<absent>"), e.value)
            << "[" << e.section << "] " << e.key;
    // The control mark is there even though its value is empty.
    const auto keys = reg.Keys(cls + "\\Control");
    EXPECT_EQ(keys, std::vector<std::string>{"@"});
}

TEST_F(LumivexTest, CreationFailsAfterUnregistration) {
    // Someone else's entries stay untouched.
    tolvane::platform::IniStore reg(tolvane::platform::IniStore::registryPath());
    // An entry that has nothing to do with the library, written first so that its survival shows
    // that unregistering removes its own sections and does not empty the store.
    ASSERT_TRUE(reg.WriteSetting("Software\\Other", "Kept", "1"));
    auto unregister = Export<DllUnregisterServerFn>(kDllUnregisterServer);
    ASSERT_NE(unregister, nullptr);
    ASSERT_EQ(unregister(), result::kOk);
    for (const auto& section : reg.Sections()) {
        // The class, the type library and both interfaces have identifiers beginning with 8E7128,
        // so this one search covers the sections of all four. The program identifier has no such
        // prefix and is compared by name.
        EXPECT_EQ(section.find("8E7128"), std::string::npos) << section;
        EXPECT_NE(section, "Lumivex.SevenSegment");
    }
    EXPECT_EQ(reg.ReadSetting("Software\\Other", "Kept", ""), "1");

    ErrorInfo error;
    void* out = nullptr;
    // The two ways to create the class fail at different stages. A class identifier gets as far as
    // the class lookup and is not registered; a program identifier cannot even be turned into a
    // class identifier and is reported as an invalid class string.
    EXPECT_EQ(registry.CreateInstance(lumivex::kClsidSevenSegment, Unknown::kIid, &out, &error),
              result::kClassNotRegistered);
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(error.description.find("not registered"), std::string::npos) << error.description;
    error = {};
    EXPECT_EQ(registry.CreateInstance(lumivex::kProgId, Unknown::kIid, &out, &error),
              result::kInvalidClassString);
    EXPECT_NE(error.description.find("Lumivex.SevenSegment"), std::string::npos);
    // Unregistering twice is no failure; registering again brings the class back.
    EXPECT_EQ(unregister(), result::kOk);
    // Registering again has to restore both the name and the class entries, because the creation
    // below goes from the program identifier through the class identifier to the library.
    ASSERT_EQ(RegisterLibrary(LibraryPath(), false, &error), result::kOk);
    Ref<Unknown> again;
    EXPECT_EQ(registry.CreateInstance(lumivex::kProgId, Unknown::kIid, again.put(), &error),
              result::kOk)
        << error.description;
}

TEST_F(LumivexTest, CreationByProgramIdentifier) {
    ErrorInfo error;
    Guid clsid;
    // Program identifiers are matched without regard to case, as the lower-case spelling shows.
    // Creation by name then has to lead to the same class as creation by identifier.
    ASSERT_EQ(registry.ClassIdFromProgId("lumivex.sevensegment", &clsid, &error), result::kOk);
    EXPECT_EQ(clsid, lumivex::kClsidSevenSegment);
    Ref<SevenSegmentInterface> c;
    ASSERT_EQ(registry.CreateInstance("Lumivex.SevenSegment", SevenSegmentInterface::kIid, c.put(),
                                      &error),
              result::kOk)
        << error.description;
    // Starts at -1 so that the 0 read below must come from the control. The getter already works
    // on a control that has been given no site, no size and no bag.
    std::int16_t n = -1;
    EXPECT_EQ(c->get_DisplayNumber(&n), result::kOk);
    EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace lumivex_test
