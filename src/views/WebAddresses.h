#pragma once
// Where the web and video windows go: the build's addresses (CMake cache options of the same
// names), kept for the whole run in the form registry (forms().state<WebAddresses>()), so
// that a test, or the program from its environment, can point the windows elsewhere first.
#include <string>

namespace tolvane::views {

// The caption line of the web page and web map windows.
inline constexpr const char* kWebTitleLine =
    "TOLVANE TIME SERVER V1.0 NMEA 0183 GPS position & time decoder.";

struct WebAddresses {
    std::string webPage = TOLVANE_WEB_PAGE;                           // Form4's page
    std::string mapService = TOLVANE_MAP_SERVICE;                     // Form2's map queries
    std::string mapLocateService = TOLVANE_MAP_LOCATE_SERVICE;        // Form2's locate page
    std::string behindTheScenesVideo = TOLVANE_BEHIND_SCENES_VIDEO;   // Form5
    std::string liveStream = TOLVANE_LIVE_STREAM;                     // Form6
    std::string liveStreamProgramme = TOLVANE_LIVE_STREAM_PROGRAMME;  // Form6's caption
};

// The map service's page for a position, the texts joined as they stand (no encoding):
// "<service>/maps?q=<latitude>,<longitude>".
std::string MapQueryAddress(const std::string& service, const std::string& latitude,
                            const std::string& longitude);
// The map service's page that finds the computer by its internet connection.
std::string LocatePageAddress(const std::string& service);

}  // namespace tolvane::views
