#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/feed/Feeds.h"

namespace tolvane::platform {

// The test double: answers from a table of documents by address (an address not in it is not
// reachable), records each address asked for, and can hold the loop for a while per fetch as a
// slow server would.
class ScriptedFeeds : public Feeds {
  public:
    explicit ScriptedFeeds(EventLoop* loop = nullptr) : loop_(loop) {}
    FeedFetch fetch(const std::string& address) override;

    std::map<std::string, std::string> documents;
    std::vector<std::string> fetched;
    std::int64_t holdMs = 0;  // virtual time each fetch takes (needs the loop)

  private:
    EventLoop* loop_;
};

}  // namespace tolvane::platform
