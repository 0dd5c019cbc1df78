/*
 * Checks the path from a feed's address to its list of titles. The parser is tested first on
 * documents held in memory, then the fetcher that feeds it, against a local HTTP server that can
 * redirect, fail, stay silent or send without end. Each fetch returns the titles together with a
 * reason text. Last comes the double, which answers from a table and lets time pass on a virtual
 * loop.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "platform/feed/FeedReader.h"
#include "platform/feed/Feeds.h"
#include "platform/feed/ScriptedFeeds.h"
#include "platform/loop/VirtualLoop.h"
#include "support/HttpServer.h"

using namespace tolvane::platform;
using tolvane::testing::HttpServer;

namespace {

// The channel has a title of its own before the items, so each document built here also shows that
// "World" is not taken for an item's title.
std::string rss(const std::string& items) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>World</title>" + items +
           "</channel></rss>";
}

}  // namespace

// Two flags tell apart the ways to end up with few titles. An untitled item stops the reading but
// keeps the titles before it, with wellFormed still true; a document that is not well formed loses
// even the titles already read. In the stopping case A is kept and C, which comes after the
// untitled item, is not.
TEST(FeedReader, ReadsTheFirstTitleOfEveryItemAndStopsAtAnItemWithout) {
    struct Case {
        const char* what;
        std::string document;
        std::vector<std::string> titles;
        bool wellFormed;
        bool stopped;
    } cases[] = {
        {"two items",
         rss("<item><title>A</title></item><item><title>B</title></item>"),
         {"A", "B"},
         true,
         false},
        {"no items", rss(""), {}, true, false},
        {"the channel's title is no item's", rss("<title>X</title>"), {}, true, false},
        {"only the first title of an item",
         rss("<item><link>l</link><title>A</title><title>A2</title></item>"),
         {"A"},
         true,
         false},
        {"an item without a title ends the reading",
         rss("<item><title>A</title></item><item><link>x</link></item><item><title>C</title>"
             "</item>"),
         {"A"},
         true,
         true},
        {"a title deeper in the item counts",
         rss("<item><media:group xmlns:media=\"m\"><title>Deep</title></media:group></item>"),
         {"Deep"},
         true,
         false},
        {"a prefixed title is another name",
         rss("<item xmlns:dc=\"d\"><dc:title>No</dc:title></item>"),
         {},
         true,
         true},
        {"items anywhere, nested ones in document order",
         "<x><item><title>Outer</title><item><title>Inner</title></item></item></x>",
         {"Outer", "Inner"},
         true,
         false},
        {"an inner item's title is also the outer's first",
         "<x><item><item><title>T</title></item></item></x>",
         {"T", "T"},
         true,
         false},
        {"text, entities and CDATA, trimmed",
         rss("<item><title>\n  Fish &amp; <![CDATA[<chips>]]> <b>now</b>  \n</title></item>"),
         {"Fish & <chips> now"},
         true,
         false},
        {"an empty title is a title",
         rss("<item><title/></item><item><title>B</title></item>"),
         {"", "B"},
         true,
         false},
        {"not well formed: nothing",
         rss("<item><title>A</title></item><item><title>B</item>"),
         {},
         false,
         false},
        {"not XML at all", "<html><body>404", {}, false, false},
        {"empty", "", {}, false, false},
    };
    for (const Case& c : cases) {
        const FeedTitles t = readFeedTitles(c.document);
        EXPECT_EQ(t.titles, c.titles) << c.what;
        EXPECT_EQ(t.wellFormed, c.wellFormed) << c.what;
        EXPECT_EQ(t.stoppedAtUntitledItem, c.stopped) << c.what;
    }
}

TEST(FeedReader, EntityExpansionIsBounded) {
    // Nested entities that would expand to gigabytes make the document unreadable, not huge.
    std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
    std::string prev = "a";
    // Each round defines an entity as ten references to the one before. The entity a has 10
    // characters, so e0 expands to 100, e1 to 1,000 and e8 to 10,000,000,000, from a document of
    // under a thousand bytes.
    for (int i = 0; i < 9; ++i) {
        const std::string name = "e" + std::to_string(i);
        doc += "<!ENTITY " + name + " \"";
        for (int k = 0; k < 10; ++k) doc += "&" + prev + ";";
        doc += "\">";
        prev = name;
    }
    // prev is now e8, the largest one. The title refers to it, so the parser has to expand it or
    // give up.
    doc += "]><r><item><title>&" + prev + ";</title></item></r>";
    const FeedTitles t = readFeedTitles(doc);
    EXPECT_FALSE(t.wellFormed);
    EXPECT_TRUE(t.titles.empty());
}

class QtFeedsTest : public ::testing::Test {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on a
    // listening server. Each test gets its own, with no routes or hits from another.
    void SetUp() override { ASSERT_TRUE(http.start()); }
    HttpServer http;
};

TEST_F(QtFeedsTest, FetchesAndReadsAFeed) {
    http.route("/feed.xml",
               HttpServer::Response::ok("application/rss+xml",
                                        rss("<item><title>A</title></item><item><title>B</title>"
                                            "</item>")));
    QtFeeds feeds;
    const FeedFetch f = feeds.fetch(http.url("/feed.xml"));
    EXPECT_EQ(f.titles, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(f.why, "");
    // A redirect to the feed is followed.
    http.route("/old", [&] {
        // The answer starts as a plain 301 and gets its Location header added. The address has to
        // come from the running server, since its port is known only after the start.
        auto r = HttpServer::Response::error(301);
        r.headers.push_back({"Location", http.url("/feed.xml")});
        return r;
    }());
    EXPECT_EQ(feeds.fetch(http.url("/old")).titles, (std::vector<std::string>{"A", "B"}));
}

TEST_F(QtFeedsTest, FailuresGiveNoTitlesAndSayWhy) {
    http.route("/bad.xml", HttpServer::Response::ok("text/xml", "<rss><item><title>A</title>"));
    http.route("/untitled.xml",
               HttpServer::Response::ok("text/xml", rss("<item><title>A</title></item><item/>")));
    QtFeeds feeds;
    struct Case {
        std::string address;
        std::vector<std::string> titles;
        // The reason has to begin with this text. An empty one accepts any reason, so those rows
        // check the titles alone.
        std::string whyStarts;
    } cases[] = {
        {http.url("/missing.xml"), {}, ""},  // 404: Qt's own text, checked below
        {http.url("/bad.xml"), {}, "not well formed"},
        {http.url("/untitled.xml"), {"A"}, ""},
        {"not an address", {}, "not an address"},
        {"http://127.0.0.1:1/closed.xml", {}, ""},
    };
    for (const Case& c : cases) {
        const FeedFetch f = feeds.fetch(c.address);
        EXPECT_EQ(f.titles, c.titles) << c.address;
        // rfind with position 0 can match at the very start only, which makes it a test for a
        // prefix.
        EXPECT_EQ(f.why.rfind(c.whyStarts, 0), 0u) << c.address << ": " << f.why;
    }
    // These two reasons come from the network side, so they are checked loosely: the 404 has to
    // contain its status text, and the closed port has to give some reason.
    EXPECT_NE(feeds.fetch(http.url("/missing.xml")).why.find("Not Found"), std::string::npos);
    EXPECT_NE(feeds.fetch("http://127.0.0.1:1/closed.xml").why, "");
}

TEST_F(QtFeedsTest, AServerThatNeverAnswersCostsOnlyTheTimeOut) {
    http.route("/silent", HttpServer::Response::hang());
    // The limit is set to 400 ms so that the test need not wait for the default one.
    QtFeeds feeds(400);
    QElapsedTimer clock;
    clock.start();
    const FeedFetch f = feeds.fetch(http.url("/silent"));
    const qint64 took = clock.elapsed();
    EXPECT_TRUE(f.titles.empty());
    EXPECT_EQ(f.why, "no answer within 400 ms");
    // The lower bound leaves 10 ms for timers that fire slightly early. The upper one is wide, for
    // slow machines, yet still tells a time-out from a hang.
    EXPECT_GE(took, 390);
    EXPECT_LT(took, 5000);
    // One hit: a fetch that timed out is not tried again.
    EXPECT_EQ(http.hits("/silent"), 1);
}

TEST_F(QtFeedsTest, AHugeFeedIsCutOffAtTheSizeLimit) {
    http.route("/huge", HttpServer::Response::endless("application/rss+xml",
                                                      "<item><title>Again</title></item>",
                                                      "<?xml version=\"1.0\"?><rss><channel>"));
    // The limit is 1 << 20, which is the 1048576 bytes named in the reason. The body has no end,
    // so something on the client's side has to stop the transfer; the reason shows that it was the
    // size and not the time-out.
    QtFeeds feeds(QtFeeds::kTimeoutMs, 1 << 20);
    const FeedFetch f = feeds.fetch(http.url("/huge"));
    // The complete items that had arrived before the cut are not returned.
    EXPECT_TRUE(f.titles.empty());
    EXPECT_EQ(f.why, "larger than 1048576 bytes");
}

TEST(ScriptedFeeds, AnswersFromItsTableAndHoldsTheLoop) {
    VirtualLoop loop;
    ScriptedFeeds feeds(&loop);
    feeds.documents["http://127.0.0.1/f"] = rss("<item><title>A</title></item>");
    feeds.holdMs = 1500;
    EXPECT_EQ(feeds.fetch("http://127.0.0.1/f").titles, (std::vector<std::string>{"A"}));
    // The 1500 ms passed on the virtual loop's clock, so the test itself does not wait for them.
    EXPECT_EQ(loop.monotonicMs(), 1500);
    EXPECT_EQ(feeds.fetch("http://127.0.0.1/none").why, "not reachable");
    // An address missing from the table is recorded as well, in the order of the calls.
    EXPECT_EQ(feeds.fetched,
              (std::vector<std::string>{"http://127.0.0.1/f", "http://127.0.0.1/none"}));
}
