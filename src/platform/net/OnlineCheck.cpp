#include "platform/net/OnlineCheck.h"

#include <QNetworkInterface>
#include <algorithm>
#include <fstream>
#include <sstream>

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

// IPv4: "Iface Destination Gateway Flags RefCnt Use Metric Mask ...", one header line.
void readIpv4(const std::string& path, std::vector<std::string>& names) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return;  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
        if (!(fields >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask))
            continue;
        unsigned long d = 1, m = 1;
        if (!parseHex(dest, d) || !parseHex(mask, m)) continue;
        if (d == 0 && m == 0 && usableRoute(flags)) addOnce(names, iface);
    }
}

// IPv6: "dest prefixlen src srcprefixlen nexthop metric refcnt use flags iface", no header.
void readIpv6(const std::string& path, std::vector<std::string>& names) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string dest, prefix, src, srcPrefix, nexthop, metric, refcnt, use, flags, iface;
        if (!(fields >> dest >> prefix >> src >> srcPrefix >> nexthop >> metric >> refcnt >> use >>
              flags >> iface))
            continue;
        const bool anyDest = dest.size() == 32 && dest.find_first_not_of('0') == std::string::npos;
        unsigned long p = 1;
        if (anyDest && parseHex(prefix, p) && p == 0 && usableRoute(flags)) addOnce(names, iface);
    }
}

}  // namespace

std::vector<std::string> defaultRouteInterfaces(const std::string& procNetDir) {
    std::vector<std::string> names;
    readIpv4(procNetDir + "/route", names);
    readIpv6(procNetDir + "/ipv6_route", names);
    return names;
}

bool interfaceIsLiveNonLoopback(const std::string& name) {
    const QNetworkInterface nic =
        QNetworkInterface::interfaceFromName(QString::fromStdString(name));
    if (!nic.isValid()) return false;
    const auto flags = nic.flags();
    return !(flags & QNetworkInterface::IsLoopBack) && (flags & QNetworkInterface::IsUp) &&
           (flags & QNetworkInterface::IsRunning);
}

bool onlineFrom(const std::vector<std::string>& defaultRouteIfaces,
                const std::function<bool(const std::string&)>& liveNonLoopback) {
    return std::any_of(defaultRouteIfaces.begin(), defaultRouteIfaces.end(), liveNonLoopback);
}

}  // namespace tolvane::platform
