/*
 * Finds and opens a GPS receiver's serial port and spreads each decoded sentence over the text
 * boxes of a window. The constructor lays out the controls and then wires their events and the
 * callbacks of GPS1, which drive nearly everything afterwards. A sentence goes from a GPS1
 * callback into boxes, whose change handlers stamp its arrival, and Timer1 later cuts time,
 * position and date out of the raw text in txtGPSDat. The boxes are working state as well as
 * display: the open and scan methods read the port number back from txtScanPort. A line failure
 * stores port and speed, which reopenLostReceiver uses until an open or close command cancels
 * them.
 */
#include "gps/Form1.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "core/Errors.h"
#include "core/NumberText.h"
#include "gps/NmeaInterpreter.h"
#include "platform/clock/PcClock.h"
#include "platform/diag/Diagnostics.h"
#include "platform/loop/EventLoop.h"
#include "platform/regional/RegionalFormats.h"

namespace tolvane::ui {

namespace {

// Ends lines in the status box and also terminates the command sent to the receiver, so it has to
// stay CR LF.
const char* const kCrLf = "\r\n";
// The serial line failed while open (the device went away); the port is closed by then.
constexpr std::int16_t kLineFailure = 8015;

// Appended directly after the port number, hence the leading blank; the three literals join into
// one text.
const char* const kScanning =
    " IF GPS ANTENNA CONNECTED, CHECK USB or 9 PIN D TYPE CABLE, THEN SHUTDOWN TOLVANE TIME "
    "SERVER SOFTWARE OR REBOOT THE COMPUTER, EITHER WAY, WAIT AT LEAST 1 MINUTE BEFORE "
    "RESTARTING THE APPLICATION  ";

// Characters start to start + count - 1 of s (1-based); shorter or empty past the end.
std::string mid(const std::string& s, std::size_t start, std::size_t count) {
    // The positions are unsigned: a start of 0 would wrap in start - 1, and a start well past the
    // end would make substr throw. A count that is too long is simply clipped, so mid("ABCDE", 4,
    // 5) is "DE".
    if (start < 1 || start > s.size()) return {};
    return s.substr(start - 1, count);
}

// A cut read as a number: its leading numeric part, 0 when there is none. The cut comes
// from the receiver unchecked, so a number too large for a value reads 0 as well rather than
// ending the program.
double cutValue(const std::string& cut) {
    // Only the overflow is caught here, since val already reads empty or non-numeric text as 0.
    try {
        return val(cut);
    } catch (const OverflowError&) {
        return 0;
    }
}

// The last count characters of s. A shorter text comes back whole, because size minus count would
// wrap below zero.
std::string right(const std::string& s, std::size_t count) {
    return s.size() <= count ? s : s.substr(s.size() - count);
}

// A text read as a 16-bit whole number, strictly: blanks around, a sign, digits and a
// fraction (rounded half to even). Anything else is a type mismatch.
std::int16_t textToInt16(const std::string& text) {
    // Both searches give npos for an empty or blank text, so b is tested before either position is
    // used in the cut.
    const std::size_t b = text.find_first_not_of(" \t");
    const std::size_t e = text.find_last_not_of(" \t");
    if (b == std::string::npos) throw ConversionError();
    const std::string t = text.substr(b, e - b + 1);
    // The trimmed text holds at least one character, so t[0] exists. A sign is accepted only here,
    // which makes "1-" a mismatch.
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digits = true;
        } else if (t[i] == '.' && !point) {
            // A second point no longer meets the condition and falls through to the mismatch, so
            // "1.2.3" is refused rather than read as 1.2.
            point = true;
        } else {
            throw ConversionError();
        }
    }
    // Catches texts made of a sign or a point alone, such as "-" or "+.", which the loop lets
    // through.
    if (!digits) throw ConversionError();
    // The text is plain decimal by now, so val reads all of it. toInt16 then rounds: "32.5" gives
    // 32 and "33.5" gives 34, while "40000" throws OverflowError instead of ConversionError.
    return toInt16(val(t));
}

}  // namespace

