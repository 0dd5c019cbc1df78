/*
 * Maps the loop interface onto Qt's application object and QTimer. Timer ticks and posted
 * functions are delivered when events are processed.
 */
#include "platform/loop/QtLoop.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace tolvane::platform {

namespace {
class QtTimerBackend : public TimerBackend {
  public:
    explicit QtTimerBackend(std::function<void()> onTick) {
        timer_.setTimerType(Qt::PreciseTimer);
        // The connection owns the callback, and it ends with the timer.
        QObject::connect(&timer_, &QTimer::timeout, [fn = std::move(onTick)] { fn(); });
    }
    void start(int periodMs) override { timer_.start(periodMs); }
    void stop() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }

  private:
    QTimer timer_;
};
}  // namespace

QtLoop::QtLoop() {
    clock_.start();
}

std::unique_ptr<TimerBackend> QtLoop::createTimer(std::function<void()> onTick) {
    return std::make_unique<QtTimerBackend>(std::move(onTick));
}

void QtLoop::post(std::function<void()> fn) {
    // Queued explicitly: a call from the loop's own thread would otherwise run fn at once, inside
    // the current handler.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

void QtLoop::processEvents() {
    QCoreApplication::processEvents();
}

void QtLoop::blockFor(std::int64_t ms) {
    // The check keeps a negative value from turning into a huge unsigned sleep.
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

int QtLoop::run() {
    return QCoreApplication::exec();
}

void QtLoop::quit(int code) {
    QCoreApplication::exit(code);
}

}  // namespace tolvane::platform
