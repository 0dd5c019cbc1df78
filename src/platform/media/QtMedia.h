#pragma once
// The real media player: QMediaPlayer with a QAudioOutput on the default sound output
// (GStreamer under Qt Multimedia on Linux), and on request a small screen (QVideoWidget) with
// play and stop buttons and a volume slider.
#include <QPointer>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaPlayer.h"

class QAudioOutput;
class QMediaPlayer;
class QLabel;

namespace tolvane::platform {

class QtMediaPlayer : public MediaPlayer {
  public:
    QtMediaPlayer();
    ~QtMediaPlayer() override;

    void setUrl(const std::string& url) override;
    std::string url() const override { return url_; }
    void play() override;
    void stop() override;
    bool isPlaying() const override;
    QWidget* screen() override;

    QMediaPlayer& player() { return *player_; }

  private:
    void showState();
    // Sets the player's source from url_ afresh.
    void load();

    std::string url_;
    bool loaded_ = false;  // the source is set and not yet played
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    QPointer<QWidget> screen_;
    QPointer<QLabel> status_;
};

class QtMedia : public Media {
  public:
    // The plug-in's libvlc and any extra libvlc arguments (tests: a missing library, sound
    // into a file).
    explicit QtMedia(std::string vlcLibrary = "libvlc.so.5",
                     std::vector<std::string> vlcArguments = {})
        : vlcLibrary_(std::move(vlcLibrary)), vlcArguments_(std::move(vlcArguments)) {}

    std::unique_ptr<MediaPlayer> createPlayer() override;
    std::unique_ptr<MediaPlugin> createPlugin(const std::string& className,
                                              std::string* why) override;

  private:
    std::string vlcLibrary_;
    std::vector<std::string> vlcArguments_;
};

// The QUrl form of an address as the player takes it: text with a scheme ("http://",
// "file://") as it is, anything else a local file path (made absolute).
QUrl mediaUrlFrom(const std::string& address);

}  // namespace tolvane::platform
