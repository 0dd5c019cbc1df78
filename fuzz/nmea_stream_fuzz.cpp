// The stream splitter and the sentence decoder on arbitrary bytes, cut into arbitrary reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gps/NmeaDecoder.h"
#include "gps/NmeaSplitter.h"

using namespace tolvane::gps;

namespace {

void decodeSentence(std::string_view s) {
    NmeaFields f;
    if (!f.split(s)) __builtin_trap();  // the splitter hands over only "$..." sentences
    if (s.size() > NmeaSplitter::kMaxLength) __builtin_trap();
    switch (f.type()) {
        case NmeaType::GGA: {
            GgaRecord r;
            decode(f, r);
            break;
        }
        case NmeaType::GLL: {
            GllRecord r;
            decode(f, r);
            break;
        }
        case NmeaType::GSA: {
            GsaRecord r;
            decode(f, r);
            break;
        }
        case NmeaType::GSV: {
            GsvRecord r;
            decode(f, r);
            if (r.count > 4) __builtin_trap();
            break;
        }
        case NmeaType::RMC: {
            RmcRecord r;
            decode(f, r);
            break;
        }
        case NmeaType::VTG: {
            VtgRecord r;
            decode(f, r);
            break;
        }
        case NmeaType::ZDA: {
            ZdaRecord r;
            decode(f, r);
            break;
        }
        case NmeaType::Other:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the size of the reads.
    const std::size_t chunk = 1 + data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t sentences = 0;
    NmeaSplitter splitter([&](std::string_view s) {
        ++sentences;
        decodeSentence(s);
    });
    for (std::size_t at = 0; at < bytes.size(); at += chunk) splitter.feed(bytes.substr(at, chunk));
    splitter.flush();
    // Cut differently, the same stream gives the same sentences.
    std::size_t whole = 0;
    NmeaSplitter once([&](std::string_view) { ++whole; });
    once.feed(bytes);
    once.flush();
    if (whole != sentences) __builtin_trap();
    return 0;
}
