/*
 * Runs one SNTP exchange at a time on the event loop. Query arms the wait and sends, the send's
 * outcome records the address and the departure time, and dataArrival checks a datagram against
 * them before it hands the time on. Two flags carry the state: awaiting_ says that a reply may
 * still be taken, queryBlocked_ that a new query is refused. An accepted reply starts the blocking
 * interval, while replyTimedOut lifts the block at once.
 */
#include "nettime/SNTPClient.h"

#include <cstdio>
#include <random>
#include <vector>

#include "platform/clock/ZoneRules.h"
#include "platform/diag/Diagnostics.h"
#include "platform/loop/EventLoop.h"
#include "platform/net/Network.h"
#include "platform/ui/RuntimeError.h"

namespace tolvane::nettime {

using platform::Datagram;
using platform::NetError;
using platform::SendOutcome;

SNTPClient::SNTPClient(platform::EventLoop& loop, platform::Network& network,
                       std::uint16_t serverPort)
    : tmrBlockingInterval(loop, kBlockingIntervalMs, false),
      loop_(loop),
      serverPort_(serverPort),
      wskSNTP_(network.createUdpSocket()),
      replyTimeout_(loop, kReplyTimeoutMs, false),
      server_(defaultSntpServer()) {
    // The handlers capture this, which holds because the timers and the socket are members and the
    // class cannot be copied.
    tmrBlockingInterval.setHandler([this] { blockingIntervalTick(); });
    replyTimeout_.setHandler([this] { replyTimedOut(); });
    wskSNTP_->onData([this](const Datagram& d) { dataArrival(d); });
    wskSNTP_->onError([this](const NetError& e) { socketError(e); });
}

SNTPClient::~SNTPClient() {
    *alive_ = false;
}

// A query under way is not redirected: its reply is matched against target_, not against this
// name.
void SNTPClient::setServer(const std::string& server) {
    server_ = server;
    changed_ = true;
}

void SNTPClient::Query() {
    if (server_.empty())
        throw ui::RuntimeError(kInvalidPropertyValue, kInvalidServerText, kClassName);
    if (queryBlocked_) throw ui::RuntimeError(kNotPossibleNow, kBlockedText, kClassName);

    // A random transmit timestamp, never zero: only a reply that echoes it is believed.
    static std::random_device entropy;
    // Zero is drawn again because bytes missing from a short reply count as zero, so a zero here
    // would match an originate field that was never filled in.
    do {
        requestTransmit_ = (std::uint64_t{entropy()} << 32) | entropy();
    } while (requestTransmit_ == 0);
    const auto request = sntpRequest(requestTransmit_);
    queryBlocked_ = true;  // before any socket operation
    awaiting_ = true;
    // With no address known, dataArrival drops every datagram until the send has reported where
    // this request went.
    target_.clear();
    const std::uint64_t query = ++query_;
    // The way out when no reply comes: counted from the request.
    replyTimeout_.setEnabled(false);
    replyTimeout_.setEnabled(true);

    if (wskSNTP_->isOpen()) wskSNTP_->close();
    if (!wskSNTP_->bind(0)) return;  // stays blocked; the time-out ends the wait
    // The weak pointer expires with this object, so an outcome delivered later returns before it
    // touches a member. It must therefore be the first test in the callback.
    std::weak_ptr<bool> alive = alive_;
    wskSNTP_->send(server_, serverPort_, std::vector<std::uint8_t>(request.begin(), request.end()),
                   [this, alive, query](const SendOutcome& o) {
                       if (alive.expired() || query != query_ || !awaiting_) return;
                       // A failed send is not reported either; the time-out ends the wait.
                       if (!o.sent) return;
                       target_ = o.address;
                       requestSentMs_ = loop_.monotonicMs();
                   });
}

void SNTPClient::dataArrival(const Datagram& d) {
    // Only the queried server's answer to this request counts, and only from a server that
    // has the time to give; anything else is dropped and the wait goes on.
    if (!awaiting_ || target_.empty() || d.senderAddress != target_ || d.senderPort != serverPort_)
        return;
    if (judgeSntpReply(requestTransmit_, d.data.data(), d.data.size()) != SntpVerdict::Accepted)
        return;
    // Read before the timer and socket work below, so that this work does not count as travel
    // time.
    const std::int64_t arrivalMs = loop_.monotonicMs();
    awaiting_ = false;
    replyTimeout_.setEnabled(false);
    // queryBlocked_ stays true until blockingIntervalTick clears it, also when the reply turns out
    // too slow to use.
    tmrBlockingInterval.setEnabled(true);  // 4100 ms from the reply's arrival
    wskSNTP_->close();

    // For example, sent at 5000 and arrived at 5080 makes 0.08 s; if the server held the request
    // for 0.02 s, the round trip is 0.06 s.
    const SntpArrival arrival = sntpArrival(
        d.data.data(), d.data.size(), static_cast<double>(arrivalMs - requestSentMs_) / 1000.0);
    if (arrival.roundTripSeconds > kSntpMaxRoundTripSeconds) {
        if (diagnostics_) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "SNTP: the reply from %s took %.3f s there and back (more than %.0f s); "
                          "its time is not used",
                          d.senderAddress.c_str(), arrival.roundTripSeconds,
                          kSntpMaxRoundTripSeconds);
            diagnostics_->report("sntp-slow-reply", text);
        }
        return;
    }
    // Stored before Response is raised, so that a handler can already call serverUtcMsNow. A slow
    // reply has returned above and leaves the earlier pair in place.
    arrival_ = arrival;
    arrivalMs_ = arrivalMs;

    // The date value handed on is the bare transmit time in half-second steps; the travel time is
    // only in arrival_.
    const SntpReply reply = decodeSntpReply(d.data);
    // A reply without a transmit time (all zero) carries no time to hand on.
    if (reply.utc && Response) raiseEvent([this, &reply] { Response(*reply.utc, reply.source); });
}

