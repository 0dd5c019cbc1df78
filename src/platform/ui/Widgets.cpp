/*
 * Qt widgets that sit between the toolkit and the window code: input, close, resize and state
 * events are handed on to the form or its controls, and paint events draw surfaces, labels,
 * pictures, shapes and lines. A surface reaches the screen either through an ordinary paint event
 * or through a direct copy into the window's buffer. The direct copy must give the same pixels as
 * a repaint, so transparent labels keep a cached image of themselves that both routes draw from.
 * The cache is checked against the label's current properties before each use.
 */
#include <QBackingStore>
#include <QCloseEvent>
#include <QPainterPath>
#include <QResizeEvent>
#include <QWindow>
#include <cstring>

#include "platform/ui/Control.h"
#include "platform/ui/Form.h"
#include "platform/ui/Surface.h"
#include "platform/ui/Widgets_p.h"

namespace tolvane::ui {

FormWindow::FormWindow(Form* form) : QWidget(nullptr, Qt::Window), form_(form) {}

void FormWindow::closeEvent(QCloseEvent* e) {
    // The window decides itself (Form_QueryUnload); Qt never closes it behind its back.
    e->ignore();
    if (form_) form_->closeRequested();
}

void FormWindow::showEvent(QShowEvent* e) {
    // The native window exists by now and is not mapped yet: the moment to tell the window
    // manager what the frame offers.
    QWidget::showEvent(e);
    if (!form_) return;
    form_->pushPendingTexts();
    form_->tellWindowManager();
}

// Qt sends this for resizes made by code as well as for those made by the user, so the form hears
// of both here.
void FormWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (form_) form_->userResized(e->size().width(), e->size().height());
}

void FormWindow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (!form_) return;
    if (e->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates s = windowState();
        // Minimized is tested first because a window minimized from the maximized state carries
        // both flags.
        form_->userWindowStateChanged(s & Qt::WindowMinimized   ? vbMinimized
                                      : s & Qt::WindowMaximized ? vbMaximized
                                                                : vbNormal);
    }
}

SurfaceWidget::SurfaceWidget(DrawingSurface* surface, QWidget* parent)
    : QWidget(parent), surface_(surface) {
    // Qt then leaves out erasing the background, so painting has to cover every dirty pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceWidget::flushRepaint() {
    if (surface_) surface_->flushRepaint();
}