// Layout comes first and wiring last, so that the starting texts and values set here do not run
// this window's handlers.
Form1::Form1(FormContext& ctx) : Form(ctx, "Form1") {
    // The service is required here once; probePorts later uses it without a null test.
    platform::SerialPorts* serial = services().serial;
    if (!serial) throw std::logic_error("The GPS device window needs the serial port service");
    // This port serves only the short probes of IsGpsPort. The receiver itself is opened through
    // GPS1.
    MSComm1 = serial->createPort();

    setCaption("GPS NMEA Test Application");
    setBorderStyle(vbFixedSingle);
    setMaxButton(false);
    Move(0, 0, 15240, 11100);

    GPS1.Move(14520, 120);

    // Receiver connection, along the top.
    Label2.setCaption("Scan Port");
    Label2.Move(120, 120, 1095, 255);
    txtScanPort.Move(1260, 120, 615, 285);
    Text1.Move(1920, 120, 615, 285);
    struct Button {
        CommandButton& b;
        const char* caption;
    };
    // The place in this table decides the place on the window, eight buttons to a row. Command1
    // has index 8, so it starts the second row at left 2640, top 540; an entry inserted in the
    // middle shifts all that follow.
    const Button buttons[] = {
        {cmdOpenGPS1200, "Open GPS"},         {cmdOpenGPS2400, "Open GPS"},
        {cmdOpenGPS4800, "Open GPS"},         {cmdOpenGPS9600, "Open GPS"},
        {cmdOpenGPS19200, "Open GPS"},        {cmdOpenGPS38400, "Open GPS"},
        {cmdCloseGPS, "Close GPS"},           {cmdScanGPSPort, "Scan GPS Port"},
        {Command1, "Scan GPS Port"},          {cmdAddOutput, "Add GPS Output"},
        {cmdResetOutput, "Reset GPS Output"}, {cmdSendInput, "Send GPS Input"},
        {cmdLoadDriver, "Load GPS Driver"},   {cmdClearDriver, "Clear GPS Driver"},
        {cmdProNMEA, "Process NMEA"},
    };
    int i = 0;
    for (const Button& b : buttons) {
        b.b.setCaption(b.caption);
        b.b.Move(2640 + (i % 8) * 1560, 120 + (i / 8) * 420, 1515, 375);
        ++i;
    }
    txtScanStatus.setMultiLine(true);
    txtScanStatus.setScrollBars(vbVertical);
    txtScanStatus.Move(120, 960, 6000, 615);
    txtSetUTMZone.Move(6240, 960, 615, 285);
    cmdSetUTMZone.setCaption("Set UTM Zone");
    cmdSetUTMZone.Move(6960, 960, 1335, 375);
    // Design values, set before the handlers are wired: at load the control keeps its own
    // settings.
    chkFixUTMZone.setCaption("Fix UTM Zone");
    chkFixUTMZone.setValue(vbUnchecked);
    chkFixUTMZone.Move(8400, 960, 1455, 255);
    chkErr.setCaption("Error / Event Message");
    chkErr.setValue(vbChecked);
    chkErr.Move(9960, 960, 2175, 255);

    Label1.setCaption("GPS NMEA Protocol Sentence");
    Label1.Move(120, 1680, 2535, 255);
    txtGPSDat.Move(2760, 1680, 12240, 285);

    // The frames of decoded fields.
    Frame1.setCaption("GGA - Global Positioning System Fix Data");
    Frame1.Move(120, 2040, 7455, 2175);
    Frame2.setCaption("GSA - GNSS DOP and Active Satellites");
    Frame2.Move(7680, 2040, 7455, 2175);
    Frame3.setCaption("GSV - GNSS Satellites in View");
    Frame3.Move(120, 4320, 15015, 2295);
    Frame4.setCaption("RMC - Recommended Minimum Specific GNSS Data");
    Frame4.Move(120, 6720, 7455, 1455);
    Frame5.setCaption("VTG - Course Over Ground and Ground Speed");
    Frame5.Move(7680, 6720, 7455, 1455);
    Frame6.setCaption("Processed Data");
    Frame6.Move(120, 8280, 15015, 1455);

    // Places n boxes six to a row. Index 7 lands in column 1 of row 1, so with top 360 it sits at
    // left 1335, top 720.
    auto grid = [](TextBox* boxes[], int n, int top) {
        for (int i = 0; i < n; ++i)
            boxes[i]->Move(120 + (i % 6) * 1215, top + (i / 6) * 360, 1155, 285);
    };
    // A caption over its box (or beside its row).
    auto caption = [](Label& label, const char* text, int left, int top, int width) {
        label.setCaption(text);
        label.Move(left, top, width, 225);
    };

    // GGA: two rows of five columns; latitude and longitude with their hemisphere letters.
    const char* const ggaCaptions[] = {"UTC Time", "Latitude", "Longitude", "Fix",      "N.Sat",
                                       "HDOP",     "Altitude", "Geoid Sep", "DGPS Age", "DGPS ID"};
    // Paired with ggaCaptions by index, so both lists must change together.
    TextBox* const ggaBoxes[] = {&txtTime, &txtLat,  &txtLong, &txtFix,     &txtSat,
                                 &txtHDOP, &txtElev, &txtGeod, &txtDGPScor, &txtDGPSID};
    for (int i = 0; i < 10; ++i) {
        const int left = 120 + (i % 5) * 1455, top = 240 + (i / 5) * 720;
        caption(lblGGA(i), ggaCaptions[i], left, top, 1395);
        ggaBoxes[i]->Move(left, top + 240, 1395, 285);
    }
    // Narrowed to make room for the hemisphere letter: an offset of 1080 plus a width of 315 fills
    // the 1395 of the column again. The letters take their place from boxes the loop above has
    // already moved.
    for (TextBox* b : {&txtLat, &txtLong}) b->setWidth(1035);
    txtLatNS.Move(txtLat.Left() + 1080, txtLat.Top(), 315, 285);
    txtLongEW.Move(txtLong.Left() + 1080, txtLong.Top(), 315, 285);

    // GSA: modes and DOPs in a row, the twelve satellites of the fix under them.
    const char* const gsaCaptions[] = {"Mode1", "Mode2", "PDOP", "HDOP", "VDOP"};
    // The gap from 2 to 13 belongs to the twelve satellite captions, which the slot loop below
    // sets as lblGSA(1 + i).
    const int gsaLabels[] = {0, 1, 14, 15, 16};
    TextBox* const gsaBoxes[] = {&txtMode1, &txtMode2, &txtPDOP, &txtHDOP2, &txtVDOP};
    for (int i = 0; i < 5; ++i) {
        caption(lblGSA(gsaLabels[i]), gsaCaptions[i], 120 + i * 1455, 240, 1395);
        gsaBoxes[i]->Move(120 + i * 1455, 480, 1395, 285);
    }

    // GSV: a column per slot under its number, a row per value beside its caption, and the
    // count in view below.
    caption(lblGSV(0), "Sat in View", 120, 1920, 1215);
    txtSatView.Move(1440, 1890, 735, 285);
    const char* const gsvRows[] = {"Sat ID (PRN)", "Elevation", "Azimuth", "SNR"};
    // Row captions use labels 1 to 4 and the column numbers use 5 to 16. The captions start at 510
    // against 480 for the boxes, which lowers them slightly beside the text.
    for (int r = 0; r < 4; ++r) caption(lblGSV(1 + r), gsvRows[r], 120, 510 + r * 330, 1215);

    // The 60 satellite slots: "." at design, hidden until a number other than 0 arrives.
    ControlArray<TextBox>* rows[] = {&txtSatID, &txtSatElev, &txtSatAzi, &txtSatSNR};
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        caption(lblGSA(1 + i), ("SV" + n).c_str(), 120 + (i - 1) * 600, 960, 555);
        // Load has to come before any other use of slot i. The change handlers are wired further
        // down, so this first "." does not run slotBox_Change.
        TextBox& sv = txtSV.Load(i);
        sv.setText(".");
        sv.Move(120 + (i - 1) * 600, 1200, 555, 285);
        caption(lblGSV(4 + i), n.c_str(), 1440 + (i - 1) * 1110, 240, 1050);
        for (int r = 0; r < 4; ++r) {
            TextBox& t = rows[r]->Load(i);
            t.setText(".");
            t.Move(1440 + (i - 1) * 1110, 480 + r * 330, 1050, 285);
        }
    }

    TextBox* rmc[] = {&txtTime2, &txtDataStatus, &txtLat2, &txtLong2,
                      &txtSpeed, &txtTrack,      &txtDate, &txtMagVari};
    grid(rmc, 8, 360);
    TextBox* vtg[] = {&txtTrackAngle, &txtMagTrack, &txtSpeedKnots2, &txtSpeedKMPH};
    grid(vtg, 4, 360);

    // Processed data: a column per value; the degrees-minutes-seconds texts under the decimal
    // ones.
    const char* const processedCaptions[] = {
        "X ", "Y", "Long", "Lat", "Zone", "Position Changed", "UTM Zone Changed"};
    TextBox* const processed[] = {&txtUTMX, &txtUTMY,      &txtDECLong,  &txtDECLat,
                                  &txtZone, &txtPosChange, &txtUTMChange};
    for (int i = 0; i < 7; ++i) {
        caption(lblProcessed(i), processedCaptions[i], 120 + i * 2130, 240, 2070);
        processed[i]->Move(120 + i * 2130, 480, 2070, 285);
    }
    // Takes the left edge from the decimal box moved just above, so these two lines must stay
    // after the loop.
    txtDMSLong.Move(txtDECLong.Left(), 840, 2070, 285);
    txtDMSLat.Move(txtDECLat.Left(), 840, 2070, 285);

    txtGLL.Move(120, 9840, 15015, 285);
    txtError.Move(120, 10200, 15015, 285);
    TextBox* gn[] = {&GNTIME, &GNSLAT, &GNSLONG, &GNSATS, &SATS, &FIX1, &daterights, &GNDATE};
    for (int i = 0; i < 8; ++i) gn[i]->Move(120 + i * 1875, 10560, 1815, 285);

    // Handlers.
    cmdOpenGPS1200.onClick([this] { cmdOpenGPS1200_Click(); });
    cmdOpenGPS2400.onClick([this] { cmdOpenGPS2400_Click(); });
    cmdOpenGPS4800.onClick([this] { cmdOpenGPS4800_Click(); });
    cmdOpenGPS9600.onClick([this] { cmdOpenGPS9600_Click(); });
    cmdOpenGPS19200.onClick([this] { cmdOpenGPS19200_Click(); });
    cmdOpenGPS38400.onClick([this] { cmdOpenGPS38400_Click(); });
    cmdCloseGPS.onClick([this] { cmdCloseGPS_Click(); });
    cmdScanGPSPort.onClick([this] { cmdScanGPSPort_Click(); });
    Command1.onClick([this] { Command1_Click(); });
    Timer1.onTimer([this] { Timer1_Timer(); });
    // The decoder writes each sentence's fields as it arrives; GNTIME is cut later, on
    // Timer1, from the sentence that txtGPSDat holds, so it takes that sentence's arrival.
    txtGPSDat.onChange([this] { sentenceArrivedMs_ = sentenceStampMs(); });
    // The GGA and RMC times are stamped separately, each when its own box changes, so one sentence
    // type does not refresh the arrival of the other.
    txtTime.onChange([this] { txtTimeArrivedMs = sentenceStampMs(); });
    txtTime2.onChange([this] { rmcArrivedMs = sentenceStampMs(); });
    Timer2.onTimer([this] { Timer2_Timer(); });
    cmdAddOutput.onClick([this] { cmdAddOutput_Click(); });
    cmdResetOutput.onClick([this] { cmdResetOutput_Click(); });
    cmdSendInput.onClick([this] { cmdSendInput_Click(); });
    cmdLoadDriver.onClick([this] { cmdLoadDriver_Click(); });
    cmdClearDriver.onClick([this] { cmdClearDriver_Click(); });
    cmdProNMEA.onClick([this] { cmdProNMEA_Click(); });
    cmdSetUTMZone.onClick([this] { cmdSetUTMZone_Click(); });
    chkFixUTMZone.onClick([this] { chkFixUTMZone_Click(); });
    chkErr.onClick([this] { chkErr_Click(); });
    txtSV.onChange([this](int i) { slotBox_Change(txtSV, i); });
    txtSatID.onChange([this](int i) { slotBox_Change(txtSatID, i); });
    txtSatElev.onChange([this](int i) { slotBox_Change(txtSatElev, i); });
    txtSatAzi.onChange([this](int i) { slotBox_Change(txtSatAzi, i); });
    txtSatSNR.onChange([this](int i) { slotBox_Change(txtSatSNR, i); });

    GPS1.SentenceReceived = [this](const std::string& s) { GPS1_SentenceReceived(s); };
    GPS1.GGAData = [this](const std::string& t, const std::string& la, const std::string& ns,
                          const std::string& lo, const std::string& ew, std::int16_t q,
                          std::int16_t n, float h, float a, const std::string& au, float g,
                          const std::string& gu, float age, const std::string& st) {
        GPS1_GGAData(t, la, ns, lo, ew, q, n, h, a, au, g, gu, age, st);
    };
    GPS1.GSAData = [this](const std::string& m, std::int16_t f, const gps::From1<std::int16_t>& sv,
                          float p, float h, float v) { GPS1_GSAData(m, f, sv, p, h, v); };
    // Only the count in view is passed on; the satellite list of the event is dropped here.
    GPS1.GSVData = [this](std::int16_t n, std::int16_t, std::int16_t,
                          const gps::From1<gps::GsvSatellite>&,
                          const std::string&) { GPS1_GSVData(n); };
    // The hemisphere letters and the last text are dropped, so the latitude and longitude of this
    // sentence appear without their direction.
    GPS1.RMCData = [this](const std::string& t, const std::string& st, const std::string& la,
                          const std::string&, const std::string& lo, const std::string&, float sp,
                          float co, const std::string& d, float mv,
                          const std::string&) { GPS1_RMCData(t, st, la, lo, sp, co, d, mv); };
    GPS1.VTGData = [this](float a, const std::string&, float b, const std::string&, float c,
                          const std::string&, float d,
                          const std::string&) { GPS1_VTGData(a, b, c, d); };
    // This event, PositionSummary, SentenceText and OutputSentence all write to txtGLL, so the box
    // shows whichever came last.
    GPS1.GLLData = [this](const std::string& a, const std::string& b, const std::string& c,
                          const std::string& d, const std::string& e,
                          const std::string& f) { GPS1_GLLData(a, b, c, d, e, f); };
    GPS1.PositionSummary = [this](const std::string& a, const std::string& b, const std::string& c,
                                  const std::string& d, const std::string& e, float x, float y,
                                  float z, const std::string& f) {
        GPS1_PositionSummary(a, b, c, d, e, x, y, z, f);
    };
    GPS1.SentenceText = [this](const std::string& t, const std::array<std::string, 12>&) {
        GPS1_SentenceText(t);
    };
    GPS1.OutputSentence = [this](const std::string& id, const gps::From1<std::string>& f,
                                 std::int16_t n) { GPS1_OutputSentence(id, f, n); };
    GPS1.ErrorMessage = [this](std::int16_t code, const std::string& t) {
        GPS1_ErrorMessage(code, t);
    };
    GPS1.PositionConverted = [this](double lon, double lat, double x, double y, std::int16_t z,
                                    const std::string&, const std::string&) {
        GPS1_PositionConverted(lon, lat, x, y, z);
    };
    // The event with seven parameters (the ZDA time) is not handled.
    GPS1.UtmZoneChanged = [this](std::int16_t z) { GPS1_UtmZoneChanged(z); };
    GPS1.ScanStatus = [this](std::int16_t p, std::int16_t s) { GPS1_ScanStatus(p, s); };
}

