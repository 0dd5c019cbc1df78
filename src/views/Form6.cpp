/*
 * Builds a black window centred on the screen and, when it loads, hands the stream's address to
 * StartVideo together with the window's own three pointers. They are passed by reference, so
 * whatever StartVideo creates in them is owned by the window.
 */
#include "views/Form6.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "views/VideoWindow.h"
#include "views/WebAddresses.h"

namespace tolvane::ui {

namespace {

// The window's own icon: a red "on air" dot in a dark screen.
QIcon liveIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 200, 200), 2));
    p.setBrush(QColor(20, 20, 28));
    p.drawRoundedRect(QRectF(2, 5, 28, 20), 3, 3);
    p.drawLine(QPointF(11, 29), QPointF(21, 29));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 30, 30));
    p.drawEllipse(QPointF(16, 15), 6, 6);
    return QIcon(pm);
}

}  // namespace

Form6::Form6(FormContext& ctx) : Form(ctx, "Form6") {
    // Read once here: a programme name changed later does not reach a window already built.
    setCaption(forms().state<views::WebAddresses>().liveStreamProgramme);
    setBackColor(vbBlack);
    setStartUpPosition(vbStartUpScreen);
    Move(0, 0, 10095, 6270);
    window()->setWindowIcon(liveIcon());
}

void Form6::Form_Load() {
    views::StartVideo(*this, {vlcControl, lblNotPlaying, tmrWatch}, 4500, 6500,
                      forms().state<views::WebAddresses>().liveStream);
}

}  // namespace tolvane::ui
