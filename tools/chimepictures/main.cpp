// chimepictures OUTDIR: draws the pictures of the three clock windows with QPainter into
// OUTDIR as 24-bit BMP files: the day and night faces, the hour and minute hands (upright,
// on pure white, pivot at the centre), the countdown panel, a background per window, the
// digits, colons and icons of the digit clock. Deterministic: fixed fonts, fixed seeds.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QString outDir;
bool ok = true;

void save(QImage img, const QString& name) {
    img = img.convertToFormat(QImage::Format_RGB32);
    if (!img.save(outDir + "/" + name, "BMP")) {
        std::fprintf(stderr, "chimepictures: cannot write %s\n", qPrintable(name));
        ok = false;
    }
}

// A small fixed-seed generator for stars and stone grain.
struct Lcg {
    quint32 s;
    double next() {
        s = s * 1664525u + 1013904223u;
        return double(s >> 8) / double(1u << 24);
    }
};

QFont font(const char* family, double px, bool bold = false) {
    QFont f(family);
    f.setPixelSize(int(px));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

const char* kRoman[12] = {"XII", "I",   "II",   "III", "IIII", "V",
                          "VI",  "VII", "VIII", "IX",  "X",    "XI"};

// The face: 505 x 517; the hands turn about (252, 257), one pixel right and below the
// centre of the 502 x 512 box that shows it.
void face(bool night) {
    QImage img(505, 517, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(252, 257);
    const double R = 248;
    // The plate the clock is mounted on: polished wood by day, dark slate by night, with a
    // brass screw in each corner.
    QLinearGradient plate(0, 0, 505, 517);
    if (night) {
        plate.setColorAt(0, QColor(44, 48, 62));
        plate.setColorAt(1, QColor(14, 16, 24));
    } else {
        plate.setColorAt(0, QColor(120, 62, 34));
        plate.setColorAt(1, QColor(62, 28, 14));
    }
    p.fillRect(img.rect(), plate);
    if (!night) {
        // The grain of the wood.
        Lcg grain{19};
        for (int i = 0; i < 60; ++i) {
            const double y = grain.next() * 517;
            p.setPen(QPen(QColor(40, 16, 6, int(30 + grain.next() * 50)), 1 + grain.next() * 2));
            QPainterPath line;
            line.moveTo(0, y);
            line.cubicTo(170, y + (grain.next() - 0.5) * 30, 340, y + (grain.next() - 0.5) * 30,
                         505, y + (grain.next() - 0.5) * 20);
            p.drawPath(line);
        }
    }
    p.setPen(QPen(night ? QColor(90, 96, 120) : QColor(160, 100, 60), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2, 2, 497, 507));
    for (const QPointF& at :
         {QPointF(20, 20), QPointF(482, 20), QPointF(20, 492), QPointF(482, 492)}) {
        QRadialGradient screw(at - QPointF(2, 2), 8);
        screw.setColorAt(0, QColor(250, 225, 150));
        screw.setColorAt(1, QColor(110, 80, 30));
        p.setPen(Qt::NoPen);
        p.setBrush(screw);
        p.drawEllipse(at, 6.5, 6.5);
        p.setPen(QPen(QColor(80, 55, 20), 1.5));
        p.drawLine(at + QPointF(-4, 4), at + QPointF(4, -4));
    }
    // Case: a bevelled metal ring.
    QRadialGradient ring(c, R);
    if (night) {
        ring.setColorAt(0.90, QColor(40, 46, 70));
        ring.setColorAt(0.96, QColor(120, 130, 160));
        ring.setColorAt(1.0, QColor(20, 22, 34));
    } else {
        ring.setColorAt(0.90, QColor(150, 110, 40));
        ring.setColorAt(0.95, QColor(235, 200, 120));
        ring.setColorAt(1.0, QColor(110, 75, 25));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(c, R, R);
    // Dial.
    const double D = R * 0.9;
    QRadialGradient dial(c - QPointF(40, 60), D * 1.3);
    if (night) {
        dial.setColorAt(0.0, QColor(28, 40, 82));
        dial.setColorAt(1.0, QColor(6, 10, 28));
    } else {
        dial.setColorAt(0.0, QColor(255, 250, 232));
        dial.setColorAt(1.0, QColor(226, 212, 178));
    }
    p.setBrush(dial);
    p.drawEllipse(c, D, D);
    if (night) {
        // A few faint stars on the night dial.
        Lcg rng{7};
        for (int i = 0; i < 90; ++i) {
            const double a = rng.next() * 2 * M_PI, r = std::sqrt(rng.next()) * D * 0.62;
            const double s = 0.6 + rng.next() * 1.2;
            p.setBrush(QColor(200, 210, 255, int(60 + rng.next() * 120)));
            p.drawEllipse(c + QPointF(r * std::sin(a), -r * std::cos(a)), s, s);
        }
    } else {
        // A fine guilloché of rings around the centre.
        p.setBrush(Qt::NoBrush);
        for (int k = 1; k < 14; ++k) {
            p.setPen(QPen(QColor(200, 180, 140, 60), 1));
            p.drawEllipse(c, D * 0.045 * k, D * 0.045 * k);
        }
    }
    // Chapter ring: minute ticks, heavier at the hours.
    const QColor ink = night ? QColor(170, 255, 200) : QColor(30, 28, 40);
    for (int m = 0; m < 60; ++m) {
        const double a = m * M_PI / 30;
        const bool hour = m % 5 == 0;
        const double r1 = D * 0.97, r2 = hour ? D * 0.86 : D * 0.92;
        p.setPen(QPen(ink, hour ? 4.5 : 1.6, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(c + QPointF(r1 * std::sin(a), -r1 * std::cos(a)),
                   c + QPointF(r2 * std::sin(a), -r2 * std::cos(a)));
    }
    // Numerals, upright around the dial.
    p.setFont(font("Liberation Serif", 35, true));
    for (int h = 0; h < 12; ++h) {
        const double a = h * M_PI / 6, r = D * 0.73;
        const QPointF at = c + QPointF(r * std::sin(a), -r * std::cos(a));
        const QRectF box(at.x() - 60, at.y() - 30, 120, 60);
        if (night) {
            p.setPen(QColor(60, 160, 110, 110));
            p.drawText(box.translated(1.5, 1.5), Qt::AlignCenter, kRoman[h]);
        } else {
            p.setPen(QColor(180, 160, 120));
            p.drawText(box.translated(1.5, 1.5), Qt::AlignCenter, kRoman[h]);
        }
        p.setPen(ink);
        p.drawText(box, Qt::AlignCenter, kRoman[h]);
    }
    // Maker's line.
    p.setFont(font("Liberation Serif", 17, false));
    p.setPen(night ? QColor(150, 170, 220) : QColor(110, 80, 40));
    p.drawText(QRectF(c.x() - 120, c.y() - D * 0.45, 240, 24), Qt::AlignCenter, "TOLVANE");
    p.setFont(font("Liberation Sans", 11, false));
    p.drawText(QRectF(c.x() - 120, c.y() + D * 0.34, 240, 20), Qt::AlignCenter,
               night ? "GPS  NIGHT  TIME" : "GPS  TIME  SERVER");
    // The boss at the centre, under where the hands turn.
    QRadialGradient boss(c - QPointF(3, 3), 14);
    boss.setColorAt(0, night ? QColor(200, 210, 230) : QColor(250, 225, 150));
    boss.setColorAt(1, night ? QColor(60, 70, 100) : QColor(120, 85, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(boss);
    p.drawEllipse(c, 13, 13);
    p.end();
    save(img, night ? "face_night.bmp" : "face_day.bmp");
}

// A hand drawn upright on pure white, pivot at the picture's centre. Anti-aliased edges
// that came out nearly white are made pure white, so that only the hand is painted.
void hand(int w, int h, double tipFromTop, double tail, double width, const QString& name) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double cx = std::round(w / 2.0), cy = std::round(h / 2.0);
    const double tipY = tipFromTop, tailY = cy + tail;
    QPainterPath path;
    // A spade hand: slim shaft, a leaf near the tip, a counterweight at the tail.
    path.moveTo(cx, tipY);
    path.cubicTo(cx + width * 0.95, tipY + (cy - tipY) * 0.18, cx + width * 0.5,
                 tipY + (cy - tipY) * 0.32, cx + width * 0.16, tipY + (cy - tipY) * 0.36);
    path.lineTo(cx + width * 0.26, cy - 6);
    path.lineTo(cx + width * 0.26, tailY - width * 0.9);
    path.cubicTo(cx + width * 0.95, tailY - width * 0.7, cx + width * 0.7, tailY, cx, tailY);
    path.cubicTo(cx - width * 0.7, tailY, cx - width * 0.95, tailY - width * 0.7, cx - width * 0.26,
                 tailY - width * 0.9);
    path.lineTo(cx - width * 0.26, cy - 6);
    path.lineTo(cx - width * 0.16, tipY + (cy - tipY) * 0.36);
    path.cubicTo(cx - width * 0.5, tipY + (cy - tipY) * 0.32, cx - width * 0.95,
                 tipY + (cy - tipY) * 0.18, cx, tipY);
    QLinearGradient steel(cx - width, 0, cx + width, 0);
    steel.setColorAt(0, QColor(22, 24, 46));
    steel.setColorAt(0.5, QColor(70, 80, 140));
    steel.setColorAt(1, QColor(18, 20, 40));
    p.setPen(QPen(QColor(200, 160, 70), 1.4));
    p.setBrush(steel);
    p.drawPath(path);
    // A luminous inlay along the leaf and the shaft, so the hand reads on a dark dial too.
    QPainterPath inlay;
    inlay.moveTo(cx, tipY + (cy - tipY) * 0.06);
    inlay.cubicTo(cx + width * 0.45, tipY + (cy - tipY) * 0.18, cx + width * 0.22,
                  tipY + (cy - tipY) * 0.28, cx, tipY + (cy - tipY) * 0.31);
    inlay.cubicTo(cx - width * 0.22, tipY + (cy - tipY) * 0.28, cx - width * 0.45,
                  tipY + (cy - tipY) * 0.18, cx, tipY + (cy - tipY) * 0.06);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 240, 200));
    p.drawPath(inlay);
    p.fillRect(
        QRectF(cx - width * 0.08, tipY + (cy - tipY) * 0.36, width * 0.16, (cy - tipY) * 0.5),
        QColor(180, 240, 200));
    // The pivot collar.
    p.setBrush(QColor(200, 160, 70));
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.drawEllipse(QPointF(cx, cy), width * 0.42, width * 0.42);
    p.end();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qRed(line[x]) >= 236 && qGreen(line[x]) >= 236 && qBlue(line[x]) >= 236)
                line[x] = qRgb(255, 255, 255);
        }
    }
    save(img, name);
}

void countdownPanel() {
    QImage img(232, 116, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bezel(0, 0, 0, 116);
    bezel.setColorAt(0, QColor(120, 124, 134));
    bezel.setColorAt(1, QColor(40, 42, 50));
    p.setBrush(bezel);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 232, 116), 16, 16);
    QLinearGradient glass(0, 8, 0, 108);
    glass.setColorAt(0, QColor(30, 46, 40));
    glass.setColorAt(1, QColor(8, 16, 12));
    p.setBrush(glass);
    p.drawRoundedRect(QRectF(7, 7, 218, 102), 11, 11);
    p.setFont(font("Liberation Sans", 11, true));
    p.setPen(QColor(120, 200, 150));
    p.drawText(QRectF(7, 12, 218, 16), Qt::AlignCenter, "HANDS  SET  IN");
    p.drawText(QRectF(7, 88, 218, 16), Qt::AlignCenter, "SECONDS");
    // A soft highlight across the top of the glass.
    QLinearGradient shine(0, 7, 0, 50);
    shine.setColorAt(0, QColor(255, 255, 255, 40));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawRoundedRect(QRectF(9, 9, 214, 40), 10, 10);
    p.end();
    save(img, "countdown.bmp");
}

