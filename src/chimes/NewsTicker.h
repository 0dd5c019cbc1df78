#pragma once
// The clock tower's news ticker: the strip in which the titles of a news feed
// scroll, its feed, the two buttons that show and hide it, and the load step's
// online decision. A part of the clock tower window (chimes::TolvaneMedia): its
// controls belong to that window.
#include <string>

#include "platform/ui/Ui.h"

namespace tolvane::chimes {

class NewsTicker {
  public:
    explicit NewsTicker(ui::Form& form);
    NewsTicker(const NewsTicker&) = delete;
    NewsTicker& operator=(const NewsTicker&) = delete;

    ui::PictureBox picTicker;
    ui::PictureBox picMessageIcon;
    ui::PictureBox picMessage;
    ui::TextBox txtFeed;
    ui::TextBox txtURL;
    ui::TextBox txtSpeed;
    ui::Timer timMessage;
    ui::CommandButton Command2;
    ui::CommandButton Command10;
    short tickerSpeed = 0;
    int tickerX = 0;
    std::string tickerTextShown;  // the text of the last LoadFeed

    void LoadFeed();

  protected:
    // The load step's last: the ticker started, or the offline message.
    void tickerOnlineDecision();

  private:
    void timMessage_Timer();
    void txtSpeed_Change();
    // The two feed presets that no control calls.
    void feedPreset1();
    void feedPreset2();

    ui::Form& tickerForm_;
};

// The exact offline message of the clock tower window.
inline constexpr const char* kOfflineMessage =
    "You're not connected to the internet, This means the radio and RSS Feed "
    "will not "
    "function.Press OK to Continue!";

}  // namespace tolvane::chimes
