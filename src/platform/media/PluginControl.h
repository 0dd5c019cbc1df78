#pragma once
// A plug-in control added to a window at run time by its class name, as the window's load
// step does for the VLC plug-in:
//
//   vlcControl = ui::AddPluginControl(*this, "VideoLAN.VLCPlugin.2", "vlcControl");
//   vlcControl->setHeight(6000);  vlcControl->setWidth(10000);  vlcControl->setVisible(true);
//   vlcControl->playlist_add(address);  vlcControl->playlist_play();
//
// When the class cannot be created (no media service, the class is unknown, libvlc is not
// installed) AddPluginControl raises RuntimeError 429 with the reason, which the window
// catches to go on without it.
#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/ui/Control.h"

namespace tolvane::ui {

class PluginControl : public Control {
  public:
    PluginControl(Container& c, std::string name, std::unique_ptr<platform::MediaPlugin> plugin);
    ~PluginControl() override;
    const char* TypeName() const override { return "VLCPlugin"; }

    int playlist_add(const std::string& address) { return plugin_->playlistAdd(address); }
    void playlist_play() { plugin_->playlistPlay(); }
    void playlist_stop() { plugin_->playlistStop(); }
    int playlist_itemCount() const { return plugin_->playlistCount(); }
    bool playlist_isPlaying() const { return plugin_->isPlaying(); }

    platform::MediaPlugin& plugin() { return *plugin_; }

  private:
    std::unique_ptr<platform::MediaPlugin> plugin_;
};

// The error number of a class that cannot be created.
inline constexpr int kCannotCreateObject = 429;

// Adds a plug-in of className to container under name: not visible, at the container's top
// left, the default size. Raises RuntimeError kCannotCreateObject when it cannot be made.
std::unique_ptr<PluginControl> AddPluginControl(Container& container, const std::string& className,
                                                const std::string& name);

}  // namespace tolvane::ui
