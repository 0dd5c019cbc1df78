// viewpictures OUT.cpp PNGDIR: draws the pictures of the digital and receiver views and
// writes them as PNG files into PNGDIR and as a C++ source that builds them into the program
// (tolvane::views::viewPicture). The same build draws the same pixels every time.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- seven-segment background

// The window is wider and taller than its picture, and whatever the picture shows at its right
// and bottom edges would end there in a hard line: everything fades to black before them.
void fadeToBlackAtRightAndBottom(QImage& img, int width) {
    const auto ramp = [width](int distance) {
        const double t = std::clamp(distance / static_cast<double>(width), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double fy = ramp(img.height() - 1 - y);
        for (int x = 0; x < img.width(); ++x) {
            const double f = fy * ramp(img.width() - 1 - x);
            if (f >= 1) continue;
            const QRgb c = line[x];
            line[x] = qRgb(static_cast<int>(qRed(c) * f), static_cast<int>(qGreen(c) * f),
                           static_cast<int>(qBlue(c) * f));
        }
    }
}

// Black, with a green wire-frame Earth rising out of the lower right corner, an orbit and a
// satellite: dim enough that the green digits and texts stay the brightest things. The glow
// keeps clear of the seconds, whose digits paint their own black boxes.
QImage clockBackground() {
    QImage img(1024, 768, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(930, 760);
    const double r = 190;
    QRadialGradient glow(c, r * 1.3);
    glow.setColorAt(0.0, QColor(0, 60, 20));
    glow.setColorAt(0.72, QColor(0, 34, 10));
    glow.setColorAt(1.0, QColor(0, 0, 0));
    p.setBrush(glow);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, r * 1.3, r * 1.3);
    QRadialGradient body(c - QPointF(60, 70), r);
    body.setColorAt(0.0, QColor(0, 70, 24));
    body.setColorAt(1.0, QColor(0, 22, 8));
    p.setBrush(body);
    p.setPen(QPen(QColor(0, 150, 50), 2));
    p.drawEllipse(c, r, r);
    // Meridians and parallels of a globe tilted towards the viewer.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 110, 40), 1.2));
    for (int k = 1; k < 6; ++k) {
        const double w = r * std::cos(k * kPi / 12.0);
        p.drawEllipse(c, w, r);
    }
    for (int k = -5; k <= 5; ++k) {
        const double y = c.y() + r * std::sin(k * kPi / 12.0);
        const double w = r * std::cos(k * kPi / 12.0);
        p.drawEllipse(QPointF(c.x(), y), w, w * 0.16);
    }
    // An orbit with a satellite on it and its signal towards the ground.
    p.save();
    p.translate(c);
    p.rotate(-22);
    p.setPen(QPen(QColor(0, 170, 70), 1.5, Qt::DashLine));
    p.drawEllipse(QPointF(0, 0), r * 1.55, r * 0.52);
    p.restore();
    const QPointF sat(915, 440);
    p.setPen(QPen(QColor(0, 200, 80), 1));
    p.setBrush(QColor(0, 120, 45));
    p.drawRect(QRectF(sat.x() - 30, sat.y() - 6, 22, 12));
    p.drawRect(QRectF(sat.x() + 8, sat.y() - 6, 22, 12));
    p.setBrush(QColor(0, 190, 80));
    p.drawRect(QRectF(sat.x() - 7, sat.y() - 8, 14, 16));
    p.setPen(QPen(QColor(0, 160, 60), 1.2));
    for (int k = 1; k <= 3; ++k)
        p.drawArc(QRectF(sat.x() - 10 * k, sat.y() + 4 * k, 20 * k, 20 * k), 200 * 16, 140 * 16);
    p.end();
    fadeToBlackAtRightAndBottom(img, 70);
    return img;
}

// ---------------------------------------------------------------- the ring's lamp

// A small red lamp: a glowing dome on a dark rim, with a highlight, on black.
QImage lamp() {
    QImage img(17, 23, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient halo(QPointF(8.5, 10.5), 9);
    halo.setColorAt(0.0, QColor(120, 0, 0));
    halo.setColorAt(1.0, QColor(0, 0, 0));
    p.fillRect(img.rect(), halo);
    QPainterPath dome;
    dome.moveTo(3, 19);
    dome.lineTo(3, 8.5);
    dome.arcTo(QRectF(3, 2.5, 11, 12), 180, -180);
    dome.lineTo(14, 19);
    dome.closeSubpath();
    QRadialGradient fill(QPointF(7, 7), 10);
    fill.setColorAt(0.0, QColor(255, 150, 130));
    fill.setColorAt(0.35, QColor(255, 30, 20));
    fill.setColorAt(1.0, QColor(140, 0, 0));
    p.setPen(QPen(QColor(90, 0, 0), 1));
    p.setBrush(fill);
    p.drawPath(dome);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 20, 20));
    p.drawRect(QRectF(2, 19, 13, 3));
    p.setBrush(QColor(255, 235, 225, 220));
    p.drawEllipse(QRectF(5.2, 5, 2.6, 4.2));
    p.end();
    return img;
}

