// Draws the pictures of the speaking clock and countdown views. Everything is drawn from code
// with a fixed random seed, so the same build draws the same pictures.
//   celebrationpictures <design folder> <program folder>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

namespace {

// Paints a set of PNG and BMP pictures in memory and writes them to two folders, stopping at the
// first one that cannot be written. A drawing function builds and returns one image, save() writes
// it, and main() fixes the order. The skyline, the countdown background, the night scene and the
// cities draw from this one generator, while the small pictures on black use no random numbers. An
// extra or missing draw in one random picture therefore changes the random ones made after it, so
// the order of calls is part of the result. The standard fixes the generator's sequence but not
// how the distribution turns it into doubles, so another standard library may give other pictures.
std::mt19937 rng(20251231);
// The range includes a but not b, and callers that cast to int cut the fraction off. For example
// uniform(28, 80) as an int gives 28 to 79. The distribution is built anew per call, so the only
// state carried on is that of the generator.
double uniform(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(rng);
}

// The size is set in pixels and not in points, so text keeps its place in the fixed-size pictures
// whatever the screen's resolution is.
QFont font(int px, bool bold = true) {
    QFont f("DejaVu Sans");
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// The format is passed by name, so it decides what is written and the ending of the path does not.
// A failure is reported here with its path, and the caller only has to pass the result on.
bool save(const QImage& img, const std::string& path, const char* format) {
    if (!img.save(QString::fromStdString(path), format)) {
        std::fprintf(stderr, "celebrationpictures: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Takes four random numbers per star, so a changed count also shifts what the generator gives to
// whatever is drawn next. The painter is left without a pen and with the last star's brush, so
// callers set their own colours afterwards.
void stars(QPainter& p, int w, int h, int count) {
    for (int i = 0; i < count; ++i) {
        const double x = uniform(0, w), y = uniform(0, h);
        const int a = static_cast<int>(uniform(90, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 235, a));
        const double r = uniform(0.4, 1.3);
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

// A row of buildings with lit windows along the bottom, tops between minTop and maxTop.
void buildings(QPainter& p, int w, int h, int minTop, int maxTop, QColor body, double lit) {
    // Walks from the left edge until x passes the width. The last building may stick out on the
    // right, where the image clips it, so no gap is left at that edge.
    int x = 0;
    while (x < w) {
        const int bw = static_cast<int>(uniform(28, 80));
        const int top = static_cast<int>(uniform(minTop, maxTop));
        p.setPen(Qt::NoPen);
        // Set again for each building, because the window loop below leaves the brush in a
        // window's colour.
        p.setBrush(body);
        p.drawRect(x, top, bw, h - top);
        // The aerial has to come before the windows, while the brush still holds the colour of the
        // body.
        if (uniform(0, 1) < 0.25) p.drawRect(x + bw / 2 - 1, top - 18, 2, 18);  // an aerial
        // Windows are 3 x 4 pixels on a grid of 7 x 9. The limits keep them off the walls: a
        // building 28 wide gets columns at 4, 11 and 18 from its left side. A random number is
        // taken for each place on the grid even when lit is 0, so an unlit row still moves the
        // generator on.
        for (int wy = top + 6; wy < h - 8; wy += 9)
            for (int wx = x + 4; wx < x + bw - 5; wx += 7)
                if (uniform(0, 1) < lit) {
                    p.setBrush(QColor(255, static_cast<int>(uniform(190, 235)), 110));
                    p.drawRect(wx, wy, 3, 4);
                }
        x += bw + static_cast<int>(uniform(0, 6));
    }
}

QImage skyline() {
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 768);
    sky.setColorAt(0, QColor(2, 3, 14));
    sky.setColorAt(0.6, QColor(12, 14, 48));
    sky.setColorAt(0.85, QColor(48, 26, 66));
    sky.setColorAt(1, QColor(80, 40, 50));
    p.fillRect(img.rect(), sky);
    // Painted from back to front: the stars come first so that the buildings hide those behind
    // them, then an unlit distant row, then a darker row in front with about 28 in 100 windows
    // lit.
    stars(p, 1024, 520, 420);
    buildings(p, 1024, 768, 520, 640, QColor(14, 14, 26), 0.0);
    buildings(p, 1024, 768, 560, 700, QColor(6, 6, 12), 0.28);
    // A river along the front, with the lights mirrored in it.
    QLinearGradient water(0, 728, 0, 768);
    water.setColorAt(0, QColor(10, 12, 34));
    water.setColorAt(1, QColor(2, 2, 8));
    // Comes after the buildings, whose walls run down to the bottom of the picture, and so cuts
    // them off at y 728 in a straight shoreline.
    p.fillRect(0, 728, 1024, 40, water);
    for (int i = 0; i < 120; ++i) {
        p.setPen(QPen(QColor(255, 210, 120, static_cast<int>(uniform(30, 110))), 1));
        const double x = uniform(0, 1024), y = uniform(732, 766);
        p.drawLine(QPointF(x, y), QPointF(x + uniform(3, 12), y));
    }
    return img;
}

// Gives draw an antialiasing painter on a black image. The fill is needed because a new QImage has
// undefined pixels. RGB32 keeps no transparency, so half-transparent colours are blended with the
// black at once and the finished picture is opaque.
QImage onBlack(int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return img;
}

QImage sleigh() {
    return onBlack(330, 105, [](QPainter& p) {
        // Four reindeer in front, the sleigh with its driver behind.
        for (int i = 0; i < 4; ++i) {
            // The animals stand at x 170, 208, 246 and 284. The last head then spans 306 to 318,
            // which is why the nose below starts at 318. A change of spacing or count has to move
            // the nose too, and the picture is only 330 wide.
            const double x = 170 + i * 38;
            p.setPen(QPen(QColor(150, 95, 50), 3));
            p.drawLine(QPointF(x, 62), QPointF(x - 6, 84));
            p.drawLine(QPointF(x + 20, 62), QPointF(x + 26, 84));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(150, 95, 50));
            p.drawEllipse(QRectF(x - 6, 46, 34, 18));
            p.drawEllipse(QRectF(x + 22, 34, 12, 12));
            p.setPen(QPen(QColor(210, 170, 110), 2));
            p.drawLine(QPointF(x + 28, 35), QPointF(x + 24, 24));
            p.drawLine(QPointF(x + 30, 35), QPointF(x + 36, 25));
        }
        p.setBrush(QColor(255, 40, 30));
        // The pen of the antlers is still set after the loop and would put an outline around the
        // nose.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(318, 36, 8, 8));  // the red nose
        p.setPen(QPen(QColor(230, 200, 120), 1.5));
        p.drawLine(QPointF(120, 60), QPointF(172, 55));
        QPainterPath body;
        body.moveTo(20, 50);
        body.lineTo(120, 50);
        body.quadTo(135, 50, 128, 78);
        body.lineTo(30, 78);
        body.quadTo(12, 70, 20, 50);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 20, 30));
        p.drawPath(body);
        p.setPen(QPen(QColor(240, 200, 60), 3));
        p.drawLine(QPointF(18, 90), QPointF(135, 90));
        p.drawLine(QPointF(40, 78), QPointF(40, 90));
        p.drawLine(QPointF(110, 78), QPointF(110, 90));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 30, 40));
        // The driver is painted over the finished sleigh and built up in layers: the coat overlaps
        // the rim at y 50, the beard covers the lower face and the hat the top of the head.
        // Another order would hide parts of him.
        p.drawEllipse(QRectF(60, 24, 32, 32));
        p.setBrush(QColor(250, 220, 190));
        p.drawEllipse(QRectF(68, 12, 18, 18));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(68, 22, 18, 12));
        p.setBrush(QColor(220, 30, 40));
        p.drawPolygon(QPolygonF({QPointF(66, 16), QPointF(88, 16), QPointF(94, 2)}));
        p.setBrush(QColor(120, 70, 30));
        p.drawRect(QRectF(30, 36, 26, 16));
    });
}

