/*
 * Runs the main window of a GPS time server: it opens the receiver, shows its data, and sets the
 * PC's clock and date from it. The work is split over timers that share counters and text boxes:
 * Timer6 steps through the start-up, Timer2 copies the satellite time, Timer1 copies the other
 * data and decides on a sync, Timer11 leads to the date set and Timer5 to the program's end.
 * Several boxes, some of them hidden, are working storage that one timer writes and another reads,
 * so the order of steps within a tick matters. Settings carry the user's choices to the next
 * start.
 */
#include "hub/GPStest.h"

#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/DateText.h"
#include "core/NumberText.h"
#include "gps/Form1.h"
#include "hub/ClockSetRules.h"
#include "hub/HubTexts.h"
#include "hub/modTimeZones.h"
#include "nettime/Form9.h"
#include "nettime/NTP1.h"
#include "platform/clock/PcClock.h"
#include "platform/clock/ZoneRules.h"
#include "platform/diag/Diagnostics.h"
#include "platform/files/TextFiles.h"
#include "platform/loop/EventLoop.h"
#include "platform/power/PowerStatus.h"
#include "platform/regional/RegionalFormats.h"
#include "platform/serial/SerialPort.h"
#include "platform/settings/IniStore.h"
#include "platform/settings/SettingNumbers.h"

namespace tolvane::ui {

namespace {

using hub::ViewWindow;

// The characters of s from position start (counted from 1), at most length of them.
std::string mid(const std::string& s, std::size_t start, std::size_t length) {
    // Position 0 or one past the end gives an empty text, and a length that runs over the end is
    // cut: mid("100536.20", 5, 2) is "36".
    if (start < 1 || start > s.size()) return {};
    return s.substr(start - 1, length);
}

// A text read as a number: its leading numeric part; empty or not a number reads 0.
double number(const std::string& text) {
    // A numeric part too large for val also reads 0, so the timer handlers can use this on
    // receiver text without handling an exception.
    try {
        return val(text);
    } catch (const OverflowError&) {
        return 0.0;
    }
}

// Runs a timer's handler unless that handler is already running further up the stack.
template <class Fn>
void once(bool& busy, Fn&& fn) {
    if (busy) return;
    busy = true;
    // The flag is cleared by a destructor, so a handler that throws does not leave its timer
    // blocked for good. A tick that arrives while the flag is set is dropped, not queued.
    struct Reset {
        bool& b;
        ~Reset() { b = false; }
    } reset{busy};
    fn();
}

// Centres the lines of a multi-line text box, whatever text it is given later.
void centreLines(TextBox& box) {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box.widget())) {
        // The alignment is put on the document's default option rather than on the present text,
        // which is why it survives later setText calls. A box whose widget is not a plain-text
        // editor is left as it is.
        QTextOption option = edit->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        edit->document()->setDefaultTextOption(option);
    }
}

constexpr Color kLightYellow = RGB(255, 255, 192);
constexpr Color kDataGreen = vbGreen;

// The face behind the hub's fields: black, with a faint green grid and a frame.
QImage hubBackground() {
    // The pixel size matches the window size set in the constructor at 15 twips to the pixel:
    // 12405 / 15 is 827 and 10110 / 15 is 674. Change the two together, or the picture no longer
    // fits the form.
    QImage img(827, 674, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setPen(QPen(QColor(0, 40, 0), 1));
    for (int x = 0; x < img.width(); x += 24) p.drawLine(x, 0, x, img.height());
    for (int y = 0; y < img.height(); y += 24) p.drawLine(0, y, img.width(), y);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawRect(QRect(2, 2, img.width() - 5, img.height() - 5));
    return img;
}

}  // namespace

