#pragma once
// The TIME-protocol (RFC 868) time source: connects to port 37 of the chosen server, takes
// the server's 4-byte time, sets the system time (UTC) from it and logs each step in List1.
// An exchange runs at load and every 60 s; 10 s after an exchange starts, five lines of the
// log go into Text1 to Text5 (the hub shows Text3 and Text5) and the log is cleared.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/FormatLocale.h"
#include "platform/net/Network.h"
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class NTP1 : public Form {
  public:
    explicit NTP1(FormContext& ctx);
    ~NTP1() override;

    ComboBox Combo1{*this, "Combo1"};
    CommandButton Command1{*this, "Command1"};
    CommandButton Command2{*this, "Command2"};
    ListBox List1{*this, "List1"};
    Label Label1{*this, "Label1"};
    TextBox Text1{*this, "Text1"};
    TextBox Text2{*this, "Text2"};
    TextBox Text3{*this, "Text3"};
    TextBox Text4{*this, "Text4"};
    TextBox Text5{*this, "Text5"};
    CommandButton Command4{*this, "Command4"};
    CommandButton Command3{*this, "Command3"};
    Timer Timer1{*this, "Timer1", 10000, false};  // one-shot summary
    Timer Timer2{*this, "Timer2", 60000, true};   // repeats the exchange
    std::unique_ptr<platform::TcpSocket> Winsock1;

    // The log lines that do not carry data.
    static constexpr const char* kSynchronised = "clock synchronised succesfully";
    static constexpr const char* kSetFailed = "SetSystemTime failed. Clock not synchronised";
    static constexpr const char* kNotValid = "Time passed not valid. Clock not synchronised";
    static constexpr const char* kTooSlow = "Reply too slow. Clock not synchronised";
    // The most of a reply that an exchange keeps. A TIME reply is 4 bytes; a peer that sends
    // more than this is cut off and its reply judged as it stands (not valid).
    static constexpr std::size_t kMaxReplyBytes = 1024;

    // When this exchange's connection opened, on the loop's clock; empty until it has.
    std::optional<std::int64_t> connectedAtMs() const { return connectedAtMs_; }

  private:
    void Form_Load() override;
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void Winsock1_Connect();
    void Winsock1_DataArrival(const std::vector<std::uint8_t>& bytes);
    void Winsock1_Close();
    void Winsock1_Error(int Number, const std::string& Description);
    void SetClockFromReply(const std::string& reply);

    // Socket events reach the handlers through the form registry's event guard.
    template <class Fn>
    void socketEvent(Fn&& fn) {
        forms().dispatch(this, std::forward<Fn>(fn));
    }
    FormatLocale formats() const;

    std::int64_t nowMs() const;

    std::string timeReply;  // the reply's bytes gathered in this exchange
    // The round trip runs from the connection opening to the reply's first bytes: the
    // server sends its time as it accepts, half a round trip before it arrives.
    std::int64_t startedAtMs_ = 0;  // the exchange's start, should no connect event come
    std::optional<std::int64_t> connectedAtMs_;
    std::optional<std::int64_t> firstDataAtMs_;
};

}  // namespace tolvane::ui
