/*
 * Lays out the radio panel and joins its buttons to two actions: station plays a stream in the
 * media player, and link hands a page to the desktop service. The panel, Frame1, is hidden during
 * the window's load and comes back with Command34. The VLC plug-in is optional, so each use tests
 * vlcControl first; here it is only ever told to stop. Pictures beside the program are optional
 * too, and a failed load leaves the box as it was.
 */
#include "chimes/RadioPanel.h"

#include <QCoreApplication>
#include <QFile>

#include "chimes/ClockPictures.h"
#include "chimes/MediaAddresses.h"
#include "platform/desktop/Desktop.h"

namespace tolvane::chimes {

using namespace ui;

namespace {
// A static inside the function is made at its first use, so it does not depend on the order in
// which other files' globals are set up.
std::string& folderOverride() {
    static std::string folder;
    return folder;
}
}  // namespace

std::string programFolder() {
    // Looked up at each call, so a changed override counts from the next picture loaded.
    if (!folderOverride().empty()) return folderOverride();
    return QCoreApplication::applicationDirPath().toStdString();
}

void setProgramFolderForTests(const std::string& folder) {
    folderOverride() = folder;
}

namespace {

// A picture beside the program, or nothing when it is missing or unreadable: the window goes
// on without it.
bool loadBeside(PictureBox& box, const char* file) {
    const std::string path = programFolder() + "/" + file;
    if (!QFile::exists(QString::fromStdString(path))) return false;
    try {
        // If LoadPicture throws, setPicture is not reached and the box keeps its earlier picture.
        box.setPicture(LoadPicture(path));
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

// Gives a button the panel's common look. Style 1 is the graphical style, which a classic Visual
// Basic button needs before its back colour shows.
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

// Parents must be built before their children: Frame1, then Picture8, then the controls inside it.
// The order of the members in the class decides this, not the order of this list, so keep the two
// alike.
RadioPanel::RadioPanel(Form& form)
    : WindowsMediaPlayer1{form, "WindowsMediaPlayer1"},
      Frame1{form, "Frame1"},
      Picture8{Frame1, "Picture8"},
      Picture10{Picture8, "Picture10"},
      Picture9{Picture8, "Picture9"},
      Picture11{Picture8, "Picture11"},
      Command12{Picture8, "Command12"},
      Command16{Frame1, "Command16"},
      Command17{Frame1, "Command17"},
      Command18{Frame1, "Command18"},
      Command33{Frame1, "Command33"},
      Command45{Frame1, "Command45"},
      Command46{Frame1, "Command46"},
      Command49{Frame1, "Command49"},
      Command11{Frame1, "Command11"},
      Command23{Frame1, "Command23"},
      Command24{Frame1, "Command24"},
      Command28{Frame1, "Command28"},
      Command29{Frame1, "Command29"},
      Command32{Frame1, "Command32"},
      Command35{Frame1, "Command35"},
      Command37{Frame1, "Command37"},
      Command39{Frame1, "Command39"},
      Command40{Frame1, "Command40"},
      Command43{Frame1, "Command43"},
      Command44{Frame1, "Command44"},
      Command9{Frame1, "Command9"},
      Command34{form, "Command34"},
      Command4{form, "Command4"},
      Command7{form, "Command7"},
      Command8{form, "Command8"},
      Timer12{form, "Timer12", 1, true},
      Timer14{form, "Timer14", 1, true},
      radioForm_(form) {
    // The first colour is for the four buttons on the form itself, the second for those within the
    // panel.
    const Color outside = RGB(128, 128, 0), inside = RGB(192, 192, 0);
    WindowsMediaPlayer1.Move(3960, 0, 7815, 1455);
    WindowsMediaPlayer1.setVisible(false);

    Frame1.setCaption("Radio");
    Frame1.Move(1320, 3240, 12645, 7755);
    Frame1.setBackColor(vbBlack);
    Frame1.setForeColor(vbWhite);
    // Wider than the frame and starting left of it: it runs from -360 to 14055 in a frame 12645
    // wide, so the cabinet fills the panel from side to side.
    Picture8.Move(-360, 240, 14415, 7815);
    Picture8.setBorderStyle(0);
    Picture8.setPicture(radioPicture("cabinet.png"));
    Picture10.Move(3490, 240, 5865, 2775);
    Picture10.setBorderStyle(0);
    Picture10.setPicture(radioPicture("station.png"));
    Picture10.setVisible(false);
    // Lies almost exactly where Picture10 does: Picture10 holds the default picture, this one the
    // logo of the station chosen.
    Picture9.Move(3480, 240, 3585, 2175);
    Picture9.setBorderStyle(0);
    Picture9.setScaleMode(vbPixels);
    Picture9.setPicture(radioPicture("station.png"));
    Picture9.setVisible(false);
    Picture11.Move(1200, 1200, 1459, 351);
    Picture11.setBorderStyle(0);
    Picture11.setPicture(radioPicture("caption.png"));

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
    // Placed within Picture8, not Frame1. With Picture8 at -360, 240, the position 700, 5760 comes
    // to 340, 6000 in the frame, just below Command11 in the left column.
    panelButton(Command12, "Tolvane Behind The Scenes.Requires VLC Media Player", 700, 5760, 2295,
                855, inside, 8.25);
    panelButton(Command9,
                "The Evening Talk with Sam Carter Radio Turn On Requires VLC Media Player ", 3240,
                6120, 5775, 735, inside, 8.25);
    panelButton(Command34, "Classic Radio", 4080, 2880, 7455, 375, outside, 9.75);
    panelButton(Command4, "Hide Radio", 1440, 2880, 1815, 375, outside, 9.75);
    panelButton(Command7, "Media Player Visible On", 4080, 2400, 3615, 375, outside, 9.75);
    panelButton(Command8, "Media Player Visible Off", 7920, 2400, 3615, 375, outside, 9.75);

    // Each handler below copies its address, so a change to mediaAddresses() after this point does
    // not reach the buttons.
    const MediaAddresses& a = mediaAddresses();
    Command16.onClick([this, u = a.lbc] { station(u, nullptr); });
    Command17.onClick([this, u = a.heart] { station(u, nullptr); });
    Command18.onClick([this, u = a.capital] { station(u, nullptr); });
    Command33.onClick([this, u = a.londonFm] { station(u, nullptr); });
    // A file name gives the station a logo; the stations with nullptr hide the logo box instead.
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
    // Hiding the panel does not stop the sound; Command11 does that. The same holds for hiding the
    // player with Command8.
    Command4.onClick([this] { Frame1.setVisible(false); });
    Command7.onClick([this] { WindowsMediaPlayer1.setVisible(true); });
    Command8.onClick([this] { WindowsMediaPlayer1.setVisible(false); });
    Timer12.onTimer([this] { Timer12_Timer(); });
    Timer14.onTimer([this] { Timer14_Timer(); });
}

void RadioPanel::mediaLoadTimersAndPlugin() {
    // Both timers are created running with an interval of 1, and their handlers show, resize or
    // hide Frame1. They have to be off before the panel is hidden below, or Timer12 could bring it
    // back.
    Timer12.setEnabled(false);
    Timer14.setEnabled(false);
    // Without the plug-in the window goes on: the radio plays through the media player, and
    // the stops that the plug-in would get are skipped.
    try {
        vlcControl = AddPluginControl(radioForm_, "VideoLAN.VLCPlugin.2", "vlcControl");
    } catch (const RuntimeError& e) {
        // Null is the sign that station and Command11_Click test before they use the plug-in.
        vlcControl.reset();
        vlcError = e.what();
    }
    Frame1.setVisible(false);
}

void RadioPanel::mediaLoadStationPicture() {
    // Frame1 is already hidden at this step of the load, so the picture is first seen when the
    // panel is opened.
    Picture10.setVisible(true);
}

// Switches the player to a new stream: the old one is stopped, the address replaced and play
// started, in that order. A null logoFile means the station has no logo.
void RadioPanel::station(const std::string& address, const char* logoFile) {
    WindowsMediaPlayer1.controls_stop();
    WindowsMediaPlayer1.setURL(address);
    WindowsMediaPlayer1.controls_play();
    if (!logoFile) {
        Picture9.setVisible(false);
    } else {
        Picture9.setVisible(true);
        // The result is not needed: when the file cannot be loaded, the box shows the picture it
        // already had.
        loadBeside(Picture9, logoFile);
    }
    // Stops the plug-in so that it does not sound along with the station.
    if (vlcControl) vlcControl->playlist_stop();
}

void RadioPanel::Command11_Click() {
    WindowsMediaPlayer1.controls_stop();
    if (vlcControl) vlcControl->playlist_stop();
    // Hiding the logo uncovers the default station picture behind it.
    Picture9.setVisible(false);
}

void RadioPanel::Command34_Click() {
    // Tried at each opening; without the file the cabinet picture set in the constructor stays.
    loadBeside(Picture8, "untitled.bmp");
    Picture11.setVisible(true);
    Frame1.setVisible(true);
}

// Leaves the player alone, so a station goes on playing while the page opens. Without a desktop
// service the click does nothing.
void RadioPanel::link(const std::string& address) {
    // A failed open shows nothing.
    if (platform::Desktop* d = radioForm_.services().desktop) d->openAddress(address);
}

void RadioPanel::Timer12_Timer() {
    Frame1.setVisible(true);
    // Grows by 20 a tick until the height is 498 or more, so it can pass the limit: 480 becomes
    // 500 and stops. At the constructor's 7755 it only shows the panel.
    if (Frame1.Height() < 498) Frame1.setHeight(Frame1.Height() + 20);
}

void RadioPanel::Timer14_Timer() {
    // Shrinks by one a tick and hides the panel at a height of 1: from 7755 that takes 7754 ticks.
    Frame1.setHeight(Frame1.Height() - 1);
    if (Frame1.Height() <= 1) Frame1.setVisible(false);
}

}  // namespace tolvane::chimes