// Sets up the window, places the controls and connects the handlers, but starts nothing: the
// timers and the GPS window come into play in Form_Load. The view buttons and menu items differ in
// little more than the arguments they hand to viewSteps.
GPStest::GPStest(FormContext& ctx) : Form(ctx, "GPStest") {
    setCaption(hub::kHubCaption);
    setBorderStyle(vbFixedSingle);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setBackColor(vbBlack);
    setPicture(StdPicture(hubBackground()));
    Move(0, 0, 12405, 10110);
    layout();

    // Without the serial service MSComm1 keeps its initial value, so code that uses it has to
    // allow for there being no port.
    if (platform::SerialPorts* ports = services().serial) MSComm1 = ports->createPort();

    // Menus and their items, in menu-bar order.
    mnuFile.setCaption("&File");
    mnuFileExit.setCaption("E&xit");
    TLQmode.setCaption("&Tolvane Quiet Mode 9pm to 9am");
    Qon.setCaption("Quiet mode On");
    Qoff.setCaption("Quiet mode Off");
    boot.setCaption("&Time Server Tools");
    GPSTimeSyncLog.setCaption("This generates a test Time Sync to the log file");
    SNTP.setCaption("SNTP Source");
    NTP.setCaption("NTP TIME SOURCE");
    SetDateOn.setCaption("Set Date Option On");
    SetDateOff.setCaption("Set Date Option Off");
    SetDate.setCaption("Set Date Manually 0ption - if GPS data available");
    baudrate.setCaption("&Comm Port Baud Rate");
    baudnote.setCaption("Only Set the Baud Rate when Time Server GPS Status is On");
    // A disabled item serves as a line of advice in the menu; vs below is used the same way.
    baudnote.setEnabled(false);
    baud1200.setCaption("Select 1200 baud");
    baud2400.setCaption("Select 2400 baud");
    baud4800.setCaption("Select 4800 baud");
    baud9600.setCaption("Select 9600 baud");
    baud19200.setCaption("Select 19200 baud");
    baud38400.setCaption("Select 38400 baud");
    minimize.setCaption("&Minimize on Startup");
    Maximize.setCaption("&Maximize on Startup");
    startupview.setCaption("&Views");
    vs.setCaption("The Options select the view on startup");
    vs.setEnabled(false);
    none.setCaption("No Optional View");
    cmdmatrix.setCaption("Matrix Screensaver");
    cmdSpkclock.setCaption("Speaking Clock & Alarm Clock Fireworks Demo");
    NewYearCountdown.setCaption("New Year Countdown");
    ct.setCaption("Clock Tower");
    dcf.setCaption("Daytime Clock Face");
    ntcf.setCaption("Night Time Clock Face");
    ssd.setCaption("Seven Segment Display");
    gpsreceiver.setCaption("GPS Receiver");
    mnuInformation.setCaption("&Information");
    cmdweb.setCaption("Visit Website");

    // Handlers.
    Timer1.onTimer([this] { once(busy_.timer1, [this] { Timer1_Timer(); }); });
    Timer2.onTimer([this] { once(busy_.timer2, [this] { Timer2_Timer(); }); });
    Timer3.onTimer([this] { once(busy_.timer3, [this] { Timer3_Timer(); }); });
    Timer4.onTimer([this] { once(busy_.timer4, [this] { Timer4_Timer(); }); });
    Timer5.onTimer([this] { once(busy_.timer5, [this] { Timer5_Timer(); }); });
    Timer6.onTimer([this] { once(busy_.timer6, [this] { Timer6_Timer(); }); });
    Timer8.onTimer([this] { once(busy_.timer8, [this] { Timer8_Timer(); }); });
    Timer11.onTimer([this] { once(busy_.timer11, [this] { Timer11_Timer(); }); });
    // The battery timer shares the re-entry guard of the others, with a flag of its own, so one
    // busy handler does not hold up a different timer.
    battery_timer.onTimer([this] { once(busy_.battery, [this] { UpdatePowerStatus(); }); });

    Command7.onClick([this] { Command7_Click(); });
    Command10.onClick([this] { Command10_Click(); });
    Command1.onClick([this] { Command1_Click(); });
    Command3.onClick([this] { Command3_Click(); });
    Command12.onClick([this] { Command12_Click(); });
    Command2.onClick([this] { Command2_Click(); });
    Command6.onClick([this] {
        viewSteps(1, true,
                  {ViewWindow::Form2, ViewWindow::Form4, ViewWindow::Form10, ViewWindow::Form11,
                   ViewWindow::Form12, ViewWindow::TolvanePro, ViewWindow::TolvanePro2},
                  ViewWindow::Tolvane);
    });
    Command4.onClick([this] {
        viewSteps(7, true,
                  {ViewWindow::Form2, ViewWindow::Form4, ViewWindow::Form10, ViewWindow::Form11,
                   ViewWindow::Tolvane, ViewWindow::TolvanePro, ViewWindow::TolvanePro2},
                  ViewWindow::Form12);
    });
    Command8.onClick([this] { hub::showViewWindow(forms(), ViewWindow::Form10); });
    Command11.onClick([this] { hub::showViewWindow(forms(), ViewWindow::Form11); });
    Commandfireworks.onClick([this] {
        viewSteps(5, true,
                  {ViewWindow::Form12, ViewWindow::Form2, ViewWindow::Form4, ViewWindow::Form10,
                   ViewWindow::Tolvane, ViewWindow::TolvanePro, ViewWindow::TolvanePro2,
                   ViewWindow::frmDesktop},
                  ViewWindow::Form11);
    });
    Commandgooglemaps.onClick([this] {
        // The number -1 leaves the stored start-up view alone, so this view is opened for now and
        // does not come back at the next start.
        viewSteps(-1, true,
                  {ViewWindow::Form2, ViewWindow::Form4, ViewWindow::Form10, ViewWindow::Form11,
                   ViewWindow::Form12, ViewWindow::Tolvane, ViewWindow::TolvanePro,
                   ViewWindow::TolvanePro2},
                  ViewWindow::Form2);
    });

    // The button numbers do not follow the seconds they stand for: Option3 is 0, Option1 is 1,
    // Option2 is 2 and Option4 is 3. Timer3_Timer and the captions in layout use the same pairing,
    // so a change has to be made in the three places.
    Option1.onClick([this] { offsetButton(Option1, 1); });
    Option2.onClick([this] { offsetButton(Option2, 2); });
    Option3.onClick([this] { offsetButton(Option3, 0); });
    Option4.onClick([this] { offsetButton(Option4, 3); });

    mnuFileExit.onClick([this] { mnuFileExit_Click(); });
    Qon.onClick([this] { Qon_Click(); });
    Qoff.onClick([this] { Qoff_Click(); });
    GPSTimeSyncLog.onClick([this] { GPSTimeSyncLog_Click(); });
    SNTP.onClick([this] { forms().show<Form9>(); });
    NTP.onClick([this] { forms().show<NTP1>(); });
    SetDateOn.onClick([this] { SetDateOn_Click(); });
    SetDateOff.onClick([this] { SetDateOff_Click(); });
    SetDate.onClick([this] { SetDate_Click(); });
    baud1200.onClick([this] { baudItem(1200); });
    baud2400.onClick([this] { baudItem(2400); });
    baud4800.onClick([this] { baudItem(4800); });
    baud9600.onClick([this] { baudItem(9600); });
    baud19200.onClick([this] { baudItem(19200); });
    baud38400.onClick([this] { baudItem(38400); });
    minimize.onClick([this] { minimize_Click(); });
    Maximize.onClick([this] { Maximize_Click(); });
    none.onClick([this] {
        // Stores 0, which the start-up loop in Form_Load matches to no view, and leaves the hub's
        // own window state unchanged.
        viewSteps(0, false,
                  {ViewWindow::Form10, ViewWindow::Form11, ViewWindow::Form12, ViewWindow::Tolvane,
                   ViewWindow::TolvanePro, ViewWindow::TolvanePro2},
                  std::nullopt);
    });
    // The empty list means that views already open stay open beside this one.
    cmdmatrix.onClick([this] { viewSteps(8, false, {}, ViewWindow::frmDesktop); });
    // Goes through the hidden button, so the menu item and the button share one list of views and
    // one stored number, 5.
    cmdSpkclock.onClick([this] { Commandfireworks.Click(); });
    NewYearCountdown.onClick([this] {
        viewSteps(7, true,
                  {ViewWindow::Form10, ViewWindow::Form11, ViewWindow::Tolvane,
                   ViewWindow::TolvanePro, ViewWindow::TolvanePro2, ViewWindow::frmDesktop},
                  ViewWindow::Form12);
    });
    ct.onClick([this] {
        viewSteps(1, true,
                  {ViewWindow::Form2, ViewWindow::Form4, ViewWindow::Form10, ViewWindow::Form11,
                   ViewWindow::Form12, ViewWindow::TolvanePro, ViewWindow::TolvanePro2,
                   ViewWindow::frmDesktop},
                  ViewWindow::Tolvane);
    });
    dcf.onClick([this] {
        viewSteps(2, true,
                  {ViewWindow::Form2, ViewWindow::Form4, ViewWindow::Form10, ViewWindow::Form11,
                   ViewWindow::Form12, ViewWindow::Tolvane, ViewWindow::TolvanePro2,
                   ViewWindow::frmDesktop},
                  ViewWindow::TolvanePro);
    });
    ntcf.onClick([this] {
        viewSteps(3, true,
                  {ViewWindow::Form2, ViewWindow::Form10, ViewWindow::Form11, ViewWindow::Form12,
                   ViewWindow::Tolvane, ViewWindow::TolvanePro, ViewWindow::frmDesktop},
                  ViewWindow::TolvanePro2);
    });
    ssd.onClick([this] {
        viewSteps(4, true,
                  {ViewWindow::Form2, ViewWindow::Form11, ViewWindow::Form12, ViewWindow::Tolvane,
                   ViewWindow::TolvanePro, ViewWindow::TolvanePro2, ViewWindow::frmDesktop},
                  ViewWindow::Form10);
    });
    gpsreceiver.onClick([this] {
        viewSteps(6, true,
                  {ViewWindow::Form2, ViewWindow::Form4, ViewWindow::Form10, ViewWindow::Form11,
                   ViewWindow::Form12, ViewWindow::TolvanePro, ViewWindow::TolvanePro2,
                   ViewWindow::frmDesktop},
                  ViewWindow::Form7);
    });
    cmdweb.onClick([this] { cmdweb_Click(); });
}

GPStest::~GPStest() = default;

// ---------------------------------------------------------------- layout

