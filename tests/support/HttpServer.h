#pragma once
// A small HTTP/1.1 server for tests, on 127.0.0.1 and a port the system chooses, in a thread
// of its own, so it answers whatever the test's thread is doing (a blocking fetch, a media
// player pulling a stream, a browser in another process). Each connection serves one request
// and closes. Routes map a path (without the query) to a response; any other path is 404.
// A 200 body is served in part when a request asks for one byte range of it (206, or 416
// beyond its end), as a web server serves a file.
//
//   testing::HttpServer http;
//   ASSERT_TRUE(http.start());
//   http.route("/feed.xml", HttpServer::Response::ok("application/rss+xml", xml));
//   http.route("/silent", HttpServer::Response::hang());     // accepts, never answers
//   http.route("/huge", HttpServer::Response::endless("text/xml", "<item>..</item>", head));
//   std::string address = http.url("/feed.xml");
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::testing {

class HttpServer {
  public:
    struct Response {
        enum class Kind { Body, Hang, Endless };
        Kind kind = Kind::Body;
        int status = 200;
        std::string contentType = "text/plain";
        std::string body;    // Body: the whole body; Endless: sent first, once
        std::string repeat;  // Endless: sent again and again until the client goes
        std::vector<std::pair<std::string, std::string>> headers;  // extra header lines

        static Response ok(std::string contentType, std::string body);
        static Response error(int code, std::string body = {});
        // Accepts the connection, reads the request and never answers.
        static Response hang();
        // A body with no length that never ends: head once, then repeat for ever.
        static Response endless(std::string contentType, std::string repeat, std::string head = {});
        // The bytes of a file, read when the route is set; 404 when it cannot be read.
        static Response file(const std::string& path, std::string contentType);
    };

    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Starts listening on 127.0.0.1 with a free port; false when it cannot.
    bool start();
    // Closes every connection and the listening socket; safe to call twice.
    void stop();
    std::uint16_t port() const;
    // "http://127.0.0.1:<port><path>".
    std::string url(const std::string& path) const;

    // Sets (or replaces) the response for a path; may be called while serving.
    void route(const std::string& path, Response response);

    // The request lines received so far ("GET /feed.xml HTTP/1.1"), in order.
    std::vector<std::string> requests() const;
    // How many requests asked for path (query ignored).
    int hits(const std::string& path) const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane::testing
