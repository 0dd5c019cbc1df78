// chimesounds OUTDIR: synthesizes the sixteen chime and strike sounds of the clock windows
// into OUTDIR/1.wav to OUTDIR/16.wav. The bells are modelled as struck bells: each note is a
// sum of inharmonic partials (hum, prime, tierce, quint, nominal and upper partials), each
// with its own level and decay, and a short metallic strike at the start. The quarters are
// the Westminster Quarters on four bells in E major, the hours a lower E bell.
//
// Every file: RIFF/WAVE, fmt (PCM, 2 channels, 11025 Hz, 8-bit unsigned), fact, data, with
// the exact data lengths that the clock windows count on; the output is the same on every
// run (a fixed-seed dither, no clock, no randomness from outside).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 11025;
constexpr double kPi = 3.14159265358979323846;

struct Stereo {
    std::vector<double> left, right;
    explicit Stereo(std::size_t frames) : left(frames, 0.0), right(frames, 0.0) {}
    std::size_t frames() const { return left.size(); }
};

struct Partial {
    double ratio;  // of the bell's strike note
    double level;
    double decayS;  // time to fall by 1/e
};

// A church-bell partial series (minor-third bell), slightly stretched above the nominal.
constexpr std::array<Partial, 9> kBell{{
    {0.5, 0.55, 4.2},    // hum
    {1.0, 0.80, 2.6},    // prime
    {1.19, 0.45, 2.0},   // tierce
    {1.50, 0.22, 1.5},   // quint
    {2.0, 0.70, 1.8},    // nominal
    {2.51, 0.20, 0.9},   // superquint
    {2.66, 0.16, 0.8},   // octave nominal's neighbour
    {3.01, 0.12, 0.6},   // upper octave
    {4.07, 0.06, 0.35},  // shimmer
}};

// Adds one stroke of a bell whose strike note is f Hz at frame start, panned by pan (-1 left
// to 1 right), scaled by gain. A slow beat between two close copies of the hum and prime
// gives the bell its living warble.
void strike(Stereo& out, std::size_t start, double f, double pan, double gain, double decayScale) {
    const double l = std::sqrt(0.5 * (1.0 - pan)), r = std::sqrt(0.5 * (1.0 + pan));
    const std::size_t end = out.frames();
    for (std::size_t n = start; n < end; ++n) {
        const double t = double(n - start) / kRate;
        double v = 0.0;
        for (std::size_t k = 0; k < kBell.size(); ++k) {
            const Partial& p = kBell[k];
            const double fk = f * p.ratio;
            if (fk >= kRate / 2.0 * 0.92) continue;
            const double env = p.level * std::exp(-t / (p.decayS * decayScale));
            if (env < 1e-5) continue;
            // A gentle beat on the lower partials (the bell is never perfectly round).
            const double beat = k < 2 ? 1.0 + 0.18 * std::cos(2 * kPi * (0.9 + 0.4 * k) * t) : 1.0;
            v += env * beat * std::sin(2 * kPi * fk * t + 0.7 * double(k));
        }
        // The clapper: a fast-decaying bright burst in the first few milliseconds.
        if (t < 0.06) {
            const double burst = std::exp(-t / 0.008);
            v += 0.35 * burst * std::sin(2 * kPi * f * 5.43 * t) +
                 0.2 * burst * std::sin(2 * kPi * f * 6.8 * t);
        }
        // A soft attack over 3 ms keeps the start free of a click.
        v *= std::min(1.0, t / 0.003);
        out.left[n] += gain * l * v;
        out.right[n] += gain * r * v;
    }
}

// Fades the last seconds to nothing so that a sound ends in silence.
void fadeOut(Stereo& s, double seconds) {
    const std::size_t len = std::min<std::size_t>(s.frames(), std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < len; ++i) {
        const double g = 0.5 * (1.0 - std::cos(kPi * double(i) / double(len)));
        const std::size_t n = s.frames() - 1 - i;
        s.left[n] *= g;
        s.right[n] *= g;
    }
}