// ---------------------------------------------------------------- the receiver panel

QPainterPath continent(const std::vector<QPointF>& pts) {
    QPainterPath path(pts.front());
    for (std::size_t i = 1; i + 1 < pts.size(); i += 2) path.quadTo(pts[i], pts[i + 1]);
    path.closeSubpath();
    return path;
}

void drawEarth(QPainter& p, QPointF c, double r) {
    QRadialGradient air(c, r * 1.18);
    air.setColorAt(0.80, QColor(90, 170, 255, 150));
    air.setColorAt(1.0, QColor(90, 170, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(air);
    p.drawEllipse(c, r * 1.18, r * 1.18);
    QRadialGradient sea(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
    sea.setColorAt(0.0, QColor(70, 150, 240));
    sea.setColorAt(0.6, QColor(20, 80, 180));
    sea.setColorAt(1.0, QColor(5, 25, 80));
    p.setBrush(sea);
    p.drawEllipse(c, r, r);
    QPainterPath ball;
    ball.addEllipse(c, r, r);
    p.save();
    p.setClipPath(ball);
    p.translate(c);
    p.scale(r / 100.0, r / 100.0);
    QLinearGradient land(QPointF(-80, -80), QPointF(80, 80));
    land.setColorAt(0.0, QColor(120, 190, 90));
    land.setColorAt(1.0, QColor(40, 110, 50));
    p.setBrush(land);
    p.setPen(QPen(QColor(30, 80, 40), 0.8));
    p.drawPath(continent({{-70, -60},
                          {-40, -85},
                          {-10, -62},
                          {5, -40},
                          {-15, -20},
                          {-30, 0},
                          {-25, 20},
                          {-50, 10},
                          {-62, -20},
                          {-80, -35},
                          {-70, -60}}));
    p.drawPath(continent({{-20, 25}, {0, 20}, {10, 45}, {0, 70}, {-12, 88}, {-25, 60}, {-20, 25}}));
    p.drawPath(continent({{20, -70},
                          {55, -80},
                          {85, -50},
                          {95, -10},
                          {70, 0},
                          {45, -15},
                          {35, 5},
                          {25, 35},
                          {40, 60},
                          {15, 50},
                          {10, 10},
                          {15, -30},
                          {20, -70}}));
    p.setBrush(QColor(240, 248, 255, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(-10, -98), 60, 12);
    // Clouds.
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QPointF(-40, 35), 34, 7);
    p.drawEllipse(QPointF(50, 25), 28, 6);
    p.drawEllipse(QPointF(10, -50), 30, 6);
    p.restore();
    // Night side.
    QLinearGradient night(c + QPointF(-r * 0.2, -r * 0.2), c + QPointF(r, r));
    night.setColorAt(0.0, QColor(0, 0, 0, 0));
    night.setColorAt(1.0, QColor(0, 0, 20, 200));
    p.setBrush(night);
    p.drawEllipse(c, r, r);
}

void drawSatellite(QPainter& p, QPointF at, double angle) {
    p.save();
    p.translate(at);
    p.rotate(angle);
    QLinearGradient cell(QPointF(0, -9), QPointF(0, 9));
    cell.setColorAt(0.0, QColor(60, 90, 170));
    cell.setColorAt(1.0, QColor(20, 35, 90));
    p.setPen(QPen(QColor(170, 190, 230), 1));
    p.setBrush(cell);
    for (int side : {-1, 1}) {
        const double x0 = side < 0 ? -50 : 14;
        p.drawRect(QRectF(x0, -9, 36, 18));
        for (int k = 1; k < 4; ++k) p.drawLine(QPointF(x0 + 9 * k, -9), QPointF(x0 + 9 * k, 9));
        p.drawLine(QPointF(side * 8, 0), QPointF(side * 14, 0));
    }
    QLinearGradient gold(QPointF(-8, -12), QPointF(8, 12));
    gold.setColorAt(0.0, QColor(255, 220, 120));
    gold.setColorAt(1.0, QColor(170, 120, 30));
    p.setBrush(gold);
    p.setPen(QPen(QColor(120, 80, 20), 1));
    p.drawRoundedRect(QRectF(-8, -12, 16, 24), 2, 2);
    p.setBrush(QColor(220, 220, 230));
    p.drawEllipse(QPointF(0, 16), 6, 3);
    p.restore();
}

void screw(QPainter& p, QPointF c) {
    QRadialGradient g(c - QPointF(1.5, 1.5), 6);
    g.setColorAt(0.0, QColor(210, 215, 220));
    g.setColorAt(1.0, QColor(80, 88, 96));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 44, 50), 1));
    p.drawEllipse(c, 5, 5);
    p.drawLine(c + QPointF(-3, 3), c + QPointF(3, -3));
}

