// The window runtime: window lifetime through the registry, handlers, timers in virtual
// time, option buttons, the error rule and message boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "platform/regional/RegionalFormats.h"
#include "support/FormTestBed.h"

using namespace tolvane;
using namespace tolvane::ui;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using test::FormTestBed;

namespace {

// Variables of the test window kept for the whole run.
struct ProbeState {
    // Kept by the registry and not by the window, so the counts can still be read after the
    // instance that raised them is destroyed.
    int loads = 0;
    int unloads = 0;
};

// Raised by the constructor and lowered by the destructor, which lets a test tell a window that is
// merely no longer loaded from one really destroyed. Tests compare it with absolute values, so
// each test must leave no probe alive.
int gLiveProbes = 0;

// A window with a little of everything, its events recorded in order.
class frmProbe : public Form {
  public:
    // Values set here are the design values a newly created instance starts with. Handlers are
    // attached here too, so they exist before Form_Load runs.
    explicit frmProbe(FormContext& ctx) : Form(ctx, "frmProbe") {
        ++gLiveProbes;
        setCaption("Probe");
        Move(0, 0, 6000, 4500);
        txtPort.setText("0");
        lblStatus.setCaption("GPS Off");
        Timer1.onTimer([this] { Timer1_Timer(); });
        cmdClose.setCaption("Close GPS");
        cmdClose.onClick([this] { cmdClose_Click(); });
        cmdOuter.onClick([this] { cmdOuter_Click(); });
        Option1.onClick([this] { log.push_back("Option1_Click"); });
        Option2.onClick([this] { log.push_back("Option2_Click"); });
        Option3.onClick([this] { log.push_back("Option3_Click"); });
        Option4.onClick([this] { log.push_back("Option4_Click"); });
        chkErr.onClick([this] { log.push_back("chkErr_Click"); });
        // Attached after the setText() above, so the design text cannot add an entry. Tests that
        // expect the log to hold just Form_Load depend on this order.
        txtPort.onChange([this] { log.push_back("txtPort_Change"); });
    }
    ~frmProbe() override { --gLiveProbes; }

    TextBox txtPort{*this, "txtPort"};
    Label lblStatus{*this, "lblStatus"};
    CommandButton cmdClose{*this, "cmdClose"};
    CommandButton cmdOuter{*this, "cmdOuter"};
    // Off at the start: a test has to enable it, and the first tick then comes 1000 ms later.
    Timer Timer1{*this, "Timer1", 1000, false};
    OptionButton Option1{*this, "Option1"};
    OptionButton Option2{*this, "Option2"};
    // Must be declared before Option3 and Option4, which take it as their container while the
    // members are being initialised. The container decides the group, so these two are exclusive
    // apart from Option1 and Option2.
    Frame Frame1{*this, "Frame1"};
    OptionButton Option3{Frame1, "Option3"};
    OptionButton Option4{Frame1, "Option4"};
    CheckBox chkErr{*this, "chkErr"};

    std::vector<std::string> log;
    // Loop time of each tick in milliseconds, from which the tests work out when a countdown
    // began.
    std::vector<std::int64_t> ticks;
    bool unloadOnTick = false;
    bool cancelUnload = false;
    bool throwOnTick = false;
    // Stays -1 until the window is first asked whether it may unload.
    int lastUnloadMode = -1;

