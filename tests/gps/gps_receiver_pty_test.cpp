// The receiver control on real serial ports: pseudo-terminals linked as COM ports, in virtual
// time (the scan's listening is bounded by the loop's clock, not by the wall clock).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <memory>

#include "gps/GpsReceiver.h"
#include "platform/loop/VirtualLoop.h"
#include "platform/serial/LinuxSerialPorts.h"
#include "platform/serial/PseudoTerminal.h"
#include "support/AbsentComPorts.h"

using namespace tolvane::gps;
using namespace tolvane::platform;
using namespace std::string_literals;

namespace {

const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

class ReceiverOnPty : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        portsDir_ = tolvane::test::makeAbsentComPorts(dir_.path().toStdString());
        ports_ = std::make_unique<LinuxSerialPorts>(portsDir_);
        gps_ = std::make_unique<GpsReceiver>(*ports_, loop_);
        gps_->ScanStatus = [this](std::int16_t p, std::int16_t s) { scans_.emplace_back(p, s); };
        gps_->ErrorMessage = [this](std::int16_t c, const std::string& t) {
            errors_.emplace_back(c, t);
        };
        gps_->GGAData = [this](const std::string& time, auto&&...) { times_.push_back(time); };
    }
    // A pseudo-terminal linked as COMn; it outlives the receiver, so that no port is still
    // open on a device that has gone (its number could go to another test program).
    PseudoTerminal* pty(int port) {
        ptys_.push_back(std::make_unique<PseudoTerminal>());
        PseudoTerminal* p = ptys_.back().get();
        EXPECT_TRUE(p->ok()) << p->error();
        EXPECT_TRUE(p->linkAs(portsDir_, port));
        return p;
    }

    QTemporaryDir dir_;
    std::string portsDir_;
    VirtualLoop loop_;
    std::vector<std::unique_ptr<PseudoTerminal>> ptys_;
    std::unique_ptr<LinuxSerialPorts> ports_;
    std::unique_ptr<GpsReceiver> gps_;
    std::vector<std::pair<int, int>> scans_;
    std::vector<std::pair<int, std::string>> errors_;
    std::vector<std::string> times_;
};

TEST_F(ReceiverOnPty, ScanFindsTheReceiverAmongAbsentBusyAndSilentPorts) {
    // Held open for the scan to find, though never read or written here.
    [[maybe_unused]] auto silent = pty(2);
    auto busy = pty(3);
    auto receiver = pty(5);
    ASSERT_TRUE(busy->holdExclusively());
    // A receiver talks all the time; what it said just now waits for whoever opens the port.
    ASSERT_TRUE(receiver->send("\x00\x00 noise $GPG\r\n"s + kGga));

    EXPECT_EQ(gps_->ScanPort(1), 5);
    EXPECT_EQ(
        scans_,
        (std::vector<std::pair<int, int>>{
            {1, 0}, {1, -3}, {2, 0}, {2, -1}, {3, 0}, {3, -2}, {4, 0}, {4, -3}, {5, 0}, {5, 1}}));
    // The silent port was given its full listening time, in loop time; the receiver none.
    EXPECT_EQ(loop_.monotonicMs(), GpsReceiver::kListenMs);
    // The scan let every port go again.
    EXPECT_FALSE(gps_->isOpen());
    auto probe = ports_->createPort();
    for (int n : {2, 5}) {
        probe->setCommPort(n);
        EXPECT_TRUE(probe->open()) << n;
        probe->close();
    }
}

TEST_F(ReceiverOnPty, ScanWithNoReceiverReturnsZeroAfterListeningToEachLivePort) {
    // Two live ports that say nothing.
    [[maybe_unused]] auto a = pty(1);
    [[maybe_unused]] auto b = pty(20);
    EXPECT_EQ(gps_->ScanPort(1), 0);
    ASSERT_EQ(scans_.size(), 40u);
    EXPECT_EQ(scans_[1], std::make_pair(1, -1));
    EXPECT_EQ(scans_[3], std::make_pair(2, -3));
    EXPECT_EQ(scans_[39], std::make_pair(20, -1));
    EXPECT_EQ(loop_.monotonicMs(), 2 * GpsReceiver::kListenMs);
}

TEST_F(ReceiverOnPty, OpensAtEachSpeedDecodesAndClosesTwice) {
    auto receiver = pty(7);
    gps_->SetPort(7);
    for (std::int32_t speed : {1200, 2400, 4800, 9600, 19200, 38400}) {
        SCOPED_TRACE(speed);
        ASSERT_TRUE(gps_->OpenPort(speed, "N", 8, 1)) << (errors_.empty() ? "" : errors_[0].second);
        EXPECT_EQ(receiver->lineSettings(), std::to_string(speed) + ",N,8,1");
        times_.clear();
        ASSERT_TRUE(receiver->send(kGga + kRmc));
        loop_.processEvents();
        EXPECT_EQ(times_, std::vector<std::string>{"123519"});
        gps_->ClosePort();
        gps_->ClosePort();
        EXPECT_FALSE(gps_->isOpen());
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(ReceiverOnPty, SentencesSplitAcrossReadsComeOutWhole) {
    auto receiver = pty(7);
    gps_->SetPort(7);
    ASSERT_TRUE(gps_->OpenPort(4800, "N", 8, 1));
    for (std::size_t i = 0; i < kGga.size(); i += 10) {
        ASSERT_TRUE(receiver->send(kGga.substr(i, 10)));
        loop_.processEvents();
    }
    EXPECT_EQ(times_, std::vector<std::string>{"123519"});
}

TEST_F(ReceiverOnPty, APortHeldByAnotherProgramCannotBeOpened) {
    auto receiver = pty(2);
    ASSERT_TRUE(receiver->holdExclusively());
    gps_->SetPort(2);
    EXPECT_FALSE(gps_->OpenPort(4800, "N", 8, 1));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].first, 8010);
    gps_->SetPort(3);  // absent
    EXPECT_FALSE(gps_->OpenPort(4800, "N", 8, 1));
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[1].first, 8002);
}

TEST_F(ReceiverOnPty, AReceiverUnpluggedClosesThePortWithAMessage) {
    auto receiver = pty(6);
    gps_->SetPort(6);
    ASSERT_TRUE(gps_->OpenPort(4800, "N", 8, 1));
    receiver->hangUp();
    for (int i = 0; i < 100 && gps_->isOpen(); ++i) {
        loop_.processEvents();
        loop_.blockFor(10);
    }
    EXPECT_FALSE(gps_->isOpen());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].first, 8015);
    gps_->ClosePort();  // still harmless
}

TEST_F(ReceiverOnPty, SendsInputToTheReceiver) {
    auto receiver = pty(8);
    gps_->SetPort(8);
    ASSERT_TRUE(gps_->OpenPort(4800, "N", 8, 1));
    gps_->ResetInput();
    gps_->AddInput("$PSRF103,01,00,01,01*24\r\n");
    gps_->SendInput(1);
    EXPECT_EQ(receiver->received(2000), "$PSRF103,01,00,01,01*24\r\n");
}

}  // namespace