QImage spaceship() {
    return onBlack(380, 92, [](QPainter& p) {
        QLinearGradient hull(0, 30, 0, 70);
        hull.setColorAt(0, QColor(200, 205, 215));
        hull.setColorAt(1, QColor(80, 85, 100));
        p.setPen(Qt::NoPen);
        p.setBrush(hull);
        p.drawEllipse(QRectF(20, 36, 340, 36));
        QRadialGradient dome(190, 36, 50);
        dome.setColorAt(0, QColor(170, 240, 255, 230));
        dome.setColorAt(1, QColor(40, 90, 140, 220));
        p.setBrush(dome);
        p.drawEllipse(QRectF(140, 8, 100, 54));
        for (int i = 0; i < 9; ++i) {
            // The colours repeat in threes: lamps 0, 3 and 6 are red, 1, 4 and 7 green, and 2, 5
            // and 8 yellow.
            const QColor c = i % 3 == 0   ? QColor(255, 80, 60)
                             : i % 3 == 1 ? QColor(80, 255, 120)
                                          : QColor(255, 230, 80);
            p.setBrush(c);
            p.drawEllipse(QPointF(60 + i * 32, 56), 5, 5);
        }
        p.setBrush(QColor(120, 220, 255, 90));
        p.drawPolygon(
            QPolygonF({QPointF(150, 72), QPointF(230, 72), QPointF(260, 92), QPointF(120, 92)}));
    });
}

