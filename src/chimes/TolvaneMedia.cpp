#include "chimes/TolvaneMedia.h"

#include <QCoreApplication>
#include <QFile>

#include "chimes/LottoDraw.h"
#include "chimes/MediaAddresses.h"
#include "chimes/NewsTickerText.h"
#include "core/NumberText.h"
#include "core/Random.h"
#include "platform/clock/PcClock.h"
#include "platform/desktop/Desktop.h"
#include "platform/feed/Feeds.h"
#include "platform/net/Network.h"

namespace tolvane::chimes {

using namespace ui;

namespace {
std::string& folderOverride() {
    static std::string folder;
    return folder;
}
}  // namespace

std::string programFolder() {
    if (!folderOverride().empty()) return folderOverride();
    return QCoreApplication::applicationDirPath().toStdString();
}

void setProgramFolderForTests(const std::string& folder) {
    folderOverride() = folder;
}

namespace {

// A built-in picture of the window's design, or an empty one when it is not built in.
StdPicture builtIn(const char* name) {
    QImage image(QStringLiteral(":/radio/") + QString::fromLatin1(name));
    return image.isNull() ? StdPicture() : StdPicture(image);
}

// A picture beside the program, or nothing when it is missing or unreadable: the window goes
// on without it.
bool loadBeside(PictureBox& box, const char* file) {
    const std::string path = programFolder() + "/" + file;
    if (!QFile::exists(QString::fromStdString(path))) return false;
    try {
        box.setPicture(LoadPicture(path));
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

void panelButton(CommandButton& b, const std::string& caption, int left, int top, int width,
                 int height, Color back, double size) {
    b.setCaption(caption);
    b.Move(left, top, width, height);
    b.setStyle(1);
    b.setBackColor(back);
    b.setFontName("MS Sans Serif");
    b.setFontSize(size);
    b.setFontBold(true);
}

}  // namespace

TolvaneMedia::TolvaneMedia(FormContext& ctx, std::string name) : Form(ctx, std::move(name)) {
    const Color outside = RGB(128, 128, 0), inside = RGB(192, 192, 0);
    WindowsMediaPlayer1.Move(3960, 0, 7815, 1455);
    WindowsMediaPlayer1.setVisible(false);

    Frame1.setCaption("Radio");
    Frame1.Move(1320, 3240, 12645, 7755);
    Frame1.setBackColor(vbBlack);
    Frame1.setForeColor(vbWhite);
    Picture8.Move(-360, 240, 14415, 7815);
    Picture8.setBorderStyle(0);
    Picture8.setPicture(builtIn("cabinet.png"));
    Picture10.Move(3490, 240, 5865, 2775);
    Picture10.setBorderStyle(0);
    Picture10.setPicture(builtIn("station.png"));
    Picture10.setVisible(false);
    Picture9.Move(3480, 240, 3585, 2175);
    Picture9.setBorderStyle(0);
    Picture9.setScaleMode(vbPixels);
    Picture9.setPicture(builtIn("station.png"));
    Picture9.setVisible(false);
    Picture11.Move(1200, 1200, 1459, 351);
    Picture11.setBorderStyle(0);
    Picture11.setPicture(builtIn("caption.png"));

    panelButton(Command16, "LBC London", 9720, 840, 2415, 615, inside, 8.25);
    panelButton(Command17, "Heart UK", 9720, 1680, 2415, 615, inside, 8.25);
    panelButton(Command18, "Capital UK", 9720, 2520, 2415, 615, inside, 8.25);
    panelButton(Command33, "London FM", 360, 4200, 2295, 495, inside, 8.25);
    panelButton(Command45, "Talk Radio", 3240, 4200, 1695, 495, inside, 8.25);
    panelButton(Command46, "Classic FM", 7320, 5400, 1695, 495, inside, 8.25);
    panelButton(Command49, "Jazz 247", 5280, 4200, 1695, 495, inside, 8.25);
    panelButton(Command11, "Turn Off Radio", 360, 5280, 2295, 615, inside, 8.25);
    panelButton(Command23, "SKY NEWS", 9720, 3360, 2415, 735, inside, 8.25);
    panelButton(Command24, "NEWS18", 9720, 4320, 2415, 615, inside, 8.25);
    panelButton(Command28, "GB NEWS", 9720, 5160, 2415, 735, inside, 8.25);
    panelButton(Command29, "TALK TV", 9720, 6120, 2415, 735, inside, 8.25);
    panelButton(Command32, "NASA TV", 360, 4800, 2295, 375, inside, 8.25);
    panelButton(Command35, "ABC NEWS", 7320, 4200, 1695, 495, inside, 8.25);
    panelButton(Command37, "90s", 3240, 5400, 1695, 495, inside, 8.25);
    panelButton(Command39, "POP HITS", 7320, 4800, 1695, 495, inside, 8.25);
    panelButton(Command40, "ABC7", 5280, 4800, 1695, 495, inside, 8.25);
    panelButton(Command43, "FOX NEWS 247", 3240, 4800, 1695, 495, inside, 8.25);
    panelButton(Command44, "HOUSE", 5280, 5400, 1695, 495, inside, 8.25);
    panelButton(Command12, "Tolvane Behind The Scenes.Requires VLC Media Player", 700, 5760, 2295,
                855, inside, 8.25);
    panelButton(Command9,
                "The Evening Talk with Sam Carter Radio Turn On Requires VLC Media Player ", 3240,
                6120, 5775, 735, inside, 8.25);
    panelButton(Command34, "Classic Radio", 4080, 2880, 7455, 375, outside, 9.75);
    panelButton(Command4, "Hide Radio", 1440, 2880, 1815, 375, outside, 9.75);
    panelButton(Command7, "Media Player Visible On", 4080, 2400, 3615, 375, outside, 9.75);
    panelButton(Command8, "Media Player Visible Off", 7920, 2400, 3615, 375, outside, 9.75);

    const MediaAddresses& a = mediaAddresses();
    Command16.onClick([this, u = a.lbc] { station(u, nullptr); });
    Command17.onClick([this, u = a.heart] { station(u, nullptr); });
    Command18.onClick([this, u = a.capital] { station(u, nullptr); });
    Command33.onClick([this, u = a.londonFm] { station(u, nullptr); });
    Command45.onClick([this, u = a.talkRadio] { station(u, "talkradiouk.bmp"); });
    Command46.onClick([this, u = a.classicFm] { station(u, "classicfm.bmp"); });
    Command49.onClick([this, u = a.jazz247] { station(u, "jazz 247.bmp"); });
    Command11.onClick([this] { Command11_Click(); });
    Command23.onClick([this, u = a.skyNews] { link(u); });
    Command24.onClick([this, u = a.news18] { link(u); });
    Command28.onClick([this, u = a.gbNews] { link(u); });
    Command29.onClick([this, u = a.talkTv] { link(u); });
    Command32.onClick([this, u = a.nasaTv] { link(u); });
    Command35.onClick([this, u = a.abcNews] { link(u); });
    Command37.onClick([this, u = a.nineties] { link(u); });
    Command39.onClick([this, u = a.popHits] { link(u); });
    Command40.onClick([this, u = a.abc7] { link(u); });
    Command43.onClick([this, u = a.foxNews] { link(u); });
    Command44.onClick([this, u = a.house] { link(u); });
    Command12.onClick([this, u = a.behindTheScenes] { link(u); });
    Command9.onClick([this, u = a.talkShow] { link(u); });
    Command34.onClick([this] { Command34_Click(); });
    Command4.onClick([this] { Frame1.setVisible(false); });
    Command7.onClick([this] { WindowsMediaPlayer1.setVisible(true); });
    Command8.onClick([this] { WindowsMediaPlayer1.setVisible(false); });
    Timer12.onTimer([this] { Timer12_Timer(); });
    Timer14.onTimer([this] { Timer14_Timer(); });

    // News ticker.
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
    picMessageIcon.setPicture(builtIn("feedicon.png"));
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

    // Lotto.
    cmd659.setCaption("UK Lotto Draw");
    cmd659.Move(120, 120, 1230, 435);
    cmd659.onClick([this] { cmd659_Click(); });
    struct Place {
        Label* label;
        int left, top;
        Color color;
    } places[] = {
        {&oneq, 1440, 120, RGB(255, 0, 0)},     {&twoq, 1920, 120, RGB(255, 128, 0)},
        {&threeq, 2400, 120, RGB(255, 255, 0)}, {&sevenq, 2880, 120, RGB(255, 128, 128)},
        {&fourq, 1440, 480, RGB(0, 255, 255)},  {&fiveq, 1920, 480, RGB(0, 192, 0)},
        {&sixq, 2400, 480, RGB(255, 255, 0)},
    };
    for (const Place& p : places) {
        p.label->Move(p.left, p.top, 465, 390);
        p.label->setAlignment(vbCenter);
        p.label->setFontName("MS Sans Serif");
        p.label->setFontSize(13.5);
        p.label->setFontBold(true);
        p.label->setBackColor(vbBlack);
        p.label->setForeColor(p.color);
        p.label->setVisible(false);
    }
}

void TolvaneMedia::raiseMediaControls() {
    Control* front[] = {&WindowsMediaPlayer1,
                        &Frame1,
                        &Command34,
                        &Command4,
                        &Command7,
                        &Command8,
                        &picTicker,
                        &Command2,
                        &Command10,
                        &cmd659,
                        &oneq,
                        &twoq,
                        &threeq,
                        &sevenq,
                        &fourq,
                        &fiveq,
                        &sixq};
    for (Control* c : front) c->ZOrder(0);
}

void TolvaneMedia::mediaLoadTimersAndPlugin() {
    Timer12.setEnabled(false);
    Timer14.setEnabled(false);
    // Without the plug-in the window goes on: the radio plays through the media player, and
    // the stops that the plug-in would get are skipped.
    try {
        vlcControl = AddPluginControl(*this, "VideoLAN.VLCPlugin.2", "vlcControl");
    } catch (const RuntimeError& e) {
        vlcControl.reset();
        vlcError = e.what();
    }
    Frame1.setVisible(false);
}

void TolvaneMedia::mediaLoadStationPicture() {
    Picture10.setVisible(true);
}

void TolvaneMedia::seedLottoRandom() {
    const CivilTime t = services().clock->nowLocal();
    programRandom().randomize(t.hour * 3600.0 + t.minute * 60.0 + t.second +
                              t.millisecond / 1000.0);
}

void TolvaneMedia::station(const std::string& address, const char* logoFile) {
    WindowsMediaPlayer1.controls_stop();
    WindowsMediaPlayer1.setURL(address);
    WindowsMediaPlayer1.controls_play();
    if (!logoFile) {
        Picture9.setVisible(false);
    } else {
        Picture9.setVisible(true);
        loadBeside(Picture9, logoFile);
    }
    if (vlcControl) vlcControl->playlist_stop();
}

void TolvaneMedia::Command11_Click() {
    WindowsMediaPlayer1.controls_stop();
    if (vlcControl) vlcControl->playlist_stop();
    Picture9.setVisible(false);
}

void TolvaneMedia::Command34_Click() {
    loadBeside(Picture8, "untitled.bmp");
    Picture11.setVisible(true);
    Frame1.setVisible(true);
}

void TolvaneMedia::link(const std::string& address) {
    // A failed open shows nothing.
    if (platform::Desktop* d = services().desktop) d->openAddress(address);
}

void TolvaneMedia::Timer12_Timer() {
    Frame1.setVisible(true);
    if (Frame1.Height() < 498) Frame1.setHeight(Frame1.Height() + 20);
}

void TolvaneMedia::Timer14_Timer() {
    Frame1.setHeight(Frame1.Height() - 1);
    if (Frame1.Height() <= 1) Frame1.setVisible(false);
}

void TolvaneMedia::tickerOnlineDecision() {
    platform::Network* net = services().network;
    if (net && net->isOnline()) {
        tickerSpeed = 10;
        txtFeed.setText(mediaAddresses().feedTitle);
        txtURL.setText(mediaAddresses().feedUrl);
        LoadFeed();
        return;
    }
    MsgBox(kOfflineMessage, vbExclamation + vbOKOnly);
    for (Control* c : Controls()) {
        const ControlKind k = c->kind();
        if (k == ControlKind::Label || k == ControlKind::TextBox || k == ControlKind::CheckBox)
            c->setEnabled(false);
    }
}

void TolvaneMedia::LoadFeed() {
    picTicker.Cls();
    std::vector<std::string> titles;
    // The fetch holds the program until the feed has come, failed or timed out.
    if (platform::Feeds* feeds = services().feeds) titles = feeds->fetch(txtURL.Text()).titles;
    const std::string text = tickerText(txtFeed.Text(), titles, tickerSpeed);
    tickerTextShown = text;
    const int heightPx = twipsToPx(picMessage.Height());
    const int iconTop = tickerIconTop(heightPx);
    picMessage.Cls();
    const int textPx = static_cast<int>(std::lround(picMessage.TextWidth(text)));
    picMessage.setWidth(tickerStripWidthTwips(textPx * Screen::kTwipsPerPixel));
    BitBlt(picMessage, 0, iconTop, 16, 16, picMessageIcon, 0, 0);
    tickerX = static_cast<int>(roundHalfEven(Width() / double(Screen::kTwipsPerPixel)));
    picMessage.setCurrentX(16);
    picMessage.setCurrentY(0);
    picMessage.Print(text);
    if (!timMessage.Enabled()) timMessage.setEnabled(true);
}

void TolvaneMedia::timMessage_Timer() {
    const int widthPx = twipsToPx(picMessage.Width());
    const int heightPx = twipsToPx(picMessage.Height());
    BitBlt(picTicker, tickerX, 0, widthPx, heightPx, picMessage, 0, 0);
    if (tickerStep(tickerX, tickerSpeed, widthPx)) LoadFeed();
}

void TolvaneMedia::txtSpeed_Change() {
    bool numeric = false;
    const QString t = QString::fromStdString(txtSpeed.Text()).trimmed();
    const double v = t.toDouble(&numeric);
    if (!numeric) return;
    tickerSpeed = toInt16(v);
    LoadFeed();
}

void TolvaneMedia::feedPreset1() {
    txtURL.setText(mediaAddresses().feedPreset1);
    LoadFeed();
}

void TolvaneMedia::feedPreset2() {
    txtURL.setText(mediaAddresses().feedPreset2);
    LoadFeed();
}

void TolvaneMedia::cmd659_Click() {
    seedLottoRandom();
    lottoNumbers = drawLotto(programRandom());
    Label* labels[] = {&oneq, &twoq, &threeq, &fourq, &fiveq, &sixq, &sevenq};
    for (int i = 0; i < 7; ++i) {
        labels[i]->setVisible(true);
        labels[i]->setCaption(lottoCaption(lottoNumbers[i]));
    }
}

}  // namespace tolvane::chimes
