#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/feed/Feeds.h"
#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

// The test double: answers from a table of documents by address (an address not in it is not
// reachable) after holdMs of the loop's time, as a slow server would, or never for an address
// in `silent`; records each address asked for.
class ScriptedFeeds : public Feeds {
  public:
    explicit ScriptedFeeds(EventLoop* loop) : loop_(loop) {}
    void fetchInBackground(const std::string& address, Done done) override;

    std::map<std::string, std::string> documents;
    std::set<std::string> silent;
    std::vector<std::string> fetched;
    std::int64_t holdMs = 0;  // loop time each fetch takes before it answers

  private:
    FeedFetch answer(const std::string& address) const;

    EventLoop* loop_;
    std::vector<std::unique_ptr<TimerBackend>> pending_;
};

}  // namespace tolvane::platform
