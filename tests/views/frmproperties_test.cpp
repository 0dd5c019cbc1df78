// The serial-port settings dialog on the hub's MSComm1, against pseudo-terminals standing for
// the serial devices: what the load step shows, OK with its closing, renumbering and
// reopening, its error box, and Cancel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "gps/frmProperties.h"
#include "hub/HubBed.h"
#include "platform/serial/LinuxSerialPorts.h"
#include "platform/serial/PseudoTerminal.h"

namespace tolvane::viewstest {
namespace {

using hubtest::HubBed;
using hubtest::TempDir;

// Drives the settings dialog through its controls and compares three places afterwards: the hub's
// MSComm1, the stored "Properties" keys and the pseudo-terminal at the far end. COM numbers are
// looked up as links in a temporary folder, where 3 and 5 lead to live terminals and 7 leads
// nowhere. Each test first puts MSComm1 into a known state, then opens the dialog, because the
// load step copies that state into the lists. Clicking OK or Cancel then decides whether the
// choices reach the control and the store.
class FrmPropertiesTest : public ::testing::Test {
  protected:
    // The serial service has to be in place before SetUp loads the hub, so that MSComm1 opens its
    // ports in this folder and not on the machine's real devices.
    FrmPropertiesTest() : ports(portsDir.path()) {
        comA.linkAs(portsDir.path(), 3);
        comB.linkAs(portsDir.path(), 5);
        // COM7 names a device that is not there.
        symlink("/nonexistent/ttyGPS", (portsDir.path() + "/COM7").c_str());
        h.bed.services.serial = &ports;
    }
    // The terminals are checked here and not in the constructor, because a fatal assertion needs a
    // function it can return from; a failure here also skips the test body.
    void SetUp() override {
        ASSERT_TRUE(comA.ok()) << comA.error();
        ASSERT_TRUE(comB.ok()) << comB.error();
        h.loadHub();
        ASSERT_TRUE(h.hub().MSComm1);
    }
    platform::SerialPort& comm() { return *h.hub().MSComm1; }
    ui::frmProperties& open() { return h.bed.forms.show<ui::frmProperties>(); }
    // The default "-" stands for a key that was never written, so a test can tell "not stored"
    // from any value OK would store.
    std::string stored(const char* key) { return h.settings.ReadSetting("Properties", key, "-"); }

