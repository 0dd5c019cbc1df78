// The receiver control fed arbitrary bytes, once: through a scripted serial port in chunks,
// or as one ProcessSentence text (the input's first byte chooses), with its UTM settings
// chosen by the input and handlers on every event.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gps/GpsReceiver.h"
#include "platform/loop/EventLoop.h"
#include "platform/serial/ScriptedSerialPorts.h"

using namespace tolvane;

namespace {

// Just enough of an event loop: posted calls run at processEvents. Its two queues keep their
// room from one read to the next.
class Loop : public platform::EventLoop {
  public:
    std::int64_t monotonicMs() const override { return now_; }
    std::unique_ptr<platform::TimerBackend> createTimer(std::function<void()>) override {
        return nullptr;
    }
    void post(std::function<void()> fn) override { posted_.push_back(std::move(fn)); }
    void processEvents() override {
        running_.swap(posted_);
        for (auto& fn : running_) fn();
        running_.clear();
    }
    void blockFor(std::int64_t ms) override { now_ += ms; }
    int run() override { return 0; }
    void quit(int) override {}

  private:
    std::int64_t now_ = 0;
    std::vector<std::function<void()>> posted_, running_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    Loop loop;
    platform::ScriptedSerialPorts ports(loop);
    ports.device(1);
    gps::GpsReceiver rx(ports, loop);
    rx.setFixUTMZone(data[0] & 1);
    rx.setUTMZone(static_cast<std::int16_t>(static_cast<std::int8_t>(data[1])));
    rx.AddOutput("$GPGGA");
    std::size_t events = 0;
    rx.SentenceReceived = [&](const std::string& s) {
        events += s.size();
        if (s.size() > gps::NmeaSplitter::kMaxLength) __builtin_trap();
    };
    rx.GSAData = [&](const std::string&, std::int16_t, const gps::From1<std::int16_t>& sv, float,
                     float, float) { events += sv(1) + sv(12); };
    rx.GSVData = [&](std::int16_t, std::int16_t, std::int16_t,
                     const gps::From1<gps::GsvSatellite>& sats, const std::string&) {
        for (int i = 1; i <= sats.count(); ++i) events += sats(i).prn;
    };
    rx.OutputSentence = [&](const std::string&, const gps::From1<std::string>& f, std::int16_t n) {
        for (int i = 1; i <= n; ++i) events += f(i).size();
    };
    rx.PositionConverted = [&](double lon, double lat, double, double, std::int16_t zone,
                               const std::string&, const std::string&) {
        if (!(lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180) || zone < 0 || zone > 60)
            __builtin_trap();
    };
    rx.ErrorMessage = [&](std::int16_t, const std::string& t) { events += t.size(); };
    rx.SetPort(1);
    if (!rx.OpenPort(4800, "N", 8, 1)) __builtin_trap();
    std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
    if (data[0] & 2) {
        rx.ProcessSentence(bytes);
        return 0;
    }
    const std::size_t chunk = 1 + data[2] % 97;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        ports.send(1, bytes.substr(at, chunk));
        loop.processEvents();
    }
    return 0;
}
