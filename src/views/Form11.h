#pragma once
// View 5, "Speaking Clock & Alarm Clock Fireworks Demo": a borderless, maximised night sky
// with fireworks, picture banners that fly across the top once an hour, a drifting moon, a
// seven-segment clock, a speaking clock that announces the coming minute, a daily alarm, a
// daylight-saving label and pictures for Christmas and New Year.
#include <memory>
#include <string>

#include "platform/media/MediaPlayerControl.h"
#include "platform/ui/Ui.h"
#include "views/Fireworks.h"
#include "views/SevenSegmentDigit.h"

namespace tolvane::platform {
class SpeechVoice;
}

namespace tolvane::ui {

class Form11 : public Form {
  public:
    explicit Form11(FormContext& ctx);
    ~Form11() override;

    // The rocket pairs, kept for the whole run (closing the view does not reset them).
    struct Rockets {
        views::RocketPair animated;
        views::RocketPair hourly;
    };

    CommandButton Command1{*this, "Command1"};  // "Exit"
    CommandButton Command2{*this, "Command2"};  // "Turn off Fireworks"
    CommandButton Command8{*this, "Command8"};  // "Turn On Speaking Clock"
    CommandButton Command6{*this, "Command6"};  // "Turn Off Speaking Clock"
    CommandButton Command5{*this, "Command5"};  // "Alarm Set On"
    CommandButton Command7{*this, "Command7"};  // "Alarm Set Off"
    CommandButton Command3{*this, "Command3"};  // hidden: announce
    CommandButton Command4{*this, "Command4"};  // hidden: alarm sound
    Label Label8{*this, "Label8"};              // alarm prompt
    TextBox Text3{*this, "Text3"};              // alarm time "HH:MM"
    TextBox Text4{*this, "Text4"};              // alarm state
    TextBox Text5{*this, "Text5"};              // speaking clock state
    TextBox Text2{*this, "Text2"};              // hidden: the announcement text
    Label Label6{*this, "Label6"};              // mirror of the hub's Label13
    Label Label14{*this, "Label14"};            // "DST"
    Frame Frame1{*this, "Frame1"};              // the banner strip
    PictureBox Picture1{Frame1, "Picture1"};    // Christmas banner
    PictureBox Picture5{Frame1, "Picture5"};    // spaceship banner
    PictureBox Picture2{Frame1, "Picture2"};    // airliner banner
    PictureBox Picture4{Frame1, "Picture4"};    // spacecraft banner
    PictureBox Picture8{Frame1, "Picture8"};    // the moon
    Label Label5{Frame1, "Label5"};             // opening caption
    PictureBox Picture7{*this, "Picture7"};     // figure at the top
    PictureBox Picture6{*this, "Picture6"};     // figure at the bottom
    PictureBox Picture3{*this, "Picture3"};     // New Year greeting
    MediaPlayerControl WindowsMediaPlayer1{*this, "WindowsMediaPlayer1"};  // the sounds

    Timer Timer1{*this, "Timer1", 5000, true};
    Timer Timer9{*this, "Timer9", 100, true};
    Timer Timer10{*this, "Timer10", 5000, true};
    Timer Timer11{*this, "Timer11", 40, false};
    Timer Timer12{*this, "Timer12", 400, true};
    Timer Timer30{*this, "Timer30", 30, false};
    Timer Timer13{*this, "Timer13", 1000, false};
    Timer Timer14{*this, "Timer14", 1000, false};
    Timer Timer2{*this, "Timer2", 50, false};
    Timer Timer3{*this, "Timer3", 20000, false};
    Timer Timer4{*this, "Timer4", 40, false};
    Timer Timer5{*this, "Timer5", 16000, false};
    Timer Timer6{*this, "Timer6", 40, false};
    Timer Timer7{*this, "Timer7", 16000, false};
    Timer Timer8{*this, "Timer8", 40, false};

    views::SevenSegmentDigit SevenSegment1;  // hour tens
    views::SevenSegmentDigit SevenSegment2;  // hour units
    views::SevenSegmentDigit SevenSegment3;  // minute tens
    views::SevenSegmentDigit SevenSegment4;  // minute units
    views::SevenSegmentDigit SevenSegment5;  // second tens
    views::SevenSegmentDigit SevenSegment6;  // second units

    // Whether a speech voice could be made at load (without one the speaking clock is off
    // for this opening and Text5 says why).
    bool hasVoice() const { return voice_ != nullptr; }

  private:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(bool& Cancel) override;
    void Timer1_Timer();
    void Timer9_Timer();
    void Timer10_Timer();
    void Timer12_Timer();
    void Timer30_Timer();
    void Timer13_Timer();
    void Timer14_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer();
    void Timer7_Timer();
    void Timer8_Timer();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();

    void seedFromClock();
    std::string timeText() const;  // the PC's local time in the user's time format
    void play(const std::string& file);

    std::unique_ptr<platform::SpeechVoice> voice_;
};

}  // namespace tolvane::ui