  private:
    void Form_Load() override {
        ++forms().state<ProbeState>().loads;
        log.push_back("Form_Load");
    }
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override {
        lastUnloadMode = UnloadMode;
        log.push_back("Form_QueryUnload");
        // Written on each query, so a test can refuse one unload and allow the next by changing
        // the flag.
        Cancel = cancelUnload;
    }
    void Form_Unload(bool&) override {
        ++forms().state<ProbeState>().unloads;
        log.push_back("Form_Unload");
    }
    void Timer1_Timer() {
        // Recorded before the throw and the unload below, so a tick that fails or closes the
        // window is still counted.
        ticks.push_back(services().loop->monotonicMs());
        if (throwOnTick) throw std::runtime_error("Overflow");
        if (unloadOnTick) {
            // Takes the window out of the registry at once but leaves the object alive until this
            // handler returns. Destroying it here would free the members the next statement uses.
            Unload();
            // Reading own controls after Unload is still safe until the handler returns.
            lblStatus.setCaption("unloaded");
        }
    }
    void cmdClose_Click() {
        log.push_back("cmdClose_Click");
        lblStatus.setCaption("GPS Closed");
    }
    void cmdOuter_Click() {
        log.push_back("before");
        cmdClose.Click();  // pressing a button in code runs its handler at once
        // Reads the caption that the nested handler has just set, so the log entry proves that
        // handler had finished and was not merely queued.
        log.push_back("after: " + lblStatus.Caption());
    }
};

// Stands for a second window that depends on the probe: each tick reads the probe through the
// registry and can press its button, which puts one window's handler inside another's.
class frmReader : public Form {
  public:
    explicit frmReader(FormContext& ctx) : Form(ctx, "frmReader") {
        Timer1.onTimer([this] { Timer1_Timer(); });
    }
    // Runs without being enabled by a test, so the first tick comes 500 ms after the window is
    // created.
    Timer Timer1{*this, "Timer1", 500};
    Label Label35{*this, "Label35"};
    bool pressClose = false;
    bool catchInner = false;
    std::string caught;

  private:
    void Timer1_Timer() {
        // Reading a window that is not loaded creates it, hidden.
        Label35.setCaption(forms().get<frmProbe>().lblStatus.Caption());
        if (pressClose) {
            if (catchInner) {
                try {
                    // The press is a plain nested call, so an exception from the probe's handler
                    // unwinds into this try block. In the branch without it, the exception leaves
                    // the tick.
                    forms().get<frmProbe>().cmdClose.Click();
                } catch (const std::exception& e) {
                    caught = e.what();
                }
            } else {
                forms().get<frmProbe>().cmdClose.Click();
            }
        }
    }
};

TEST(Forms, FirstReferenceCreatesTheWindowHiddenAndRunsItsLoadStepOnce) {
    FormTestBed bed;
    EXPECT_FALSE(bed.forms.isLoaded<frmProbe>());
    frmProbe& f = bed.forms.get<frmProbe>();
    EXPECT_TRUE(bed.forms.isLoaded<frmProbe>());
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(f.window()->isVisible());
    // The same address means the second reference found the loaded instance and did not build
    // another.
    EXPECT_EQ(&bed.forms.get<frmProbe>(), &f);
    EXPECT_EQ(f.log, std::vector<std::string>{"Form_Load"});
    bed.forms.show<frmProbe>();
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.window()->isVisible());
    // Neither the repeated get() nor show() ran the load step again.
    EXPECT_EQ(bed.forms.state<ProbeState>().loads, 1);
}

TEST(Forms, AWindowReadAfterUnloadComesBackHiddenWithDesignValuesAndAFreshLoadStep) {
    FormTestBed bed;
    frmProbe& first = bed.forms.show<frmProbe>();
    first.txtPort.setText("3");
    first.lblStatus.setCaption("GPS On");
    first.Timer1.setEnabled(true);
    // The instance is destroyed by this call, so the reference `first` must not be used from here
    // on.
    ASSERT_TRUE(bed.forms.unload<frmProbe>());
    EXPECT_EQ(bed.forms.state<ProbeState>().unloads, 1);
    EXPECT_FALSE(bed.forms.isLoaded<frmProbe>());
    EXPECT_EQ(gLiveProbes, 0);  // unloaded outside any handler: gone at once

    frmProbe& again = bed.forms.get<frmProbe>();
    EXPECT_FALSE(again.Visible());
    EXPECT_EQ(again.txtPort.Text(), "0");
    EXPECT_EQ(again.lblStatus.Caption(), "GPS Off");
    // The running state is a design value as well: the timer enabled on the old instance does not
    // carry over.
    EXPECT_FALSE(again.Timer1.Enabled());
    EXPECT_EQ(again.log, std::vector<std::string>{"Form_Load"});
    // The variables kept outside the instance survive: two load steps counted.
    EXPECT_EQ(bed.forms.state<ProbeState>().loads, 2);
    EXPECT_EQ(gLiveProbes, 1);
}

