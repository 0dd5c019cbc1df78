/*
 * Builds the borderless clock window, by day or by night, and connects its timers and buttons to
 * the clock engine. The constructor gives the engine its controls, lays out the face and digit
 * row, then attaches the handlers. Loading sets the starting sound state and applies the chime
 * rules for the current hour. After that the timers drive the engine, while Exit and the LCD
 * button are handled by the window itself.
 */
#include "chimes/TolvanePro.h"

#include "chimes/ClockLayout.h"
#include "chimes/ClockPictures.h"
#include "platform/clock/PcClock.h"

namespace tolvane::ui {

using chimes::px;

// The order here must match the field order of ClockControls. It is called while engine_ is being
// constructed, which works because engine_ is declared after the controls it names.
chimes::ClockControls ClockFaceWindow::controls() {
    return {*this,   Picture2, Picture1, Picture3, Picture4,  Label9,  Label15,
            Label16, Label17,  Label25,  SoundsOn, SoundsOff, Label12, Label13,
            Label18, Label19,  Image1,   Image2,   nullptr};
}

// The night flag picks the picture, height, face and colours. Lower controls are placed from
// heightPx, so one layout serves both heights.
ClockFaceWindow::ClockFaceWindow(FormContext& ctx, const char* name, bool night)
    : Form(ctx, name), engine_(controls()) {
    // No border, no title bar, no control box, not in the taskbar.
    setBorderStyle(vbBSNone);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setStartUpPosition(vbStartUpScreen);
    setBackColor(vbBlack);
    setPicture(chimes::clockPicture(night ? "pro2_back" : "pro_back"));
    const int heightPx = night ? 766 : 743;
    // These are twips, 15 to the pixel: 15270 is 1018 pixels, 11490 is 766 and 11145 is 743, which
    // agrees with heightPx.
    Move(0, 0, 15270, night ? 11490 : 11145);

    auto c = controls();
    chimes::ClockButtons b{Command1, Command5, Command6, Shape1, Label20};
    // The row: 14 digits, 2 colons and 5 icons, 308 pixels, centred under the face.
    const int rowTop = heightPx - 120;
    // The row starts at (1018 - 308) / 2 = 355 pixels from the left, and at 623 pixels down by day
    // or 646 by night.
    chimes::designClock(c, b, night ? "face_night" : "face_day", 258, 24, (1018 - 308) / 2, rowTop);
    Command4.setCaption("LCD SELECT TO OFF");
    Command4.setFontSize(7);
    Command4.Move(px(46), px(84), px(140), px(22));

    const Color ink = night ? RGB(170, 200, 255) : RGB(20, 30, 60);
    Label15.setForeColor(night ? RGB(255, 220, 120) : RGB(120, 40, 0));
    Label15.Move(px(24), px(heightPx - 100), px(220), px(20));
    Command6.Move(px(24), px(heightPx - 74), px(190), px(28));
    Command5.Move(px(24), px(heightPx - 42), px(190), px(28));
    Command2.setCaption("Exit");
    Command2.Move(px(1018 - 124), px(heightPx - 42), px(100), px(28));
    SoundsOn.Move(0, 0, px(10), px(10));
    SoundsOff.Move(0, 0, px(10), px(10));
    // The armed sounds, in red at the bottom edge.
    Label16.setCaption("Bell Chimes");
    Label17.setCaption("Bell Tolls");
    for (Label* l : {&Label16, &Label17}) {
        l->setBackStyle(vbTransparent);
        l->setForeColor(vbRed);
        l->setFontName("Liberation Sans");
        l->setFontSize(10);
        l->setFontBold(true);
    }
    Label16.Move(px(1018 - 250), px(heightPx - 96), px(110), px(20));
    Label17.Move(px(1018 - 130), px(heightPx - 96), px(110), px(20));
    // The GPS labels, hidden until the hub says "GPS On".
    Label18.setCaption("");
    Label19.setCaption("GMT TIME ");
    Label18.setVisible(false);
    Label19.setVisible(false);
    for (Label* l : {&Label18, &Label19, &Label12})
        l->setForeColor(night ? RGB(120, 255, 160) : ink);
    Label18.Move(px(24), px(24), px(220), px(20));
    Label19.Move(px(24), px(48), px(220), px(20));
    Label12.Move(px(24), px(72), px(220), px(20));

    Timer1.onTimer([this] { engine_.Timer1_Timer(); });
    Timer9.onTimer([this] { engine_.Timer9_Timer(); });
    Timer13.onTimer([this] { engine_.Timer13_Timer(); });
    // The schedule, the digits and the sound rules read the PC's seconds: one tick in each.
    for (Timer* t : {&Timer1, &Timer9, &Timer13}) t->tickInMidSecond();
    Command1.onClick([this] { engine_.Command1_Click(); });
    SoundsOn.onClick([this] { engine_.SoundsOn_Click(); });
    SoundsOff.onClick([this] { engine_.SoundsOff_Click(); });
    Command5.onClick([this] { engine_.storeSoundState("0"); });
    Command6.onClick([this] { engine_.storeSoundState("1"); });
    Command2.onClick([this] { Command2_Click(); });
    Command4.onClick([this] { Command4_Click(); });
}

// Label25 gets its "1" before the chime rules are applied to the local hour.
void ClockFaceWindow::Form_Load() {
    Picture4.setVisible(true);
    Label25.setCaption("1");
    engine_.ApplyChimeRules(services().clock->nowLocal().hour);
}

void ClockFaceWindow::Command2_Click() {
    Unload();
}

// Passes the same set of controls as the constructor gave to designClock, this time with false to
// put the digit clock off.
void ClockFaceWindow::Command4_Click() {
    auto c = controls();
    chimes::ClockButtons b{Command1, Command5, Command6, Shape1, Label20};
    chimes::showDigitClock(c, b, false);
}

}  // namespace tolvane::ui
