#pragma once
// What the two video windows share: each adds the VLC plug-in in its load step, sizes it,
// shows it and plays one address. When the plug-in cannot be made here, or takes no address,
// the window says so in its own words instead of playing, and the program goes on.
#include <memory>
#include <string>

#include "platform/media/PluginControl.h"
#include "platform/ui/Ui.h"

namespace tolvane::views {

struct VideoPlayback {
    std::unique_ptr<ui::PluginControl>& vlcControl;
    std::unique_ptr<ui::Label>& lblNotPlaying;  // made only to say why nothing plays
    std::unique_ptr<ui::Timer>& tmrWatch;       // watches the start of the playback
};

// How often the window looks at the playback, and how long it waits for the first picture
// before it says that the address does not answer (the video may still come).
inline constexpr int kVideoWatchMs = 1000;
inline constexpr int kVideoNoAnswerMs = 15000;

// The load step's plug-in part: add, height, width, visible, playlist.add, playlist.play.
// Returns false when nothing plays (the window then shows why). Once playing, the window
// watches it: an address that cannot be reached is said in place of the black screen, and
// one that has shown no picture after kVideoNoAnswerMs is said over it until one comes.
bool StartVideo(ui::Form& window, VideoPlayback parts, int heightTwips, int widthTwips,
                const std::string& address);

}  // namespace tolvane::views
