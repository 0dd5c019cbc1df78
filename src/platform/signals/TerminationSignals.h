#pragma once
// SIGTERM and SIGINT as events of the program's loop: a stop from the session, a service
// manager or Ctrl+C ends the program through its own orderly way (windows closed, serial
// ports closed and their lock files removed) instead of killing it where it stands.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tolvane::platform {

class TerminationSignals {
  public:
    // From now on SIGTERM and SIGINT call onSignal(signal number) on the Qt loop's thread,
    // once the running handler has returned. One instance per process.
    explicit TerminationSignals(std::function<void(int)> onSignal);
    // The signals' default actions come back.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers are in place (false when the pipe or a handler could not be set).
    bool active() const { return active_; }

  private:
    void drain();

    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
    int pipe_[2] = {-1, -1};
    bool active_ = false;
};

}  // namespace tolvane::platform
