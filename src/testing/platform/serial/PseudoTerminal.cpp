/*
 * Builds a pseudo-terminal pair and plays the far end of a serial line through it. Bytes written
 * to the master end by send become input on the device end, and received collects what was written
 * to the device. The object keeps its own descriptor on the device end, which send uses to count
 * unread bytes and lineSettings to read the current terminal settings. A third descriptor, the
 * holder, exists only between holdExclusively and release.
 */
#include "platform/serial/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tolvane::platform {

namespace {
// Gives the number of unread input bytes at fd, or -1 when the count cannot be had.
int pending(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}
}  // namespace

PseudoTerminal::PseudoTerminal() {
    // Non-blocking mode is what ends the read loop in received and lets send stop at a full buffer
    // instead of hanging.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Each failure from here on returns with device_ still -1, so ok() is false and error_ says
    // why; the destructor closes whatever was opened.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error_ = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
        return;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        error_ = std::string("no device name for the pseudo-terminal: ") + std::strerror(errno);
        return;
    }
    path_ = name;
    device_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (device_ < 0) {
        error_ = "cannot open " + path_ + ": " + std::strerror(errno);
        return;
    }
    termios tio{};
    ::tcgetattr(device_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(device_, TCSANOW, &tio);
}

PseudoTerminal::~PseudoTerminal() {
    release();
    if (device_ >= 0) ::close(device_);
    if (master_ >= 0) ::close(master_);
}

bool PseudoTerminal::linkAs(const std::string& portsDir, int port) const {
    if (!ok()) return false;
    std::string dir;
    // Creates each leading directory in turn: "/tmp/ports" gives "/tmp", then "/tmp/ports".
    // Starting at 1 skips the empty name before a leading slash. Results are not checked, as a
    // directory may already exist; the symlink call decides the outcome.
    for (std::size_t i = 1; i <= portsDir.size(); ++i) {
        if (i == portsDir.size() || portsDir[i] == '/') {
            dir = portsDir.substr(0, i);
            ::mkdir(dir.c_str(), 0700);
        }
    }
    const std::string link = portsDir + "/COM" + std::to_string(port);
    ::unlink(link.c_str());
    return ::symlink(path_.c_str(), link.c_str()) == 0;
}

bool PseudoTerminal::send(std::string_view bytes, int waitMs) {
    if (master_ < 0) return false;
    // Counted before writing, so that bytes left unread by earlier sends are not taken for the new
    // ones.
    const int before = device_ >= 0 ? pending(device_) : 0;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (device_ < 0 || before < 0) return done == bytes.size();
    // The kernel moves the bytes to the device end a moment later; wait until they are there,
    // so that whoever reads next finds them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    // With 10 bytes unread before and 5 written, this waits for 15. Nothing should read the device
    // end meanwhile, since that lowers the count and can make the wait time out.
    while (pending(device_) < before + static_cast<int>(done)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pollfd p{device_, POLLIN, 0};
        ::poll(&p, 1, 1);
    }
    return done == bytes.size();
}

std::string PseudoTerminal::received(int waitMs) {
    std::string out;
    if (master_ < 0) return out;
    pollfd p{master_, POLLIN, 0};
    // Only the first byte is waited for; the loop below takes what is there and stops at the first
    // read that would block.
    if (::poll(&p, 1, waitMs) <= 0) return out;
    char buf[4096];
    while (true) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::string PseudoTerminal::lineSettings() const {
    termios tio{};
    if (device_ < 0 || ::tcgetattr(device_, &tio) != 0) return {};
    static constexpr struct {
        speed_t code;
        int bits;
    } kSpeeds[] = {{B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
                   {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
                   {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
                   {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
                   {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    const speed_t code = ::cfgetospeed(&tio);
    // Stays 0 when the speed is not in the table.
    int speed = 0;
    for (const auto& s : kSpeeds)
        if (s.code == code) speed = s.bits;
    char parity = 'N';
    if (tio.c_cflag & PARENB) {
        const bool odd = (tio.c_cflag & PARODD) != 0;
        // CMSPAR turns odd and even parity into mark and space.
        if (tio.c_cflag & CMSPAR) {
            parity = odd ? 'M' : 'S';
        } else {
            parity = odd ? 'O' : 'E';
        }
    }
    int data = 8;
    switch (tio.c_cflag & CSIZE) {
        case CS5:
            data = 5;
            break;
        case CS6:
            data = 6;
            break;
        case CS7:
            data = 7;
            break;
        default:
            data = 8;
            break;
    }
    // For example, B9600 with PARENB, CS7 and CSTOPB set gives "9600,E,7,2".
    return std::to_string(speed) + "," + parity + "," + std::to_string(data) + "," +
           ((tio.c_cflag & CSTOPB) ? "2" : "1");
}

bool PseudoTerminal::holdExclusively() {
    if (holder_ >= 0) return true;
    holder_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (holder_ < 0) return false;
    ::ioctl(holder_, TIOCEXCL);
    // LOCK_NB makes a lock held elsewhere fail at once; resetting holder_ then lets a later call
    // try again.
    if (::flock(holder_, LOCK_EX | LOCK_NB) != 0) {
        ::close(holder_);
        holder_ = -1;
        return false;
    }
    return true;
}

// Exclusive mode belongs to the terminal and would outlast the holder's close while device_ is
// open, so it is cleared first. Closing the holder drops its lock.
void PseudoTerminal::release() {
    if (holder_ < 0) return;
    ::ioctl(holder_, TIOCNXCL);
    ::close(holder_);
    holder_ = -1;
}

void PseudoTerminal::hangUp() {
    if (master_ >= 0) ::close(master_);
    // Makes later sends fail and received return nothing, and keeps the destructor from closing
    // the descriptor twice.
    master_ = -1;
}

}  // namespace tolvane::platform
