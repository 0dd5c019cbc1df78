#pragma once
// The SNTP client control: asks one SNTP server for the time over UDP and hands the server's
// transmit time back as a UTC date value. After each query further queries are refused until
// 4.1 s after the reply has arrived; a query that gets no reply within 10 s is given up. A reply
// whose round trip took longer than 1 s raises no Response: it is reported on standard error
// (at most once a minute) and otherwise ends the query as any reply does.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/DateValue.h"
#include "nettime/NetTimeProtocol.h"
#include "platform/loop/Timer.h"

namespace tolvane::platform {
class Diagnostics;
class EventLoop;
class Network;
class UdpSocket;
struct Datagram;
struct NetError;
}  // namespace tolvane::platform

namespace tolvane::nettime {

// A control's persisted properties, by name.
using PropertyBag = std::map<std::string, std::string>;

class SNTPClient {
  public:
    static constexpr const char* kClassName = "SNTPClient";
    static constexpr int kBlockingIntervalMs = 4100;
    static constexpr int kReplyTimeoutMs = 10000;
    static constexpr int kInvalidPropertyValue = 380;
    static constexpr int kNotPossibleNow = 17;
    static constexpr const char* kInvalidServerText = "Invalid Server property value";
    static constexpr const char* kBlockedText =
        "Cannot perform requested operation, 4 seconds are required between queries";
    // The size the control keeps, in twips.
    static constexpr int kSizeTwips = 480;

    // serverPort: where the server listens (123; tests point it at a server of their own).
    SNTPClient(platform::EventLoop& loop, platform::Network& network,
               std::uint16_t serverPort = kSntpPort);
    ~SNTPClient();
    SNTPClient(const SNTPClient&) = delete;
    SNTPClient& operator=(const SNTPClient&) = delete;

    // The server to query, a host name or an address; read by each Query.
    const std::string& Server() const { return server_; }
    void setServer(const std::string& server);

    // Sends one request to Server. Throws ui::RuntimeError 380 (empty Server) or 17 (a query
    // or its blocking interval is under way), source "SNTPClient", and then changes nothing.
    // A failure to bind or send is not reported: the query stays blocked until the 10 s
    // time-out. Otherwise returns at once; the answer comes as Response.
    void Query();

    // A UTC date value as local time, by the zone rules in force at that instant.
    DateValue Utc2Local(DateValue DateTime) const;
    // The offset from UTC (minutes east) that Utc2Local applies to that instant.
    std::int32_t UtcOffsetMinutes(DateValue DateTime) const;

    // Events.
    // A reply has arrived from the server: its transmit time (UTC) and reference identifier.
    std::function<void(DateValue UTCDateTime, const std::string& Source)> Response;
    // The blocking interval after a reply, or the wait for a reply that never came, is over:
    // Query will be accepted again.
    std::function<void()> Unblocked;
    // The socket reported an error. Description and CancelDisplay may be changed by the
    // handler; the sockets of this platform have no error display of their own, so
    // CancelDisplay has nothing further to stop.
    std::function<void(std::int16_t Number, std::string& Description, bool& CancelDisplay)>
        WinsockError;

    // Every event is raised through the gate when one is set (a window routes them through
    // its event guard); without one they are called directly.
    using EventGate = std::function<void(const std::function<void()>&)>;
    void setEventGate(EventGate gate) { gate_ = std::move(gate); }

    // Where a dropped slow reply is reported (none: it is dropped silently).
    void setDiagnostics(platform::Diagnostics* diagnostics) { diagnostics_ = diagnostics; }

    // The server's time now, as Unix time in milliseconds (UTC), from the reply that raised the
    // last Response: its transmit time plus half the round trip, plus the time since it came.
    std::int64_t serverUtcMsNow() const;
    // That reply's round trip, in seconds.
    double lastRoundTripSeconds() const { return arrival_.roundTripSeconds; }

    // State.
    bool queryBlocked() const { return queryBlocked_; }
    bool awaitingReply() const { return awaiting_; }
    std::uint16_t serverPort() const { return serverPort_; }

    // Persistence of the one property "Server" (saved only when it is not the default).
    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;
    // Whether a property was changed since the properties were last read or written.
    bool propertiesChanged() const { return changed_; }

    // One-shot, 4100 ms, off at creation.
    platform::Timer tmrBlockingInterval;

  private:
    void dataArrival(const platform::Datagram& d);
    void socketError(const platform::NetError& e);
    void blockingIntervalTick();
    void replyTimedOut();
    void raiseEvent(const std::function<void()>& fn);

    platform::EventLoop& loop_;
    platform::Diagnostics* diagnostics_ = nullptr;
    std::uint16_t serverPort_;
    std::unique_ptr<platform::UdpSocket> wskSNTP_;
    platform::Timer replyTimeout_;
    std::string server_;
    std::string target_;  // the address the current request went to; empty until sent
    std::uint64_t requestTransmit_ = 0;  // the random transmit timestamp of that request
    std::int64_t requestSentMs_ = 0;     // when it left, on the loop's clock
    SntpArrival arrival_;                // what the last accepted reply said
    std::int64_t arrivalMs_ = 0;         // when it came, on the loop's clock
    bool queryBlocked_ = false;
    bool awaiting_ = false;
    std::uint64_t query_ = 0;  // counts queries, so a late send outcome is told from a current one
    mutable bool changed_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    EventGate gate_;
};

}  // namespace tolvane::nettime
