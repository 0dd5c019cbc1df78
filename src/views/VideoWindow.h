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
};

// The load step's plug-in part: add, height, width, visible, playlist.add, playlist.play.
// Returns false when nothing plays (the window then shows why).
bool StartVideo(ui::Form& window, VideoPlayback parts, int heightTwips, int widthTwips,
                const std::string& address);

}  // namespace tolvane::views
