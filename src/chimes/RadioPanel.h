#pragma once
// The clock tower's radio and links: the media player control and the VLC plug-in, the panel
// that shows and hides, the station buttons and the buttons that open pages in the browser.
// A part of the clock tower window (chimes::TolvaneMedia): its controls belong to that window.
#include <memory>
#include <string>

#include "platform/media/MediaPlayerControl.h"
#include "platform/media/PluginControl.h"
#include "platform/ui/Ui.h"

namespace tolvane::chimes {

class RadioPanel {
  public:
    explicit RadioPanel(ui::Form& form);
    RadioPanel(const RadioPanel&) = delete;
    RadioPanel& operator=(const RadioPanel&) = delete;

    ui::MediaPlayerControl WindowsMediaPlayer1;
    std::unique_ptr<ui::PluginControl> vlcControl;  // null when the plug-in cannot be made
    std::string vlcError;                           // why, then
    ui::Frame Frame1;
    ui::PictureBox Picture8;
    ui::PictureBox Picture10;
    ui::PictureBox Picture9;
    ui::PictureBox Picture11;
    ui::CommandButton Command12;
    ui::CommandButton Command16;
    ui::CommandButton Command17;
    ui::CommandButton Command18;
    ui::CommandButton Command33;
    ui::CommandButton Command45;
    ui::CommandButton Command46;
    ui::CommandButton Command49;
    ui::CommandButton Command11;
    ui::CommandButton Command23;
    ui::CommandButton Command24;
    ui::CommandButton Command28;
    ui::CommandButton Command29;
    ui::CommandButton Command32;
    ui::CommandButton Command35;
    ui::CommandButton Command37;
    ui::CommandButton Command39;
    ui::CommandButton Command40;
    ui::CommandButton Command43;
    ui::CommandButton Command44;
    ui::CommandButton Command9;
    ui::CommandButton Command34;
    ui::CommandButton Command4;
    ui::CommandButton Command7;
    ui::CommandButton Command8;
    ui::Timer Timer12;
    ui::Timer Timer14;

  protected:
    // Load steps 3 to 5: panel timers off, the plug-in added, panel hidden.
    void mediaLoadTimersAndPlugin();
    // Load step 8: the default station picture shown.
    void mediaLoadStationPicture();

  private:
    void station(const std::string& address, const char* logoFile);
    void link(const std::string& address);
    void Command11_Click();
    void Command34_Click();
    void Timer12_Timer();
    void Timer14_Timer();

    ui::Form& radioForm_;
};

// The folder the program runs from, where the pictures beside it lie.
std::string programFolder();
// Tests: the pictures are looked for in folder instead (empty: the program's folder again).
void setProgramFolderForTests(const std::string& folder);

}  // namespace tolvane::chimes