// Decimal separator for displayed numbers, a point when there is no regional service. val reads
// only a point: with a comma here, "12,5" written by dbl would read back as 12, so these texts are
// not meant for reading back with val.
char Form1::separator() const {
    platform::RegionalFormats* regional = services().regional;
    return regional ? regional->decimalSeparator() : '.';
}

std::string Form1::single(float v) const {
    return singleToText(v, separator());
}

std::string Form1::dbl(double v) const {
    return doubleToText(v, separator());
}

// ---- Receiver connection ------------------------------------------------------------------

void Form1::cmdOpenGPS(std::int32_t speed) {
    // An explicit open replaces a pending automatic reopening, even when no port number follows.
    // The speed is kept because GPS1_ErrorMessage copies it when the line fails.
    lostPort_ = 0;
    openSpeed_ = speed;
    // An empty or non-numeric box reads 0 and opens nothing; "COM3" also reads 0, so the box must
    // hold the bare number. A number above 32767 throws OverflowError.
    if (val(txtScanPort.Text()) > 0) {
        GPS1.SetPort(toInt16(val(txtScanPort.Text())));
        GPS1.OpenPort(speed, "N", 8, 1);
    }
}

void Form1::cmdOpenGPS4800_Click() {
    // The port is released first, so that it can be opened again at another speed.
    GPS1.ClosePort();
    cmdOpenGPS(4800);
}

