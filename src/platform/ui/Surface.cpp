#include "platform/ui/Surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <cmath>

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

int roundPx(double v) {
    return static_cast<int>(std::floor(v + 0.5));
}
}  // namespace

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
    if (v != 0) userWidth_ = v;
}
void DrawingSurface::setScaleHeight(double v) {
    setScaleMode(vbUser);
    if (v != 0) userHeight_ = v;
}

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

QImage& DrawingSurface::ensureImage() {
    QSize size = surfaceSizePx();
    if (size.width() < 1) size.setWidth(1);
    if (size.height() < 1) size.setHeight(1);
    if (image_.isNull() || image_.size() != size) {
        QImage fresh(size, QImage::Format_RGB32);
        QPainter p(&fresh);
        paintBackground(p, size);
        if (!image_.isNull()) p.drawImage(0, 0, image_);
        p.end();
        image_ = std::move(fresh);
    }
    return image_;
}

void DrawingSurface::changed() {
    if (inPaint_) return;
    if (QWidget* w = surfaceWidget()) w->update();
}

void DrawingSurface::surfaceBackgroundChanged() {
    image_ = QImage();
    changed();
}

void DrawingSurface::surfaceResized() {
    if (!image_.isNull()) ensureImage();
}

void DrawingSurface::paintSurface(QPainter& painter, const QRegion& dirty) {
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
    image_ = QImage();
    currentX_ = ScaleLeft();
    currentY_ = ScaleTop();
    changed();
}

void DrawingSurface::plotDot(QImage& img, double px, double py, Color c) {
    const QColor qc = toQColor(c);
    if (drawWidth_ <= 1) {
        const int x = roundPx(px), y = roundPx(py);
        if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.setPixel(x, y, qc.rgb());
        return;
    }
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(qc);
    const double r = drawWidth_ / 2.0;
    p.drawEllipse(QPointF(px, py), r, r);
}

void DrawingSurface::PSet(double x, double y) {
    PSet(x, y, surfaceForeColor());
}

void DrawingSurface::PSet(double x, double y, Color c) {
    plotDot(ensureImage(), toPixelX(x), toPixelY(y), c);
    currentX_ = x;
    currentY_ = y;
    changed();
}

Color DrawingSurface::Point(double x, double y) {
    const int px = roundPx(toPixelX(x)), py = roundPx(toPixelY(y));
    const QSize size = surfaceSizePx();
    if (px < 0 || py < 0 || px >= size.width() || py >= size.height()) return kOutside;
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
    QPainter p(&ensureImage());
    QPen pen(toQColor(c));
    pen.setWidth(drawWidth_);
    p.setPen(pen);
    p.drawLine(QPointF(toPixelX(x1), toPixelY(y1)), QPointF(toPixelX(x2), toPixelY(y2)));
    currentX_ = x2;
    currentY_ = y2;
    changed();
}

void DrawingSurface::DrawBox(double x1, double y1, double x2, double y2, Color c, bool filled) {
    QPainter p(&ensureImage());
    const int ax = roundPx(toPixelX(x1)), ay = roundPx(toPixelY(y1));
    const int bx = roundPx(toPixelX(x2)), by = roundPx(toPixelY(y2));
    const QRect r = QRect(QPoint(std::min(ax, bx), std::min(ay, by)),
                          QPoint(std::max(ax, bx), std::max(ay, by)));
    if (filled) {
        p.fillRect(r, toQColor(c));
    } else {
        QPen pen(toQColor(c));
        pen.setWidth(drawWidth_);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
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
    QPainter p(&ensureImage());
    QPen pen(toQColor(c));
    pen.setWidth(drawWidth_);
    p.setPen(pen);
    if (fillStyle_ == vbFSSolid) {
        p.setBrush(toQColor(fillColor_));
    } else {
        p.setBrush(Qt::NoBrush);
    }
    const double r = std::abs(radius / unitsPerPixelX());
    p.drawEllipse(QPointF(toPixelX(x), toPixelY(y)), r, r);
    currentX_ = x;
    currentY_ = y;
    changed();
}

void DrawingSurface::Print(const std::string& text, bool newLine) {
    QImage& img = ensureImage();
    QPainter p(&img);
    const QFont font = toQFont(surfaceFont());
    p.setFont(font);
    const QFontMetricsF fm(font, &img);
    const QString s = QString::fromStdString(text);
    const double px = toPixelX(currentX_), py = toPixelY(currentY_);
    const double w = fm.horizontalAdvance(s), h = fm.height();
    if (!fontTransparent_) p.fillRect(QRectF(px, py, w, h), toQColor(surfaceBackColor()));
    p.setPen(toQColor(surfaceForeColor()));
    p.drawText(QPointF(px, py + fm.ascent()), s);
    if (newLine) {
        currentX_ = ScaleLeft();
        currentY_ = fromPixelY(py + h);
    } else {
        currentX_ = fromPixelX(px + w);
    }
    changed();
}

double DrawingSurface::TextWidth(const std::string& text) const {
    const QFontMetricsF fm(toQFont(surfaceFont()), image_.isNull() ? nullptr : &image_);
    return fm.horizontalAdvance(QString::fromStdString(text)) * std::abs(unitsPerPixelX());
}

double DrawingSurface::TextHeight(const std::string&) const {
    const QFontMetricsF fm(toQFont(surfaceFont()), image_.isNull() ? nullptr : &image_);
    return fm.height() * std::abs(unitsPerPixelY());
}

void DrawingSurface::PaintPicture(const StdPicture& picture, double x, double y) {
    if (picture.isEmpty()) return;
    QPainter p(&ensureImage());
    p.drawImage(QPointF(toPixelX(x), toPixelY(y)), picture.image());
    changed();
}

void DrawingSurface::PaintPicture(const StdPicture& picture, double x, double y, double width,
                                  double height) {
    if (picture.isEmpty()) return;
    QPainter p(&ensureImage());
    const QRectF target(QPointF(toPixelX(x), toPixelY(y)),
                        QPointF(toPixelX(x + width), toPixelY(y + height)));
    p.drawImage(target.normalized(), picture.image());
    changed();
}

StdPicture DrawingSurface::PersistentImage() {
    return StdPicture(ensureImage().copy());
}

QImage& DrawingSurface::pixels() {
    return ensureImage();
}

void DrawingSurface::Refresh() {
    if (QWidget* w = surfaceWidget()) w->repaint();
}

void BitBlt(DrawingSurface& dest, int x, int y, int width, int height, DrawingSurface& src,
            int xSrc, int ySrc) {
    const QImage block = src.pixels().copy(xSrc, ySrc, width, height);
    QPainter p(&dest.pixels());
    p.drawImage(x, y, block);
    p.end();
    dest.changed();
}

}  // namespace tolvane::ui