// The Clock Tower window's background: the stone face of the tower, from the left edge to
// x 812, under a night sky with a town on the right. The upper storey (y 0 to 218) is plain
// ashlar, where the window's radio, ticker and lotto controls sit; a string course divides it
// from the clock storey, whose moulded surround frames the face at (154, 244), 505 x 517; a
// plinth closes it at the foot. The window's sound and GPS texts stand in the sky strip.
void towerBackground() {
    constexpr int W = 1001, H = 830, towerRight = 812;
    constexpr int faceLeft = 154, faceTop = 244, faceW = 505, faceH = 517;
    constexpr int courseTop = 218, plinthTop = 792;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The sky, deep blue above a faint glow of the town.
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, QColor(10, 14, 40));
    sky.setColorAt(0.7, QColor(34, 30, 66));
    sky.setColorAt(1, QColor(92, 58, 70));
    p.fillRect(img.rect(), sky);
    Lcg rng{11};
    for (int i = 0; i < 90; ++i) {
        const double x = towerRight + 6 + rng.next() * (W - towerRight - 6), y = rng.next() * 560,
                     r = 0.5 + rng.next() * 1.2;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 225, int(70 + rng.next() * 185)));
        p.drawEllipse(QPointF(x, y), r, r);
    }
    // A crescent moon.
    {
        QPainterPath moon;
        moon.addEllipse(QPointF(930, 96), 26, 26);
        QPainterPath bite;
        bite.addEllipse(QPointF(942, 88), 23, 23);
        QRadialGradient glow(QPointF(930, 96), 70);
        glow.setColorAt(0, QColor(255, 240, 200, 60));
        glow.setColorAt(1, QColor(255, 240, 200, 0));
        p.setBrush(glow);
        p.drawEllipse(QPointF(930, 96), 70, 70);
        p.setBrush(QColor(250, 238, 200));
        p.drawPath(moon.subtracted(bite));
    }
    // Rooftops and a spire on the horizon, low enough to leave the texts the sky.
    {
        QPainterPath roofs;
        roofs.moveTo(towerRight, H);
        double x = towerRight;
        while (x < W) {
            const double w = 34 + rng.next() * 36, h = 40 + rng.next() * 60;
            roofs.lineTo(x, H - h);
            roofs.lineTo(x + w / 2, H - h - 22);
            roofs.lineTo(x + w, H - h);
            x += w;
        }
        roofs.lineTo(W, H);
        roofs.closeSubpath();
        roofs.moveTo(900, H - 90);
        roofs.lineTo(910, H - 170);
        roofs.lineTo(920, H - 90);
        roofs.closeSubpath();
        p.setBrush(QColor(16, 14, 24));
        p.drawPath(roofs);
        Lcg lights{23};
        for (int i = 0; i < 14; ++i) {
            const double lx = towerRight + 10 + lights.next() * (W - towerRight - 20),
                         ly = H - 8 - lights.next() * 30;
            p.setBrush(QColor(255, 200, 110, 200));
            p.drawRect(QRectF(lx, ly, 3, 4));
        }
    }

    // The tower's face: ashlar courses of warm sandstone, each block a little different, lit
    // from the left.
    const QRectF tower(0, 0, towerRight, H);
    p.fillRect(tower, QColor(120, 102, 78));
    for (int row = 0; row * 34 < H; ++row) {
        const double y = row * 34;
        for (double x = -(row % 2) * 48; x < towerRight; x += 96) {
            const double left = std::max(0.0, x), right = std::min(x + 96, double(towerRight));
            const int shade = int(rng.next() * 26);
            const double light = 1.0 - 0.16 * (left / towerRight);
            QLinearGradient block(0, y, 0, y + 33);
            block.setColorAt(0, QColor(int((176 + shade) * light), int((154 + shade) * light),
                                       int((116 + shade * 3 / 4) * light)));
            block.setColorAt(1, QColor(int((156 + shade) * light), int((134 + shade) * light),
                                       int((100 + shade * 3 / 4) * light)));
            p.fillRect(QRectF(left + 1, y + 1, right - left - 2, 32), block);
        }
    }
    // Pilasters at both edges, standing a little proud of the wall.
    for (double x : {0.0, double(towerRight - 26)}) {
        QLinearGradient pil(x, 0, x + 26, 0);
        pil.setColorAt(0, QColor(196, 176, 136));
        pil.setColorAt(0.8, QColor(168, 148, 112));
        pil.setColorAt(1, QColor(96, 80, 60));
        p.fillRect(QRectF(x, 0, 26, H), pil);
    }
    // A cornice along the top.
    p.fillRect(QRectF(0, 0, towerRight, 5), QColor(88, 72, 54));
    // The string course between the upper storey and the clock storey: a moulding with a
    // lit top and a shadow beneath.
    {
        QLinearGradient course(0, courseTop, 0, courseTop + 14);
        course.setColorAt(0, QColor(214, 196, 156));
        course.setColorAt(0.45, QColor(176, 156, 118));
        course.setColorAt(1, QColor(98, 82, 60));
        p.fillRect(QRectF(0, courseTop, towerRight, 14), course);
        QLinearGradient shadow(0, courseTop + 14, 0, courseTop + 22);
        shadow.setColorAt(0, QColor(40, 30, 20, 120));
        shadow.setColorAt(1, QColor(40, 30, 20, 0));
        p.fillRect(QRectF(0, courseTop + 14, towerRight, 8), shadow);
    }
    // The clock's moulded surround: a bevelled frame of darker stone with a gilt bead, and a
    // rosette at each corner.
    {
        const QRectF outer(faceLeft - 16, faceTop - 16, faceW + 32, faceH + 32);
        QLinearGradient bevel(outer.topLeft(), outer.bottomRight());
        bevel.setColorAt(0, QColor(206, 188, 150));
        bevel.setColorAt(1, QColor(92, 76, 56));
        p.setPen(Qt::NoPen);
        p.setBrush(bevel);
        p.drawRect(outer);
        p.setBrush(QColor(52, 40, 28));
        p.drawRect(QRectF(faceLeft - 5, faceTop - 5, faceW + 10, faceH + 10));
        p.setPen(QPen(QColor(214, 176, 90), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(faceLeft - 9, faceTop - 9, faceW + 18, faceH + 18));
        p.setPen(QPen(QColor(70, 50, 24), 1));
        for (const QPointF& at :
             {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()}) {
            QRadialGradient gilt(at - QPointF(3, 3), 13);
            gilt.setColorAt(0, QColor(255, 232, 160));
            gilt.setColorAt(1, QColor(150, 104, 36));
            p.setBrush(gilt);
            p.drawEllipse(at, 11, 11);
            p.setBrush(QColor(120, 84, 30));
            p.drawEllipse(at, 3.5, 3.5);
        }
    }
    // The plinth at the foot, in larger, darker blocks.
    {
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(0, plinthTop, towerRight, H - plinthTop), QColor(84, 70, 54));
        for (double x = 0; x < towerRight; x += 136)
            p.fillRect(QRectF(x + 1, plinthTop + 7, std::min(136.0, towerRight - x) - 2,
                              H - plinthTop - 8),
                       QColor(112, 94, 72));
        QLinearGradient cap(0, plinthTop, 0, plinthTop + 7);
        cap.setColorAt(0, QColor(200, 182, 144));
        cap.setColorAt(1, QColor(120, 100, 76));
        p.fillRect(QRectF(0, plinthTop, towerRight, 7), cap);
    }
    // The tower's right edge in shadow against the sky.
    QLinearGradient edge(towerRight - 4, 0, towerRight + 6, 0);
    edge.setColorAt(0, QColor(0, 0, 0, 90));
    edge.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(towerRight - 4, 0, 10, H), edge);
    p.end();
    save(img, "tolvane_back.bmp");
}

