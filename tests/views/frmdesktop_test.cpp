// The screensaver view as a window: its place and controls, the strip, the label texts from
// the hub, the rain drawn into the window in virtual time, and its opening and closing
// through the hub's view menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

#include "app/Windows.h"
#include "hub/HubBed.h"
#include "hub/ViewWindows.h"
#include "views/BannerPicture.h"
#include "views/RainPainter.h"
#include "views/frmDesktop.h"
#include "views/frmStrip.h"

namespace tolvane::ui {
namespace {

using hubtest::HubBed;

// The hub bench with the real screensaver entry in the view table (the others record).
class DesktopBed : public HubBed {
  public:
    DesktopBed() {
        auto& table = bed.forms.state<hub::ViewWindowTable>();
        table[hub::ViewWindow::frmDesktop] = app::viewWindowTable()[hub::ViewWindow::frmDesktop];
    }
    // The view goes first: its unload takes the strip along, which the hub bench's own
    // round of unloads (over the windows loaded when it starts) would reach after it is gone.
    ~DesktopBed() {
        bed.forms.setQuitWhenLastUnloaded(false);
        bed.forms.unload<frmDesktop>();
    }
    frmDesktop& view() { return bed.forms.get<frmDesktop>(); }
    bool viewLoaded() const { return bed.forms.isLoaded<frmDesktop>(); }
    bool stripLoaded() const { return bed.forms.isLoaded<frmStrip>(); }
    // Stops every timer of the hub, so that its fields keep what a test writes.
    void freezeHub() {
        for (Control* c : hub().Controls())
            if (c->kind() == ControlKind::Timer) static_cast<Timer*>(c)->setEnabled(false);
    }
};

// Pixels of the rain's colours in the area below the labels (where nothing else draws).
int rainPixels(const QImage& img) {
    int n = 0;
    for (int y = 700; y < img.height(); y += 1)
        for (int x = 0; x < img.width(); x += 1) {
            const QRgb p = img.pixel(x, y);
            if (qGreen(p) > qRed(p) + 8 || (qRed(p) > 200 && qGreen(p) > 200)) ++n;
        }
    return n;
}

TEST(frmDesktop, LoadCoversTheScreenLessOneRowAndPlacesBannerAndLabels) {
    DesktopBed h;
    frmDesktop& v = h.bed.forms.show<frmDesktop>();
    EXPECT_EQ(v.Left(), 0);
    EXPECT_EQ(v.Top(), 0);
    EXPECT_EQ(v.Width(), 1920 * 15);
    EXPECT_EQ(v.Height(), 1080 * 15 - 15);
    EXPECT_EQ(v.BorderStyle(), vbBSNone);
    EXPECT_FALSE(v.ShowInTaskbar());
    EXPECT_EQ(v.BackColor(), vbBlack);
    EXPECT_EQ(v.ScaleMode(), vbPixels);
    EXPECT_EQ(v.Font().Name, "Symbol");
    EXPECT_DOUBLE_EQ(v.Font().Size, 9.75);
    EXPECT_EQ(v.window()->geometry(), QRect(0, 0, 1920, 1079));

    EXPECT_EQ(v.Picture1.Left(), 50 * 15);
    EXPECT_EQ(v.Picture1.Top(), 0);
    EXPECT_EQ(v.Picture1.Width(), 19815);
    EXPECT_EQ(v.Picture1.Height(), 2295);
    EXPECT_EQ(v.Picture1.Picture().widthPx(), 1343);
    EXPECT_EQ(v.Picture1.Picture().heightPx(), 154);

    const std::pair<Label*, int> labels[] = {
        {&v.Label1, 200}, {&v.Label2, 300}, {&v.Label4, 400}, {&v.Label3, 500}, {&v.Label5, 600}};
    for (auto [label, top] : labels) {
        EXPECT_EQ(label->Left(), 150 * 15) << label->Name();
        EXPECT_EQ(label->Top(), top * 15) << label->Name();
        EXPECT_EQ(label->ForeColor(), 0x0000FF00u);
        EXPECT_EQ(label->BackStyle(), vbTransparent);
        EXPECT_TRUE(label->AutoSize());
        EXPECT_EQ(label->Font(), (FontSpec{"Courier New", 36, true}));
    }
    EXPECT_EQ(v.Timer1.Interval(), 500);
    EXPECT_TRUE(v.Timer1.Enabled());
    EXPECT_EQ(v.tmrMatrix.Interval(), 20);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(frmDesktop, TheBannerIsAPngOfTheDesignSize) {
    const views::EmbeddedPicture png = views::frmDesktopBanner();
    const QImage img = QImage::fromData(png.data, static_cast<int>(png.size), "PNG");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(1343, 154));
    // Not a blank picture: green is its main colour, with light text on it.
    int green = 0, light = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qGreen(p) > 2 * qRed(p) + 20) ++green;
            if (qGreen(p) > 200 && qRed(p) > 150) ++light;
        }
    EXPECT_GT(green, 5000);
    EXPECT_GT(light, 500);
}

