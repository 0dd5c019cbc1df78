/*
 * Puts a media player behind a window control. The player comes from the media service of the
 * parent's services or, failing that, is one that only remembers its address, so player_ is set
 * once construction ends and the header's forwarding calls need no null check.
 */
#include "platform/media/MediaPlayerControl.h"

#include <QWidget>

#include "platform/ui/Form.h"

namespace tolvane::ui {

namespace {

// Plays nothing: the player of a window made without a media service.
class SilentPlayer : public platform::MediaPlayer {
  public:
    void setUrl(const std::string& url) override { url_ = url; }
    std::string url() const override { return url_; }
    void play() override {}
    void stop() override {}
    bool isPlaying() const override { return false; }
    QWidget* screen() override { return nullptr; }

  private:
    std::string url_;
};

}  // namespace

MediaPlayerControl::MediaPlayerControl(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::Custom) {
    platform::Media* media = Parent().services().media;
    if (media) player_ = media->createPlayer();
    if (!player_) player_ = std::make_unique<SilentPlayer>();
    // A player without a screen, such as SilentPlayer, attaches no widget.
    if (QWidget* screen = player_->screen()) attachWidget(screen);
}

MediaPlayerControl::~MediaPlayerControl() = default;

}  // namespace tolvane::ui
