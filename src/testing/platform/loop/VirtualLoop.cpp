#include "platform/loop/VirtualLoop.h"

#include <QCoreApplication>
#include <algorithm>

namespace tolvane::platform {

class VirtualLoop::VTimer : public TimerBackend {
  public:
    VTimer(VirtualLoop& loop, std::function<void()> onTick)
        : loop_(&loop), onTick_(std::move(onTick)), seq_(loop.nextSeq_++) {}
    ~VTimer() override {
        if (loop_) loop_->timers_.erase(seq_);
    }
    void start(int periodMs) override {
        if (!loop_) return;
        loop_->timers_[seq_] = Entry{this, loop_->now_ + periodMs, periodMs};
    }
    void stop() override {
        if (loop_) loop_->timers_.erase(seq_);
    }
    bool active() const override { return loop_ && loop_->timers_.count(seq_) != 0; }
    void fire() { onTick_(); }
    void detach() { loop_ = nullptr; }
    std::uint64_t seq() const { return seq_; }

  private:
    VirtualLoop* loop_;
    std::function<void()> onTick_;
    std::uint64_t seq_;
};

VirtualLoop::~VirtualLoop() {
    for (auto& [seq, e] : timers_) e.timer->detach();
}

std::unique_ptr<TimerBackend> VirtualLoop::createTimer(std::function<void()> onTick) {
    return std::make_unique<VTimer>(*this, std::move(onTick));
}

void VirtualLoop::post(std::function<void()> fn) {
    posted_.push_back(std::move(fn));
}

void VirtualLoop::runPosted() {
    // Only what was pending on entry runs; calls posted meanwhile wait for the next round.
    auto pending = std::move(posted_);
    posted_.clear();
    for (auto& fn : pending) fn();
}

void VirtualLoop::processEvents() {
    runPosted();
    // Real sockets and serial ports of a test still deliver through Qt's own dispatcher.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void VirtualLoop::blockFor(std::int64_t ms) {
    if (ms > 0) now_ += ms;
}

bool VirtualLoop::fireNextDue(std::int64_t limit) {
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.due > limit) continue;
        if (best == timers_.end() || it->second.due < best->second.due) best = it;
    }
    if (best == timers_.end()) return false;
    const std::uint64_t seq = best->first;
    const Entry entry = best->second;
    now_ = std::max(now_, entry.due);
    // The next tick keeps the timer's phase: a tick that was held back fires once, late,
    // and the next one comes at the first period boundary after now.
    std::int64_t next = entry.due + entry.period;
    if (next <= now_) next += ((now_ - next) / entry.period + 1) * entry.period;
    best->second.due = next;
    VTimer* timer = entry.timer;
    timer->fire();
    // The handler may have stopped, restarted or destroyed the timer; a restart already
    // set its own due time.
    (void)seq;
    return true;
}

void VirtualLoop::advance(std::int64_t ms) {
    const std::int64_t target = now_ + std::max<std::int64_t>(ms, 0);
    runPosted();
    while (fireNextDue(target)) runPosted();
    now_ = std::max(now_, target);
    runPosted();
}

bool VirtualLoop::advanceUntil(const std::function<bool()>& pred, std::int64_t maxMs,
                               std::int64_t stepMs) {
    const std::int64_t end = now_ + maxMs;
    while (!pred()) {
        if (now_ >= end) return false;
        advance(std::min(stepMs, end - now_));
        processEvents();
    }
    return true;
}

int VirtualLoop::activeTimers() const {
    return static_cast<int>(timers_.size());
}

int VirtualLoop::run() {
    // Runs in virtual time until quit() is called or nothing is left to run.
    quitRequested_ = false;
    while (!quitRequested_) {
        auto next = std::min_element(timers_.begin(), timers_.end(),
                                     [](auto& a, auto& b) { return a.second.due < b.second.due; });
        if (next == timers_.end() && posted_.empty()) break;
        advance(next == timers_.end() ? 0 : std::max<std::int64_t>(next->second.due - now_, 0));
    }
    return exitCode_;
}

void VirtualLoop::quit(int code) {
    quitRequested_ = true;
    exitCode_ = code;
}

}  // namespace tolvane::platform
