#pragma once
#include <functional>
#include <memory>

#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

// A window timer: an interval in milliseconds and an enabled state. It ticks while it is
// enabled with an interval above 0. Switching on a timer that already runs changes nothing;
// only a change from off to on, or a new interval, starts a fresh countdown.
class Timer {
  public:
    Timer(EventLoop& loop, int intervalMs = 0, bool enabled = true);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void setHandler(std::function<void()> onTick) { handler_ = std::move(onTick); }

    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);

    // Ticks the handler now, as the loop would (tests and code that calls a tick by hand).
    void tick();

    // Times each countdown by nextDelayMs instead of the interval: asked when the timer
    // starts (afterTick false) and again at every tick (true), before the handler runs, so
    // that a tick held back by a blocking handler still comes once, late, as with the
    // interval. A timer that follows a clock this way keeps to the clock's seconds even when
    // the clock is set. Empty: the interval again.
    void setSchedule(std::function<int(bool afterTick)> nextDelayMs);

  private:
    void apply();
    void fired();
    int delay(bool afterTick) const;

    std::unique_ptr<TimerBackend> backend_;
    std::function<void()> handler_;
    std::function<int(bool)> schedule_;
    int interval_ = 0;
    bool enabled_ = true;
};

}  // namespace tolvane::platform
