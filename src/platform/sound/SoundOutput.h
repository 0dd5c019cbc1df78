#pragma once
// Wave output: how many sound outputs there are, and playing a WAV image from memory,
// either holding the thread until the sound has played or returning at once.
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::platform {

class EventLoop;

// The parts of a PCM WAV image that a player needs.
struct WaveFormat {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    QByteArray samples;  // the data chunk, as stored
    // How long the samples play, in milliseconds (0 for an empty or unreadable image).
    std::int64_t durationMs() const;
};

// Reads the fmt and data chunks of a RIFF WAVE image (PCM, 8 or 16 bits); false for anything
// else, or a data chunk that runs past the image (then only the bytes present count).
bool parseWave(const QByteArray& wav, WaveFormat& out);

class SoundOutput {
  public:
    virtual ~SoundOutput() = default;
    // The number of wave output devices: 0 when there is no sound output at all.
    virtual int deviceCount() = 0;
    // Plays a WAV image. With wait true, returns once the sound has played (at once when it
    // cannot play); with wait false, returns at once and plays from its own copy. False when
    // nothing could be played (an unreadable image, no output, a busy device).
    virtual bool play(const QByteArray& wav, bool wait) = 0;
};

// Through PulseAudio (or PipeWire's PulseAudio server): libpulse's simple API for the
// blocking play, its context API to count the sinks. server is a libpulse server string
// ("unix:/run/user/1000/pulse/native"); empty is the usual lookup (PULSE_SERVER, then the
// user's server).
class PulseSoundOutput : public SoundOutput {
  public:
    explicit PulseSoundOutput(std::string server = {});
    ~PulseSoundOutput() override;
    int deviceCount() override;
    bool play(const QByteArray& wav, bool wait) override;

  private:
    class Async;
    std::string server_;
    std::unique_ptr<Async> async_;
};

}  // namespace tolvane::platform