TEST(Forms, AWindowUnloadedFromItsOwnTickIsDestroyedAfterTheTickAndReadAgainAfresh) {
    FormTestBed bed;
    frmProbe& f = bed.forms.get<frmProbe>();
    f.unloadOnTick = true;
    f.Timer1.setEnabled(true);
    // The tick at 1000 unloads the window. By the time advance() returns the handler is over, so
    // the delayed destruction has taken place.
    bed.advance(1000);
    EXPECT_FALSE(bed.forms.isLoaded<frmProbe>());
    EXPECT_EQ(gLiveProbes, 0);
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
    bed.advance(5000);  // no tick of the dead window
    EXPECT_EQ(bed.loop.activeTimers(), 0);

    frmProbe& again = bed.forms.get<frmProbe>();
    // The tick wrote "unloaded" into the old label; the design caption shows that this is a new
    // instance.
    EXPECT_EQ(again.lblStatus.Caption(), "GPS Off");
    EXPECT_EQ(bed.forms.state<ProbeState>().loads, 2);
}

TEST(Forms, UnloadedWindowsLeaveNoWidgetsBehind) {
    // Taken before the test bed exists, so the comparison at the end also covers widgets the bed
    // itself may create.
    const auto before = QApplication::allWidgets().size();
    {
        FormTestBed bed;
        bed.forms.show<frmProbe>();
        // At least eleven more: the window and its ten visible controls. Timer1 is not counted
        // among them.
        EXPECT_GT(QApplication::allWidgets().size(), before + 10);
        bed.forms.unload<frmProbe>();
        // Leaves a hidden window loaded on purpose, so the end of the scope has to clean up one
        // that was never unloaded.
        bed.forms.get<frmProbe>();
    }
    EXPECT_EQ(QApplication::allWidgets().size(), before);
}

TEST(Forms, AnotherWindowsTimerReadingAClosedWindowCreatesItAgain) {
    FormTestBed bed;
    bed.forms.get<frmReader>();
    bed.advance(500);
    ASSERT_TRUE(bed.forms.isLoaded<frmProbe>());
    EXPECT_EQ(bed.forms.get<frmReader>().Label35.Caption(), "GPS Off");
    bed.forms.unload<frmProbe>();
    // The reader's second tick, at 1000, finds no probe and creates one; that is the second load
    // step counted below.
    bed.advance(500);
    EXPECT_TRUE(bed.forms.isLoaded<frmProbe>());
    EXPECT_FALSE(bed.forms.get<frmProbe>().Visible());
    EXPECT_EQ(bed.forms.state<ProbeState>().loads, 2);
}

TEST(Forms, QueryUnloadCanCancelAndTellsTheCloseBoxFromCode) {
    FormTestBed bed;
    frmProbe& f = bed.forms.show<frmProbe>();
    f.cancelUnload = true;
    // Goes through the Qt window, so the query is told vbFormControlMenu, while unload() in code
    // reports vbFormCode. Both respect a refusal, and unload() returns false for it.
    f.window()->close();  // the close box
    EXPECT_TRUE(bed.forms.isLoaded<frmProbe>());
    EXPECT_EQ(f.lastUnloadMode, vbFormControlMenu);
    EXPECT_FALSE(bed.forms.unload<frmProbe>());
    EXPECT_EQ(f.lastUnloadMode, vbFormCode);
    f.cancelUnload = false;
    // This close is allowed and the window goes away, so `f` must not be used after it.
    f.window()->close();
    EXPECT_FALSE(bed.forms.isLoaded<frmProbe>());
    // The last window is gone: the program ends.
    EXPECT_TRUE(bed.loop.quitRequested());
    EXPECT_EQ(bed.loop.exitCode(), 0);
}

TEST(Forms, AWindowMayMinimiseOnItsCloseBoxInsteadOfClosing) {
    struct frmClock : Form {
        explicit frmClock(FormContext& ctx) : Form(ctx, "frmClock") {}
        int resizes = 0;
        void Form_QueryUnload(bool& Cancel, int UnloadMode) override {
            // Refuses the close box alone. An unload from code comes with another mode and passes,
            // without which the last step of this test could not remove the window.
            if (UnloadMode == vbFormControlMenu) {
                Cancel = true;
                setWindowState(vbMinimized);
            }
        }
        void Form_Resize() override { ++resizes; }
    };
    FormTestBed bed;
    frmClock& f = bed.forms.show<frmClock>();
    f.window()->close();
    EXPECT_TRUE(bed.forms.isLoaded<frmClock>());
    EXPECT_EQ(f.WindowState(), vbMinimized);
    EXPECT_TRUE(f.window()->isMinimized());
    // Just the minimising counts: showing the window raised no resize event.
    EXPECT_EQ(f.resizes, 1);
    f.setWindowState(vbNormal);
    EXPECT_FALSE(f.window()->isMinimized());
    EXPECT_TRUE(bed.forms.unload<frmClock>());  // from code it closes
}

