/*
 * Gives the shared clock controls their fixed look and places them, keeping no state of its own:
 * everything is written through the references in the two structs. Positions arrive in pixels and
 * become twips on the way to each control. The digit row is laid from left to right by the widths
 * of its pictures, and where it ends decides how wide the bar and caption behind it become.
 * Showing or hiding that row later leaves the layout untouched.
 */
#include "chimes/ClockLayout.h"

#include <string>

#include "chimes/ClockPictures.h"

namespace tolvane::chimes {

void designClock(ClockControls& c, ClockButtons& b, const char* faceName, int faceLeftPx,
                 int faceTopPx, int rowLeftPx, int rowTopPx) {
    // The face: a 502 x 512 box that shows its 505 x 517 picture from the top-left corner.
    c.Picture2.setBorderStyle(0);
    c.Picture2.setBackColor(ui::vbBlack);
    c.Picture2.setAutoRedraw(true);
    c.Picture2.setPicture(clockPicture(faceName));
    // Only the position goes through px; the size is already in twips. 7680 is 512 * 15, and 7531
    // is one twip more than 502 * 15.
    c.Picture2.Move(px(faceLeftPx), px(faceTopPx), 7531, 7680);
    b.Command1.setVisible(false);
    b.Command1.Move(0, 0, px(20), px(20));
    // AutoSize is switched on before the pictures are loaded below, so that each box takes the
    // size of its hand.
    for (ui::PictureBox* hand : {&c.Picture1, &c.Picture3}) {
        hand->setBorderStyle(0);
        hand->setAutoSize(true);
        hand->setVisible(false);
    }
    c.Picture3.setPicture(clockPicture("hour_hand"));
    c.Picture1.setPicture(clockPicture("minute_hand"));
    // The countdown panel over the middle of the face.
    c.Picture4.setBorderStyle(0);
    c.Picture4.setBackColor(ui::vbBlack);
    c.Picture4.setPicture(clockPicture("countdown"));
    // Measured from the face's own corner, not the window's: 135 + 232 / 2 = 251 and 198 + 116 / 2
    // = 256, the middle of 502 x 512.
    c.Picture4.Move(px(135), px(198), px(232), px(116));
    c.Label9.setBackStyle(ui::vbTransparent);
    c.Label9.setForeColor(ui::RGB(120, 255, 160));
    c.Label9.setFontName("Liberation Sans");
    c.Label9.setFontSize(26);
    c.Label9.setFontBold(true);
    c.Label9.setAlignment(ui::vbCenter);
    c.Label9.Move(px(16), px(30), px(200), px(46));
    c.Label9.setCaption("");

    // Sound state and switches.
    c.Label25.setVisible(false);
    c.Label25.setCaption("");
    c.SoundsOn.setCaption("Turn Tolvane Sounds On");
    c.SoundsOn.setVisible(false);
    c.SoundsOff.setCaption("Turn Tolvane Sounds Off");
    c.SoundsOff.setVisible(false);
    b.Command5.setCaption("Turn Tolvane Sounds Off");
    b.Command6.setCaption("Turn Tolvane Sounds On");
    c.Label15.setCaption(kSoundsOn);
    c.Label15.setBackStyle(ui::vbTransparent);
    c.Label15.setForeColor(ui::RGB(255, 220, 120));
    c.Label15.setFontName("Liberation Sans");
    c.Label15.setFontSize(11);
    c.Label15.setFontBold(true);
    // Visibility is the permission flag here, so chimes and strikes both start out not allowed.
    c.Label16.setVisible(false);
    c.Label17.setVisible(false);

    // GPS mirror.
    for (ui::Label* l : {&c.Label18, &c.Label19, &c.Label12}) {
        l->setBackStyle(ui::vbTransparent);
        l->setForeColor(ui::RGB(120, 255, 160));
        l->setFontName("Liberation Sans");
        l->setFontSize(10);
        l->setFontBold(true);
    }
    c.Label13.setVisible(false);

    // The digit clock: hidden digit pictures, and the row that shows them.
    for (int d = 0; d < 10; ++d) {
        // The index equals the digit shown, so a digit's value picks its picture directly.
        c.Image1(d).setPicture(clockPicture("digit" + std::to_string(d)));
        c.Image1(d).setVisible(false);
    }
    // index is the place in the Image2 array, not in the row: the first colon stands fourth from
    // the left but is Image2(14).
    struct Cell {
        int index;
        const char* picture;
        const char* tip;
    };
    // Left to right: the hide icon, hh:mm:ss, move, day, swap, month, help, year, exit.
    const Cell row[21] = {
        {19, "icon_hide", "Hide For 10 Seconds"},
        {0, "digit0", "Hour"},
        {1, "digit0", "Hour"},
        {14, "colon", ""},
        {2, "digit0", "Minute"},
        {3, "digit0", "Minute"},
        {15, "colon", ""},
        {4, "digit0", "Second"},
        {5, "digit0", "Second"},
        {16, "icon_move", "Move"},
        {6, "digit0", ""},
        {7, "digit0", ""},
        {17, "icon_swap", "Swap Day And Month"},
        {8, "digit0", ""},
        {9, "digit0", ""},
        {18, "icon_help", "Help"},
        {10, "digit0", "Year"},
        {11, "digit0", "Year"},
        {12, "digit0", "Year"},
        {13, "digit0", "Year"},
        {20, "icon_exit", "Exit"},
    };
    int x = rowLeftPx;
    for (const Cell& cell : row) {
        ui::Image& img = c.Image2(cell.index);
        img.setPicture(clockPicture(cell.picture));
        img.setToolTipText(cell.tip);
        img.Move(px(x), px(rowTopPx));
        // The picture must be set before this, as its width decides where the next cell starts.
        x += img.Picture().widthPx();
    }
    b.Shape1.setShape(ui::vbShapeRoundedRectangle);
    b.Shape1.setBackStyle(ui::vbOpaque);
    b.Shape1.setBackColor(ui::RGB(96, 100, 108));
    b.Shape1.setBorderColor(ui::RGB(160, 164, 172));
    // x is now the row's right end, so the bar overhangs by 10 pixels on both sides; it starts 26
    // above the row and is 73 high.
    b.Shape1.Move(px(rowLeftPx - 10), px(rowTopPx - 26), px(x - rowLeftPx + 20), px(39 + 34));
    b.Label20.setCaption("LOCAL TIME AND DATE");
    b.Label20.setBackStyle(ui::vbTransparent);
    b.Label20.setForeColor(ui::RGB(235, 235, 240));
    b.Label20.setFontName("Liberation Sans");
    b.Label20.setFontSize(8);
    b.Label20.setFontBold(true);
    b.Label20.setAlignment(ui::vbCenter);
    b.Label20.Move(px(rowLeftPx), px(rowTopPx - 22), px(x - rowLeftPx), px(16));
    // Sent to the back, because the opaque bar would otherwise cover the digits and caption.
    b.Shape1.ZOrder(1);
}

void showDigitClock(ClockControls& c, ClockButtons& b, bool on) {
    // Covers all 21 cells of the row; a cell added there needs this limit raised.
    for (int i = 0; i <= 20; ++i) c.Image2(i).setVisible(on);
    b.Shape1.setVisible(on);
    b.Label20.setVisible(on);
}

}  // namespace tolvane::chimes
