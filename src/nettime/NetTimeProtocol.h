#pragma once
// The wire formats of the two network time sources, as pure functions: the SNTP client
// request and reply (48-byte packets, big-endian fields) and the TIME protocol reply (4 bytes,
// big-endian seconds since 1900).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CivilTime.h"
#include "core/DateValue.h"

namespace tolvane::nettime {

// --- SNTP -------------------------------------------------------------------------------

inline constexpr std::size_t kSntpPacketSize = 48;
inline constexpr std::uint16_t kSntpPort = 123;

// The client request: byte 0 = 0x1B (leap indicator 0, version 3, mode 3 = client), the
// transmit timestamp (bytes 40 to 47, big-endian) as given, every other byte zero. A server
// copies the request's transmit timestamp into its reply's originate timestamp, so a random one
// tells the reply to this request from a forged or a late one.
std::array<std::uint8_t, kSntpPacketSize> sntpRequest(std::uint64_t transmitTimestamp = 0);

// What a client makes of a reply to its request.
enum class SntpVerdict {
    Accepted,
    NotOurRequest,   // the originate timestamp is not the request's transmit timestamp
    NotServerMode,   // mode is not 4 (server)
    Unsynchronised,  // leap indicator 3: the server's clock is not synchronised
    BadStratum,      // stratum 0 (a kiss-o'-death) or above 15
    NoTransmitTime,  // the transmit timestamp is zero
};

// Judges a reply against the transmit timestamp of the request it should answer, with the
// checks a client owes: the originate timestamp equals that transmit timestamp, mode 4,
// stratum 1 to 15, leap indicator not 3, a non-zero transmit timestamp. Bytes a short reply
// lacks count as zero. Only an accepted reply may set a clock.
SntpVerdict judgeSntpReply(std::uint64_t requestTransmitTimestamp, const std::uint8_t* data,
                           std::size_t size);
// The verdict in a few words ("accepted", "kiss-o'-death or bad stratum" ...).
const char* sntpVerdictText(SntpVerdict verdict);

// An NTP timestamp's seconds field as seconds since 1900-01-01 00:00 UTC, by the era rule of
// NTP timestamps: with the top bit set the count runs from 1900 (1968-01-20 03:14:08 to
// 2036-02-07 06:28:15); with it clear the count has wrapped and runs from 2036-02-07 06:28:16.
double ntpSecondsSince1900(std::uint32_t seconds);

// The date value of a count of seconds since 1900-01-01 00:00 (1900-01-01 is 2.0).
DateValue dateValueFromSecondsSince1900(double seconds);

struct SntpReply {
    // The server's transmit time, UTC, in whole or half seconds: the fraction's top bit adds
    // half a second, its other bits are not used. Absent when the transmit timestamp is all
    // zero, which by convention means "no time available" (every reply of 40 bytes or fewer).
    std::optional<DateValue> utc;
    // The reference identifier, bytes 12 to 15, one character per byte (bytes above 127 as
    // Latin-1, in UTF-8), cut before the first zero byte.
    std::string source;
};

// Decodes a reply as the packet record holds it: at most the first 48 bytes are used, and
// bytes that a shorter reply lacks count as zero.
SntpReply decodeSntpReply(const std::uint8_t* data, std::size_t size);
inline SntpReply decodeSntpReply(const std::vector<std::uint8_t>& datagram) {
    return decodeSntpReply(datagram.data(), datagram.size());
}

// What an accepted reply says about the server's clock at the moment the reply arrived.
struct SntpArrival {
    // The round trip (RFC 4330's delay): the client's own time from the request leaving to
    // the reply arriving, less the time the server held the request (its transmit time minus
    // its receive time). Never below zero.
    double roundTripSeconds = 0;
    // The server's transmit time (its whole fraction) plus half the round trip, as Unix time
    // in milliseconds (UTC): RFC 4330's clock offset added to the client's clock.
    std::int64_t serverUtcMs = 0;
};
// A reply that took longer than this to come back is dropped: half of it could be spent on
// either leg, so the time it gives is not good to half a second.
inline constexpr double kSntpMaxRoundTripSeconds = 1.0;

// The arrival of a reply (the same bytes that judgeSntpReply accepted) after
// clientElapsedSeconds on the client's monotonic clock. A receive timestamp that is zero, or
// later than the transmit timestamp, counts as no hold; a hold longer than the client's whole
// wait counts as all of it.
SntpArrival sntpArrival(const std::uint8_t* data, std::size_t size, double clientElapsedSeconds);

// --- TIME (RFC 868) ---------------------------------------------------------------------

inline constexpr std::uint16_t kTimePort = 37;

// The seconds since 1900-01-01 00:00 UTC of a reply of exactly 4 bytes (most significant
// first); nullopt for any other length.
std::optional<std::uint32_t> timeReplySeconds(std::string_view reply);
std::optional<std::uint32_t> timeReplySeconds(const std::vector<std::uint8_t>& reply);

// The UTC date and time of a TIME reply's seconds, counted as 1990-01-01 00:00 plus the
// seconds after it, a difference that must fit a signed 32-bit number: nullopt for a time
// before 1921-12-13 20:45:52 UTC (seconds below 692657152), for which no clock is set.
std::optional<CivilTime> timeReplyUtc(std::uint32_t seconds);
// The same as a date value.
std::optional<DateValue> timeReplyDateValue(std::uint32_t seconds);

// A TIME reply that took longer than this, from the connection opening to its arrival, is
// dropped. Its whole seconds are late by up to a second already.
inline constexpr std::int64_t kTimeMaxRoundTripMs = 2000;

// The server's time when the reply arrived, as Unix time in milliseconds (UTC): its seconds
// plus half the round trip measured from the connection opening to the reply's arrival.
std::int64_t timeReplyUtcMs(std::uint32_t seconds, std::int64_t roundTripMs);

// Received bytes as text for a log line: one character per byte (Latin-1), control
// characters (0 to 31, 127 to 159) shown as "." so that a line never holds a NUL or a break.
std::string bytesAsText(std::string_view bytes);

// --- Servers ----------------------------------------------------------------------------

// The host names of a comma-separated list, blanks around each trimmed, empty ones dropped.
std::vector<std::string> splitServerList(std::string_view list);

// The build's TIME-protocol servers (TOLVANE_TIME_SERVERS), in their order.
std::vector<std::string> timeServers();
// The build's default SNTP server (TOLVANE_SNTP_SERVER).
std::string defaultSntpServer();

}  // namespace tolvane::nettime
