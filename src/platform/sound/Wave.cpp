/*
 * Walks the chunks of an in-memory RIFF WAVE image until the first data chunk and computes how
 * long its samples play. The fmt chunk must come before the data, because its fields give the
 * frame size that the samples are cut to.
 */
#include <cstring>

#include "platform/loop/EventLoop.h"
#include "platform/sound/SoundOutput.h"

namespace tolvane::platform {

namespace {

// Little-endian whatever the host's byte order. No bounds check: the caller makes sure four bytes
// exist at that offset.
std::uint32_t le32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t le16(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::int64_t WaveFormat::durationMs() const {
    const std::int64_t bytesPerSecond = std::int64_t(sampleRate) * channels * (bitsPerSample / 8);
    if (bytesPerSecond <= 0) return 0;
    // 88200 bytes of 44100 Hz 16-bit stereo, at 176400 bytes per second, give 500 ms.
    return std::int64_t(samples.size()) * 1000 / bytesPerSecond;
}

bool parseWave(const QByteArray& wav, WaveFormat& out) {
    // Drops earlier results; a false return can still leave some fields filled.
    out = WaveFormat{};
    if (wav.size() < 12 || std::memcmp(wav.constData(), "RIFF", 4) != 0 ||
        std::memcmp(wav.constData() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const std::uint32_t length = le32(wav, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            // Longer fmt chunks pass; their extra bytes are skipped.
            if (length < 16 || body + 16 > wav.size()) return false;
            if (le16(wav, body) != 1) return false;  // PCM only
            out.channels = le16(wav, body + 2);
            out.sampleRate = static_cast<int>(le32(wav, body + 4));
            out.bitsPerSample = le16(wav, body + 14);
            if (out.channels < 1 || out.channels > 8 || out.sampleRate < 1000 ||
                out.sampleRate > 384000 || (out.bitsPerSample != 8 && out.bitsPerSample != 16))
                return false;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return false;
            const qsizetype available = wav.size() - body;
            out.samples = wav.mid(body, std::min<qsizetype>(length, available));
            // Whole sample frames only.
            const int frame = out.channels * out.bitsPerSample / 8;
            // With 4-byte frames, 4099 bytes become 4096.
            out.samples.truncate(out.samples.size() - out.samples.size() % frame);
            return !out.samples.isEmpty();
        }
        // Chunks are padded to an even length.
        const qsizetype next = body + qsizetype(length) + (length & 1);
        // Where qsizetype has 32 bits, a huge length can turn negative; the walk must only move
        // forward or it might never end.
        if (next <= at) return false;
        at = next;
    }
    return false;
}

}  // namespace tolvane::platform
