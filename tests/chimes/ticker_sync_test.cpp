// The clock tower's news ticker against a feed server on the loopback host that accepts and
// never answers, on a real hub that sets the PC clock from a receiver, in virtual time: the
// fetch runs in the background, so the hub's sync meets every minute while the ticker waits.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <set>

#include "chimes/MediaAddresses.h"
#include "chimes/Tolvane.h"
#include "hub/HubBed.h"
#include "platform/feed/Feeds.h"
#include "support/HttpServer.h"

using namespace tolvane;
using tolvane::testing::HttpServer;

namespace {

// The hub's network stays silent; only the window's question "online?" is answered yes.
class OnlineSilentNetwork : public hubtest::SilentNetwork {
  public:
    bool isOnline() const override { return true; }
};

// The minutes of the PC clock sets over twelve minutes from 12:20, on a hub with a receiver,
// with or without the clock tower and its ticker pointed at feedUrl.
struct SyncRun {
    std::set<int> minutes;
    std::string tickerText;  // 10 s after the tower opened
    bool scrolling = false;
    bool failed = false;
};

SyncRun runHub(bool tower) {
    SyncRun run;
    hubtest::HubBed h("UTC0", hubtest::HubBed::kStart + 20 * 60'000);  // 12:20:00
    OnlineSilentNetwork online;
    platform::QtFeeds feeds;
    h.plugReceiver(3);
    h.loadHub();
    h.advance(15'000);
    ui::Tolvane* w = nullptr;
    if (tower) {
        h.bed.services.network = &online;
        h.bed.services.feeds = &feeds;
        w = &h.bed.forms.show<ui::Tolvane>();
    }
    // A second at a time, letting the real sockets in between.
    for (int s = 0; s < 12 * 60; ++s) {
        h.advance(1000);
        QCoreApplication::processEvents();
        if (w && s == 10) {
            run.tickerText = w->tickerTextShown;
            run.scrolling = w->timMessage.Enabled() && w->tickerX < 1001;
        }
    }
    for (const auto& set : h.timeSets()) {
        EXPECT_TRUE(set.value.second >= 36 && set.value.second <= 38) << set.value.second;
        run.minutes.insert(set.value.minute);
    }
    run.failed = h.bed.forms.failed();
    h.bed.services.network = &h.network;
    return run;
}

}  // namespace

TEST(TickerAndSync, AFeedServerThatNeverAnswersHoldsNeitherTheSyncNorTheTicker) {
    HttpServer http;
    ASSERT_TRUE(http.start());
    http.route("/feed.xml", HttpServer::Response::hang());
    const chimes::MediaAddresses saved = chimes::mediaAddresses();
    chimes::mediaAddresses().feedTitle = "World";
    chimes::mediaAddresses().feedUrl = http.url("/feed.xml");

    const SyncRun alone = runHub(false);
    const SyncRun withTower = runHub(true);
    ASSERT_GE(alone.minutes.size(), 10u);
    // Every minute the hub sets the clock alone, it sets it with the tower's ticker waiting.
    EXPECT_EQ(withTower.minutes, alone.minutes);
    // Once the 10 s limit has passed the ticker scrolls the title: the feed gave nothing.
    EXPECT_EQ(withTower.tickerText, "World:     ");
    EXPECT_TRUE(withTower.scrolling);
    // One fetch at the load, then after each failure 5 minutes of rest: three in 12 minutes.
    EXPECT_EQ(http.hits("/feed.xml"), 3);
    EXPECT_FALSE(withTower.failed);
    chimes::mediaAddresses() = saved;
}
