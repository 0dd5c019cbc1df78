/*
 * Answers each fetch from the documents table, after logging the address and spending the hold
 * time, so unreachable addresses are recorded and delayed too.
 */
#include "platform/feed/ScriptedFeeds.h"

#include "platform/feed/FeedReader.h"
#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

FeedFetch ScriptedFeeds::fetch(const std::string& address) {
    fetched.push_back(address);
    if (loop_ && holdMs > 0) loop_->blockFor(holdMs);
    FeedFetch out;
    auto it = documents.find(address);
    if (it == documents.end()) {
        out.why = "not reachable";
        return out;
    }
    FeedTitles t = readFeedTitles(it->second);
    if (!t.wellFormed) out.why = "not well formed: " + t.error;
    // Titles are handed over even when why is set.
    out.titles = std::move(t.titles);
    return out;
}

}  // namespace tolvane::platform
