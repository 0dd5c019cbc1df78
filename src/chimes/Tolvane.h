#pragma once
// "Clock Tower": the chiming clock in its stone tower, with the media panel (radio, links,
// news ticker, lotto: chimes::TolvaneMedia) over it. Its
// Exit button only minimises it, so its chimes go on; its close box unloads it. It reads the
// user's stored sound choice at every load.
#include "chimes/ClockEngine.h"
#include "chimes/TolvaneMedia.h"
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class Tolvane : public chimes::TolvaneMedia {
  public:
    explicit Tolvane(FormContext& ctx);

    // The face, its hands and the countdown panel.
    PictureBox Picture2{*this, "Picture2"};
    CommandButton Command1{Picture2, "Command1"};
    PictureBox Picture4{Picture2, "Picture4"};
    Label Label9{Picture4, "Label9"};
    PictureBox Picture1{*this, "Picture1"};
    PictureBox Picture3{*this, "Picture3"};

    // On the radio panel's cabinet, so seen only while the panel is open.
    Label Label16{Picture8, "Label16"};  // "Bell Chimes On": the chimes may play
    Label Label17{Picture8, "Label17"};  // "Bell Tolls": the strikes may play
    Label Label27{Picture8, "Label27"};  // the time of day

    // Sound.
    Label Label15{*this, "Label15"};
    Label Label25{*this, "Label25"};
    CommandButton SoundsOn{*this, "SoundsOn"};
    CommandButton SoundsOff{*this, "SoundsOff"};
    CommandButton Command5{*this, "Command5"};
    CommandButton Command6{*this, "Command6"};
    CommandButton Command14{*this, "Command14"};  // "Exit"

    // GPS mirror.
    Label Label18{*this, "Label18"};
    Label Label19{*this, "Label19"};
    Label Label12{*this, "Label12"};
    Label Label13{*this, "Label13"};

    // Digit clock.
    Shape Shape1{*this, "Shape1"};
    Label Label20{*this, "Label20"};
    ControlArray<Image> Image1{*this, "Image1", 10};
    ControlArray<Image> Image2{*this, "Image2", 21};

    Timer Timer1{*this, "Timer1", 1000, true};
    Timer Timer9{*this, "Timer9", 1000, true};
    Timer Timer13{*this, "Timer13", 1000, true};

    chimes::ClockEngine& engine() { return engine_; }

  private:
    void Form_Load() override;
    void Command14_Click();

    chimes::ClockControls controls();
    chimes::ClockEngine engine_;
};

}  // namespace tolvane::ui
