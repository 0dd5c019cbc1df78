#pragma once
// The clock tower's news ticker: the strip in which the titles of a news feed scroll, its
// feed, the two buttons that show and hide it, and the load step's online decision. A part
// of the clock tower window (chimes::TolvaneMedia): its controls belong to that window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/feed/Feeds.h"
#include "platform/loop/EventLoop.h"
#include "platform/ui/Ui.h"

namespace tolvane::chimes {

class NewsTicker {
  public:
    explicit NewsTicker(ui::Form& form);
    NewsTicker(const NewsTicker&) = delete;
    NewsTicker& operator=(const NewsTicker&) = delete;

    ui::PictureBox picTicker;
    ui::PictureBox picMessageIcon;
    ui::PictureBox picMessage;
    ui::TextBox txtFeed;
    ui::TextBox txtURL;
    ui::TextBox txtSpeed;
    ui::Timer timMessage;
    ui::CommandButton Command2;
    ui::CommandButton Command10;
    short tickerSpeed = 0;
    int tickerX = 0;
    std::string tickerTextShown;  // the text of the last LoadFeed

    // Clears the strip and fetches the feed in the background; the strip is built and the
    // scroll goes on when the feed has come, or with the last titles once the fetch has had
    // kFeedLimitMs. After a failed fetch the feed is not asked for again for
    // kFeedRetryMs: the passes meanwhile show the last titles.
    void LoadFeed();
    static constexpr int kFeedLimitMs = 10'000;
    static constexpr std::int64_t kFeedRetryMs = 5 * 60'000;

  protected:
    // The load step's last: the ticker started, or the offline message.
    void tickerOnlineDecision();

  private:
    void feedArrived(int fetch, platform::FeedFetch result);
    void feedLimitReached();
    void buildStrip();
    void timMessage_Timer();
    void txtSpeed_Change();
    // The two feed presets that no control calls.
    void feedPreset1();
    void feedPreset2();

    ui::Form& tickerForm_;
    std::vector<std::string> lastTitles_;  // of the last fetch that answered in time
    bool fetching_ = false;                // a fetch is out; the scroll waits for it
    int fetchCount_ = 0;                   // tells a late answer from the awaited one
    std::int64_t noFetchBeforeMs_ = 0;     // on the loop's clock, after a failed fetch
    std::unique_ptr<platform::TimerBackend> feedLimit_;
    // Answers that come after the window has gone find this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The exact offline message of the clock tower window.
inline constexpr const char* kOfflineMessage =
    "You're not connected to the internet, This means the radio and RSS Feed will not "
    "function.Press OK to Continue!";

}  // namespace tolvane::chimes
