#pragma once
// View 7, "New Year Countdown": city pictures with an automatic change of city through the
// hour, the days and hours left to New Year, a red seven-segment clock, the hub's satellite
// counts and clock-set flag, a greeting on New Year's Day (when the view also closes itself
// for most of the first hour), and a slideshow of a folder that the user chooses.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"
#include "views/Fireworks.h"
#include "views/SevenSegmentDigit.h"

namespace tolvane::ui {

class Form12 : public Form {
  public:
    explicit Form12(FormContext& ctx);
    ~Form12() override;

    // The view's variables, kept for the whole run of the program.
    struct ViewState {
        StdPicture referencePicture;  // "7.bmp": its proportions fix the picture area
        views::RocketPair hourly;
        // The slideshow's pictures: absent until the first folder choice, then one full path
        // per picture (or a single empty entry when the folder held none).
        std::optional<std::vector<std::string>> slideFiles;
        // The next picture to show. Wider than the 16 bits a list index once had, so that a
        // folder of more than 32767 pictures is shown whole instead of ending the program.
        std::int32_t slideIndex = 0;
    };

    CommandButton Command2{*this, "Command2"};  // "Exit"
    CommandButton London{*this, "London"};
    CommandButton Washington{*this, "Washington"};
    CommandButton Sydney{*this, "Sydney"};
    CommandButton Moscow{*this, "Moscow"};
    CommandButton NewYork{*this, "NewYork"};
    CommandButton Paris{*this, "Paris"};
    CommandButton Rome{*this, "Rome"};
    CommandButton Berlin{*this, "Berlin"};
    CommandButton AutoScrollOn{*this, "AutoScrollOn"};
    CommandButton AutoScrollOff{*this, "AutoScrollOff"};
    CommandButton Command10{*this, "Command10"};  // "Select Custom Folder"
    CommandButton Command12{*this, "Command12"};  // "Start Slideshow"
    CommandButton Command1{*this,
                           "Command1"};  // "Start Slideshow Hide Time and New Year Countdown"
    CommandButton Command11{*this, "Command11"};  // "Exit" of the slideshow layout
    Image Image1{*this, "Image1"};                // the picture area
    PictureBox Picture3{*this, "Picture3"};       // New Year greeting
    Label Label2{*this, "Label2"};                // "New Year"
    Label Label1{*this, "Label1"};                // "Countdown"
    Label Label9{*this, "Label9"};                // "Hours Left ="
    Label Label10{*this, "Label10"};              // hours left
    Label Label6{*this, "Label6"};                // "Days Left ="
    Label Label4{*this, "Label4"};                // days left
    Label Label12{*this, "Label12"};              // satellites in use
    Label Label13{*this, "Label13"};              // satellites in view
    Label Label22{*this, "Label22"};              // clock-set flag

    Timer Timer1{*this, "Timer1", 1000, true};
    Timer Timer9{*this, "Timer9", 100, true};
    Timer Timer50{*this, "Timer50", 10000, false};

    views::SevenSegmentDigit SevenSegment1;
    views::SevenSegmentDigit SevenSegment2;
    views::SevenSegmentDigit SevenSegment3;
    views::SevenSegmentDigit SevenSegment4;
    views::SevenSegmentDigit SevenSegment5;
    views::SevenSegmentDigit SevenSegment6;

    ViewState& viewState() { return forms().state<ViewState>(); }

  private:
    void Form_Load() override;
    void Form_Resize() override;
    void Timer1_Timer();
    void Timer9_Timer();
    void Timer50_Timer();
    void City_Click(const char* picture);
    void AutoScrollOn_Click();
    void AutoScrollOff_Click();
    void Command2_Click();
    void Command10_Click();
    void Command12_Click();
    void Command1_Click();
    void Command11_Click();

    std::string folderFile(const std::string& name) const;
    void setDigitsVisible(bool on);
    void setCityButtonsVisible(bool on);
    std::string readSetting(const std::string& section, const std::string& key,
                            const std::string& def) const;
    void writeSetting(const std::string& section, const std::string& key, const std::string& value);
};

}  // namespace tolvane::ui