void Form1::cmdCloseGPS_Click() {
    // Without this, a receiver that was lost and then closed on purpose would be opened again by
    // reopenLostReceiver.
    lostPort_ = 0;
    GPS1.ClosePort();
    GPS1.StopReceiver();
}

void Form1::cmdScanGPSPort_Click() {
    std::int16_t first = 0;
    const std::int16_t found = GPS1.ScanPort(first);
    txtScanPort.setText(intToText(found));
    // Clears the progress lines that GPS1_ScanStatus has added, leaving the box empty for the next
    // scan.
    txtScanStatus.setText("");
    // A port found stays in txtScanPort; the open buttons open that very port later, so the
    // scan neither opens another port nor scans again.
}

void Form1::ScanNextPort() {
    txtScanStatus.setText("");
    GPS1.OpenPort(4800, "N", 8, 1);
    // Read before the box is cleared: with "3" in it the scan starts at 4, whereas the cleared box
    // would read 0 and start it at 1 again.
    const std::int16_t next = toInt16(val(txtScanPort.Text()) + 1);
    txtScanPort.setText("");
    txtScanPort.setText(intToText(GPS1.ScanPort(next)));
}

void Form1::ApplyScanPort() {
    // Selects the port without opening it; a box that reads 0 or less leaves the present choice
    // alone.
    if (val(txtScanPort.Text()) > 0) GPS1.SetPort(toInt16(val(txtScanPort.Text())));
}

