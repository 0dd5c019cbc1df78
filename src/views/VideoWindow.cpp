/*
 * Puts the plug-in into a window, hands it one address and then looks at it once per timer tick
 * until a picture shows or the playback fails. Whatever goes wrong is told in a single label, made
 * anew for each message. The control, label and timer belong to the window: VideoPlayback only
 * refers to them, so the tick handler still reaches them after StartVideo has returned.
 */
#include "views/VideoWindow.h"

#include <memory>

namespace tolvane::views {

namespace {

void sayWhy(ui::Form& window, std::unique_ptr<ui::Label>& label, const std::string& text) {
    // The assignment destroys any earlier label, so two messages never lie over each other.
    label = std::make_unique<ui::Label>(window, "lblNotPlaying");
    label->setBackColor(ui::vbBlack);
    label->setForeColor(ui::vbWhite);
    label->setFont({.Name = "Arial", .Size = 10});
    label->setWordWrap(true);
    label->setAlignment(ui::vbCenter);
    label->Move(480, 480, window.Width() - 960, window.Height() - 960);
    label->setCaption(text);
}

// Says text across the middle of the plug-in's black screen (at the window's top left, of the
// given size in twips), white on black like the screen itself.
void sayOverScreen(ui::Form& window, std::unique_ptr<ui::Label>& label, int heightTwips,
                   int widthTwips, const std::string& text) {
    sayWhy(window, label, text);
    // Replaces the placing done by sayWhy, which fills the window: with a height of 6000 twips the
    // text box runs from 2700 to 3600.
    label->Move(240, heightTwips / 2 - 300, widthTwips - 480, 900);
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
        // The control is already visible here, so it is hidden again to leave the window to the
        // message.
        parts.vlcControl->setVisible(false);
        sayWhy(window, parts.lblNotPlaying,
               "The video cannot be played: the player does not take the address \"" + address +
                   "\".");
        return false;
    }
    parts.vlcControl->playlist_play();

    parts.tmrWatch = std::make_unique<ui::Timer>(window, "tmrWatch", kVideoWatchMs, true);
    auto waited = std::make_shared<int>(0);
    // The copy of parts still refers to the window's own pointers, which must therefore outlive
    // the timer, as must the window itself.
    parts.tmrWatch->onTimer([&window, parts, address, waited, heightTwips, widthTwips] {
        *waited += kVideoWatchMs;
        platform::MediaPlugin& plugin = parts.vlcControl->plugin();
        if (plugin.failed()) {
            parts.tmrWatch->setEnabled(false);
            sayOverScreen(window, parts.lblNotPlaying, heightTwips, widthTwips,
                          "The video cannot be played: " + address + " cannot be reached.");
        } else if (plugin.pictureShown()) {
            parts.tmrWatch->setEnabled(false);
            parts.lblNotPlaying.reset();
        } else if (*waited == kVideoNoAnswerMs) {
            // Equality holds on one tick only, the 15th (15 x 1000 ms), so the label is made once.
            // The timer keeps running, and a later picture or failure still removes or replaces
            // the text.
            sayOverScreen(window, parts.lblNotPlaying, heightTwips, widthTwips,
                          "The video has not started: " + address +
                              " has not answered for 15 seconds. It shows here if it comes.");
        }
    });
    return true;
}

}  // namespace tolvane::views