QImage airliner() {
    return onBlack(210, 70, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 238, 245));
        p.drawRoundedRect(QRectF(20, 28, 175, 16), 8, 8);
        p.drawPolygon(QPolygonF({QPointF(185, 30), QPointF(207, 34), QPointF(185, 42)}));
        p.setBrush(QColor(190, 195, 210));
        p.drawPolygon(
            QPolygonF({QPointF(85, 38), QPointF(125, 38), QPointF(95, 66), QPointF(80, 66)}));
        p.drawPolygon(
            QPolygonF({QPointF(90, 30), QPointF(118, 30), QPointF(96, 10), QPointF(86, 10)}));
        p.setBrush(QColor(30, 80, 170));
        p.drawPolygon(
            QPolygonF({QPointF(20, 30), QPointF(42, 30), QPointF(26, 4), QPointF(14, 4)}));
        p.drawRect(QRectF(30, 36, 160, 3));
        p.setBrush(QColor(40, 60, 90));
        for (int x = 50; x < 180; x += 9) p.drawEllipse(QRectF(x, 31, 4, 4));
        p.setBrush(QColor(255, 40, 40));
        p.drawEllipse(QPointF(82, 66), 3, 3);
        p.setBrush(QColor(60, 255, 90));
        p.drawEllipse(QPointF(96, 10), 3, 3);
    });
}

QImage spacecraft() {
    return onBlack(297, 47, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        // The flame is drawn before the hull, which covers its front end from x 36 on. Its last
        // colour is fully transparent, so it fades into the black ground.
        QRadialGradient flame(20, 23, 22);
        flame.setColorAt(0, QColor(255, 255, 200));
        flame.setColorAt(0.5, QColor(255, 150, 40));
        flame.setColorAt(1, QColor(0, 0, 0, 0));
        p.setBrush(flame);
        p.drawEllipse(QRectF(0, 6, 44, 34));
        p.setBrush(QColor(225, 225, 230));
        p.drawRect(QRectF(36, 15, 200, 17));
        p.drawPolygon(QPolygonF({QPointF(236, 15), QPointF(294, 23), QPointF(236, 32)}));
        p.setBrush(QColor(40, 40, 50));
        p.drawPolygon(
            QPolygonF({QPointF(40, 15), QPointF(80, 15), QPointF(60, 1), QPointF(44, 1)}));
        p.drawPolygon(
            QPolygonF({QPointF(40, 32), QPointF(80, 32), QPointF(60, 46), QPointF(44, 46)}));
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(120, 15, 6, 17));
        p.setBrush(QColor(60, 120, 200));
        p.drawEllipse(QRectF(250, 19, 14, 8));
    });
}

