#pragma once
// The media panel of the clock tower window, with its news ticker and lotto draw: the radio
// (the media player control and the VLC plug-in), the panel that shows and hides, the link
// buttons, the ticker strip and its feed, and the seven lotto numbers. The clock tower window
// derives from it and calls its load-step parts in their places:
//
//   mediaLoadTimersAndPlugin()  steps 3 to 5: panel timers off, the plug-in added, panel hidden
//   mediaLoadStationPicture()   step 8: the default station picture shown
//   seedLottoRandom()           step 11: the random generator seeded from the system timer
//   tickerOnlineDecision()      step 13, the last: ticker started, or the offline message
#include <array>
#include <memory>
#include <string>

#include "platform/media/MediaPlayerControl.h"
#include "platform/media/PluginControl.h"
#include "platform/ui/Ui.h"

namespace tolvane::chimes {

class TolvaneMedia : public ui::Form {
  public:
    TolvaneMedia(ui::FormContext& ctx, std::string name);

    // Radio.
    ui::MediaPlayerControl WindowsMediaPlayer1{*this, "WindowsMediaPlayer1"};
    std::unique_ptr<ui::PluginControl> vlcControl;  // null when the plug-in cannot be made
    std::string vlcError;                           // why, then
    ui::Frame Frame1{*this, "Frame1"};
    ui::PictureBox Picture8{Frame1, "Picture8"};
    ui::PictureBox Picture10{Picture8, "Picture10"};
    ui::PictureBox Picture9{Picture8, "Picture9"};
    ui::PictureBox Picture11{Picture8, "Picture11"};
    ui::CommandButton Command12{Picture8, "Command12"};
    ui::CommandButton Command16{Frame1, "Command16"};
    ui::CommandButton Command17{Frame1, "Command17"};
    ui::CommandButton Command18{Frame1, "Command18"};
    ui::CommandButton Command33{Frame1, "Command33"};
    ui::CommandButton Command45{Frame1, "Command45"};
    ui::CommandButton Command46{Frame1, "Command46"};
    ui::CommandButton Command49{Frame1, "Command49"};
    ui::CommandButton Command11{Frame1, "Command11"};
    ui::CommandButton Command23{Frame1, "Command23"};
    ui::CommandButton Command24{Frame1, "Command24"};
    ui::CommandButton Command28{Frame1, "Command28"};
    ui::CommandButton Command29{Frame1, "Command29"};
    ui::CommandButton Command32{Frame1, "Command32"};
    ui::CommandButton Command35{Frame1, "Command35"};
    ui::CommandButton Command37{Frame1, "Command37"};
    ui::CommandButton Command39{Frame1, "Command39"};
    ui::CommandButton Command40{Frame1, "Command40"};
    ui::CommandButton Command43{Frame1, "Command43"};
    ui::CommandButton Command44{Frame1, "Command44"};
    ui::CommandButton Command9{Frame1, "Command9"};
    ui::CommandButton Command34{*this, "Command34"};
    ui::CommandButton Command4{*this, "Command4"};
    ui::CommandButton Command7{*this, "Command7"};
    ui::CommandButton Command8{*this, "Command8"};
    ui::Timer Timer12{*this, "Timer12", 1, true};
    ui::Timer Timer14{*this, "Timer14", 1, true};

    // News ticker.
    ui::PictureBox picTicker{*this, "picTicker"};
    ui::PictureBox picMessageIcon{picTicker, "picMessageIcon"};
    ui::PictureBox picMessage{*this, "picMessage"};
    ui::TextBox txtFeed{*this, "txtFeed"};
    ui::TextBox txtURL{*this, "txtURL"};
    ui::TextBox txtSpeed{*this, "txtSpeed"};
    ui::Timer timMessage{*this, "timMessage", 200, false};
    ui::CommandButton Command2{*this, "Command2"};
    ui::CommandButton Command10{*this, "Command10"};
    short tickerSpeed = 0;
    int tickerX = 0;
    std::string tickerTextShown;  // the text of the last LoadFeed

    // Lotto.
    ui::CommandButton cmd659{*this, "cmd659"};
    ui::Label oneq{*this, "oneq"};
    ui::Label twoq{*this, "twoq"};
    ui::Label threeq{*this, "threeq"};
    ui::Label sevenq{*this, "sevenq"};
    ui::Label fourq{*this, "fourq"};
    ui::Label fiveq{*this, "fiveq"};
    ui::Label sixq{*this, "sixq"};
    std::array<int, 7> lottoNumbers{};

    void LoadFeed();

  protected:
    // Brings the panel, the ticker, the lotto and their buttons in front of the window's own
    // controls made after them.
    void raiseMediaControls();
    void mediaLoadTimersAndPlugin();
    void mediaLoadStationPicture();
    void seedLottoRandom();
    void tickerOnlineDecision();

  private:
    void station(const std::string& address, const char* logoFile);
    void link(const std::string& address);
    void Command11_Click();
    void Command34_Click();
    void Timer12_Timer();
    void Timer14_Timer();
    void timMessage_Timer();
    void txtSpeed_Change();
    void cmd659_Click();
    // The two feed presets that no control calls.
    void feedPreset1();
    void feedPreset2();
};

// The folder the program runs from, where the pictures beside it lie.
std::string programFolder();
// Tests: the pictures are looked for in folder instead (empty: the program's folder again).
void setProgramFolderForTests(const std::string& folder);

// The exact offline message of the clock tower window.
inline constexpr const char* kOfflineMessage =
    "You're not connected to the internet, This means the radio and RSS Feed will not "
    "function.Press OK to Continue!";

}  // namespace tolvane::chimes
