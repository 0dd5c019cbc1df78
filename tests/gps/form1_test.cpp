// The GPS device window, headless, in virtual time, on scripted serial ports (and, at the
// end, on pseudo-terminals linked as COM ports).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gps/Form1.h"
#include "gps/NmeaSplitter.h"
#include "platform/serial/LinuxSerialPorts.h"
#include "platform/serial/PseudoTerminal.h"
#include "platform/serial/ScriptedSerialPorts.h"
#include "support/AbsentComPorts.h"
#include "support/FormTestBed.h"

using namespace tolvane;
using namespace tolvane::ui;
using namespace std::string_literals;

namespace {

// "$" + body + "*hh": a sentence as a receiver sends it.
std::string sum(const std::string& body) {
    // Adds no line ending, so callers append "\r\n" when the sentence goes through a port. Tests
    // that need a bad checksum write "*00" by hand instead of calling this.
    return tolvane::gps::NmeaSplitter::withChecksum("$" + body);
}

// Follows the port number in the scan log. The leading space parts it from the number, and the
// closing blank line puts the outcome, such as "PORT IN USE", on a line of its own.
const std::string kScanEntry =
    " IF GPS ANTENNA CONNECTED, CHECK USB or 9 PIN D TYPE CABLE, THEN SHUTDOWN TOLVANE TIME "
    "SERVER SOFTWARE OR REBOOT THE COMPUTER, EITHER WAY, WAIT AT LEAST 1 MINUTE BEFORE "
    "RESTARTING THE APPLICATION  \r\n\r\n";

// Each test gets a fresh bed and fresh ports. A port that no test names through ports.device()
// counts as absent, so scans and probes pass over it.
class Form1Test : public ::testing::Test {
  protected:
    // The serial service has to be in place before the first form() call, because the window
    // cannot load without it.
    Form1Test() { bed.services.serial = &ports; }
    // Loads the window on the first call and hands back the same one later, so openOn() and the
    // test body work on one window.
    Form1& form() { return bed.forms.get<Form1>(); }
    // The receiver on COMn sends the sentences; the loop delivers them.
    void receive(int port, const std::string& lines) {
        // Sending only queues the bytes. Without the turn of the loop that follows, the text boxes
        // would still show their old contents.
        ports.send(port, lines);
        bed.loop.processEvents();
    }
    // Creates the device first, since an absent port could not be opened, then goes through the
    // window's own text box and button. A failed ASSERT_TRUE leaves only this helper, not the
    // calling test.
    void openOn(int port) {
        ports.device(port);
        form().txtScanPort.setText(std::to_string(port));
        form().cmdOpenGPS4800.Click();
        ASSERT_TRUE(ports.isOpen(port));
    }