QImage receiverPanel() {
    QImage img(819, 458, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The case: brushed dark steel.
    QLinearGradient steel(QPointF(0, 0), QPointF(0, 458));
    steel.setColorAt(0.0, QColor(58, 66, 78));
    steel.setColorAt(0.5, QColor(34, 40, 50));
    steel.setColorAt(1.0, QColor(22, 26, 33));
    p.fillRect(img.rect(), steel);
    for (int y = 0; y < 458; y += 3) {
        p.setPen(QColor(255, 255, 255, (y * 7) % 11 + 3));
        p.drawLine(0, y, 819, y);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 134, 150), 3));
    p.drawRoundedRect(QRectF(5, 5, 809, 448), 14, 14);
    p.setPen(QPen(QColor(10, 12, 16), 2));
    p.drawRoundedRect(QRectF(10, 10, 799, 438), 11, 11);
    for (QPointF s : {QPointF(24, 24), QPointF(795, 24), QPointF(24, 434), QPointF(795, 434)})
        screw(p, s);

    // The display window behind the time texts.
    const QRectF lcd(46, 52, 500, 186);
    p.setPen(QPen(QColor(8, 10, 12), 4));
    p.setBrush(QColor(8, 10, 12));
    p.drawRoundedRect(lcd.adjusted(-6, -6, 6, 6), 12, 12);
    QLinearGradient glass(lcd.topLeft(), lcd.bottomLeft());
    glass.setColorAt(0.0, QColor(14, 44, 28));
    glass.setColorAt(1.0, QColor(4, 18, 10));
    p.setBrush(glass);
    p.setPen(QPen(QColor(60, 110, 80), 1.5));
    p.drawRoundedRect(lcd, 8, 8);
    p.setPen(QColor(40, 90, 60, 60));
    for (double y = lcd.top() + 4; y < lcd.bottom(); y += 4)
        p.drawLine(QPointF(lcd.left() + 4, y), QPointF(lcd.right() - 4, y));
    QLinearGradient shine(lcd.topLeft(), lcd.topLeft() + QPointF(0, 70));
    shine.setColorAt(0.0, QColor(255, 255, 255, 38));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRoundedRect(lcd.adjusted(3, 3, -3, -110), 6, 6);

    // Space on the right, the Earth and a satellite above it.
    const QRectF sky(566, 40, 236, 200);
    p.setPen(QPen(QColor(8, 10, 12), 4));
    p.setBrush(QColor(2, 4, 12));
    p.drawRoundedRect(sky, 10, 10);
    p.save();
    p.setClipRect(sky.adjusted(2, 2, -2, -2));
    for (int k = 0; k < 60; ++k) {
        const double x = sky.left() + std::fmod(k * 97.31, sky.width());
        const double y = sky.top() + std::fmod(k * 53.77, sky.height());
        p.setPen(QColor(255, 255, 255, 80 + (k * 37) % 170));
        p.drawPoint(QPointF(x, y));
    }
    // The top of the sky is the rights notice's: the Earth and the satellite stay below it.
    drawEarth(p, QPointF(660, 180), 68);
    p.setPen(QPen(QColor(130, 220, 160, 140), 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= 3; ++k)
        p.drawArc(QRectF(752 - 12 * k, 138 - 4 * k, 24 * k, 24 * k), 200 * 16, 70 * 16);
    p.save();
    p.translate(766, 124);
    p.scale(0.78, 0.78);
    drawSatellite(p, QPointF(0, 0), -28);
    p.restore();
    p.restore();

    // Recessed plates under the name of the picture and under the sync flash, whose labels
    // paint black boxes of their own.
    for (const QRectF& plate : {QRectF(522, 236, 134, 34), QRectF(722, 250, 92, 40)}) {
        p.setPen(QPen(QColor(8, 10, 12), 3));
        p.setBrush(QColor(4, 5, 7));
        p.drawRoundedRect(plate, 5, 5);
    }

    // The sky view below the display: rings round the receiver's antenna.
    const QPointF ant(232, 304);
    QRadialGradient field(ant, 190);
    field.setColorAt(0.0, QColor(20, 40, 34));
    field.setColorAt(1.0, QColor(10, 16, 18));
    p.setBrush(field);
    p.setPen(QPen(QColor(8, 10, 12), 3));
    p.drawRoundedRect(QRectF(40, 246, 400, 200), 10, 10);
    p.save();
    p.setClipRect(QRectF(42, 248, 396, 196));
    p.setBrush(Qt::NoBrush);
    for (int k = 1; k <= 4; ++k) {
        p.setPen(QPen(QColor(90, 170, 120, 120 - 20 * k), 1));
        p.drawEllipse(ant, 40.0 * k, 40.0 * k);
    }
    p.setPen(QPen(QColor(90, 170, 120, 50), 1));
    p.drawLine(QPointF(ant.x() - 200, ant.y()), QPointF(ant.x() + 200, ant.y()));
    p.drawLine(QPointF(ant.x(), ant.y() - 60), QPointF(ant.x(), ant.y() + 200));
    p.restore();
    // The antenna: a small dish on a post.
    p.setPen(QPen(QColor(200, 205, 215), 1.5));
    p.setBrush(QColor(150, 158, 170));
    p.drawPie(QRectF(ant.x() - 11, ant.y() - 12, 22, 22), 180 * 16, 180 * 16);
    p.drawLine(ant + QPointF(0, -1), ant + QPointF(0, -10));
    p.setBrush(QColor(230, 80, 60));
    p.drawEllipse(ant + QPointF(0, -11), 2.5, 2.5);

    // The position readout behind the latitude and longitude texts.
    p.setPen(QPen(QColor(8, 10, 12), 3));
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(448, 352, 358, 94), 8, 8);
    p.end();
    return img;
}