void GPStest::layout() {
    // Places the controls in twips, block by block, and gives them their first texts and
    // visibility. The small lambdas hold the looks that several controls share. Controls that are
    // hidden here are shown later by the timers when their condition holds.
    const FontSpec data{.Name = "MS Sans Serif", .Size = 12, .Bold = true};
    const FontSpec bigData{.Name = "MS Sans Serif", .Size = 13.5, .Bold = true};
    const FontSpec caption{.Name = "MS Sans Serif", .Size = 9.75, .Bold = true};
    const FontSpec small{.Name = "MS Sans Serif", .Size = 9.75, .Bold = true};
    const FontSpec countdown{.Name = "MS Sans Serif", .Size = 18, .Bold = true};

    auto captionLabel = [&](Label& l, const std::string& text, int x, int y, int w) {
        l.Move(x, y, w, 315);
        l.setCaption(text);
        l.setBackStyle(vbTransparent);
        l.setForeColor(vbWhite);
        l.setFont(caption);
        l.setAlignment(vbRightJustify);
    };
    auto dataBox = [&](TextBox& t, const std::string& text, int x, int y, int w, int h = 360) {
        t.Move(x, y, w, h);
        t.setBorderStyle(0);
        t.setBackColor(vbBlack);
        t.setForeColor(kDataGreen);
        t.setFont(data);
        t.setLocked(true);
        t.setText(text);
    };
    auto dataLabel = [&](Label& l, const std::string& text, int x, int y, int w, int h = 360) {
        l.Move(x, y, w, h);
        l.setCaption(text);
        l.setBackStyle(vbTransparent);
        l.setForeColor(kDataGreen);
        l.setFont(data);
    };
    auto countdownBox = [&](TextBox& t, int x, int y) {
        t.Move(x, y, 1680, 495);
        t.setBorderStyle(1);
        t.setBackColor(kLightYellow);
        t.setForeColor(vbBlack);
        t.setFont(countdown);
        t.setAlignment(vbCenter);
        t.setLocked(true);
    };
    auto hidden = [](Control& c) { c.setVisible(false); };

    // The big status line across the top.
    Text33.Move(240, 150, 11925, 780);
    Text33.setMultiLine(true);
    Text33.setBorderStyle(0);
    Text33.setBackColor(vbBlack);
    Text33.setForeColor(kDataGreen);
    Text33.setFont({.Name = "MS Sans Serif", .Size = 18, .Bold = true});
    Text33.setAlignment(vbCenter);
    Text33.setLocked(true);
    Text33.setText(hub::kServerRunning);
    centreLines(Text33);

    // Left block: time, date and position.
    const int capX = 120, capW = 2280, dataX = 2520, dataW = 3720;
    // y is the running top of the present row and is reused by the later blocks, so a new row
    // needs its own step of y. The data boxes sit 30 twips above their captions because they are
    // taller, 360 against 315.
    int y = 1140;
    const int row = 420;
    captionLabel(Label1, "Satellite Time UTC", capX, y, capW);
    dataBox(Text1, "", dataX, y - 30, dataW);
    y += row;
    captionLabel(Label2, "Local Time from GPS", capX, y, capW);
    dataBox(Text19, "", dataX, y - 30, dataW);
    Text19.setFont(bigData);
    y += row;
    captionLabel(Label3, "PC Local Time", capX, y, capW);
    dataBox(Text14, "", dataX, y - 30, dataW);
    y += row;
    captionLabel(Label4, "Satellite Date", capX, y, capW);
    dataBox(Text2, "", dataX, y - 30, dataW);
    y += row;
    captionLabel(Label10, "Time Zone Offset", capX, y, capW);
    dataBox(Text13, "", dataX, y - 30, dataW);
    y += row;
    captionLabel(Label6, "Latitude", capX, y, capW);
    dataBox(TextLat, "No Data", dataX, y - 30, dataW);
    y += row;
    captionLabel(Label8, "Longitude", capX, y, capW);
    dataBox(TextLon, "No Data", dataX, y - 30, dataW);
    y += row;
    captionLabel(Label12, "Latitude D M S", capX, y, capW);
    dataBox(Text23, "No Data", dataX, y - 30, dataW);
    y += row;
    captionLabel(Label14, "Longitude D M S", capX, y, capW);
    dataBox(Text24, "No Data", dataX, y - 30, dataW);
    y += row;
    captionLabel(Label9, "Altitude (m)", capX, y, capW);
    dataBox(Text25, "No Data", dataX, y - 30, dataW);

    // Right block: the GPS state.
    const int rX = 6480, rW = 5685;
    y = 1110;
    dataLabel(Label5, "", rX, y, 2700);
    dataLabel(LabelStatus, hub::kGpsStatus, rX + 2640, y, 3045);
    y += row;
    dataLabel(Label7, "Satellites in use = ", rX, y, rW);
    y += row;
    dataLabel(Label11, "Satellites in view = ", rX, y, rW);
    // Label33 takes the same place as Label11, so one of the two has to be hidden. Timer1_Timer
    // swaps them according to whether combined-GNSS data is in use.
    dataLabel(Label33, "USING GLONASS DATA", rX, y, rW);
    Label33.setForeColor(vbYellow);
    hidden(Label33);
    y += row;
    Label26.Move(rX, y, 2520, 360);
    Label26.setCaption("Comm Port in Use =");
    Label26.setBackStyle(vbTransparent);
    Label26.setForeColor(vbWhite);
    Label26.setFont(caption);
    dataLabel(Label27, "", rX + 2520, y - 30, 900);
    hidden(Label27);
    y += row;
    dataLabel(Label16, "", rX, y, rW);
    Label16.setForeColor(kLightYellow);
    y += row;
    dataLabel(Label22, "", rX, y, 2640);
    Label22.setForeColor(vbYellow);
    Label22.setFont(small);
    hidden(Label22);
    dataLabel(Label29, "GPS RECEIVER FAULT", rX + 2640, y, 3045);
    Label29.setForeColor(vbRed);
    Label29.setFont(small);
    hidden(Label29);
    dataLabel(Label13, "", rX, y + row, rW);

    // Local date from GPS.
    y = 3660;
    Text40.Move(rX, y, rW, 300);
    Text40.setBorderStyle(0);
    Text40.setBackColor(vbBlack);
    Text40.setForeColor(vbWhite);
    Text40.setFont({.Name = "MS Sans Serif", .Size = 8.25, .Bold = true});
    Text40.setLocked(true);
    Text40.setText("Local Timezone Date & Time calculated from GPS data");
    hidden(Text40);
    dataBox(Text39, "", rX, y + 330, 3300);
    hidden(Text39);
    dataBox(Text41, "", rX + 3420, y + 330, 2265);

    // The date option warning and the three countdown boxes.
    y = 4560;
    Text46.Move(rX, y, 2040, 660);
    Text46.setMultiLine(true);
    Text46.setBorderStyle(0);
    Text46.setBackColor(vbBlack);
    Text46.setForeColor(vbRed);
    Text46.setFont(small);
    Text46.setAlignment(vbCenter);
    Text46.setLocked(true);
    Text46.setText("WARNING SET\r\nDATE OPTION IS ON");
    centreLines(Text46);
    hidden(Text46);
    countdownBox(Text45, rX + 2160, y + 60);
    hidden(Text45);
    countdownBox(Text34, rX + 3960, y + 60);
    // Text32, the shutdown countdown, lies exactly over Text34, the start-up countdown. It stays
    // hidden until a shutdown is confirmed, and by then Timer3_Timer has normally hidden Text34.
    countdownBox(Text32, rX + 3960, y + 60);
    hidden(Text32);

    // The last sentence and the network time lines.
    y = 5520;
    captionLabel(Label15, "NMEA Sentence", capX, y, capW);
    dataBox(Text8, "No Data", dataX, y - 30, 9645);
    Text8.setFont(small);
    y += 450;
    captionLabel(Label17, "Network Time", capX, y, capW);
    auto netLine = [&](Label& l, int top) {
        l.Move(dataX, top, 9645, 300);
        l.setBackStyle(vbTransparent);
        l.setForeColor(kDataGreen);
        l.setFont(small);
    };
    netLine(Label35, y);
    netLine(Label36, y + 330);
    netLine(Label38, y + 660);

    // Power.
    y = 7080;
    lbl2.Move(capX, y, 7440, 360);
    lbl2.setBackStyle(vbOpaque);
    lbl2.setBackColor(vbBlack);
    lbl2.setForeColor(kLightYellow);
    lbl2.setFont({.Name = "MS Sans Serif", .Size = 13.5, .Bold = false});
    lbl_BatteryLife.Move(capX, y + 390, 7440, 480);
    lbl_BatteryLife.setBackStyle(vbOpaque);
    lbl_BatteryLife.setBackColor(vbBlack);
    lbl_BatteryLife.setForeColor(vbYellow);
    lbl_BatteryLife.setFont({.Name = "MS Sans Serif", .Size = 18, .Bold = false});
    ProgressBar1.Move(7680, y + 450, 2280, 300);

    // Serial speed and the sync offset.
    y = 8040;
    Label21.Move(7680, y + 180, 1080, 300);
    Label21.setCaption("baud rate");
    Label21.setBackStyle(vbTransparent);
    Label21.setForeColor(vbWhite);
    Label21.setFont(caption);
    dataBox(Text26, "", 8760, y + 150, 1080);
    Label23.Move(7680, y + 540, 2520, 300);
    Label23.setCaption("TimeSync Offset");
    Label23.setBackStyle(vbTransparent);
    Label23.setForeColor(vbWhite);
    Label23.setFont(caption);
    Label23.setAlignment(vbRightJustify);
    Label24.Move(10320, y + 240, 1200, 270);
    Label24.setCaption("Select Option");
    Label24.setBackStyle(vbTransparent);
    Label24.setForeColor(vbWhite);
    Label24.setFont({.Name = "MS Sans Serif", .Size = 8.25, .Bold = false});
    const int optY = y + 555;
    // The four option buttons share their colours here; their places follow one by one, from left
    // to right in the order of the seconds 0 to 3.
    for (OptionButton* o : {&Option3, &Option1, &Option2, &Option4}) {
        o->setBackColor(vbBlack);
        o->setForeColor(vbWhite);
    }
    Option3.Move(10320, optY, 225, 195);
    Option3.setCaption("0");
    Option1.Move(10635, optY, 225, 195);
    Option1.setCaption("1");
    Option2.Move(10935, optY, 225, 195);
    Option2.setCaption("2");
    Option4.Move(11250, optY, 225, 195);
    Option4.setCaption("3");
    dataBox(Text27, "", 11580, y + 510, 585);

    // Buttons.
    y = 9060;
    // The lambda captures y by reference and uses it as the top of the button row, so y has to be
    // set before the calls below.
    auto button = [&](CommandButton& b, const std::string& text, int x, int w) {
        b.Move(x, y, w, 735);
        b.setCaption(text);
        b.setStyle(1);
        b.setBackColor(RGB(192, 192, 192));
        b.setFont({.Name = "MS Sans Serif", .Size = 7.5, .Bold = true});
    };
    button(Command14, "STEP 1 AUTO SCAN GPS PORT", 120, 2760);
    button(Command7, "STEP 2 MANUAL SCAN GPS PORT", 2970, 2760);
    button(Command10, "STEP2 MANUAL OPEN GPS DATA", 5820, 2760);
    hidden(Command14);
    hidden(Command7);
    hidden(Command10);
    Command3.setCaption("SHUTDOWN TIME SERVER");
    Command3.setStyle(1);
    Command3.setBackColor(vbRed);
    Command3.setForeColor(vbWhite);
    Command3.setFont({.Name = "MS Sans Serif", .Size = 9.75, .Bold = true});
    Command3.Move(8760, 9060, 3405, 735);

    // Controls that nothing shows.
    Command1.setCaption("CLOSE GPS PORT");
    Command2.setCaption("Manually Sync. Computer Time");
    Commandfireworks.setCaption("Fireworks");
    Commandgooglemaps.setCaption("Google Maps");
    // Hidden does not mean idle. Text18 holds the UTC time and Text38 the full UTC date for the
    // date step, Text30 is the earlier satellite time that Timer1_Timer compares with, and
    // Command12 and Commandfireworks are clicked from code. Removing one of them breaks those
    // paths.
    for (Control* c : std::initializer_list<Control*>{
             &Command1,  &Command2,  &Command4,  &Command6,         &Command8,
             &Command11, &Command12, &Command13, &Commandfireworks, &Commandgooglemaps,
             &Text5,     &Text10,    &Text18,    &Text22,           &Text30,
             &Text16,    &Text31,    &Text37,    &Text38,           &Text50,
             &textbatt,  &Shape2})
        hidden(*c);
    // A single blank differs from the empty Text1, so the comparison in Timer1_Timer sees a change
    // until Timer4_Timer makes its first copy.
    Text30.setText(" ");
    Shape2.setBorderColor(vbGreen);
}

