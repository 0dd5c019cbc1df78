#pragma once
// The test double of the media service: players that record every call, in order, in one
// log shared by all the players of the service ("#1 url=...", "#1 play", "#2 stop"...), and
// keep the state that the calls set.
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

class ScriptedMedia : public Media {
  public:
    ~ScriptedMedia() override {
        for (ScriptedMediaPlayer* p : players) p->detach();
    }
    std::unique_ptr<MediaPlayer> createPlayer() override {
        auto p = std::make_unique<ScriptedMediaPlayer>(*this, ++created);
        players.push_back(p.get());
        log.push_back("#" + std::to_string(created) + " created");
        return p;
    }

    // Every call of every player, in order.
    std::vector<std::string> log;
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

inline void ScriptedMediaPlayer::record(const std::string& what) {
    if (media_) media_->log.push_back("#" + std::to_string(number_) + " " + what);
}

}  // namespace tolvane::platform
