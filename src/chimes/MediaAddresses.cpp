#include "chimes/MediaAddresses.h"

#ifdef TOLVANE_TEST_BUILD
#include <cstdlib>
#include <fstream>
#include <map>
#endif

namespace tolvane::chimes {

MediaAddresses builtInMediaAddresses() {
    MediaAddresses a;
    a.lbc = TOLVANE_STREAM_LBC;
    a.heart = TOLVANE_STREAM_HEART;
    a.capital = TOLVANE_STREAM_CAPITAL;
    a.londonFm = TOLVANE_STREAM_LONDONFM;
    a.talkRadio = TOLVANE_STREAM_TALKRADIO;
    a.classicFm = TOLVANE_STREAM_CLASSICFM;
    a.jazz247 = TOLVANE_STREAM_JAZZ247;
    a.skyNews = TOLVANE_LINK_SKYNEWS;
    a.news18 = TOLVANE_LINK_NEWS18;
    a.gbNews = TOLVANE_LINK_GBNEWS;
    a.talkTv = TOLVANE_LINK_TALKTV;
    a.nasaTv = TOLVANE_LINK_NASATV;
    a.abcNews = TOLVANE_LINK_ABCNEWS;
    a.nineties = TOLVANE_LINK_90S;
    a.popHits = TOLVANE_LINK_POPHITS;
    a.abc7 = TOLVANE_LINK_ABC7;
    a.foxNews = TOLVANE_LINK_FOXNEWS;
    a.house = TOLVANE_LINK_HOUSE;
    a.behindTheScenes = TOLVANE_LINK_BEHINDSCENES;
    a.talkShow = TOLVANE_LINK_TALKSHOW;
    a.feedTitle = TOLVANE_FEED_TITLE;
    a.feedUrl = TOLVANE_FEED_URL;
    a.feedPreset1 = TOLVANE_FEED_PRESET1;
    a.feedPreset2 = TOLVANE_FEED_PRESET2;
    return a;
}

namespace {

#ifdef TOLVANE_TEST_BUILD
// The end-to-end run's addresses: KEY=address lines from the file that
// TOLVANE_TEST_MEDIA_ADDRESSES names, over the built-in ones.
void applyTestAddresses(MediaAddresses& a) {
    const char* file = std::getenv("TOLVANE_TEST_MEDIA_ADDRESSES");
    if (!file) return;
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
#endif

MediaAddresses initialAddresses() {
    MediaAddresses a = builtInMediaAddresses();
#ifdef TOLVANE_TEST_BUILD
    applyTestAddresses(a);
#endif
    return a;
}

}  // namespace

MediaAddresses& mediaAddresses() {
    static MediaAddresses a = initialAddresses();
    return a;
}

}  // namespace tolvane::chimes
