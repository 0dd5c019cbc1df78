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

void webAddressesFromEnvironment(views::WebAddresses& a) {
    const struct {
        const char* name;
        std::string views::WebAddresses::*member;
    } table[] = {
        {"TOLVANE_WEB_PAGE", &views::WebAddresses::webPage},
        {"TOLVANE_MAP_SERVICE", &views::WebAddresses::mapService},
        {"TOLVANE_MAP_LOCATE_SERVICE", &views::WebAddresses::mapLocateService},
        {"TOLVANE_BEHIND_SCENES_VIDEO", &views::WebAddresses::behindTheScenesVideo},
        {"TOLVANE_LIVE_STREAM", &views::WebAddresses::liveStream},
        {"TOLVANE_LIVE_STREAM_PROGRAMME", &views::WebAddresses::liveStreamProgramme},
    };
    for (const auto& e : table)
        if (const char* v = std::getenv(e.name); v && *v) a.*e.member = v;
}

void mediaAddressesFromFile(chimes::MediaAddresses& a) {
    const char* file = std::getenv("TOLVANE_TEST_MEDIA_ADDRESSES");
    if (!file || !*file) return;
    const std::map<std::string, std::string*> keys = {
        {"STREAM_LBC", &a.lbc},
        {"STREAM_HEART", &a.heart},
        {"STREAM_CAPITAL", &a.capital},
        {"STREAM_LONDONFM", &a.londonFm},
        {"STREAM_TALKRADIO", &a.talkRadio},
        {"STREAM_CLASSICFM", &a.classicFm},
        {"STREAM_JAZZ247", &a.jazz247},
        {"LINK_SKYNEWS", &a.skyNews},
        {"LINK_NEWS18", &a.news18},
        {"LINK_GBNEWS", &a.gbNews},
        {"LINK_TALKTV", &a.talkTv},
        {"LINK_NASATV", &a.nasaTv},
        {"LINK_ABCNEWS", &a.abcNews},
        {"LINK_90S", &a.nineties},
        {"LINK_POPHITS", &a.popHits},
        {"LINK_ABC7", &a.abc7},
        {"LINK_FOXNEWS", &a.foxNews},
        {"LINK_HOUSE", &a.house},
        {"LINK_BEHINDSCENES", &a.behindTheScenes},
        {"LINK_TALKSHOW", &a.talkShow},
        {"FEED_TITLE", &a.feedTitle},
        {"FEED_URL", &a.feedUrl},
        {"FEED_PRESET1", &a.feedPreset1},
        {"FEED_PRESET2", &a.feedPreset2},
    };
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        auto it = keys.find(line.substr(0, eq));
        if (it != keys.end()) *it->second = line.substr(eq + 1);
    }
}

}  // namespace

void pointAtOwnPeers(ui::Forms& forms, const char* host) {
    auto& net = forms.state<nettime::NetTimeConfig>();
    net.sntpClientProperties["Server"] = host;
    net.timeServerList.assign(net.timeServerList.size(), host);
    webAddressesFromEnvironment(forms.state<views::WebAddresses>());
    mediaAddressesFromFile(chimes::mediaAddresses());
}

}  // namespace tolvane::app
