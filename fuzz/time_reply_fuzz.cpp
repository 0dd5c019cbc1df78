// TIME (RFC 868) replies: any bytes, arriving in any pieces, gathered and judged as the
// TIME window does when the server closes the connection.
#include <cstddef>
#include <cstdint>
#include <string>

#include "nettime/NetTimeProtocol.h"

using namespace tolvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t piece = 1 + data[0] % 7;
    std::string reply;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::string bytes(reinterpret_cast<const char*>(data + at),
                                std::min(piece, size - at));
        // The log line's text: never a control character, never shorter than the bytes.
        const std::string shown = nettime::bytesAsText(bytes);
        for (unsigned char c : shown)
            if (c < 0x20 || c == 0x7F) __builtin_trap();
        if (shown.size() < bytes.size()) __builtin_trap();
        reply += bytes;
    }
    const auto seconds = nettime::timeReplySeconds(reply);
    if (seconds.has_value() != (reply.size() == 4)) __builtin_trap();
    if (!seconds) return 0;
    const auto utc = nettime::timeReplyUtc(*seconds);
    if (utc.has_value() != (*seconds >= 692657152u)) __builtin_trap();
    if (utc) {
        if (utc->month < 1 || utc->month > 12 || utc->day < 1 || utc->day > 31 || utc->hour < 0 ||
            utc->hour > 23 || utc->minute < 0 || utc->minute > 59 || utc->second < 0 ||
            utc->second > 59 || utc->year < 1921 || utc->year > 2036)
            __builtin_trap();
        if (!nettime::timeReplyDateValue(*seconds)) __builtin_trap();
    }
    return 0;
}
