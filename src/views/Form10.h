#pragma once
// The "Seven Segment Display" view (view 4): a borderless black window with a large green
// clock of six SevenSegment digits (hours and minutes large, seconds small), AM/PM, the long
// date, the zone's standard name, and a mirror of the hub's GPS status, satellite counts,
// position, last NMEA sentence and power texts. It reads them every 500 ms and writes nothing
// outside itself.
#include "platform/ui/Ui.h"
#include "views/SevenSegmentDigit.h"

namespace tolvane::ui {

class Form10 : public Form {
  public:
    explicit Form10(FormContext& ctx);

    Label Label8{*this, "Label8"};
    Label Label9{*this, "Label9"};
    Label Label10{*this, "Label10"};
    Label Label12{*this, "Label12"};
    Label Label11{*this, "Label11"};
    Label Label13{*this, "Label13"};
    Label Label4{*this, "Label4"};
    Label Label5{*this, "Label5"};
    Label Label3{*this, "Label3"};
    Label Label16{*this, "Label16"};
    Label Label14{*this, "Label14"};
    views::SevenSegmentDigit SevenSegment1;
    views::SevenSegmentDigit SevenSegment2;
    views::SevenSegmentDigit SevenSegment3;
    views::SevenSegmentDigit SevenSegment4;
    Shape Shape1{*this, "Shape1"};
    Shape Shape2{*this, "Shape2"};
    views::SevenSegmentDigit SevenSegment5;
    views::SevenSegmentDigit SevenSegment6;
    Label Label17{*this, "Label17"};
    CommandButton Command1{*this, "Command1"};
    Label Label1{*this, "Label1"};
    Label Label6{*this, "Label6"};
    Label Label7{*this, "Label7"};
    Timer Timer1{*this, "Timer1", 500, true};

  private:
    void Timer1_Timer();
    void Command1_Click();
};

}  // namespace tolvane::ui
