#pragma once
// The test double of the media service: players that record every call, in order, in one
// log shared by all the players of the service ("#1 url=...", "#1 play", "#2 stop"...), and
// keep the state that the calls set.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/MediaPlayer.h"

namespace tolvane::platform {

class ScriptedMedia;

class ScriptedMediaPlayer : public MediaPlayer {
  public:
    ScriptedMediaPlayer(ScriptedMedia& media, int number) : media_(&media), number_(number) {}
    ~ScriptedMediaPlayer() override;

    void setUrl(const std::string& url) override {
        url_ = url;
        record("url=" + url);
    }
    std::string url() const override { return url_; }
    void play() override {
        if (!url_.empty()) playing_ = true;
        record("play");
    }
    void stop() override {
        playing_ = false;
        record("stop");
    }
    bool isPlaying() const override { return playing_; }
    QWidget* screen() override { return nullptr; }

    int number() const { return number_; }
    // The service is gone before the player (a test that ends with a window still open).
    void detach() { media_ = nullptr; }

  private:
    void record(const std::string& what);

    ScriptedMedia* media_;
    int number_;
    std::string url_;
    bool playing_ = false;
};

// The plug-in double: records into the same log under "P<n>".
class ScriptedPlugin : public MediaPlugin {
  public:
    ScriptedPlugin(ScriptedMedia& media, int number) : media_(&media), number_(number) {}
    ~ScriptedPlugin() override;
    int playlistAdd(const std::string& address) override {
        record("playlist.add=" + address);
        items.push_back(address);
        return static_cast<int>(items.size()) - 1;
    }
    void playlistPlay() override {
        if (!items.empty()) playing_ = true;
        record("playlist.play");
    }
    void playlistStop() override {
        playing_ = false;
        record("playlist.stop");
    }
    int playlistCount() const override { return static_cast<int>(items.size()); }
    bool isPlaying() const override { return playing_; }
    QWidget* screen() override { return nullptr; }
    void detach() { media_ = nullptr; }

    std::vector<std::string> items;

  private:
    void record(const std::string& what);
    ScriptedMedia* media_;
    int number_;
    bool playing_ = false;
};

class ScriptedMedia : public Media {
  public:
    ~ScriptedMedia() override {
        for (ScriptedMediaPlayer* p : players) p->detach();
        for (ScriptedPlugin* p : plugins) p->detach();
    }
    std::unique_ptr<MediaPlayer> createPlayer() override {
        auto p = std::make_unique<ScriptedMediaPlayer>(*this, ++created);
        players.push_back(p.get());
        log.push_back("#" + std::to_string(created) + " created");
        return p;
    }

    // Creates the plug-in unless pluginFailure is set (then fails with it as the reason);
    // other class names fail as not installed.
    std::unique_ptr<MediaPlugin> createPlugin(const std::string& className,
                                              std::string* why) override {
        std::string reason;
        if (className != kVlcPluginClass)
            reason = "no such class is installed";
        else if (!pluginFailure.empty())
            reason = pluginFailure;
        if (!reason.empty()) {
            log.push_back("plug-in " + className + " refused");
            if (why) *why = reason;
            return nullptr;
        }
        auto p = std::make_unique<ScriptedPlugin>(*this, ++pluginsCreated);
        plugins.push_back(p.get());
        log.push_back("P" + std::to_string(pluginsCreated) + " created");
        return p;
    }

    std::string pluginFailure;
    std::vector<ScriptedPlugin*> plugins;
    int pluginsCreated = 0;

    // Every call of every player, in order.
    std::vector<std::string> log;
    // Called with each plug-in entry as it is logged: lets a test see the state of the
    // window that holds the plug-in at the moment of the call.
    std::function<void(const std::string& entry)> onPluginCall;
    // The players alive now, in order of creation.
    std::vector<ScriptedMediaPlayer*> players;
    int created = 0;
};

inline ScriptedMediaPlayer::~ScriptedMediaPlayer() {
    if (!media_) return;
    record("destroyed");
    auto& ps = media_->players;
    for (auto it = ps.begin(); it != ps.end(); ++it)
        if (*it == this) {
            ps.erase(it);
            break;
        }
}

inline ScriptedPlugin::~ScriptedPlugin() {
    if (!media_) return;
    record("destroyed");
    auto& ps = media_->plugins;
    for (auto it = ps.begin(); it != ps.end(); ++it)
        if (*it == this) {
            ps.erase(it);
            break;
        }
}

inline void ScriptedPlugin::record(const std::string& what) {
    if (!media_) return;
    media_->log.push_back("P" + std::to_string(number_) + " " + what);
    if (media_->onPluginCall) media_->onPluginCall(media_->log.back());
}

inline void ScriptedMediaPlayer::record(const std::string& what) {
    if (media_) media_->log.push_back("#" + std::to_string(number_) + " " + what);
}

}  // namespace tolvane::platform