QImage moon() {
    return onBlack(64, 63, [](QPainter& p) {
        // The gradient's centre lies up and to the left of the disc's centre, about (31.5, 31), so
        // the light seems to come from that side.
        QRadialGradient g(26, 24, 40);
        g.setColorAt(0, QColor(255, 252, 225));
        g.setColorAt(1, QColor(200, 195, 160));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(2, 2, 59, 58));
        p.setBrush(QColor(175, 170, 140, 150));
        p.drawEllipse(QRectF(14, 16, 12, 10));
        p.drawEllipse(QRectF(34, 30, 14, 12));
        p.drawEllipse(QRectF(22, 40, 8, 7));
        p.drawEllipse(QRectF(40, 12, 6, 6));
    });
}

QImage figure() {
    return onBlack(53, 78, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 220, 110));
        p.drawEllipse(QRectF(10, 4, 33, 30));
        p.drawRoundedRect(QRectF(16, 32, 21, 26), 6, 6);
        p.setPen(QPen(QColor(90, 220, 110), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(20, 56), QPointF(16, 75));
        p.drawLine(QPointF(33, 56), QPointF(37, 75));
        p.drawLine(QPointF(17, 38), QPointF(5, 28));
        p.drawLine(QPointF(36, 38), QPointF(48, 48));
        p.setPen(QPen(QColor(90, 220, 110), 2));
        p.drawLine(QPointF(20, 6), QPointF(14, 0));
        p.drawLine(QPointF(33, 6), QPointF(39, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(16, 13, 9, 12));
        p.drawEllipse(QRectF(28, 13, 9, 12));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(19, 15, 3, 3));
        p.drawEllipse(QRectF(31, 15, 3, 3));
    });
}

QImage greeting() {
    return onBlack(314, 145, [](QPainter& p) {
        // "Happy New Year" written in bulbs: the text's shape sampled on a grid.
        QImage mask(314, 145, QImage::Format_Grayscale8);
        // The mask must start black, since the pixels of a new image are undefined and stray
        // bright ones would become bulbs. The block that follows ends the mask's painter before
        // the pixels are read.
        mask.fill(0);
        {
            QPainter m(&mask);
            m.setPen(Qt::white);
            m.setFont(font(46));
            m.drawText(QRectF(0, 4, 314, 70), Qt::AlignCenter, "HAPPY");
            m.drawText(QRectF(0, 70, 314, 70), Qt::AlignCenter, "NEW YEAR");
        }
        p.setPen(Qt::NoPen);
        for (int y = 2; y < 145; y += 5)
            for (int x = 2; x < 314; x += 5)
                if (qGray(mask.pixel(x, y)) > 128) {
                    // The divisions turn pixels into column and row numbers, and a bulb is pink
                    // where their sum is a multiple of 7, which gives diagonal stripes. At x 12, y
                    // 27 the sum is 2 + 5 = 7, so pink; at x 2, y 7 it is 0 + 1 = 1, so gold.
                    const bool gold = ((x / 5 + y / 5) % 7) != 0;
                    QRadialGradient bulb(x, y, 3.5);
                    bulb.setColorAt(0, gold ? QColor(255, 250, 200) : QColor(255, 200, 230));
                    bulb.setColorAt(1, gold ? QColor(200, 120, 0, 0) : QColor(220, 40, 120, 0));
                    p.setBrush(bulb);
                    p.drawEllipse(QPointF(x, y), 3.5, 3.5);
                }
    });
}

QImage countdownBack() {
    QImage img(480, 270, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 480, 270);
    g.setColorAt(0, QColor(18, 8, 30));
    g.setColorAt(1, QColor(2, 2, 8));
    p.fillRect(img.rect(), g);
    stars(p, 480, 270, 120);
    return img;
}

