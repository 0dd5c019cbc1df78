// Draws the clock tower window's radio pictures: the cabinet, the logos that lie beside the
// program as BMP files, and the built-in pictures (station picture, caption, feed icon) as PNG
// files that the build embeds. Everything is drawn from code, the same on every run.
//
//   radiopictures <folder beside the program> <folder of built-in pictures>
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

namespace {

// A new QImage holds uninitialised pixels, so the fill has to come before any painting.
// Format_RGB32 has no transparency: whatever a picture leaves unpainted, such as the corners
// outside a rounded plate, stays visible in this colour.
QImage canvas(int w, int h, QColor fill = Qt::black) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

// The size is in pixels, not points, so text keeps its size in the picture whatever the screen
// resolution is taken to be.
QFont font(const char* family, int px, bool bold = true) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// A wooden radio cabinet with a speaker grille, a dial window and two knobs.
QImage cabinet() {
    // The parts are painted back to front, each covering what lies below it. Body and grille
    // follow w and h, but the dial and the knobs have fixed coordinates chosen for 961 by 521, so
    // they must be moved by hand if the size changes.
    const int w = 961, h = 521;
    QImage img = canvas(w, h, QColor(20, 12, 6));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF body(14, 14, w - 28, h - 28);
    QLinearGradient wood(0, 0, 0, h);
    wood.setColorAt(0, QColor(122, 66, 28));
    wood.setColorAt(0.5, QColor(150, 86, 38));
    wood.setColorAt(1, QColor(96, 50, 20));
    p.setPen(QPen(QColor(60, 30, 10), 4));
    p.setBrush(wood);
    p.drawRoundedRect(body, 40, 40);
    // Grain: thin wavy lines of a darker brown.
    p.setPen(QPen(QColor(90, 48, 18, 90), 1.4));
    // The 40 lines lie 12 pixels apart, from y 30 to 498. The two sines move a line by at most 3 +
    // 2 = 5 pixels, so the lowest reaches 503 and stays above the body's bottom edge at 507. The
    // terms with i shift the phase, so that neighbouring lines don't run parallel.
    for (int i = 0; i < 40; ++i) {
        QPainterPath grain;
        const double y0 = 30 + i * 12.0;
        grain.moveTo(30, y0);
        for (int x = 30; x <= w - 30; x += 20)
            grain.lineTo(x, y0 + 3 * std::sin(x / 53.0 + i * 0.7) + 2 * std::sin(x / 17.0 + i));
        p.drawPath(grain);
    }
    // Speaker grille on the left, with its cloth and slats.
    QRectF grille(60, 70, 330, h - 140);
    // The grille comes after the grain because its opaque cloth has to hide the lines beneath it.
    p.setPen(QPen(QColor(70, 36, 12), 6));
    QLinearGradient cloth(grille.topLeft(), grille.bottomRight());
    cloth.setColorAt(0, QColor(196, 170, 120));
    cloth.setColorAt(1, QColor(150, 122, 80));
    p.setBrush(cloth);
    p.drawRoundedRect(grille, 24, 24);
    p.setPen(QPen(QColor(110, 60, 22), 10, Qt::SolidLine, Qt::RoundCap));
    // Seven slats divide the width into eight equal parts of 41.25 pixels; 0 and 8 are left out
    // because they would fall on the frame.
    for (int i = 1; i < 8; ++i) {
        const double x = grille.left() + i * grille.width() / 8;
        p.drawLine(QPointF(x, grille.top() + 18), QPointF(x, grille.bottom() - 18));
    }
    // Dial window with a scale and a red needle.
    QRectF dial(430, 70, 470, 120);
    QLinearGradient glass(dial.topLeft(), dial.bottomLeft());
    glass.setColorAt(0, QColor(250, 236, 190));
    glass.setColorAt(1, QColor(222, 198, 140));
    p.setPen(QPen(QColor(70, 36, 12), 5));
    p.setBrush(glass);
    p.drawRoundedRect(dial, 14, 14);
    p.setPen(QPen(QColor(60, 40, 20), 2));
    p.setFont(font("DejaVu Sans", 13, false));
    // The 21 ticks are 21 pixels apart, from x 455 to 875. Every fifth one is longer and carries a
    // number: i = 0, 5, 10, 15, 20 give 88, 93, 98, 103, 108.
    for (int i = 0; i <= 20; ++i) {
        const double x = dial.left() + 25 + i * (dial.width() - 50) / 20;
        p.drawLine(QPointF(x, dial.top() + 20), QPointF(x, dial.top() + (i % 5 ? 34 : 46)));
        if (i % 5 == 0)
            p.drawText(QRectF(x - 20, dial.top() + 50, 40, 20), Qt::AlignCenter,
                       QString::number(88 + i));
    }
    // The needle stands at x 730, which is (730 - 455) / 21, or about 13 ticks along: close to 101
    // on the scale.
    p.setPen(QPen(QColor(200, 30, 20), 3));
    p.drawLine(QPointF(dial.left() + 300, dial.top() + 10),
               QPointF(dial.left() + 300, dial.bottom() - 10));
    // Knobs.
    for (double cx : {520.0, 810.0}) {
        // The gradient's centre lies 10 pixels left of and above the knob's own centre, which puts
        // the light at the upper left. Its radius of 60 just about spans the distance to the far
        // rim, 46 + 14.
        QRadialGradient knob(QPointF(cx - 10, 400), 60);
        knob.setColorAt(0, QColor(90, 70, 50));
        knob.setColorAt(1, QColor(25, 15, 8));
        p.setPen(QPen(QColor(15, 8, 4), 3));
        p.setBrush(knob);
        p.drawEllipse(QPointF(cx, 410), 46, 46);
        p.setPen(QPen(QColor(220, 200, 160), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(cx, 410), QPointF(cx + 22, 388));
    }
    return img;
}

// A globe wearing headphones, with "Online Radio" and "Select a Station".
QImage station() {
    const int w = 391, h = 185;
    QImage img = canvas(w, h, QColor(12, 20, 44));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(18, 34, 80));
    sky.setColorAt(1, QColor(6, 10, 26));
    p.fillRect(img.rect(), sky);
    const QPointF c(92, 100);
    const double r = 58;
    QRadialGradient sea(c - QPointF(18, 18), r * 1.3);
    sea.setColorAt(0, QColor(90, 170, 250));
    sea.setColorAt(1, QColor(20, 70, 160));
    p.setPen(QPen(QColor(200, 230, 255), 2));
    p.setBrush(sea);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(210, 235, 255, 150), 1.5));
    // Without this the meridian ellipses would be filled with the sea gradient again.
    p.setBrush(Qt::NoBrush);
    // The meridians are ellipses of full height and reduced width, 20.3 and 40.6 pixels to each
    // side for r = 58, so all of them meet at the poles.
    for (double k : {0.35, 0.7}) p.drawEllipse(c, r * k, r);
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    for (double k : {-0.5, 0.0, 0.5}) {
        const double y = c.y() + k * r;
        // Half the chord of the circle at height k * r, so that each parallel ends on the globe's
        // rim: 50.2 pixels for k = 0.5 and the full 58 at the equator.
        const double half = std::sqrt(1 - k * k) * r;
        p.drawLine(QPointF(c.x() - half, y), QPointF(c.x() + half, y));
    }
    // Continents as soft green blobs.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 170, 80));
    p.drawEllipse(QPointF(c.x() - 20, c.y() - 18), 20, 14);
    p.drawEllipse(QPointF(c.x() + 18, c.y() + 14), 16, 22);
    // Headphones: a band over the top and two cups.
    p.setPen(QPen(QColor(40, 40, 44), 9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // band runs from 10 to 170 degrees over the top. Its radius is 68 and its centre lies 12
    // pixels above the globe's.
    p.drawArc(QRectF(c.x() - r - 10, c.y() - r - 22, 2 * r + 20, 2 * r + 20), 10 * 16, 160 * 16);
    p.setPen(QPen(QColor(20, 20, 22), 2));
    // The cups are painted after the band so that they cover its round ends.
    p.setBrush(QColor(200, 40, 40));
    p.drawRoundedRect(QRectF(c.x() - r - 18, c.y() - 22, 22, 44), 8, 8);
    p.drawRoundedRect(QRectF(c.x() + r - 4, c.y() - 22, 22, 44), 8, 8);
    // Words.
    p.setPen(QColor(255, 214, 90));
    p.setFont(font("DejaVu Sans", 30));
    // The box starts at x 170, just right of the right cup, which ends at 92 + 58 - 4 + 22 = 168.
    p.drawText(QRectF(170, 36, 215, 70), Qt::AlignLeft | Qt::AlignVCenter, "Online\nRadio");
    p.setPen(QColor(220, 230, 255));
    p.setFont(font("DejaVu Sans", 15, false));
    p.drawText(QRectF(172, 120, 215, 30), Qt::AlignLeft | Qt::AlignVCenter, "Select a Station");
    return img;
}

// The small caption "Tolvane Radio" in brass on dark wood.
QImage caption() {
    QImage img = canvas(97, 23, QColor(54, 28, 10));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 160, 70), 1));
    p.setBrush(QColor(70, 38, 14));
    // The half-pixel offset centres the one-pixel pen on the outermost pixels, 0.5 to 96.5 across
    // and 0.5 to 22.5 down, which keeps the straight edges sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, 96, 22), 5, 5);
    p.setPen(QColor(240, 200, 100));
    p.setFont(font("DejaVu Sans", 11));
    p.drawText(img.rect(), Qt::AlignCenter, "Tolvane Radio");
    return img;
}