// ---------------------------------------------------------------- services

Form1& GPStest::gps() {
    // The GPS window is looked up in the form registry at each call instead of being kept as a
    // member, so no pointer to it is held over an unload.
    return forms().get<Form1>();
}

// A missing settings store is treated as a programming error and throws, unlike the other
// services, whose absence the methods below put up with.
platform::IniStore& GPStest::settings() const {
    platform::IniStore* s = services().settings;
    if (!s) throw std::logic_error("The hub needs the settings store");
    return *s;
}

std::string GPStest::readSetting(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    return settings().ReadSetting(section, key, def);
}

int GPStest::readSettingNumber(const std::string& section, const std::string& key) const {
    // A missing entry is read as "0", which is why the option tests elsewhere can treat 0 as off
    // without a separate check.
    return platform::readNumber(settings(), section, key, "0");
}

void GPStest::writeSetting(const std::string& section, const std::string& key,
                           const std::string& v) {
    settings().WriteSetting(section, key, v);
}

// Without the regional service the default format is used, so the date texts can still be made.
FormatLocale GPStest::formats() const {
    platform::RegionalFormats* regional = services().regional;
    return regional ? regional->formatLocale() : FormatLocale{};
}

std::string GPStest::generalTimeOfDay(const CivilTime& t) const {
    return generalDate(timeSerial(t.hour, t.minute, t.second), formats());
}

// The sign is positive west of UTC: callers subtract the value from UTC or negate it, so a zone
// two hours east gives -120. The platform function utcOffsetMinutesAt has the opposite sign and is
// added. Mixing the two moves a result by twice the offset.
std::int32_t GPStest::zoneOffsetMinutes() const {
    return modTimeZones::TimeZoneOffset(services(), false, true);
}

// Without a diagnostics service the message is dropped and the caller carries on, so a refused
// clock set does not stop the timers.
void GPStest::report(const std::string& kind, const std::string& message) {
    if (platform::Diagnostics* d = services().diagnostics) d->report(kind, message);
}

// ---------------------------------------------------------------- load step

void GPStest::Form_Load() {
    textbatt.setText("1");
    // These values mean that nothing has begun. Many steps test shutdownCounter > 99939 to learn
    // that no shutdown is under way, so it has to be set before the timers run.
    shutdownCounter = 100000;
    startupCounter = 100000;
    dateSetCounter = 100000;
    centerOnScreen();

    // The sync offset; a stored value that is empty or not a number is 0.
    Text27.setText(readSetting("TimeSyncOffset", "ON", "0"));
    // The stored offset is taken when it lies between 1 and 32767, the range that fits the 16-bit
    // member. Zero, a negative value or a larger one leaves the offset at 0 seconds.
    syncOffsetSeconds = 0;
    if (number(Text27.Text()) > 0) {
        const int stored = readSettingNumber("TimeSyncOffset", "ON");
        if (stored > 0 && stored <= 32767) syncOffsetSeconds = static_cast<std::int16_t>(stored);
    }

    Text50.setText(readSetting("WindowStateGPS", "ON", "0"));
    Text26.setText(readSetting("baudrate", "rate", "0"));
    Text16.setText(readSetting("SETGPS", "ON", "0"));
    (void)readSetting("Properties", "Echo", "");

    // Window state: empty is normal; a stored view or "0" minimises; "1" is normal.
    if (Text50.Text().empty()) setWindowState(vbNormal);
    // The tests are in rising priority, because a later one replaces the state set by an earlier
    // one. With a stored view of 5 and a stored state of "1", the hub is first minimised here and
    // then returned to normal by the next test.
    if (readSettingNumber("startupview", "ON") > 0 || Text50.Text() == "0")
        setWindowState(vbMinimized);
    if (Text50.Text() == "1") setWindowState(vbNormal);

    gps();  // the GPS device window, loaded hidden
    ProgressBar1.setVisible(false);

    Text34.setText("");
    // The start-up countdown replaces the value set at the top, because the steps in Timer6_Timer
    // are written for a count that begins at 10000.
    startupCounter = 10000;
    Timer6.setInterval(1);
    // Text34 was emptied just above, so this test holds and the countdown box is shown from the
    // beginning.
    if (Text34.Text() != "0") Text34.setVisible(true);
    Timer6.setEnabled(true);
    Timer11.setInterval(1);
    Timer3.setEnabled(true);
    UpdatePowerStatus();

    // Getting the two network-time windows makes them available before Timer2_Timer and
    // Timer8_Timer read their texts, and hiding them keeps them off the screen.
    forms().get<NTP1>().Hide();
    forms().get<Form9>().Hide();

    const std::string quiet = readSetting("quietmode", "state", "0");
    if (quiet.empty()) {
        Label16.setCaption("");
    } else {
        // A number other than 0 or 1 leaves the label's caption as it was. An empty stored text is
        // handled apart and clears the label.
        const int q = platform::wholeNumberOf(quiet);
        if (q == 0) Label16.setCaption(hub::kQuietOff);
        if (q == 1) Label16.setCaption(hub::kQuietOn);
    }

    // Opens the view whose number was stored by viewSteps. The stored 0, or a number outside 1 to
    // 8, matches no pass of the loop, so nothing is opened.
    for (int n = 1; n <= 8; ++n) {
        hub::ViewWindow w;
        if (readSettingNumber("startupview", "ON") == n && hub::viewWindowOfNumber(n, w))
            hub::showViewWindow(forms(), w);
    }

    // Runs before the texts below are made, so that they are formatted after the short date and
    // the 24-hour time format have been set.
    SetDateTime();
    Label5.setCaption(hub::kGpsOff);
    // The offset is negated and counted from the zero date value, so a zone two hours east shows
    // as two hours past midnight.
    Text13.setText(
        generalDate(dateAdd(DateUnit::Minute, -std::int64_t{zoneOffsetMinutes()}, 0.0), formats()));
    Text14.setText(generalTimeOfDay(services().clock->nowLocal()));
    SetDateTime();
}

// Sets the user's date and time formats and tells the open windows about them. The first refusal
// ends the method with false, and the broadcast is sent when both formats were accepted.
bool GPStest::SetDateTime() {
    platform::RegionalFormats* regional = services().regional;
    if (!regional) return false;
    if (!regional->setShortDate("dd-MMM-yyyy")) return false;
    if (!regional->setTimeFormat("HH:mm:ss")) return false;
    forms().broadcastSettingsChanged();
    return true;
}

// ---------------------------------------------------------------- start-up port sequence

