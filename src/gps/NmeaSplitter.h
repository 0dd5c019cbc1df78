#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tolvane::gps {

// Why the splitter threw a line away.
enum class NmeaDrop {
    Overlong,      // longer than NmeaSplitter::kMaxLength
    BadChecksum,   // "*hh" present and wrong
    Malformed,     // no proper address, a broken checksum part, or cut off by the next "$"
    BadCharacter,  // a control byte (NUL...) or a byte above 0x7E inside the sentence
};

const char* toString(NmeaDrop reason);

// Cuts a receiver's byte stream into NMEA 0183 sentences, whatever the line noise.
//
// - A sentence starts at "$"; bytes outside a sentence (NULs, garbage, comments) are skipped.
// - CR, LF, CR LF and CR CR LF all end a sentence; empty lines mean nothing.
// - A "$" inside a sentence starts a new one. The interrupted one is kept when it is already
//   complete (it ends in "*hh") and dropped as cut off otherwise.
// - A sentence with a byte below 0x20 or above 0x7E is dropped; so is one longer than
//   kMaxLength characters (the standard allows 82 with the line end; receivers exceed it a
//   little, so the limit is lenient).
// - The address after "$" must be 4 to 10 upper-case letters or digits ("GPGGA", "PLCS",
//   "PMTK010").
// - "*hh" must be two hexadecimal digits (either case) matching the exclusive-or of the bytes
//   between "$" and "*"; blanks may follow it. A sentence without "*" is taken only when it
//   has all the fields of its type (a GGA 14, an RMC 11...; a type not decoded here as it
//   is): nothing else tells it from a line cut off mid-way.
//
// Accepted sentences are handed over from "$" to the checksum digits, without the line end.
class NmeaSplitter {
  public:
    static constexpr std::size_t kMaxLength = 120;

    using SentenceFn = std::function<void(std::string_view sentence)>;
    using DropFn = std::function<void(NmeaDrop reason, std::string_view text)>;

    explicit NmeaSplitter(SentenceFn onSentence, DropFn onDrop = {});

    // Takes the next bytes of the stream; sentences complete in them are handed over at once.
    void feed(std::string_view bytes);
    // Ends the current line as a line end would (the end of a file or of a single sentence).
    void flush();
    // Forgets a partial sentence (a port closed or reopened).
    void reset();

    // The checks of one complete line, without the stream's framing: nothing when it is a
    // good sentence (returned in *sentence without trailing blanks when given).
    static bool check(std::string_view line, NmeaDrop* reason,
                      std::string_view* sentence = nullptr);
    // The exclusive-or of the bytes between "$" (or the start) and "*" (or the end).
    static std::uint8_t checksum(std::string_view sentence);
    // sentence with "*hh" appended, its checksum in upper-case hexadecimal; unchanged when it
    // already has a checksum part.
    static std::string withChecksum(std::string sentence);

    std::uint64_t accepted() const { return accepted_; }
    std::uint64_t dropped() const { return dropped_; }

  private:
    enum class State { Idle, InSentence, Discard };
    void finish();
    void drop(NmeaDrop reason, std::string_view text);
    bool completeAtDollar() const;

    SentenceFn onSentence_;
    DropFn onDrop_;
    State state_ = State::Idle;
    std::string line_;
    std::uint64_t accepted_ = 0;
    std::uint64_t dropped_ = 0;
};

}  // namespace tolvane::gps
