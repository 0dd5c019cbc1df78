#include "chimes/HandDrawing.h"

#include <cfenv>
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

// Pixels as 0xRRGGBB, with direct access to the scanlines.
struct Pixels {
    const QImage* image;
    int w, h;
    std::int64_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return kOutside;
        return reinterpret_cast<const QRgb*>(image->constScanLine(y))[x] & 0xFFFFFFu;
    }
};

void plot(QImage& dst, int x, int y, std::int64_t c) {
    if (c == kOutside || c == kWhite) return;
    if (x < 0 || y < 0 || x >= dst.width() || y >= dst.height()) return;
    reinterpret_cast<QRgb*>(dst.scanLine(y))[x] = 0xFF000000u | static_cast<QRgb>(c);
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
inline void quad(const Pixels& s, QImage& dst, const Geometry& g, int i, int j, int d, int e) {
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
    float cosA, sinA;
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
                slot->push_back(PolarPoint{alpha, r, static_cast<float>(std::cos(double(alpha))),
                                           static_cast<float>(std::sin(double(alpha)))});
            }
        }
    }
    return *slot;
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
    const Pixels s{&src, src.width(), src.height()};
    const Geometry g = geometryOf(src, destination);
    for (int i = 0; i <= g.n; ++i) {
        for (int j = 0; j <= g.n; ++j) {
            const float alpha = alphaOf(i, j);
            const int r = roundEven(std::sqrt(static_cast<double>(i) * i + double(j) * j));
            int d, e;
            exactOffsets(r, alpha, theta, d, e);
            quad(s, destination, g, i, j, d, e);
        }
    }
}

void bmp_rotate(const QImage& source, QImage& destination, float theta) {
    if (destination.format() != QImage::Format_RGB32 &&
        destination.format() != QImage::Format_ARGB32)
        destination = destination.convertToFormat(QImage::Format_RGB32);
    QImage holder;
    const QImage& src = asRgb32(source, holder);
    const Pixels s{&src, src.width(), src.height()};
    const Geometry g = geometryOf(src, destination);
    if (g.n < 0) return;
    const auto& table = polarTable(g.n);
    // A point whose four reads all fall outside the source writes nothing. The reads sit at
    // source offsets (±d, ±e) and (±e, ∓d), so one is inside only when one offset is within
    // the source's half-width and the other within its half-height. An estimate of d and e
    // (angle addition, off by far less than half a pixel) rules most points out; a margin of
    // one and a half pixels keeps every point whose rounded offsets could still be inside.
    const double hx = std::max(g.cx, src.width() - 1 - g.cx) + 1.5;
    const double hy = std::max(g.cy, src.height() - 1 - g.cy) + 1.5;
    const float ct = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float st = static_cast<float>(std::sin(static_cast<double>(theta)));
    const PolarPoint* p = table.data();
    for (int i = 0; i <= g.n; ++i) {
        for (int j = 0; j <= g.n; ++j, ++p) {
            const float dEst = std::fabs(p->r * (p->cosA * ct + p->sinA * st));
            const float eEst = std::fabs(p->r * (p->sinA * ct - p->cosA * st));
            if (!((dEst <= hx && eEst <= hy) || (eEst <= hx && dEst <= hy))) continue;
            int d, e;
            exactOffsets(p->r, p->alpha, theta, d, e);
            quad(s, destination, g, i, j, d, e);
        }
    }
}

}  // namespace tolvane::chimes