// The feed icon: the usual orange square with a dot and two arcs.
QImage feedIcon() {
    QImage img = canvas(16, 16, QColor(128, 0, 0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 16, 16);
    g.setColorAt(0, QColor(255, 170, 60));
    g.setColorAt(1, QColor(230, 100, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, 16, 16), 3, 3);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(4.2, 11.8), 1.9, 1.9);
    p.setPen(QPen(Qt::white, 2.0));
    p.setBrush(Qt::NoBrush);
    // Both arcs are the upper right quarter of circles around (4, 12), with radii 9 and 15. A
    // change to either rectangle must keep that centre, or the arcs no longer run parallel.
    p.drawArc(QRectF(-5, 3, 18, 18), 0, 90 * 16);
    p.drawArc(QRectF(-11, -3, 30, 30), 0, 90 * 16);
    return img;
}

// A station logo for the logo box: name on a coloured plate.
QImage logo(const QString& top, const QString& bottom, QColor from, QColor to, QColor text) {
    QImage img = canvas(239, 145);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 239, 145);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    p.fillRect(img.rect(), g);
    p.setPen(QPen(text, 3));
    p.setBrush(Qt::NoBrush);
    // The frame leaves 8 pixels free on all four sides: 239 - 223 - 8 and 145 - 129 - 8.
    p.drawRoundedRect(QRectF(8, 8, 223, 129), 14, 14);
    p.setPen(text);
    p.setFont(font("DejaVu Sans", 40));
    // Both text boxes span the whole plate, so the lines are centred on it. The font size is fixed
    // and nothing shrinks a long name, so a new one has to fit at 40 pixels.
    p.drawText(QRectF(0, 18, 239, 60), Qt::AlignCenter, top);
    p.setFont(font("DejaVu Sans", 22, false));
    p.drawText(QRectF(0, 80, 239, 40), Qt::AlignCenter, bottom);
    return img;
}