void Form1::Command1_Click() {
    probePorts();
}

void Form1::Timer2_Timer() {
    probePorts();
}

void Form1::probePorts() {
    // Tries COM1 to COM20 and stops at the first one that answers. Text1 shows the number being
    // tried, and txtScanPort is changed only on success, so an earlier port number survives a
    // fruitless search.
    platform::SerialPorts* serial = services().serial;
    for (int i = 1; i <= 20; ++i) {
        Text1.setText(intToText(i));
        if (!serial->exists(i)) continue;
        if (IsGpsPort("COM" + intToText(i))) {
            txtScanPort.setText(Text1.Text());
            return;
        }
    }
}

bool Form1::IsGpsPort(const std::string& portName) {
    // Every step goes on when the one before failed: a missing, busy or silent port is simply
    // not the receiver's.
    try {
        // Drops the "COM" prefix, so "COM12" gives 12. A name of three characters or fewer gives
        // an empty text, which reads 0.
        MSComm1->setCommPort(toInt16(val(portName.size() > 3 ? portName.substr(3) : "")));
    } catch (const std::exception&) {
    }
    MSComm1->setSettings("4800,N,8,1");
    MSComm1->open();
    // Lets pending events run between the open and the single read below. There is no further
    // wait, so a receiver that has delivered nothing by then counts as silent.
    DoEvents();
    const std::string input = MSComm1->readAll();
    // Looks for the sentence start anywhere in the input, since reading can begin in the middle of
    // a sentence.
    const bool answer =
        input.find("$GP") != std::string::npos || input.find("$GN") != std::string::npos;
    // Closed whatever the answer, so that GPS1 can open the same port afterwards.
    MSComm1->close();
    return answer;
}

