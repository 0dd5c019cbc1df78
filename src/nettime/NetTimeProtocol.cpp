/*
 * Builds and reads the packets of two time protocols and turns their counts of seconds since 1900
 * into date values and Unix milliseconds. For SNTP, a request's transmit timestamp is the key by
 * which judgeSntpReply recognises the answer; decodeSntpReply and sntpArrival do not judge, so a
 * caller has to ask for the verdict first. For TIME, timeReplySeconds checks the length and the
 * other timeReply functions work on its number. The functions keep no state. The rest makes bytes
 * readable for logs and splits the built-in server list.
 */
#include "nettime/NetTimeProtocol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifndef TOLVANE_SNTP_SERVER
#define TOLVANE_SNTP_SERVER "pool.ntp.org"
#endif
#ifndef TOLVANE_TIME_SERVERS
// A comma-separated list that the build can replace; splitServerList takes it apart.
#define TOLVANE_TIME_SERVERS "time.nist.gov"
#endif

namespace tolvane::nettime {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr double kEra = 4294967296.0;  // 2^32 seconds, one NTP era
constexpr std::uint32_t kSecondsTo1990 = 2840140800u;
constexpr std::int64_t kSecondsTo1970 = 2208988800;  // 1900-01-01 to the Unix epoch

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would not fit
// a signed int.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Latin-1 codes equal Unicode code points, so two UTF-8 bytes are enough for the upper half: 0xE9
// becomes C3 A9.
void appendLatin1(std::string& out, std::uint8_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::array<std::uint8_t, kSntpPacketSize> sntpRequest(std::uint64_t transmitTimestamp) {
    std::array<std::uint8_t, kSntpPacketSize> packet{};
    // Leap indicator 0, version 3, mode 3 (client), packed as 00 011 011.
    packet[0] = 0x1B;
    // Writes the timestamp high byte first into bytes 40 to 47. A server copies it to bytes 24 to
    // 31 of its reply, where judgeSntpReply looks for it.
    for (int i = 0; i < 8; ++i)
        packet[40 + i] = static_cast<std::uint8_t>(transmitTimestamp >> (56 - 8 * i));
    return packet;
}

SntpVerdict judgeSntpReply(std::uint64_t requestTransmitTimestamp, const std::uint8_t* data,
                           std::size_t size) {
    std::array<std::uint8_t, kSntpPacketSize> packet{};
    // Bytes that a short reply lacks read as zero, and those past the packet size are dropped. A
    // reply cut off before byte 24 thus has originate 0 and fails the first check for any non-zero
    // request.
    if (data && size) std::memcpy(packet.data(), data, std::min(size, packet.size()));
    const std::uint64_t originate =
        (std::uint64_t{bigEndian32(&packet[24])} << 32) | bigEndian32(&packet[28]);
    const std::uint64_t transmit =
        (std::uint64_t{bigEndian32(&packet[40])} << 32) | bigEndian32(&packet[44]);
    const int leap = packet[0] >> 6;
    const int mode = packet[0] & 0x07;
    const int stratum = packet[1];
    // The order decides which reason is given: a packet that does not echo our timestamp is turned
    // away before its other fields count.
    if (originate != requestTransmitTimestamp) return SntpVerdict::NotOurRequest;
    if (mode != 4) return SntpVerdict::NotServerMode;
    if (leap == 3) return SntpVerdict::Unsynchronised;
    if (stratum < 1 || stratum > 15) return SntpVerdict::BadStratum;
    if (transmit == 0) return SntpVerdict::NoTransmitTime;
    return SntpVerdict::Accepted;
}

const char* sntpVerdictText(SntpVerdict verdict) {
    switch (verdict) {
        case SntpVerdict::Accepted:
            return "accepted";
        case SntpVerdict::NotOurRequest:
            return "not an answer to our request";
        case SntpVerdict::NotServerMode:
            return "not a server reply";
        case SntpVerdict::Unsynchronised:
            return "server not synchronised";
        case SntpVerdict::BadStratum:
            return "kiss-o'-death or bad stratum";
        case SntpVerdict::NoTransmitTime:
            return "no transmit time";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new verdict lacks its text.
    return "unknown";
}

// The 32-bit count wraps in February 2036. A set top bit means the present era (1968 to 2036), a
// clear one the next, so 0 reads as 4294967296 and not as 1900.
double ntpSecondsSince1900(std::uint32_t seconds) {
    const double s = static_cast<double>(seconds);
    return (seconds & 0x80000000u) ? s : s + kEra;
}

// Day 0 of a date value is 1899-12-30, which makes 1900-01-01 day 2; 43200 seconds give 2.5, noon
// of that day.
DateValue dateValueFromSecondsSince1900(double seconds) {
    return seconds / kSecondsPerDay + 2.0;
}

SntpReply decodeSntpReply(const std::uint8_t* data, std::size_t size) {
    std::array<std::uint8_t, kSntpPacketSize> packet{};
    if (data && size) std::memcpy(packet.data(), data, std::min(size, packet.size()));

    SntpReply reply;
    // The reference identifier fills four bytes and may be shorter, ended by a NUL. It need not be
    // ASCII, hence the conversion.
    for (int i = 12; i < 16 && packet[i] != 0; ++i) appendLatin1(reply.source, packet[i]);

    const std::uint32_t seconds = bigEndian32(&packet[40]);
    const std::uint32_t fraction = bigEndian32(&packet[44]);
    if (seconds == 0 && fraction == 0) return reply;  // no time available
    double s = ntpSecondsSince1900(seconds);
    // Only the fraction's top bit is used, so the time is cut to half seconds: .75 becomes .5.
    if (fraction & 0x80000000u) s += 0.5;
    reply.utc = dateValueFromSecondsSince1900(s);
    return reply;
}

// Takes the server's own holding time out of the round trip and halves the rest. With 0.20 s
// elapsed, received at 100.00 and sent at 100.05, the hold is 0.05, the round trip 0.15, and the
// server's time at arrival is 100.125.
SntpArrival sntpArrival(const std::uint8_t* data, std::size_t size, double clientElapsedSeconds) {
    std::array<std::uint8_t, kSntpPacketSize> packet{};
    if (data && size) std::memcpy(packet.data(), data, std::min(size, packet.size()));
    auto timestamp = [&](std::size_t at) {
        const std::uint32_t seconds = bigEndian32(&packet[at]);
        const std::uint32_t fraction = bigEndian32(&packet[at + 4]);
        // Zero marks a missing timestamp and cannot be mistaken for a real one, as
        // ntpSecondsSince1900 never returns less than 2^31.
        if (seconds == 0 && fraction == 0) return 0.0;
        return ntpSecondsSince1900(seconds) + fraction / kEra;
    };
    const double receive = timestamp(32);
    const double transmit = timestamp(40);
    const double elapsed = std::max(0.0, clientElapsedSeconds);
    double hold = receive > 0 && transmit >= receive ? transmit - receive : 0.0;
    // Keeps the round trip from going negative when the server's clock claims a longer hold than
    // the client waited.
    hold = std::min(hold, elapsed);

    SntpArrival a;
    a.roundTripSeconds = elapsed - hold;
    const double utcSeconds =
        transmit - static_cast<double>(kSecondsTo1970) + a.roundTripSeconds / 2;
    a.serverUtcMs = static_cast<std::int64_t>(std::llround(utcSeconds * 1000.0));
    return a;
}

std::optional<std::uint32_t> timeReplySeconds(std::string_view reply) {
    // Exactly four bytes: an empty, partial or longer reply has no time in it.
    if (reply.size() != 4) return std::nullopt;
    return bigEndian32(reinterpret_cast<const std::uint8_t*>(reply.data()));
}

std::optional<std::uint32_t> timeReplySeconds(const std::vector<std::uint8_t>& reply) {
    if (reply.size() != 4) return std::nullopt;
    return bigEndian32(reply.data());
}

std::optional<DateValue> timeReplyDateValue(std::uint32_t seconds) {
    // The count from 1990 must fit a signed 32-bit number.
    const std::int64_t after1990 = std::int64_t{seconds} - std::int64_t{kSecondsTo1990};
    // The lowest count let through is 692657152. The upper bound cannot be passed by a 32-bit
    // count.
    if (after1990 < INT32_MIN || after1990 > INT32_MAX) return std::nullopt;
    // For 3786825600 this gives 43829 days and no rest, so the date value 43831, which is
    // 2020-01-01.
    const std::uint32_t days = seconds / 86400u;
    const std::uint32_t rest = seconds % 86400u;
    return 2.0 + static_cast<double>(days) + static_cast<double>(rest) / kSecondsPerDay;
}

std::optional<CivilTime> timeReplyUtc(std::uint32_t seconds) {
    const auto v = timeReplyDateValue(seconds);
    if (!v) return std::nullopt;
    return toCivilSeconds(*v);
}

// Does no range check, so ask timeReplyDateValue first. 3786825600 with a round trip of 80 ms
// gives 1577836800040; a negative round trip counts as none.
std::int64_t timeReplyUtcMs(std::uint32_t seconds, std::int64_t roundTripMs) {
    return (std::int64_t{seconds} - kSecondsTo1970) * 1000 +
           std::max<std::int64_t>(0, roundTripMs) / 2;
}

std::string bytesAsText(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<std::uint8_t>(ch);
        // Control codes of both halves become dots, so a reply cannot break a log line: E1 B6 00
        // 0A shows as "á¶..".
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            out.push_back('.');
        } else {
            appendLatin1(out, c);
        }
    }
    return out;
}

// Keeps the order, trims blanks and tabs and skips empty items: " a, ,b," gives "a" and "b". After
// the last item start passes the list's size, which ends the loop.
std::vector<std::string> splitServerList(std::string_view list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view item = list.substr(start, end - start);
        const auto first = item.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            const auto last = item.find_last_not_of(" \t");
            out.emplace_back(item.substr(first, last - first + 1));
        }
        start = end + 1;
    }
    return out;
}

std::vector<std::string> timeServers() {
    return splitServerList(TOLVANE_TIME_SERVERS);
}

std::string defaultSntpServer() {
    return TOLVANE_SNTP_SERVER;
}

}  // namespace tolvane::nettime