namespace {

// Each channel of x times a / 255, rounded as the raster painter rounds it.
inline quint32 byteMul(quint32 x, quint32 a) {
    // Two channels are handled at once, each in its own 16-bit lane; the largest sum, 65025 + 254
    // + 128, still fits and cannot spill into the neighbour. For a channel of 200 and a = 128:
    // 25600 + 100 + 128 = 25828, and the shift by 8 gives 100.
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    // The other two channels; their results already lie in the high bytes where they belong, so
    // they are masked and not shifted back.
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// A premultiplied pixel over another, the sum the raster painter makes for a plain copy of
// an image with alpha: the source, plus the destination times what the source leaves.
inline quint32 sourceOver(quint32 s, quint32 d) {
    // Opaque and empty pixels are settled without arithmetic. Otherwise, 0x80402010 over white
    // leaves 127 of each white channel, so red becomes 0x40 + 0x7f = 0xbf and alpha 0xff.
    // Premultiplied channels never exceed their alpha, which keeps the sums within a byte.
    if (s >= 0xff000000u) return s;
    if (s == 0) return d;
    return s + byteMul(d, 255 - (s >> 24));
}

// Both formats hold 32 bits a pixel in the same channel order, which the row copies and the
// quint32 access in showDirect rely on.
bool plainPixels(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

// False means nothing was touched and the caller still has to repaint; true means the region was
// dealt with, possibly in part by a repaint. The region is in this widget's coordinates, which are
// also the image's pixels, so the image must cover it.
bool SurfaceWidget::showDirect(const QImage& image, const QRegion& region) {
    QWidget* top = window();
    // Being a direct child of the window makes the window's own children the full list of siblings
    // that could overlap this widget.
    if (top == this || parentWidget() != top || !isVisible() || !plainPixels(image)) return false;
    QWindow* handle = top->windowHandle();
    QBackingStore* store = top->backingStore();
    // A buffer of another size does not match the window's present layout, and at a ratio other
    // than 1 widget coordinates would not be buffer pixels.
    if (!handle || !handle->isExposed() || !store || store->size() != top->size() ||
        top->devicePixelRatio() != 1.0)
        return false;
    // Nothing else of the window may lie over this widget.
    for (QObject* o : top->children()) {
        // Stacking order is not looked at: a visible sibling that overlaps this widget anywhere,
        // even outside the region, rules out the direct way.
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != this && !w->isWindow() && w->isVisible() &&
            w->geometry().intersects(geometry()))
            return false;
    }

    // The region is split in two: what can be copied straight into the buffer, and what needs a
    // real paint event because of a child lying over it.
    QRegion direct = region & rect();
    QRegion viaPaint;
    std::vector<std::pair<QRect, const QImage*>> faces;  // transparent labels over the region
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible()) continue;
        const QRect g = w->geometry();
        if (!direct.intersects(g)) continue;
        if (w->testAttribute(Qt::WA_OpaquePaintEvent) && w->children().isEmpty()) {
            direct -= g;  // its own pixels hide what changed under it
            continue;
        }
        if (auto* label = dynamic_cast<LabelWidget*>(w)) {
            const QImage* face = label->currentFace();
            // The face is blended pixel for pixel over the label's rectangle, so it must have
            // exactly that size, and a mask would be ignored.
            if (face && face->size() == g.size() && plainPixels(*face) && label->mask().isEmpty()) {
                faces.emplace_back(g, face);
                continue;
            }
        }
        // The part is added to the repaint before it is taken out of the copy; the other way round
        // the intersection would be empty.
        viaPaint += direct & g;
        direct -= g;
    }

    const QPoint offset = mapTo(top, QPoint(0, 0));
    if (!direct.isEmpty()) {
        const QRegion onWindow = direct.translated(offset);
        // The buffer may be replaced when painting begins, so its device is asked for only
        // afterwards.
        store->beginPaint(onWindow);
        QPaintDevice* device = store->paintDevice();
        QImage* screen = device && device->devType() == QInternal::Image
                             ? static_cast<QImage*>(device)
                             : nullptr;
        // A buffer that is not a plain image in memory cannot be written to here. Painting is
        // still ended, to pair with beginPaint, and the boxes join the repaint.
        if (!screen || !plainPixels(*screen) || screen->devicePixelRatio() != 1.0) {
            store->endPaint();
            viaPaint += direct;
        } else {
            const qsizetype from = image.bytesPerLine(), to = screen->bytesPerLine();
            const uchar* source = image.constBits();
            uchar* target = screen->bits();
            // The rows of a few small boxes far apart: their lines are asked for side by
            // side first, rather than one after another as the copy reaches them.
            for (const QRect& r : direct) {
                const QRect on = r.translated(offset);
                for (int y = on.top(); y <= on.bottom(); ++y) {
                    // Touching both ends is enough for a small box: a row of 8 pixels is 32 bytes
                    // and can straddle two cache lines.
                    __builtin_prefetch(target + y * to + on.left() * 4, 1);
                    __builtin_prefetch(target + y * to + on.right() * 4, 1);
                }
            }
            // With the widget at (10, 20) in the window, a box at (3, 5) lands at (13, 25): its
            // first row is read from byte 5 * from + 12 and written at 25 * to + 52. The line
            // lengths differ because the two images have their own widths.
            for (const QRect& r : direct) {
                const QRect on = r.translated(offset);
                const std::size_t bytes = static_cast<std::size_t>(r.width()) * 4;
                for (int y = 0; y < r.height(); ++y)
                    std::memcpy(target + (on.y() + y) * to + on.x() * 4,
                                source + (r.y() + y) * from + r.x() * 4, bytes);
            }
            // The labels in the order they are painted, each over what is under it.
            for (const auto& [g, face] : faces) {
                const qsizetype faceLine = face->bytesPerLine();
                // Blending starts from the surface pixels just copied, so a label is not laid over
                // its own earlier result. Face pixels count from the label's corner: a box at x =
                // 50 under a label at x = 40 starts at face column 10.
                for (const QRect& r : direct& g) {
                    const QRect on = r.translated(offset);
                    for (int y = 0; y < r.height(); ++y) {
                        const auto* s = reinterpret_cast<const quint32*>(
                                            face->constBits() + (r.y() - g.y() + y) * faceLine) +
                                        (r.x() - g.x());
                        auto* d = reinterpret_cast<quint32*>(target + (on.y() + y) * to) + on.x();
                        for (int x = 0; x < r.width(); ++x) d[x] = sourceOver(s[x], d[x]);
                    }
                }
            }
            store->endPaint();
            store->flush(onWindow, handle);
        }
    }
    // repaint() paints at once where update() would wait for the event loop, so these parts are
    // also up to date on return.
    if (!viaPaint.isEmpty()) repaint(viaPaint);
    return true;
}

