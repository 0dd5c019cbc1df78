/*
 * Implements the program's loop on Qt's application event loop, which needs a QCoreApplication
 * before anything is posted or run. Time is counted from this object's construction, when its
 * clock starts.
 */
#pragma once
#include <QElapsedTimer>

#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

// The real event loop: Qt's, with precise QTimers.
class QtLoop : public EventLoop {
  public:
    QtLoop();
    std::int64_t monotonicMs() const override { return clock_.elapsed(); }
    std::unique_ptr<TimerBackend> createTimer(std::function<void()> onTick) override;
    void post(std::function<void()> fn) override;
    void processEvents() override;
    void blockFor(std::int64_t ms) override;
    int run() override;
    void quit(int code) override;

  private:
    QElapsedTimer clock_;
};

}  // namespace tolvane::platform
