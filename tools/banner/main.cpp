// Draws the screensaver view's banner: 1343 x 154 pixels, green on black, a globe with a
// satellite on its orbit at the left and the program's name beside it. The window shows the
// banner in a box 1321 x 153 pixels, so everything that matters stays inside that box.
//
// Usage: banner OUT.png OUT.cpp (the second file carries the PNG for the program).
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Renders one picture in memory and writes it out twice: as a PNG file and as a C++ source that
// holds the same bytes in an array. The drawing steps share one painter and run back to front:
// background, globe, title, each over what is already there. Pen, brush, font and render hints
// carry over between steps, so each step sets what it needs. The exit code is 2 for a wrong
// argument count and 1 when encoding or writing fails.
constexpr int kWidth = 1343;
constexpr int kHeight = 154;
constexpr int kShownWidth = 1321;

// A fixed sequence, so that every build draws the same picture.
class Sequence {
  public:
    // The 32-bit state wraps by unsigned arithmetic. Sixteen of its bits over 65536 give a value
    // from 0 to just below 1, so scaling by n and truncating yields 0 to n - 1, a valid index.
    double next() {
        state_ = state_ * 1103515245u + 12345u;
        return ((state_ >> 8) & 0xFFFF) / 65536.0;
    }

  private:
    std::uint32_t state_ = 20260101u;
};

// Sizes are in pixels, so the layout does not depend on the screen's resolution. The style hint
// steers the fallback when the named family is not installed.
QFont font(const char* family, int pixels, bool bold) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

void background(QPainter& p) {
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(2, 14, 5));
    sky.setColorAt(1.0, QColor(0, 0, 0));
    p.fillRect(QRect(0, 0, kWidth, kHeight), sky);

    // Faint columns of falling characters behind everything else.
    Sequence seq;
    p.setFont(font("Liberation Mono", 11, false));
    const QString glyphs = QStringLiteral("0123456789ABCDEF:$*,.");
    for (int x = 4; x < kWidth; x += 13) {
        // Each column draws its length (2 to 10), then its start (-40 to 113), then one value per
        // glyph. One more or one fewer call to next() changes everything drawn after it.
        const int length = 2 + static_cast<int>(seq.next() * 9);
        const int start = static_cast<int>(seq.next() * kHeight) - 40;
        for (int k = 0; k < length; ++k) {
            // Lower glyphs are brighter: in a column of 10 the alpha climbs from 18 to 81.
            const int alpha = 18 + 70 * k / length;
            p.setPen(QColor(40, 200, 70, alpha));
            const QChar c = glyphs.at(static_cast<int>(seq.next() * glyphs.size()));
            p.drawText(QPointF(x, start + k * 13), QString(c));
        }
    }
    // Scan lines.
    for (int y = 0; y < kHeight; y += 3) p.fillRect(QRect(0, y, kWidth, 1), QColor(0, 0, 0, 60));
}

