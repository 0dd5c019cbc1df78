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

  private:
    void apply();

    std::unique_ptr<TimerBackend> backend_;
    std::function<void()> handler_;
    int interval_ = 0;
    bool enabled_ = true;
};

}  // namespace tolvane::platform
