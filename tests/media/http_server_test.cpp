/*
 * Tests the HTTP server that other tests use as their remote side. Requests are written by hand
 * over a plain socket and the raw answer is compared, so status line, headers and body are seen
 * exactly as sent, with no HTTP client in between. Covered are fixed routes, errors, an endless
 * body and byte ranges.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QTcpSocket>
#include <string>

#include "support/HttpServer.h"

using tolvane::testing::HttpServer;

namespace {

// One request over a plain socket, read until the server closes or limit bytes came.
QByteArray get(HttpServer& http, const std::string& path, qsizetype limit = 1 << 20,
               const QByteArray& headers = {}) {
    QTcpSocket s;
    s.connectToHost("127.0.0.1", http.port());
    // Without a connection the result is empty, which fails the callers' checks on the status
    // line.
    if (!s.waitForConnected(5000)) return {};
    // Extra headers have to bring their own line ends, since the blank line that closes the
    // request follows directly.
    s.write(QByteArray("GET ") + path.c_str() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
            "\r\n");
    // Stops when the server closes, when nothing comes for 5 seconds or when the limit is reached.
    // The limit is tested between reads, so the result can be longer than it.
    QByteArray got;
    while (got.size() < limit && s.waitForReadyRead(5000)) got += s.readAll();
    got += s.readAll();
    return got;
}

}  // namespace

TEST(HttpServer, AnswersItsRoutesAnd404ForTheRest) {
    HttpServer http;
    ASSERT_TRUE(http.start());
    EXPECT_NE(http.port(), 0);
    EXPECT_EQ(http.url("/a"), "http://127.0.0.1:" + std::to_string(http.port()) + "/a");
    http.route("/feed.xml", HttpServer::Response::ok("application/rss+xml", "<rss/>"));
    // The query is no part of the route: this request finds /feed.xml and counts as its hit, while
    // the request line is kept in full.
    const QByteArray ok = get(http, "/feed.xml?x=1");
    EXPECT_TRUE(ok.startsWith("HTTP/1.1 200 OK\r\n")) << ok.constData();
    EXPECT_TRUE(ok.contains("Content-Type: application/rss+xml\r\n"));
    EXPECT_TRUE(ok.contains("Content-Length: 6\r\n"));
    EXPECT_TRUE(ok.endsWith("\r\n\r\n<rss/>"));
    EXPECT_TRUE(get(http, "/other").startsWith("HTTP/1.1 404 Not Found\r\n"));
    http.route("/gone", HttpServer::Response::error(503));
    EXPECT_TRUE(get(http, "/gone").startsWith("HTTP/1.1 503 "));
    EXPECT_EQ(http.hits("/feed.xml"), 1);
    EXPECT_EQ(http.requests().front(), "GET /feed.xml?x=1 HTTP/1.1");
}

TEST(HttpServer, AnEndlessBodyGoesOnUntilTheClientLeaves) {
    HttpServer http;
    ASSERT_TRUE(http.start());
    http.route("/huge", HttpServer::Response::endless("text/xml", "<i>x</i>", "<rss>"));
    // Only the limit of 3 << 20, or 3145728 bytes, ends this read. The socket is then destroyed on
    // return, and that is how the client leaves.
    const QByteArray got = get(http, "/huge", 3 << 20);
    EXPECT_GE(got.size(), 3 << 20);
    EXPECT_FALSE(got.contains("Content-Length"));
    EXPECT_TRUE(got.contains("\r\n\r\n<rss><i>x</i><i>x</i>"));
    // Stopping a server that has already stopped is allowed.
    http.stop();
    http.stop();
}

// A file's bytes from an offset on, as a media player asks for them when it seeks in a stream
// of known length: a server that sends the whole file instead makes the player give up.
TEST(HttpServer, ServesTheByteRangeAskedForOfAWholeBody) {
    HttpServer http;
    ASSERT_TRUE(http.start());
    http.route("/file", HttpServer::Response::ok("audio/mpeg", "0123456789"));
    // An error with a body, to show that a range applies to successful answers and is ignored
    // here.
    http.route("/gone", HttpServer::Response::error(503, "0123456789"));
    struct Case {
        const char* path;
        const char* range;  // the Range header's value, or none
        const char* status;
        const char* contentRange;  // the Content-Range header's value, or none
        const char* body;
    } cases[] = {
        {"/file", nullptr, "200 OK", nullptr, "0123456789"},
        {"/file", "bytes=4-", "206 Partial Content", "bytes 4-9/10", "456789"},
        {"/file", "bytes=2-5", "206 Partial Content", "bytes 2-5/10", "2345"},
        {"/file", "bytes=7-99", "206 Partial Content", "bytes 7-9/10", "789"},
        {"/file", "bytes=-3", "206 Partial Content", "bytes 7-9/10", "789"},
        {"/file", "bytes=10-", "416 Range Not Satisfiable", "bytes */10", ""},
        {"/file", "bytes=0-1,4-5", "200 OK", nullptr, "0123456789"},  // several: all of it
        {"/file", "lines=1-2", "200 OK", nullptr, "0123456789"},
        {"/gone", "bytes=4-", "503 Service Unavailable", nullptr, "0123456789"},
    };
    // An end beyond the body is cut to its last byte, so 7-99 gives 7-9 of 10. A range of -3 means
    // the last three bytes, also 7-9. A start of 10 is just past the end and is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + (c.range ? c.range : "(no range)"));
        const QByteArray got =
            get(http, c.path, 1 << 20, c.range ? QByteArray("Range: ") + c.range + "\r\n" : "");
        EXPECT_TRUE(got.startsWith(QByteArray("HTTP/1.1 ") + c.status + "\r\n")) << got.constData();
        // With no range expected, the bare header name is searched for, so a Content-Range with
        // any value fails the case.
        const QByteArray contentRange =
            c.contentRange ? QByteArray("\r\nContent-Range: ") + c.contentRange + "\r\n"
                           : QByteArray("\r\nContent-Range:");
        EXPECT_EQ(got.contains(contentRange), c.contentRange != nullptr) << got.constData();
        const qsizetype end = got.indexOf("\r\n\r\n");
        ASSERT_GE(end, 0) << got.constData();
        // The body begins after the four bytes of the blank line.
        EXPECT_EQ(got.mid(end + 4), QByteArray(c.body));
        if (*c.body) {
            EXPECT_TRUE(got.contains("\r\nContent-Length: " + QByteArray::number(qstrlen(c.body)) +
                                     "\r\n"));
        }
    }
    // Eight of the nine cases ask for /file, and the refused range counts as a hit too.
    EXPECT_EQ(http.hits("/file"), 8);
}
