#pragma once
// Only in the build for end-to-end runs and measurements (TOLVANEGPSTime-loopback): the
// program is pointed at servers that the run starts itself. The program that users run reads
// no environment and keeps its built-in addresses.
#include <string>

namespace tolvane::ui {
class Forms;
}

namespace tolvane::app {

// The SNTP server and every TIME server become host. Every other address (the web and video
// windows', the clock tower's streams, links and feed) is taken from the environment variable
// named like its build option (TOLVANE_WEB_PAGE, TOLVANE_STREAM_LBC, TOLVANE_FEED_URL, ...),
// else from the KEY=address lines of the file that TOLVANE_TEST_MEDIA_ADDRESSES names (keys as
// the build options without their prefix: WEB_PAGE, STREAM_LBC, FEED_URL, ...), else it is
// NotGivenAddress: never the build's public address.
void pointAtOwnPeers(ui::Forms& forms, const char* host);

// An address on host that nothing serves (port 4: unassigned, and not one that the browser
// engine refuses to use), whose path names the build option that
// the run did not give, so that a window showing it or failing on it says what is missing.
std::string NotGivenAddress(const std::string& host, const std::string& key);

}  // namespace tolvane::app
