// nmeadecode: reads NMEA 0183 from standard input and prints one line per fix sentence (GGA,
// RMC, GLL from any talker), decoded by the receiver control's own splitter and decoder:
//
//   GGA <time> <lat> <lon> <altitude> q<quality> s<satellites> h<hdop>
//   RMC <time> <date> <status> <lat> <lon> <knots> <course>
//   GLL <time> <status> <lat> <lon>
//
// Latitude and longitude are signed decimal degrees with 9 decimals, or "-" when the sentence
// has no position. A last line on standard error counts the sentences taken and dropped.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "gps/NmeaDecoder.h"
#include "gps/NmeaSplitter.h"

using namespace tolvane::gps;

namespace {

char out[1 << 16];
std::size_t used = 0;

void flushOut() {
    std::size_t done = 0;
    while (done < used) {
        const ssize_t n = ::write(1, out + done, used - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    used = 0;
}

void emit(const char* line, int n) {
    if (n <= 0) return;
    if (used + static_cast<std::size_t>(n) > sizeof out) flushOut();
    std::memcpy(out + used, line, static_cast<std::size_t>(n));
    used += static_cast<std::size_t>(n);
}

int sv(std::string_view v) {
    return static_cast<int>(v.size());
}

int position(char* at, std::size_t room, bool has, double lat, double lon) {
    return has ? std::snprintf(at, room, "%.9f %.9f", lat, lon) : std::snprintf(at, room, "- -");
}

void decodeOne(std::string_view s) {
    NmeaFields f;
    f.split(s);
    char line[256];
    int n = 0;
    switch (f.type()) {
        case NmeaType::GGA: {
            GgaRecord r;
            decode(f, r);
            n = std::snprintf(line, sizeof line, "GGA %.*s ", sv(r.time), r.time.data());
            n += position(line + n, sizeof line - n, r.hasPosition, r.lat, r.lon);
            n += std::snprintf(line + n, sizeof line - n, " %.1f q%d s%d h%.2f\n", r.altitude,
                               r.quality, r.satellites, r.hdop);
            break;
        }
        case NmeaType::RMC: {
            RmcRecord r;
            decode(f, r);
            n = std::snprintf(line, sizeof line, "RMC %.*s %.*s %.*s ", sv(r.time), r.time.data(),
                              sv(r.date), r.date.data(), sv(r.status), r.status.data());
            n += position(line + n, sizeof line - n, r.hasPosition, r.lat, r.lon);
            n += std::snprintf(line + n, sizeof line - n, " %.3f %.2f\n", r.speed, r.course);
            break;
        }
        case NmeaType::GLL: {
            GllRecord r;
            decode(f, r);
            n = std::snprintf(line, sizeof line, "GLL %.*s %.*s ", sv(r.time), r.time.data(),
                              sv(r.status), r.status.data());
            n += position(line + n, sizeof line - n, r.hasPosition, r.lat, r.lon);
            n += std::snprintf(line + n, sizeof line - n, "\n");
            break;
        }
        default:
            return;
    }
    emit(line, n < static_cast<int>(sizeof line) ? n : static_cast<int>(sizeof line) - 1);
}

}  // namespace

int main() {
    NmeaSplitter splitter([](std::string_view s) { decodeOne(s); });
    static char in[1 << 16];
    while (true) {
        const ssize_t n = ::read(0, in, sizeof in);
        if (n < 0) {
            std::perror("nmeadecode: read");
            return 1;
        }
        if (n == 0) break;
        splitter.feed(std::string_view(in, static_cast<std::size_t>(n)));
    }
    splitter.flush();
    flushOut();
    std::fprintf(stderr, "nmeadecode: %llu sentences, %llu dropped\n",
                 static_cast<unsigned long long>(splitter.accepted()),
                 static_cast<unsigned long long>(splitter.dropped()));
    return 0;
}