void Form1::GPS1_ScanStatus(std::int16_t port, std::int16_t status) {
    // A found receiver replaces the text, while the other known states append to it and so build a
    // log of the scan. Any other state leaves the box untouched.
    switch (status) {
        case 0:
            txtScanStatus.setText(txtScanStatus.Text() + "SCANNING PORT #: " + intToText(port) +
                                  kScanning + kCrLf + kCrLf);
            break;
        case 1:
            txtScanStatus.setText(std::string("GPS FOUND, CHANGE BAUD RATE IF NO DATA RECEIVED") +
                                  kCrLf);
            break;
        case -1:
            txtScanStatus.setText(txtScanStatus.Text() + "GPS Not Found" + kCrLf + kCrLf);
            break;
        case -2:
            txtScanStatus.setText(txtScanStatus.Text() + "PORT IN USE" + kCrLf + kCrLf);
            break;
        case -3:
            txtScanStatus.setText(txtScanStatus.Text() + "INVALID PORT" + kCrLf + kCrLf);
            break;
        default:
            break;
    }
}

// ---- Receiver commands --------------------------------------------------------------------

void Form1::cmdAddOutput_Click() {
    // Emptied first, so repeated clicks do not pile up requests. GPS1_OutputSentence shows this
    // sentence type in txtGLL.
    GPS1.ResetOutput();
    GPS1.AddOutput("$GPVTG");
}

void Form1::cmdResetOutput_Click() {
    GPS1.ResetOutput();
}

void Form1::cmdSendInput_Click() {
    // The checksum is computed from this text before "*" and the line end are added, so both uses
    // must share the same string.
    const std::string body = "$PSRF103,01,00,01,01";
    // Earlier commands are removed, which leaves the one added next as the entry to send.
    GPS1.ResetInput();
    GPS1.AddInput(body + "*" + gps::NmeaInterpreter::CalculateChecksum(body) + kCrLf);
    GPS1.SendInput(1);
}

void Form1::cmdLoadDriver_Click() {
    // The path is built from the program's own folder, so the current working folder does not
    // matter.
    GPS1.LoadDriver(QCoreApplication::applicationDirPath().toStdString() + "/sirf.xml");
}

void Form1::cmdClearDriver_Click() {
    GPS1.ClearDriver();
}

void Form1::cmdProNMEA_Click() {
    // No file chosen is not an error and does nothing, whereas a chosen file that cannot be opened
    // raises error 53.
    if (NmeaFileName.empty()) return;
    std::ifstream in(NmeaFileName, std::ios::binary);
    if (!in) throw RuntimeError(53, "File not found");
    for (std::string line; std::getline(in, line);) {
        // Binary mode keeps the CR of CR LF lines, and getline removes only the LF; the CR would
        // otherwise become part of the sentence.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        GPS1.ProcessSentence(line);
        // Keeps the window responding during a long file and lets the timers run between
        // sentences. Other handlers can therefore run before the next line is read.
        DoEvents();
    }
}

void Form1::cmdSetUTMZone_Click() {
    // An empty box leaves the zone unchanged. Other text is read strictly: "17a" throws
    // ConversionError, where val would have accepted 17.
    if (!txtSetUTMZone.Text().empty()) GPS1.setUTMZone(textToInt16(txtSetUTMZone.Text()));
}

void Form1::chkFixUTMZone_Click() {
    GPS1.setFixUTMZone(chkFixUTMZone.Value() != vbUnchecked);
}

void Form1::chkErr_Click() {
    // The box means "show messages" and the receiver's setting means "suppress", hence the
    // reversed test; chkFixUTMZone passes its state on directly.
    GPS1.setSuppressMessages(chkErr.Value() == vbUnchecked);
}

// ---- Decoded fields -----------------------------------------------------------------------

std::int64_t Form1::loopNowMs() const {
    // Milliseconds on the event loop's monotonic clock, or -1 without a loop. Callers have to
    // treat a negative value as no time.
    const platform::EventLoop* loop = services().loop;
    return loop ? loop->monotonicMs() : -1;
}

std::int64_t Form1::sentenceStampMs() const {
    // Prefers the arrival recorded by the receiver, because the boxes may be filled some time
    // after the data came in. A negative stamp falls back to the present loop time, which can
    // itself be -1.
    const std::int64_t stamp = GPS1.arrivalMs();
    return stamp >= 0 ? stamp : loopNowMs();
}

void Form1::slotBox_Change(ControlArray<TextBox>& row, int index) {
    TextBox& box = row(index);
    // "0", "." and an empty text all read 0 and hide the slot. Writing a number is thus enough to
    // show it, and no other method has to manage visibility.
    box.setVisible(val(box.Text()) != 0);
}

void Form1::GPS1_SentenceReceived(const std::string& sentence) {
    txtGPSDat.setText(sentence);
}

