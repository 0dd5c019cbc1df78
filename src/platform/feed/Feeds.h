#pragma once
// The news feed service: fetches a feed by its address and reads its item titles
// (FeedReader.h). The fetch is synchronous, as the ticker's design has it: the calling thread
// (the user-interface thread) waits for it, so no window or timer runs meanwhile; the timers
// that fell due tick once afterwards. The wait is bounded: a server that never answers, or
// answers for ever, costs at most the time-out, and a body larger than the size limit is cut
// off and counts as no document.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/feed/FeedReader.h"

namespace tolvane::platform {

class EventLoop;

struct FeedFetch {
    // The titles, in order; empty when the document could not be had or has no items.
    std::vector<std::string> titles;
    // Why there is no document (not reachable, an HTTP error, too large, the time-out, not
    // well formed); empty when there is one.
    std::string why;
};

class Feeds {
  public:
    virtual ~Feeds() = default;
    virtual FeedFetch fetch(const std::string& address) = 0;
};

// The real one: QNetworkAccessManager in a thread of its own, waited for by the caller,
// redirects followed as far as they stay as safe, and QXmlStreamReader on what came.
class QtFeeds : public Feeds {
  public:
    static constexpr int kTimeoutMs = 10'000;
    static constexpr std::int64_t kMaxBytes = 4 * 1024 * 1024;

    explicit QtFeeds(int timeoutMs = kTimeoutMs, std::int64_t maxBytes = kMaxBytes)
        : timeoutMs_(timeoutMs), maxBytes_(maxBytes) {}
    FeedFetch fetch(const std::string& address) override;

  private:
    int timeoutMs_;
    std::int64_t maxBytes_;
};

}  // namespace tolvane::platform