TEST(Forms, PressingAButtonInCodeRunsItsHandlerAtOnceInsideTheCaller) {
    FormTestBed bed;
    frmProbe& f = bed.forms.get<frmProbe>();
    f.cmdOuter.Click();
    EXPECT_EQ(f.log, (std::vector<std::string>{"Form_Load", "before", "cmdClose_Click",
                                               "after: GPS Closed"}));
    // A click on screen goes the same way.
    static_cast<QAbstractButton*>(f.cmdClose.widget())->click();
    // The entry before this press was "after: GPS Closed", so a match here can come only from the
    // press on the widget.
    EXPECT_EQ(f.log.back(), "cmdClose_Click");
}

TEST(Forms, SelectingAnOptionButtonRunsItsClickOnlyForAChangeWithOneGroupPerContainer) {
    FormTestBed bed;
    frmProbe& f = bed.forms.get<frmProbe>();
    // Drops the Form_Load entry, so the comparison below sees clicks alone.
    f.log.clear();
    f.Option1.setValue(true);
    f.Option3.setValue(true);  // another container: Option1 stays selected
    EXPECT_TRUE(f.Option1.Value());
    EXPECT_TRUE(f.Option3.Value());
    f.Option2.setValue(true);
    EXPECT_FALSE(f.Option1.Value());
    EXPECT_TRUE(f.Option2.Value());
    EXPECT_TRUE(f.Option3.Value());
    f.Option2.setValue(true);  // already selected: nothing runs
    // Clearing the selected button leaves its group with none selected and runs no handler, so the
    // log holds three entries after five assignments.
    f.Option2.setValue(false);
    EXPECT_FALSE(f.Option2.Value());
    EXPECT_EQ(f.log, (std::vector<std::string>{"Option1_Click", "Option3_Click", "Option2_Click"}));
    // A click on screen on the other button of the frame.
    static_cast<QAbstractButton*>(f.Option4.widget())->click();
    EXPECT_TRUE(f.Option4.Value());
    EXPECT_FALSE(f.Option3.Value());
    EXPECT_TRUE(static_cast<QAbstractButton*>(f.Option4.widget())->isChecked());
    EXPECT_FALSE(static_cast<QAbstractButton*>(f.Option3.widget())->isChecked());
    EXPECT_EQ(f.log.back(), "Option4_Click");
}

TEST(Forms, CheckBoxAndTextBoxRaiseTheirEventsOnAChangeOnly) {
    FormTestBed bed;
    frmProbe& f = bed.forms.get<frmProbe>();
    f.log.clear();
    f.chkErr.setValue(vbChecked);
    f.chkErr.setValue(vbChecked);
    // The third state is a change from checked and counts as a click, so three assignments give
    // two entries.
    f.chkErr.setValue(vbGrayed);
    f.txtPort.setText("3");
    f.txtPort.setText("3");
    EXPECT_EQ(f.log, (std::vector<std::string>{"chkErr_Click", "chkErr_Click", "txtPort_Change"}));
    // The exception reaches the test because the setter is called directly here, outside any
    // event.
    EXPECT_THROW(f.chkErr.setValue(3), RuntimeError);
}

TEST(Forms, SwitchingOnARunningWindowTimerKeepsItsFirstCountdown) {
    FormTestBed bed;
    frmProbe& f = bed.forms.get<frmProbe>();
    f.Timer1.setEnabled(true);  // countdown from 0
    bed.advance(700);
    f.Timer1.setEnabled(true);  // already on: nothing restarts
    // Time is now 1100. Had the second enable restarted the countdown, the first tick would be due
    // at 1700 and the list would still be empty.
    bed.advance(400);
    EXPECT_EQ(f.ticks, (std::vector<std::int64_t>{1000}));
    f.Timer1.setEnabled(false);
    f.Timer1.setEnabled(true);  // off then on: a fresh countdown from 1100
    bed.advance(1000);
    EXPECT_EQ(f.ticks, (std::vector<std::int64_t>{1000, 2100}));
    f.Timer1.setInterval(300);  // a new interval restarts too
    // The interval changed at 2100, so the tick falls at 2100 + 300 = 2400 and not at the 3100 of
    // the old interval.
    bed.advance(300);
    EXPECT_EQ(f.ticks.back(), 2400);
}

