/*
 * Draws lines, boxes, text, pictures and dots into an image kept in memory, and gets the changed
 * parts onto the widget. Callers give positions in the current scale, which are converted to
 * pixels before ensureImage's image is painted. Dots take a cheaper path than the rest: their
 * boxes are recorded, the tiles they touch are marked, and one queued flushRepaint repaints those
 * tiles. While onlyDots_ holds, Cls can put back just these boxes; other drawing goes through
 * drawingImage, which ends that. paintSurface copies the image to the screen, or paints the plain
 * background while there is none.
 */
#include "platform/ui/Surface.h"

#include <QFontMetricsF>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/Widgets_p.h"

namespace tolvane::ui {

namespace {
constexpr double kTwipsPerPixel = 15.0;

double standardUnitsPerPixel(int mode, bool vertical) {
    switch (mode) {
        case vbPixels:
            return 1.0;
        case vbPoints:
            return kTwipsPerPixel / 20.0;
        case vbCharacters:
            return kTwipsPerPixel / (vertical ? 240.0 : 120.0);
        case vbInches:
            return kTwipsPerPixel / 1440.0;
        case vbMillimeters:
            return kTwipsPerPixel / (1440.0 / 25.4);
        case vbCentimeters:
            return kTwipsPerPixel / (1440.0 / 2.54);
        default:
            return kTwipsPerPixel;
    }
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, so the rounding does not
// change direction at the surface's edge.
int roundPx(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
}  // namespace

// A user scale stretches with the surface: a width of 100 over 400 pixels gives 0.25 units a
// pixel, and a negative width gives a negative result, which reverses the axis. A surface without
// width answers 1, to avoid dividing by zero.
double DrawingSurface::unitsPerPixelX() const {
    if (scaleMode_ != vbUser) return standardUnitsPerPixel(scaleMode_, false);
    const int w = surfaceSizePx().width();
    return w > 0 ? userWidth_ / w : 1.0;
}

double DrawingSurface::unitsPerPixelY() const {
    if (scaleMode_ != vbUser) return standardUnitsPerPixel(scaleMode_, true);
    const int h = surfaceSizePx().height();
    return h > 0 ? userHeight_ / h : 1.0;
}

double DrawingSurface::ScaleLeft() const {
    return scaleMode_ == vbUser ? userLeft_ : 0.0;
}
double DrawingSurface::ScaleTop() const {
    return scaleMode_ == vbUser ? userTop_ : 0.0;
}
double DrawingSurface::ScaleWidth() const {
    return scaleMode_ == vbUser ? userWidth_ : surfaceSizePx().width() * unitsPerPixelX();
}
double DrawingSurface::ScaleHeight() const {
    return scaleMode_ == vbUser ? userHeight_ : surfaceSizePx().height() * unitsPerPixelY();
}

void DrawingSurface::setScaleMode(int mode) {
    if (mode == vbUser && scaleMode_ != vbUser) {
        // The current scale is taken over so that nothing shifts: 300 pixels in twips become a
        // user width of 4500, still 15 to a pixel. These reads must come before scaleMode_
        // changes, since the getters would then answer with the user fields themselves.
        userLeft_ = ScaleLeft();
        userTop_ = ScaleTop();
        userWidth_ = ScaleWidth();
        userHeight_ = ScaleHeight();
    }
    scaleMode_ = mode;
}

void DrawingSurface::setScaleLeft(double v) {
    setScaleMode(vbUser);
    userLeft_ = v;
}
void DrawingSurface::setScaleTop(double v) {
    setScaleMode(vbUser);
    userTop_ = v;
}
void DrawingSurface::setScaleWidth(double v) {
    setScaleMode(vbUser);
    // Zero is ignored and the width in force stays, because toPixelX divides by the units per
    // pixel derived from it.
    if (v != 0) userWidth_ = v;
}
void DrawingSurface::setScaleHeight(double v) {
    setScaleMode(vbUser);
    if (v != 0) userHeight_ = v;
}

// Gives the top left corner the coordinates x1, y1 and the bottom right x2, y2. With y1 = 100 and
// y2 = 0 on 200 pixels the height is -100 and a pixel is -0.5 units, so y = 100 lands on pixel 0
// and y = 0 on pixel 200. An extent of zero becomes 1.
void DrawingSurface::Scale(double x1, double y1, double x2, double y2) {
    scaleMode_ = vbUser;
    userLeft_ = x1;
    userTop_ = y1;
    userWidth_ = (x2 - x1) != 0 ? x2 - x1 : 1;
    userHeight_ = (y2 - y1) != 0 ? y2 - y1 : 1;
}

double DrawingSurface::toPixelX(double x) const {
    return (x - ScaleLeft()) / unitsPerPixelX();
}
double DrawingSurface::toPixelY(double y) const {
    return (y - ScaleTop()) / unitsPerPixelY();
}
double DrawingSurface::fromPixelX(double px) const {
    return px * unitsPerPixelX() + ScaleLeft();
}
double DrawingSurface::fromPixelY(double py) const {
    return py * unitsPerPixelY() + ScaleTop();
}

void DrawingSurface::paintBackground(QPainter& painter, QSize size) const {
    painter.fillRect(QRect(QPoint(0, 0), size), toQColor(surfaceBackColor()));
    const StdPicture& pic = surfacePicture();
    if (!pic.isEmpty()) painter.drawImage(0, 0, pic.image());
}

// Returns the image at the surface's present size, making or enlarging it when needed. After a
// change of size the old image is laid over a new background from the top left corner, so earlier
// drawing survives except where the surface shrank.
QImage& DrawingSurface::ensureImage() {
    QSize size = surfaceSizePx();
    // A QImage without width or height is null and cannot be painted on, so the image is at least
    // 1 by 1.
    if (size.width() < 1) size.setWidth(1);
    if (size.height() < 1) size.setHeight(1);
    if (image_.isNull() || image_.size() != size) {
        QImage fresh(size, QImage::Format_RGB32);
        QPainter p(&fresh);
        paintBackground(p, size);
        // What was drawn before is kept, but no longer where the tiles can tell.
        onlyDots_ = image_.isNull();
        if (!image_.isNull()) p.drawImage(0, 0, image_);
        p.end();
        image_ = std::move(fresh);
        // Rounded up, so a partly filled tile at the right or bottom edge counts: a width of two
        // and a half tiles gives three columns.
        tileColumns_ = (size.width() + kTile - 1) / kTile;
        tileRows_ = (size.height() + kTile - 1) / kTile;
        tiles_.assign(static_cast<std::size_t>(tileColumns_) * tileRows_, 0);
        drawnBoxes_.clear();
        anyPending_ = false;
    }
    return image_;
}

QImage& DrawingSurface::drawingImage() {
    QImage& img = ensureImage();
    // Cleared after ensureImage, which sets the flag for a new image. Lines, text and the like
    // record no box, so restoreDots could not remove them.
    onlyDots_ = false;
    return img;
}

// The bare background at the image's size, kept as the source for restoreDots. Only a change of
// size rebuilds it here; a new colour or picture must go through surfaceBackgroundChanged, which
// throws it away.
const QImage& DrawingSurface::backgroundImage() {
    if (background_.size() != image_.size()) {
        background_ = QImage(image_.size(), QImage::Format_RGB32);
        QPainter p(&background_);
        paintBackground(p, background_.size());
    }
    return background_;
}

void DrawingSurface::changed() {
    // An update requested from within the paint event would bring on another paint event, and so
    // on without end.
    if (inPaint_) return;
    if (QWidget* w = surfaceWidget()) w->update();
}

void DrawingSurface::surfaceBackgroundChanged() {
    image_ = QImage();
    background_ = QImage();
    changed();
}

// The box must not be empty and must lie inside the image, as the tile indices are not checked;
// the callers pass boxes already clipped. QRect's right and bottom are the last pixels inside, so
// they divide straight into the last tile.
void DrawingSurface::markTiles(const QRect& box) {
    const int c0 = box.left() / kTile, c1 = box.right() / kTile;
    const int r0 = box.top() / kTile, r1 = box.bottom() / kTile;
    for (int r = r0; r <= r1; ++r) {
        std::uint8_t* row = tiles_.data() + static_cast<std::size_t>(r) * tileColumns_;
        for (int c = c0; c <= c1; ++c) row[c] = kTilePending;
    }
    anyPending_ = true;
}

void DrawingSurface::markDots(const QRect& box) {
    if (box.isEmpty()) return;
    // A dot within the one before it (a run on one centre) adds nothing to put back.
    if (drawnBoxes_.empty() || !drawnBoxes_.back().contains(box)) drawnBoxes_.push_back(box);
    // Drawn during a repaint (the Paint event), the dots show with it and ask for no other.
    if (inPaint_) return;
    markTiles(box);
    postRepaint();
}

void DrawingSurface::restoreDots() {
    // Every pixel that differs from the background lies in a box of a dot drawn since the
    // last clear: those boxes are put back, and only they are repainted.
    if (drawnBoxes_.empty()) return;
    const QImage& bg = backgroundImage();
    uchar* dst = image_.bits();
    const uchar* src = bg.constBits();
    const qsizetype stride = image_.bytesPerLine(), bgStride = bg.bytesPerLine();
    for (const QRect& box : drawnBoxes_) {
        const std::size_t bytes = static_cast<std::size_t>(box.width()) * sizeof(QRgb);
        // Offsets are in bytes, four to a pixel: a box starting at pixel 10 starts 40 bytes into
        // its row. The same offset serves both images because they have the same size and format.
        const std::size_t x0 = static_cast<std::size_t>(box.left()) * sizeof(QRgb);
        for (int y = box.top(); y <= box.bottom(); ++y)
            std::memcpy(dst + y * stride + x0, src + y * bgStride + x0, bytes);
        markTiles(box);
    }
    drawnBoxes_.clear();
    postRepaint();
}

void DrawingSurface::postRepaint() {
    if (repaintPosted_) return;
    auto* w = dynamic_cast<SurfaceWidget*>(surfaceWidget());
    if (!w) return;
    // One repaint for all the dots of a handler, however many: the boxes are gathered and
    // handed over once the handler has returned.
    repaintPosted_ = true;
    // The widget is the context of the queued call, so Qt drops the call if the widget is
    // destroyed first.
    QMetaObject::invokeMethod(
        w, [w] { w->flushRepaint(); }, Qt::QueuedConnection);
}

void DrawingSurface::flushRepaint() {
    repaintPosted_ = false;
    if (!anyPending_) return;
    anyPending_ = false;
    // The region's own banded form, built at once: one band per row of tiles.
    std::vector<QRect> rects;
    const int width = image_.width(), height = image_.height();
    for (int r = 0; r < tileRows_; ++r) {
        std::uint8_t* row = tiles_.data() + static_cast<std::size_t>(r) * tileColumns_;
        const int y0 = r * kTile, y1 = std::min(y0 + kTile, height);
        // Neighbouring marked tiles are joined into one rectangle and unmarked on the way: marks 0
        // 1 1 0 1 give one rectangle for columns 1 to 2 and another for column 4.
        for (int c = 0; c < tileColumns_;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < tileColumns_ && row[c]) row[c++] = 0;
            const int x0 = start * kTile, x1 = std::min(c * kTile, width);
            rects.emplace_back(x0, y0, x1 - x0, y1 - y0);
        }
    }
    if (rects.empty()) return;
    QRegion region;
    // setRects expects rectangles that do not overlap, sorted by row and then from left to right,
    // with equal top and height within a row. The scan above yields them in that order, so its
    // direction must stay.
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    if (QWidget* w = surfaceWidget()) w->update(region);
}

void DrawingSurface::surfaceResized() {
    if (!image_.isNull()) ensureImage();
}

void DrawingSurface::paintSurface(QPainter& painter, const QRegion& dirty) {
    // Without autoRedraw_ the paint handler draws first and its result is copied below, so image_
    // may only be tested for null afterwards. inPaint_ keeps that drawing from asking for
    // repaints.
    if (!autoRedraw_) {
        inPaint_ = true;
        surfacePaintEvent();
        inPaint_ = false;
    }
    if (image_.isNull()) {
        paintBackground(painter, surfaceSizePx());
    } else {
        // Block by block: a whole-image copy through a clip of many small boxes (a few
        // cells changed here and there) costs far more than the boxes themselves.
        for (const QRect& r : dirty) painter.drawImage(r.topLeft(), image_, r);
    }
}

void DrawingSurface::Cls() {
    currentX_ = ScaleLeft();
    currentY_ = ScaleTop();
    // The size is compared as well, because the recorded boxes and the background belong to an
    // image of the current size. In the other cases the image is dropped, and the next drawing
    // call starts again from the background.
    if (!image_.isNull() && onlyDots_ && image_.size() == surfaceSizePx()) {
        // Only dots since the last wipe: their tiles go back to the background, and the rest
        // of the window is neither touched nor repainted.
        restoreDots();
        return;
    }
    image_ = QImage();
    changed();
}

// Writes one dot straight into the image's memory and returns the box of the pixels written,
// clipped to the image. The box is empty when nothing was hit, which markDots ignores.
QRect DrawingSurface::plotDot(QImage& img, double px, double py, Color c) {
    const QRgb rgb = toQColor(c).rgb();
    const int width = img.width(), height = img.height();
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    if (drawWidth_ <= 1) {
        const int x = roundPx(px), y = roundPx(py);
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
        return QRect(x, y, 1, 1);
    }
    // A filled disc of the pen width: the pixels whose centres lie within it, pixel (i, j)
    // covering i to i + 1 and j to j + 1, written row by row.
    const double r = drawWidth_ / 2.0;
    // For width 4 at 10, 10 the rows run from 8 to 11. Row 8 has its centre 1.5 away, which leaves
    // a half span of about 1.32 and the pixels 9 to 10; row 9 is 0.5 away and gets 8 to 11.
    const int top = std::max(static_cast<int>(std::ceil(py - r - 0.5)), 0);
    const int bottom = std::min(static_cast<int>(std::floor(py + r - 0.5)), height - 1);
    int left = width, right = -1, first = -1, last = -1;
    for (int j = top; j <= bottom; ++j) {
        const double dy = j + 0.5 - py;
        const double room = r * r - dy * dy;
        if (room < 0) continue;
        const double half = std::sqrt(room);
        const int x0 = std::max(static_cast<int>(std::ceil(px - half - 0.5)), 0);
        const int x1 = std::min(static_cast<int>(std::floor(px + half - 0.5)), width - 1);
        // The span holds no pixel centre, or lies wholly left or right of the image.
        if (x0 > x1) continue;
        auto* line = reinterpret_cast<QRgb*>(bits + j * stride);
        std::fill(line + x0, line + x1 + 1, rgb);
        left = std::min(left, x0);
        right = std::max(right, x1);
        if (first < 0) first = j;
        last = j;
    }
    if (first < 0) return {};
    return QRect(QPoint(left, first), QPoint(right, last));
}

// Draws several dots on one centre, with the result of calling PSet for each in turn. When no
// width exceeds the one before, the discs are drawn as rings, so a covered pixel is written once
// instead of once per disc.
void DrawingSurface::PSetNested(double x, double y, const int* widths, const Color* colours,
                                int count) {
    if (count <= 0) return;
    bool falling = true;
    for (int i = 1; i < count; ++i) falling = falling && widths[i] <= widths[i - 1];
    if (!falling) {
        // Only dots that each lie within the one before can be drawn as rings.
        const int width = drawWidth_;
        for (int i = 0; i < count; ++i) {
            setDrawWidth(widths[i]);
            PSet(x, y, colours[i]);
        }
        drawWidth_ = width;
        return;
    }
    QImage& img = ensureImage();
    const double px = toPixelX(x), py = toPixelY(y);
    const int width = img.width(), height = img.height();
    // The discs (width 2 and up) come first; a dot of width 1 is one pixel, drawn last.
    int discs = 0;
    while (discs < count && widths[discs] > 1) ++discs;
    QRect box;
    if (discs > 0) {
        uchar* bits = img.bits();
        const qsizetype stride = img.bytesPerLine();
        std::vector<QRgb> rgb(static_cast<std::size_t>(discs));
        std::vector<int> x0(static_cast<std::size_t>(discs)), x1(static_cast<std::size_t>(discs));
        for (int i = 0; i < discs; ++i)
            rgb[static_cast<std::size_t>(i)] = toQColor(colours[i]).rgb();
        // Row by row, each disc's span as plotDot finds it; every disc lies within the one
        // before, so each writes only the part of its span outside the next one's.
        const double outer = widths[0] / 2.0;
        const int top = std::max(static_cast<int>(std::ceil(py - outer - 0.5)), 0);
        const int bottom = std::min(static_cast<int>(std::floor(py + outer - 0.5)), height - 1);
        for (int j = top; j <= bottom; ++j) {
            const double dy = j + 0.5 - py;
            int n = 0;  // discs with pixels in this row
            for (; n < discs; ++n) {
                const double r = widths[n] / 2.0;
                const double room = r * r - dy * dy;
                // Later discs are no wider, so once one misses this row the rest miss it too.
                if (room < 0) break;
                const double half = std::sqrt(room);
                const int a = std::max(static_cast<int>(std::ceil(px - half - 0.5)), 0);
                const int b = std::min(static_cast<int>(std::floor(px + half - 0.5)), width - 1);
                if (a > b) break;
                x0[static_cast<std::size_t>(n)] = a;
                x1[static_cast<std::size_t>(n)] = b;
            }
            if (n == 0) continue;
            auto* line = reinterpret_cast<QRgb*>(bits + j * stride);
            for (int i = 0; i < n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                // With widths 4 and 2 at 10, 10, row 9 spans 8 to 11 and 9 to 10: the outer disc
                // writes pixels 8 and 11, the innermost one its whole span.
                if (i + 1 < n) {
                    std::fill(line + x0[k], line + x0[k + 1], rgb[k]);
                    std::fill(line + x1[k + 1] + 1, line + x1[k] + 1, rgb[k]);
                } else {
                    std::fill(line + x0[k], line + x1[k] + 1, rgb[k]);
                }
            }
            box = box.united(QRect(x0[0], j, x1[0] - x0[0] + 1, 1));
        }
    }
    markDots(box);
    const int saved = drawWidth_;
    // Width 1 sends plotDot down its single pixel path. The remaining dots share that pixel, so
    // the last colour stays.
    drawWidth_ = 1;
    for (int i = discs; i < count; ++i) markDots(plotDot(img, px, py, colours[i]));
    drawWidth_ = saved;
    currentX_ = x;
    currentY_ = y;
}

void DrawingSurface::PSet(double x, double y) {
    PSet(x, y, surfaceForeColor());
}

void DrawingSurface::PSet(double x, double y, Color c) {
    markDots(plotDot(ensureImage(), toPixelX(x), toPixelY(y), c));
    currentX_ = x;
    currentY_ = y;
}

Color DrawingSurface::Point(double x, double y) {
    const int px = roundPx(toPixelX(x)), py = roundPx(toPixelY(y));
    const QSize size = surfaceSizePx();
    if (px < 0 || py < 0 || px >= size.width() || py >= size.height()) return kOutside;
    // Reading a point does not create the image. Until something is drawn, the answer comes from
    // the picture, or from the background colour where the picture does not reach.
    if (image_.isNull()) {
        const Color fromPicture = surfacePicture().pixel(px, py);
        return fromPicture != kOutside ? fromPicture : resolveColor(surfaceBackColor());
    }
    const QRgb p = image_.pixel(px, py);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

void DrawingSurface::DrawLine(double x1, double y1, double x2, double y2) {
    DrawLine(x1, y1, x2, y2, surfaceForeColor());
}

void DrawingSurface::DrawLine(double x1, double y1, double x2, double y2, Color c) {
    QPainter p(&drawingImage());
    QPen pen(toQColor(c));
    pen.setWidth(drawWidth_);
    p.setPen(pen);
    p.drawLine(QPointF(toPixelX(x1), toPixelY(y1)), QPointF(toPixelX(x2), toPixelY(y2)));
    currentX_ = x2;
    currentY_ = y2;
    changed();
}

void DrawingSurface::DrawBox(double x1, double y1, double x2, double y2, Color c, bool filled) {
    QPainter p(&drawingImage());
    const int ax = roundPx(toPixelX(x1)), ay = roundPx(toPixelY(y1));
    const int bx = roundPx(toPixelX(x2)), by = roundPx(toPixelY(y2));
    // The corners may come in either order, and a reversed axis swaps them, so they are sorted
    // after conversion to pixels. Both corner pixels belong to the box: 2 to 5 is four pixels
    // wide.
    const QRect r = QRect(QPoint(std::min(ax, bx), std::min(ay, by)),
                          QPoint(std::max(ax, bx), std::max(ay, by)));
    if (filled) {
        p.fillRect(r, toQColor(c));
    } else {
        QPen pen(toQColor(c));
        pen.setWidth(drawWidth_);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // drawRect puts a thin outline one pixel beyond the rectangle's right and bottom.
        // Shrinking by one makes the outline end on the same pixels as the filled box.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    currentX_ = x2;
    currentY_ = y2;
    changed();
}

void DrawingSurface::Circle(double x, double y, double radius) {
    Circle(x, y, radius, surfaceForeColor());
}

void DrawingSurface::Circle(double x, double y, double radius, Color c) {
    QPainter p(&drawingImage());
    QPen pen(toQColor(c));
    pen.setWidth(drawWidth_);
    p.setPen(pen);
    if (fillStyle_ == vbFSSolid) {
        p.setBrush(toQColor(fillColor_));
    } else {
        p.setBrush(Qt::NoBrush);
    }
    // The horizontal scale sets the radius in both directions, so the circle stays round where the
    // two scales differ. A reversed axis would make it negative, hence abs.
    const double r = std::abs(radius / unitsPerPixelX());
    p.drawEllipse(QPointF(toPixelX(x), toPixelY(y)), r, r);
    currentX_ = x;
    currentY_ = y;
    changed();
}

void DrawingSurface::Print(const std::string& text, bool newLine) {
    QImage& img = drawingImage();
    QPainter p(&img);
    const QFont font = toQFont(surfaceFont());
    p.setFont(font);
    const QFontMetricsF fm(font, &img);
    const QString s = QString::fromStdString(text);
    const double px = toPixelX(currentX_), py = toPixelY(currentY_);
    const double w = fm.horizontalAdvance(s), h = fm.height();
    if (!fontTransparent_) p.fillRect(QRectF(px, py, w, h), toQColor(surfaceBackColor()));
    p.setPen(toQColor(surfaceForeColor()));
    // The current position is the top of the text, while drawText wants the baseline, so the
    // ascent is added.
    p.drawText(QPointF(px, py + fm.ascent()), s);
    if (newLine) {
        currentX_ = ScaleLeft();
        // The line height is added in pixels and then converted, which moves down the surface even
        // when the y axis is reversed. In twips, a height of 16 pixels from y = 0 gives 240.
        currentY_ = fromPixelY(py + h);
    } else {
        currentX_ = fromPixelX(px + w);
    }
    changed();
}

double DrawingSurface::TextWidth(const std::string& text) const {
    const QFontMetricsF fm(toQFont(surfaceFont()), image_.isNull() ? nullptr : &image_);
    // A reversed axis has negative units per pixel, but a text's width stays positive.
    return fm.horizontalAdvance(QString::fromStdString(text)) * std::abs(unitsPerPixelX());
}

double DrawingSurface::TextHeight(const std::string&) const {
    const QFontMetricsF fm(toQFont(surfaceFont()), image_.isNull() ? nullptr : &image_);
    return fm.height() * std::abs(unitsPerPixelY());
}

void DrawingSurface::PaintPicture(const StdPicture& picture, double x, double y) {
    if (picture.isEmpty()) return;
    QPainter p(&drawingImage());
    p.drawImage(QPointF(toPixelX(x), toPixelY(y)), picture.image());
    changed();
}

void DrawingSurface::PaintPicture(const StdPicture& picture, double x, double y, double width,
                                  double height) {
    if (picture.isEmpty()) return;
    QPainter p(&drawingImage());
    // Both corners are converted separately, so a negative size or a reversed axis can turn the
    // rectangle inside out. normalized puts that right, and the picture is not mirrored.
    const QRectF target(QPointF(toPixelX(x), toPixelY(y)),
                        QPointF(toPixelX(x + width), toPixelY(y + height)));
    p.drawImage(target.normalized(), picture.image());
    changed();
}

StdPicture DrawingSurface::PersistentImage() {
    return StdPicture(ensureImage().copy());
}

// Gives direct access for writing. Since the caller may write anywhere, the surface no longer
// counts as holding only dots, and the caller must call changed afterwards, as BitBlt does.
QImage& DrawingSurface::pixels() {
    return drawingImage();
}

void DrawingSurface::Refresh() {
    if (QWidget* w = surfaceWidget()) w->repaint();
}

// Puts the boxes on the screen before returning, through showDirect when the widget can do it and
// otherwise by an immediate repaint. shownDirectly_ keeps the boxes only after the direct way
// succeeded and is empty in the other cases.
void DrawingSurface::showNow(const QRegion& boxes) {
    shownDirectly_ = QRegion();
    QWidget* w = surfaceWidget();
    if (!w || boxes.isEmpty()) return;
    auto* surface = dynamic_cast<SurfaceWidget*>(w);
    if (image_.isNull() || !surface || !surface->showDirect(image_, boxes)) {
        w->repaint(boxes);
        return;
    }
    shownDirectly_ = boxes;
}

void BitBlt(DrawingSurface& dest, int x, int y, int width, int height, DrawingSurface& src,
            int xSrc, int ySrc) {
    // The block is copied out before anything is drawn, so source and destination may be the same
    // surface with overlapping areas. Positions and sizes are pixels here, whatever scale the
    // surfaces use.
    const QImage block = src.pixels().copy(xSrc, ySrc, width, height);
    QPainter p(&dest.pixels());
    p.drawImage(x, y, block);
    p.end();
    dest.changed();
}

}  // namespace tolvane::ui
