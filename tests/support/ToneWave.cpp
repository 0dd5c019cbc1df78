/*
 * Builds a PCM WAV image in memory, samples first so that the header can carry their size, and
 * writes it to a file on request.
 */
#include "support/ToneWave.h"

#include <QFile>
#include <cmath>
#include <cstdint>

namespace tolvane::testing {

namespace {

void le32(QByteArray& b, quint32 v) {
    for (int k = 0; k < 4; ++k) b.append(static_cast<char>((v >> (8 * k)) & 0xFF));
}

void le16(QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v & 0xFF)).append(static_cast<char>(v >> 8));
}

}  // namespace

QByteArray toneWave(const Tone& tone, double seconds) {
    // Drops a partial frame: 0.5 s at 11025 Hz gives 5512.
    const int frames = static_cast<int>(seconds * tone.sampleRate);
    const double rate = tone.sampleRate;
    const int bytesPerSample = tone.bitsPerSample / 8;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const long v = std::lround(tone.amplitude * std::sin(2 * M_PI * tone.hz * i / rate));
        for (int c = 0; c < tone.channels; ++c) {
            // 128 + v fits a byte only for amplitudes up to 127, so an 8-bit tone must set its
            // own.
            if (bytesPerSample == 1)
                data.append(static_cast<char>(128 + v));
            else
                le16(data, static_cast<quint16>(static_cast<std::int16_t>(v)));
        }
    }
    const int blockAlign = tone.channels * bytesPerSample;
    QByteArray wav("RIFF");
    // Counts what follows this field: 36 header bytes plus the samples, so 1 s of the default tone
    // gives 36 + 22050 = 22086.
    le32(wav, 36 + data.size());
    wav.append("WAVEfmt ");
    le32(wav, 16);
    le16(wav, 1);
    le16(wav, tone.channels);
    le32(wav, tone.sampleRate);
    le32(wav, tone.sampleRate * blockAlign);
    le16(wav, blockAlign);
    le16(wav, tone.bitsPerSample);
    wav.append("data");
    le32(wav, data.size());
    wav.append(data);
    return wav;
}

bool writeToneFile(const QString& path, const Tone& tone, double seconds) {
    const QByteArray wav = toneWave(tone, seconds);
    QFile f(path);
    // A short write counts as failure too.
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

}  // namespace tolvane::testing
