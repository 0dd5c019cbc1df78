/*
 * Puts a GPS receiver on a window: the constructor takes the serial and loop services from the
 * window, draws a boxed label as its face and routes the receiver's events through the form's
 * guard.
 */
#include "gps/GpsControl.h"

#include <QLabel>
#include <stdexcept>

#include "platform/ui/Form.h"

namespace tolvane::ui {

namespace {

platform::SerialPorts& serialOf(Container& c) {
    platform::SerialPorts* serial = c.containerForm().services().serial;
    if (!serial) throw std::logic_error("The GPS receiver control needs the serial port service");
    return *serial;
}

platform::EventLoop& loopOf(Container& c) {
    platform::EventLoop* loop = c.containerForm().services().loop;
    if (!loop) throw std::logic_error("The GPS receiver control needs the event loop service");
    return *loop;
}

}  // namespace

// Both services are fetched while the base classes are being built, so a window lacking one throws
// before any receiver exists.
GpsControl::GpsControl(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::Custom), gps::GpsReceiver(serialOf(c), loopOf(c)) {
    auto* face = new QLabel("GPS");
    face->setAlignment(Qt::AlignCenter);
    face->setFrameShape(QFrame::Box);
    attachWidget(face);
    Control::Move(left_, top_, kSizeTwips, kSizeTwips);
    setEventGate([this](const std::function<void()>& fn) { raiseFromUser(fn); });
}

void GpsControl::Move(int left, int top, int, int) {
    Control::Move(left, top, kSizeTwips, kSizeTwips);
}

}  // namespace tolvane::ui