bool writeSource(const std::string& path,
                 const std::vector<std::pair<std::string, QByteArray>>& pngs) {
    QFile out(QString::fromStdString(path));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray s;
    s += "// Drawn by tools/viewpictures at build time; do not edit.\n";
    s += "#include \"views/ViewPictures.h\"\n\n#include <QImage>\n#include <cstring>\n\n";
    s += "namespace tolvane::views {\nnamespace {\n";
    for (const auto& [name, data] : pngs) {
        s += "const unsigned char k_" + QByteArray::fromStdString(name) + "[] = {";
        for (int i = 0; i < data.size(); ++i) {
            if (i % 16 == 0) s += "\n    ";
            s += QByteArray::number(static_cast<unsigned char>(data[i])) + ",";
        }
        s += "\n};\n";
    }
    s += "}  // namespace\n\nui::StdPicture viewPicture(std::string_view name) {\n";
    for (const auto& [name, data] : pngs) {
        s += "    if (name == \"" + QByteArray::fromStdString(name) + "\")\n";
        s += "        return ui::StdPicture(QImage::fromData(k_" + QByteArray::fromStdString(name) +
             ", sizeof k_" + QByteArray::fromStdString(name) + ", \"PNG\"));\n";
    }
    s += "    return {};\n}\n\n}  // namespace tolvane::views\n";
    return out.write(s) == s.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: viewpictures OUT.cpp PNGDIR\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(dir);
    QDir().mkpath(QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath());
    const std::vector<std::pair<std::string, QImage>> pictures = {
        {"form10_background", clockBackground()},
        {"form8_lamp", lamp()},
        {"form7_panel", receiverPanel()},
    };
    std::vector<std::pair<std::string, QByteArray>> pngs;
    for (const auto& [name, image] : pictures) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return 1;
        QFile file(dir + "/" + QString::fromStdString(name) + ".png");
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
        pngs.emplace_back(name, bytes);
    }
    return writeSource(argv[1], pngs) ? 0 : 1;
}