void SurfaceWidget::paintEvent(QPaintEvent* e) {
    if (!surface_) return;
    QPainter p(this);
    surface_->paintSurface(p, e->region());
}

LabelWidget::~LabelWidget() {
    // The twin has no parent, so Qt does not delete it.
    delete twin_;
}

// The key of the cached face. A property that alters the label's picture has to be both compared
// here and copied in paintFace, or a stale face would be shown.
LabelWidget::Look LabelWidget::look() const {
    return Look{text(),
                size(),
                font(),
                palette(),
                alignment(),
                wordWrap(),
                isEnabled(),
                frameStyle(),
                lineWidth(),
                margin(),
                indent(),
                layoutDirection(),
                devicePixelRatio()};
}

// Draws the look through a hidden plain QLabel. Rendering this label itself would enter its own
// paintEvent, which would find the face still outdated and call here again.
void LabelWidget::paintFace(const Look& look) {
    if (!twin_) {
        twin_ = new QLabel;
        twin_->setTextFormat(Qt::PlainText);
        twin_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    twin_->setText(look.text);
    twin_->setFont(look.font);
    twin_->setPalette(look.palette);
    twin_->setAlignment(look.alignment);
    twin_->setWordWrap(look.wordWrap);
    twin_->setEnabled(look.enabled);
    twin_->setFrameStyle(look.frameStyle);
    twin_->setLineWidth(look.lineWidth);
    twin_->setMargin(look.margin);
    twin_->setIndent(look.indent);
    twin_->setLayoutDirection(look.direction);
    twin_->resize(look.size);
    // The image is in device pixels: a 100 by 20 label at ratio 1.5 gets 150 by 30. Setting the
    // ratio lets the twin still draw in its own units.
    face_ = QImage(look.size * look.ratio, QImage::Format_ARGB32_Premultiplied);
    face_.setDevicePixelRatio(look.ratio);
    // A new QImage has undefined contents, and the twin does not paint every pixel.
    face_.fill(Qt::transparent);
    // Empty flags leave out the window background that render() draws by default, so what lies
    // under the label shows through.
    twin_->render(&face_, QPoint(), QRegion(), QWidget::RenderFlags());
}

// Null when the label paints its own background, is not plain text or has a ratio other than 1.
// The pointer leads to the cache itself, whose pixels change when the face is next painted.
const QImage* LabelWidget::currentFace() {
    if (autoFillBackground() || textFormat() != Qt::PlainText) return nullptr;
    Look now = look();
    if (now.ratio != 1.0) return nullptr;
    if (face_.isNull() || !(now == faceLook_)) {
        paintFace(now);
        faceLook_ = std::move(now);
    }
    return &face_;
}

void LabelWidget::paintEvent(QPaintEvent* e) {
    // An opaque label paints its back colour and text as usual.
    if (autoFillBackground() || textFormat() != Qt::PlainText) {
        QLabel::paintEvent(e);
        return;
    }
    Look now = look();
    if (face_.isNull() || !(now == faceLook_)) {
        paintFace(now);
        faceLook_ = std::move(now);
    }
    QPainter p(this);
    const qreal ratio = face_.devicePixelRatio();
    // Only the dirty boxes are drawn. The source is in image pixels: at ratio 2 a box at (10, 4)
    // of 30 by 8 is read from (20, 8), 60 by 16.
    for (const QRect& r : e->region())
        p.drawImage(QRectF(r), face_,
                    QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

void EventRelay::watch(QWidget* w, Control* c) {
    controls_.insert(w, c);
    w->installEventFilter(this);
}

// Call this before the control goes away, as the table entry would still lead events to it.
void EventRelay::unwatch(QWidget* w) {
    controls_.remove(w);
    w->removeEventFilter(this);
}

// Returning true keeps the event from the widget, so for relayed events the control or form
// decides whether Qt still handles them. Other kinds of event leave before the table lookup.
bool EventRelay::eventFilter(QObject* watched, QEvent* e) {
    if (!form_) return false;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            break;
        default:
            return false;
    }
    auto it = controls_.constFind(watched);
    if (it != controls_.constEnd()) return it.value()->relayEvent(e);
    // The second argument tells the form whether the event came from its client area or from the
    // window around it.
    if (watched == form_->client_ || watched == form_->window_.data())
        return form_->relayEvent(e, watched == form_->client_);
    return false;
}

void ImageWidget::paintEvent(QPaintEvent*) {
    if (picture.isEmpty()) return;
    QPainter p(this);
    // Stretching fills the widget without keeping proportions; otherwise the picture is drawn from
    // the top-left corner and clipped by the widget.
    if (stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), picture.image());
    } else {
        p.drawImage(0, 0, picture.image());
    }
}

