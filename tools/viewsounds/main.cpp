// Synthesizes the beep and the alarm tune of the speaking clock view and encodes them to MP3
// with LAME (44.1 kHz mono, 128 kbit/s). Everything is computed, so every build writes the
// same files.
//   viewsounds <program folder>
#include <lame/lame.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A bell-like note: a few harmonics with a quick attack and an exponential decay.
void note(std::vector<float>& out, double start, double length, double freq, double gain) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (length - t) / 0.02);
        const double env = attack * release * std::exp(-3.0 * t / length);
        const double s = std::sin(2 * kPi * freq * t) + 0.35 * std::sin(4 * kPi * freq * t) +
                         0.12 * std::sin(6 * kPi * freq * t);
        out[first + i] += static_cast<float>(gain * env * s / 1.47);
    }
}

bool encode(const std::vector<float>& samples, const std::string& path) {
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 2);
    lame_set_bWriteVbrTag(lame, 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return false;
    }
    std::vector<short> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] =
            static_cast<short>(std::lround(std::fmax(-1.0, std::fmin(1.0, samples[i])) * 32000));
    std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                               mp3.data(), static_cast<int>(mp3.size()));
    if (n < 0) {
        lame_close(lame);
        return false;
    }
    const int tail = lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    lame_close(lame);
    if (tail < 0) return false;
    n += tail;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok =
        std::fwrite(mp3.data(), 1, static_cast<std::size_t>(n), f) == static_cast<std::size_t>(n);
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: viewsounds <program folder>\n");
        return 2;
    }
    const std::string folder = argv[1];

    // The beep: one clear 1 kHz tone of a third of a second.
    std::vector<float> beep;
    note(beep, 0.0, 0.35, 1000.0, 0.8);

    // The alarm: a rising chime figure, played three times.
    std::vector<float> alarm;
    const double tune[] = {659.25, 783.99, 1046.5, 783.99, 880.0, 1318.5};
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 6; ++i) note(alarm, round * 1.6 + i * 0.22, 0.5, tune[i], 0.5);

    if (!encode(beep, folder + "/beep.mp3") || !encode(alarm, folder + "/1.mp3")) {
        std::fprintf(stderr, "viewsounds: encoding failed\n");
        return 1;
    }
    return 0;
}
