// The demonstration window of the program, driven in virtual time.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>

#include "hub/DemoWindow.h"
#include "support/FormTestBed.h"

using namespace tolvane;
using namespace tolvane::ui;
using test::FormTestBed;

namespace {

class DemoWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { setenv("TZ", "Europe/Amsterdam", 1); }  // UTC+1 in March
    void TearDown() override { unsetenv("TZ"); }
};

TEST_F(DemoWindowTest, ShowsThePcTimeAtLoadAndFollowsItEveryHalfSecond) {
    FormTestBed bed(FormTestBed::kDefaultStartUtcMs + 59'700);  // 12:00:59.700 UTC
    DemoWindow& w = bed.forms.show<DemoWindow>();
    EXPECT_TRUE(w.window()->isVisible());
    EXPECT_EQ(w.lblTime.Caption(), "13:00:59");
    EXPECT_EQ(w.Timer1.Interval(), 500);
    bed.advance(499);
    EXPECT_EQ(w.lblTime.Caption(), "13:00:59");
    bed.advance(1);  // the tick at 500 ms: 13:01:00.200
    EXPECT_EQ(w.lblTime.Caption(), "13:01:00");
    // The PC clock is set elsewhere: the label follows on the next tick.
    bed.clock.setLocalNow(CivilTime{2024, 3, 15, 23, 59, 58, 0});
    bed.advance(500);
    EXPECT_EQ(w.lblTime.Caption(), "23:59:58");
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(DemoWindowTest, IsCentredOnTheScreenAndClosingItEndsTheProgram) {
    FormTestBed bed;
    DemoWindow& w = bed.forms.show<DemoWindow>();
    EXPECT_EQ(w.Left(), (1920 * 15 - w.Width()) / 2);
    EXPECT_EQ(w.Top(), (1080 * 15 - w.Height()) / 2);
    w.window()->close();
    EXPECT_FALSE(bed.forms.isLoaded<DemoWindow>());
    EXPECT_TRUE(bed.loop.quitRequested());
    EXPECT_EQ(bed.loop.exitCode(), 0);
    bed.advance(1000);
    EXPECT_EQ(bed.loop.activeTimers(), 0);
}

}  // namespace