void globe(QPainter& p, QPointF centre, double radius) {
    p.setRenderHint(QPainter::Antialiasing);
    // Glow.
    QRadialGradient glow(centre, radius * 1.5);
    glow.setColorAt(0.0, QColor(40, 255, 90, 70));
    glow.setColorAt(1.0, QColor(40, 255, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, radius * 1.5, radius * 1.5);
    // The sphere.
    QRadialGradient body(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
    // The gradient's centre lies up and to the left, which lights the sphere from there. Past the
    // gradient's radius the dark end colour simply continues.
    body.setColorAt(0.0, QColor(20, 90, 35));
    body.setColorAt(1.0, QColor(0, 18, 6));
    p.setBrush(body);
    p.setPen(QPen(QColor(80, 255, 110), 2.0));
    p.drawEllipse(centre, radius, radius);
    // Meridians and parallels.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 220, 90, 150), 1.2));
    for (double k : {0.35, 0.7}) p.drawEllipse(centre, radius * k, radius);
    p.drawLine(QPointF(centre.x(), centre.y() - radius), QPointF(centre.x(), centre.y() + radius));
    for (double lat : {-0.5, 0.0, 0.5}) {
        const double y = centre.y() + lat * radius;
        const double half = std::sqrt(1.0 - lat * lat) * radius;
        p.drawLine(QPointF(centre.x() - half, y), QPointF(centre.x() + half, y));
    }
    // The orbit, tilted, and a satellite on it.
    p.save();
    p.translate(centre);
    p.rotate(-18);
    p.setPen(QPen(QColor(180, 255, 170, 200), 1.6, Qt::DashLine));
    p.drawEllipse(QPointF(0, 0), radius * 1.55, radius * 0.48);
    const double a = 0.55;
    // A point of the ellipse at 0.55 radians; y is negated because it grows downwards. For radius
    // 50 that is about (66, -13) in the tilted frame.
    const QPointF sat(std::cos(a) * radius * 1.55, -std::sin(a) * radius * 0.48);
    p.translate(sat);
    // Takes back the tilt of -18 degrees, so the satellite stands upright on the slanted orbit.
    p.rotate(18);
    p.setPen(QPen(QColor(220, 255, 220), 1.2));
    p.setBrush(QColor(90, 200, 110));
    p.drawRect(QRectF(-14, -3, 9, 6));  // solar panels
    p.drawRect(QRectF(5, -3, 9, 6));
    p.setBrush(QColor(235, 255, 235));
    p.drawRect(QRectF(-4, -5, 8, 10));  // body
    // Back to image coordinates, which the arcs below are given in.
    p.restore();
    // Signal waves from the satellite towards the globe's surface.
    p.setPen(QPen(QColor(150, 255, 150, 160), 1.4));
    p.setBrush(Qt::NoBrush);
    // Radii 6, 12 and 18 about one point. Qt counts arc angles in sixteenths of a degree,
    // anticlockwise from three o'clock, so 200 to 260 degrees faces down and left.
    for (int k = 1; k <= 3; ++k)
        p.drawArc(QRectF(centre.x() + radius * 0.95 - 6 * k, centre.y() - radius * 0.95 - 6 * k,
                         12 * k, 12 * k),
                  200 * 16, 60 * 16);
}

// The point is the left end of the text's baseline, not its top corner.
void glowingText(QPainter& p, const QFont& f, QPointF at, const QString& text, const QColor& top,
                 const QColor& bottom) {
    const QFontMetricsF fm(f);
    QPainterPath path;
    path.addText(at, f, text);
    // Halo: the outline drawn wide and faint, then narrower.
    for (int w : {14, 9, 5}) {
        // The translucent strokes add up: near the outline all three overlap, while 7 pixels out
        // only the widest reaches.
        p.setPen(QPen(QColor(30, 255, 80, 22), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    QLinearGradient fill(0, at.y() - fm.ascent(), 0, at.y());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    p.setPen(QPen(QColor(0, 60, 10), 1.0));
    p.setBrush(fill);
    p.drawPath(path);
}

void title(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const QFont big = font("Liberation Mono", 62, true);
    glowingText(p, big, QPointF(200, 82), QStringLiteral("TOLVANE TIME SERVER"),
                QColor(215, 255, 210), QColor(30, 200, 60));

    const QFont small = font("Liberation Mono", 21, true);
    p.setFont(small);
    p.setPen(QColor(70, 215, 95));
    p.drawText(QPointF(204, 122),
               QStringLiteral("GPS  \u00B7  NMEA 0183  \u00B7  SNTP  \u00B7  TIME PROTOCOL"));

    // A rule under the banner, fading at both ends.
    QLinearGradient rule(0, 0, kShownWidth, 0);
    // Full strength runs from about x = 198 to 1123.
    rule.setColorAt(0.0, QColor(40, 255, 90, 0));
    rule.setColorAt(0.15, QColor(40, 255, 90, 200));
    rule.setColorAt(0.85, QColor(40, 255, 90, 200));
    rule.setColorAt(1.0, QColor(40, 255, 90, 0));
    p.fillRect(QRectF(0, 144, kShownWidth, 2), rule);

    // Signal strength bars at the right end.
    for (int k = 0; k < 6; ++k) {
        // Heights run from 14 to 69 on a common foot at y = 128; the last bar ends at x = 1274,
        // inside the shown width.
        const double h = 14 + k * 11;
        const QRectF bar(1150 + k * 22, 128 - h, 14, h);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0.0, QColor(200, 255, 200));
        g.setColorAt(1.0, QColor(20, 150, 45));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(bar, 2, 2);
    }
}

bool writeSource(const QByteArray& png, const char* path) {
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray text;
    text += "// Drawn by tools/banner at build time.\n";
    text += "#include \"views/BannerPicture.h\"\n\nnamespace tolvane::views {\n\nnamespace {\n";
    text += "const unsigned char kPng[] = {";
    for (int i = 0; i < png.size(); ++i) {
        if (i % 16 == 0) text += "\n   ";
        text += ' ';
        // Without the cast, a byte above 127 could print as a negative number where char is
        // signed, and the generated unsigned char array would not compile.
        text += QByteArray::number(static_cast<unsigned char>(png[i]));
        text += ',';
    }
    text += "\n};\n}  // namespace\n\n";
    // The array has static storage, so the pointer handed out stays valid for the whole run.
    text += "EmbeddedPicture frmDesktopBanner() {\n    return {kPng, sizeof kPng};\n}\n\n";
    text += "}  // namespace tolvane::views\n";
    return out.write(text) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
    // Must exist before any text is drawn, since Qt's fonts need it. It also takes Qt's own
    // options out of argc, so the count is checked afterwards.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: banner OUT.png OUT.cpp\n");
        return 2;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter p(&image);
        background(p);
        globe(p, QPointF(100, 76), 50);
        title(p);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return 1;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size())
        return 1;
    file.close();
    return writeSource(png, argv[2]) ? 0 : 1;
}