// The day and night backgrounds of the two plain clock faces.
void faceBackground(bool night, int w, int h, const QString& name) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    if (night) {
        sky.setColorAt(0, QColor(2, 4, 16));
        sky.setColorAt(1, QColor(16, 24, 60));
    } else {
        sky.setColorAt(0, QColor(40, 110, 200));
        sky.setColorAt(1, QColor(170, 210, 245));
    }
    p.fillRect(img.rect(), sky);
    p.setPen(Qt::NoPen);
    Lcg rng{night ? 3u : 5u};
    if (night) {
        for (int i = 0; i < 400; ++i) {
            const double x = rng.next() * w, y = rng.next() * h, s = 0.4 + rng.next() * 1.4;
            p.setBrush(QColor(230, 235, 255, int(60 + rng.next() * 195)));
            p.drawEllipse(QPointF(x, y), s, s);
        }
        // The moon with its shadow.
        p.setBrush(QColor(245, 240, 210));
        p.drawEllipse(QPointF(w - 110, 100), 46, 46);
        p.setBrush(QColor(6, 10, 30));
        p.drawEllipse(QPointF(w - 92, 88), 42, 42);
    } else {
        // The sun and soft clouds.
        QRadialGradient sun(QPointF(110, 95), 90);
        sun.setColorAt(0, QColor(255, 250, 210));
        sun.setColorAt(0.35, QColor(255, 230, 140));
        sun.setColorAt(1, QColor(255, 230, 140, 0));
        p.setBrush(sun);
        p.drawEllipse(QPointF(110, 95), 90, 90);
        for (int i = 0; i < 7; ++i) {
            const double cx = rng.next() * w, cy = 60 + rng.next() * (h - 160);
            if (std::abs(cx - w / 2.0) < 300) continue;  // behind the face anyway
            for (int k = 0; k < 6; ++k) {
                p.setBrush(QColor(255, 255, 255, 150));
                p.drawEllipse(QPointF(cx + k * 22 - 55, cy + std::sin(k * 1.7) * 8),
                              30 - std::abs(k - 2.5) * 4, 22);
            }
        }
    }
    p.end();
    save(img, name);
}

