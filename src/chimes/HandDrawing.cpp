#include "chimes/HandDrawing.h"

#include <cfenv>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tolvane::chimes {

namespace {

constexpr float kHalfPi = static_cast<float>(M_PI / 2);
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::int64_t kOutside = -1;

// Pixels as 0xRRGGBB, read straight from the image's memory.
struct Pixels {
    const uchar* bits;
    qsizetype stride;
    int w, h;
    explicit Pixels(const QImage& img)
        : bits(img.constBits()), stride(img.bytesPerLine()), w(img.width()), h(img.height()) {}
    std::int64_t at(int x, int y) const {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(w) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(h))
            return kOutside;
        return reinterpret_cast<const QRgb*>(bits + y * stride)[x] & 0xFFFFFFu;
    }
};

// The destination's memory, made its own once (QImage shares pixels between copies).
struct Canvas {
    uchar* bits;
    qsizetype stride;
    int w, h;
    explicit Canvas(QImage& img)
        : bits(img.bits()), stride(img.bytesPerLine()), w(img.width()), h(img.height()) {}
};

void plot(const Canvas& dst, int x, int y, std::int64_t c) {
    if (c == kOutside || c == kWhite) return;
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(dst.w) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(dst.h))
        return;
    reinterpret_cast<QRgb*>(dst.bits + y * dst.stride)[x] = 0xFF000000u | static_cast<QRgb>(c);
}

const QImage& asRgb32(const QImage& in, QImage& holder) {
    if (in.format() == QImage::Format_RGB32 || in.format() == QImage::Format_ARGB32) return in;
    holder = in.convertToFormat(QImage::Format_RGB32);
    return holder;
}

struct Geometry {
    int cx, cy, cxD, cyD, n;
};

Geometry geometryOf(const QImage& src, const QImage& dst) {
    Geometry g;
    g.cx = roundEven(src.width() / 2.0);
    g.cy = roundEven(src.height() / 2.0);
    g.cxD = roundEven(dst.width() / 2.0);
    g.cyD = roundEven(dst.height() / 2.0);
    int a = roundEven(dst.width());
    if (a < dst.height()) a = roundEven(dst.height());
    g.n = roundEven(a / 2.0 - 1);
    return g;
}

float alphaOf(int i, int j) {
    return i > 0 ? static_cast<float>(std::atan(static_cast<double>(j) / i)) : kHalfPi;
}

// The four reads and writes of one point (i, j) once d and e are known.
inline void quad(const Pixels& s, const Canvas& dst, const Geometry& g, int i, int j, int d,
                 int e) {
    const std::int64_t c1 = s.at(g.cx + d, g.cy + e);
    const std::int64_t c2 = s.at(g.cx - d, g.cy - e);
    const std::int64_t c3 = s.at(g.cx + e, g.cy - d);
    const std::int64_t c4 = s.at(g.cx - e, g.cy + d);
    plot(dst, g.cxD + i + 1, g.cyD + j + 1, c1);
    plot(dst, g.cxD - i + 1, g.cyD - j + 1, c2);
    plot(dst, g.cxD + j + 1, g.cyD - i + 1, c3);
    plot(dst, g.cxD - j + 1, g.cyD + i + 1, c4);
}

inline void exactOffsets(int r, float alpha, float theta, int& d, int& e) {
    const float phi = alpha - theta;  // single precision, as the angles are held
    double sn, cs;
    ::sincos(static_cast<double>(phi), &sn, &cs);
    d = roundEven(r * cs);
    e = roundEven(r * sn);
}

// What depends only on (i, j): the angle, the rounded radius, and the angle's cosine and
// sine for a quick estimate of the offsets. Made once per half-size and kept.
struct PolarPoint {
    float alpha;
    int r;
    double cosA, sinA;
};

const std::vector<PolarPoint>& polarTable(int n) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<std::vector<PolarPoint>>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = tables[n];
    if (!slot) {
        slot = std::make_unique<std::vector<PolarPoint>>();
        slot->reserve(static_cast<std::size_t>(n + 1) * (n + 1));
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                const float alpha = alphaOf(i, j);
                const int r = roundEven(std::sqrt(static_cast<double>(i) * i + double(j) * j));
                slot->push_back(
                    PolarPoint{alpha, r, std::cos(double(alpha)), std::sin(double(alpha))});
            }
        }
    }
    return *slot;
}

inline long roundNearest(double v) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));  // one instruction, where lrint is a library call
#else
    return std::lrint(v);
#endif
}

