// The program's side: a host window creates SevenSegment controls by class identifier from
// the component registry, hands them the window's saved properties, places them, puts
// DisplayNumber late-bound and sets the container's Visible; and the About dialog.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "LumivexFixture.h"
#include "platform/component/ControlHost.h"
#include "platform/component/MemoryPropertyBag.h"
#include "platform/component/Registration.h"
#include "segment/SegmentGeometry.h"

namespace lumivex_test {
namespace {

// Runs real controls through ControlHost, from creation by class identifier to release of the
// library. A host is given a parent widget, an optional bag of saved properties and a position in
// twips; it then forwards late-bound puts, gets and calls to the control and records its change
// notifications. StateOf reads back what the control would draw, so results are checked without
// comparing pixels. Where a test asks whether the library can be unloaded, the host must be
// destroyed first, and a closed dialog's deferred deletion has to be delivered before dialogs are
// counted.
constexpr DispId kDisplayNumberId = static_cast<DispId>(0x68030004);
// The top bit is set, so this literal does not fit a signed 32-bit integer and the cast makes the
// conversion explicit.
constexpr DispId kVisibleId = static_cast<DispId>(0x80010007);
constexpr DispId kShowAboutId = static_cast<DispId>(0x6003001A);

// The six digits of the seven-segment clock window, with the properties saved with it.
struct Placed {
    // Positions and sizes are in twips, 15 to a pixel in these tests.
    int left, top, width, height;
    int segmentWidth, borderWidth;
};
const Placed kClockDigits[] = {
    {720, 4920, 1725, 2760, 16, 220},  {2640, 4920, 1725, 2760, 16, 220},
    {5280, 4920, 1725, 2760, 16, 220}, {7080, 4920, 1725, 2760, 16, 220},
    {10200, 6120, 1125, 1560, 12, 80}, {11760, 6120, 1125, 1560, 12, 80},
};

// The extents are in hundredths of a millimetre: 1440 twips and 2540 such units make an inch.
// Integer division truncates, so a width of 1725 is stored as 3042. The lower-case names also show
// that the control finds its properties whatever their case.
MemoryPropertyBag SavedBag(const Placed& p) {
    return MemoryPropertyBag{
        {"_extentx", Variant::int32(p.width * 2540 / 1440)},
        {"_extenty", Variant::int32(p.height * 2540 / 1440)},
        {"segmentoncolor", Variant::int32(65280)},
        {"segmentoffcolor", Variant::int32(0)},
        {"backcolor", Variant::int32(0)},
        {"segmentwidth", Variant::int16(static_cast<std::int16_t>(p.segmentWidth))},
        {"borderwidth", Variant::int16(static_cast<std::int16_t>(p.borderWidth))},
        {"segmentseparation", Variant::int16(215)},
    };
}

// Returns an all-zero state if the control offers no inspection interface; the failed expectation
// is recorded and the calling test goes on.
lumivex::SurfaceState StateOf(const ControlHost& host) {
    lumivex::SurfaceState s{};
    auto inspect = host.query<lumivex::SegmentInspection>();
    EXPECT_TRUE(inspect);
    if (inspect) inspect->GetSurfaceState(&s);
    return s;
}

TEST_F(LumivexTest, ClockWindowPlacesSixDigitsAndPutsTheTime) {
    QWidget window;
    window.resize(19005 / 15, 11700 / 15);
    // Declared after the window, so the hosts are destroyed before the parent of their widgets.
    std::vector<std::unique_ptr<ControlHost>> digits;
    for (const Placed& p : kClockDigits) {
        auto host = std::make_unique<ControlHost>(registry);
        // The bag lives for one pass of the loop, so the saved values have to be taken over during
        // Create.
        MemoryPropertyBag bag = SavedBag(p);
        ErrorInfo error;
        ASSERT_EQ(host->Create(lumivex::kClsidSevenSegment, &window, &bag, p.left, p.top, p.width,
                               p.height, &error),
                  result::kOk)
            << error.description;
        EXPECT_EQ(host->widget()->parentWidget(), &window);
        // Twips become pixels: the first digit lands at 48, 328 and measures 115 by 184.
        EXPECT_EQ(host->widget()->geometry(),
                  QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15));
        digits.push_back(std::move(host));
    }
    // Qt reports a child as visible only while its ancestors are shown, so the visibility checks
    // below depend on this call.
    window.show();
    // The large digits lay out as the worked 1725 by 2760 row.
    const auto big = StateOf(*digits[0]);
    // The saved border of 220 and separation of 215 give 435 as the left end and 1725 - 435 = 1290
    // as the right end; the lower right segment stops at 2760 - 435 = 2325.
    EXPECT_EQ(big.segments[0].x1, 435);
    EXPECT_EQ(big.segments[0].x2, 1290);
    EXPECT_EQ(big.segments[1].y1, 1380);
    EXPECT_EQ(big.segments[6].y2, 2325);
    EXPECT_EQ(big.segments[0].thickness, 16);
    EXPECT_EQ(StateOf(*digits[5]).segments[0].thickness, 12);

