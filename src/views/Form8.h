#pragma once
// The six-digit clock window: six red SevenSegment digits (hours and minutes large, seconds
// small) inside a ring of 60 red lamps that fills up with the seconds of the minute. Nothing
// in the program opens it; once shown it runs by itself until its close box unloads it.
//
// The window was laid out for an outside resizing control that scaled it with the screen;
// the window never called it, and here the window keeps its design size and places instead.
#include <memory>
#include <vector>

#include "platform/ui/Ui.h"
#include "views/SevenSegmentDigit.h"

namespace tolvane::ui {

class Form8 : public Form {
  public:
    explicit Form8(FormContext& ctx);

    views::SevenSegmentDigit SevenSegment1;
    views::SevenSegmentDigit SevenSegment2;
    views::SevenSegmentDigit SevenSegment3;
    views::SevenSegmentDigit SevenSegment4;
    views::SevenSegmentDigit SevenSegment5;
    views::SevenSegmentDigit SevenSegment6;
    Timer Timer1{*this, "Timer1", 500, true};

    // Dot k (1 to 60) of the ring: the picture box Picture<k + 1> (Picture2 to Picture61).
    PictureBox& dot(int k) { return *dots_.at(static_cast<std::size_t>(k - 1)); }

  private:
    void Timer1_Timer();

    std::vector<std::unique_ptr<PictureBox>> dots_;
};

}  // namespace tolvane::ui