// With serverUtcMs 1000000 and an arrival at 5000, a loop clock of 5250 gives 1000250. Before the
// first usable reply both stored values are zero and the result is merely the loop's own count.
std::int64_t SNTPClient::serverUtcMsNow() const {
    return arrival_.serverUtcMs + (loop_.monotonicMs() - arrivalMs_);
}

// Only reports: the flags and timers are left alone, so a query under way still ends by its reply
// or by the time-out.
void SNTPClient::socketError(const NetError& e) {
    if (!WinsockError) return;
    std::string description = e.description;
    bool cancelDisplay = false;
    raiseEvent(
        [&] { WinsockError(static_cast<std::int16_t>(e.number), description, cancelDisplay); });
}

void SNTPClient::blockingIntervalTick() {
    tmrBlockingInterval.setEnabled(false);
    // Cleared before the event, so that an Unblocked handler may call Query itself.
    queryBlocked_ = false;
    if (Unblocked) raiseEvent([this] { Unblocked(); });
}

void SNTPClient::replyTimedOut() {
    replyTimeout_.setEnabled(false);
    if (!awaiting_) return;
    awaiting_ = false;
    target_.clear();
    wskSNTP_->close();
    queryBlocked_ = false;
    if (Unblocked) raiseEvent([this] { Unblocked(); });
}

void SNTPClient::raiseEvent(const std::function<void()>& fn) {
    if (gate_) {
        const EventGate gate = gate_;  // the handler may destroy this control
        gate(fn);
    } else {
        fn();
    }
}

// The value becomes an instant first, so the rules of its own date apply rather than today's:
// under Central European rules 12:00 UTC gives 13:00 in January and 14:00 in July.
DateValue SNTPClient::Utc2Local(DateValue DateTime) const {
    const std::int64_t epochMs = platform::epochMsFromUtcCivil(toCivil(DateTime));
    return toDateValue(platform::localCivilFromEpochMs(epochMs));
}

std::int32_t SNTPClient::UtcOffsetMinutes(DateValue DateTime) const {
    return platform::utcOffsetMinutesAt(platform::epochMsFromUtcCivil(toCivil(DateTime)));
}

void SNTPClient::InitProperties() {
    server_ = defaultSntpServer();
    changed_ = false;
}

void SNTPClient::ReadProperties(const PropertyBag& bag) {
    const auto it = bag.find("Server");
    server_ = it != bag.end() ? it->second : defaultSntpServer();
    changed_ = false;
}

void SNTPClient::WriteProperties(PropertyBag& bag) const {
    if (server_ != defaultSntpServer()) {
        bag["Server"] = server_;
    } else {
        // Erasing also removes an older entry from a reused bag; ReadProperties takes a missing
        // entry as the default.
        bag.erase("Server");
    }
    changed_ = false;
}

}  // namespace tolvane::nettime
