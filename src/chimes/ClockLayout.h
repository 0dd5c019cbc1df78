#pragma once
// Design values shared by the three clock windows: the face with its hands and countdown
// panel, the sound switches, the GPS mirror labels and the digit clock row. Each window
// places them where its own picture wants them.
#include "chimes/ClockEngine.h"

namespace tolvane::chimes {

struct ClockButtons {
    ui::CommandButton& Command1;  // the hand drawing, hidden
    ui::CommandButton& Command5;  // "Turn Tolvane Sounds Off"
    ui::CommandButton& Command6;  // "Turn Tolvane Sounds On"
    ui::Shape& Shape1;            // the bar above the digit row
    ui::Label& Label20;           // "LOCAL TIME AND DATE"
};

// Sets the design values of the shared controls. faceLeftPx/faceTopPx place the face in the
// window; rowLeftPx/rowTopPx the digit clock row (the bar and its caption above it).
void designClock(ClockControls& c, ClockButtons& b, const char* faceName, int faceLeftPx,
                 int faceTopPx, int rowLeftPx, int rowTopPx);

// Hides or shows the digit clock row with its bar and caption.
void showDigitClock(ClockControls& c, ClockButtons& b, bool on);

// Pixels to twips.
constexpr int px(int pixels) {
    return pixels * 15;
}

}  // namespace tolvane::chimes
