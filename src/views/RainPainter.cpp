#include "views/RainPainter.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QStandardPaths>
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
    : background_(ui::toQColor(background)) {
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
            glyphs_[c * kCodes + static_cast<std::size_t>(n)] = Glyph{image, QPoint(x0, y0)};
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
    target_ = &target;
    painter_ = std::make_unique<QPainter>(&target);
    touched_.clear();
    columnBox_ = QRect();
}

QRegion RainPainter::end() {
    painter_.reset();
    target_ = nullptr;
    if (!columnBox_.isNull()) touched_.push_back(columnBox_);
    columnBox_ = QRect();
    QRegion region;
    for (const QRect& r : touched_) region += r;
    touched_.clear();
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
    if (!painter_) return;
    const QRect box = QRect(left, top, kEraseWidth, kEraseHeight).intersected(target_->rect());
    if (box.isEmpty()) return;
    painter_->fillRect(box, background_);
    touch(left, box);
}

void RainPainter::printCharacter(int left, int top, int code, ui::Color colour) {
    if (!painter_) return;
    const Glyph* g = glyph(code, colour);
    if (!g) return;
    const QRect box = QRect(QPoint(left, top) + g->offset, g->image.size());
    const QRect visible = box.intersected(target_->rect());
    if (visible.isEmpty()) return;
    painter_->drawImage(box.topLeft(), g->image);
    touch(left, visible);
}

}  // namespace tolvane::views
