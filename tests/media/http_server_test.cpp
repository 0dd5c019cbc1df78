#include <gtest/gtest.h>

#include <QByteArray>
#include <QTcpSocket>
#include <string>

#include "support/HttpServer.h"

using tolvane::testing::HttpServer;

namespace {

// One request over a plain socket, read until the server closes or limit bytes came.
QByteArray get(HttpServer& http, const std::string& path, qsizetype limit = 1 << 20) {
    QTcpSocket s;
    s.connectToHost("127.0.0.1", http.port());
    if (!s.waitForConnected(5000)) return {};
    s.write(QByteArray("GET ") + path.c_str() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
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
    const QByteArray got = get(http, "/huge", 3 << 20);
    EXPECT_GE(got.size(), 3 << 20);
    EXPECT_FALSE(got.contains("Content-Length"));
    EXPECT_TRUE(got.contains("\r\n\r\n<rss><i>x</i><i>x</i>"));
    http.stop();
    http.stop();
}
