// SNTP replies: the decoder on any bytes, and the client control's data-arrival path driven
// by the input: queries, datagrams from the server and from anyone else, socket errors and
// the ticks of its timers, in any order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nettime/NetTimeProtocol.h"
#include "nettime/SNTPClient.h"
#include "platform/loop/EventLoop.h"
#include "platform/net/Network.h"
#include "platform/ui/RuntimeError.h"

using namespace tolvane;

namespace {

// Declared ahead because Loop holds Backend pointers while Backend calls into Loop. For the same
// reason the bodies that need Backend complete, createTimer and tickAll, come after it.
class Backend;

// A loop whose timers tick only when the input says so.
class Loop : public platform::EventLoop {
  public:
    std::int64_t monotonicMs() const override { return now_; }
    std::unique_ptr<platform::TimerBackend> createTimer(std::function<void()> onTick) override;
    // The function runs inside the call to post, so nothing is ever queued and processEvents has
    // nothing to do.
    void post(std::function<void()> fn) override { fn(); }
    void processEvents() override {}
    // The only place where the clock moves: a blocking wait costs no real time, and ticks leave
    // monotonicMs unchanged.
    void blockFor(std::int64_t ms) override { now_ += ms; }
    int run() override { return 0; }
    void quit(int) override {}
    // Every running timer ticks once.
    void tickAll();
    // Not owned. A Backend enters itself on construction and leaves in its destructor, so each
    // pointer here is to a live timer.
    std::vector<Backend*> timers;

  private:
    std::int64_t now_ = 0;
};

class Backend : public platform::TimerBackend {
  public:
    // The loop must outlive its timers, because the destructor still writes to loop_.timers.
    Backend(Loop& loop, std::function<void()> onTick) : loop_(loop), onTick_(std::move(onTick)) {
        loop_.timers.push_back(this);
    }
    ~Backend() override { std::erase(loop_.timers, this); }
    // The interval is dropped: a started timer ticks on every tickAll, whatever period was asked
    // for.
    void start(int) override { active_ = true; }
    void stop() override { active_ = false; }
    bool active() const override { return active_; }
    void tick() {
        if (active_) onTick_();
    }

  private:
    Loop& loop_;
    std::function<void()> onTick_;
    bool active_ = false;
};

std::unique_ptr<platform::TimerBackend> Loop::createTimer(std::function<void()> onTick) {
    return std::make_unique<Backend>(*this, std::move(onTick));
}

void Loop::tickAll() {
    // A tick may create or destroy timers and so change the list, hence the walk over a copy. The
    // lookup in the real list skips a timer that an earlier tick destroyed, and a timer created
    // meanwhile first ticks in the next round.
    const std::vector<Backend*> now = timers;
    for (Backend* b : now)
        if (std::find(timers.begin(), timers.end(), b) != timers.end()) b->tick();
}

// A UDP socket that sends nowhere: a send reaches the address it names at once.
class Udp : public platform::UdpSocket {
  public:
    bool bind(std::uint16_t, platform::NetError*) override {
        open_ = true;
        return true;
    }
    // The handler runs before send returns and reports success with the same host and port, so the
    // client sees completion while still inside its own call. Sending also opens a socket that was
    // never bound.
    void send(const std::string& host, std::uint16_t port, std::vector<std::uint8_t>,
              SendHandler done) override {
        open_ = true;
        if (done) done(platform::SendOutcome{true, host, port, {}});
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    std::uint16_t localPort() const override { return open_ ? 40000 : 0; }
    // Delivers straight to the installed handler without looking at open_, so the client also
    // meets datagrams that come after a close.
    void arrive(const platform::Datagram& d) {
        if (dataHandler_) dataHandler_(d);
    }
    void fail(const platform::NetError& e) {
        if (errorHandler_) errorHandler_(e);
    }

  private:
    bool open_ = false;
};

class Net : public platform::Network {
  public:
    std::unique_ptr<platform::UdpSocket> createUdpSocket() override {
        auto u = std::make_unique<Udp>();
        // The caller owns the socket. This pointer only follows the latest one created, so it can
        // be used just as long as the caller keeps that socket.
        udp = u.get();
        return u;
    }
    std::unique_ptr<platform::TcpSocket> createTcpSocket() override { return nullptr; }
    bool isOnline() const override { return true; }
    Udp* udp = nullptr;
};

// The rules for a decoded reply: a source of at most 8 characters without a NUL, and a time that
// is either absent or finite, from 2.0 up to but not including 99422.6.
void checkReply(const nettime::SntpReply& r) {
    if (r.source.size() > 8 || r.source.find('\0') != std::string::npos) __builtin_trap();
    if (r.utc && !(std::isfinite(*r.utc) && *r.utc >= 2.0 && *r.utc < 2.0 + 2.0 * 49710.3))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The same input serves twice: here whole, as one reply, and below as the script of operations
    // for the client.
    checkReply(nettime::decodeSntpReply(data, size));

    // Loop and net are declared before the client so that they are destroyed after it; its timers
    // unregister from the loop as they go.
    Loop loop;
    Net net;
    nettime::SNTPClient client(loop, net, nettime::kSntpPort);
    client.setServer("127.0.0.1");
    int responses = 0;
    client.Response = [&](DateValue utc, const std::string& source) {
        ++responses;
        // The client must have settled its state before it raises the event: the wait for a reply
        // is over and further queries are blocked.
        if (!client.queryBlocked() || client.awaitingReply()) __builtin_trap();
        checkReply(nettime::SntpReply{utc, source});
    };
    // Changes both by-reference arguments, so the client's code after the event runs with an
    // altered text and with cancel set.
    client.WinsockError = [](std::int16_t, std::string& d, bool& cancel) {
        d += "!";
        cancel = true;
    };
    std::size_t at = 0;
    while (at < size) {
        // The remainder by 5 picks the operation, and for datagrams the quotient gives the length.
        // For example, 51 is operation 1 with 51 / 5 = 10 bytes from the server. Near the end of
        // the input the length shrinks to what is left, possibly zero.
        const std::uint8_t op = data[at++];
        switch (op % 5) {
            case 0:
                try {
                    client.Query();
                } catch (const ui::RuntimeError& e) {
                    // A query may be refused in the present state, which is an expected outcome;
                    // an error with another number is not.
                    if (e.number() != nettime::SNTPClient::kNotPossibleNow) __builtin_trap();
                }
                break;
            case 1:
            case 2: {
                // A datagram of up to 63 bytes, from the server (1) or from someone else (2).
                const std::size_t n = std::min<std::size_t>(op / 5 % 64, size - at);
                platform::Datagram d{std::vector<std::uint8_t>(data + at, data + at + n),
                                     op % 5 == 1 ? "127.0.0.1" : "127.0.0.2",
                                     static_cast<std::uint16_t>(op % 5 == 1 ? 123 : 124)};
                at += n;
                // Both values are taken before delivery, because the handler runs inside arrive
                // and may change them.
                const int before = responses;
                const bool awaited = client.awaitingReply();
                if (net.udp) net.udp->arrive(d);
                // Only an awaited answer from the server counts, and once.
                if (responses > before + 1 || (responses > before && (!awaited || op % 5 != 1)))
                    __builtin_trap();
                break;
            }
            case 3:
                loop.tickAll();
                break;
            case 4:
                if (net.udp) net.udp->fail(platform::NetError{10061, "refused"});
                break;
        }
    }
    return 0;
}
