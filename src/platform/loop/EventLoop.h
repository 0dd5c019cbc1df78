#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace tolvane::platform {

// The backend of one timer: started with a period, stopped, and ticking through the
// callback given when it was made. Window code uses Timer (Timer.h), not this.
class TimerBackend {
  public:
    virtual ~TimerBackend() = default;
    // Starts a fresh countdown of periodMs; a running countdown is replaced.
    virtual void start(int periodMs) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
};

// The one event loop of the program. Its time is monotonic and has nothing to do with the
// PC clock that windows read and set (platform/clock).
class EventLoop {
  public:
    virtual ~EventLoop() = default;

    // Milliseconds on the loop's monotonic clock.
    virtual std::int64_t monotonicMs() const = 0;

    // Makes a timer whose ticks call onTick on this loop.
    virtual std::unique_ptr<TimerBackend> createTimer(std::function<void()> onTick) = 0;

    // Runs fn on the loop after the current handler has returned.
    virtual void post(std::function<void()> fn) = 0;

    // Runs what is pending once and returns: the "let other events in" of a probe loop.
    virtual void processEvents() = 0;

    // Holds the thread for ms milliseconds, as a synchronous sound or a spoken text does.
    // Timers that fall due meanwhile tick once afterwards; the ticks in between are lost.
    virtual void blockFor(std::int64_t ms) = 0;

    // Runs the loop until quit(); returns the code given to quit().
    virtual int run() = 0;
    virtual void quit(int code) = 0;
};

}  // namespace tolvane::platform
