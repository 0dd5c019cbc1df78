/*
 * Scrolls feed titles by drawing them once into a hidden picture, picMessage, and copying that
 * into picTicker a little further left at each timer tick. When the text has run out on the left,
 * LoadFeed starts a new pass, with a background fetch if one is allowed. The fetch ends in
 * feedArrived or feedLimitReached, whichever is first, and both go on to buildStrip. While
 * fetching_ is set, the scroll rests and no second fetch starts.
 */
#include "chimes/NewsTicker.h"

#include <QString>
#include <cmath>

#include "chimes/ClockPictures.h"
#include "chimes/MediaAddresses.h"
#include "chimes/NewsTickerText.h"
#include "core/NumberText.h"
#include "platform/feed/Feeds.h"
#include "platform/net/Network.h"

namespace tolvane::chimes {

using namespace ui;

NewsTicker::NewsTicker(Form& form)
    : picTicker{form, "picTicker"},
      picMessageIcon{picTicker, "picMessageIcon"},
      picMessage{form, "picMessage"},
      txtFeed{form, "txtFeed"},
      txtURL{form, "txtURL"},
      txtSpeed{form, "txtSpeed"},
      timMessage{form, "timMessage", 200, false},
      Command2{form, "Command2"},
      Command10{form, "Command10"},
      tickerForm_(form) {
    const Color maroon = RGB(128, 0, 0);
    for (PictureBox* p : {&picTicker, &picMessage}) {
        p->setBackColor(maroon);
        p->setForeColor(vbWhite);
        p->setFontName("Arial");
        p->setFontSize(18);
        p->setFontBold(true);
        p->setBorderStyle(0);
        p->setScaleMode(vbPixels);
        p->setVisible(false);
    }
    picTicker.Move(3840, 1680, 7965, 645);
    picMessage.Move(1320, 2040, 1950, 585);
    // picMessage stays hidden: it is only the source that timMessage_Timer copies from.
    picMessage.setAutoRedraw(true);
    picMessageIcon.Move(0, 0, 240, 240);
    picMessageIcon.setBorderStyle(0);
    picMessageIcon.setAutoSize(true);
    picMessageIcon.setAutoRedraw(true);
    picMessageIcon.setScaleMode(vbPixels);
    picMessageIcon.setPicture(radioPicture("feedicon.png"));
    picMessageIcon.setVisible(false);
    txtFeed.setVisible(false);
    txtURL.setVisible(false);
    txtSpeed.setVisible(false);
    // Set before the onChange handler is attached below, so filling in the default does not start
    // a fetch.
    txtSpeed.setText("10");
    Command2.setCaption("RSS Feed On");
    Command2.Move(120, 720, 1230, 435);
    Command10.setCaption("RSS Feed Off");
    Command10.Move(120, 1200, 1230, 435);
    // The two buttons change only what is seen; the scroll and its fetches go on behind a hidden
    // ticker.
    Command2.onClick([this] { picTicker.setVisible(true); });
    Command10.onClick([this] { picTicker.setVisible(false); });
    timMessage.onTimer([this] { timMessage_Timer(); });
    txtSpeed.onChange([this] { txtSpeed_Change(); });
}

void NewsTicker::tickerOnlineDecision() {
    platform::Network* net = tickerForm_.services().network;
    if (net && net->isOnline()) {
        // The speed must be set before LoadFeed, as the strip's closing blanks and the scroll both
        // depend on it.
        tickerSpeed = 10;
        txtFeed.setText(mediaAddresses().feedTitle);
        txtURL.setText(mediaAddresses().feedUrl);
        LoadFeed();
        return;
    }
    // Offline, LoadFeed is not called here, so the scroll timer stays off. Buttons are not among
    // the kinds disabled below and can still be pressed.
    tickerForm_.MsgBox(kOfflineMessage, vbExclamation + vbOKOnly);
    for (Control* c : tickerForm_.Controls()) {
        const ControlKind k = c->kind();
        if (k == ControlKind::Label || k == ControlKind::TextBox || k == ControlKind::CheckBox)
            c->setEnabled(false);
    }
}

void NewsTicker::LoadFeed() {
    picTicker.Cls();
    // A fetch already out builds the strip when it ends.
    if (fetching_) return;
    platform::Feeds* feeds = tickerForm_.services().feeds;
    platform::EventLoop* loop = tickerForm_.services().loop;
    // Without the services, or during the pause after a failure, the pass runs at once with the
    // titles already held.
    if (!feeds || !loop || loop->monotonicMs() < noFetchBeforeMs_) {
        buildStrip();
        return;
    }
    // The fetch runs in the background: the clock, its sync and every other window go on
    // while a slow server makes the ticker wait.
    fetching_ = true;
    // The number ties an answer to its request: if fetch 1 times out and fetch 2 is out, a late
    // answer carrying 1 does not match fetchCount_ and is dropped.
    const int fetch = ++fetchCount_;
    // The weak pointer is tested before the captured this is touched, since the answer may outlive
    // the ticker.
    feeds->fetchInBackground(txtURL.Text(), [this, fetch, alive = std::weak_ptr<int>(alive_)](
                                                platform::FeedFetch result) {
        if (!alive.expired()) feedArrived(fetch, std::move(result));
    });
    // Made at the first fetch, then restarted for each later one.
    if (!feedLimit_) feedLimit_ = loop->createTimer([this] { feedLimitReached(); });
    feedLimit_->start(kFeedLimitMs);
}

void NewsTicker::feedArrived(int fetch, platform::FeedFetch result) {
    // An answer after the limit is too late: that pass already runs with the last titles.
    if (!fetching_ || fetch != fetchCount_) return;
    fetching_ = false;
    feedLimit_->stop();
    // A non-empty why marks a failure. One at 20000 ms on the loop's clock holds the next fetch
    // back until 320000 ms.
    if (!result.why.empty())
        noFetchBeforeMs_ = tickerForm_.services().loop->monotonicMs() + kFeedRetryMs;
    lastTitles_ = std::move(result.titles);
    buildStrip();
}

void NewsTicker::feedLimitReached() {
    feedLimit_->stop();
    if (!fetching_) return;
    // With the flag cleared, feedArrived ignores this fetch's answer should it still come.
    fetching_ = false;
    noFetchBeforeMs_ = tickerForm_.services().loop->monotonicMs() + kFeedRetryMs;
    buildStrip();
}

void NewsTicker::buildStrip() {
    const std::string text = tickerText(txtFeed.Text(), lastTitles_, tickerSpeed);
    tickerTextShown = text;
    const int heightPx = twipsToPx(picMessage.Height());
    const int iconTop = tickerIconTop(heightPx);
    picMessage.Cls();
    // The box measures in pixels but is sized in twips. At 15 twips a pixel, a 400 pixel text
    // gives 6000 + 270 = 6270 twips, or 418 pixels: 16 for the icon and 2 to spare.
    const int textPx = static_cast<int>(std::lround(picMessage.TextWidth(text)));
    picMessage.setWidth(tickerStripWidthTwips(textPx * Screen::kTwipsPerPixel));
    BitBlt(picMessage, 0, iconTop, 16, 16, picMessageIcon, 0, 0);
    // Starts the strip at the form's width, beyond picTicker's right edge: 15015 twips is 1001
    // pixels, while picTicker is 531 wide, so the first steps show nothing.
    tickerX = static_cast<int>(roundHalfEven(tickerForm_.Width() / double(Screen::kTwipsPerPixel)));
    picMessage.setCurrentX(16);
    picMessage.setCurrentY(0);
    picMessage.Print(text);
    if (!timMessage.Enabled()) timMessage.setEnabled(true);
}

void NewsTicker::timMessage_Timer() {
    // The text has left the strip and the next is on its way: nothing to scroll yet.
    if (fetching_) return;
    const int widthPx = twipsToPx(picMessage.Width());
    const int heightPx = twipsToPx(picMessage.Height());
    // picTicker is not cleared between steps. What the moved strip uncovers on the right is the
    // end of its last copy, which is blank because of the closing blanks.
    BitBlt(picTicker, tickerX, 0, widthPx, heightPx, picMessage, 0, 0);
    // tickerStep moves tickerX itself; buildStrip puts it back to the right for the next pass.
    if (tickerStep(tickerX, tickerSpeed, widthPx)) LoadFeed();
}

void NewsTicker::txtSpeed_Change() {
    bool numeric = false;
    const QString t = QString::fromStdString(txtSpeed.Text()).trimmed();
    const double v = t.toDouble(&numeric);
    // Text that is not a number, such as an empty box, leaves the speed as it was.
    if (!numeric) return;
    tickerSpeed = toInt16(v);
    // If a fetch is out, this only clears the ticker, and the strip built at its end uses the new
    // speed.
    LoadFeed();
}

// Changes the address but not the title. A fetch already out is not redirected: the new address
// counts from the next one.
void NewsTicker::feedPreset1() {
    txtURL.setText(mediaAddresses().feedPreset1);
    LoadFeed();
}

void NewsTicker::feedPreset2() {
    txtURL.setText(mediaAddresses().feedPreset2);
    LoadFeed();
}

}  // namespace tolvane::chimes
