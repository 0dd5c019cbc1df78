// The shutdown question and countdown, the hub's menus and options, and the power texts.
#include "HubBed.h"
#include "hub/HubTexts.h"
#include "support/CaseNames.h"

namespace tolvane::hubtest {
namespace {

using platform::MsgAnswer;

// ---------------------------------------------------------------- shutdown

enum class Entry { ExitItem, ShutdownButton };

// One way into the shutdown paired with one answer. The entry matters because the button closes
// the serial port before it asks while the menu item leaves it open, so a "No" leaves the two in
// different states.
struct ShutdownCase {
    Entry entry;
    MsgAnswer answer;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const ShutdownCase& c, std::ostream* os) {
    *os << (c.entry == Entry::ExitItem ? "ExitItem" : "ShutdownButton") << " answered "
        << (c.answer == MsgAnswer::Yes ? "Yes" : "No");
}

class HubShutdown : public ::testing::TestWithParam<ShutdownCase> {};

// Runs the hub until it is receiving data, triggers the shutdown by either entry and checks the
// question. "No" must leave the program running for good; "Yes" must run the countdown through to
// the quit, with the windows unloaded and the port closed.
TEST_P(HubShutdown, TheQuestionThenTheCountdownOrNothing) {
    const ShutdownCase& c = GetParam();
    HubBed h;
    // The receiver has to be there before the hub loads, because the start-up sequence does the
    // scan. The 15 seconds cover the start-up countdown, 10000 ticks of 1 ms, and leave time for
    // data to arrive.
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    h.advance(15'000);
    // A port that never opened would make the later checks for a closed port pass without proving
    // anything, so the test stops here if it is not open.
    ASSERT_TRUE(h.serial.isOpen(3));
    ASSERT_EQ(hub.LabelStatus.Caption(), hub::kGpsDataOk);

    // The answer is queued ahead of the click because the question is asked and answered inside
    // Click(), which returns with the box already gone.
    h.bed.messages.queueAnswer(c.answer);
    if (c.entry == Entry::ExitItem) {
        hub.mnuFileExit.Click();
    } else {
        hub.Command3.Click();
    }
    ASSERT_EQ(h.bed.messages.shown().size(), 1u);
    const auto& box = h.bed.messages.last();
    EXPECT_EQ(box.text, "Are you sure you want to close the application ?");
    EXPECT_EQ(box.title, "Question");
    EXPECT_EQ(box.buttons, platform::MsgButtons::YesNo);
    // Asking alone resets the counter and sets the 1 ms interval, whatever the answer. The answer
    // decides whether Timer5 is enabled, which the two branches below check.
    EXPECT_EQ(hub.shutdownCounter, 100000);
    EXPECT_EQ(hub.Timer5.Interval(), 1);
    // Taken before the loop moves again, so the duration measured at the end counts from the
    // question itself.
    const std::int64_t asked = h.bed.loop.monotonicMs();

    if (c.answer == MsgAnswer::No) {
        EXPECT_FALSE(hub.Timer5.Enabled());
        EXPECT_FALSE(hub.Text32.Visible());
        // A countdown that had started by mistake would quit after about 1.1 seconds, so 20 quiet
        // seconds show that none is running.
        h.advance(20'000);
        EXPECT_FALSE(h.bed.loop.quitRequested());
        EXPECT_TRUE(h.bed.forms.isLoaded<ui::GPStest>());
        // The label still says that the GPS is on for both entries, even though the button has
        // closed the port. LabelStatus below is the one that tells them apart.
        EXPECT_EQ(hub.Label5.Caption(), hub::kGpsOn);
        if (c.entry == Entry::ExitItem) {
            EXPECT_TRUE(h.serial.isOpen(3));
            EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsDataOk);
        } else {
            // The button closed the port before it asked: it stays closed, the data go stale.
            EXPECT_FALSE(h.serial.isOpen(3));
            EXPECT_EQ(hub.LabelStatus.Caption(), hub::kGpsRxData);
        }
        return;
    }

    EXPECT_TRUE(hub.Timer5.Enabled());
    EXPECT_TRUE(hub.Text32.Visible());
    // One millisecond is one tick, so the counter goes from 100000 to 99999. The clock text reads
    // that number as milliseconds: 99.999 seconds is 1 minute 39.999 seconds.
    h.advance(1);
    EXPECT_EQ(hub.Text32.Text(), "99999");
    EXPECT_EQ(hub.shutdownClockText, "00:01:39.999");
    ASSERT_TRUE(
        h.bed.loop.advanceUntil([&] { return hub.Text33.Text() == hub::kShuttingDown; }, 1'000));
    // The text is tied to a range and not to an exact tick. The counter must be below 99939, at
    // least 62 ticks down, and above 99619, at most 380 ticks down.
    EXPECT_LT(hub.shutdownCounter, 99939);
    EXPECT_GT(hub.shutdownCounter, 99939 - 320);
    ASSERT_TRUE(h.bed.loop.advanceUntil([&] { return h.bed.loop.quitRequested(); }, 5'000));
    // The program ends on the 1101st tick.
    const std::int64_t took = h.bed.loop.monotonicMs() - asked;
    // 1101 ticks of 1 ms cannot take less than 1101 ms. The upper bound leaves 9 ms of slack for
    // the loop.
    EXPECT_GE(took, 1101);
    EXPECT_LE(took, 1110);
    // At the moment the quit is requested the hub must already be unloaded and the port released,
    // so no further loop time is given before these checks.
    EXPECT_FALSE(h.bed.forms.isLoaded<ui::GPStest>());
    EXPECT_FALSE(h.serial.isOpen(3));
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

// The full cross of two entries and two answers. A new entry needs a row for either answer, and a
// name in PrintTo, which calls anything but ExitItem "ShutdownButton".
INSTANTIATE_TEST_SUITE_P(Cases, HubShutdown,
                         ::testing::Values(ShutdownCase{Entry::ExitItem, MsgAnswer::No},
                                           ShutdownCase{Entry::ShutdownButton, MsgAnswer::No},
                                           ShutdownCase{Entry::ExitItem, MsgAnswer::Yes},
                                           ShutdownCase{Entry::ShutdownButton, MsgAnswer::Yes}),
                         tolvane::test::CaseName{});

// A plain TEST shares just the suite name with the class above and does not use it as a fixture.
// It runs as HubShutdown, the parameterised cases as Cases/HubShutdown, so a filter for one does
// not select the other.
TEST(HubShutdown, ACloseRequestFromTheDesktopTakesTheExitItemsWay) {
    // Alt+F4 or a taskbar's Close reach the hub as a close event on its window.
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        // The loop runs the same assertions twice, and the trace tells which answer a failure
        // belongs to.
        SCOPED_TRACE(answer == MsgAnswer::No ? "No" : "Yes");
        // A new bed for each answer: the count of shown boxes starts from zero, and nothing of the
        // first round's hub carries over.
        HubBed h;
        h.plugReceiver(3);
        auto& hub = h.loadHub();
        h.advance(15'000);
        ASSERT_TRUE(h.serial.isOpen(3));
        h.bed.messages.queueAnswer(answer);
        // The close event must be turned into the question and then refused. If the window were
        // allowed to close, the hub would vanish before the countdown could shut things down in
        // order.
        hub.window()->close();
        ASSERT_EQ(h.bed.messages.shown().size(), 1u);
        EXPECT_EQ(h.bed.messages.last().text, "Are you sure you want to close the application ?");
        EXPECT_EQ(h.bed.messages.last().title, "Question");
        // The hub stays whatever the answer; so do the windows it loaded and the port.
        EXPECT_TRUE(h.bed.forms.isLoaded<ui::GPStest>());
        EXPECT_TRUE(h.bed.forms.isLoaded<ui::Form1>());
        EXPECT_TRUE(h.bed.forms.isLoaded<ui::NTP1>());
        EXPECT_TRUE(h.bed.forms.isLoaded<ui::Form9>());
        EXPECT_TRUE(h.serial.isOpen(3));
        if (answer == MsgAnswer::No) {
            h.advance(20'000);
            EXPECT_FALSE(h.bed.loop.quitRequested());
            EXPECT_TRUE(h.bed.forms.isLoaded<ui::GPStest>());
            EXPECT_TRUE(h.serial.isOpen(3));
        } else {
            // Yes: the shutdown sequence closes the port and ends the program.
            EXPECT_TRUE(hub.Timer5.Enabled());
            ASSERT_TRUE(h.bed.loop.advanceUntil([&] { return h.bed.loop.quitRequested(); }, 5'000));
            EXPECT_FALSE(h.serial.isOpen(3));
            // The sequence unloads the other windows along with the hub; none may be left when the
            // loop is told to quit.
            EXPECT_TRUE(h.bed.forms.loaded().empty());
        }
        EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
    }
}

// A "No" to the second question does not stop a countdown already under way, it just starts it
// over. About 500 of the 1101 ticks are used up by then, so without the restart the end would come
// some 600 ms later, and the final check for at least 1101 ms would fail.
TEST(HubShutdown, AskingAgainDuringTheCountdownRestartsItAndItEndsAnyway) {
    HubBed h;
    auto& hub = h.loadHub();
    // Long enough for the start-up countdown to finish, so the shutdown runs alone here. The next
    // test covers the overlap.
    h.advance(12'000);
    h.bed.messages.queueAnswer(MsgAnswer::Yes);
    hub.mnuFileExit.Click();
    h.advance(500);
    h.bed.messages.queueAnswer(MsgAnswer::No);
    hub.mnuFileExit.Click();
    // The box showed the countdown's clock, and the counter started over.
    EXPECT_EQ(hub.Text32.Text(), hub.shutdownClockText);
    EXPECT_EQ(hub.shutdownCounter, 100000);
    const std::int64_t asked = h.bed.loop.monotonicMs();
    ASSERT_TRUE(h.bed.loop.advanceUntil([&] { return h.bed.loop.quitRequested(); }, 5'000));
    EXPECT_GE(h.bed.loop.monotonicMs() - asked, 1101);
}

TEST(HubShutdown, DuringTheStartUpSequenceTheStatusLineStaysAndTheProgramStillEnds) {
    HubBed h;
    auto& hub = h.loadHub();
    // After 100 ms the start-up countdown has most of its 10000 ticks left, while the shutdown
    // needs 1101. The quit therefore falls in the middle of the start-up sequence.
    h.advance(100);
    h.bed.messages.queueAnswer(MsgAnswer::Yes);
    hub.mnuFileExit.Click();
    ASSERT_TRUE(h.bed.loop.advanceUntil([&] { return h.bed.loop.quitRequested(); }, 5'000));
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

// ---------------------------------------------------------------- menus

std::vector<std::string> menuCaptions(ui::GPStest& hub, const ui::Menu* parent) {
    // Gathers one menu level, without descending into submenus. A null parent selects the menu bar
    // itself, and the order is that of Controls(), which is why the tests can compare whole lists.
    std::vector<std::string> out;
    for (ui::Control* c : hub.Controls()) {
        // This check guards the cast on the next line: Controls() holds every kind of control, and
        // casting one that is not a Menu would be undefined behaviour.
        if (c->kind() != ui::ControlKind::Menu) continue;
        auto* m = static_cast<ui::Menu*>(c);
        if (m->parentMenu() == parent) out.push_back(m->Caption());
    }
    return out;
}

TEST(HubMenus, TheMenuBarAndItsItemsInOrder) {
    HubBed h;
    auto& hub = h.loadHub();
    EXPECT_EQ(
        menuCaptions(hub, nullptr),
        (std::vector<std::string>{"&File", "&Tolvane Quiet Mode 9pm to 9am", "&Time Server Tools",
                                  "&Comm Port Baud Rate", "&Minimize on Startup",
                                  "&Maximize on Startup", "&Views", "&Information"}));
    EXPECT_EQ(menuCaptions(hub, &hub.mnuFile), std::vector<std::string>{"E&xit"});
    EXPECT_EQ(menuCaptions(hub, &hub.TLQmode),
              (std::vector<std::string>{"Quiet mode On", "Quiet mode Off"}));
    EXPECT_EQ(
        menuCaptions(hub, &hub.boot),
        (std::vector<std::string>{"This generates a test Time Sync to the log file", "SNTP Source",
                                  "NTP TIME SOURCE", "Set Date Option On", "Set Date Option Off",
                                  "Set Date Manually 0ption - if GPS data available"}));
    EXPECT_EQ(
        menuCaptions(hub, &hub.baudrate),
        (std::vector<std::string>{"Only Set the Baud Rate when Time Server GPS Status is On",
                                  "Select 1200 baud", "Select 2400 baud", "Select 4800 baud",
                                  "Select 9600 baud", "Select 19200 baud", "Select 38400 baud"}));
    EXPECT_FALSE(hub.baudnote.Enabled());
    // An empty list means that this entry of the bar has no submenu. It acts when clicked itself,
    // as WindowStateAtStartUp does with it.
    EXPECT_EQ(menuCaptions(hub, &hub.minimize), std::vector<std::string>{});
    EXPECT_EQ(menuCaptions(hub, &hub.startupview),
              (std::vector<std::string>{
                  "The Options select the view on startup", "No Optional View",
                  "Matrix Screensaver", "Speaking Clock & Alarm Clock Fireworks Demo",
                  "New Year Countdown", "Clock Tower", "Daytime Clock Face",
                  "Night Time Clock Face", "Seven Segment Display", "GPS Receiver"}));
    EXPECT_FALSE(hub.vs.Enabled());
    EXPECT_EQ(menuCaptions(hub, &hub.mnuInformation), std::vector<std::string>{"Visit Website"});
    EXPECT_EQ(hub.Caption(),
              " TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.");
}

// The click changes the label at once and stores "1" or "0". The load step reads the same entry,
// so the choice survives a restart.
TEST(HubMenus, QuietModeTextsAndStore) {
    HubBed h;
    auto& hub = h.loadHub();
    hub.Qon.Click();
    EXPECT_EQ(hub.Label16.Caption(), "Quiet Mode On 9pm to 9am");
    EXPECT_EQ(h.settings.ReadSetting("quietmode", "state", ""), "1");
    hub.Qoff.Click();
    EXPECT_EQ(hub.Label16.Caption(), "Quiet Mode off");
    EXPECT_EQ(h.settings.ReadSetting("quietmode", "state", ""), "0");
}

TEST(HubMenus, ASpeedItemBeforeAnySentenceOpensNothingButStoresAndShowsGpsOn) {
    HubBed h;
    auto& hub = h.loadHub();
    h.advance(12'000);  // no receiver: the start-up sequence opened nothing
    hub.baud9600.Click();
    EXPECT_EQ(h.settings.ReadSetting("baudrate", "rate", ""), "9600");
    EXPECT_EQ(hub.Label5.Caption(), hub::kGpsOn);
    // Ports 1 to 20 are the range the start-up probe covers, so no port the hub might try is left
    // unchecked.
    for (int p = 1; p <= 20; ++p) EXPECT_FALSE(h.serial.isOpen(p));
    // The box shows the stored speed from the next minute's tick on.
    EXPECT_EQ(hub.Text26.Text(), "4800");
    // A full minute contains one tick of the settings timer wherever in its period the click fell.
    // The 4800 seen before it is the speed that the start-up open step stored on this first run.
    h.advance(60'000);
    EXPECT_EQ(hub.Text26.Text(), "9600");
}

class HubSpeedItems : public ::testing::TestWithParam<int> {};

TEST_P(HubSpeedItems, WhileDataArriveThePortIsReopenedAtTheChosenSpeed) {
    const int rate = GetParam();
    HubBed h;
    h.plugReceiver(3);
    auto& hub = h.loadHub();
    h.advance(15'000);
    // Once the main loop runs without data this box is empty, so text in it confirms that
    // sentences arrive. That is the condition under which a speed item reopens the port.
    ASSERT_FALSE(hub.Text8.Text().empty());
    ui::Menu* items[] = {&hub.baud1200, &hub.baud2400,  &hub.baud4800,
                         &hub.baud9600, &hub.baud19200, &hub.baud38400};
    // Runs parallel to the items above: the same index must mean the same speed. A test parameter
    // missing from this list would click nothing.
    const int rates[] = {1200, 2400, 4800, 9600, 19200, 38400};
    for (int i = 0; i < 6; ++i)
        if (rates[i] == rate) items[i]->Click();
    EXPECT_TRUE(h.serial.isOpen(3));
    // The device keeps the settings of its successive opens, and the start-up has already added
    // "4800,N,8,1". The last entry is the one the click caused, for example "9600,N,8,1".
    EXPECT_EQ(h.serial.device(3).openedWith.back(), std::to_string(rate) + ",N,8,1");
    EXPECT_EQ(h.settings.ReadSetting("baudrate", "rate", ""), std::to_string(rate));
}

INSTANTIATE_TEST_SUITE_P(Rates, HubSpeedItems,
                         ::testing::Values(1200, 2400, 4800, 9600, 19200, 38400),
                         tolvane::test::CaseName{});

TEST(HubMenus, ASpeedItemDuringShutdownLeavesTheGpsTextAlone) {
    HubBed h;
    auto& hub = h.loadHub();
    // Setting the counter by hand puts the hub into its shutdown state without running the timer.
    // The label still holds its load-time text, which the click must leave alone, while the speed
    // is stored as usual.
    hub.shutdownCounter = 99939;
    hub.baud4800.Click();
    EXPECT_EQ(hub.Label5.Caption(), hub::kGpsOff);
    EXPECT_EQ(h.settings.ReadSetting("baudrate", "rate", ""), "4800");
}

// With nothing stored the hub starts minimised. The two items act at once and also store the state
// for the next start, "1" for normal and "0" for minimised. "Maximize" gives the normal state, not
// a maximised window.
TEST(HubMenus, WindowStateAtStartUp) {
    HubBed h;
    auto& hub = h.loadHub();
    EXPECT_EQ(hub.WindowState(), ui::vbMinimized);
    hub.Maximize.Click();
    EXPECT_EQ(hub.WindowState(), ui::vbNormal);
    EXPECT_EQ(h.settings.ReadSetting("WindowStateGPS", "ON", ""), "1");
    hub.minimize.Click();
    EXPECT_EQ(hub.WindowState(), ui::vbMinimized);
    EXPECT_EQ(h.settings.ReadSetting("WindowStateGPS", "ON", ""), "0");
}

// Button numbers do not follow the offsets. From left to right the buttons are Option3, Option1,
// Option2 and Option4, and they stand for 0, 1, 2 and 3 seconds.
TEST(HubMenus, TheSyncOffsetButtons) {
    HubBed h;
    auto& hub = h.loadHub();
    // Places: only the circles show.
    EXPECT_EQ(hub.Option3.Left(), 10320);
    EXPECT_EQ(hub.Option1.Left(), 10635);
    EXPECT_EQ(hub.Option2.Left(), 10935);
    EXPECT_EQ(hub.Option4.Left(), 11250);
    EXPECT_EQ(hub.Option4.Width(), 225);
    EXPECT_EQ(hub.Option4.Height(), 195);

    // The button is held by reference, so a Pick acts on the hub's own control and its address can
    // be compared with those of the four buttons below.
    struct Pick {
        ui::OptionButton& button;
        int seconds;
    };
    // The offset is 0 after a first load, and the picks then go 2, 0, 3, 1. No pick repeats the
    // current offset, so every step is a real change.
    for (Pick p :
         {Pick{hub.Option2, 2}, Pick{hub.Option3, 0}, Pick{hub.Option4, 3}, Pick{hub.Option1, 1}}) {
        p.button.setValue(true);
        EXPECT_EQ(hub.syncOffsetSeconds, p.seconds);
        EXPECT_EQ(h.settings.ReadSetting("TimeSyncOffset", "ON", ""), std::to_string(p.seconds));
        // Picking one button must clear the other three; the hub would otherwise show two offsets
        // at once.
        for (ui::OptionButton* o : {&hub.Option1, &hub.Option2, &hub.Option3, &hub.Option4})
            EXPECT_EQ(o->Value(), o == &p.button) << o->Name();
    }
    // The minute's tick selects the button of the stored value.
    h.settings.WriteSetting("TimesyncOffSet", "ON", "2");
    // Calling the tick directly runs the minute's work without moving the clock. The value was
    // written under a key whose letter case differs from the one read above, and it must still be
    // found: setting names match regardless of case.
    hub.Timer3.tick();
    EXPECT_EQ(hub.Text27.Text(), "2");
    EXPECT_TRUE(hub.Option2.Value());
    EXPECT_EQ(hub.syncOffsetSeconds, 2);
    // The leftmost button stores "0" and stays selected after the next tick.
    hub.Option3.setValue(true);
    hub.Timer3.tick();
    EXPECT_EQ(hub.Text27.Text(), "0");
    EXPECT_TRUE(hub.Option3.Value());
}

// One view item and what its click must do. The item is a pointer to member because the table is
// built before any hub exists; the test applies it to the hub it has loaded. The steps are
// compared in order, so they also fix that the old views are unloaded before the new one is shown.
struct ViewCase {
    ui::Menu ui::GPStest::*item;
    const char* startupview;  // nullptr: not written
    bool minimises;
    ViewLog steps;
};

// The last step names the case, as in "show Form11 view 5". A null view is replaced by a word
// because streaming a null character pointer is undefined.
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << (c.steps.empty() ? std::string("nothing") : c.steps.back()) << " view "
        << (c.startupview ? c.startupview : "unstored");
}

class HubViewItems : public ::testing::TestWithParam<ViewCase> {};

TEST_P(HubViewItems, StoreMinimiseCloseAndShow) {
    const ViewCase& c = GetParam();
    HubBed h;
    // Without this a first run would start minimised, and it could not be seen whether the click
    // minimised the hub.
    h.settings.WriteSetting("WindowStateGPS", "ON", "1");
    auto& hub = h.loadHub();
    ASSERT_EQ(hub.WindowState(), ui::vbNormal);
    (hub.*(c.item)).Click();
    EXPECT_EQ(h.views, c.steps);
    // The default "unset" keeps an entry that was never written apart from one written as an empty
    // string.
    EXPECT_EQ(h.settings.ReadSetting("startupview", "ON", "unset"),
              c.startupview ? c.startupview : "unset");
    EXPECT_EQ(hub.WindowState(), c.minimises ? ui::vbMinimized : ui::vbNormal);
    // An item that minimises the hub also stores "0", so the next start is minimised too. The
    // others must leave the "1" written above.
    EXPECT_EQ(h.settings.ReadSetting("WindowStateGPS", "ON", ""), c.minimises ? "0" : "1");
}

// The stored numbers are what the load step uses to reopen a view, such as "4" for Form10, so they
// must agree with it. The unload lists differ from item to item and are matched exactly, so one
// shared list would not do. The first row unloads views and shows none; the last stores nothing,
// so its view is not reopened at start-up.
INSTANTIATE_TEST_SUITE_P(
    Items, HubViewItems,
    ::testing::Values(
        ViewCase{&ui::GPStest::none,
                 "0",
                 false,
                 {"unload Form10", "unload Form11", "unload Form12", "unload Tolvane",
                  "unload TolvanePro", "unload TolvanePro2"}},
        ViewCase{&ui::GPStest::cmdmatrix, "8", false, {"show frmDesktop"}},
        ViewCase{
            &ui::GPStest::cmdSpkclock,
            "5",
            true,
            {"unload Form12", "unload Form2", "unload Form4", "unload Form10", "unload Tolvane",
             "unload TolvanePro", "unload TolvanePro2", "unload frmDesktop", "show Form11"}},
        ViewCase{&ui::GPStest::NewYearCountdown,
                 "7",
                 true,
                 {"unload Form10", "unload Form11", "unload Tolvane", "unload TolvanePro",
                  "unload TolvanePro2", "unload frmDesktop", "show Form12"}},
        ViewCase{&ui::GPStest::ct,
                 "1",
                 true,
                 {"unload Form2", "unload Form4", "unload Form10", "unload Form11", "unload Form12",
                  "unload TolvanePro", "unload TolvanePro2", "unload frmDesktop", "show Tolvane"}},
        ViewCase{&ui::GPStest::dcf,
                 "2",
                 true,
                 {"unload Form2", "unload Form4", "unload Form10", "unload Form11", "unload Form12",
                  "unload Tolvane", "unload TolvanePro2", "unload frmDesktop", "show TolvanePro"}},
        ViewCase{&ui::GPStest::ntcf,
                 "3",
                 true,
                 {"unload Form2", "unload Form10", "unload Form11", "unload Form12",
                  "unload Tolvane", "unload TolvanePro", "unload frmDesktop", "show TolvanePro2"}},
        ViewCase{&ui::GPStest::ssd,
                 "4",
                 true,
                 {"unload Form2", "unload Form11", "unload Form12", "unload Tolvane",
                  "unload TolvanePro", "unload TolvanePro2", "unload frmDesktop", "show Form10"}},
        ViewCase{&ui::GPStest::gpsreceiver,
                 "6",
                 true,
                 {"unload Form2", "unload Form4", "unload Form10", "unload Form11", "unload Form12",
                  "unload TolvanePro", "unload TolvanePro2", "unload frmDesktop", "show Form7"}},
        ViewCase{&ui::GPStest::cmdweb,
                 nullptr,
                 false,
                 {"unload Form10", "unload Form11", "unload Form12", "unload Tolvane",
                  "unload TolvanePro", "unload TolvanePro2", "show Form4"}}),
    tolvane::test::CaseName{});

// The load step has already loaded both windows hidden, so the items just make them visible. They
// are not views: the view log stays empty, and no open view is unloaded for them.
TEST(HubMenus, TheNetworkTimeItemsShowTheirWindows) {
    HubBed h;
    auto& hub = h.loadHub();
    EXPECT_FALSE(h.bed.forms.get<ui::Form9>().Visible());
    hub.SNTP.Click();
    EXPECT_TRUE(h.bed.forms.get<ui::Form9>().Visible());
    hub.NTP.Click();
    EXPECT_TRUE(h.bed.forms.get<ui::NTP1>().Visible());
    EXPECT_TRUE(h.views.empty());
    // A closed network window comes back hidden at the next 500 ms read.
    h.bed.forms.unload<ui::NTP1>();
    h.advance(600);
    EXPECT_TRUE(h.bed.forms.isLoaded<ui::NTP1>());
    EXPECT_FALSE(h.bed.forms.get<ui::NTP1>().Visible());
}

TEST(HubMenus, TheSntpLineNamesTheServer) {
    HubBed h;
    auto& hub = h.loadHub();
    h.advance(600);
    // rfind with position 0 can match at the very start or not at all, so this is a test for a
    // prefix. The text after the server's name varies and is left out; the space after the name
    // stops a longer name from matching.
    EXPECT_EQ(hub.Label38.Caption().rfind(
                  "SNTP Time " + h.bed.forms.get<ui::Form9>().SNTPClient.Server() + " ", 0),
              0u)
        << hub.Label38.Caption();
}

// ---------------------------------------------------------------- power

struct PowerCase {
    // When false, the status call fails and the record of the case must not reach the labels.
    bool readable;
    platform::PowerStatusRecord record;
    const char* source;  // after a first update from mains
    const char* battery;
};

// The casts make the fields print as numbers even where they are byte-sized and would otherwise be
// streamed as characters.
void PrintTo(const PowerCase& c, std::ostream* os) {
    *os << (c.readable ? "" : "unreadable ") << "line " << int(c.record.acLineStatus) << " charge "
        << int(c.record.batteryPercent);
}

class HubPower : public ::testing::TestWithParam<PowerCase> {};

// Starts on mains so that both labels have a known text, then changes the power status behind the
// hub's back. The hub polls, so the new status may show at the 50-second tick and not before.
TEST_P(HubPower, TextsAtLoadAndEveryFiftySeconds) {
    const PowerCase& c = GetParam();
    HubBed h;
    h.power.record = {1, 100, -1};
    auto& hub = h.loadHub();
    // Both labels are filled by the load step.
    EXPECT_EQ(hub.lbl2.Caption(), "Tolvane Time Server Running On AC Power");
    // A remaining time of -1 second keeps its sign but rounds to no hours and no minutes, hence
    // "-0h00m".
    EXPECT_EQ(hub.lbl_BatteryLife.Caption(), "100% - -0h00m  Battery Time Remaining");
    EXPECT_EQ(hub.ProgressBar1.Value(), 100);
    EXPECT_FALSE(hub.ProgressBar1.Visible());

    h.power.ok = c.readable;
    h.power.record = c.record;
    // No loop time has passed since the load, so this stops exactly 1 ms before the first tick at
    // 50000 ms. Any advance added earlier in the test would break the check.
    h.advance(49'999);
    EXPECT_EQ(hub.lbl_BatteryLife.Caption(), "100% - -0h00m  Battery Time Remaining");
    h.advance(1);
    EXPECT_EQ(hub.lbl2.Caption(), c.source);
    EXPECT_EQ(hub.lbl_BatteryLife.Caption(), c.battery);
}

// The third number of a record is the remaining time in seconds: 5400 gives 1h30m, 45000 gives
// 12h30m and 60 gives 0h01m, with the minutes padded to two digits and the hours not. The
// percentage is shown as it comes, even 255. In the unreadable case the line status counts as 0,
// which reads as running on batteries.
INSTANTIATE_TEST_SUITE_P(Cases, HubPower,
                         ::testing::Values(PowerCase{true,
                                                     {0, 80, 5400},
                                                     "Tolvane Time Server Running On Batteries !!!",
                                                     "80% - 1h30m  Battery Time Remaining"},
                                           PowerCase{true,
                                                     {0, 55, 45000},
                                                     "Tolvane Time Server Running On Batteries !!!",
                                                     "55% - 12h30m  Battery Time Remaining"},
                                           PowerCase{true,
                                                     {0, 7, 60},
                                                     "Tolvane Time Server Running On Batteries !!!",
                                                     "7% - 0h01m  Battery Time Remaining"},
                                           PowerCase{true,
                                                     {1, 255, -1},
                                                     "Tolvane Time Server Running On AC Power",
                                                     "255% - -0h00m  Battery Time Remaining"},
                                           // An unknown line status keeps the last text.
                                           PowerCase{true,
                                                     {255, 42, 3600},
                                                     "Tolvane Time Server Running On AC Power",
                                                     "42% - 1h00m  Battery Time Remaining"},
                                           // A status that cannot be read at all: the zero record.
                                           PowerCase{false,
                                                     {1, 99, 99},
                                                     "Tolvane Time Server Running On Batteries !!!",
                                                     "0% - 0h00m  Battery Time Remaining"}),
                         tolvane::test::NumberedCaseName{});

}  // namespace
}  // namespace tolvane::hubtest