TEST(RainPainter, TheRepaintRegionCoversExactlyTheTouchedBoxes) {
    // Boxes as a tick leaves them: one per column, overlapping, touching, apart, empty.
    const std::vector<std::vector<QRect>> cases = {
        {},
        {QRect(0, 0, 13, 16)},
        {QRect(0, 0, 13, 31), QRect(12, 15, 13, 16), QRect(24, 300, 13, 31)},
        {QRect(10, 10, 5, 5), QRect(15, 10, 5, 5), QRect(10, 15, 10, 1), QRect(0, 0, 0, 0)},
        {QRect(100, 40, 14, 33), QRect(102, 20, 9, 9), QRect(90, 50, 40, 2)},
    };
    for (const auto& boxes : cases) {
        QRegion expected;
        for (const QRect& b : boxes) expected += b;
        const QRegion made = views::bandedRegion(boxes);
        EXPECT_TRUE((made ^ expected).isEmpty()) << boxes.size() << " boxes";
        EXPECT_EQ(made.boundingRect(), expected.boundingRect());
    }
    // Many scattered boxes, as a full screen of columns gives.
    std::vector<QRect> many;
    for (int i = 0; i < 161; ++i) many.emplace_back(i * 12, (i * 397) % 1080, 13, 31);
    QRegion expected;
    for (const QRect& b : many) expected += b;
    EXPECT_TRUE((views::bandedRegion(many) ^ expected).isEmpty());
}

TEST(frmStrip, IsOnePixelHighATenthOfTheScreenWideOnTopAndOnlyWhileTheViewIs) {
    DesktopBed h;
    EXPECT_FALSE(h.stripLoaded());
    h.bed.forms.show<frmDesktop>();
    ASSERT_TRUE(h.stripLoaded());
    frmStrip& s = h.bed.forms.get<frmStrip>();
    EXPECT_TRUE(s.Visible());
    EXPECT_TRUE(s.AlwaysOnTop());
    EXPECT_EQ(s.BorderStyle(), vbBSNone);
    EXPECT_FALSE(s.ShowInTaskbar());
    EXPECT_EQ(s.BackColor(), vbDesktop);
    EXPECT_EQ(s.Left(), 0);
    EXPECT_EQ(s.Top(), 0);
    EXPECT_EQ(s.window()->geometry(), QRect(0, 0, 192, 1));
    EXPECT_TRUE(s.window()->windowFlags() & Qt::WindowStaysOnTopHint);

    h.bed.forms.unload<frmDesktop>();
    EXPECT_FALSE(h.stripLoaded());
}

TEST(frmStrip, WidthFollowsTheScreen) {
    DesktopBed h;
    h.bed.forms.setScreenSizePx(1280, 1024);
    h.bed.forms.show<frmDesktop>();
    EXPECT_EQ(h.bed.forms.get<frmStrip>().Width(), 1280 * 15 / 10);
    EXPECT_EQ(h.bed.forms.get<frmStrip>().Height(), 15);
}

TEST(frmStrip, TheMouseOverTheStripGivesTheFocusBackToTheView) {
    DesktopBed h;
    frmDesktop& v = h.bed.forms.show<frmDesktop>();
    frmStrip& s = h.bed.forms.get<frmStrip>();
    s.window()->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), s.window());

    QMouseEvent move(QEvent::MouseMove, QPointF(10, 0), QPointF(10, 0), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(s.clientWidget(), &move);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), v.window());
}

