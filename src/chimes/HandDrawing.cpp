#include "chimes/HandDrawing.h"

#include <algorithm>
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
    double rCosA, rSinA;  // r cos(alpha), r sin(alpha)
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
                    PolarPoint{alpha, r, r * std::cos(double(alpha)), r * std::sin(double(alpha))});
            }
        }
    }
    return *slot;
}

// round(r cos(phi)) and round(r sin(phi)) for phi = the single-precision alpha - theta, from
// the angle-addition estimate. The estimate is within 2e-4 of the exact product (the
// single-precision angle is the only difference that matters: half a unit in its last place,
// times r), so it rounds the same way unless it lies that close to a half; only then are the
// exact cosine and sine worked out.
inline void fastOffsets(const PolarPoint& p, float theta, double ct, double st, int& d, int& e) {
    // r taken into the table's products: it moves the estimate by ulps, far inside its margin.
    const double dEst = p.rCosA * ct + p.rSinA * st;
    const double eEst = p.rSinA * ct - p.rCosA * st;
    // Rounded to nearest by adding and taking away 1.5 * 2^52, which leaves no fraction
    // bits: plain double arithmetic, where a conversion to int and back costs more. Away
    // from a half every rounding agrees.
    constexpr double kShift = 6755399441055744.0;
    const double dr = (dEst + kShift) - kShift, er = (eEst + kShift) - kShift;
    if (std::fabs(dEst - dr) > 0.499 || std::fabs(eEst - er) > 0.499) {
        exactOffsets(p.r, p.alpha, theta, d, e);
        return;
    }
    d = static_cast<int>(dr);
    e = static_cast<int>(er);
}

// The j (0 to n) for which a*j + i*slope lies within [lo, hi], row after row i: an interval,
// empty when first > last. The bounds carry a margin of a whole pixel, so dividing by a
// through its reciprocal (an ulp apart) picks the same whole numbers wherever it matters.
struct Band {
    bool flat;
    double lo, hi, inv, slope;
    Band(double a, double slope_, double lo_, double hi_)
        : flat(std::fabs(a) < 1e-9), lo(lo_), hi(hi_), inv(flat ? 0 : 1 / a), slope(slope_) {
        if (inv < 0) std::swap(lo, hi);  // so that (lo - b) * inv is the smaller end
    }
    void rowRun(int i, int n, int& first, int& last) const {
        const double b = i * slope;
        if (flat) {
            const bool in = b >= std::min(lo, hi) && b <= std::max(lo, hi);
            first = in ? 0 : 1;
            last = in ? n : 0;
            return;
        }
        // Clamped before the conversion: a nearly flat a puts them far beyond an int.
        const double j1 = std::clamp((lo - b) * inv, -1.0, n + 1.0);
        const double j2 = std::clamp((hi - b) * inv, -1.0, n + 1.0);
        int c = static_cast<int>(j1);  // truncation, then up to the ceiling
        c += c < j1;
        int f = static_cast<int>(j2);  // truncation, then down to the floor
        f -= f > j2;
        first = std::max(0, c);
        last = std::min(n, f);
    }
};

// The smallest rectangle holding every pixel of the source that is not pure white (empty,
// x0 > x1, when there is none). Only those pixels can change the face.
struct Box {
    int x0, y0, x1, y1;
};

Box paintedBox(const Pixels& s) {
    Box b{s.w, s.h, -1, -1};
    for (int y = 0; y < s.h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(s.bits + y * s.stride);
        int first = -1, last = -1;
        for (int x = 0; x < s.w; ++x)
            if ((line[x] & 0xFFFFFFu) != kWhite) {
                first = x;
                break;
            }
        if (first < 0) continue;
        for (int x = s.w - 1; x >= first; --x)
            if ((line[x] & 0xFFFFFFu) != kWhite) {
                last = x;
                break;
            }
        b.x0 = std::min(b.x0, first);
        b.x1 = std::max(b.x1, last);
        b.y0 = std::min(b.y0, y);
        b.y1 = y;
    }
    return b;
}

