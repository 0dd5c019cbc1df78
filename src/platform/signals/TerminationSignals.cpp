/*
 * Carries SIGTERM and SIGINT from a signal handler to a callback on the Qt loop through a pipe.
 * The handler writes the signal number as one byte, the notifier wakes when the read end has data,
 * and drain hands each byte to the callback. Handler and instance share only the write descriptor,
 * held in a file-level variable.
 */
#include "platform/signals/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace tolvane::platform {

namespace {

// The write end of the pipe, for the handler; -1 when no instance exists.
volatile sig_atomic_t gWriteFd = -1;

// Only async-signal-safe work here: the signal's number goes down the pipe and the loop
// reads it.
void onSignalArrived(int sig) {
    const int saved = errno;
    const int fd = gWriteFd;
    if (fd >= 0) {
        const unsigned char b = static_cast<unsigned char>(sig);
        [[maybe_unused]] const ssize_t n = ::write(fd, &b, 1);
    }
    // write can change errno, which the interrupted code may be about to read.
    errno = saved;
}

constexpr int kSignals[] = {SIGTERM, SIGINT};

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    // Set before the handlers go in, so that the first signal already finds the pipe.
    gWriteFd = pipe_[1];
    struct sigaction sa {};
    sa.sa_handler = onSignalArrived;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    active_ = true;
    // sigaction stands left of && so that SIGINT is still installed after SIGTERM fails.
    for (int sig : kSignals) active_ = ::sigaction(sig, &sa, nullptr) == 0 && active_;
}

TerminationSignals::~TerminationSignals() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) ::sigaction(sig, &sa, nullptr);
    gWriteFd = -1;
    notifier_.reset();
    for (int fd : pipe_)
        if (fd >= 0) ::close(fd);
}

void TerminationSignals::drain() {
    unsigned char buf[16];
    for (;;) {
        const ssize_t n = ::read(pipe_[0], buf, sizeof buf);
        // The non-blocking read returns -1 once the pipe is empty, which ends the loop.
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i)
            if (onSignal_) onSignal_(buf[i]);
    }
}

}  // namespace tolvane::platform
