/*
 * Turns settings text into checked values and back, gives each failure its error number, and holds
 * the port logic that does not depend on the device. The setters check their input first, then
 * store it, and call the implementation's apply() only while the port is open, putting the old
 * value back if that fails. Separately, stampRead() groups reads into bursts, using a quiet gap
 * worked out from the current speed.
 */
#include "platform/serial/SerialPort.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tolvane::platform {

namespace {

// Returns a view into the caller's text, so that text must outlive it. Only spaces and tabs go; a
// trailing CR stays and makes its part invalid.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool setWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

// The digit check comes first because from_chars would take a minus sign for a long. A number too
// large for long comes back as an error code, so it is refused rather than wrapped.
bool readWhole(std::string_view s, long& out) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::optional<SerialSettings> SerialSettings::parse(std::string_view text, std::string* why) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Every comma ends a part, even an empty one: "4800,N,8,1," gives five parts and is refused,
    // and an empty text gives one empty part.
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(trim(text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (parts.size() != 4) {
        setWhy(why, "settings " + quoted +
                        " must have four parts: speed, parity, data bits, stop bits "
                        "(e.g. \"4800,N,8,1\")");
        return std::nullopt;
    }
    SerialSettings s;
    long speed = 0;
    // The upper bound also keeps the cast to 32 bits below from losing anything.
    if (!readWhole(parts[0], speed) || speed <= 0 || speed >= 10'000'000) {
        setWhy(why, "settings " + quoted + ": the speed must be a whole number of bit/s");
        return std::nullopt;
    }
    s.speed = static_cast<std::int32_t>(speed);
    if (parts[1].size() != 1) {
        setWhy(why, "settings " + quoted + ": the parity must be one of N, E, O, M, S");
        return std::nullopt;
    }
    switch (parts[1][0]) {
        case 'N':
        case 'n':
            s.parity = Parity::None;
            break;
        case 'E':
        case 'e':
            s.parity = Parity::Even;
            break;
        case 'O':
        case 'o':
            s.parity = Parity::Odd;
            break;
        case 'M':
        case 'm':
            s.parity = Parity::Mark;
            break;
        case 'S':
        case 's':
            s.parity = Parity::Space;
            break;
        default:
            setWhy(why, "settings " + quoted + ": the parity must be one of N, E, O, M, S");
            return std::nullopt;
    }
    long bits = 0;
    if (!readWhole(parts[2], bits) || bits < 5 || bits > 8) {
        setWhy(why, "settings " + quoted + ": the data bits must be 5, 6, 7 or 8");
        return std::nullopt;
    }
    s.dataBits = static_cast<int>(bits);
    // Compared as text, so "1.0" or "2.0" is refused.
    if (parts[3] == "1") {
        s.stopBits = StopBits::One;
    } else if (parts[3] == "1.5") {
        s.stopBits = StopBits::OneAndHalf;
    } else if (parts[3] == "2") {
        s.stopBits = StopBits::Two;
    } else {
        setWhy(why, "settings " + quoted + ": the stop bits must be 1, 1.5 or 2");
        return std::nullopt;
    }
    return s;
}

std::string SerialSettings::text() const {
    // Indexed by the enum's value, so the letters must stay in the order of Parity.
    static constexpr char kParity[] = {'N', 'E', 'O', 'M', 'S'};
    std::string t = std::to_string(speed);
    t += ',';
    t += kParity[static_cast<int>(parity)];
    t += ',';
    t += std::to_string(dataBits);
    t += ',';
    t += stopBits == StopBits::One ? "1" : stopBits == StopBits::OneAndHalf ? "1.5" : "2";
    return t;
}

SerialResult SerialResult::fail(SerialFailure failure, std::string message) {
    SerialResult r;
    r.failure = failure;
    r.message = std::move(message);
    // Some failures share a number, such as InvalidPort and Absent with 8002, so only the failure
    // field tells them apart. There is no default: a failure without a case would keep code 0.
    switch (failure) {
        case SerialFailure::None:
            r.code = 0;
            break;
        case SerialFailure::InvalidValue:
            r.code = 380;
            break;
        case SerialFailure::InvalidPort:
        case SerialFailure::Absent:
            r.code = 8002;
            break;
        case SerialFailure::AlreadyOpen:
            r.code = 8005;
            break;
        case SerialFailure::InUse:
        case SerialFailure::NoAccess:
            r.code = 8010;
            break;
        case SerialFailure::NotOpen:
            r.code = 8012;
            break;
        case SerialFailure::IoError:
            r.code = 8015;
            break;
    }
    return r;
}

// Four characters of ten bits take 40,000 / speed milliseconds: 33 ms at 1200 bit/s, but 8 ms at
// 4800, where the floor of 20 applies.
std::int64_t SerialPort::quietGapMs() const {
    // Ten bits to a character (start, eight data, stop) is near enough for every framing.
    const std::int64_t fourCharacters = settings_.speed > 0 ? 40'000 / settings_.speed : 0;
    return std::max<std::int64_t>(20, fourCharacters);
}

void SerialPort::stampRead(std::size_t bytes) {
    if (bytes == 0 || !stampClock_) return;
    const std::int64_t now = stampClock_();
    // The gap is measured from the last read, not from the burst's start. At 4800 bit/s, reads at
    // 1000, 1015 and 1030 ms all belong to the burst begun at 1000; one at 1900 starts another.
    if (lastReadMs_ < 0 || now - lastReadMs_ > quietGapMs()) burstStartMs_ = now;
    lastReadMs_ = now;
}

SerialResult SerialPort::setCommPort(int port) {
    if (port < kFirstPort || port > kLastPort)
        return SerialResult::fail(
            SerialFailure::InvalidPort,
            "invalid port number " + std::to_string(port) + " (COM1 to COM20 are known)");
    // Tested before isOpen(), so choosing the current number again succeeds on an open port.
    if (port == port_) return SerialResult::success();
    if (isOpen())
        return SerialResult::fail(
            SerialFailure::AlreadyOpen,
            "COM" + std::to_string(port_) + " is open: close it before choosing another port");
    port_ = port;
    return SerialResult::success();
}

SerialResult SerialPort::setSettings(std::string_view text) {
    std::string why;
    auto parsed = SerialSettings::parse(text, &why);
    if (!parsed)
        return SerialResult::fail(SerialFailure::InvalidValue, "invalid property value: " + why);
    const SerialSettings old = settings_;
    // Stored before apply(), which takes no arguments and works from the members.
    settings_ = *parsed;
    if (isOpen()) {
        SerialResult r = apply();
        if (!r) {
            // The second apply() sets the device back to the old settings; the caller gets the
            // failure of the first.
            settings_ = old;
            apply();
            return r;
        }
    }
    return SerialResult::success();
}

SerialResult SerialPort::setHandshaking(int value) {
    // Checked before the cast, so handshaking_ only ever holds a named enum value.
    if (value < 0 || value > 3)
        return SerialResult::fail(SerialFailure::InvalidValue,
                                  "invalid property value: handshaking " + std::to_string(value) +
                                      " (0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both)");
    const Handshaking old = handshaking_;
    handshaking_ = static_cast<Handshaking>(value);
    if (isOpen()) {
        SerialResult r = apply();
        if (!r) {
            handshaking_ = old;
            apply();
            return r;
        }
    }
    return SerialResult::success();
}

}  // namespace tolvane::platform