QImage scene() {
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 500);
    sky.setColorAt(0, QColor(8, 16, 48));
    sky.setColorAt(1, QColor(60, 80, 130));
    p.fillRect(img.rect(), sky);
    stars(p, 1024, 380, 200);
    // The glow falls quickly up to 0.3 of its radius, which is 36 pixels, and then slowly to
    // nothing. The moon's disc of radius 38 covers the steep part, so only the soft halo shows.
    QRadialGradient glow(780, 150, 120);
    glow.setColorAt(0, QColor(255, 255, 230, 200));
    glow.setColorAt(0.3, QColor(255, 255, 230, 60));
    glow.setColorAt(1, QColor(255, 255, 230, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(780, 150), 120, 120);
    p.setBrush(QColor(250, 248, 225));
    p.drawEllipse(QPointF(780, 150), 38, 38);
    // Hills, a lake with the moon's path on it, and pines.
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        hill.moveTo(0, 768);
        // The three ridges are centred on y 430, 475 and 520 and swing by at most 60 either way.
        // Nearer ones are lighter and cover those behind. The layer number also changes the
        // wavelength and phase, so the outlines do not run parallel.
        const int base = 430 + layer * 45;
        // The step of 16 divides 1024 exactly, so the last point falls on the right edge and the
        // outline drops straight down from there.
        for (int x = 0; x <= 1024; x += 16)
            hill.lineTo(x, base - 40 * std::sin(x / (130.0 + layer * 40) + layer) -
                               20 * std::sin(x / 47.0 + layer * 2));
        hill.lineTo(1024, 768);
        p.setBrush(QColor(10 + layer * 6, 26 + layer * 10, 34 + layer * 6));
        p.drawPath(hill);
    }
    QLinearGradient lake(0, 560, 0, 768);
    lake.setColorAt(0, QColor(30, 44, 90));
    lake.setColorAt(1, QColor(6, 10, 28));
    p.setBrush(lake);
    p.drawRect(0, 560, 1024, 208);
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(QColor(255, 250, 220, static_cast<int>(uniform(60, 180))), 2));
        // The streaks are centred on x 780, under the moon, and widen towards the viewer: half is
        // 6 to 14 at y 566 and about 59 to 67 at y 760.7, the last one.
        const double y = 566 + i * 3.3, half = 6 + i * 0.9 + uniform(0, 8);
        p.drawLine(QPointF(780 - half, y), QPointF(780 + half, y));
    }
    // The streaks left a pale pen set, which would outline the pines.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 18; ++i) {
        const double x = uniform(0, 1024), h = uniform(60, 140), b = 570;
        p.setBrush(QColor(4, 12, 10));
        p.drawPolygon(QPolygonF({QPointF(x, b - h), QPointF(x - h / 4, b), QPointF(x + h / 4, b)}));
    }
    p.setPen(QColor(220, 230, 255));
    p.setFont(font(30, false));
    p.drawText(QRectF(0, 700, 1024, 60), Qt::AlignCenter, "A quiet night");
    return img;
}

// A city picture: its sky, a landmark in silhouette with the city's lights, and its name.
struct City {
    const char* name;
    QColor top, bottom;
    // Called by city() with no pen and a near-black brush. It may leave both changed, because what
    // city() draws afterwards sets its own pen and uses no brush. The landmarks below take no
    // random numbers, so editing one leaves the other pictures as they are.
    std::function<void(QPainter&)> landmark;
};

QImage city(const City& c) {
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 768);
    sky.setColorAt(0, c.top);
    sky.setColorAt(1, c.bottom);
    p.fillRect(img.rect(), sky);
    stars(p, 1024, 400, 150);
    buildings(p, 1024, 768, 560, 690, QColor(8, 8, 16), 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(4, 4, 10));
    c.landmark(p);
    // Fireworks over the city.
    for (int k = 0; k < 3; ++k) {
        const QPointF centre(uniform(150, 880), uniform(90, 260));
        const QColor colour = QColor::fromHsv(static_cast<int>(uniform(0, 359)), 160, 255);
        for (int i = 0; i < 48; ++i) {
            // The 48 rays stand 7.5 degrees apart and have their own random lengths. A ray starts
            // at 0.3 of its length, so one of 60 runs from 18 to 60 pixels and the middle of the
            // burst stays open.
            const double a = i * 2 * M_PI / 48, r = uniform(50, 90);
            p.setPen(QPen(colour, 2));
            p.drawLine(centre + QPointF(std::cos(a) * r * 0.3, std::sin(a) * r * 0.3),
                       centre + QPointF(std::cos(a) * r, std::sin(a) * r));
        }
    }
    p.setFont(font(84));
    // The name is written twice, first in half-transparent black 4 pixels right and down as a
    // shadow, then in gold on top. It comes last so that the fireworks cannot cover it.
    p.setPen(QColor(0, 0, 0, 160));
    p.drawText(QRectF(4, 34, 1024, 120), Qt::AlignHCenter | Qt::AlignTop, c.name);
    p.setPen(QColor(255, 236, 170));
    p.drawText(QRectF(0, 30, 1024, 120), Qt::AlignHCenter | Qt::AlignTop, c.name);
    return img;
}

