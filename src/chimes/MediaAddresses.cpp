/*
 * Gathers the build's address macros into one structure and keeps a single changeable copy for the
 * whole program. The radio panel copies its addresses when it is built, while the ticker reads the
 * feed's when it starts.
 */
#include "chimes/MediaAddresses.h"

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

MediaAddresses& mediaAddresses() {
    // Filled on the first call and returned by reference, so an assignment by one caller is seen
    // by later readers.
    static MediaAddresses a = builtInMediaAddresses();
    return a;
}

}  // namespace tolvane::chimes
