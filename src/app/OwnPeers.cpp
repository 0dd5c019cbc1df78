/*
 * Redirects the program's network addresses by overwriting, in place, the settings that its
 * windows read. Time servers simply become the given host. Each remaining address goes through a
 * table of key and target pointer and takes the first non-empty value from the environment, then
 * the address file, then a placeholder that names the missing key. Two plain texts follow the same
 * path but keep their built-in value when nothing is given.
 */
#include "app/OwnPeers.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "chimes/MediaAddresses.h"
#include "nettime/NetTimeConfig.h"
#include "platform/ui/Forms.h"
#include "views/WebAddresses.h"

namespace tolvane::app {

namespace {

// One address of the program, under its build option's name without the TOLVANE_ prefix.
struct Address {
    const char* key;
    std::string* value;
};

// The KEY=address lines of the file that TOLVANE_TEST_MEDIA_ADDRESSES names.
std::map<std::string, std::string> addressFile() {
    // The map stays empty when the variable is unset or empty, and also when the file cannot be
    // opened, since the first getline then fails.
    std::map<std::string, std::string> lines;
    const char* file = std::getenv("TOLVANE_TEST_MEDIA_ADDRESSES");
    if (!file || !*file) return lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos) lines[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return lines;
}

}  // namespace

std::string NotGivenAddress(const std::string& host, const std::string& key) {
    return "http://" + host + ":4/no-address-given-for-TOLVANE_" + key;
}

void pointAtOwnPeers(ui::Forms& forms, const char* host) {
    auto& net = forms.state<nettime::NetTimeConfig>();
    net.sntpClientProperties["Server"] = host;
    // Replaces every entry but keeps the number of entries.
    net.timeServerList.assign(net.timeServerList.size(), host);

    // Both must be references: the table below stores pointers into them, and writing through
    // pointers into copies would change nothing.
    auto& web = forms.state<views::WebAddresses>();
    auto& media = chimes::mediaAddresses();
    const Address addresses[] = {
        {"WEB_PAGE", &web.webPage},
        {"MAP_SERVICE", &web.mapService},
        {"MAP_LOCATE_SERVICE", &web.mapLocateService},
        {"BEHIND_SCENES_VIDEO", &web.behindTheScenesVideo},
        {"LIVE_STREAM", &web.liveStream},
        {"STREAM_LBC", &media.lbc},
        {"STREAM_HEART", &media.heart},
        {"STREAM_CAPITAL", &media.capital},
        {"STREAM_LONDONFM", &media.londonFm},
        {"STREAM_TALKRADIO", &media.talkRadio},
        {"STREAM_CLASSICFM", &media.classicFm},
        {"STREAM_JAZZ247", &media.jazz247},
        {"LINK_SKYNEWS", &media.skyNews},
        {"LINK_NEWS18", &media.news18},
        {"LINK_GBNEWS", &media.gbNews},
        {"LINK_TALKTV", &media.talkTv},
        {"LINK_NASATV", &media.nasaTv},
        {"LINK_ABCNEWS", &media.abcNews},
        {"LINK_90S", &media.nineties},
        {"LINK_POPHITS", &media.popHits},
        {"LINK_ABC7", &media.abc7},
        {"LINK_FOXNEWS", &media.foxNews},
        {"LINK_HOUSE", &media.house},
        {"LINK_BEHINDSCENES", &media.behindTheScenes},
        {"LINK_TALKSHOW", &media.talkShow},
        {"FEED_URL", &media.feedUrl},
        {"FEED_PRESET1", &media.feedPreset1},
        {"FEED_PRESET2", &media.feedPreset2},
    };
    const auto file = addressFile();
    for (const Address& a : addresses) {
        const std::string variable = std::string("TOLVANE_") + a.key;
        // A variable that is set but empty counts as not given and falls through to the file.
        if (const char* v = std::getenv(variable.c_str()); v && *v) {
            *a.value = v;
        } else if (auto it = file.find(a.key); it != file.end() && !it->second.empty()) {
            *a.value = it->second;
        } else {
            *a.value = NotGivenAddress(host, a.key);
        }
    }
    // Texts, not addresses: the build's stand unless the run gives its own.
    const Address texts[] = {
        {"LIVE_STREAM_PROGRAMME", &web.liveStreamProgramme},
        {"FEED_TITLE", &media.feedTitle},
    };
    // Unlike an address, a text may be emptied by the file: a line FEED_TITLE= with nothing after
    // it blanks the title, whereas an empty environment variable is passed over.
    for (const Address& a : texts) {
        const std::string variable = std::string("TOLVANE_") + a.key;
        if (const char* v = std::getenv(variable.c_str()); v && *v)
            *a.value = v;
        else if (auto it = file.find(a.key); it != file.end())
            *a.value = it->second;
    }
}

}  // namespace tolvane::app