QPolygonF poly(std::initializer_list<QPointF> pts) {
    return QPolygonF(pts);
}

// The position decides the file name, so the first entry becomes 1.bmp, and it also decides which
// random numbers a city gets. The size must match the loop in main(). An entry left out at the end
// would have a null name and an empty landmark, and calling an empty std::function throws.
const City kCities[8] = {
    {"Sydney", QColor(10, 20, 60), QColor(40, 80, 140),
     [](QPainter& p) {
         for (int i = 0; i < 4; ++i) {
             QPainterPath sail;
             const double x = 330 + i * 85;
             sail.moveTo(x, 640);
             // The sails start 85 apart but reach 110 to the right, so each covers part of the one
             // before it. Their tips sink from y 470 to 515.
             sail.quadTo(x + 20, 500 - i * 10, x + 110, 470 + i * 15);
             sail.quadTo(x + 80, 560, x + 95, 640);
             sail.closeSubpath();
             p.setBrush(QColor(230, 230, 220));
             p.drawPath(sail);
         }
         // Back to the dark colour after the pale sails. The base starts at y 636 and hides their
         // feet, which end at 640.
         p.setBrush(QColor(4, 4, 10));
         p.drawRect(300, 636, 460, 40);
     }},
    {"Washington", QColor(20, 10, 40), QColor(90, 50, 90),
     [](QPainter& p) {
         p.drawPolygon(poly({QPointF(700, 700), QPointF(722, 260), QPointF(732, 240),
                             QPointF(742, 260), QPointF(764, 700)}));
         // Qt counts these angles in sixteenths of a degree, so 180 * 16 is the upper half of the
         // ellipse. Its flat side lies at y 540, exactly where the block below begins.
         p.drawChord(QRectF(250, 440, 220, 200), 0, 180 * 16);
         p.drawRect(230, 540, 260, 160);
         p.drawRect(352, 400, 16, 50);
     }},
    {"London", QColor(8, 12, 30), QColor(60, 60, 90),
     [](QPainter& p) {
         p.drawRect(440, 300, 90, 420);
         p.drawPolygon(poly({QPointF(440, 300), QPointF(485, 190), QPointF(530, 300)}));
         p.setBrush(QColor(250, 240, 190));
         p.drawEllipse(QPointF(485, 350), 32, 32);
         p.setPen(QPen(QColor(20, 20, 20), 4));
         // The long hand points up and the short one right, so the clock shows three o'clock.
         p.drawLine(QPointF(485, 350), QPointF(485, 326));
         p.drawLine(QPointF(485, 350), QPointF(503, 350));
         p.setPen(Qt::NoPen);
     }},
    {"Moscow", QColor(30, 10, 20), QColor(120, 50, 60),
     [](QPainter& p) {
         const double xs[] = {380, 460, 540, 620};
         for (int i = 0; i < 4; ++i) {
             const double x = xs[i], top = 420 + (i % 2) * 50;
             p.setBrush(QColor(4, 4, 10));
             // The height is 700 - top from a start of top + 40, so the towers end at y 740
             // whatever their top is: 460 + 280 and 510 + 230. The domes reach 5 pixels below the
             // tower's top edge, which leaves no gap.
             p.drawRect(QRectF(x - 25, top + 40, 50, 700 - top));
             p.setBrush(QColor::fromHsv(i * 80, 200, 200));
             QPainterPath dome;
             dome.moveTo(x - 34, top + 45);
             dome.cubicTo(x - 50, top, x - 5, top - 10, x, top - 40);
             dome.cubicTo(x + 5, top - 10, x + 50, top, x + 34, top + 45);
             dome.closeSubpath();
             p.drawPath(dome);
         }
     }},
    {"New York", QColor(5, 8, 25), QColor(50, 40, 80),
     [](QPainter& p) {
         p.drawRect(420, 260, 70, 440);
         p.drawRect(435, 200, 40, 60);
         p.drawRect(452, 130, 6, 70);
         p.drawRect(560, 330, 80, 370);
         p.drawPolygon(poly({QPointF(560, 330), QPointF(600, 240), QPointF(640, 330)}));
         p.drawRect(596, 190, 8, 50);
         p.drawRect(300, 380, 60, 320);
     }},
    {"Paris", QColor(15, 10, 40), QColor(90, 60, 110),
     [](QPainter& p) {
         QPainterPath tower;
         tower.moveTo(430, 700);
         tower.quadTo(500, 520, 508, 240);
         tower.lineTo(516, 240);
         tower.quadTo(524, 520, 594, 700);
         tower.lineTo(560, 700);
         // This curve cuts the arch between the feet. Its control point is at y 620, but the curve
         // only rises halfway to it, to y 660.
         tower.quadTo(512, 620, 464, 700);
         tower.closeSubpath();
         p.drawPath(tower);
         p.drawRect(496, 480, 32, 10);
         p.drawRect(470, 590, 84, 10);
         p.drawRect(510, 200, 4, 40);
     }},
    {"Rome", QColor(30, 15, 10), QColor(130, 80, 50),
     [](QPainter& p) {
         p.drawRect(300, 480, 420, 220);
         p.setBrush(QColor(150, 100, 60));
         for (int row = 0; row < 3; ++row)
             for (int i = 0; i < 9; ++i) {
                 const QRectF arch(318 + i * 45, 500 + row * 66, 28, 46);
                 // The rectangle starts 14 below the arch's top, at the middle of the 28-pixel
                 // circle drawn next, so the two join into a round-headed opening.
                 p.drawRect(arch.adjusted(0, 14, 0, 0));
                 p.drawEllipse(QRectF(arch.left(), arch.top(), 28, 28));
             }
     }},
    {"Berlin", QColor(10, 10, 20), QColor(70, 70, 80),
     [](QPainter& p) {
         p.drawRect(330, 440, 360, 50);
         for (int i = 0; i < 6; ++i) p.drawRect(340 + i * 64, 490, 24, 210);
         p.drawRect(470, 400, 80, 40);
         p.drawEllipse(QRectF(490, 360, 40, 44));
     }},
};

}  // namespace