TEST(Forms, ABlockingWaitInAHandlerSwallowsTicksAndDeliversOneLate) {
    FormTestBed bed;
    frmProbe& f = bed.forms.get<frmProbe>();
    f.Timer1.setEnabled(true);
    f.cmdClose.onClick([&] { bed.loop.blockFor(6500); });  // a chime played synchronously
    bed.advance(1500);
    f.cmdClose.Click();  // at 1500, holds the thread until 8000
    // 1500 + 6500: the wait moves virtual time on without giving the loop a chance to deliver
    // ticks, so the list is unchanged on the next line.
    EXPECT_EQ(bed.loop.monotonicMs(), 8000);
    EXPECT_EQ(f.ticks, (std::vector<std::int64_t>{1000}));
    bed.advance(0);  // the loop has the thread again: the ticks due at 2000..7000 come once
    EXPECT_EQ(f.ticks, (std::vector<std::int64_t>{1000, 8000}));
    // The late tick is not followed by the ones missed: the next comes a full interval later, at
    // 9000.
    bed.advance(1000);
    EXPECT_EQ(f.ticks, (std::vector<std::int64_t>{1000, 8000, 9000}));
}

TEST(ErrorRule, AnExceptionEscapingATickEndsTheProgramWithAnErrorBox) {
    FormTestBed bed;
    frmProbe& f = bed.forms.show<frmProbe>();
    f.throwOnTick = true;
    f.Timer1.setEnabled(true);
    bed.advance(1000);
    ASSERT_TRUE(bed.forms.failed());
    EXPECT_EQ(bed.forms.fatalError(), "Run-time error: Overflow");
    ASSERT_EQ(bed.messages.shown().size(), 1u);
    EXPECT_EQ(bed.messages.last().title, "TOLVANEGPSTime");
    EXPECT_EQ(bed.messages.last().text, "Run-time error: Overflow");
    EXPECT_EQ(bed.messages.last().icon, MsgIcon::Critical);
    EXPECT_TRUE(bed.loop.quitRequested());
    EXPECT_EQ(bed.loop.exitCode(), 1);
    // The window is hidden but its object lives on, which is why `f` can still be read and pressed
    // below.
    EXPECT_FALSE(f.window()->isVisible());
    // Nothing runs any more: no further ticks, no clicks.
    bed.advance(5000);
    EXPECT_EQ(f.ticks.size(), 1u);
    // After a failure even a press from code runs nothing; otherwise cmdOuter_Click would have
    // added "before" to the log.
    f.cmdOuter.Click();
    EXPECT_EQ(f.log.back(), "Form_Load");
}

TEST(ErrorRule, TheMessageNamesTheErrorAndItsNumberForLoadStepsToo) {
    // Pairs something to throw with the text expected for it. The project's own errors carry a
    // number that goes into the text, a standard exception gives its what() alone, and a thrown
    // int has no text at all.
    struct Case {
        std::function<void()> fail;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[] { throw RuntimeError(380, "Invalid property value", "SNTPClient"); },
         "Run-time error '380': Invalid property value"},
        {[] { throw OverflowError(); }, "Run-time error '6': Overflow"},
        {[] { throw ConversionError(); }, "Run-time error '13': Type mismatch"},
        {[] { throw std::runtime_error("File not found"); }, "Run-time error: File not found"},
        {[] { throw 42; }, "Run-time error: unknown error"},
    };
    struct frmBroken : Form {
        explicit frmBroken(FormContext& ctx) : Form(ctx, "frmBroken") {}
        // The function comes from the registry because get() builds the window itself and leaves
        // the test no way to pass it an argument.
        void Form_Load() override { forms().state<std::function<void()>>()(); }
    };
    for (const Case& c : cases) {
        // A new bed for each case, since a registry that has failed runs no more handlers.
        FormTestBed bed;
        bed.forms.state<std::function<void()>>() = c.fail;
        // The load step throws inside this call, yet get() returns normally: the error is caught
        // on the way and reported through the registry.
        bed.forms.get<frmBroken>();
        EXPECT_EQ(bed.forms.fatalError(), c.message);
        EXPECT_EQ(bed.messages.last().text, c.message);
        EXPECT_EQ(bed.loop.exitCode(), 1);
    }
}

