#include "views/VideoWindow.h"

namespace tolvane::views {

namespace {

void sayWhy(ui::Form& window, std::unique_ptr<ui::Label>& label, const std::string& text) {
    label = std::make_unique<ui::Label>(window, "lblNotPlaying");
    label->setBackColor(ui::vbBlack);
    label->setForeColor(ui::vbWhite);
    label->setFont({.Name = "Arial", .Size = 10});
    label->setWordWrap(true);
    label->setAlignment(ui::vbCenter);
    label->Move(480, 480, window.Width() - 960, window.Height() - 960);
    label->setCaption(text);
}

}  // namespace

bool StartVideo(ui::Form& window, VideoPlayback parts, int heightTwips, int widthTwips,
                const std::string& address) {
    try {
        parts.vlcControl = ui::AddPluginControl(window, platform::kVlcPluginClass, "vlcControl");
    } catch (const ui::RuntimeError& e) {
        sayWhy(window, parts.lblNotPlaying,
               std::string("The video cannot be played here: ") + e.what() + ".");
        return false;
    }
    parts.vlcControl->setHeight(heightTwips);
    parts.vlcControl->setWidth(widthTwips);
    parts.vlcControl->setVisible(true);
    if (parts.vlcControl->playlist_add(address) < 0) {
        parts.vlcControl->setVisible(false);
        sayWhy(window, parts.lblNotPlaying,
               "The video cannot be played: the player does not take the address \"" + address +
                   "\".");
        return false;
    }
    parts.vlcControl->playlist_play();
    return true;
}

}  // namespace tolvane::views