// 8-bit unsigned interleaved samples, scaled so that the loudest point sits at peak, with a
// triangular dither from a fixed-seed generator.
std::vector<std::uint8_t> quantize(const Stereo& s, double peak) {
    double maxAbs = 1e-9;
    for (std::size_t n = 0; n < s.frames(); ++n)
        maxAbs = std::max({maxAbs, std::fabs(s.left[n]), std::fabs(s.right[n])});
    const double scale = peak * 127.0 / maxAbs;
    std::uint32_t seed = 0x2545F491u;
    auto uniform = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    std::vector<std::uint8_t> out;
    out.reserve(s.frames() * 2);
    for (std::size_t n = 0; n < s.frames(); ++n) {
        for (double x : {s.left[n], s.right[n]}) {
            const double dither = uniform() - uniform();
            const long q = std::lround(128.0 + x * scale + dither);
            out.push_back(static_cast<std::uint8_t>(std::clamp(q, 0L, 255L)));
        }
    }
    return out;
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(std::vector<std::uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The 56-byte header, the samples and, when asked, two trailing zero bytes that the RIFF
// size does not count.
bool writeWave(const std::string& path, const std::vector<std::uint8_t>& data, bool trailer) {
    std::vector<std::uint8_t> b;
    const auto n = static_cast<std::uint32_t>(data.size());
    putTag(b, "RIFF");
    put32(b, 48 + n);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);
    put16(b, 2);
    put32(b, kRate);
    put32(b, kRate * 2);
    put16(b, 2);
    put16(b, 8);
    putTag(b, "fact");
    put32(b, 4);
    put32(b, n / 2);
    putTag(b, "data");
    put32(b, n);
    b.insert(b.end(), data.begin(), data.end());
    if (trailer) b.insert(b.end(), {0, 0});
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(f);
}

// The four quarter bells (strike notes, Hz) and their places across the tower.
constexpr double kE4 = 329.63, kFs4 = 369.99, kGs4 = 415.30, kB3 = 246.94;
constexpr double kHourBell = 164.81;  // E3
double panOf(double f) {
    if (f == kGs4) return -0.45;
    if (f == kFs4) return -0.15;
    if (f == kE4) return 0.15;
    return 0.45;
}

// The five changes of the Westminster Quarters.
const std::array<std::array<double, 4>, 5> kChanges{{
    {kGs4, kFs4, kE4, kB3},
    {kE4, kGs4, kFs4, kB3},
    {kE4, kFs4, kGs4, kE4},
    {kGs4, kE4, kFs4, kB3},
    {kB3, kFs4, kGs4, kE4},
}};

// A chime of the given changes in a sound of dataBytes bytes: a note every 0.8 s, the last
// of each change held for two beats.
std::vector<std::uint8_t> chime(const std::vector<int>& changes, std::size_t dataBytes) {
    Stereo s(dataBytes / 2);
    double at = 0.15;
    for (int c : changes) {
        for (int k = 0; k < 4; ++k) {
            const double f = kChanges[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
            strike(s, std::size_t(at * kRate), f, panOf(f), k == 3 ? 1.0 : 0.9, 1.6);
            at += k == 3 ? 1.6 : 0.8;
        }
    }
    fadeOut(s, 1.0);
    return quantize(s, 0.85);
}

// count strokes of the hour bell, spacing seconds apart, in a sound of dataBytes bytes.
std::vector<std::uint8_t> strokes(int count, double spacing, std::size_t dataBytes) {
    Stereo s(dataBytes / 2);
    for (int i = 0; i < count; ++i)
        strike(s, std::size_t((0.05 + spacing * i) * kRate), kHourBell, 0.0, 1.0, 2.2);
    fadeOut(s, 0.6);
    return quantize(s, 0.9);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: chimesounds OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    const auto one = strokes(1, 6.5, 143312);
    for (int n = 1; n <= 11; ++n) {
        std::vector<std::uint8_t> data;
        for (int k = 0; k < n; ++k) data.insert(data.end(), one.begin(), one.end());
        ok &= writeWave(dir + "/" + std::to_string(n) + ".wav", data, false);
    }
    ok &= writeWave(dir + "/12.wav", strokes(12, 5.5, 1455168), false);
    ok &= writeWave(dir + "/13.wav", chime({0}, 330950), true);
    ok &= writeWave(dir + "/14.wav", chime({1, 2}, 331538), true);
    ok &= writeWave(dir + "/15.wav", chime({3, 4, 0}, 415756), false);
    ok &= writeWave(dir + "/16.wav", chime({1, 2, 3, 4}, 441128), false);
    if (!ok) {
        std::fprintf(stderr, "chimesounds: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
