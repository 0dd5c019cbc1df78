#pragma once
// WAV files of a sine tone, for the tests that play a known sound and look for it again.
#include <QByteArray>
#include <QString>

namespace tolvane::testing {

// A PCM tone: 8-bit samples are unsigned around 128, 16-bit ones signed little-endian; every
// channel carries the same sample.
struct Tone {
    int sampleRate = 11025;
    int channels = 1;
    int bitsPerSample = 16;
    double hz = 440;
    double amplitude = 12000;  // in sample steps
};

// The RIFF WAVE image of seconds of the tone.
QByteArray toneWave(const Tone& tone, double seconds);
// Writes it to path; false when the file cannot be written.
bool writeToneFile(const QString& path, const Tone& tone, double seconds);

}  // namespace tolvane::testing
