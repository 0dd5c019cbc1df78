/*
 * Turns a byte stream into checked sentences with a three-state machine. feed gathers printable
 * bytes in line_ from a "$" on, and a line end, a further "$" after a finished checksum or flush
 * sends them through finish to check. What passes goes to onSentence_ and raises accepted_; what
 * fails goes through drop to onDrop_ and raises dropped_. The state and line_ live on between
 * calls, so a sentence may arrive in pieces of any size.
 */
#include "gps/NmeaSplitter.h"

namespace tolvane::gps {

namespace {

// Returns -1 for anything but a hexadecimal digit, so callers test the sign before they combine
// two digits.
inline int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

inline bool isAddressChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether a sentence that came without a checksum has all the fields of its type. Nothing
// else tells a whole one from one that the line lost its end of (a receiver unplugged or
// a buffer overrun mid-line), and a cut-off RMC or GGA would decode as a fix without its
// date or altitude. The counts are those of NMEA 0183 2.0, the oldest receivers that leave
// the checksum out; later versions only add fields. Types not decoded here pass as they are.
bool hasAllFields(std::string_view address, std::size_t fields) {
    // Proprietary addresses, which begin with "P", and those not five characters long have no
    // two-letter talker to cut off, so they skip the count.
    if (address.size() != 5 || address[0] == 'P') return true;
    const std::string_view type = address.substr(2);
    if (type == "GGA") return fields >= 14;
    if (type == "RMC") return fields >= 11;
    if (type == "GLL") return fields >= 6;
    if (type == "GSA") return fields >= 17;
    if (type == "VTG") return fields >= 8;
    if (type == "ZDA") return fields >= 6;
    // Three fields and whole satellite blocks of four.
    if (type == "GSV") return fields >= 3 && (fields - 3) % 4 == 0;
    return true;
}

}  // namespace

const char* toString(NmeaDrop reason) {
    switch (reason) {
        case NmeaDrop::Overlong:
            return "sentence too long";
        case NmeaDrop::BadChecksum:
            return "checksum error";
        case NmeaDrop::Malformed:
            return "malformed sentence";
        case NmeaDrop::BadCharacter:
            return "invalid character in sentence";
    }
    // Reached just for a value outside the enumerators.
    return "dropped";
}

NmeaSplitter::NmeaSplitter(SentenceFn onSentence, DropFn onDrop)
    : onSentence_(std::move(onSentence)), onDrop_(std::move(onDrop)) {
    // One more than the limit, because feed lets the line grow to 121 characters to recognise an
    // overlong one.
    line_.reserve(kMaxLength + 1);
}

std::uint8_t NmeaSplitter::checksum(std::string_view s) {
    std::size_t i = !s.empty() && s[0] == '$' ? 1 : 0;
    std::uint8_t sum = 0;
    for (; i < s.size() && s[i] != '*'; ++i) sum ^= static_cast<std::uint8_t>(s[i]);
    return sum;
}

std::string NmeaSplitter::withChecksum(std::string sentence) {
    // The argument is taken by value, so the text can be extended in place and the caller's string
    // stays as it was.
    if (sentence.find('*') != std::string::npos) return sentence;
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::uint8_t sum = checksum(sentence);
    sentence += '*';
    sentence += kHex[sum >> 4];
    sentence += kHex[sum & 15];
    return sentence;
}

// Walks the line once, summing and counting commas as it goes. On failure *reason holds the first
// rule broken and *sentence is left untouched; on success *sentence is a view into the caller's
// line, valid no longer than that text.
bool NmeaSplitter::check(std::string_view line, NmeaDrop* reason, std::string_view* sentence) {
    auto fail = [&](NmeaDrop r) {
        if (reason) *reason = r;
        return false;
    };
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (line.size() < 4 || line[0] != '$') return fail(NmeaDrop::Malformed);
    if (line.size() > kMaxLength) return fail(NmeaDrop::Overlong);
    std::size_t i = 1;
    std::uint8_t sum = 0;
    for (; i < line.size() && line[i] != ',' && line[i] != '*'; ++i) {
        const char c = line[i];
        if (!isAddressChar(c)) {
            // A control or non-ASCII byte is reported as noise; a printable one, such as a
            // lower-case letter, means a wrong address.
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                return fail(NmeaDrop::BadCharacter);
            return fail(NmeaDrop::Malformed);
        }
        sum ^= static_cast<std::uint8_t>(c);
    }
    // i stands just past the address and the "$" took index 0, so i - 1 is its length: 5 for
    // "GPGGA".
    if (i - 1 < 4 || i - 1 > 10) return fail(NmeaDrop::Malformed);
    const std::string_view address = line.substr(1, i - 1);
    std::size_t fields = 0;
    for (; i < line.size() && line[i] != '*'; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 || c > 0x7E) return fail(NmeaDrop::BadCharacter);
        // Each comma opens a field, so the count covers the fields after the address, empty ones
        // included.
        fields += c == ',';
        sum ^= c;
    }
    if (i == line.size() && !hasAllFields(address, fields)) return fail(NmeaDrop::Malformed);
    if (i < line.size()) {
        // "*hh" and nothing after it.
        if (line.size() != i + 3) return fail(NmeaDrop::Malformed);
        const int hi = hexValue(line[i + 1]);
        const int lo = hexValue(line[i + 2]);
        if (hi < 0 || lo < 0) return fail(NmeaDrop::Malformed);
        // For "*4A" hi is 4 and lo is 10, giving 74 to compare with the sum.
        if (((hi << 4) | lo) != sum) return fail(NmeaDrop::BadChecksum);
    }
    if (sentence) *sentence = line;
    return true;
}

