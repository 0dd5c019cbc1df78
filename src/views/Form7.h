#pragma once
// The "GPS Receiver" view (view 6): a receiver panel showing the GPS local time, the PC's
// local time, the position in two forms, the hub's status line, and a small constellation of
// 11 satellite dots and 11 beams that light up with the satellites in view and in use. It
// also tells whether the program may set the clock (the right to set the time): "Admin Mode",
// or "User Mode" with a flashing notice. It mirrors the hub and Form1 once a second, writes
// nothing outside itself, and only its own close box closes it.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/ui/Ui.h"

namespace tolvane::ui {

class Form7 : public Form {
  public:
    explicit Form7(FormContext& ctx);

    PictureBox Picture1{*this, "Picture1"};
    Label label10{Picture1, "label10"};
    Label Label3{Picture1, "Label3"};
    Label Label1{Picture1, "Label1"};
    Label loctime{Picture1, "loctime"};
    Label satsinuse{Picture1, "satsinuse"};
    Label Label41{Picture1, "Label41"};
    Label Label46{Picture1, "Label46"};
    Label Label9{Picture1, "Label9"};
    Label Label11{Picture1, "Label11"};
    Label Label6{Picture1, "Label6"};
    Label Label7{Picture1, "Label7"};
    Label Label18{Picture1, "Label18"};
    Label Label8{Picture1, "Label8"};
    TextBox Text23{Picture1, "Text23"};
    TextBox TextLat{Picture1, "TextLat"};
    TextBox Text24{Picture1, "Text24"};
    TextBox TextLon{Picture1, "TextLon"};
    Label Label2{Picture1, "Label2"};
    Label Label4{Picture1, "Label4"};
    Label Label5{Picture1, "Label5"};
    Timer Timer1{*this, "Timer1", 1000, true};
    Timer Timer2{*this, "Timer2", 1000, false};
    Timer Timer3{*this, "Timer3", 1000, false};

    // Shape1 to Shape11 and Line1 to Line11, by number.
    Shape& dot(int k) { return *shapes_.at(static_cast<std::size_t>(k - 1)); }
    Line& beam(int k) { return *lines_.at(static_cast<std::size_t>(k - 1)); }

  private:
    void Form_Load() override;
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();

    std::uint64_t label22Shown_ = 0;  // the hub's count of notices at the last tick
    std::array<std::unique_ptr<Shape>, 11> shapes_;
    std::array<std::unique_ptr<Line>, 11> lines_;
};

}  // namespace tolvane::ui