// The digit clock's pictures: LCD-style digits 17 x 39, colons 7 x 39, icons.
void lcdBackground(QPainter& p, int w, int h) {
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(12, 22, 16));
    g.setColorAt(1, QColor(4, 10, 6));
    p.fillRect(QRect(0, 0, w, h), g);
}

void digit(int d) {
    QImage img(17, 39, QImage::Format_RGB32);
    QPainter p(&img);
    lcdBackground(p, 17, 39);
    p.setRenderHint(QPainter::Antialiasing);
    // Seven segments: a, b, c, d, e, f, g.
    static const bool lit[10][7] = {
        {1, 1, 1, 1, 1, 1, 0}, {0, 1, 1, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0, 1},
        {0, 1, 1, 0, 0, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 0, 0, 0},
        {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 0, 1, 1}};
    const QLineF seg[7] = {{4, 4, 13, 4},  {14, 5, 14, 18}, {14, 21, 14, 34},   {4, 35, 13, 35},
                           {3, 21, 3, 34}, {3, 5, 3, 18},   {4, 19.5, 13, 19.5}};
    for (int s = 0; s < 7; ++s) {
        p.setPen(QPen(lit[d][s] ? QColor(110, 255, 150) : QColor(26, 44, 32), 2.6, Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(seg[s]);
    }
    p.end();
    save(img, QString("digit%1.bmp").arg(d));
}

void colon() {
    QImage img(7, 39, QImage::Format_RGB32);
    QPainter p(&img);
    lcdBackground(p, 7, 39);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 255, 150));
    p.drawEllipse(QPointF(3.5, 13), 1.8, 1.8);
    p.drawEllipse(QPointF(3.5, 26), 1.8, 1.8);
    p.end();
    save(img, "colon.bmp");
}