    // 13:05:09 on the six digits, late-bound as the window's timer does it.
    const char* time = "13:05:09";
    // Character positions of the digits in the text, stepping over the colons at 2 and 5.
    const int at[] = {0, 1, 3, 4, 6, 7};
    for (int k = 0; k < 6; ++k) {
        ErrorInfo error;
        const auto digit = static_cast<std::int16_t>(time[at[k]] - '0');
        ASSERT_EQ(digits[k]->Put(kDisplayNumberId, Variant::int16(digit), &error), result::kOk)
            << error.description;
    }
    const int expected[] = {1, 3, 0, 5, 0, 9};
    for (int k = 0; k < 6; ++k) {
        const auto s = StateOf(*digits[k]);
        // The lit colour 0x00FF00 is the 65280 from the saved bag. For the leading 1, just
        // segments 5 and 6 have it.
        for (int seg = 0; seg < 7; ++seg)
            EXPECT_EQ(s.segments[seg].color,
                      lumivex::kDigitSegments[expected[k]][seg] ? 0x00FF00u : 0u)
                << "digit " << k << " segment " << seg;
    }
    // A tick that changes no digit puts the same values again: no notification, no redraw.
    for (auto& d : digits) d->clearChanges();
    // Taken after the time was put, so that the repaints it caused are not counted below.
    const int before = StateOf(*digits[0]).repaintRequests;
    ASSERT_EQ(digits[0]->Put(kDisplayNumberId, Variant::int16(1), nullptr), result::kOk);
    EXPECT_TRUE(digits[0]->changes().empty());
    EXPECT_EQ(StateOf(*digits[0]).repaintRequests, before);
    // The contrast to the equal put: going from 1 to 2 yields exactly one notification, carrying
    // the identifier of the property.
    ASSERT_EQ(digits[0]->Put(kDisplayNumberId, Variant::int16(2), nullptr), result::kOk);
    EXPECT_EQ(digits[0]->changes(), std::vector<DispId>{kDisplayNumberId});

