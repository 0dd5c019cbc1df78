#pragma once
// "Daytime Clock Face" (TolvanePro) and "Night Time Clock Face" (TolvanePro2): the chiming
// clock on a borderless window, with the digit clock row under the face. The same window
// with a day or a night picture; their Exit button unloads them, and they start with the
// sounds on.
#include "chimes/ClockEngine.h"
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class ClockFaceWindow : public Form {
  public:
    // The face, its hands and the countdown panel with its button.
    PictureBox Picture2{*this, "Picture2"};
    CommandButton Command1{Picture2, "Command1"};
    PictureBox Picture4{Picture2, "Picture4"};
    Label Label9{Picture4, "Label9"};
    CommandButton Command4{Picture4, "Command4"};  // "LCD SELECT TO OFF"
    PictureBox Picture1{*this, "Picture1"};
    PictureBox Picture3{*this, "Picture3"};

    // Sound.
    Label Label15{*this, "Label15"};
    Label Label16{*this, "Label16"};  // "Bell Chimes": the chimes may play
    Label Label17{*this, "Label17"};  // "Bell Tolls": the strikes may play
    Label Label25{*this, "Label25"};
    CommandButton SoundsOn{*this, "SoundsOn"};
    CommandButton SoundsOff{*this, "SoundsOff"};
    CommandButton Command5{*this, "Command5"};
    CommandButton Command6{*this, "Command6"};
    CommandButton Command2{*this, "Command2"};  // "Exit"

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

  protected:
    ClockFaceWindow(FormContext& ctx, const char* name, bool night);

  private:
    void Form_Load() override;
    void Command2_Click();
    void Command4_Click();

    chimes::ClockControls controls();
    chimes::ClockEngine engine_;
};

class TolvanePro : public ClockFaceWindow {
  public:
    explicit TolvanePro(FormContext& ctx) : ClockFaceWindow(ctx, "TolvanePro", false) {}
};

class TolvanePro2 : public ClockFaceWindow {
  public:
    explicit TolvanePro2(FormContext& ctx) : ClockFaceWindow(ctx, "TolvanePro2", true) {}
};

}  // namespace tolvane::ui
