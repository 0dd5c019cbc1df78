#pragma once
// The media player control placed on a window (`WindowsMediaPlayer1`): a player from the
// window's media service, with its screen and transport controls as the control's widget.
// Its members follow the control's own: URL, controls.play, controls.stop, Visible.
//
//   ui::MediaPlayerControl WindowsMediaPlayer1{*this, "WindowsMediaPlayer1"};
//   WindowsMediaPlayer1.controls_stop();
//   WindowsMediaPlayer1.setURL("http://...");
//   WindowsMediaPlayer1.controls_play();
//
// A window made without a media service (a test that does not care) gets a player that
// plays nothing.
#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"
#include "platform/ui/Control.h"

namespace tolvane::ui {

class MediaPlayerControl : public Control {
  public:
    MediaPlayerControl(Container& c, std::string name);
    ~MediaPlayerControl() override;
    const char* TypeName() const override { return "WindowsMediaPlayer"; }

    std::string URL() const { return player_->url(); }
    void setURL(const std::string& url) { player_->setUrl(url); }
    void controls_play() { player_->play(); }
    void controls_stop() { player_->stop(); }
    bool isPlaying() const { return player_->isPlaying(); }

    platform::MediaPlayer& player() { return *player_; }

  private:
    std::unique_ptr<platform::MediaPlayer> player_;
};

}  // namespace tolvane::ui