    // Order matters: ports is built from portsDir's path, so the folder comes first. The hub bed
    // comes last and is therefore destroyed first, while the ports it points to still exist.
    TempDir portsDir;
    platform::PseudoTerminal comA, comB;
    platform::LinuxSerialPorts ports;
    HubBed h;
};

TEST_F(FrmPropertiesTest, TheLoadStepShowsThePortsSettings) {
    struct Case {
        const char* settings;
        int port, handshaking;
        const char *speed, *parity, *dataBits, *stopBits;
    };
    // Parity letters come in both cases and the flow values cover 0 to 3. Ports such as 12 and 16
    // have no device, which does no harm because this test never opens the port.
    const Case cases[] = {
        {"9600,n,8,1", 3, 0, "9600", "None", "8", "1"},
        {"19200,o,7,1.5", 5, 2, "19200", "Odd", "7", "1.5"},
        {"4800,E,6,2", 16, 3, "4800", "Even", "6", "2"},
        {"115200,M,5,1", 1, 1, "115200", "Mark", "5", "1"},
        {"300,s,8,1.5", 12, 0, "300", "Space", "8", "1.5"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(comm().setSettings(c.settings).ok()) << c.settings;
        ASSERT_TRUE(comm().setCommPort(c.port).ok());
        ASSERT_TRUE(comm().setHandshaking(c.handshaking).ok());
        auto& d = open();
        EXPECT_EQ(d.cboSpeed.Text(), c.speed) << c.settings;
        EXPECT_EQ(d.cboParity.Text(), c.parity) << c.settings;
        EXPECT_EQ(d.cboDataBits.Text(), c.dataBits) << c.settings;
        EXPECT_EQ(d.cboStopBits.Text(), c.stopBits) << c.settings;
        EXPECT_EQ(d.cboPort.Text(), "Com" + std::to_string(c.port));
        EXPECT_EQ(d.cboPort.ListCount(), 16);
        EXPECT_EQ(d.cboSpeed.ListCount(), 16);
        // The option's index is the handshaking value itself: for "19200,o,7,1.5" with handshaking
        // 2, optFlow(2) must be the one set.
        EXPECT_TRUE(d.optFlow(c.handshaking).Value());
        EXPECT_EQ(d.FlowControl, c.handshaking);
        EXPECT_TRUE(d.optEcho(0).Value());
        EXPECT_FALSE(d.EchoEnabled);
        // Cancel and one step of the clock unload the dialog, so the next round's open() runs the
        // load step again with the next case's settings.
        d.cmdCancel.Click();
        h.advance(1);
    }
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST_F(FrmPropertiesTest, APortAboveSixteenAndASpeedOffTheListAreShownAndKept) {
    ASSERT_TRUE(comm().setCommPort(18).ok());
    ASSERT_TRUE(comm().setSettings("230400,N,8,1").ok());
    auto& d = open();
    // The list normally ends at Com16 and is lengthened to reach the port in use: with port 18 it
    // has 18 entries, and Com18 is the last of them.
    EXPECT_EQ(d.cboPort.ListCount(), 18);
    EXPECT_EQ(d.cboPort.Text(), "Com18");
    EXPECT_EQ(d.cboSpeed.Text(), "230400");
    // The unlisted speed is put in by numeric order, between 128000 and 256000, and not appended
    // at the end.
    EXPECT_EQ(d.cboSpeed.List(d.cboSpeed.ListIndex() - 1), "128000");
    EXPECT_EQ(d.cboSpeed.List(d.cboSpeed.ListIndex() + 1), "256000");
    // The port is closed, so OK can keep and store 18 although no COM18 exists in the folder.
    d.cmdOK.Click();
    EXPECT_EQ(comm().commPort(), 18);
    EXPECT_EQ(stored("Settings"), "230400,N,8,1");
    EXPECT_EQ(stored("CommPort"), "18");
}

TEST_F(FrmPropertiesTest, OkWithTheSamePortRewritesTheSettingsAndStoresTheFourKeys) {
    ASSERT_TRUE(comm().setCommPort(3).ok());
    ASSERT_TRUE(comm().setHandshaking(1).ok());
    // Opened before the dialog so that the new speed can be seen on the device as well: comA
    // reports the line settings the terminal really has, not what the control says of itself.
    ASSERT_TRUE(comm().open().ok());
    auto& d = open();
    d.cboSpeed.setListIndex(8);  // "19200"
    d.cmdOK.Click();
    h.advance(1);
    EXPECT_FALSE(h.bed.forms.isLoaded<ui::frmProperties>());
    EXPECT_TRUE(comm().isOpen());
    EXPECT_EQ(comm().settingsText(), "19200,N,8,1");
    EXPECT_EQ(comA.lineSettings(), "19200,N,8,1");
    EXPECT_EQ(stored("Settings"), "19200,N,8,1");
    EXPECT_EQ(stored("CommPort"), "3");
    // Handshaking was set to 1 before the dialog opened and nobody touched it there, so OK has to
    // carry it through unchanged.
    EXPECT_EQ(stored("Handshaking"), "1");
    EXPECT_EQ(stored("Echo"), "False");
    EXPECT_TRUE(h.bed.messages.shown().empty());
}

TEST_F(FrmPropertiesTest, WhatOkStoredShowsAgainAtTheNextOpeningAndOkKeepsIt) {
    // The control gives its settings back with the parity letter in capitals ("19200,O,7,1.5"):
    // the dialog still finds the parity, so a second OK does not stumble on an empty one.
    ASSERT_TRUE(comm().setSettings("19200,o,7,1.5").ok());
    ASSERT_TRUE(comm().setCommPort(5).ok());
    // Round 0 shows what the test set; rounds 1 and 2 show what the OK before them left, so a
    // value that changes on its way through the dialog would turn up there.
    for (int round = 0; round < 3; ++round) {
        auto& d = open();
        EXPECT_EQ(d.cboParity.Text(), "Odd") << round;
        EXPECT_EQ(d.cboStopBits.Text(), "1.5") << round;
        d.cmdOK.Click();
        h.advance(1);
        EXPECT_FALSE(h.bed.forms.isLoaded<ui::frmProperties>()) << round;
        EXPECT_EQ(stored("Settings"), "19200,O,7,1.5") << round;
        EXPECT_EQ(stored("CommPort"), "5") << round;
    }
    EXPECT_TRUE(h.bed.messages.shown().empty());
}

TEST_F(FrmPropertiesTest, OkWithAnotherPortWhileOpenClosesRenumbersAndReopens) {
    ASSERT_TRUE(comm().setCommPort(3).ok());
    ASSERT_TRUE(comm().open().ok());
    auto& d = open();
    // Entries start at Com1, so the index is the port number less one: index 4 gives port 5.
    d.cboPort.setListIndex(4);  // "Com5"
    d.cmdOK.Click();
    EXPECT_EQ(comm().commPort(), 5);
    ASSERT_TRUE(comm().isOpen());
    // The reopened port is really COM5's device: what the program writes arrives there.
    ASSERT_TRUE(comm().write("$PSRF103,00,00,01,01*25\r\n").ok());
    EXPECT_EQ(comB.received(2000), "$PSRF103,00,00,01,01*25\r\n");
    // And COM3's device is free again for another program.
    EXPECT_TRUE(comA.holdExclusively());
    comA.release();
    EXPECT_EQ(stored("CommPort"), "5");
}

// OK has already given up COM3 when opening COM7 fails, so it must go back to 3 and open it again.
// The store still reads "-" because nothing is saved before the new port has opened, and the
// dialog stays up for another choice.
TEST_F(FrmPropertiesTest, APortThatCannotBeOpenedShowsTheErrorAndKeepsTheOldOne) {
    ASSERT_TRUE(comm().setCommPort(3).ok());
    ASSERT_TRUE(comm().open().ok());
    auto& d = open();
    d.cboPort.setListIndex(6);  // "Com7": nothing there
    d.cmdOK.Click();
    h.advance(1);
    // Fatal on purpose: the lines below read the last box, which must exist.
    ASSERT_EQ(h.bed.messages.shown().size(), 1u);
    const auto& box = h.bed.messages.last();
    EXPECT_EQ(box.icon, platform::MsgIcon::Exclamation);
    EXPECT_FALSE(box.text.empty());
    EXPECT_EQ(comm().commPort(), 3);
    EXPECT_TRUE(comm().isOpen());  // the port the user had is open again
    EXPECT_TRUE(h.bed.forms.isLoaded<ui::frmProperties>());
    EXPECT_EQ(stored("CommPort"), "-");
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST_F(FrmPropertiesTest, CancelClosesAndStoresOrChangesNothing) {
    ASSERT_TRUE(comm().setCommPort(3).ok());
    auto& d = open();
    d.cboPort.setListIndex(4);
    d.cboSpeed.setListIndex(0);
    d.cmdCancel.Click();
    h.advance(1);
    EXPECT_FALSE(h.bed.forms.isLoaded<ui::frmProperties>());
    EXPECT_EQ(comm().commPort(), 3);
    // The test never sets the line settings, so this is the text the control starts with; the
    // speed picked in the list must not have reached it.
    EXPECT_EQ(comm().settingsText(), "9600,N,8,1");
    for (const char* key : {"Settings", "CommPort", "Handshaking", "Echo"})
        EXPECT_EQ(stored(key), "-") << key;
}

TEST_F(FrmPropertiesTest, TheDialogLooksAsDesigned) {
    auto& d = open();
    EXPECT_EQ(d.Caption(), "Communications Port Properties ");
    EXPECT_EQ(d.tabSettings.Tabs(), std::vector<std::string>{"Properties"});
    EXPECT_EQ(d.fraSettings.Left(), d.tabSettings.ClientLeft());
    EXPECT_EQ(d.fraSettings.Top(), d.tabSettings.ClientTop());
    EXPECT_EQ(d.Left(), (h.bed.forms.screen().Width() - d.Width()) / 2);
    EXPECT_TRUE(d.cboPort.Enabled());
    EXPECT_TRUE(d.cboSpeed.Enabled());
    // Parity, flow and echo are greyed: they show the current values but cannot be changed here.
    EXPECT_FALSE(d.cboParity.Enabled());
    EXPECT_FALSE(d.optFlow(1).Enabled());
    EXPECT_FALSE(d.optEcho(1).Enabled());
    EXPECT_TRUE(d.cmdOK.Default());
    EXPECT_EQ(d.cboParity.List(4), "Space");
    EXPECT_EQ(d.cboPort.List(0), "Com1");
}

}  // namespace
}  // namespace tolvane::viewstest
