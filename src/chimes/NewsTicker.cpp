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
    txtSpeed.setText("10");
    Command2.setCaption("RSS Feed On");
    Command2.Move(120, 720, 1230, 435);
    Command10.setCaption("RSS Feed Off");
    Command10.Move(120, 1200, 1230, 435);
    Command2.onClick([this] { picTicker.setVisible(true); });
    Command10.onClick([this] { picTicker.setVisible(false); });
    timMessage.onTimer([this] { timMessage_Timer(); });
    txtSpeed.onChange([this] { txtSpeed_Change(); });
}

void NewsTicker::tickerOnlineDecision() {
    platform::Network* net = tickerForm_.services().network;
    if (net && net->isOnline()) {
        tickerSpeed = 10;
        txtFeed.setText(mediaAddresses().feedTitle);
        txtURL.setText(mediaAddresses().feedUrl);
        LoadFeed();
        return;
    }
    tickerForm_.MsgBox(kOfflineMessage, vbExclamation + vbOKOnly);
    for (Control* c : tickerForm_.Controls()) {
        const ControlKind k = c->kind();
        if (k == ControlKind::Label || k == ControlKind::TextBox || k == ControlKind::CheckBox)
            c->setEnabled(false);
    }
}

void NewsTicker::LoadFeed() {
    picTicker.Cls();
    std::vector<std::string> titles;
    // The fetch holds the program until the feed has come, failed or timed out.
    if (platform::Feeds* feeds = tickerForm_.services().feeds)
        titles = feeds->fetch(txtURL.Text()).titles;
    const std::string text = tickerText(txtFeed.Text(), titles, tickerSpeed);
    tickerTextShown = text;
    const int heightPx = twipsToPx(picMessage.Height());
    const int iconTop = tickerIconTop(heightPx);
    picMessage.Cls();
    const int textPx = static_cast<int>(std::lround(picMessage.TextWidth(text)));
    picMessage.setWidth(tickerStripWidthTwips(textPx * Screen::kTwipsPerPixel));
    BitBlt(picMessage, 0, iconTop, 16, 16, picMessageIcon, 0, 0);
    tickerX = static_cast<int>(roundHalfEven(tickerForm_.Width() / double(Screen::kTwipsPerPixel)));
    picMessage.setCurrentX(16);
    picMessage.setCurrentY(0);
    picMessage.Print(text);
    if (!timMessage.Enabled()) timMessage.setEnabled(true);
}

void NewsTicker::timMessage_Timer() {
    const int widthPx = twipsToPx(picMessage.Width());
    const int heightPx = twipsToPx(picMessage.Height());
    BitBlt(picTicker, tickerX, 0, widthPx, heightPx, picMessage, 0, 0);
    if (tickerStep(tickerX, tickerSpeed, widthPx)) LoadFeed();
}

void NewsTicker::txtSpeed_Change() {
    bool numeric = false;
    const QString t = QString::fromStdString(txtSpeed.Text()).trimmed();
    const double v = t.toDouble(&numeric);
    if (!numeric) return;
    tickerSpeed = toInt16(v);
    LoadFeed();
}

void NewsTicker::feedPreset1() {
    txtURL.setText(mediaAddresses().feedPreset1);
    LoadFeed();
}

void NewsTicker::feedPreset2() {
    txtURL.setText(mediaAddresses().feedPreset2);
    LoadFeed();
}

}  // namespace tolvane::chimes