// Icons: hide (an eye with a bar), move (arrows), swap (two-way arrow), help ("?"), year
// mark, exit (a cross).
void icon(const QString& name, int w, const std::function<void(QPainter&)>& draw) {
    QImage img(w, 39, QImage::Format_RGB32);
    QPainter p(&img);
    lcdBackground(p, w, 39);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(240, 200, 90), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    draw(p);
    p.end();
    save(img, name);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: chimepictures OUTDIR\n");
        return 2;
    }
    outDir = QString::fromLocal8Bit(argv[1]);
    face(false);
    face(true);
    hand(55, 234, 12, 34, 20, "hour_hand.bmp");
    hand(36, 463, 8, 44, 14, "minute_hand.bmp");
    countdownPanel();
    towerBackground();
    faceBackground(false, 1018, 743, "pro_back.bmp");
    faceBackground(true, 1018, 766, "pro2_back.bmp");
    for (int d = 0; d < 10; ++d) digit(d);
    colon();
    icon("icon_hide.bmp", 12, [](QPainter& p) {
        p.drawEllipse(QRectF(1.5, 16, 9, 7));
        p.drawLine(QPointF(1.5, 25), QPointF(10.5, 14));
    });
    icon("icon_move.bmp", 12, [](QPainter& p) {
        p.drawLine(QPointF(6, 12), QPointF(6, 27));
        p.drawLine(QPointF(1.5, 19.5), QPointF(10.5, 19.5));
        p.drawLine(QPointF(4, 14.5), QPointF(6, 12));
        p.drawLine(QPointF(8, 14.5), QPointF(6, 12));
    });
    icon("icon_swap.bmp", 10, [](QPainter& p) {
        p.drawLine(QPointF(1.5, 16), QPointF(8.5, 16));
        p.drawLine(QPointF(6.5, 14), QPointF(8.5, 16));
        p.drawLine(QPointF(1.5, 23), QPointF(8.5, 23));
        p.drawLine(QPointF(1.5, 23), QPointF(3.5, 25));
    });
    icon("icon_help.bmp", 10, [](QPainter& p) {
        p.setFont(font("Liberation Sans", 12, true));
        p.setPen(QColor(240, 200, 90));
        p.drawText(QRectF(0, 0, 10, 39), Qt::AlignCenter, "?");
    });
    icon("icon_exit.bmp", 12, [](QPainter& p) {
        p.setPen(QPen(QColor(255, 110, 90), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2.5, 15), QPointF(9.5, 24));
        p.drawLine(QPointF(9.5, 15), QPointF(2.5, 24));
    });
    return ok ? 0 : 1;
}