    // Must stand before ports, whose initializer takes bed.loop.
    test::FormTestBed bed;
    platform::ScriptedSerialPorts ports{bed.loop};
};

TEST_F(Form1Test, LoadsHiddenWithItsDesignState) {
    Form1& f = form();
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(f.Caption(), "GPS NMEA Test Application");
    EXPECT_EQ(f.txtScanPort.Text(), "");
    EXPECT_EQ(f.cmdOpenGPS4800.Caption(), "Open GPS");
    EXPECT_EQ(f.cmdScanGPSPort.Caption(), "Scan GPS Port");
    EXPECT_EQ(f.Command1.Caption(), "Scan GPS Port");
    EXPECT_EQ(f.chkErr.Value(), vbChecked);
    EXPECT_EQ(f.chkFixUTMZone.Value(), vbUnchecked);
    EXPECT_TRUE(f.Timer1.Enabled());
    EXPECT_FALSE(f.Timer2.Enabled());
    EXPECT_EQ(f.Timer2.Interval(), 300);
    // Slots are numbered from 1. A slot shows "." and stays hidden until a sentence fills it.
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(f.txtSV(i).Text(), ".");
        EXPECT_FALSE(f.txtSV(i).Visible());
        EXPECT_FALSE(f.txtSatSNR(i).Visible());
    }
    // chkErr is ticked at load, and ticked means messages are shown, so the control must not be
    // suppressing them.
    EXPECT_FALSE(f.GPS1.SuppressMessages());  // the control keeps its own settings
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(Form1Test, FramesCarryTheirCaptionsAndLabels) {
    Form1& f = form();
    // The captions of the labels inside a container, in the order they were made.
    auto labelsOf = [&](const Container& c) {
        std::vector<std::string> out;
        // Containers are compared by address, so only labels placed directly in the frame count.
        // The kind check comes first because it is what makes the cast to Label valid.
        for (Control* ctl : f.Controls())
            if (ctl->kind() == ControlKind::Label && &ctl->container() == &c)
                out.push_back(static_cast<Label*>(ctl)->Caption());
        return out;
    };
    using Captions = std::vector<std::string>;
    // Captions are compared exactly, trailing space in "X " included, and so is the label order.
    // An empty list asserts that the frame holds no label at all.
    const struct {
        Frame& frame;
        const char* caption;
        Captions labels;
    } cases[] = {
        {f.Frame1,
         "GGA - Global Positioning System Fix Data",
         {"UTC Time", "Latitude", "Longitude", "Fix", "N.Sat", "HDOP", "Altitude", "Geoid Sep",
          "DGPS Age", "DGPS ID"}},
        {f.Frame2,
         "GSA - GNSS DOP and Active Satellites",
         {"Mode1", "Mode2", "SV1", "SV2", "SV3", "SV4", "SV5", "SV6", "SV7", "SV8", "SV9", "SV10",
          "SV11", "SV12", "PDOP", "HDOP", "VDOP"}},
        {f.Frame3,
         "GSV - GNSS Satellites in View",
         {"Sat in View", "Sat ID (PRN)", "Elevation", "Azimuth", "SNR", "1", "2", "3", "4", "5",
          "6", "7", "8", "9", "10", "11", "12"}},
        {f.Frame4, "RMC - Recommended Minimum Specific GNSS Data", {}},
        {f.Frame5, "VTG - Course Over Ground and Ground Speed", {}},
        {f.Frame6,
         "Processed Data",
         {"X ", "Y", "Long", "Lat", "Zone", "Position Changed", "UTM Zone Changed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.frame.Caption(), c.caption);
        EXPECT_EQ(labelsOf(c.frame), c.labels);
    }
    EXPECT_EQ(f.Label1.Caption(), "GPS NMEA Protocol Sentence");
    // Every label and box lies inside its frame.
    for (Control* ctl : f.Controls()) {
        for (const auto& c : cases) {
            // Left and Top are measured from the container, so a control is checked only against
            // the frame that holds it.
            if (&ctl->container() != &c.frame) continue;
            EXPECT_GE(ctl->Left(), 0) << ctl->Name();
            EXPECT_GE(ctl->Top(), 0) << ctl->Name();
            EXPECT_LE(ctl->Left() + ctl->Width(), c.frame.Width()) << ctl->Name();
            EXPECT_LE(ctl->Top() + ctl->Height(), c.frame.Height()) << ctl->Name();
        }
        // Runs for controls in any container, framed or not; for a framed one the offset is still
        // the one within its frame.
        EXPECT_LE(ctl->Top() + ctl->Height(), f.Height()) << ctl->Name();
    }
}

// Raises the control's event by hand, without a scan. Status 0 starts an entry, and -2, -3 and -1
// append an outcome to it.
TEST_F(Form1Test, ScanLogFollowsTheScanStatusEvents) {
    Form1& f = form();
    f.GPS1.ScanStatus(3, 0);
    f.GPS1.ScanStatus(3, -2);
    EXPECT_EQ(f.txtScanStatus.Text(), "SCANNING PORT #: 3" + kScanEntry + "PORT IN USE\r\n\r\n");
    f.GPS1.ScanStatus(4, 0);
    f.GPS1.ScanStatus(4, -3);
    f.GPS1.ScanStatus(5, 0);
    f.GPS1.ScanStatus(5, -1);
    f.GPS1.ScanStatus(5, 7);  // any other status changes nothing
    EXPECT_EQ(f.txtScanStatus.Text(), "SCANNING PORT #: 3" + kScanEntry + "PORT IN USE\r\n\r\n" +
                                          "SCANNING PORT #: 4" + kScanEntry +
                                          "INVALID PORT\r\n\r\n" + "SCANNING PORT #: 5" +
                                          kScanEntry + "GPS Not Found\r\n\r\n");
    // Status 1 replaces the whole log rather than adding to it, so the three earlier entries are
    // gone.
    f.GPS1.ScanStatus(6, 1);
    EXPECT_EQ(f.txtScanStatus.Text(), "GPS FOUND, CHANGE BAUD RATE IF NO DATA RECEIVED\r\n");
}

TEST_F(Form1Test, ScanButtonKeepsThePortFoundAndOpensNothing) {
    ports.device(2);  // silent
    // A complete GGA with a valid checksum gives the scan something to recognise on port 5, while
    // port 2 opens but says nothing.
    ports.device(5).greeting =
        sum("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\r\n";
    Form1& f = form();
    f.cmdScanGPSPort.Click();
    EXPECT_EQ(f.txtScanPort.Text(), "5");
    // The button's scan leaves the log empty; the log texts are tested by raising ScanStatus
    // directly.
    EXPECT_EQ(f.txtScanStatus.Text(), "");
    EXPECT_FALSE(ports.isOpen(5));
    EXPECT_FALSE(ports.isOpen(6));
    // openedWith gains an entry for each open, so a size of 1 shows that the scan did not reopen
    // the port after finding the receiver.
    EXPECT_EQ(ports.device(5).openedWith.size(), 1u);  // the scan's own listen only
    EXPECT_EQ(f.GPS1.port(), 5);
    // The hub's open button then opens that very port.
    f.cmdOpenGPS9600.Click();
    EXPECT_TRUE(ports.isOpen(5));
    EXPECT_EQ(ports.device(5).openedWith.back(), "9600,N,8,1");
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// No device exists here, so the scan runs out of ports and reports 0, which stands for "none
// found".
TEST_F(Form1Test, ScanWithoutReceiverWritesZero) {
    Form1& f = form();
    f.cmdScanGPSPort.Click();
    EXPECT_EQ(f.txtScanPort.Text(), "0");
    EXPECT_EQ(f.txtScanStatus.Text(), "");
    EXPECT_FALSE(f.GPS1.isOpen());
}

TEST_F(Form1Test, OpenButtonsOpenThePortInTxtScanPort) {
    for (int p : {2, 3}) ports.device(p);
    Form1& f = form();
    // Empty: the 9600 button calls nothing; 4800 only closes.
    f.txtScanPort.setText("2");
    f.cmdOpenGPS1200.Click();
    ASSERT_TRUE(ports.isOpen(2));
    f.txtScanPort.setText("");
    f.cmdOpenGPS9600.Click();
    EXPECT_TRUE(ports.isOpen(2));
    f.cmdOpenGPS4800.Click();
    EXPECT_FALSE(ports.isOpen(2));

    const struct {
        CommandButton& button;
        const char* settings;
    } cases[] = {
        {f.cmdOpenGPS1200, "1200,N,8,1"},   {f.cmdOpenGPS2400, "2400,N,8,1"},
        {f.cmdOpenGPS4800, "4800,N,8,1"},   {f.cmdOpenGPS9600, "9600,N,8,1"},
        {f.cmdOpenGPS19200, "19200,N,8,1"}, {f.cmdOpenGPS38400, "38400,N,8,1"},
    };
    f.txtScanPort.setText("3");
    // The port is not closed between presses, so each button must reopen an already open port with
    // its own speed. back() is the latest open.
    for (const auto& c : cases) {
        c.button.Click();
        EXPECT_TRUE(ports.isOpen(3));
        EXPECT_EQ(ports.device(3).openedWith.back(), c.settings);
    }
    f.cmdCloseGPS.Click();
    f.cmdCloseGPS.Click();  // pressing again when closed does no harm
    EXPECT_FALSE(ports.isOpen(3));
    // Port 0 is what a fruitless scan writes, so pressing an open button after one must open
    // nothing and raise no error.
    f.txtScanPort.setText("0");
    f.cmdOpenGPS19200.Click();
    EXPECT_FALSE(f.GPS1.isOpen());
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(Form1Test, ProbeFindsTheReceiverOnItsOwnPort) {
    // The checksum of this text is not 00, so a decoder would reject the sentence, yet the probe
    // accepts it.
    ports.device(5).greeting = "$GNRMC,1*00\r\n";  // the probe looks for the text only
    Form1& f = form();
    f.txtScanPort.setText("0");
    f.Command1.Click();
    // Text1 shows the port the probe stopped at, while txtScanPort changes only when a receiver is
    // found. Here both end at 5.
    EXPECT_EQ(f.Text1.Text(), "5");
    EXPECT_EQ(f.txtScanPort.Text(), "5");
    EXPECT_FALSE(ports.isOpen(5));
}

// Covers the ways a port can fail to answer: silent, busy, talking without a known sentence, and
// absent. None may stop the probe before port 20.
TEST_F(Form1Test, ProbeWithoutReceiverEndsAtTwentyAndLeavesThePort) {
    ports.device(3);                          // silent
    ports.device(4).inUse = true;             // busy
    ports.device(6).greeting = "$PGRME\r\n";  // talks, but not GPS sentences
    Form1& f = form();
    f.txtScanPort.setText("0");
    f.Command1.Click();
    EXPECT_EQ(f.Text1.Text(), "20");
    // Still the "0" written before the probe, so a fruitless run does not overwrite the port
    // setting.
    EXPECT_EQ(f.txtScanPort.Text(), "0");
}

TEST_F(Form1Test, ProbeTimerRunsTheProbeOnEachTick) {
    Form1& f = form();
    f.txtScanPort.setText("0");
    f.Timer2.setEnabled(true);
    // Timer2's interval is 300, so each advance of 300 gives one tick and one probe run.
    bed.advance(300);
    EXPECT_EQ(f.Text1.Text(), "20");
    // The device appears between two ticks, so finding port 7 proves that the second tick probed
    // again from the start.
    ports.device(7).greeting = "$GPGSV\r\n";
    bed.advance(300);
    EXPECT_EQ(f.txtScanPort.Text(), "7");
    // Stops the timer so that no further probe runs while the test ends.
    f.Timer2.setEnabled(false);
}

TEST_F(Form1Test, DecodedFieldsAreWrittenByTheirEvents) {
    openOn(1);
    Form1& f = form();
    const std::string gga =
        sum("GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,2.5,0123");
    // Four sentences arrive in one read and must be split apart. Their order matters: the RMC
    // summary checked below carries the altitude 545.4, which only the GGA before it supplied.
    receive(1, gga + "\r\n" + sum("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") + "\r\n" +
                   sum("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W") +
                   "\r\n" + sum("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K") + "\r\n");
    EXPECT_EQ(f.txtTime.Text(), "123519.00");
    EXPECT_EQ(f.txtLat.Text(), "4807.038");
    EXPECT_EQ(f.txtLatNS.Text(), "N");
    EXPECT_EQ(f.txtLong.Text(), "01131.000");
    EXPECT_EQ(f.txtLongEW.Text(), "E");
    EXPECT_EQ(f.txtFix.Text(), "1");
    // Numeric fields lose their leading zeros, "08" to "8" and later "022.4" to "22.4", while the
    // DGPS station "0123" is kept as text.
    EXPECT_EQ(f.txtSat.Text(), "8");
    EXPECT_EQ(f.txtHDOP.Text(), "0.9");
    EXPECT_EQ(f.txtElev.Text(), "545.4");
    EXPECT_EQ(f.txtGeod.Text(), "46.9");
    EXPECT_EQ(f.txtDGPScor.Text(), "2.5");
    EXPECT_EQ(f.txtDGPSID.Text(), "0123");
    EXPECT_EQ(f.txtMode1.Text(), "A");
    EXPECT_EQ(f.txtMode2.Text(), "3");
    // After the two modes the GSA lists 04, 05, nothing, 09, 12. Slot 5 is therefore 12 and
    // visible, and the empty slot 3 reads "0" and is hidden.
    EXPECT_EQ(f.txtSV(5).Text(), "12");
    EXPECT_EQ(f.txtSV(3).Text(), "0");
    EXPECT_TRUE(f.txtSV(5).Visible());
    EXPECT_FALSE(f.txtSV(3).Visible());
    EXPECT_EQ(f.txtPDOP.Text(), "2.5");
    EXPECT_EQ(f.txtVDOP.Text(), "2.1");
    EXPECT_EQ(f.txtTime2.Text(), "123519");
    EXPECT_EQ(f.txtDataStatus.Text(), "A");
    EXPECT_EQ(f.txtSpeed.Text(), "22.4");
    EXPECT_EQ(f.txtTrack.Text(), "84.4");
    EXPECT_EQ(f.txtDate.Text(), "230394");
    EXPECT_EQ(f.txtMagVari.Text(), "3.1");
    EXPECT_EQ(f.txtTrackAngle.Text(), "54.7");
    EXPECT_EQ(f.txtSpeedKMPH.Text(), "10.2");
    // Holds the last sentence received, without its line ending.
    EXPECT_EQ(f.txtGPSDat.Text(), sum("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"));
    // The RMC's summary was the last of the txtGLL writers.
    EXPECT_EQ(f.txtGLL.Text(),
              "123519  -  4807.038 N  -  01131.000 E  -  545.4  -  22.4  -  84.4  -  230394");
    // Position in decimal degrees, UTM and degrees-minutes-seconds.
    EXPECT_EQ(f.txtDECLat.Text(), "48.1173");
    // 01131.000 is 11 degrees 31 minutes, and 31 / 60 = 0.5166667. Likewise 4807.038 is 48 + 7.038
    // / 60 = 48.1173, with 0.038 * 60 = 2.28 seconds.
    EXPECT_EQ(f.txtDECLong.Text(), "11.5166667");
    // UTM zones are 6 degrees wide, counted from 180 West: (11.5167 + 180) / 6 = 31.9, so the
    // position lies in the 32nd.
    EXPECT_EQ(f.txtZone.Text(), "32");
    EXPECT_EQ(f.txtDMSLat.Text(), "48  7  2.28");
    EXPECT_EQ(f.txtDMSLong.Text(), "11  31  0");
    EXPECT_EQ(f.txtUTMChange.Text(), "1  32");
    EXPECT_EQ(f.txtPosChange.Text(), "");
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(Form1Test, PositionTextsReadAsDegreesMinutesAndSecondsWithoutNoise) {
    struct Case {
        const char* lat;
        const char* ns;
        const char* lon;
        const char* ew;
        const char* decLat;
        const char* dmsLat;
        const char* decLong;
        const char* dmsLong;
    };
    // West and south turn negative, and the sign sits on the first part that is not zero: 0.5723
    // minutes West gives "0  0  -34.338", but 33 degrees South gives "-33  45  59.999". Seconds
    // are rounded to three places: 0.00001 minutes is 0.0006 seconds and reads 0.001, while
    // 59.9994 stays 59.999 and does not carry into the minutes.
    const Case cases[] = {
        {"5128.3012", "N", "01131.000", "E", "51.4716867", "51  28  18.072", "11.5166667",
         "11  31  0"},
        {"5128.3012", "N", "00000.5723", "W", "51.4716867", "51  28  18.072", "-0.0095383",
         "0  0  -34.338"},
        // Within a few metres of the prime meridian and the equator: no exponent.
        {"0000.0023", "S", "00000.0023", "E", "-0.0000383", "0  0  -0.138", "0.0000383",
         "0  0  0.138"},
        {"3345.99999", "S", "15112.0000", "E", "-33.7666665", "-33  45  59.999", "151.2",
         "151  12  0"},
        {"4500.00001", "N", "00059.99999", "E", "45.0000002", "45  0  0.001", "0.9999998",
         "0  59  59.999"},
    };
    openOn(1);
    Form1& f = form();
    // The same window takes all the cases in turn, so each GGA must also replace a sign or zero
    // left by the one before.
    for (const Case& c : cases) {
        receive(1, sum(std::string("GPGGA,123519.00,") + c.lat + "," + c.ns + "," + c.lon + "," +
                       c.ew + ",1,08,0.9,545.4,M,46.9,M,,") +
                       "\r\n");
        EXPECT_EQ(f.txtDECLat.Text(), c.decLat) << c.lat;
        EXPECT_EQ(f.txtDMSLat.Text(), c.dmsLat) << c.lat;
        EXPECT_EQ(f.txtDECLong.Text(), c.decLong) << c.lon;
        EXPECT_EQ(f.txtDMSLong.Text(), c.dmsLong) << c.lon;
    }
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(Form1Test, SatelliteSlotsFollowTheCountInView) {
    openOn(1);
    Form1& f = form();
    // Slots get a number only through a GSA here; GSV writes "0" above the count in view.
    for (int i = 1; i <= 12; ++i) f.txtSatID(i).setText("7");
    // The count in view is 09. The sentence lists satellites 20, 11, 6 and 14, none of which is
    // the seeded 7, so slots 1 to 9 must keep their 7 and only 10 to 12 are cleared.
    receive(1, sum("GPGSV,3,1,09,20,76,058,40,11,73,252,,06,41,274,,14,41,185,") + "\r\n");
    EXPECT_EQ(f.txtSatView.Text(), "9");
    for (int i = 1; i <= 9; ++i) EXPECT_EQ(f.txtSatID(i).Text(), "7") << i;
    for (int i = 10; i <= 12; ++i) {
        EXPECT_EQ(f.txtSatID(i).Text(), "0");
        EXPECT_EQ(f.txtSatSNR(i).Text(), "0");
        EXPECT_FALSE(f.txtSatID(i).Visible());
    }
    f.txtSatID(11).setText("7");
    // With 12 in view no slot lies above the count, so slot 11 would keep its 7; the -4 that
    // follows is what clears it.
    receive(1, sum("GPGSV,1,1,12") + "\r\n" + sum("GPGSV,1,1,-4") + "\r\n");
    EXPECT_EQ(f.txtSatID(11).Text(), "0");  // a count below 0 clears every slot
    // GSA: a 0 in element 5 hides txtSV(5); a later number shows it again.
    receive(1, sum("GPGSA,A,3,1,2,3,4,0,6,,,,,,,1,1,1") + "\r\n");
    EXPECT_FALSE(f.txtSV(5).Visible());
    receive(1, sum("GPGSA,A,3,1,2,3,4,5,6,,,,,,,1,1,1") + "\r\n");
    EXPECT_TRUE(f.txtSV(5).Visible());
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// Writes txtGPSDat directly, so no port or decoder takes part. An advance of 100 is enough for
// Timer1 to tick and cut the text.
TEST_F(Form1Test, Timer1CutsGnSentencesAtFixedColumns) {
    Form1& f = form();
    f.txtGPSDat.setText(sum("GNGGA,123519.000,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,"));
    bed.advance(100);
    EXPECT_EQ(f.GNTIME.Text(), "123519");
    // The cut is the raw field divided by 100, 4807.0380 to 48.07038. That is degrees and minutes
    // side by side, not the decimal degrees 48.1173 that txtDECLat shows.
    EXPECT_EQ(f.GNSLAT.Text(), "48.07038");
    EXPECT_EQ(f.GNSLONG.Text(), "11.31");
    EXPECT_EQ(f.FIX1.Text(), "1");
    EXPECT_EQ(f.SATS.Text(), "08");
    // Runs from the time through the satellite count, 40 characters starting right after
    // "$GNGGA,".
    EXPECT_EQ(f.GNSATS.Text(), "123519.000,4807.0380,N,01131.0000,E,1,08");
    f.txtGPSDat.setText(sum("GNRMC,123519.000,A,4807.0380,N,01131.0000,E,0.0,0.0,230394,,,A"));
    bed.advance(100);
    EXPECT_EQ(f.GNDATE.Text(), "230394");
    // Only the first ten characters are compared; whatever follows them in the box is left open.
    EXPECT_EQ(f.daterights.Text().substr(0, 10), "230394,,,A");
    // A GP sentence changes no GN field.
    f.txtGPSDat.setText(sum("GPGGA,010203.000,1111.1111,S,02222.2222,W,2,05,0.9,545.4,M,46.9,M,,"));
    bed.advance(100);
    EXPECT_EQ(f.GNTIME.Text(), "123519");
    EXPECT_EQ(f.FIX1.Text(), "1");
    // A short GN sentence gives short cuts and no error.
    f.txtGPSDat.setText("$GNGGA,12");
    bed.advance(100);
    EXPECT_EQ(f.GNTIME.Text(), "12");
    // A cut past the end of the text is empty. Fields read as numbers then show "0", while plain
    // text fields such as FIX1 stay empty.
    EXPECT_EQ(f.GNSLAT.Text(), "0");
    EXPECT_EQ(f.FIX1.Text(), "");
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

// Covers exponents too large, too small and negative. In the second case the d must count as an
// exponent letter too, since reading only the 9 would give 0.09.
TEST_F(Form1Test, Timer1CutsThatDoNotFitANumberReadZero) {
    // The receiver's bytes reach the cuts unchecked: a number too large for any value must not
    // end the program.
    const struct {
        std::string body;
        const char* lat;
        const char* lon;
    } cases[] = {
        {"GNGGA,123519.000,1e999999,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,", "0", "11.31"},
        {"GNGGA,123519.000,4807.0380,N,9d9999999,E,1,08,0.9,545.4,M,46.9,M,,", "48.07038", "0"},
        {"GNGGA,123519.000,-1E99999,N,-1e400000,E,1,08,0.9,545.4,M,46.9,M,,", "0", "0"},
        {"GNGGA,123519.000,1e-99999,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,", "0", "11.31"},
    };
    Form1& f = form();
    // A latitude one character short moves the rest one column left. The longitude cut then starts
    // at "1131.0000" without its leading zero, which still reads 11.31.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        f.txtGPSDat.setText(sum(c.body));
        bed.advance(100);
        ASSERT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
        EXPECT_EQ(f.GNSLAT.Text(), c.lat);
        EXPECT_EQ(f.GNSLONG.Text(), c.lon);
        EXPECT_EQ(f.GNTIME.Text(), "123519");
    }
}

TEST_F(Form1Test, TxtGllWriters) {
    openOn(1);
    Form1& f = form();
    receive(1, sum("GPGLL,4916.45,N,12311.12,W,225444,A") + "\r\n");
    EXPECT_EQ(f.txtGLL.Text(), "4916.45 N  -  12311.12 W  -  225444  -  A");
    // A PGRME sentence is copied to txtGLL whole, checksum included, unlike the GLL summary built
    // from decoded fields.
    receive(1, sum("PGRME,15.0,M,45.0,M,25.0,M") + "\r\n");
    EXPECT_EQ(f.txtGLL.Text(), sum("PGRME,15.0,M,45.0,M,25.0,M"));
    // From here on a GPVTG is listed in txtGLL. Its fields appear as sent, so "054.7" keeps its
    // zero, and a separator follows even the last one.
    f.cmdAddOutput.Click();
    receive(1, sum("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K") + "\r\n");
    EXPECT_EQ(f.txtGLL.Text(), "$GPVTG: 054.7 - T - 034.4 - M - 005.5 - N - 010.2 - K - ");
    // OutputSentence for "$GPRMC" leaves txtGLL as it was (the RMC summary still writes it).
    f.GPS1.AddOutput("$GPRMC");
    const std::string before = f.txtGLL.Text();
    // The event is raised directly, so no RMC is decoded and no summary can hide a change made by
    // the handler.
    f.GPS1.OutputSentence("$GPRMC", gps::From1<std::string>({"1"}), 1);
    EXPECT_EQ(f.txtGLL.Text(), before);
}

TEST_F(Form1Test, ErrorMessagesCarryThePcTime) {
    openOn(1);
    Form1& f = form();
    receive(1, "$GPGGA,1*00\r\n");
    // The bed's clock stands at 12:00:00 UTC, which is local time in the test zone or not:
    // the text starts with hh:mm:ss either way.
    const std::string e = f.txtError.Text();
    // Guards the index and substr below: the first 8 characters are the time, and the message
    // starts after them.
    ASSERT_GE(e.size(), 13u);
    EXPECT_EQ(e[2], ':');
    EXPECT_EQ(e.substr(8), "  -  1 - checksum error: $GPGGA,1*00");
    // Unticking "Error / Event Message" silences the control.
    f.chkErr.setValue(vbUnchecked);
    EXPECT_TRUE(f.GPS1.SuppressMessages());
    // Clears the earlier message, so that an empty box afterwards shows that nothing new was
    // written.
    f.txtError.setText("");
    receive(1, "$GPGGA,1*00\r\n");
    EXPECT_EQ(f.txtError.Text(), "");
    f.chkErr.setValue(vbChecked);
    EXPECT_FALSE(f.GPS1.SuppressMessages());
}

TEST_F(Form1Test, ReceiverCommandButtons) {
    openOn(1);
    Form1& f = form();
    f.cmdSendInput.Click();
    // Compares everything written to the port so far, so opening it must not have sent anything by
    // itself.
    EXPECT_EQ(ports.device(1).written, "$PSRF103,01,00,01,01*24\r\n");
    f.txtSetUTMZone.setText("33");
    f.cmdSetUTMZone.Click();
    EXPECT_EQ(f.GPS1.UTMZone(), 33);
    // An empty box is ignored and the zone stays 33, unlike text that is not a number, which is a
    // run-time error.
    f.txtSetUTMZone.setText("");
    f.cmdSetUTMZone.Click();
    EXPECT_EQ(f.GPS1.UTMZone(), 33);
    f.chkFixUTMZone.setValue(vbChecked);
    EXPECT_TRUE(f.GPS1.FixUTMZone());
    // Longitude 11.5 East belongs to zone 32, so the 33 shown can only come from the fixed zone.
    receive(1, sum("GPGGA,1,4807.038,N,01131.000,E,1,05,1.0,34.0,M,0.0,M,,") + "\r\n");
    EXPECT_EQ(f.txtZone.Text(), "33");
    f.chkFixUTMZone.setValue(vbUnchecked);
    EXPECT_FALSE(f.GPS1.FixUTMZone());
    f.cmdResetOutput.Click();
    f.cmdClearDriver.Click();
    f.cmdProNMEA.Click();  // no file name: nothing
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(Form1Test, ATextThatIsNotAZoneIsARunTimeError) {
    Form1& f = form();
    f.txtSetUTMZone.setText("3x");
    // dispatch() runs the click as a handler of this form, so the error is recorded in failed()
    // instead of escaping into the test.
    bed.forms.dispatch(&f, [&] { f.cmdSetUTMZone.Click(); });
    EXPECT_TRUE(bed.forms.failed());
}

TEST_F(Form1Test, EveryCaptureGoesThroughTheWindow) {
    // Real receivers' bytes, cut into reads of a few lines, with Timer1 ticking between them:
    // no handler and no cut fails on any of them.
    const std::string dir = std::string(TOLVANE_TESTDATA_DIR) + "/nmea/";
    int captures = 0, gnTimes = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".log") continue;
        SCOPED_TRACE(e.path().filename().string());
        ++captures;
        // A new bed and window for each capture, so that a GNTIME left by one file is not counted
        // for the next. The bed comes first because the ports use its loop.
        test::FormTestBed b;
        platform::ScriptedSerialPorts p{b.loop};
        b.services.serial = &p;
        Form1& f = b.forms.get<Form1>();
        p.device(1);
        f.txtScanPort.setText("1");
        f.cmdOpenGPS4800.Click();
        // Binary mode keeps each line's "\r" as recorded; getline removes only the "\n", which is
        // put back below.
        std::ifstream in(e.path(), std::ios::binary);
        std::string chunk;
        int lines = 0;
        for (std::string line; std::getline(in, line);) {
            chunk += line + "\n";
            // Sends after every third line. Shorter groups stay in chunk, and the last one or two
            // lines go out after the loop.
            if (++lines % 3 != 0) continue;
            p.send(1, chunk);
            chunk.clear();
            b.advance(100);
            ASSERT_FALSE(b.forms.failed()) << b.forms.fatalError();
        }
        p.send(1, chunk);
        b.advance(100);
        EXPECT_FALSE(b.forms.failed()) << b.forms.fatalError();
        EXPECT_FALSE(f.txtGPSDat.Text().empty());
        gnTimes += !f.GNTIME.Text().empty();
    }
    // Without this check an empty or misplaced folder would let the test pass with nothing read.
    EXPECT_GT(captures, 0);  // every capture in the folder, however many
    EXPECT_GE(gnTimes, 3);   // at least the three captures with GNGGA sentences
}

// The window on real serial devices: every COM port is absent unless a test links a
// pseudo-terminal to it.
class Form1OnPty : public ::testing::Test {
  protected:
    // In SetUp rather than the constructor, because ASSERT_TRUE needs a function returning void.
    // The service must be set before a test loads the window.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        portsDir_ = test::makeAbsentComPorts(dir_.path().toStdString());
        bed.services.serial = &ports;
    }
    // The terminals are held by pointer, so a returned reference stays valid when later calls make
    // the vector grow. EXPECT is used because ASSERT cannot return from a function with a result.
    platform::PseudoTerminal& pty(int port) {
        ptys_.push_back(std::make_unique<platform::PseudoTerminal>());
        platform::PseudoTerminal& p = *ptys_.back();
        EXPECT_TRUE(p.ok()) << p.error();
        EXPECT_TRUE(p.linkAs(portsDir_, port));
        return p;
    }
    // Nobody holds COMn any more.
    bool free(int port) {
        // Tries to open the port itself, which fails while another holder has it, and closes it
        // again so that the check does not keep the port busy.
        auto probe = ports.createPort();
        probe->setCommPort(port);
        const bool ok = probe->open().ok();
        probe->close();
        return ok;
    }

    // Declared first because the ports path is built from it, and so destroyed last, after
    // everything that uses the directory.
    QTemporaryDir dir_;
    std::string portsDir_;
    // The devices outlive the window, so no port stays open on a device that has gone.
    std::vector<std::unique_ptr<platform::PseudoTerminal>> ptys_;
    // Built before SetUp runs, from the directory path alone; the entries in that directory are
    // made afterwards.
    platform::LinuxSerialPorts ports{dir_.path().toStdString() + "/ports"};
    test::FormTestBed bed;
};

TEST_F(Form1OnPty, ProbeFindsTheAnsweringPortAndLetsEveryPortGo) {
    pty(2);  // silent
    platform::PseudoTerminal& busy = pty(3);
    ASSERT_TRUE(busy.holdExclusively());
    // The text would satisfy the probe, so only the exclusive hold keeps port 3 from being chosen.
    ASSERT_TRUE(busy.send("$GPGGA,1\r\n"));  // talks, but another program holds it
    // The s suffix keeps the full length. As a plain C string the text would end at its leading
    // zero byte and nothing would be sent. The probe must find the sentence behind the noise.
    ASSERT_TRUE(pty(6).send("\x00garbage $GNRMC,1*00\r\n"s));
    Form1& f = bed.forms.get<Form1>();
    f.txtScanPort.setText("0");
    f.Command1.Click();
    EXPECT_EQ(f.Text1.Text(), "6");
    EXPECT_EQ(f.txtScanPort.Text(), "6");
    EXPECT_TRUE(free(2));
    EXPECT_TRUE(free(6));
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(Form1OnPty, ScanOpenDecodeAndCloseTwice) {
    pty(1);  // silent
    platform::PseudoTerminal& receiver = pty(4);
    const std::string gga =
        sum("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") + "\r\n";
    // Sent before anyone listens, so the bytes wait in the terminal until the scan opens port 4.
    ASSERT_TRUE(receiver.send(gga));
    Form1& f = bed.forms.get<Form1>();
    f.cmdScanGPSPort.Click();
    EXPECT_EQ(f.txtScanPort.Text(), "4");
    EXPECT_EQ(f.txtScanStatus.Text(), "");
    EXPECT_TRUE(free(4));  // the scan let it go and opened nothing

    f.cmdOpenGPS9600.Click();
    EXPECT_EQ(receiver.lineSettings(), "9600,N,8,1");
    // Sent a second time because the scan has already read the first copy.
    ASSERT_TRUE(receiver.send(gga));
    // Real devices deliver in real time, so the loop is turned with short waits until the time
    // appears, at most 200 times so that a failure cannot hang the test.
    for (int i = 0; i < 200 && f.txtTime.Text().empty(); ++i) {
        bed.loop.processEvents();
        bed.loop.blockFor(5);
    }
    EXPECT_EQ(f.txtTime.Text(), "123519");
    EXPECT_EQ(f.txtGPSDat.Text(), gga.substr(0, gga.size() - 2));
    f.cmdCloseGPS.Click();
    f.cmdCloseGPS.Click();
    EXPECT_TRUE(free(4));
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST_F(Form1OnPty, AReceiverThatHangsUpIsReportedWithItsPortAndMarkedLost) {
    Form1& f = bed.forms.get<Form1>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        platform::PseudoTerminal& receiver = pty(5);
        f.txtScanPort.setText("5");
        f.cmdOpenGPS4800.Click();
        ASSERT_TRUE(f.GPS1.isOpen());
        receiver.hangUp();
        // The loss is noticed only while the loop runs, so this waits, within a limit, for the
        // control to close the port itself.
        for (int i = 0; i < 200 && f.GPS1.isOpen(); ++i) {
            bed.loop.processEvents();
            bed.loop.blockFor(5);
        }
        ASSERT_FALSE(f.GPS1.isOpen());
        EXPECT_TRUE(f.receiverLost());
        // Frees the name COM5, so that the next round can link a new terminal under it.
        std::filesystem::remove(portsDir_ + "/COM5");
        // Puts one virtual second between the two losses, well inside the minute in which a
        // repeated report is held back.
        bed.advance(round == 0 ? 1000 : 0);
    }
    // One report for two losses within the minute: on standard error, naming the port, the
    // reason and that it is opened again when it comes back.
    const auto& reported = bed.diagnostics.reported();
    ASSERT_EQ(reported.size(), 1u);
    const std::string& r = reported[0];
    EXPECT_NE(r.find("COM5"), std::string::npos) << r;
    EXPECT_NE(r.find("failed and was closed: "), std::string::npos) << r;
    EXPECT_NE(r.find("opened again when it comes back"), std::string::npos) << r;
    // Closing the port by hand forgets the lost receiver.
    f.cmdCloseGPS.Click();
    EXPECT_FALSE(f.receiverLost());
    // First and last position are equal only if COM5 does not appear a second time in the output.
    EXPECT_EQ(bed.diagnosticsOut.str().find("COM5"), bed.diagnosticsOut.str().rfind("COM5"));
    EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
}

TEST(Form1Load, WithoutSerialPortsTheWindowCannotLoad) {
    test::FormTestBed bed;
    // There is no form yet to own the call, hence nullptr. bed.services.serial is left unset, and
    // the failed load is recorded in failed().
    bed.forms.dispatch(nullptr, [&] { bed.forms.get<Form1>(); });
    EXPECT_TRUE(bed.forms.failed());
}

}  // namespace