int main(int argc, char** argv) {
    // The count is checked before Qt sees the arguments, so an option meant for Qt counts as an
    // extra argument and ends with the usage text and code 2. A picture that cannot be written
    // gives code 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: celebrationpictures <design folder> <program folder>\n");
        return 2;
    }
    // Must exist before the pictures are drawn, because Qt needs the application object for fonts
    // and text.
    QGuiApplication app(argc, argv);
    const std::string design = argv[1], beside = argv[2];
    // Only the design folder is created, with its parents if needed. The program folder has to
    // exist already, or saving scene.bmp fails.
    QDir().mkpath(QString::fromStdString(design));
    // The && chain draws and saves from left to right and stops at the first failure, so later
    // pictures are not even drawn. Moving an entry that uses random numbers changes the pictures
    // that follow it.
    bool ok = save(skyline(), design + "/skyline.png", "PNG") &&
              save(sleigh(), design + "/sleigh.png", "PNG") &&
              save(spaceship(), design + "/spaceship.png", "PNG") &&
              save(airliner(), design + "/airliner.png", "PNG") &&
              save(spacecraft(), design + "/spacecraft.png", "PNG") &&
              save(moon(), design + "/moon.png", "PNG") &&
              save(figure(), design + "/figure.png", "PNG") &&
              save(greeting(), design + "/greeting.png", "PNG") &&
              save(countdownBack(), design + "/countdown.png", "PNG") &&
              save(scene(), beside + "/scene.bmp", "BMP");
    for (int i = 0; ok && i < 8; ++i)
        ok = save(city(kCities[i]), beside + "/" + std::to_string(i + 1) + ".bmp", "BMP");
    return ok ? 0 : 1;
}
