#pragma once
// Only in the build for end-to-end runs and measurements (TOLVANEGPSTime-loopback): the
// program is pointed at servers that the run starts itself. The program that users run reads
// no environment and keeps its built-in addresses.
namespace tolvane::ui {
class Forms;
}

namespace tolvane::app {

// The SNTP server and every TIME server become host. The web and video addresses are taken
// from the environment variables named like their build options (TOLVANE_WEB_PAGE,
// TOLVANE_MAP_SERVICE, ...), and the clock tower's streams, links and feed from the
// KEY=address lines of the file that TOLVANE_TEST_MEDIA_ADDRESSES names (keys as the build
// options without their prefix: STREAM_LBC, FEED_URL, ...). An unset variable leaves the
// build's value.
void pointAtOwnPeers(ui::Forms& forms, const char* host);

}  // namespace tolvane::app
