#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>

#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

// The event loop of the tests: its monotonic time moves only when a test advances it, and
// timers fire in a fixed order (due time, then the order in which they were made).
class VirtualLoop : public EventLoop {
  public:
    VirtualLoop() = default;
    ~VirtualLoop() override;

    std::int64_t monotonicMs() const override { return now_; }
    std::unique_ptr<TimerBackend> createTimer(std::function<void()> onTick) override;
    void post(std::function<void()> fn) override;
    void processEvents() override;
    void blockFor(std::int64_t ms) override;
    int run() override;
    void quit(int code) override;

    // Moves time forward by ms, firing every timer tick and posted call that falls due.
    void advance(std::int64_t ms);
    // Advances until pred() holds or maxMs have passed; true when pred() held.
    bool advanceUntil(const std::function<bool()>& pred, std::int64_t maxMs,
                      std::int64_t stepMs = 1);
    // The number of timers currently running.
    int activeTimers() const;
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

  private:
    class VTimer;
    friend class VTimer;
    struct Entry {
        VTimer* timer;
        std::int64_t due;
        int period;
    };

    void runPosted();
    bool fireNextDue(std::int64_t limit);

    std::int64_t now_ = 0;
    std::uint64_t nextSeq_ = 0;
    std::map<std::uint64_t, Entry> timers_;  // by creation order
    std::deque<std::function<void()>> posted_;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

}  // namespace tolvane::platform