namespace {
Qt::PenStyle penStyleOf(int borderStyle) {
    switch (borderStyle) {
        case 0:
            return Qt::NoPen;
        case 2:
            return Qt::DashLine;
        case 3:
            return Qt::DotLine;
        case 4:
            return Qt::DashDotLine;
        case 5:
            return Qt::DashDotDotLine;
        // Style 1 and values outside the list give a solid line.
        default:
            return Qt::SolidLine;
    }
}
}  // namespace

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, shape >= 2);
    const int bw = std::max(borderWidth, 1);
    // A pen is centred on its path, so the path moves in by half the border to keep the outline
    // inside the widget: with a border of 3, 40 by 20 becomes 37 by 17. The inset stays even when
    // the border style draws no pen.
    QRectF r = QRectF(rect()).adjusted(bw / 2.0, bw / 2.0, -bw / 2.0, -bw / 2.0);
    if (shape == 1 || shape == 3 || shape == 5) {  // square, circle, rounded square
        const double side = std::min(r.width(), r.height());
        // The largest centred square: 37 by 17 gives a side of 17, starting at x = 20 - 8.5 =
        // 11.5.
        r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    QPainterPath path;
    switch (shape) {
        case 2:
        case 3:
            path.addEllipse(r);
            break;
        case 4:
        case 5: {
            const double radius = std::min(r.width(), r.height()) / 8.0;
            path.addRoundedRect(r, radius, radius);
            break;
        }
        default:
            path.addRect(r);
    }
    // The order matters: a solid fill covers the back colour, and the outline goes on top of both.
    if (backStyle == 1) p.fillPath(path, toQColor(backColor));
    if (fillStyle == vbFSSolid) p.fillPath(path, toQColor(fillColor));
    QPen pen(toQColor(borderColor));
    pen.setWidth(bw);
    pen.setStyle(penStyleOf(borderStyle));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void LineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QPen pen(toQColor(borderColor));
    pen.setWidth(std::max(borderWidth, 1));
    pen.setStyle(penStyleOf(borderStyle));
    p.setPen(pen);
    p.drawLine(from, to);
}

// Buttons held together are combined into one value; buttons other than these three add nothing.
int buttonOf(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? vbLeftButton : 0) | (b & Qt::RightButton ? vbRightButton : 0) |
           (b & Qt::MiddleButton ? vbMiddleButton : 0);
}

}  // namespace tolvane::ui
