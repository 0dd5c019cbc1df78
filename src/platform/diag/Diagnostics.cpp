/*
 * Paces failure reports by kind on the loop's monotonic clock, writing and recording those let
 * through.
 */
#include "platform/diag/Diagnostics.h"

#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

Diagnostics::Diagnostics(const EventLoop& loop, std::ostream& out) : loop_(loop), out_(out) {}

bool Diagnostics::report(const std::string& kind, const std::string& message) {
    const std::int64_t now = loop_.monotonicMs();
    auto it = lastReport_.find(kind);
    if (it != lastReport_.end() && now - it->second < kQuietMs) return false;
    // Held-back reports leave this time alone: after one at 0 ms, 59999 is refused, 60000 passes.
    lastReport_[kind] = now;
    reported_.push_back(message);
    out_ << "TOLVANEGPSTime: " << message << std::endl;
    return true;
}

}  // namespace tolvane::platform
