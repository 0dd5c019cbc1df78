#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane::platform {

class EventLoop;

// Reports failures that the program survives (a refused clock set, a log file that cannot
// be written) on standard error, at most once a minute for each kind, so that a failure
// repeated on every tick does not flood the terminal.
class Diagnostics {
  public:
    static constexpr std::int64_t kQuietMs = 60'000;

    // Reports to out (standard error in the program); the loop's time paces the reports.
    Diagnostics(const EventLoop& loop, std::ostream& out);

    // Reports message unless a report of the same kind went out less than a minute ago.
    // Returns whether it was reported.
    bool report(const std::string& kind, const std::string& message);

    // Everything reported so far, in order (for tests).
    const std::vector<std::string>& reported() const { return reported_; }

  private:
    const EventLoop& loop_;
    std::ostream& out_;
    std::map<std::string, std::int64_t> lastReport_;
    std::vector<std::string> reported_;
};

}  // namespace tolvane::platform
