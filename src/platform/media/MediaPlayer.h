#pragma once
// The media player: plays an address (an internet radio stream, a web address of a sound or
// video) or a local file, as the windows' media player control does. One player plays one
// thing at a time; setting a new address while it plays does not stop it by itself, the
// window stops it first. Playing is asynchronous: play() returns at once and the player
// plays on by itself until stop() or the end of the media. A stream that cannot be reached
// or decoded plays nothing; the player reports no error to its caller.
#include <memory>
#include <string>

class QWidget;

namespace tolvane::platform {

class MediaPlayer {
  public:
    virtual ~MediaPlayer() = default;

    // The address to play ("http://...", "file://..." or a local file path); setting it
    // loads nothing until play().
    virtual void setUrl(const std::string& url) = 0;
    virtual std::string url() const = 0;
    // Starts playing the address set last; nothing when none is set.
    virtual void play() = 0;
    // Stops playing; harmless when nothing plays.
    virtual void stop() = 0;
    // Whether the player is playing (or buffering to play) now.
    virtual bool isPlaying() const = 0;

    // The player's own screen and transport controls, made on first call and owned by the
    // player (a window reparents it into itself; it is deleted with the player). Null for a
    // player that has no screen (the test double). A player never asked for it stays a
    // sound-only player with no widgets at all.
    virtual QWidget* screen() = 0;
};

// The media player plug-in: a player with a playlist (the video windows' player). Adding
// an address only queues it; play starts the playlist from its first item, stop stops it.
class MediaPlugin {
  public:
    virtual ~MediaPlugin() = default;
    // Queues an address or a local file path; returns its index in the playlist, or -1 when
    // the address cannot be taken.
    virtual int playlistAdd(const std::string& address) = 0;
    virtual void playlistPlay() = 0;
    // Stops; harmless when nothing plays.
    virtual void playlistStop() = 0;
    virtual int playlistCount() const = 0;
    virtual bool isPlaying() const = 0;
    // The plug-in's screen (made on first call, owned by the plug-in), or null.
    virtual QWidget* screen() = 0;
    // Since the last play: whether the item could not be opened or played (its address cannot
    // be reached, or holds nothing playable), and whether a picture has been shown.
    virtual bool failed() const { return false; }
    virtual bool pictureShown() const { return false; }
};

// The class name under which windows create the plug-in.
inline constexpr const char* kVlcPluginClass = "VideoLAN.VLCPlugin.2";

// The service handed to windows.
class Media {
  public:
    virtual ~Media() = default;
    virtual std::unique_ptr<MediaPlayer> createPlayer() = 0;
    // Creates the plug-in registered under className; null with the reason in *why when
    // there is no such class or it cannot be created here (its library is missing).
    virtual std::unique_ptr<MediaPlugin> createPlugin(const std::string& className,
                                                      std::string* why) = 0;
};

}  // namespace tolvane::platform