void Form1::GPS1_GGAData(const std::string& time, const std::string& latitude,
                         const std::string& ns, const std::string& longitude, const std::string& ew,
                         std::int16_t fixQuality, std::int16_t satellites, float hdop,
                         float altitude, const std::string&, float geoid, const std::string&,
                         float dgpsAge, const std::string& station) {
    // Changing this box stamps txtTimeArrivedMs through its handler. Numbers are written with the
    // regional separator, while time and coordinates stay as the texts received.
    txtTime.setText(time);
    txtLat.setText(latitude);
    txtLatNS.setText(ns);
    txtLong.setText(longitude);
    txtLongEW.setText(ew);
    txtFix.setText(intToText(fixQuality));
    txtSat.setText(intToText(satellites));
    txtHDOP.setText(single(hdop));
    txtElev.setText(single(altitude));
    txtGeod.setText(single(geoid));
    txtDGPScor.setText(single(dgpsAge));
    txtDGPSID.setText(station);
}

void Form1::GPS1_GSAData(const std::string& mode, std::int16_t fixMode,
                         const gps::From1<std::int16_t>& sv, float pdop, float hdop, float vdop) {
    txtMode1.setText(mode);
    txtMode2.setText(intToText(fixMode));
    // Satellites count from 1 here, as the slots do. An entry of 0 hides its box through
    // slotBox_Change.
    for (int i = 1; i <= 12; ++i) txtSV(i).setText(intToText(sv(i)));
    txtPDOP.setText(single(pdop));
    txtHDOP2.setText(single(hdop));
    txtVDOP.setText(single(vdop));
}

void Form1::GPS1_GSVData(std::int16_t inView) {
    txtSatView.setText(intToText(inView));
    // Slots above the count in view read 0 (and hide). A count below 0 from a garbled
    // sentence clears all twelve rather than reaching for slots that do not exist.
    for (int i = std::max<int>(inView + 1, 1); i <= 12; ++i) {
        // With 5 in view, slots 6 to 12 are written; with -3 the start is raised from -2 to 1;
        // with 12 or more none are. Each "0" hides its box through slotBox_Change.
        txtSatID(i).setText("0");
        txtSatElev(i).setText("0");
        txtSatAzi(i).setText("0");
        txtSatSNR(i).setText("0");
    }
}

void Form1::GPS1_RMCData(const std::string& time, const std::string& status,
                         const std::string& latitude, const std::string& longitude, float speed,
                         float course, const std::string& date, float magneticVariation) {
    // Stamps rmcArrivedMs through the box's change handler.
    txtTime2.setText(time);
    txtDataStatus.setText(status);
    txtLat2.setText(latitude);
    txtLong2.setText(longitude);
    txtSpeed.setText(single(speed));
    txtTrack.setText(single(course));
    txtDate.setText(date);
    txtMagVari.setText(single(magneticVariation));
}

void Form1::GPS1_VTGData(float trueTrack, float magneticTrack, float knots, float kmh) {
    txtTrackAngle.setText(single(trueTrack));
    txtMagTrack.setText(single(magneticTrack));
    txtSpeedKnots2.setText(single(knots));
    txtSpeedKMPH.setText(single(kmh));
}

void Form1::GPS1_GLLData(const std::string& a, const std::string& b, const std::string& c,
                         const std::string& d, const std::string& e, const std::string& f) {
    txtGLL.setText(a + " " + b + "  -  " + c + " " + d + "  -  " + e + "  -  " + f);
}

void Form1::GPS1_PositionSummary(const std::string& a, const std::string& b, const std::string& c,
                                 const std::string& d, const std::string& e, float x, float y,
                                 float z, const std::string& f) {
    txtGLL.setText(a + "  -  " + b + " " + c + "  -  " + d + " " + e + "  -  " + single(x) +
                   "  -  " + single(y) + "  -  " + single(z) + "  -  " + f);
}

void Form1::GPS1_SentenceText(const std::string& text) {
    txtGLL.setText(text);
}

void Form1::GPS1_OutputSentence(const std::string& id, const gps::From1<std::string>& fields,
                                std::int16_t count) {
    // Only these two sentence types are shown; others leave txtGLL as it was.
    if (id != "$GPVTG" && id != "$GPGGA") return;
    std::string line = id + ": ";
    // Fields count from 1, and each is followed by the separator, the last one too: fields A and B
    // give "$GPVTG: A - B - ".
    for (int i = 1; i <= count; ++i) line += fields(i) + " - ";
    txtGLL.setText(line);
}

void Form1::GPS1_ErrorMessage(std::int16_t code, const std::string& text) {
    // Wall-clock time for the reader of the message; the arrival stamps use the monotonic clock
    // instead.
    const CivilTime now = services().clock->nowLocal();
    char hms[16];
    std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    txtError.setText(std::string(hms) + "  -  " + intToText(code) + " - " + text);
    // This window stays hidden, so a receiver that went away (unplugged, its line hung up)
    // would go unnoticed while the hub shows its last time frozen: say so on standard error,
    // with the way back.
    if (code == kLineFailure && GPS1.lineFailed()) {
        // Both the code and the receiver's own state must confirm the failure before a reopening
        // is arranged. A positive lostPort_ is the mark that reopenLostReceiver looks for, and the
        // speed is the last one given to cmdOpenGPS.
        lostPort_ = GPS1.port();
        lostSpeed_ = openSpeed_;
        if (platform::Diagnostics* diag = services().diagnostics)
            diag->report("gps-port-lost",
                         "GPS receiver lost: " + text + "; it is opened again when it comes back");
    }
}

