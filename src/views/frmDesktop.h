#pragma once
// The screensaver view (view 8, "Matrix Screensaver"): a borderless window over the whole
// screen but its bottom pixel row, with green characters raining on black and, above the
// rain under a banner, five lines of the hub's current GPS data in large green letters.
// Its strip frmStrip, one pixel high along the top-left edge of the screen, hands the focus
// back to it when the mouse passes. Nothing in the view closes it: a later view menu item
// of the hub does, and the strip goes with it.
#include <memory>

#include "platform/ui/Ui.h"
#include "views/MatrixRain.h"

namespace tolvane::views {
class RainPainter;
}

namespace tolvane::ui {

class frmDesktop : public Form {
  public:
    explicit frmDesktop(FormContext& ctx);
    ~frmDesktop() override;

    PictureBox Picture1{*this, "Picture1"};   // the banner
    Label Label1{*this, "Label1"};            // the last raw NMEA sentence
    Label Label2{*this, "Label2"};            // local and satellite time
    Label Label4{*this, "Label4"};            // satellites in use
    Label Label3{*this, "Label3"};            // the status line
    Label Label5{*this, "Label5"};            // the satellite date
    Timer Timer1{*this, "Timer1", 500};       // label refresh
    Timer tmrMatrix{*this, "tmrMatrix", 20};  // the rain

    // The rain; set up afresh on the first rain tick after each load.
    views::MatrixRain rain;

  private:
    void Form_Load() override;
    void Form_Unload(bool& Cancel) override;
    void Timer1_Timer();
    void tmrMatrix_Timer();

    std::unique_ptr<views::RainPainter> painter_;
};

}  // namespace tolvane::ui
