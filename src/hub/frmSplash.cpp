/*
 * Draws and lays out the start-up splash, then hands over to the hub window. The pictures are
 * painted in code, so no image files are needed. The constructor places the controls and connects
 * the events; Form_Load fills in the texts and starts the timer. Key press, click and timer tick
 * all end in showHub, which acts on the first of them only.
 */
#include "hub/frmSplash.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "hub/GPStest.h"

namespace tolvane::ui {

namespace {

// The logo: a satellite dish under an orbit, green on black.
QImage logoPicture() {
    QImage img(160, 160, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 255, 0), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(10, 10, 140, 140));
    p.setPen(QPen(QColor(0, 160, 0), 2, Qt::DashLine));
    p.drawEllipse(QRectF(30, 55, 100, 50));
    p.setPen(QPen(QColor(255, 255, 160), 2));
    p.setBrush(QColor(255, 255, 160));
    p.drawEllipse(QRectF(118, 62, 12, 12));
    p.setPen(QPen(QColor(0, 255, 0), 4));
    p.drawLine(QPointF(80, 80), QPointF(80, 40));
    p.drawLine(QPointF(80, 80), QPointF(108, 92));
    p.setPen(QPen(Qt::white, 2));
    // Twelve ticks, 30 degrees apart. The origin moves to the centre first so that each turn is
    // about (80, 80), and save and restore keep turns from adding up. With h = 3 the outer end
    // lands at (142, 80), inside the ring of radius 70.
    for (int h = 0; h < 12; ++h) {
        p.save();
        p.translate(80, 80);
        p.rotate(h * 30.0);
        p.drawLine(QPointF(0, -62), QPointF(0, -54));
        p.restore();
    }
    return img;
}

// The banner: a dark band fading from green into black.
QImage bannerPicture() {
    QImage img(640, 48, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 640, 0);
    g.setColorAt(0.0, QColor(0, 96, 0));
    g.setColorAt(1.0, QColor(0, 0, 0));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(QColor(0, 255, 0), 1));
    // Dashes start every 16 pixels and run for 8, the last one from 624 to 632, so none is cut at
    // the right edge.
    for (int x = 0; x < 640; x += 16) p.drawLine(x, 40, x + 8, 40);
    return img;
}

}  // namespace

frmSplash::frmSplash(FormContext& ctx) : Form(ctx, "frmSplash") {
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setStartUpPosition(vbStartUpScreen);
    setKeyPreview(true);
    setBackColor(vbBlack);
    Move(0, 0, 11130, 9885);

    // The frame has the form's full size and holds all the other controls, so their positions
    // count from the same corner.
    Frame1.Move(0, 0, 11130, 9885);
    Frame1.setBackColor(vbBlack);
    Frame1.setForeColor(vbWhite);
    Frame1.setBorderStyle(0);

    imgLogo.setStretch(true);
    imgLogo.setPicture(StdPicture(logoPicture()));
    // Centred: 4365 + 2400 / 2 is 5565, half the width of 11130. The banner and the labels share
    // that centre line, so a new width means moving them all.
    imgLogo.Move(4365, 600, 2400, 2400);

    imgBanner.setStretch(true);
    imgBanner.setPicture(StdPicture(bannerPicture()));
    imgBanner.Move(600, 3360, 9930, 720);

    lblProductName.Move(600, 4440, 9930, 840);
    lblProductName.setAlignment(vbCenter);
    lblProductName.setBackStyle(vbTransparent);
    lblProductName.setForeColor(vbGreen);
    lblProductName.setFont({.Name = "Arial", .Size = 26.25, .Bold = true});

    lblPlatform.Move(600, 5640, 9930, 600);
    lblPlatform.setAlignment(vbCenter);
    lblPlatform.setBackStyle(vbTransparent);
    lblPlatform.setForeColor(vbWhite);
    lblPlatform.setFont({.Name = "Arial", .Size = 15.75, .Bold = true});

    lblVersion.Move(600, 6480, 9930, 480);
    lblVersion.setAlignment(vbCenter);
    lblVersion.setBackStyle(vbTransparent);
    lblVersion.setForeColor(RGB(255, 255, 192));
    lblVersion.setFont({.Name = "Arial", .Size = 12, .Bold = true});

    Timer1.onTimer([this] { Timer1_Timer(); });
    // The frame covers the form, so clicks are taken from it and from the pictures on top of it.
    Frame1.onClick([this] { Frame1_Click(); });
    imgLogo.onClick([this] { Frame1_Click(); });
    imgBanner.onClick([this] { Frame1_Click(); });
}

void frmSplash::Form_Load() {
    lblVersion.setCaption("Version " + std::to_string(kMajor) + "." + std::to_string(kMinor) + "." +
                          std::to_string(kRevision));
    lblProductName.setCaption("Tolvane Time Server");
    lblPlatform.setCaption("Windows XP,7 and 10");
    // The timer is created disabled and starts here, so its eight seconds count from loading, not
    // from construction.
    Timer1.setEnabled(true);
}

void frmSplash::Form_KeyPress(int& KeyAscii) {
    (void)KeyAscii;
    showHub();
}

void frmSplash::Frame1_Click() {
    showHub();
}

void frmSplash::Timer1_Timer() {
    showHub();
}

void frmSplash::showHub() {
    if (hubShown_) return;
    // Set before the hub is shown, so that an event arriving while the hub loads cannot show it a
    // second time.
    hubShown_ = true;
    Timer1.setEnabled(false);
    forms().show<GPStest>();
    // Comes last: the hub is already up when the splash goes, and nothing touches this form
    // afterwards.
    Unload();
}

}  // namespace tolvane::ui