void GPStest::Timer6_Timer() {
    // One tick moves the start-up on by one count, from 10000 down to 0. The steps tested with ==
    // run once, as the count passes their value: scan at 9500, a second scan attempt at 8600, its
    // end at 8100, and opening the port at 7800. Below 7000 the data loop runs. The gaps give the
    // receiver time to answer, so a change to one value has to keep this order.
    startupCounter -= 1;
    Text14.setText(generalTimeOfDay(services().clock->nowLocal()));
    Text34.setText(std::to_string(startupCounter));
    if (startupCounter == 9500) Command7.Click();
    // Label27 is Timer2_Timer's copy of the port text found by the scan. An empty caption or 0
    // reads as no port, and then the GPS window's own timer is started.
    if (startupCounter == 8600 && number(Label27.Caption()) == 0) gps().Timer2.setEnabled(true);
    if (startupCounter == 8100) {
        gps().Timer2.setEnabled(false);
        Label27.setVisible(true);
    }
    if (startupCounter == 7800) Command10.Click();
    // Holds on every later tick as well; enabling a timer that already runs is meant to change
    // nothing, and the test needs no flag of its own.
    if (startupCounter < 7000) Timer1.setEnabled(true);
    if (startupCounter == 0) Timer6.setEnabled(false);
    // Reached in the same tick that stops the timer. The manual scan and open buttons appear then,
    // when the automatic steps can no longer cross with them.
    if (Text34.Text() == "0") {
        Command7.setVisible(true);
        Command10.setVisible(true);
        Command14.setVisible(true);
    }
}

// The scan step.
void GPStest::Command7_Click() {
    writeSetting("SETGPS", "ON", "1");
    // Text8 is the hub's copy of the receiver's data. When it has text the port may be in use, so
    // it is closed before the scan tries the ports.
    if (!Text8.Text().empty()) gps().GPS1.ClosePort();
    gps().cmdScanGPSPort.Click();
}

// The open step.
void GPStest::Command10_Click() {
    // A first start has no stored speed, so 4800 is taken and then written to the settings.
    // Timer3_Timer reads the setting back into Text26, and without the write it would overwrite
    // the 4800 with 0.
    if (Text26.Text() == "0" || Text26.Text().empty()) Text26.setText("4800");
    if (Text26.Text() == "4800") writeSetting("baudrate", "rate", "4800");
    const double speed = number(Text26.Text());
    if (speed == 1200) gps().cmdOpenGPS1200.Click();
    if (speed == 2400) gps().cmdOpenGPS2400.Click();
    if (speed == 4800) gps().cmdOpenGPS4800.Click();
    if (speed == 9600) gps().cmdOpenGPS9600.Click();
    if (speed == 19200) gps().cmdOpenGPS19200.Click();
    if (speed == 38400) gps().cmdOpenGPS38400.Click();
    // During a shutdown the label has to stay as it is, because Timer1_Timer takes its status text
    // from it.
    if (shutdownCounter > 99939) Label5.setCaption(hub::kGpsOn);
}

void GPStest::Command1_Click() {
    writeSetting("SETGPS", "ON", "0");
    gps().cmdCloseGPS.Click();
}

// ---------------------------------------------------------------- GPS time and status loop

void GPStest::Timer2_Timer() {
    const int pcYear = services().clock->nowLocal().year;
    if (!Text2.Text().empty()) {
        // Text38 is written by localDateStep as "dd/mm/yyyy hh:mm:ss", so four characters from
        // position 7 are the year: "05/03/2024 10:05:36" gives 2024. An empty Text38 reads 0,
        // which counts as a different year and shows the warning.
        const double gpsYear = number(mid(Text38.Text(), 7, 4));
        if (gpsYear != pcYear) {
            Label29.setCaption("GPS RECEIVER FAULT");
            Label29.setVisible(true);
            Text2.setForeColor(vbRed);
        } else {
            Text2.setForeColor(vbGreen);
            Label29.setVisible(false);
        }
    } else {
        Label29.setVisible(false);
    }

    Form1& f = gps();
    // The freshest time of either talker: a GN time that stopped coming (the receiver changed
    // its sentence order, or its talker) must not hold the satellite time still.
    const bool gn = gnTimeInUse();
    const std::string& shown = gn ? f.GNTIME.Text() : f.txtTime.Text();
    Text1.setText(shown);
    Text5.setText(mid(shown, 5, 2));
    // The full text and its arrival time are taken together from the same talker. GPSTimeSync adds
    // the age to the time, and a stamp from the other talker would move the clock by the
    // difference.
    satelliteTime_ = gn ? f.gnTimeText : f.txtTime.Text();
    satelliteTimeArrivedMs_ = gn ? f.gnTimeArrivedMs : f.txtTimeArrivedMs;
    Text8.setText(f.txtGPSDat.Text());

    // The zone offset as a time of day (a zone west of UTC wraps to the previous evening).
    const std::int32_t offset = zoneOffsetMinutes();
    // C++ keeps the sign of a remainder, hence the added 1440 before the second one. With an
    // offset of 300, five hours west, -300 becomes 1140 minutes, which shows as 19:00.
    const int eastMinutes =
        static_cast<int>(((-static_cast<std::int64_t>(offset)) % 1440 + 1440) % 1440);
    Text13.setText(hub::hhmmss(hub::syncTimeOfDay(0, eastMinutes, 0, 0)));

    // The satellite time as UTC and local "HH:MM:SS"; a text that is not a time of day is
    // skipped, and the boxes keep their last values.
    if (!Text1.Text().empty()) {
        if (const auto utc = hub::satelliteTimeOfDay(Text1.Text())) {
            Text18.setText(mid(Text1.Text(), 1, 2) + ":" + mid(Text1.Text(), 3, 2) + ":" +
                           mid(Text1.Text(), 5, 2));
            // The minute handed over may lie outside 0 to 59, and syncTimeOfDay carries it on:
            // 23:30 UTC with an offset of -60 passes minute 90, which stands for 00:30 local time.
            const hub::TimeOfDay local =
                hub::syncTimeOfDay(utc->hour, utc->minute - offset, utc->second, 0);
            Text19.setText(hub::hhmmss(local));
            Text22.setText(mid(Text19.Text(), 4, 2));
            Text10.setText(mid(Text19.Text(), 1, 2));
        }
    }

    // A receiver whose line failed (unplugged) is off until its device comes back; the
    // hub opens the same port at the same speed again as soon as it is there.
    if (f.receiverLost() && shutdownCounter > 99939) {
        // The label is set to off first and goes back to on when the reopening succeeds in the
        // same tick. While the receiver stays away it remains off, Timer1_Timer shows the
        // initialising text, and the next tick tries again.
        Label5.setCaption(hub::kGpsOff);
        if (gps().reopenLostReceiver()) Label5.setCaption(hub::kGpsOn);
    }

    Label27.setCaption(f.txtScanPort.Text());
    // GPSTimeSync shows this label after a set, and hiding it here makes the notice last until the
    // next tick of this timer.
    Label22.setVisible(false);
    // The setting is read on every tick, so the warning follows the menu items without a call from
    // them. A value other than 0 or 1 leaves the warning as it is.
    const int dateOption = readSettingNumber("DateOption", "SetDateOption");
    if (dateOption == 1) Text46.setVisible(true);
    if (dateOption == 0) Text46.setVisible(false);

    NTP1& ntp = forms().get<NTP1>();
    Label35.setCaption(ntp.Text3.Text());
    Label36.setCaption(forms().get<NTP1>().Text5.Text());
}

// Keeps a delayed copy of the satellite time. Timer1_Timer takes a difference between Text1 and
// this copy as the sign that the time is still moving.
void GPStest::Timer4_Timer() {
    Text30.setText(Text1.Text());
}

void GPStest::Timer8_Timer() {
    Form9& sntp = forms().get<Form9>();
    Label38.setCaption("SNTP Time " + sntp.SNTPClient.Server() + " " + sntp.lblTime.Caption());
}

// Brings the boxes and the option buttons back in line with the settings, which are the common
// source for the menus, the buttons and the GPS window. An offset text other than "0" to "3"
// changes no button.
void GPStest::Timer3_Timer() {
    Text26.setText(readSetting("baudrate", "rate", "0"));
    Text27.setText(readSetting("TimeSyncOffset", "ON", "0"));
    Text31.setText(readSetting("LogGPSData", "LogGPSData", "0"));
    const std::string& o = Text27.Text();
    if (o == "0") Option3.setValue(true);
    if (o == "1") Option1.setValue(true);
    if (o == "2") Option2.setValue(true);
    if (o == "3") Option4.setValue(true);
    if (Text34.Text() == "0") Text34.setVisible(false);
}