TEST(ErrorRule, AnErrorInAHandlerCalledFromCodeGoesToTheCaller) {
    FormTestBed bed;
    frmReader& r = bed.forms.get<frmReader>();
    // Loads the probe before the reader's first tick, so that tick finds this instance with the
    // throwing handler and not a newly built one.
    bed.forms.get<frmProbe>().cmdClose.onClick([] { throw std::runtime_error("Port closed"); });
    r.pressClose = true;
    r.catchInner = true;
    bed.advance(500);
    EXPECT_EQ(r.caught, "Port closed");
    EXPECT_FALSE(bed.forms.failed());
    r.catchInner = false;  // nobody catches it now: the error rule
    // The tick at 1000 presses the button again, now outside the try block, so the exception
    // escapes the outermost handler and ends the program.
    bed.advance(500);
    EXPECT_EQ(bed.forms.fatalError(), "Run-time error: Port closed");
}

TEST(ErrorRule, AClickOnScreenThatThrowsIsCaughtAtTheEventAndEndsTheProgram) {
    FormTestBed bed;
    frmProbe& f = bed.forms.show<frmProbe>();
    f.cmdClose.onClick([] { throw std::out_of_range("Subscript out of range"); });
    // Qt does not support exceptions passing through its event and signal code, so the error has
    // to be stopped before it gets back there. The test sees click() return normally.
    static_cast<QAbstractButton*>(f.cmdClose.widget())->click();
    EXPECT_EQ(bed.forms.fatalError(), "Run-time error: Subscript out of range");
}

TEST(MessageBoxes, ScriptedAnswersAreGivenInOrderAndEveryBoxIsRecorded) {
    FormTestBed bed;
    frmProbe& f = bed.forms.get<frmProbe>();
    bed.messages.queueAnswer(MsgAnswer::No);
    bed.messages.queueAnswer(MsgAnswer::Yes);
    const std::string q = "Are you sure you want to close the application ?";
    // The flags add up a button set and an icon; the recorded box shows them separated again.
    EXPECT_EQ(f.MsgBox(q, vbYesNo + vbQuestion, "Question"), vbNo);
    EXPECT_EQ(f.MsgBox(q, vbYesNo + vbQuestion, "Question"), vbYes);
    EXPECT_EQ(f.MsgBox(q, vbYesNo + vbQuestion, "Question"), vbYes);  // queue empty: first button
    bed.messages.setDefaultAnswer(MsgAnswer::No);
    EXPECT_EQ(f.MsgBox(q, vbYesNo + vbQuestion, "Question"), vbNo);
    // The default answer No is used only where the box has such a button. Without a button flag
    // there is just OK, so that is the answer.
    EXPECT_EQ(f.MsgBox("You're not connected", vbExclamation), vbOK);  // No is not offered
    ASSERT_EQ(bed.messages.shown().size(), 5u);
    const auto& first = bed.messages.shown()[0];
    EXPECT_EQ(first.text, q);
    EXPECT_EQ(first.title, "Question");
    EXPECT_EQ(first.buttons, MsgButtons::YesNo);
    EXPECT_EQ(first.icon, MsgIcon::Question);
    EXPECT_EQ(first.answer, MsgAnswer::No);
    const auto& last = bed.messages.last();
    EXPECT_EQ(last.title, "TOLVANEGPSTime");  // no title given: the program's
    EXPECT_EQ(last.buttons, MsgButtons::OK);
    EXPECT_EQ(last.icon, MsgIcon::Exclamation);
}

