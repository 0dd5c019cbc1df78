#pragma once
// The bench of the clock window tests: the hub's bench (a real hub on a virtual loop and a
// virtual PC clock in zone UTC0) with a recording sound output that holds the virtual loop
// for each sound's length, and the real view table for the three clock windows.
#include "chimes/Embed.h"
#include "chimes/Tolvane.h"
#include "chimes/TolvanePro.h"
#include "hub/HubBed.h"
#include "hub/HubTexts.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/VirtualSoundOutput.h"

namespace tolvane::chimestest {

// Epoch milliseconds of a UTC (here also local) civil time.
inline std::int64_t epochMs(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    struct tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000 + ms;
}

class ClockBed {
  public:
    // The PC clock starts at the given local time of 2024-03-15, 500 ms into the second, so
    // that the one-second timers tick in the middle of each second.
    // With realViews the hub opens the real clock windows (the start-up view, the menu);
    // otherwise it only records what it would open.
    explicit ClockBed(int h = 12, int mi = 0, int s = 0, bool realViews = false,
                      int startupView = 0)
        : h_("UTC0", epochMs(2024, 3, 15, h, mi, s, 500)), sound(h_.bed.loop) {
        h_.bed.services.sound = &sound;
        if (realViews) h_.bed.forms.state<hub::ViewWindowTable>() = hub::defaultViewWindowTable();
        h_.settings.WriteSetting("startupview", "ON", std::to_string(startupView));
        hub = &h_.loadHub();
    }

    ui::GPStest& theHub() { return *hub; }
    hubtest::HubBed& h() { return h_; }
    ui::Forms& forms() { return h_.bed.forms; }
    void advance(std::int64_t ms) { h_.advance(ms); }
    void setQuiet(const std::string& text) { hub->Label16.setCaption(text); }
    // Moves the PC clock to a local time of the same day, keeping the timers' phase.
    void setTime(int hh, int mm, int ss) {
        h_.bed.clock.setEpochMs(epochMs(2024, 3, 15, hh, mm, ss, 500));
    }
    // The sound ids played so far, in order.
    std::vector<int> played() const {
        std::vector<int> ids;
        for (const auto& p : sound.plays()) ids.push_back(idOf(p.wav));
        return ids;
    }
    static int idOf(const QByteArray& wav) {
        for (int id = 1; id <= 16; ++id)
            if (chimes::soundResource(id) == wav) return id;
        return 0;
    }

  private:
    ui::GPStest* hub = nullptr;
    hubtest::HubBed h_;

  public:
    platform::VirtualSoundOutput sound;
};

}  // namespace tolvane::chimestest