// Copies position and satellite data from the GPS window, then decides on a clock sync, the status
// line and the local date. The order counts: syncDecision reads the status caption set just before
// it, and localDateStep reads the date in Text2 and the time in Text18.
void GPStest::Timer1_Timer() {
    // Starts the date-set countdown as soon as the data loop runs. Command12_Click stops that
    // timer, and this line starts it again on the next tick.
    Timer11.setEnabled(true);
    const CivilTime T = services().clock->nowLocal();

    Form1& f = gps();
    Text25.setText(f.txtElev.Text());
    Text14.setText(generalTimeOfDay(T));
    Label7.setCaption(std::string("Satellites in use = ") +
                      (f.FIX1.Text().empty() ? f.txtSat.Text() : f.SATS.Text()));

    // This asks whether a combined-GNSS time is present at all, which chooses the labels and the
    // position. The choice of the time itself also looks at its age, in gnTimeInUse.
    const bool gnTime = !f.GNTIME.Text().empty();
    // When a GN time is present but FIX1 is not above 1, neither this test nor the next holds, and
    // the two labels keep their last state.
    if (number(f.FIX1.Text()) > 1 && gnTime) {
        Label33.setVisible(true);
        Label11.setVisible(false);
    }
    if (!gnTime) {
        Label33.setVisible(false);
        Label11.setVisible(true);
    }
    Label11.setCaption("Satellites in view = " + f.txtSatView.Text());

    if (!gnTime) {
        TextLat.setText(f.txtLatNS.Text() + f.txtDECLat.Text());
        TextLon.setText(f.txtLongEW.Text() + f.txtDECLong.Text());
        Text24.setText(f.txtDMSLong.Text());
    }
    Text23.setText(f.txtDMSLat.Text());
    if (number(f.FIX1.Text()) > 1 && gnTime) {
        TextLon.setText(f.GNSLONG.Text());
        TextLat.setText(f.GNSLAT.Text());
    }

    // The satellite date follows the receiver on every tick, GN or plain RMC, so that it
    // turns with the UTC day. The UTC time that the date step joins to it is taken on the same
    // tick: the 500 ms tick's copy may still hold the last second of the day before.
    Text2.setText(f.GNDATE.Text().empty() ? f.txtDate.Text() : f.GNDATE.Text());
    {
        const std::string& time = gnTimeInUse() ? f.GNTIME.Text() : f.txtTime.Text();
        if (hub::satelliteTimeOfDay(time))
            Text18.setText(mid(time, 1, 2) + ":" + mid(time, 3, 2) + ":" + mid(time, 5, 2));
    }

    const bool satellites =
        number(f.txtSat.Text()) > 3 || (number(f.FIX1.Text()) > 1 && number(f.SATS.Text()) > 3);
    // More than three satellites are required for both captions, from either source of the count.
    // With fewer, the caption keeps its last value, so it does not prove on its own that data is
    // current; syncDecision checks the age of the time as well.
    const bool fresh = Text1.Text() != Text30.Text();
    if (satellites && fresh) LabelStatus.setCaption(hub::kGpsDataOk);
    if (satellites && !fresh && !Text1.Text().empty()) LabelStatus.setCaption(hub::kGpsRxData);

    syncDecision(T);

    Label13.setCaption("");

    // The status line: each rule that holds overrides the ones before it. The line is set
    // once, to the text of the last rule that holds: with data flowing two rules hold on
    // every tick, and setting the big box twice would lay out and paint it twice a tick for
    // a text that does not change.
    const bool running = shutdownCounter > 99939;
    const bool gpsOn = Label5.Caption() == hub::kGpsOn;
    const bool data = !Text8.Text().empty();
    const char* status = nullptr;
    if (shutdownCounter < 99939) {
        gps().cmdCloseGPS.Click();
        status = hub::kShuttingDown;
    }
    if (Label5.Caption() == hub::kGpsOff) status = hub::kInitialising;
    // The lines below ask gps() again and do not use f, because f was taken before this unload and
    // may no longer refer to a window.
    if (shutdownCounter < 99700) forms().unload<Form1>();
    if (number(gps().txtSat.Text()) < 4 && data && gpsOn && running)
        status = hub::kWaitingForSatellites;
    // Needed when the GPS count alone is low: with txtSat at 2, SATS at 7 and FIX1 at 3, the
    // waiting text is chosen first and this rule then replaces it. With txtSat at 4 or more the
    // next rule has the last word.
    if (LabelStatus.Caption() == hub::kGpsDataOk && data && gpsOn && running)
        status = hub::kFixObtained;
    if (number(gps().txtSat.Text()) >= 4 && data && gpsOn && running)
        status = hub::kUsingSatelliteTime;
    // When no rule holds, the box keeps the text of an earlier tick.
    if (status) Text33.setText(status);

    localDateStep();
}

// ---------------------------------------------------------------- clock sync and sync log

std::int64_t GPStest::loopNowMs() const {
    // The loop's clock counts on steadily and is not moved by a clock set, so ages stay right
    // after this program has changed the PC's time. A missing loop gives -1.
    const platform::EventLoop* loop = services().loop;
    return loop ? loop->monotonicMs() : -1;
}

bool GPStest::gnTimeInUse() {
    Form1& f = gps();
    // Both timers choose the talker through this one test, so the shown time and the time joined
    // to the date follow the same rule. An empty GNTIME rules the GN time out whatever its stamp.
    return !f.GNTIME.Text().empty() &&
           hub::clockset::preferGnTime(f.gnTimeArrivedMs, f.txtTimeArrivedMs, loopNowMs());
}

std::optional<std::int64_t> GPStest::satelliteTimeAgeMs() const {
    // No value means that the age is unknown, because nothing has arrived or there is no loop
    // clock. GPSTimeSync then adds nothing.
    if (satelliteTimeArrivedMs_ < 0 || !services().loop) return std::nullopt;
    return hub::clockset::msSinceArrival(satelliteTimeArrivedMs_, loopNowMs());
}

void GPStest::syncDecision(const CivilTime& t) {
    // A time that has not come for a while is from a receiver that stopped: setting the clock
    // from it would set it back.
    const bool good = !Text1.Text().empty() && LabelStatus.Caption() == hub::kGpsDataOk &&
                      satelliteTimeArrivedMs_ >= 0 &&
                      hub::clockset::isFresh(satelliteTimeArrivedMs_, loopNowMs());
    // Together with the tests below, this allows a set in seconds 36 and 37 and a log entry in
    // second 36, outside minutes 0, 14, 29 and 59. At 10:05:36 the clock is set and logged, at
    // 10:05:37 it is only set, and at 10:14:36 nothing happens.
    const bool window =
        t.minute != 0 && t.minute != 14 && t.minute != 29 && t.minute != 59 && t.second > 35;
    if (good && window && t.second < 38) GPSTimeSync();
    // Written after the set, so the entry carries the time that the clock shows afterwards. The
    // decision still rests on t, which was read before the set.
    if (good && window && t.second < 37) writeSyncLogEntry();
    if (good && window && t.second < 38) Label22.setCaption(hub::kTimeSyncNow);
}

namespace {
// "yyyy-mm-dd hh:mm:ss.mmm".
std::string fullLocalText(const CivilTime& t) {
    // The text has 23 characters for a four-digit year, well within the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return buf;
}
}  // namespace

// Sets the PC clock to the satellite time plus the offset, on the receiver's own time: the
// time the sentence carries, with its fraction, plus the time that has passed since the
// burst that carried it began to arrive. The date is the one of yesterday, today and
// tomorrow that puts the time nearest to the PC's own, so a PC a little fast or slow across
// midnight is set by that little, not by a day. The local time set is the same instant as
// the local hours and minutes the hub shows, worked out with the zone offset of that very
// instant. A time that cannot be read is skipped for this tick; a refused set is reported
// and the sync goes on.
void GPStest::GPSTimeSync() {
    if (!hub::satelliteTimeOfDay(Text1.Text())) return;
    // The shown text has passed its check above; this reads the full one, which still has the
    // fraction of the second.
    const auto msOfDay = hub::clockset::msOfDayFromNmea(satelliteTime_);
    if (!msOfDay) return;
    platform::PcClock& clock = *services().clock;
    const std::int64_t pcNow = platform::epochMsFromUtcCivil(clock.nowUtc());
    // For "100536.20", an offset of 1 s and an age of 300 ms the sum is 36336200 + 1000 + 300 =
    // 36337500. It may pass the end of the day, and nearestInstant carries it into the next one.
    const std::int64_t utcMsOfDay =
        *msOfDay + std::int64_t{syncOffsetSeconds} * 1000 + satelliteTimeAgeMs().value_or(0);
    // The zone offset passed is 0 because the time of day is in UTC; the local zone comes in only
    // after the instant is fixed.
    const std::int64_t to = hub::clockset::nearestInstant(pcNow, utcMsOfDay, 0);
    // The offset is asked for the target instant, not for the present one. Near a daylight-saving
    // change the two can differ, and the local time would then be an hour out.
    const std::int32_t offset = platform::utcOffsetMinutesAt(to);
    const CivilTime local = platform::civilAtOffset(to, offset);
    const platform::ClockResult r = clock.setLocalDateTime(local, offset);
    if (!r.ok)
        report("gps-time-set",
               "could not set the time to " + fullLocalText(local) + ": " + r.reason);
    // Runs after a refused set too, so the notice tells that a sync was tried; the refusal itself
    // goes to the diagnostics.
    Label22.setVisible(true);
}

