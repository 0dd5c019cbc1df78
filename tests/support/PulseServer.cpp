#include "support/PulseServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tolvane::testing {

namespace {

std::string readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Whether something listens on the unix socket at path.
bool socketAnswers(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

// Waits up to ms for the process to end (an event wait on its process descriptor, which
// also bounds the pause between two probes); true when it ended.
bool waitForExit(int pid, int ms) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) return true;  // already gone
    pollfd p{pidfd, POLLIN, 0};
    const bool exited = ::poll(&p, 1, ms) == 1;
    ::close(pidfd);
    return exited;
}

}  // namespace

bool waitForChild(ChildProcess& child, int ms) {
    if (!child.running()) return true;
    waitForExit(child.pid(), ms);
    return !child.running();
}

PulseServer::PulseServer() = default;

PulseServer::~PulseServer() {
    stop();
}

std::string PulseServer::serverString() const {
    return "unix:" + dir_.filePath("run/native").toStdString();
}

std::vector<std::string> PulseServer::environment() const {
    return {"PULSE_SERVER=" + serverString(), "HOME=" + dir_.filePath("home").toStdString(),
            "XDG_RUNTIME_DIR=" + dir_.filePath("run").toStdString()};
}

std::string PulseServer::logText() const {
    return readText(dir_.filePath("pulseaudio.log"));
}

bool PulseServer::running() {
    return server_.running();
}

bool PulseServer::start() {
    if (!dir_.isValid()) {
        why_ = "no temporary folder";
        return false;
    }
    QDir(dir_.path()).mkpath("home");
    QDir(dir_.path()).mkpath("run");
    ::chmod(dir_.filePath("run").toLocal8Bit().constData(), 0700);
    const std::string socket = dir_.filePath("run/native").toStdString();
    std::vector<std::string> argv{"/usr/bin/env"};
    for (const auto& v : environment())
        if (v.rfind("PULSE_SERVER=", 0) != 0) argv.push_back(v);
    // The socket module comes last, so that a client that gets in finds the sink ready.
    for (const std::string& a :
         {std::string("/usr/bin/pulseaudio"), std::string("-n"), std::string("--daemonize=no"),
          std::string("--exit-idle-time=-1"), std::string("--disable-shm=yes"),
          std::string("--log-target=stderr"), std::string("-L"),
          std::string("module-null-sink sink_name=") + kSink, std::string("-L"),
          std::string("module-always-sink"), std::string("-L"),
          "module-native-protocol-unix auth-anonymous=1 socket=" + socket})
        argv.push_back(a);
    if (!server_.start(argv, dir_.filePath("pulseaudio.log").toStdString())) {
        why_ = "cannot start /usr/bin/pulseaudio";
        return false;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 10000) {
        if (!server_.running()) break;
        if (socketAnswers(socket)) return true;
        waitForExit(server_.pid(), 20);
    }
    why_ = "pulseaudio does not answer on " + socket + "; its log:\n" + logText();
    stop();
    return false;
}

void PulseServer::stop() {
    recorder_.stop();
    server_.stop();
}

std::string PulseServer::runTool(const std::vector<std::string>& tool) {
    std::vector<std::string> argv{"/usr/bin/env"};
    for (const auto& v : environment()) argv.push_back(v);
    argv.insert(argv.end(), tool.begin(), tool.end());
    const QString out = dir_.filePath("tool.out");
    ChildProcess child;
    if (!child.start(argv, out.toStdString())) return {};
    if (!waitForChild(child, 5000)) return {};  // the destructor stops it
    return readText(out);
}

bool PulseServer::startRecording() {
    recorder_.stop();
    const QString file = dir_.filePath("monitor.raw");
    QFile::remove(file);
    std::vector<std::string> argv{"/usr/bin/env"};
    for (const auto& v : environment()) argv.push_back(v);
    // The recorder runs at the priority the sound server gives itself (nice -11), so that on a
    // busy machine it keeps up with the sink: a recording that lags behind puts a stop or a
    // change of station later in it than it came. Without the right to raise it, it runs as is.
    for (const std::string& a :
         {std::string("/usr/bin/nice"), std::string("-n"), std::string("-11"),
          std::string("/usr/bin/parec"), "--device=" + std::string(kSink) + ".monitor",
          std::string("--raw"), std::string("--format=s16le"), std::string("--channels=2"),
          "--rate=" + std::to_string(kRecordRate), std::string("--latency-msec=20"),
          file.toStdString()})
        argv.push_back(a);
    if (!recorder_.start(argv, dir_.filePath("parec.log").toStdString())) {
        why_ = "cannot start /usr/bin/parec";
        return false;
    }
    // The recorder is live once the server lists its stream.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 10000) {
        if (!recorder_.running()) break;
        // Only this recorder records from this server, so any stream listed is its own.
        if (runTool({"/usr/bin/pactl", "list", "short", "source-outputs"}).find('\t') !=
            std::string::npos)
            return true;
        waitForExit(recorder_.pid(), 20);
    }
    why_ = "the recorder does not connect; its log:\n" + readText(dir_.filePath("parec.log"));
    recorder_.stop();
    return false;
}

void PulseServer::stopRecording() {
    recorder_.stop();
}

std::vector<std::int16_t> PulseServer::recordedSamples() const {
    QFile f(dir_.filePath("monitor.raw"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size()) / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

double PulseServer::audibleSeconds(int threshold) const {
    const auto samples = recordedSamples();
    std::ptrdiff_t first = -1, last = -1;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(static_cast<int>(samples[i])) >= threshold) {
            if (first < 0) first = static_cast<std::ptrdiff_t>(i);
            last = static_cast<std::ptrdiff_t>(i);
        }
    }
    if (first < 0) return 0.0;
    return static_cast<double>(last - first) / 2.0 / kRecordRate;
}

}  // namespace tolvane::testing
