#pragma once
// Real network peers for tests, on loopback: chronyd serving SNTP and openbsd-inetd serving
// TIME (RFC 868), each started as a child of the test and stopped by its process id, and
// the helpers for waiting on real network events without sleeping.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QTemporaryDir>

namespace tolvane::platform {
class EventLoop;
}

namespace tolvane::testing {

// Pumps Qt's dispatcher (through loop.processEvents, which also runs the loop's posted
// calls) until pred() holds or realMs of real time have passed; true when pred() held.
// Between rounds it waits for the next Qt event (a short real timer bounds each wait), so
// it spins no CPU and never sleeps past an arriving event. Virtual time does not move.
bool pumpUntil(platform::EventLoop& loop, const std::function<bool()>& pred, int realMs = 10000);

// Exclusive use of a shared resource (a well-known port) across test processes, so that
// tests run in parallel by ctest do not start two servers on one port. Held until destroyed.
class PeerLock {
  public:
    explicit PeerLock(const std::string& name);  // waits until the lock is free
    ~PeerLock();
    PeerLock(const PeerLock&) = delete;
    PeerLock& operator=(const PeerLock&) = delete;

  private:
    int fd_ = -1;
};

// A child process started by a test: it ends with the test (SIGTERM when the test process
// dies) and is stopped by its pid.
class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (a full path) with the output going to logPath; false when it could
    // not start.
    bool start(const std::vector<std::string>& argv, const std::string& logPath);
    // SIGTERM, then waits for the exit (SIGKILL after 5 s); nothing when not running.
    void stop();
    // Whether the child still runs (a child that has exited is reaped).
    bool running();
    int pid() const { return pid_; }

  private:
    int pid_ = -1;
};

// chronyd -x (it never touches the clock) serving SNTP on 127.0.0.1:123 from a private
// configuration in a temporary folder.
class ChronyPeer {
  public:
    ChronyPeer();
    ~ChronyPeer();
    // Starts the server and waits until it answers a query; false (with why()) otherwise.
    bool start(platform::EventLoop& loop);
    void stop();
    std::string why() const { return why_; }
    static constexpr std::uint16_t kPort = 123;

  private:
    PeerLock lock_;
    QTemporaryDir dir_;
    ChildProcess child_;
    std::string why_;
};

// openbsd-inetd's internal "time" service on 127.0.0.1:37, from a private inetd.conf.
class InetdTimePeer {
  public:
    InetdTimePeer();
    ~InetdTimePeer();
    // Starts the server and waits until it accepts a connection; false (with why()) otherwise.
    bool start(platform::EventLoop& loop);
    void stop();
    std::string why() const { return why_; }
    static constexpr std::uint16_t kPort = 37;

  private:
    PeerLock lock_;
    QTemporaryDir dir_;
    ChildProcess child_;
    std::string why_;
};

}  // namespace tolvane::testing