    // The container's Visible: handled by the host, not the control.
    Variant visible;
    ASSERT_EQ(digits[4]->Get(kVisibleId, &visible, nullptr), result::kOk);
    EXPECT_EQ(visible, Variant::boolean(true));
    EXPECT_TRUE(digits[4]->widget()->isVisible());
    ASSERT_EQ(digits[4]->Put(kVisibleId, Variant::boolean(false), nullptr), result::kOk);
    EXPECT_FALSE(digits[4]->widget()->isVisible());
    // The list was cleared above and this digit has had no put to the control since, so an entry
    // could only come from the Visible put.
    EXPECT_TRUE(digits[4]->changes().empty());
    ASSERT_EQ(digits[4]->Put(kVisibleId, Variant::boolean(true), nullptr), result::kOk);
    EXPECT_TRUE(digits[4]->widget()->isVisible());
}

TEST_F(LumivexTest, HostSavesTheExtentAndTheChangedProperties) {
    QWidget window;
    ControlHost host(registry);
    MemoryPropertyBag bag = SavedBag(kClockDigits[0]);
    ASSERT_EQ(
        host.Create(lumivex::kClsidSevenSegment, &window, &bag, 720, 4920, 1725, 2760, nullptr),
        result::kOk);
    MemoryPropertyBag saved;
    ASSERT_EQ(host.Save(&saved, nullptr), result::kOk);
    // The names are in the control's own order and spelling, not those of the bag it was loaded
    // from.
    EXPECT_EQ(saved.names(),
              (std::vector<std::string>{"_ExtentX", "_ExtentY", "BackColor", "SegmentOnColor",
                                        "SegmentOffColor", "SegmentWidth", "BorderWidth",
                                        "SegmentSeparation"}));
    // 1725 twips are 3042.7 units, saved rounded as 3043, while the bag held the truncated 3042.
    // The extent is thus worked out from the placed size and not copied from the loaded data. The
    // lower-case lookup relies on the bag ignoring case.
    EXPECT_EQ(*saved.find("_extentx"), Variant::int32(3043));
    EXPECT_EQ(*saved.find("_extenty"), Variant::int32(4868));
}

// Two different failures: the first class has no registry entry at all, the second has one that
// names a library file which does not exist. Both must leave the host empty, and the error text
// must name the class.
TEST_F(LumivexTest, HostCreationFailsClearlyForAClassItCannotCreate) {
    QWidget window;
    tolvane::platform::IniStore reg(tolvane::platform::IniStore::registryPath());
    const Guid ghost = Guid::fromText("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
    const Guid missing = Guid::fromText("{11111111-2222-3333-4444-555555555555}");
    ASSERT_TRUE(reg.WriteSetting(ClassSection(missing) + "\\InprocServer32", "@",
                                 std::string(TOLVANE_BINARY_DIR) + "/NoSuchLibrary.ocx"));
    struct Case {
        Guid clsid;
        Result expected;
        const char* says;
    };
    const Case cases[] = {
        {ghost, result::kClassNotRegistered, "not registered"},
        {missing, result::kModuleNotFound, "missing"},
    };
    for (const auto& k : cases) {
        ControlHost host(registry);
        ErrorInfo error;
        EXPECT_EQ(host.Create(k.clsid, &window, nullptr, 0, 0, 870, 1485, &error), k.expected);
        EXPECT_NE(error.description.find(k.says), std::string::npos) << error.description;
        EXPECT_NE(error.description.find(k.clsid.toString()), std::string::npos)
            << error.description;
        EXPECT_FALSE(host.created());
        EXPECT_EQ(host.widget(), nullptr);
        // A host without a control answers a put with an error result instead of reaching for a
        // control.
        EXPECT_EQ(host.Put(kDisplayNumberId, Variant::int16(1), &error), result::kUnexpected);
    }
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
}

// The text "thick" cannot be converted to a number, so loading the bag fails and Create passes
// that error on, naming the property.
TEST_F(LumivexTest, HostRefusedSavedDataPlacesNothing) {
    QWidget window;
    ControlHost host(registry);
    MemoryPropertyBag bag{{"SegmentWidth", Variant::string("thick")}};
    ErrorInfo error;
    EXPECT_EQ(host.Create(lumivex::kClsidSevenSegment, &window, &bag, 0, 0, 870, 1485, &error),
              result::kTypeMismatch);
    EXPECT_NE(error.description.find("SegmentWidth"), std::string::npos) << error.description;
    EXPECT_FALSE(host.created());
    // Outside an event loop, objects handed to deleteLater stay alive until their deferred
    // deletions are sent explicitly; without this a discarded widget could still be found in the
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
}

TEST_F(LumivexTest, HostResizeThatWouldOverflowKeepsTheSegmentsAndTheHost) {
    QWidget window;
    window.show();
    ControlHost host(registry);
    ASSERT_EQ(host.Create(lumivex::kClsidSevenSegment, &window, nullptr, 0, 0, 870, 1485, nullptr),
              result::kOk);
    ErrorInfo error;
    // Accepted, because 30000 plus the default separation of 100 stays within 16 bits. The
    // separation of 3000 put next makes 33000 and is refused as an overflow.
    ASSERT_EQ(host.Put(dispid::kBorderWidth, Variant::int16(30000), &error), result::kOk);
    EXPECT_EQ(host.Put(dispid::kSegmentSeparation, Variant::int16(3000), &error),
              result::kOverflow);
    const auto before = StateOf(host);
    // The move succeeds although the segments cannot be laid out anew: the widget takes its new
    // place and size, and the old lines stay.
    EXPECT_EQ(host.Move(15, 15, 1725, 2760), result::kOk);
    const auto after = StateOf(host);
    EXPECT_EQ(host.widget()->geometry(), QRect(1, 1, 115, 184));
    // The right ends and the heights are what tell: a fresh layout with a separation of 100 would
    // move the top's right end from 870 - 30100 = -29230 to 1725 - 30100 = -28375, and the middle
    // from 742.5 to 1380.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(after.segments[k].x1, before.segments[k].x1);
        EXPECT_EQ(after.segments[k].x2, before.segments[k].x2);
        EXPECT_EQ(after.segments[k].y1, before.segments[k].y1);
    }
    // A resize by the window itself (not through the host) is just as harmless.
    host.widget()->resize(60, 60);
    // Delivers the events the resize has posted, so that the state is read after the control has
    // had its chance to react.
    QCoreApplication::processEvents();
    EXPECT_EQ(StateOf(host).segments[0].x2, before.segments[0].x2);
    host.widget()->grab();  // still draws
}

// The control outlives its widget: once the window is gone, the host reports no widget, yet puts,
// moves and gets still succeed and the value 4 reads back.
TEST_F(LumivexTest, WindowDeletedBeforeItsHostIsHarmless) {
    auto window = std::make_unique<QWidget>();
    ControlHost host(registry);
    ASSERT_EQ(
        host.Create(lumivex::kClsidSevenSegment, window.get(), nullptr, 0, 0, 870, 1485, nullptr),
        result::kOk);
    window.reset();  // takes the control's widget with it
    EXPECT_EQ(host.widget(), nullptr);
    EXPECT_EQ(host.Put(kDisplayNumberId, Variant::int16(4), nullptr), result::kOk);
    EXPECT_EQ(host.Move(0, 0, 1725, 2760), result::kOk);
    Variant v;
    EXPECT_EQ(host.Get(kDisplayNumberId, &v, nullptr), result::kOk);
    EXPECT_EQ(v, Variant::int16(4));
    // The host would otherwise hold the control until the end of the test, and the library would
    // still count as in use at the next check.
    host.Destroy();
    EXPECT_EQ(Export<DllCanUnloadNowFn>(kDllCanUnloadNow)(), result::kOk);
}

// ---- About dialog

QWidget* OpenAbout() {
    // A dialog with a parent is still a top-level widget in Qt, so it is found here. Hidden ones
    // are passed over, which leaves out a closed dialog still waiting for deletion.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmAbout" && w->isVisible()) return w;
    return nullptr;
}

// Unlike OpenAbout this counts hidden dialogs too, so a second instance or one left undeleted
// shows up. Each comparison adds 0 or 1.
int AboutDialogs() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->objectName() == "frmAbout";
    return n;
}

