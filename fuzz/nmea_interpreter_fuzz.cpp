// NmeaInterpreter::Parse on arbitrary lines, with every event hooked. Its documented failures
// (NmeaInterpreterError) are expected; anything else is a bug.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gps/NmeaInterpreter.h"

using namespace tolvane::gps;

namespace {
volatile std::size_t sink = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static NmeaInterpreter* n = [] {
        auto* i = new NmeaInterpreter;
        i->Position = [](const std::string& a, const std::string& b) {
            sink = a.size() + b.size();
        };
        i->UtcTime = [](const std::string& t) { sink = t.size(); };
        i->UtcDate = [](const std::string& d) { sink = d.size(); };
        i->SatelliteInfo = [](std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                              std::int16_t) {};
        i->ActiveSatellite12 = [](std::int16_t) {};
        i->SatellitesInView = [](std::int16_t) {};
        return i;
    }();
    // One instance across inputs: its state (GSV numbering) carries over as in real use.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            n->Parse(line);
        } catch (const NmeaInterpreterError& e) {
            if (e.number() != NmeaInterpreterError::kOverflow &&
                e.number() != NmeaInterpreterError::kSubscriptOutOfRange &&
                e.number() != NmeaInterpreterError::kTypeMismatch)
                __builtin_trap();
        }
        start = end + 1;
    }
    return 0;
}