bool save(const QImage& img, const QString& path, const char* format) {
    // The comparison is case-sensitive: only exactly "BMP" gets the conversion to three bytes per
    // pixel, other formats are saved as drawn.
    const QImage out = QString(format) == "BMP" ? img.convertToFormat(QImage::Format_RGB888) : img;
    if (out.save(path, format)) return true;
    std::fprintf(stderr, "radiopictures: cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin while the application object is constructed, so this must be
    // set first. The offscreen plugin lets the tool run in a build without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The count is checked only after the application object exists, because QGuiApplication
    // removes the options it recognises from argc and argv.
    if (argc != 3) {
        std::fprintf(stderr, "usage: radiopictures BESIDE_PROGRAM_DIR BUILT_IN_DIR\n");
        return 2;
    }
    const QDir beside(QString::fromLocal8Bit(argv[1]));
    const QDir builtIn(QString::fromLocal8Bit(argv[2]));
    // mkpath also creates missing parents and accepts a folder that already exists. Its result
    // isn't tested here; a folder that can't be made shows up as failed saves below.
    QDir().mkpath(beside.path());
    QDir().mkpath(builtIn.path());
    const QImage cab = cabinet();
    bool ok = save(cab, beside.filePath("untitled.bmp"), "BMP");
    // The save stands to the left of && so that it runs even when ok is already false. One failure
    // therefore doesn't stop the later pictures, and each failed path gets its own message.
    ok = save(logo("talk", "RADIO UK", QColor(210, 20, 40), QColor(120, 0, 20), Qt::white),
              beside.filePath("talkradiouk.bmp"), "BMP") &&
         ok;
    ok = save(logo("Classic", "fm", QColor(30, 40, 110), QColor(10, 14, 50), QColor(240, 210, 120)),
              beside.filePath("classicfm.bmp"), "BMP") &&
         ok;
    ok = save(logo("Jazz", "24/7", QColor(40, 40, 40), QColor(0, 0, 0), QColor(250, 190, 40)),
              beside.filePath("jazz 247.bmp"), "BMP") &&
         ok;
    ok = save(cab, builtIn.filePath("cabinet.png"), "PNG") && ok;
    ok = save(station(), builtIn.filePath("station.png"), "PNG") && ok;
    ok = save(caption(), builtIn.filePath("caption.png"), "PNG") && ok;
    ok = save(feedIcon(), builtIn.filePath("feedicon.png"), "PNG") && ok;
    // One failed picture is enough for exit code 1; a wrong argument count has already returned 2.
    return ok ? 0 : 1;
}