TEST(frmDesktop, EveryHalfSecondTheLabelsShowTheHubsFields) {
    DesktopBed h;
    GPStest& hub = h.loadHub();
    frmDesktop& v = h.bed.forms.show<frmDesktop>();
    h.freezeHub();
    hub.Text8.setText("$GPRMC,120000.00,A,5128.3012,N*6A");
    hub.Text14.setText("12:00:01");
    hub.Text19.setText("12:00:00");
    hub.Text33.setText("USING SATELLITE TIME DATA");
    hub.Label7.setCaption("Satellites in use = 08");
    hub.Text2.setText("150324");

    h.advance(499);
    EXPECT_NE(v.Label2.Caption(), "Local Time : 12:00:01  Satellite Time :12:00:00");
    h.advance(1);
    EXPECT_EQ(v.Label1.Caption(), " $GPRMC,120000.00,A,5128.3012,N*6A");
    EXPECT_EQ(v.Label2.Caption(), "Local Time : 12:00:01  Satellite Time :12:00:00");
    EXPECT_EQ(v.Label3.Caption(), "USING SATELLITE TIME DATA");
    EXPECT_EQ(v.Label4.Caption(), "Satellites in use = 08");
    EXPECT_EQ(v.Label5.Caption(), "Satellite Date : 150324");

    // Empty fields are shown as they are: a single blank for no sentence.
    for (TextBox* t : {&hub.Text8, &hub.Text14, &hub.Text19, &hub.Text33, &hub.Text2})
        t->setText("");
    hub.Label7.setCaption("Satellites in use = ");
    h.advance(500);
    EXPECT_EQ(v.Label1.Caption(), " ");
    EXPECT_EQ(v.Label2.Caption(), "Local Time :   Satellite Time :");
    EXPECT_EQ(v.Label3.Caption(), "");
    EXPECT_EQ(v.Label4.Caption(), "Satellites in use = ");
    EXPECT_EQ(v.Label5.Caption(), "Satellite Date : ");
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(frmDesktop, RainStartsOnTheFirstTickThenTicksEvery30Ms) {
    DesktopBed h;
    frmDesktop& v = h.bed.forms.show<frmDesktop>();
    EXPECT_FALSE(v.rain.MatrixReady);
    h.advance(19);
    EXPECT_FALSE(v.rain.MatrixReady);
    h.advance(1);
    ASSERT_TRUE(v.rain.MatrixReady);
    EXPECT_EQ(v.rain.MatrixColumns, 161);
    EXPECT_EQ(v.rain.MatrixRows, 73);
    EXPECT_EQ(v.tmrMatrix.Interval(), 30);
    EXPECT_TRUE(v.tmrMatrix.Enabled());

    // Count ticks through the heads of the columns: 100 ticks in 3 s.
    int awake = 0;
    h.advance(3000);
    for (int g : v.rain.ColumnGlyph) awake += g != -1;
    EXPECT_GT(awake, 40);  // about 2.5 % of idle columns wake per tick
    EXPECT_GT(rainPixels(v.PersistentImage().image()), 2000);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(frmDesktop, TheRainIsGreenWithNearWhiteHeadsOnBlack) {
    DesktopBed h;
    frmDesktop& v = h.bed.forms.show<frmDesktop>();
    h.advance(6000);
    const QImage img = v.PersistentImage().image();
    // Heads are the only colour with much red; every blend of the four colours on black keeps
    // green the strongest channel.
    int head = 0, green = 0, other = 0;
    for (int y = 700; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) > 150)
                ++head;
            else if (qGreen(p) > 100)
                ++green;
            if (qRed(p) > qGreen(p) || qBlue(p) > qGreen(p)) ++other;
        }
    EXPECT_GT(head, 30);
    EXPECT_GT(green, 10 * head) << "trails outnumber heads";
    EXPECT_EQ(other, 0) << "nothing but black, greens and the near-white heads";
}

