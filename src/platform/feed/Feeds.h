#pragma once
// The news feed service: fetches a feed by its address in the background and reads its item
// titles (FeedReader.h). The caller (the user-interface thread) never waits for the network:
// it is told the result on its own event loop when the fetch has ended. A fetch is bounded:
// a server that never answers, or answers for ever, ends in a failure after the time-out, and
// a body larger than the size limit is cut off and counts as no document.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/feed/FeedReader.h"
#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

struct FeedFetch {
    // The titles, in order; empty when the document could not be had or has no items.
    std::vector<std::string> titles;
    // Why there is no document (not reachable, an HTTP error, too large, the time-out, not
    // well formed); empty when there is one.
    std::string why;
};

class Feeds {
  public:
    using Done = std::function<void(FeedFetch)>;
    virtual ~Feeds() = default;
    // Starts fetching address and returns at once. done runs later on the caller's event
    // loop, never within this call, with the titles or why there are none. A fetch still
    // running when the service is destroyed ends without calling done.
    virtual void fetchInBackground(const std::string& address, Done done) = 0;
};

// The real one: QNetworkAccessManager on the caller's thread (asynchronous by itself),
// redirects followed as far as they stay as safe, and QXmlStreamReader on what came.
class QtFeeds : public Feeds {
  public:
    static constexpr int kTimeoutMs = 10'000;
    static constexpr std::int64_t kMaxBytes = 4 * 1024 * 1024;

    explicit QtFeeds(int timeoutMs = kTimeoutMs, std::int64_t maxBytes = kMaxBytes);
    ~QtFeeds() override;
    void fetchInBackground(const std::string& address, Done done) override;

  private:
    struct Impl;
    int timeoutMs_;
    std::int64_t maxBytes_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane::platform