// Reads the clock itself instead of taking a time from the caller, so the menu's test entry and
// the entry after a sync are made in the same way. A failed write is reported and does not stop
// the caller.
void GPStest::writeSyncLogEntry() {
    const CivilTime now = services().clock->nowLocal();
    const FormatLocale loc = formats();
    const std::string entry =
        "GPS Time Sync   " + longDate(dateSerial(now.year, now.month, now.day), loc) + "  " +
        generalDate(timeSerial(now.hour, now.minute, now.second), loc) + "\r\n";
    platform::TextFiles* files = services().files;
    // This text stays when there is no file service, because the test below then ends before
    // appendText can fill in a reason.
    std::string why = "no file service";
    if (!files || !files->appendText(hub::kSyncLogName, entry, &why))
        report("sync-log", std::string("could not write ") + hub::kSyncLogName + ": " + why);
}

// Writes an entry in the form of a real sync, without setting the clock.
void GPStest::GPSTimeSyncLog_Click() {
    writeSyncLogEntry();
}

// ---------------------------------------------------------------- GPS date and PC date

void GPStest::localDateStep() {
    // Works in stages through the boxes: the date in Text2 and the time in Text18 become UTC in
    // Text38, local date and time in Text39, the local date alone in Text41, and at last
    // gpsLocalDate. "050324" with 23:30:00 in a zone one hour east ends as 6 March. The flag
    // converted tells the later stages whether this tick's texts could be read.
    const FormatLocale loc = formats();
    // The texts below are built day first, which agrees with the short date that SetDateTime sets;
    // another order could swap day and month when they are read back.
    const DateReadOptions read{loc.shortDate, services().clock->nowLocal().year};
    const std::string& d = Text2.Text();
    const bool sixChars = d.size() == 6;
    // A satellite date or time that cannot be read is skipped for this tick.
    bool converted = false;
    if (sixChars) {
        const std::string text =
            d.substr(0, 2) + "/" + d.substr(2, 2) + "/" + d.substr(4, 2) + " " + Text18.Text();
        if (const auto v = parseDateTime(text, read)) {
            gpsUtcDateTime = *v;
            // Timer2_Timer takes the year for its receiver check from this text, so the four-digit
            // year has to stay at position 7.
            Text38.setText(format(gpsUtcDateTime, "dd/mm/yyyy hh:mm:ss", loc));
            converted = true;
        }
    }
    // Turns minutes west into hours east. With a point as decimal separator, -330 becomes 5.5, and
    // the rounding to even below stores 6 hours. The local date that follows does not use this
    // rounded value.
    Text37.setText(
        doubleToText(-static_cast<double>(zoneOffsetMinutes()) / 60.0, loc.decimalSeparator));
    zoneOffsetHours = static_cast<std::int32_t>(roundHalfEven(number(Text37.Text())));
    // The local date and time follow the zone's own rules at that instant (half-hour zones,
    // daylight saving), not the offset rounded to whole hours: the date set writes this date.
    if (converted) {
        if (const auto v = parseDateTime(Text38.Text(), read)) {
            const std::int64_t utcMs = platform::epochMsFromUtcCivil(toCivilSeconds(*v));
            const CivilTime local =
                platform::civilAtOffset(utcMs, platform::utcOffsetMinutesAt(utcMs));
            Text39.setText(generalDate(toDateValue(local), loc));
        } else {
            converted = false;
        }
    }
    // When the conversion failed, Text39 still holds its earlier text, so Text41 is made from that
    // one and the display does not go blank.
    if (Text39.Text().empty()) {
        Text41.setText("");
    } else if (const auto v = parseDateTime(Text39.Text(), read)) {
        Text41.setText(format(*v, "dd/mm/yyyy", loc));
    }
    // The stored date changes with a fresh conversion, not with the old text that may still be
    // shown. The value 0 means that no local date is known, and setPcDate refuses to act on it. A
    // date that is not six characters long leaves the stored one alone.
    if (converted) {
        if (const auto v = parseDateTime(Text41.Text(), read)) gpsLocalDate = *v;
    } else if (sixChars) {
        // A satellite date that cannot be read leaves no local date known: a date set must
        // not write the one worked out from an earlier satellite date.
        gpsLocalDate = 0;
    }
    Text39.setVisible(!d.empty());
    Text40.setVisible(!d.empty());
}

void GPStest::Timer11_Timer() {
    // The count runs down from 100000. The box is shown above 99900, the date step is clicked
    // below 99000, and the box is hidden again below 98950. Command12_Click sees the value already
    // lowered by this line.
    dateSetCounter -= 1;
    if (dateSetCounter > 99900) Text45.setVisible(true);
    if (dateSetCounter < 99000) Command12.Click();
    if (dateSetCounter < 98900) Timer11.setEnabled(false);
    if (dateSetCounter < 98950) Text45.setVisible(false);
}

// The date-set step.
void GPStest::Command12_Click() {
    Text45.setText(std::to_string(dateSetCounter));
    // The date is set while the count is between 98901 and 98999 and the option is on, so a
    // receiver that has no date at 98999 gets further tries on the counts that follow.
    if (readSettingNumber("DateOption", "SetDateOption") == 1 && Text2.Text().size() == 6 &&
        dateSetCounter > 98900 && dateSetCounter < 99000)
        setPcDate();
    // Stops the timer after a try. Since Timer1_Timer starts it again on its next tick, the tries
    // come at most once per tick of that timer and not at this timer's own short interval.
    if (dateSetCounter > 98700 && dateSetCounter < 99000) Timer11.setEnabled(false);
}