TEST_F(LumivexTest, AboutIsModelessWhenTheHostAllowsItAndSingle) {
    QWidget window;
    ControlHost host(registry);
    ASSERT_EQ(host.Create(lumivex::kClsidSevenSegment, &window, nullptr, 0, 0, 870, 1485, nullptr),
              result::kOk);
    ASSERT_EQ(host.Call(kShowAboutId, nullptr, 0, nullptr, nullptr), result::kOk);
    QWidget* about = OpenAbout();
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->parentWidget(), &window);  // stands over the host's window
    EXPECT_EQ(about->windowTitle(), "About Lumivex");
    EXPECT_EQ(about->findChild<QLabel*>("lblVersion")->text(), "Version 1.0.0");
    EXPECT_EQ(about->findChild<QLabel*>("lblTitle")->text(), "Lumivex");
    EXPECT_EQ(about->size(), QSize(382, 237));  // 5730 by 3555 twips
    auto* ok = about->findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(ok->isDefault());
    // The library stays in use while its dialog is open.
    EXPECT_EQ(Export<DllCanUnloadNowFn>(kDllCanUnloadNow)(), result::kFalse);

    // Showing it again shows the same dialog.
    ASSERT_EQ(host.Call(kShowAboutId, nullptr, 0, nullptr, nullptr), result::kOk);
    EXPECT_EQ(OpenAbout(), about);
    EXPECT_EQ(AboutDialogs(), 1);

    // The guard becomes null when the dialog is destroyed, which the plain pointer could not tell.
    QPointer<QWidget> guard = about;
    ok->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // The dialog is already gone at this point; with the control released as well, nothing keeps
    // the library in use.
    host.Destroy();
    EXPECT_EQ(Export<DllCanUnloadNowFn>(kDllCanUnloadNow)(), result::kOk);
}

TEST_F(LumivexTest, AboutIsModalWhenTheHostDoesNotAllowModeless) {
    QWidget window;
    ControlHost host(registry);
    host.SetModelessAllowed(false);
    ASSERT_EQ(host.Create(lumivex::kClsidSevenSegment, &window, nullptr, 0, 0, 870, 1485, nullptr),
              result::kOk);
    bool sawModal = false;
    // Queued before the call below, because that call blocks in the dialog's own event loop, and
    // it is that loop which runs this function. The click on OK ends the loop and lets the call
    // return.
    QTimer::singleShot(0, [&] {
        QWidget* about = OpenAbout();
        ASSERT_NE(about, nullptr);
        // Kept in a variable and checked after the call, since the dialog is closed by then.
        sawModal = about->isModal() && QApplication::activeModalWidget() == about;
        about->findChild<QPushButton*>("cmdOK")->click();
    });
    // Returns only when OK has closed the dialog.
    ASSERT_EQ(host.Call(kShowAboutId, nullptr, 0, nullptr, nullptr), result::kOk);
    EXPECT_TRUE(sawModal);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AboutDialogs(), 0);
}

}  // namespace
}  // namespace lumivex_test
