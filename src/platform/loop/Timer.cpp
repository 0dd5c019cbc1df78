#include "platform/loop/Timer.h"

namespace tolvane::platform {

Timer::Timer(EventLoop& loop, int intervalMs, bool enabled)
    : backend_(loop.createTimer([this] { tick(); })), interval_(intervalMs), enabled_(enabled) {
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

void Timer::apply() {
    if (enabled_ && interval_ > 0) {
        if (!backend_->active()) backend_->start(interval_);
    } else if (backend_->active()) {
        backend_->stop();
    }
}

void Timer::tick() {
    if (handler_) handler_();
}

}  // namespace tolvane::platform