// Records the regions repainted on a widget.
class PaintSpy : public QObject {
  public:
    std::vector<QRegion> regions;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

TEST(frmDesktop, ATickShowsOnlyTheCellsItDrewInWithoutAPaintEvent) {
    DesktopBed h;
    frmDesktop& v = h.bed.forms.show<frmDesktop>();
    h.freezeHub();  // the lines keep their text: nothing but the rain changes
    h.advance(3000);
    QApplication::processEvents();
    PaintSpy spy;
    v.clientWidget()->installEventFilter(&spy);
    int active = 0;
    for (int g : v.rain.ColumnGlyph) active += g != -1;
    h.advance(30);                  // one tick ...
    QApplication::processEvents();  // ... and anything it left to do
    v.clientWidget()->removeEventFilter(&spy);
    // The cells go straight into the window's buffer: the window is not painted for them.
    EXPECT_TRUE(spy.regions.empty()) << spy.regions.size() << " paint events";
    const QRegion shown = v.shownDirectly();
    ASSERT_FALSE(shown.isEmpty());
    long long area = 0;
    for (const QRect& rect : shown) {
        area += static_cast<long long>(rect.width()) * rect.height();
        EXPECT_LE(rect.height(), 3 * 16) << "a column's box spans its two cells";
    }
    // Two cells (and a little overflow) per active column, nowhere near the whole window.
    EXPECT_LE(area, static_cast<long long>(active + 1) * 16 * 36);
    EXPECT_LT(area, 1920LL * 1079 / 20);
}

// Ticks repaint only what they drew, and the five lines are laid again over the cells that
// change under them: after many such ticks the screen shows exactly what a repaint of the
// whole view shows.
TEST(frmDesktop, AfterManyTicksTheScreenShowsTheWholeViewAsARepaintOfAllOfIt) {
    DesktopBed h;
    frmDesktop& v = h.bed.forms.show<frmDesktop>();
    h.advance(600);  // the first labels, the first rain
    QApplication::processEvents();
    int underLabels = 0;
    for (int tick = 0; tick < 400; ++tick) {
        h.advance(30);
        QApplication::processEvents();
        for (std::size_t i = 0; i < v.rain.ColumnHeadRow.size(); ++i) {
            const int y = v.rain.ColumnHeadRow[i] * 15;
            underLabels += v.rain.ColumnGlyph[i] != -1 && y >= 200 && y < 660;
        }
    }
    EXPECT_GT(underLabels, 1000) << "the rain ran under the lines";
    EXPECT_FALSE(v.Label1.Caption().empty());

    QWidget* top = v.window();
    const QImage screen =
        top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = v.snapshot().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen.size(), whole.size());
    EXPECT_TRUE(screen == whole);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(frmDesktop, ClosingAndShowingAgainStartsBlackWithAFreshGridAndTheStrip) {
    DesktopBed h;
    frmDesktop& first = h.bed.forms.show<frmDesktop>();
    h.advance(3000);
    ASSERT_GT(rainPixels(first.PersistentImage().image()), 0);
    h.bed.forms.unload<frmDesktop>();
    EXPECT_FALSE(h.stripLoaded());
    h.advance(100);
    EXPECT_FALSE(h.viewLoaded()) << "the rain tick does not bring the view back";

    frmDesktop& second = h.bed.forms.show<frmDesktop>();
    EXPECT_TRUE(h.stripLoaded());
    EXPECT_FALSE(second.rain.MatrixReady);
    EXPECT_EQ(second.tmrMatrix.Interval(), 20);
    EXPECT_EQ(rainPixels(second.PersistentImage().image()), 0);
    h.advance(20);
    EXPECT_TRUE(second.rain.MatrixReady);
    for (int g : second.rain.ColumnGlyph) EXPECT_NE(g, 1);  // -1 or 0 after one tick
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(frmDesktop, ClosedWhileItsRainTickLetsEventsRunTheViewAndStripStayClosed) {
    DesktopBed h;
    h.bed.forms.show<frmDesktop>();
    h.advance(20);
    // A view menu choice waiting in the queue when the rain tick lets events run.
    h.bed.loop.post([&] { h.bed.forms.unload<frmDesktop>(); });
    h.advance(30);
    EXPECT_FALSE(h.viewLoaded());
    EXPECT_FALSE(h.stripLoaded());
    h.advance(200);
    EXPECT_FALSE(h.viewLoaded());
    EXPECT_FALSE(h.stripLoaded());
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(frmDesktop, TheViewMenuOpensItAndOnlyAnotherViewItemClosesIt) {
    DesktopBed h;
    GPStest& hub = h.loadHub();
    hub.cmdmatrix.Click();
    EXPECT_TRUE(h.viewLoaded());
    EXPECT_TRUE(h.view().Visible());
    EXPECT_TRUE(h.stripLoaded());
    EXPECT_EQ(h.settings.ReadSetting("startupview", "ON", ""), "8");

    hub.none.Click();  // "No Optional View" leaves it
    EXPECT_TRUE(h.viewLoaded());
    EXPECT_EQ(h.settings.ReadSetting("startupview", "ON", ""), "0");

    hub.ct.Click();  // "Clock Tower" closes it, and the strip with it
    EXPECT_FALSE(h.viewLoaded());
    EXPECT_FALSE(h.stripLoaded());
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

TEST(frmDesktop, StartUpView8OpensItWithTheHub) {
    DesktopBed h;
    h.settings.WriteSetting("startupview", "ON", "8");
    h.loadHub();
    ASSERT_TRUE(h.viewLoaded());
    EXPECT_TRUE(h.view().Visible());
    EXPECT_TRUE(h.stripLoaded());
    h.advance(1000);
    EXPECT_TRUE(h.view().rain.MatrixReady);
    EXPECT_EQ(h.view().Label5.Caption().rfind("Satellite Date : ", 0), 0u);
    EXPECT_FALSE(h.bed.forms.failed()) << h.bed.forms.fatalError();
}

}  // namespace
}  // namespace tolvane::ui