TEST(Forms, SettingsChangesReachEveryLoadedWindowAfterTheCurrentHandler) {
    struct frmA : Form {
        explicit frmA(FormContext& ctx) : Form(ctx, "frmA") {}
        int changes = 0;
        void Form_SettingsChanged() override { ++changes; }
    };
    // The registry keeps windows by C++ type, so this derived type is a second window beside frmA
    // even though both pass the same name to Form.
    struct frmB : frmA {
        explicit frmB(FormContext& ctx) : frmA(ctx) {}
    };
    FormTestBed bed;
    frmA& a = bed.forms.get<frmA>();
    frmB& b = bed.forms.get<frmB>();
    bed.forms.broadcastSettingsChanged();
    EXPECT_EQ(a.changes, 0);  // posted, as a broadcast message is
    // Delivers the posted notice; each window gets it once.
    bed.loop.processEvents();
    EXPECT_EQ(a.changes, 1);
    EXPECT_EQ(b.changes, 1);
}

TEST(Forms, AChangeOfTheRegionalFormatsIsBroadcastToTheWindows) {
    struct frmA : Form {
        explicit frmA(FormContext& ctx) : Form(ctx, "frmA") {}
        std::vector<std::string> seen;
        // Reads the format while the event runs, so the entry shows that the new value was already
        // in place when the window was told.
        void Form_SettingsChanged() override { seen.push_back(services().regional->shortDate()); }
    };
    QTemporaryDir dir;
    // Declared before the test bed and so destroyed after it: the windows reach it through a plain
    // pointer in the services. The directory with its settings file outlives both.
    platform::RegionalFormats regional((dir.path() + "/regional.ini").toStdString(),
                                       {"dd/MM/yyyy", "dddd, d MMMM yyyy", "HH:mm:ss", '.'});
    FormTestBed bed;
    bed.services.regional = &regional;
    frmA& a = bed.forms.get<frmA>();
    // Nothing in the test calls broadcastSettingsChanged(): the change itself starts the
    // broadcast, and the loop delivers it during the advance below.
    regional.setShortDate("dd-MMM-yyyy");
    bed.advance(1);
    EXPECT_EQ(a.seen, std::vector<std::string>{"dd-MMM-yyyy"});
}

TEST(Forms, EndClosesEveryWindowWithoutItsUnloadStepsAndQuitsTheLoop) {
    FormTestBed bed;
    frmProbe& p = bed.forms.get<frmProbe>();
    p.Timer1.setEnabled(true);
    bed.forms.get<frmReader>();
    const int unloadsBefore = bed.forms.state<ProbeState>().unloads;
    bed.forms.End();
    EXPECT_FALSE(bed.forms.isLoaded<frmProbe>());
    EXPECT_FALSE(bed.forms.isLoaded<frmReader>());
    EXPECT_TRUE(bed.loop.quitRequested());
    EXPECT_EQ(bed.loop.exitCode(), 0);
    EXPECT_EQ(gLiveProbes, 0);
    // Form_Unload did not run, and no timer ticks afterwards.
    EXPECT_EQ(bed.forms.state<ProbeState>().unloads, unloadsBefore);
    bed.advance(5000);
    // Also proves that the reader's timer stopped: one tick of it in these 5000 ms would have
    // created the probe again.
    EXPECT_TRUE(bed.forms.loaded().empty());
}

TEST(Forms, EndFromAWindowsOwnHandlerRunsNoUnloadStep) {
    FormTestBed bed;
    struct frmEnder : Form {
        explicit frmEnder(FormContext& ctx) : Form(ctx, "frmEnder") {
            // Ends the program from inside the window's own tick, so the registry has to close a
            // window whose handler is still running.
            Timer1.onTimer([this] { forms().End(3); });
        }
        Timer Timer1{*this, "Timer1", 100, true};
        // Both hooks raise the same counter, so the single zero checked below shows that neither
        // ran. It lives in the registry because the window is gone by then.
        void Form_QueryUnload(bool&, int) override { ++forms().state<ProbeState>().unloads; }
        void Form_Unload(bool&) override { ++forms().state<ProbeState>().unloads; }
    };
    bed.forms.get<frmEnder>();
    bed.advance(100);
    EXPECT_FALSE(bed.forms.isLoaded<frmEnder>());
    EXPECT_EQ(bed.forms.state<ProbeState>().unloads, 0);
    EXPECT_EQ(bed.loop.exitCode(), 3);
    // A nonzero exit code given to End() is the program's own choice and is not treated as a
    // run-time error.
    EXPECT_FALSE(bed.forms.failed());
}

}  // namespace
