#pragma once
// Where the network time windows find their servers: the build's settings, kept for the whole
// run in the form registry (forms().state<NetTimeConfig>()), so that a test can point the
// windows at servers of its own before it loads them.
#include <cstdint>
#include <string>
#include <vector>

#include "nettime/NetTimeProtocol.h"
#include "nettime/SNTPClient.h"

namespace tolvane::nettime {

// The program's title line, the caption of both network time windows.
inline constexpr const char* kTitleLine =
    "TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.";

struct NetTimeConfig {
    // The saved properties of the SNTP client control placed on Form9: none, so it asks the
    // default server.
    PropertyBag sntpClientProperties;
    std::uint16_t sntpPort = kSntpPort;
    // The TIME-protocol servers offered by NTP1, the first one selected at load.
    std::vector<std::string> timeServerList = timeServers();
    std::uint16_t timePort = kTimePort;
};

}  // namespace tolvane::nettime
