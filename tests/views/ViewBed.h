#pragma once
// The bench of the speaking clock and countdown view tests: the hub's bench (virtual loop and
// PC clock, stores in a folder of the test's own, the C library's zone) with the control
// library registered, a recording voice, a recording media player, a scripted folder dialog
// and the files beside the program in a folder of the test's own.
#include <gtest/gtest.h>
#include <time.h>

#include <QImage>
#include <string>
#include <vector>

#include "hub/HubBed.h"
#include "platform/component/ComponentRegistry.h"
#include "platform/folders/PictureFolders.h"
#include "platform/folders/ScriptedPictureFolders.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/speech/RecordingSpeech.h"
#include "platform/speech/Speech.h"
#include "views/ViewFiles.h"

namespace tolvane::viewtest {

inline std::int64_t localMs(int y, int mo, int d, int h, int mi, int s) {
    struct tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

class ViewBed {
  public:
    // The PC clock starts at the given UTC time (the zone is UTC unless tz says otherwise).
    explicit ViewBed(std::int64_t startUtcMs, const char* tz = "UTC0")
        : hub(tz, startUtcMs), speech(hub.bed.loop) {
        using namespace platform::component;
        ErrorInfo error;
        registered = RegisterLibrary(std::string(TOLVANE_BINARY_DIR) + "/Lumivex.ocx", false,
                                     &error) == result::kOk;
        EXPECT_TRUE(registered) << error.description;
        hub.bed.services.speech = &speech;
        hub.bed.services.folders = &folders;
        hub.bed.services.media = &media;
        hub.bed.forms.state<views::ViewFiles>().programFolder = dir.path();
        speech.onSpeak = [this](const std::string& text) {
            collectPlays();
            events.push_back("say " + text);
        };
    }

    // What was spoken and played, in order: "say <text>", "play <file>" (a file given to a
    // player that is then started).
    const std::vector<std::string>& timeline() {
        collectPlays();
        return events;
    }
    int plays() {
        int n = 0;
        for (const std::string& e : timeline()) n += e.rfind("play ", 0) == 0;
        return n;
    }

    // The windows go before the doubles they hold (the voice, the players).
    ~ViewBed() {
        hub.bed.forms.setQuitWhenLastUnloaded(false);
        for (ui::Form* f : hub.bed.forms.loaded()) hub.bed.forms.unload(*f, ui::vbFormCode);
    }

    CivilTime now() const { return hub.bed.clock.nowLocal(); }
    void advance(std::int64_t ms) { hub.advance(ms); }
    // Advances until the PC clock reads h:m:s (at most a day).
    void advanceTo(int h, int m, int s) {
        for (int i = 0; i < 86400 * 10; ++i) {
            const CivilTime t = now();
            if (t.hour == h && t.minute == m && t.second == s) return;
            advance(100);
        }
        ADD_FAILURE() << "the clock never read the time";
    }
    // A picture file of the given size in the folder beside the program.
    std::string writePicture(const std::string& name, int w, int h, const char* format = "BMP") {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        const std::string path = dir.path() + "/" + name;
        img.save(QString::fromStdString(path), format);
        return path;
    }
    bool failed() { return hub.bed.forms.failed(); }

  private:
    void collectPlays() {
        for (; seen_ < media.log.size(); ++seen_) {
            const std::string& entry = media.log[seen_];
            const auto at = entry.find(" url=");
            if (at != std::string::npos) url_ = entry.substr(entry.rfind('/') + 1);
            if (entry.size() > 5 && entry.compare(entry.size() - 5, 5, " play") == 0)
                events.push_back("play " + url_);
        }
    }
    std::size_t seen_ = 0;
    std::string url_;

  public:
    hubtest::TempDir dir;
    hubtest::HubBed hub;
    platform::RecordingSpeech speech;
    platform::ScriptedPictureFolders folders;
    platform::ScriptedMedia media;
    bool registered = false;
    std::vector<std::string> events;
};

}  // namespace tolvane::viewtest
