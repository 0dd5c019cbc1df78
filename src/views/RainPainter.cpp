#include "views/RainPainter.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>

#include "views/SymbolCodes.h"

namespace tolvane::views {

namespace {

// Erasing a cell fills its box from corner to corner, both corners included, as a filled box
// drawn on a window does.
constexpr int kEraseWidth = kCellWidth + 1;
constexpr int kEraseHeight = kCellHeight + 1;

// Installed faces that carry the symbol set under Unicode code points. The same family is
// also installed as an OpenType face that keeps the symbol codes themselves (its "a" is
// alpha) and has no Greek code points, and a font lookup by name picks that one.
constexpr const char* kUnicodeSymbolFaces[] = {
    "type1/urw-base35/StandardSymbolsPS.t1",
    "X11/Type1/StandardSymbolsPS.pfb",
    "type1/gsfonts/s050000l.pfb",
};

// The smallest box holding every pixel that is not fully transparent.
QRect inkBox(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

QString unicodeSymbolFaceFile() {
    for (const char* face : kUnicodeSymbolFaces) {
        const QString file =
            QStandardPaths::locate(QStandardPaths::FontsLocation, QString::fromLatin1(face));
        if (!file.isEmpty()) return file;
    }
    return {};
}

RainPainter::RainPainter(const ui::FontSpec& font, ui::Color background)
    : background_(ui::toQColor(background).rgb()) {
    prepare(font);
}

void RainPainter::prepare(const ui::FontSpec& font) {
    const QFont qfont = ui::toQFont(font);
    // The character's top sits on the cell's top: its baseline is the font's ascent lower.
    const double ascent = QFontMetricsF(qfont).ascent();
    const int pixelSize = std::max(1, QFontInfo(qfont).pixelSize());

    QRawFont raw;
    if (const QString file = unicodeSymbolFaceFile(); !file.isEmpty())
        raw = QRawFont(file, pixelSize);
    if (!raw.isValid()) raw = QRawFont::fromFont(qfont);
    // Characters the face lacks come from the system's general face.
    QFont fallback(QStringLiteral("sans-serif"));
    fallback.setPixelSize(pixelSize);
    const QFontMetricsF fallbackMetrics(fallback);

    glyphs_.assign(kColours.size() * kCodes, Glyph{});
    for (int n = 0; n < kCodes; ++n) {
        const QChar ch = symbolCharacter(kFirstCode + n);
        const QString text(ch);
        const bool own = raw.isValid() && raw.supportsCharacter(ch);
        QGlyphRun run;
        double width = 0;
        QRectF bounds;
        if (own) {
            const QList<quint32> indexes = raw.glyphIndexesForString(text);
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
            width = advances.value(0).x();
            bounds = raw.boundingRect(indexes.value(0));
            run.setRawFont(raw);
            run.setGlyphIndexes(indexes);
            run.setPositions({QPointF(0, 0)});
        } else {
            width = fallbackMetrics.horizontalAdvance(ch);
            bounds = fallbackMetrics.boundingRect(ch);
        }
        widths_[static_cast<std::size_t>(n)] = width;

        // The image covers the ink with a pixel to spare, placed from the cell's corner.
        const double originX = characterOffset(width);
        const int x0 = static_cast<int>(std::floor(originX + bounds.left())) - 1;
        const int y0 = static_cast<int>(std::floor(ascent + bounds.top())) - 1;
        const int x1 = static_cast<int>(std::ceil(originX + bounds.right())) + 1;
        const int y1 = static_cast<int>(std::ceil(ascent + bounds.bottom())) + 1;
        const QSize size(std::max(x1 - x0, 1), std::max(y1 - y0, 1));
        const QPointF pen(originX - x0, ascent - y0);

        for (std::size_t c = 0; c < kColours.size(); ++c) {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setPen(ui::toQColor(kColours[c]));
            if (own) {
                p.drawGlyphRun(pen, run);
            } else {
                p.setFont(fallback);
                p.drawText(pen, text);
            }
            p.end();
            // Kept to the pixels with ink: every row and column drawn costs a tick.
            const QRect ink = inkBox(image);
            if (ink.isEmpty()) continue;
            Glyph& g = glyphs_[c * kCodes + static_cast<std::size_t>(n)];
            g.width = ink.width();
            g.height = ink.height();
            g.offset = QPoint(x0, y0) + ink.topLeft();
            g.pixels.reserve(static_cast<std::size_t>(g.width) * g.height);
            for (int y = ink.top(); y <= ink.bottom(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                g.pixels.insert(g.pixels.end(), line + ink.left(), line + ink.right() + 1);
            }
        }
    }
}

const RainPainter::Glyph* RainPainter::glyph(int code, ui::Color colour) const {
    if (code < kFirstCode || code >= kFirstCode + kCodes) return nullptr;
    for (std::size_t c = 0; c < kColours.size(); ++c) {
        if (kColours[c] == colour)
            return &glyphs_[c * kCodes + static_cast<std::size_t>(code - kFirstCode)];
    }
    return nullptr;
}

double RainPainter::characterWidth(int code) const {
    if (code < kFirstCode || code >= kFirstCode + kCodes) return 0;
    return widths_[static_cast<std::size_t>(code - kFirstCode)];
}

void RainPainter::begin(QImage& target) {
    // The cells are written straight into the image's pixels, one 32-bit word each.
    if (target.format() != QImage::Format_RGB32 &&
        target.format() != QImage::Format_ARGB32_Premultiplied)
        target.convertTo(QImage::Format_RGB32);
    target_ = &target;
    bits_ = target.bits();
    stride_ = target.bytesPerLine();
    bounds_ = target.rect();
    touched_.clear();
    columnBox_ = QRect();
}

void RainPainter::prefetch(const MatrixRain& rain) const {
    if (!bits_) return;
    const std::size_t columns = std::min(rain.ColumnGlyph.size(), rain.ColumnLeft.size());
    for (std::size_t i = 0; i < columns; ++i) {
        if (rain.ColumnGlyph[i] == MatrixRain::kIdle) continue;
        const int left = rain.ColumnLeft[i];
        const int top = rain.ColumnHeadRow[i] * kCellHeight;
        const int x0 = std::clamp(left, 0, bounds_.width() - 1);
        const int x1 = std::clamp(left + kEraseWidth - 1, 0, bounds_.width() - 1);
        const int y0 = std::max(top - kCellHeight, 0);
        const int y1 = std::min(top + kEraseHeight, bounds_.height());
        for (int y = y0; y < y1; ++y) {
            const uchar* line = bits_ + y * stride_;
            __builtin_prefetch(line + x0 * 4, 1);
            __builtin_prefetch(line + x1 * 4, 1);
        }
    }
}

QRegion RainPainter::end() {
    target_ = nullptr;
    bits_ = nullptr;
    if (!columnBox_.isNull()) touched_.push_back(columnBox_);
    columnBox_ = QRect();
    const QRegion region = bandedRegion(touched_);
    touched_.clear();
    return region;
}

QRegion bandedRegion(const std::vector<QRect>& boxes) {
    // The region's own form, built at once: horizontal bands between the boxes' top and
    // bottom edges, each holding the spans of the boxes that cross it, joined where they
    // overlap or touch. Adding boxes to a region one at a time costs far more. The bands are
    // swept from the top, with the boxes that cross the current one at hand.
    std::vector<QRect> sorted;
    sorted.reserve(boxes.size());
    for (const QRect& b : boxes)
        if (!b.isEmpty()) sorted.push_back(b);
    std::sort(sorted.begin(), sorted.end(),
              [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    std::vector<int> edges;
    edges.reserve(sorted.size() * 2);
    for (const QRect& b : sorted) {
        edges.push_back(b.top());
        edges.push_back(b.bottom() + 1);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<QRect> rects;
    std::vector<QRect> crossing;  // boxes that reach the current band or further down
    std::vector<std::pair<int, int>> spans;
    std::size_t next = 0;  // the first box not yet reached
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const int top = edges[k], bottom = edges[k + 1];  // bottom excluded
        while (next < sorted.size() && sorted[next].top() < bottom)
            crossing.push_back(sorted[next++]);
        std::erase_if(crossing, [top](const QRect& b) { return b.bottom() + 1 <= top; });
        if (crossing.empty()) continue;
        spans.clear();
        for (const QRect& b : crossing) spans.emplace_back(b.left(), b.right() + 1);
        std::sort(spans.begin(), spans.end());
        auto current = spans.front();
        for (std::size_t i = 1; i < spans.size(); ++i) {
            if (spans[i].first <= current.second) {
                current.second = std::max(current.second, spans[i].second);
            } else {
                rects.emplace_back(current.first, top, current.second - current.first,
                                   bottom - top);
                current = spans[i];
            }
        }
        rects.emplace_back(current.first, top, current.second - current.first, bottom - top);
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

void RainPainter::touch(int cellLeft, const QRect& box) {
    // The cells of one column come one after the other within a tick: one box each.
    if (!columnBox_.isNull() && cellLeft != columnLeft_) {
        touched_.push_back(columnBox_);
        columnBox_ = QRect();
    }
    columnLeft_ = cellLeft;
    columnBox_ = columnBox_.isNull() ? box : columnBox_.united(box);
}

void RainPainter::eraseCell(int left, int top) {
    if (!target_) return;
    const QRect box = QRect(left, top, kEraseWidth, kEraseHeight).intersected(bounds_);
    if (box.isEmpty()) return;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits_ + y * stride_);
        std::fill(line + box.left(), line + box.right() + 1, background_);
    }
    touch(left, box);
}

void RainPainter::printCharacter(int left, int top, int code, ui::Color colour) {
    if (!target_) return;
    const Glyph* g = glyph(code, colour);
    if (!g || g->pixels.empty()) return;
    const QPoint corner = QPoint(left, top) + g->offset;
    const QRect visible = QRect(corner, QSize(g->width, g->height)).intersected(bounds_);
    if (visible.isEmpty()) return;
    // The glyph's coverage over what is there: source plus destination times the rest.
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const QRgb* src = g->pixels.data() + static_cast<std::size_t>(y - corner.y()) * g->width;
        auto* dst = reinterpret_cast<QRgb*>(bits_ + y * stride_);
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const QRgb s = src[x - corner.x()];
            const int a = qAlpha(s);
            if (a == 0) continue;
            if (a == 255) {
                dst[x] = s;
                continue;
            }
            const QRgb d = dst[x];
            const int rest = 255 - a;
            auto mix = [rest](int sc, int dc) { return sc + (dc * rest + 127) / 255; };
            dst[x] = qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)),
                           mix(qBlue(s), qBlue(d)), mix(a, qAlpha(d)));
        }
    }
    touch(left, visible);
}

}  // namespace tolvane::views
