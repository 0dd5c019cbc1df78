#include "platform/feed/ScriptedFeeds.h"

#include <utility>

#include "platform/feed/FeedReader.h"

namespace tolvane::platform {

void ScriptedFeeds::fetchInBackground(const std::string& address, Done done) {
    fetched.push_back(address);
    if (silent.count(address)) return;
    struct Answer {
        FeedFetch fetch;
        Done done;
        TimerBackend* timer = nullptr;
    };
    auto a = std::make_shared<Answer>(Answer{answer(address), std::move(done)});
    if (holdMs <= 0) {
        loop_->post([a] { a->done(std::move(a->fetch)); });
        return;
    }
    // A one-shot timer of the loop answers; it stays with the double (it cannot go while it
    // ticks), stopped.
    auto timer = loop_->createTimer([a] {
        a->timer->stop();
        if (a->done) std::exchange(a->done, nullptr)(std::move(a->fetch));
    });
    a->timer = timer.get();
    timer->start(static_cast<int>(holdMs));
    pending_.push_back(std::move(timer));
}

FeedFetch ScriptedFeeds::answer(const std::string& address) const {
    FeedFetch out;
    auto it = documents.find(address);
    if (it == documents.end()) {
        out.why = "not reachable";
        return out;
    }
    FeedTitles t = readFeedTitles(it->second);
    if (!t.wellFormed) out.why = "not well formed: " + t.error;
    out.titles = std::move(t.titles);
    return out;
}

}  // namespace tolvane::platform
