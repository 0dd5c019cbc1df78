#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tolvane::platform {

// The interfaces that carry a default route that is up (not a reject route), read from the
// kernel's routing tables in procNetDir: "route" (IPv4) and "ipv6_route" (IPv6). A table that
// cannot be read counts as empty. Each interface is named once, in the order first met.
std::vector<std::string> defaultRouteInterfaces(const std::string& procNetDir = "/proc/net");

// Whether the named interface is not loopback, is up and has its link running (what
// "ip link" shows as state UP), by the interface's flags.
bool interfaceIsLiveNonLoopback(const std::string& name);

// Online: some interface that carries a default route passes liveNonLoopback.
bool onlineFrom(const std::vector<std::string>& defaultRouteIfaces,
                const std::function<bool(const std::string&)>& liveNonLoopback);

}  // namespace tolvane::platform
