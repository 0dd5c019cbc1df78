#include "platform/net/OnlineCheck.h"

#include <fcntl.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace tolvane::platform {

namespace {

constexpr unsigned long kRouteUp = 0x0001;      // RTF_UP
constexpr unsigned long kRouteReject = 0x0200;  // RTF_REJECT

bool parseHex(const std::string& text, unsigned long& out) {
    if (text.empty()) return false;
    try {
        std::size_t used = 0;
        out = std::stoul(text, &used, 16);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

bool usableRoute(const std::string& flagsText) {
    unsigned long flags = 0;
    return parseHex(flagsText, flags) && (flags & kRouteUp) && !(flags & kRouteReject);
}

void addOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The whole of a small kernel table, in one read (the tables are read twice a second).
std::string slurp(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(fd);
    return text;
}

// The blank-separated fields of each line of a table, handed to fn with their count.
template <typename Fn>
void forEachRow(const std::string& text, std::size_t skipLines, Fn fn) {
    std::string_view rest(text);
    std::string_view fields[16];
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
        if (skipLines > 0) {
            --skipLines;
            continue;
        }
        std::size_t count = 0;
        while (count < 16) {
            const std::size_t from = line.find_first_not_of(" \t");
            if (from == std::string_view::npos) break;
            line.remove_prefix(from);
            const std::size_t to = std::min(line.find_first_of(" \t"), line.size());
            fields[count++] = line.substr(0, to);
            line.remove_prefix(to);
        }
        fn(fields, count);
    }
}

// IPv4: "Iface Destination Gateway Flags RefCnt Use Metric Mask ...", one header line.
void readIpv4(const std::string& path, std::vector<std::string>& names) {
    forEachRow(slurp(path), 1, [&](const std::string_view* f, std::size_t n) {
        if (n < 8) return;
        unsigned long d = 1, m = 1;
        if (!parseHex(std::string(f[1]), d) || !parseHex(std::string(f[7]), m)) return;
        if (d == 0 && m == 0 && usableRoute(std::string(f[3]))) addOnce(names, std::string(f[0]));
    });
}

// IPv6: "dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface", no header.
void readIpv6(const std::string& path, std::vector<std::string>& names) {
    forEachRow(slurp(path), 0, [&](const std::string_view* f, std::size_t n) {
        if (n < 10) return;
        const std::string_view dest = f[0];
        const bool anyDest = dest.size() == 32 && dest.find_first_not_of('0') == std::string::npos;
        unsigned long p = 1;
        if (anyDest && parseHex(std::string(f[1]), p) && p == 0 && usableRoute(std::string(f[8])))
            addOnce(names, std::string(f[9]));
    });
}

}  // namespace

std::vector<std::string> defaultRouteInterfaces(const std::string& procNetDir) {
    std::vector<std::string> names;
    readIpv4(procNetDir + "/route", names);
    readIpv6(procNetDir + "/ipv6_route", names);
    return names;
}

bool interfaceIsLiveNonLoopback(const std::string& name) {
    // The interface's flags straight from the kernel: one call, where a look-up by name in
    // the list of every interface and address costs a netlink dump twice a second.
    ifreq req{};
    if (name.empty() || name.size() >= sizeof req.ifr_name) return false;
    std::memcpy(req.ifr_name, name.data(), name.size());
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::ioctl(fd, SIOCGIFFLAGS, &req) == 0;
    ::close(fd);
    if (!ok) return false;
    const auto flags = req.ifr_flags;
    return !(flags & IFF_LOOPBACK) && (flags & IFF_UP) && (flags & IFF_RUNNING);
}

bool onlineFrom(const std::vector<std::string>& defaultRouteIfaces,
                const std::function<bool(const std::string&)>& liveNonLoopback) {
    return std::any_of(defaultRouteIfaces.begin(), defaultRouteIfaces.end(), liveNonLoopback);
}

}  // namespace tolvane::platform