// The box of a picture, kept by its cache key: the key changes whenever the picture's pixels
// may have changed, and the clock draws the same two hands every minute.
Box cachedPaintedBox(const QImage& img, const Pixels& s) {
    static std::mutex mutex;
    static std::map<qint64, Box> boxes;
    const qint64 key = img.cacheKey();
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = boxes.find(key); it != boxes.end()) return it->second;
    }
    const Box b = paintedBox(s);
    std::lock_guard<std::mutex> lock(mutex);
    if (boxes.size() >= 64) boxes.clear();
    boxes.emplace(key, b);
    return b;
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
    const Box box = cachedPaintedBox(src, s);
    if (box.x0 > box.x1) return;
    const auto& table = polarTable(g.n);
    // A read that falls outside the source or on pure white writes nothing. The four reads of
    // a point sit at source offsets (d, e), (-d, -e), (e, -d) and (-e, d) from the centre, and
    // each can only write when its offsets land inside the box of painted pixels. Up to
    // rounding, d and e are linear in (i, j): d ≈ i cos θ + j sin θ, e ≈ j cos θ - i sin θ,
    // each within one pixel (the rounded radius, then the rounding of d and e). So on each row
    // i every read has one run of j where it can write; with a margin of two pixels, only
    // those runs are visited, and at each point only the reads whose run holds it are made.
    const double ct = std::cos(static_cast<double>(theta));
    const double st = std::sin(static_cast<double>(theta));
    const double m = 2.0;
    const double bx0 = box.x0 - g.cx, bx1 = box.x1 - g.cx;  // painted x offsets
    const double by0 = box.y0 - g.cy, by1 = box.y1 - g.cy;  // painted y offsets
    // For each read, the bounds on d and on e: read 1 at (d, e), 2 at (-d, -e), 3 at (e, -d),
    // 4 at (-e, d).
    const double dLo[4] = {bx0 - m, -bx1 - m, -by1 - m, by0 - m};
    const double dHi[4] = {bx1 + m, -bx0 + m, -by0 + m, by1 + m};
    const double eLo[4] = {by0 - m, -by1 - m, bx0 - m, -bx1 - m};
    const double eHi[4] = {by1 + m, -by0 + m, bx1 + m, -bx0 + m};
    const int n = g.n;
    const std::int64_t white = kWhite;
    QRgb* const out = reinterpret_cast<QRgb*>(canvas.bits);
    const qsizetype outStride = canvas.stride / static_cast<qsizetype>(sizeof(QRgb));
    auto put = [&](int x, int y, std::int64_t c) {
        if (c == kOutside || c == white) return;
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(canvas.w) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(canvas.h))
            return;
        out[y * outStride + x] = 0xFF000000u | static_cast<QRgb>(c);
    };
    // Bands for d (a = sin θ, b = i cos θ) and e (a = cos θ, b = -i sin θ) of each read.
    std::vector<Band> dBand, eBand;
    for (int k = 0; k < 4; ++k) {
        dBand.emplace_back(st, ct, dLo[k], dHi[k]);
        eBand.emplace_back(ct, -st, eLo[k], eHi[k]);
    }
    // A point whose radius exceeds the farthest painted corner by more than the rounding
    // (half a pixel for the radius, one for the offsets) writes nothing: rows beyond are left.
    double far2 = 0;
    for (double x : {bx0, bx1})
        for (double y : {by0, by1}) far2 = std::max(far2, x * x + y * y);
    const int rows = std::min(n, static_cast<int>(std::sqrt(far2) + 3.0));
    for (int i = 0; i <= rows; ++i) {
        int first[4], last[4];
        int bounds[8];
        int nb = 0;
        for (int k = 0; k < 4; ++k) {
            int a0, a1, b0, b1;
            dBand[k].rowRun(i, n, a0, a1);
            eBand[k].rowRun(i, n, b0, b1);
            first[k] = std::max(a0, b0);
            last[k] = std::min(a1, b1);
            if (first[k] <= last[k]) {
                bounds[nb++] = first[k];
                bounds[nb++] = last[k] + 1;
            }
        }
        if (nb == 0) continue;
        for (int a = 1; a < nb; ++a)  // at most eight: an insertion sort
            for (int b = a; b > 0 && bounds[b - 1] > bounds[b]; --b)
                std::swap(bounds[b - 1], bounds[b]);
        const PolarPoint* row = table.data() + static_cast<std::size_t>(i) * (n + 1);
        // Between two consecutive bounds the same reads are active; in increasing j, as the
        // reference writes.
        for (int q = 0; q + 1 < nb; ++q) {
            const int j0 = bounds[q], j1 = bounds[q + 1];
            if (j0 >= j1) continue;
            unsigned mask = 0;
            for (int k = 0; k < 4; ++k)
                if (first[k] <= j0 && j0 <= last[k]) mask |= 1u << k;
            if (mask == 0) continue;
            for (int j = j0; j < j1; ++j) {
                int d, e;
                fastOffsets(row[j], theta, ct, st, d, e);
                if (mask & 1u) put(g.cxD + i + 1, g.cyD + j + 1, s.at(g.cx + d, g.cy + e));
                if (mask & 2u) put(g.cxD - i + 1, g.cyD - j + 1, s.at(g.cx - d, g.cy - e));
                if (mask & 4u) put(g.cxD + j + 1, g.cyD - i + 1, s.at(g.cx + e, g.cy - d));
                if (mask & 8u) put(g.cxD - j + 1, g.cyD + i + 1, s.at(g.cx - e, g.cy + d));
            }
        }
    }
}

}  // namespace tolvane::chimes