// round(r cos(phi)) and round(r sin(phi)) for phi = the single-precision alpha - theta, from
// the angle-addition estimate. The estimate is within 2e-4 of the exact product (the
// single-precision angle is the only difference that matters: half a unit in its last place,
// times r), so it rounds the same way unless it lies that close to a half; only then are the
// exact cosine and sine worked out.
inline void fastOffsets(const PolarPoint& p, float theta, double ct, double st, int& d, int& e) {
    const double dEst = p.r * (p.cosA * ct + p.sinA * st);
    const double eEst = p.r * (p.sinA * ct - p.cosA * st);
    // Rounded in the current mode (to nearest); away from a half every rounding agrees.
    const long dr = roundNearest(dEst), er = roundNearest(eEst);
    if (std::fabs(dEst - double(dr)) > 0.499 || std::fabs(eEst - double(er)) > 0.499) {
        exactOffsets(p.r, p.alpha, theta, d, e);
        return;
    }
    d = static_cast<int>(dr);
    e = static_cast<int>(er);
}

// The j (0 to n) for which a*j + b lies within [-h, h]: an interval, empty when lo > hi.
void within(double a, double b, double h, int n, int& lo, int& hi) {
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) <= h) {
            lo = 0;
            hi = n;
        } else {
            lo = 1;
            hi = 0;
        }
        return;
    }
    double j1 = (-h - b) / a, j2 = (h - b) / a;
    if (j1 > j2) std::swap(j1, j2);
    lo = std::max(0, static_cast<int>(std::ceil(j1)));
    hi = std::min(n, static_cast<int>(std::floor(j2)));
}

}  // namespace

int roundEven(double v) {
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int>(std::nearbyint(v));
}

float hourAngle(int hour, int minute) {
    return static_cast<float>((hour / 12.0 + ((minute + 1) / 60.0) / 12.0) * 6.28);
}

float minuteAngle(int minute) {
    return static_cast<float>((minute + 1) * 6.28 / 60);
}

void bmp_rotate_reference(const QImage& source, QImage& destination, float theta) {
    QImage holder;
    const QImage& src = asRgb32(source, holder);
    const Pixels s(src);
    const Geometry g = geometryOf(src, destination);
    const Canvas canvas(destination);
    for (int i = 0; i <= g.n; ++i) {
        for (int j = 0; j <= g.n; ++j) {
            const float alpha = alphaOf(i, j);
            const int r = roundEven(std::sqrt(static_cast<double>(i) * i + double(j) * j));
            int d, e;
            exactOffsets(r, alpha, theta, d, e);
            quad(s, canvas, g, i, j, d, e);
        }
    }
}

void bmp_rotate(const QImage& source, QImage& destination, float theta) {
    if (destination.format() != QImage::Format_RGB32 &&
        destination.format() != QImage::Format_ARGB32)
        destination = destination.convertToFormat(QImage::Format_RGB32);
    QImage holder;
    const QImage& src = asRgb32(source, holder);
    const Pixels s(src);
    const Geometry g = geometryOf(src, destination);
    const Canvas canvas(destination);
    if (g.n < 0) return;
    const auto& table = polarTable(g.n);
    // A point whose four reads all fall outside the source writes nothing. The reads sit at
    // source offsets (±d, ±e) and (±e, ∓d), so one is inside only when one offset is within
    // the source's half-width and the other within its half-height. Up to rounding, d and e
    // are linear in (i, j): d ≈ i cos θ + j sin θ, e ≈ j cos θ - i sin θ, each within one
    // pixel (the rounded radius, then the rounding of d and e). So on each row i only two
    // runs of j can hold such points; with a margin of two pixels, only those are visited.
    const double hx = std::max(g.cx, src.width() - 1 - g.cx) + 2.0;
    const double hy = std::max(g.cy, src.height() - 1 - g.cy) + 2.0;
    const double ct = std::cos(static_cast<double>(theta));
    const double st = std::sin(static_cast<double>(theta));
    const int n = g.n;
    for (int i = 0; i <= n; ++i) {
        // Run A: |d| <= hx and |e| <= hy (reads c1, c2); run B: |e| <= hx and |d| <= hy (c3, c4).
        int runs[2][2];
        for (int k = 0; k < 2; ++k) {
            const double hd = k == 0 ? hx : hy, he = k == 0 ? hy : hx;
            int dLo, dHi, eLo, eHi;
            within(st, i * ct, hd, n, dLo, dHi);
            within(ct, -i * st, he, n, eLo, eHi);
            runs[k][0] = std::max(dLo, eLo);
            runs[k][1] = std::min(dHi, eHi);
        }
        // Visit the union of the two runs once, in increasing j.
        if (runs[1][0] < runs[0][0]) {
            std::swap(runs[0][0], runs[1][0]);
            std::swap(runs[0][1], runs[1][1]);
        }
        int next = 0;
        const PolarPoint* row = table.data() + static_cast<std::size_t>(i) * (n + 1);
        for (const auto& run : runs) {
            for (int j = std::max(run[0], next); j <= run[1]; ++j) {
                int d, e;
                fastOffsets(row[j], theta, ct, st, d, e);
                quad(s, canvas, g, i, j, d, e);
            }
            if (run[0] <= run[1]) next = std::max(next, run[1] + 1);
        }
    }
}

}  // namespace tolvane::chimes
