#pragma once
// The addresses of the clock tower window: radio streams, pages for the browser and the news
// feed. Their values come from the build (the TOLVANE_STREAM_*, TOLVANE_LINK_* and
// TOLVANE_FEED_* cache options); a test points them at its own servers by assigning to
// mediaAddresses() before it opens the window.
#include <string>

namespace tolvane::chimes {

struct MediaAddresses {
    std::string lbc, heart, capital, londonFm, talkRadio, classicFm, jazz247;
    std::string skyNews, news18, gbNews, talkTv, nasaTv, abcNews, nineties, popHits, abc7, foxNews,
        house, behindTheScenes, talkShow;
    std::string feedTitle, feedUrl, feedPreset1, feedPreset2;
};

// The build's values.
MediaAddresses builtInMediaAddresses();
// The ones in use (the build's, unless a test changed them).
MediaAddresses& mediaAddresses();

}  // namespace tolvane::chimes