// Sets the PC's date from GPS; the time of day stays. The date is worked out afresh from the
// receiver's own date and time of one RMC sentence (so the two cannot straddle UTC midnight),
// moved on by the time since it arrived, in the zone's rules at that instant. Of that local
// date and the days either side, the set takes the one that puts the PC's time of day nearest
// to the receiver's local time: a PC a little fast or slow across midnight keeps its date
// rather than being moved a whole day. Nothing is set before a local date has been worked out,
// or from a date that is not fresh; a refused set is reported.
void GPStest::setPcDate() {
    // The stored date serves as a gate and is not what gets written: the date is worked out again
    // below from the present sentence.
    if (gpsLocalDate == 0) return;
    Form1& f = gps();
    const auto msOfDay = hub::clockset::msOfDayFromNmea(f.txtTime2.Text());
    // A missing time or a date that does not exist, such as 310224, leaves utc empty, and the next
    // test ends the method without a set.
    const auto utc =
        msOfDay ? hub::clockset::utcInstantFromNmea(f.txtDate.Text(), *msOfDay) : std::nullopt;
    if (!utc || !hub::clockset::isFresh(f.rmcArrivedMs, loopNowMs())) return;
    const std::int64_t sourceMs = *utc + hub::clockset::msSinceArrival(f.rmcArrivedMs, loopNowMs());
    // The PC's instant is taken in UTC and moved by the offset valid at that instant, while the
    // source uses the offset at its own. With the PC's date wrong by months the two may lie on
    // different sides of a daylight-saving change.
    const std::int64_t pcMs = platform::epochMsFromUtcCivil(services().clock->nowUtc());
    const hub::clockset::Date date = hub::clockset::dateForDateSet(
        sourceMs + std::int64_t{platform::utcOffsetMinutesAt(sourceMs)} * 60'000,
        pcMs + std::int64_t{platform::utcOffsetMinutesAt(pcMs)} * 60'000);
    const platform::ClockResult r = services().clock->setLocalDate(date.year, date.month, date.day);
    if (!r.ok) {
        char text[16];
        // Ten characters and the terminator, day first as in the other date texts.
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
        report("gps-date-set", std::string("could not set the date to ") + text + ": " + r.reason);
    }
}

// Changes the setting and nothing else: Timer2_Timer shows the warning and Command12_Click acts on
// the option when they next read it.
void GPStest::SetDateOn_Click() {
    writeSetting("DateOption", "SetDateOption", "1");
}

void GPStest::SetDateOff_Click() {
    writeSetting("DateOption", "SetDateOption", "0");
}

void GPStest::SetDate_Click() {
    // The manual set needs the option too, but not the countdown. A longer text passes this test,
    // since setPcDate makes its own exact check of the receiver's date.
    if (readSettingNumber("DateOption", "SetDateOption") == 1 && Text2.Text().size() >= 6)
        setPcDate();
}

// ---------------------------------------------------------------- shutdown

void GPStest::mnuFileExit_Click() {
    Text32.setText(shutdownClockText);
    // Prepares the countdown before the question is asked, but Timer5 is started after a Yes, so a
    // No leaves the program running with the count at 100000.
    shutdownCounter = 100000;
    Timer5.setInterval(1);
    if (MsgBox("Are you sure you want to close the application ?", vbYesNo + vbQuestion,
               "Question") == vbYes) {
        Timer5.setEnabled(true);
        Text32.setVisible(true);
    }
}

void GPStest::Form_QueryUnload(bool& Cancel, int UnloadMode) {
    // The hub has no close box, but a desktop may still ask it to close (Alt+F4, a taskbar's
    // Close). Unloading the hub alone would leave the program running without a window,
    // holding the receiver's port and setting the clock: such a request takes the program's
    // own way out instead, the Exit item's question and shutdown; No keeps the hub.
    if (UnloadMode != vbFormControlMenu) return;
    // The close is refused before the question is asked, whatever the answer will be. After a Yes
    // the program ends through Timer5_Timer, which gives the port time to close.
    Cancel = true;
    mnuFileExit_Click();
}

void GPStest::Command3_Click() {
    Text32.setText(shutdownClockText);
    shutdownCounter = 100000;
    Timer5.setInterval(1);
    // Unlike the Exit item, this presses the GPS window's close button before asking.
    gps().cmdCloseGPS.Click();
    if (MsgBox("Are you sure you want to close the application ?", vbYesNo + vbQuestion,
               "Question") != vbYes)
        return;
    Timer5.setEnabled(true);
    Text32.setVisible(true);
}

// Keeps a formatted text of the count as a member. The exit steps put it in Text32 as the first
// text, before Timer5_Timer replaces it with the plain number.
void GPStest::rebuildShutdownClockText() {
    shutdownClockText = hub::shutdownClockText(shutdownCounter, formats());
}

void GPStest::Timer5_Timer() {
    // The count falls by one a tick from 100000. Below 99939 Timer1_Timer begins to close the
    // receiver, below 99000 this handler does so as well, and at 98899, after 1101 ticks, the
    // program ends. The delay lets the port close before the process goes away.
    shutdownCounter -= 1;
    rebuildShutdownClockText();
    Text32.setText(std::to_string(shutdownCounter));
    if (shutdownCounter < 99000) gps().cmdCloseGPS.Click();
    if (shutdownCounter < 98900) forms().End(0);
}

// ---------------------------------------------------------------- menus and options

void GPStest::Qon_Click() {
    // The setting is what Form_Load reads at the next start; the label shows the change at once.
    writeSetting("quietmode", "state", "1");
    Label16.setCaption(hub::kQuietOn);
}

void GPStest::Qoff_Click() {
    writeSetting("quietmode", "state", "0");
    Label16.setCaption(hub::kQuietOff);
}

void GPStest::baudItem(int rate) {
    // A port that has been delivering data is closed first, so that it can be opened again at the
    // new speed.
    if (!Text8.Text().empty()) gps().GPS1.ClosePort();
    switch (rate) {
        case 1200:
            gps().cmdOpenGPS1200.Click();
            break;
        case 2400:
            gps().cmdOpenGPS2400.Click();
            break;
        case 4800:
            gps().cmdOpenGPS4800.Click();
            break;
        case 9600:
            gps().cmdOpenGPS9600.Click();
            break;
        case 19200:
            gps().cmdOpenGPS19200.Click();
            break;
        case 38400:
            gps().cmdOpenGPS38400.Click();
            break;
    }
    // Stored so that Timer3_Timer shows the new speed and the start-up sequence opens the port
    // with it next time. The value is written after the switch, whatever the opening led to.
    writeSetting("baudrate", "rate", std::to_string(rate));
    if (shutdownCounter > 99939) Label5.setCaption(hub::kGpsOn);
}

// Acts at once and stores "0", the value that Form_Load takes for a minimised start; the item
// below stores "1" for a normal one.
void GPStest::minimize_Click() {
    setWindowState(vbMinimized);
    writeSetting("WindowstateGPS", "ON", "0");
}

void GPStest::Maximize_Click() {
    // The form has a fixed size and no maximise button, so its full view is the normal window
    // state.
    setWindowState(vbNormal);
    writeSetting("WindowstateGPS", "ON", "1");
}

void GPStest::offsetButton(OptionButton& chosen, int seconds) {
    // The member is what GPSTimeSync adds, so the new offset counts from the next sync; the
    // setting keeps it for the next start and for Timer3_Timer.
    syncOffsetSeconds = static_cast<std::int16_t>(seconds);
    writeSetting("TimesyncOffSet", "ON", std::to_string(seconds));
    // The others are cleared before the chosen one is set, so the group does not depend on the
    // buttons' order or on which was set before.
    for (OptionButton* o : {&Option1, &Option2, &Option3, &Option4})
        if (o != &chosen) o->setValue(false);
    chosen.setValue(true);
}

// ---------------------------------------------------------------- views

void GPStest::viewSteps(int number, bool minimiseHub, std::initializer_list<ViewWindow> closes,
                        std::optional<ViewWindow> show) {
    // Storing, minimising, closing and showing are done in this order. A negative number skips the
    // store, an empty list closes nothing, and no value in show opens nothing, so one method
    // covers the buttons and the menu items.
    if (number >= 0) writeSetting("startupview", "ON", std::to_string(number));
    if (minimiseHub) {
        setWindowState(vbMinimized);
        // The minimised state is stored along with the view, so it applies to the next start as
        // well.
        writeSetting("WindowstateGPS", "ON", "0");
    }
    // The other views are unloaded before the new one is shown, so that they do not lie over it or
    // go on running behind it.
    for (ViewWindow w : closes) hub::unloadViewWindow(forms(), w);
    if (show) hub::showViewWindow(forms(), *show);
}

void GPStest::cmdweb_Click() {
    // Does not go through viewSteps: the stored start-up view and the hub's window state stay as
    // they are, since this page is opened for the moment.
    for (ViewWindow w : {ViewWindow::Form10, ViewWindow::Form11, ViewWindow::Form12,
                         ViewWindow::Tolvane, ViewWindow::TolvanePro, ViewWindow::TolvanePro2})
        hub::unloadViewWindow(forms(), w);
    hub::showViewWindow(forms(), ViewWindow::Form4);
}

// Stores the same number, 5, as the fireworks button and shows the same view, but leaves Form4,
// Form12 and frmDesktop open if they are.
void GPStest::OpenSpeakingClockView() {
    viewSteps(5, true,
              {ViewWindow::Form2, ViewWindow::Form10, ViewWindow::Tolvane, ViewWindow::TolvanePro,
               ViewWindow::TolvanePro2},
              ViewWindow::Form11);
}

// Like the New Year countdown item with its number 7, except that frmDesktop is not unloaded.
void GPStest::OpenCountdownView() {
    viewSteps(7, true,
              {ViewWindow::Form10, ViewWindow::Form11, ViewWindow::Tolvane, ViewWindow::TolvanePro,
               ViewWindow::TolvanePro2},
              ViewWindow::Form12);
}

void GPStest::ShowGpsWindow() {
    forms().show<Form1>();
}

void GPStest::Command2_Click() {
    if (LabelStatus.Caption() == "Fix Obtained") Shape2.setVisible(true);
}

// ---------------------------------------------------------------- power

void GPStest::UpdatePowerStatus() {
    // Making the text also refreshes the power source line, because PowerStatusText sets lbl2 on
    // the way. The battery bar gets the text afresh and not from the label.
    lbl_BatteryLife.setCaption(PowerStatusText());
    UpdateBatteryBar(PowerStatusText());
}

std::string GPStest::PowerStatusText() {
    platform::PowerStatusRecord record;
    // The result of the read is ignored: without a power service, or after a failed read, the
    // texts are made from what the record then holds.
    if (platform::PowerStatus* power = services().power) (void)power->read(record);
    // A line status that has no text leaves the last power source on show.
    if (const auto source = hub::powerSourceText(record.acLineStatus)) lbl2.setCaption(*source);
    return hub::batteryText(record);
}

void GPStest::UpdateBatteryBar(const std::string& text) {
    // Tests whether the text begins with "100". With another text the bar keeps its value.
    if (text.rfind("100", 0) == 0) ProgressBar1.setValue(100);
}

void GPStest::ResetBatteryFlag() {
    // Takes back the "1" that Form_Load puts in this hidden box.
    textbatt.setText("0");
}

}  // namespace tolvane::ui
