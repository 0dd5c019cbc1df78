/*
 * Paints the digit from a model it only reads, and turns Qt's mouse, key and resize events into
 * calls on its owner. Each input handler packs its values into variants passed by reference, calls
 * the owner and returns. The owner may let go of the surface during such a call, so handlers that
 * call it twice test owner_ again in between. A count of running handlers tells the owner whether
 * the surface can be deleted at once or must wait.
 */
#include "segment/SegmentSurface.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <utility>

#include "platform/component/OleColorQt.h"
#include "platform/ui/KeyCodes.h"
#include "segment/SevenSegmentApi.h"

namespace lumivex {

using tolvane::platform::component::ColorFromOle;
using tolvane::platform::component::Variant;

namespace {

// Mouse buttons and shift state as the events carry them: left 1, right 2, middle 4;
// Shift 1, Ctrl 2, Alt 4.
std::int16_t buttonCode(Qt::MouseButtons b) {
    // The codes are bits and add up: left and right held together give 3.
    std::int16_t code = 0;
    if (b & Qt::LeftButton) code |= 1;
    if (b & Qt::RightButton) code |= 2;
    if (b & Qt::MiddleButton) code |= 4;
    return code;
}

std::int16_t shiftCode(Qt::KeyboardModifiers m) {
    return static_cast<std::int16_t>(tolvane::ui::shiftOf(m));
}

std::int16_t keyCode(int key) {
    return static_cast<std::int16_t>(tolvane::ui::keyCodeOf(key));
}

}  // namespace

// Marks a handler of the surface as running while it calls the control.
class DispatchScope {
  public:
    // A count and not a flag, because handlers nest: a key handler's call can resize the surface,
    // which runs resizeEvent inside it. The destructor still writes to the surface, so the surface
    // must outlive its running handlers.
    explicit DispatchScope(SegmentSurface& s) : s_(s) { ++s_.dispatching_; }
    ~DispatchScope() { --s_.dispatching_; }
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

  private:
    SegmentSurface& s_;
};

SegmentSurface::SegmentSurface(SurfaceOwner* owner, const SurfaceModel* model)
    : owner_(owner), model_(model) {
    setObjectName("SevenSegment");
    // 870 by 1485 twips make 58 by 99 pixels.
    resize(kDesignWidth / kTwipsPerPixel, kDesignHeight / kTwipsPerPixel);
    // Without tracking, Qt reports moves only while a button is held, and MouseMove would not be
    // raised for a free pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Qt merges several updates into one paint, so repaintRequests_ can run ahead of paints_.
void SegmentSurface::requestRedraw() {
    ++repaintRequests_;
    update();
}

void SegmentSurface::redrawNow() {
    ++repaintRequests_;
    repaint();
}

void SegmentSurface::paintEvent(QPaintEvent*) {
    ++paints_;
    if (!model_) return;
    const SurfaceModel& m = *model_;
    QPainter p(this);
    if (m.backStyle != 0) p.fillRect(rect(), ColorFromOle(m.backColor, palette()));
    // Later segments cover earlier ones. Round caps reach half the thickness past each end point,
    // 4 pixels for a pen of 8, so neighbours can overlap and the order shows.
    for (int index : m.zOrder) {
        const SegmentLine& l = m.lines[index];
        QPen pen(ColorFromOle(m.colors[index], palette()));
        pen.setWidth(std::max(1, m.thickness[index]));
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        // Dividing as double keeps fractions of a pixel: 742.5 twips become 49.5.
        constexpr double k = kTwipsPerPixel;
        p.drawLine(QPointF(l.x1 / k, l.y1 / k), QPointF(l.x2 / k, l.y2 / k));
    }
}

void SegmentSurface::resizeEvent(QResizeEvent*) {
    DispatchScope scope(*this);
    if (owner_) owner_->SurfaceResized();
}

// Positions go out in twips, so pixel 10 is reported as 150. The four values live on this stack
// frame: a sink can change them during the call, and the changes are dropped afterwards.
void SegmentSurface::raiseMouse(int eventId, QMouseEvent* e, std::int16_t button) {
    if (!owner_) return;
    Variant b = Variant::int16(button);
    Variant shift = Variant::int16(shiftCode(e->modifiers()));
    Variant x = Variant::single(static_cast<float>(e->position().x() * kTwipsPerPixel));
    Variant y = Variant::single(static_cast<float>(e->position().y() * kTwipsPerPixel));
    Variant args[] = {Variant::byRef(b), Variant::byRef(shift), Variant::byRef(x),
                      Variant::byRef(y)};
    owner_->RaiseEvent(eventId, args, 4);
}

void SegmentSurface::mousePressEvent(QMouseEvent* e) {
    DispatchScope scope(*this);
    raiseMouse(eventid::kMouseDown, e, buttonCode(e->button()));
}

void SegmentSurface::mouseReleaseEvent(QMouseEvent* e) {
    DispatchScope scope(*this);
    raiseMouse(eventid::kMouseUp, e, buttonCode(e->button()));
    // The release that ends a double click raises no second Click.
    const bool second = std::exchange(doubleClicked_, false);
    // The MouseUp handler may have released the control, which clears owner_. A release outside
    // the surface raises MouseUp but no Click.
    if (!second && owner_ && rect().contains(e->position().toPoint()))
        owner_->RaiseEvent(eventid::kClick, nullptr, 0);
}

// Qt sends this in place of the second press, so a double click gives MouseDown, MouseUp, Click,
// DblClick, MouseUp.
void SegmentSurface::mouseDoubleClickEvent(QMouseEvent*) {
    DispatchScope scope(*this);
    doubleClicked_ = true;
    if (owner_) owner_->RaiseEvent(eventid::kDblClick, nullptr, 0);
}

void SegmentSurface::mouseMoveEvent(QMouseEvent* e) {
    DispatchScope scope(*this);
    // A move has no button of its own, so it carries all those held down.
    raiseMouse(eventid::kMouseMove, e, buttonCode(e->buttons()));
}

void SegmentSurface::keyPressEvent(QKeyEvent* e) {
    DispatchScope scope(*this);
    if (!owner_) return;
    Variant code = Variant::int16(keyCode(e->key()));
    Variant shift = Variant::int16(shiftCode(e->modifiers()));
    Variant down[] = {Variant::byRef(code), Variant::byRef(shift)};
    owner_->RaiseEvent(eventid::kKeyDown, down, 2);
    const QString text = e->text();
    // KeyPress follows KeyDown only for keys that give a character below 256: "a" sends 97, an
    // arrow key sends nothing. The KeyDown handler may have detached the owner.
    if (owner_ && !text.isEmpty() && text.at(0).unicode() < 256) {
        Variant ascii = Variant::int16(static_cast<std::int16_t>(text.at(0).unicode()));
        Variant press[] = {Variant::byRef(ascii)};
        owner_->RaiseEvent(eventid::kKeyPress, press, 1);
    }
}

void SegmentSurface::keyReleaseEvent(QKeyEvent* e) {
    DispatchScope scope(*this);
    if (!owner_) return;
    Variant code = Variant::int16(keyCode(e->key()));
    Variant shift = Variant::int16(shiftCode(e->modifiers()));
    Variant up[] = {Variant::byRef(code), Variant::byRef(shift)};
    owner_->RaiseEvent(eventid::kKeyUp, up, 2);
}

}  // namespace lumivex
