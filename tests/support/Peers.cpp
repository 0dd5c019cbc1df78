/*
 * Runs real time servers as child processes for tests and waits for them through the Qt event
 * loop. A peer takes a lock shared between test processes when it is constructed; its start() then
 * writes a private configuration into a temporary folder, launches the server with its output
 * going to a log there, and probes the port until it answers, the child exits or ten seconds pass.
 * A failed start leaves the reason in why_. The lock stays held until the peer is destroyed, not
 * merely stopped.
 */
#include "support/Peers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <cerrno>
#include <cstring>

#include "platform/loop/EventLoop.h"

namespace tolvane::testing {

bool pumpUntil(platform::EventLoop& loop, const std::function<bool()>& pred, int realMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer wake;  // bounds each wait for the next event
    // Repeats, so a wait with no other event still ends and the deadline is overshot by about 10
    // ms, not without limit.
    wake.start(10);
    for (;;) {
        loop.processEvents();
        // Tested before the deadline, so an event handled in the last round still counts and pred
        // runs at least once even when realMs is 0.
        if (pred()) return true;
        if (elapsed.elapsed() >= realMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

PeerLock::PeerLock(const std::string& name) {
    const std::string path = "/tmp/tolvane-peer-" + name + ".lock";
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        // A signal can interrupt the blocking wait, so it is tried again on EINTR.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

PeerLock::~PeerLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

// True means only that the fork succeeded: when exec fails the child exits with 127, and running()
// finds that out later.
bool ChildProcess::start(const std::vector<std::string>& argv, const std::string& logPath) {
    stop();
    // Built before the fork because allocating memory is not async-signal-safe; the pointers
    // borrow argv's strings.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Close-on-exec drops this descriptor in the child, while the dup2 copies on stdout and stderr
    // do not inherit the flag and stay open.
    const int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (logFd < 0) return false;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect no signal would ever come; a changed parent
        // pid reveals that.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(logFd, STDOUT_FILENO);
        ::dup2(logFd, STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(logFd);
    if (pid < 0) return false;
    pid_ = pid;
    return true;
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    // waitpid gives 0 while the child runs and its pid once it has exited. The system may reuse a
    // reaped pid, so it is forgotten here and stop() cannot signal a stranger.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
}

void ChildProcess::stop() {
    if (pid_ <= 0) return;
    const pid_t pid = pid_;
    pid_ = -1;
    ::kill(pid, SIGTERM);
    // Waits for the exit on a process descriptor (an event wait, not a sleep).
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    bool exited = false;
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        // 1 means the child exited, 0 that 5 s passed. Without a descriptor exited stays false and
        // SIGKILL follows at once.
        exited = ::poll(&p, 1, 5000) == 1;
        ::close(pidfd);
    }
    if (!exited) ::kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child, so no zombie remains; until then its pid cannot be reused, which keeps the
    // SIGKILL above on the right process.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

namespace {

bool writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(text) == text.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One SNTP client request to 127.0.0.1:123 and a short wait for any reply.
bool sntpAnswers(platform::EventLoop& loop) {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0)) return false;
    QByteArray request(48, '\0');
    request[0] = 0x1B;
    probe.writeDatagram(request, QHostAddress::LocalHost, ChronyPeer::kPort);
    // Returns at the first datagram, without reading what it contains.
    return pumpUntil(
        loop, [&] { return probe.hasPendingDatagrams(); }, 200);
}

bool timeAccepts(platform::EventLoop& loop) {
    QTcpSocket probe;
    bool done = false, ok = false;
    QObject::connect(&probe, &QTcpSocket::connected, [&] { done = ok = true; });
    // A refused connection ends the wait at once with ok still false, instead of using up the full
    // second.
    QObject::connect(&probe, &QTcpSocket::errorOccurred, [&] { done = true; });
    probe.connectToHost(QHostAddress::LocalHost, InetdTimePeer::kPort);
    pumpUntil(
        loop, [&] { return done; }, 1000);
    probe.abort();
    return ok;
}

// Probes until the server answers or 10 s of real time have passed; the waits are inside
// the probes, each bounded by the server's answer.
bool waitForServer(platform::EventLoop& loop, const std::function<bool()>& probe,
                   ChildProcess& child) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 10000) {
        // Checked first, so a server that quits, say over its configuration, fails the start early
        // rather than after 10 s.
        if (!child.running()) return false;
        if (probe()) return true;
        pumpUntil(
            loop, [] { return false; }, 50);  // a server that refuses at once
    }
    return false;
}

}  // namespace

// lock_ is the first member, so it is taken first and released last: another test process gets the
// port only after the child has ended and dir_ is gone.
ChronyPeer::ChronyPeer() : lock_("ntp-123") {}
ChronyPeer::~ChronyPeer() {
    stop();
}

bool ChronyPeer::start(platform::EventLoop& loop) {
    if (!dir_.isValid()) {
        why_ = "no temporary folder";
        return false;
    }
    const QString conf = dir_.filePath("chrony.conf");
    // "local" lets chronyd answer although it has no time source of its own; "cmdport 0" turns its
    // command port off.
    const QByteArray text =
        "port 123\n"
        "bindaddress 127.0.0.1\n"
        "allow 127.0.0.1\n"
        "local stratum 8\n"
        "cmdport 0\n"
        "pidfile " +
        dir_.filePath("chronyd.pid").toLocal8Bit() + "\n";
    if (!writeFile(conf, text)) {
        why_ = "cannot write chrony.conf";
        return false;
    }
    const std::string log = dir_.filePath("chronyd.log").toStdString();
    // -d keeps chronyd in the foreground, so the pid in child_ is the server's own and its
    // messages reach the log.
    if (!child_.start({"/usr/sbin/chronyd", "-x", "-d", "-f", conf.toStdString()}, log)) {
        why_ = "cannot start /usr/sbin/chronyd";
        return false;
    }
    if (!waitForServer(
            loop, [&] { return sntpAnswers(loop); }, child_)) {
        why_ = "chronyd does not answer on 127.0.0.1:123; its log:\n" +
               readFile(QString::fromStdString(log)).toStdString();
        stop();
        return false;
    }
    return true;
}

void ChronyPeer::stop() {
    child_.stop();
}

InetdTimePeer::InetdTimePeer() : lock_("time-37") {}
InetdTimePeer::~InetdTimePeer() {
    stop();
}

bool InetdTimePeer::start(platform::EventLoop& loop) {
    if (!dir_.isValid()) {
        why_ = "no temporary folder";
        return false;
    }
    const QString conf = dir_.filePath("inetd.conf");
    // "internal" makes inetd answer by itself, without launching a program.
    if (!writeFile(conf, "127.0.0.1:time stream tcp nowait root internal\n")) {
        why_ = "cannot write inetd.conf";
        return false;
    }
    const std::string log = dir_.filePath("inetd.log").toStdString();
    // -d: debugging output, in the foreground; -i: no daemon either way.
    if (!child_.start({"/usr/sbin/inetd", "-d", "-i", conf.toStdString()}, log)) {
        why_ = "cannot start /usr/sbin/inetd";
        return false;
    }
    if (!waitForServer(
            loop, [&] { return timeAccepts(loop); }, child_)) {
        why_ = "inetd does not accept on 127.0.0.1:37; its log:\n" +
               readFile(QString::fromStdString(log)).toStdString();
        stop();
        return false;
    }
    return true;
}

void InetdTimePeer::stop() {
    child_.stop();
}

}  // namespace tolvane::testing