bool Form1::reopenLostReceiver() {
    // Returns true only when this call has opened the lost port again. Zero means that nothing was
    // lost or that a command has cancelled the reopening.
    if (lostPort_ <= 0) return false;
    platform::SerialPorts* serial = services().serial;
    // Waits for the device to be listed again before touching GPS1, so calls made while it is
    // unplugged have no effect.
    if (!serial || !serial->exists(lostPort_)) return false;
    // Copied because lostPort_ is cleared before the message is built, and the message still needs
    // the number.
    const std::int16_t port = lostPort_;
    const std::int32_t speed = lostSpeed_;
    GPS1.SetPort(port);
    // A device that is back but cannot be opened yet (still busy, still settling) is tried
    // again on the next call.
    if (!GPS1.OpenPort(speed, "N", 8, 1)) return false;
    // Cleared only after a successful open; clearing it earlier would end the retries after one
    // failed attempt.
    lostPort_ = 0;
    if (platform::Diagnostics* diag = services().diagnostics)
        diag->report("gps-port-back", "GPS receiver on COM" + intToText(port) +
                                          " is back: opened again at " + intToText(speed) +
                                          " bit/s");
    return true;
}

void Form1::GPS1_PositionConverted(double longitude, double latitude, double utmX, double utmY,
                                   std::int16_t zone) {
    txtDECLong.setText(dbl(longitude));
    txtDECLat.setText(dbl(latitude));
    txtUTMX.setText(dbl(utmX));
    txtUTMY.setText(dbl(utmY));
    txtZone.setText(intToText(zone));
    double d = 0, m = 0, s = 0;
    // DecimalToDms fills the three variables, and the latitude call reuses them, so the longitude
    // text must be written in between.
    gps::GpsReceiver::DecimalToDms(longitude, d, m, s);
    txtDMSLong.setText(dbl(d) + "  " + dbl(m) + "  " + dbl(s));
    gps::GpsReceiver::DecimalToDms(latitude, d, m, s);
    txtDMSLat.setText(dbl(d) + "  " + dbl(m) + "  " + dbl(s));
}

void Form1::GPS1_UtmZoneChanged(std::int16_t zone) {
    // The box shows the running count and then the new zone: a third change, to zone 32, reads "3
    // 32".
    ++UtmZoneChanges;
    txtUTMChange.setText(intToText(UtmZoneChanges) + "  " + intToText(zone));
}

void Form1::Timer1_Timer() {
    // One copy serves the whole tick, so all cuts come from the same sentence. Position 2 skips
    // the "$", and only sentences starting with GNGGA or GNRMC are used.
    const std::string d = txtGPSDat.Text();
    if (!d.empty() && mid(d, 2, 5) == "GNGGA") {
        // Fixed columns, which presume a time with three decimals and minutes with four. In
        // "$GNGGA,123519.000,4807.0380,N,01131.0000,E,1,08" this cut is "4807.038", giving
        // 48.07038: degrees before the point and minutes after it, not decimal degrees. The
        // longitude cut "01131.000" gives 11.31 in the same form.
        GNSLAT.setText(dbl(cutValue(mid(d, 19, 8)) / 100));
        GNSLONG.setText(dbl(cutValue(mid(d, 31, 9)) / 100));
        // The whole time field, with its fraction, and its arrival go together: at 5 or 10
        // fixes a second the six digits of GNTIME stay while the fraction moves on.
        const std::string field = d.size() > 7 ? d.substr(7, d.find(',', 7) - 7) : "";
        // A tick that finds the same time field keeps the earlier arrival, so the stamp tells when
        // this time first came in rather than when it was last looked at. If no comma follows, the
        // field runs to the end of the sentence.
        if (field != gnTimeText) {
            gnTimeText = field;
            gnTimeArrivedMs = sentenceArrivedMs_;
        }
        GNTIME.setText(mid(d, 8, 6));
        // Forty characters from the time field on, columns 8 to 47, which end with the two
        // satellite digits that SATS takes from columns 46 and 47. Column 44 is the fix digit.
        GNSATS.setText(mid(d, 8, 40));
        SATS.setText(mid(d, 46, 2));
        FIX1.setText(mid(d, 44, 1));
    }
    if (!d.empty() && mid(d, 2, 5) == "GNRMC") {
        // Counts from the end because the fields before the date vary in length. It presumes a
        // tail such as "230394,,,A*68", where the date and the seven characters after it make 13;
        // a filled variation field would shift the cut.
        daterights.setText(right(d, 13));
        // Reads the box written just above, so the order matters; "230394,,,A*68" leaves "230394".
        GNDATE.setText(daterights.Text().substr(0, 6));
    }
}

}  // namespace tolvane::ui