void NmeaSplitter::drop(NmeaDrop reason, std::string_view text) {
    ++dropped_;
    if (onDrop_) onDrop_(reason, text);
}

// The callbacks get a view into line_, which is cleared right after them, so a receiver that keeps
// the text must copy it.
void NmeaSplitter::finish() {
    NmeaDrop reason{};
    std::string_view sentence;
    if (check(line_, &reason, &sentence)) {
        ++accepted_;
        if (onSentence_) onSentence_(sentence);
    } else {
        drop(reason, line_);
    }
    line_.clear();
}

// Looks at the shape alone; whether the digits match is left to finish. The length test keeps the
// three look-backs inside the line.
bool NmeaSplitter::completeAtDollar() const {
    const std::size_t n = line_.size();
    return n >= 4 && line_[n - 3] == '*' && hexValue(line_[n - 2]) >= 0 &&
           hexValue(line_[n - 1]) >= 0;
}

void NmeaSplitter::feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        switch (state_) {
            case State::Idle: {
                while (p < end && *p != '$') ++p;
                if (p == end) return;
                line_.assign(1, '$');
                ++p;
                state_ = State::InSentence;
                break;
            }
            case State::Discard: {
                while (p < end && *p != '$' && *p != '\r' && *p != '\n') ++p;
                if (p == end) return;
                // A "$" stays unread so that Idle can start the next sentence with it.
                if (*p != '$') ++p;
                state_ = State::Idle;
                break;
            }
            case State::InSentence: {
                // Take the run of ordinary bytes in one go.
                const char* run = p;
                while (p < end) {
                    const auto c = static_cast<unsigned char>(*p);
                    if (c < 0x20 || c > 0x7E || c == '$') break;
                    ++p;
                }
                if (p > run) {
                    // At least 1 here, since a line over the limit has already been dropped. With
                    // 100 characters held and a run of 50, 21 are added, and the resulting 121
                    // trigger the drop without storing the rest.
                    const std::size_t room = kMaxLength + 1 - line_.size();
                    const std::size_t n = static_cast<std::size_t>(p - run);
                    line_.append(run, n < room ? n : room);
                    if (line_.size() > kMaxLength) {
                        drop(NmeaDrop::Overlong, line_);
                        line_.clear();
                        state_ = State::Discard;
                        break;
                    }
                }
                if (p == end) return;
                const char c = *p;
                if (c == '\r' || c == '\n') {
                    ++p;
                    // Back to Idle, which skips the LF of a CR LF pair, so that it does not count
                    // as an empty sentence.
                    state_ = State::Idle;
                    finish();
                } else if (c == '$') {
                    // A new sentence begins; the old one counts only if it was complete.
                    ++p;
                    if (completeAtDollar()) {
                        finish();
                    } else {
                        drop(NmeaDrop::Malformed, line_);
                    }
                    // The state stays InSentence, as this "$" is already the first character of
                    // the next line.
                    line_.assign(1, '$');
                } else {
                    drop(NmeaDrop::BadCharacter, line_);
                    line_.clear();
                    ++p;
                    // The rest of the damaged line is skipped, so it is counted as one drop.
                    state_ = State::Discard;
                }
                break;
            }
        }
    }
}

void NmeaSplitter::flush() {
    // In Idle or Discard there is no sentence to judge, so nothing is reported.
    if (state_ == State::InSentence) finish();
    line_.clear();
    state_ = State::Idle;
}

// Unlike flush, reports nothing; both counters keep their values.
void NmeaSplitter::reset() {
    line_.clear();
    state_ = State::Idle;
}

}  // namespace tolvane::gps
