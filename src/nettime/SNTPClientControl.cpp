/*
 * Places the SNTP client on a window. The form's event loop and network are fetched while the base
 * classes are being built, then the constructor attaches a painted face, reads the saved server
 * and connects the client's reports and events to the form. A missing loop or network ends
 * construction with std::logic_error.
 */
#include "nettime/SNTPClientControl.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <stdexcept>

#include "platform/ui/Form.h"

namespace tolvane::ui {

namespace {

// The client base takes references, so a null service has to be caught here, before it is
// dereferenced.
platform::EventLoop& loopOf(Container& c) {
    platform::EventLoop* loop = c.containerForm().services().loop;
    if (!loop) throw std::logic_error("The SNTP client control needs the event loop service");
    return *loop;
}

platform::Network& networkOf(Container& c) {
    platform::Network* net = c.containerForm().services().network;
    if (!net) throw std::logic_error("The SNTP client control needs the network service");
    return *net;
}

// The face: a small clock on a grey tile, 32 by 32 pixels (480 twips).
QPixmap facePicture() {
    QPixmap pm(32, 32);
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(4, 4, 24, 24));
    // Both hands start at the centre: the longer points up, the shorter right, so the face shows
    // three o'clock.
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(22, 16));
    return pm;
}

}  // namespace

SNTPClientControl::SNTPClientControl(Container& c, std::string name,
                                     const nettime::PropertyBag& bag, std::uint16_t serverPort)
    : Control(c, std::move(name), ControlKind::Custom),
      nettime::SNTPClient(loopOf(c), networkOf(c), serverPort) {
    auto* face = new QLabel;
    face->setPixmap(facePicture());
    attachWidget(face);
    Control::Move(left_, top_, kSizeTwips, kSizeTwips);
    ReadProperties(bag);
    setDiagnostics(c.containerForm().services().diagnostics);
    setEventGate([this](const std::function<void()>& fn) { raiseFromUser(fn); });
}

void SNTPClientControl::Move(int left, int top, int, int) {
    Control::Move(left, top, kSizeTwips, kSizeTwips);
}

}  // namespace tolvane::ui
