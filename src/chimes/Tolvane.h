#pragma once
// "Clock Tower": the chiming clock in its stone tower, with the media panel beside it. Its
// Exit button only minimises it, so its chimes go on; its close box unloads it. It reads the
// user's stored sound choice at every load.
#include "chimes/ClockEngine.h"
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class Tolvane : public Form {
  public:
    explicit Tolvane(FormContext& ctx);

    // The face, its hands and the countdown panel.
    PictureBox Picture2{*this, "Picture2"};
    CommandButton Command1{Picture2, "Command1"};
    PictureBox Picture4{Picture2, "Picture4"};
    Label Label9{Picture4, "Label9"};
    PictureBox Picture1{*this, "Picture1"};
    PictureBox Picture3{*this, "Picture3"};

    // The media panel: the chime indicators, the time of day and the station picture sit on
    // it; hidden by the load step.
    Frame Frame1{*this, "Frame1"};
    Label Label16{Frame1, "Label16"};  // "Bell Chimes On": the chimes may play
    Label Label17{Frame1, "Label17"};  // "Bell Tolls": the strikes may play
    Label Label27{Frame1, "Label27"};  // the time of day
    PictureBox Picture10{Frame1, "Picture10"};
    Timer Timer12{*this, "Timer12", 1, true};
    Timer Timer14{*this, "Timer14", 1, true};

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

    // The media panel's parts of the load step; the panel fills them in.
    void AddMediaPlayerControl() {}
    void StartNewsTicker() {}

    chimes::ClockControls controls();
    chimes::ClockEngine engine_;
};

}  // namespace tolvane::ui
