#pragma once
// The real media player: QMediaPlayer with a QAudioOutput on the default sound output
// (GStreamer under Qt Multimedia on Linux) for streams, and on request a small screen
// (QVideoWidget) with play and stop buttons and a volume slider. A local sound file is decoded
// whole (QAudioDecoder) and its samples written to the sound server (QAudioSink): a pipeline
// run against a clock skips audio that comes late on a busy machine, the sound server waits
// for it instead, so a short beep is heard whole however loaded the machine is.
#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaPlayer.h"

class QAudioDecoder;
class QAudioOutput;
class QAudioSink;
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
    // What plays: the address set last as a URL (a local file or a stream).
    QUrl source() const { return source_; }

  private:
    // How a local file is getting on: decoded, then written to the sound server.
    enum class Local { Idle, Decoding, Sounding, Failed };

    void showState();
    // Sets the player's source from url_ afresh.
    void load();
    // A local file: decodes it whole, then plays its samples; stops what of it plays.
    void playLocal();
    // Now: deletes at once (the player goes); otherwise later, as a signal may be at hand.
    void stopLocal(bool now = false);
    void localDecoded();
    // Ends the play once the sound server has played every sample; looks again soon if not.
    // waitedMs: how long the sink has been idle with every sample handed over.
    void checkLocalEnd(int waitedMs = 0);
    void localFailed();

    std::string url_;
    QUrl source_;
    bool loaded_ = false;  // the source is set and not yet played
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    Local local_ = Local::Idle;
    // Made afresh for every play of a local file (the old one is deleted later: it may be
    // the sender of the signal being handled).
    QAudioDecoder* decoder_ = nullptr;
    QAudioSink* sink_ = nullptr;
    QByteArray pcm_;
    QAudioFormat pcmFormat_;
    QBuffer pcmReader_;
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
