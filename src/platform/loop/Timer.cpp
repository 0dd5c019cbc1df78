#include "platform/loop/Timer.h"

#include <algorithm>

namespace tolvane::platform {

Timer::Timer(EventLoop& loop, int intervalMs, bool enabled)
    : backend_(loop.createTimer([this] { fired(); })), interval_(intervalMs), enabled_(enabled) {
    apply();
}

Timer::~Timer() = default;

void Timer::setInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    if (backend_->active()) backend_->stop();
    apply();
}

void Timer::setEnabled(bool on) {
    if (on == enabled_) return;  // switching on a running timer keeps its countdown
    enabled_ = on;
    apply();
}

void Timer::setSchedule(std::function<int(bool afterTick)> nextDelayMs) {
    schedule_ = std::move(nextDelayMs);
    if (backend_->active()) backend_->start(delay(false));
}

int Timer::delay(bool afterTick) const {
    return schedule_ ? std::max(schedule_(afterTick), 1) : interval_;
}

void Timer::apply() {
    if (enabled_ && interval_ > 0) {
        if (!backend_->active()) backend_->start(delay(false));
    } else if (backend_->active()) {
        backend_->stop();
    }
}

void Timer::fired() {
    // Re-armed before the handler: it may stop the timer, restart it, or take long.
    if (schedule_ && backend_->active()) backend_->start(delay(true));
    tick();
}

void Timer::tick() {
    if (handler_) handler_();
}

}  // namespace tolvane::platform
