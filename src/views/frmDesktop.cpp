#include "views/frmDesktop.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include "core/Random.h"
#include "platform/clock/PcClock.h"
#include "views/BannerPicture.h"
#include "views/HubFields.h"
#include "views/RainPainter.h"
#include "views/frmStrip.h"

namespace tolvane::ui {

namespace {

constexpr int px = Screen::kTwipsPerPixel;  // controls are placed in twips

// Keeps a window above all windows that are not kept on top themselves (true), or returns
// it to the usual order (false); it neither moves nor sizes the window.
void SetAlwaysOnTop(Form& form, bool flag) {
    form.setAlwaysOnTop(flag);
}

StdPicture bannerPicture() {
    const views::EmbeddedPicture png = views::frmDesktopBanner();
    return StdPicture(QImage::fromData(png.data, static_cast<int>(png.size), "PNG"));
}

void styleDataLabel(Label& label) {
    label.setForeColor(vbGreen);
    label.setBackStyle(vbTransparent);
    label.setFont(FontSpec{"Courier New", 36, true});
    label.setAutoSize(true);
}

}  // namespace

frmDesktop::frmDesktop(FormContext& ctx) : Form(ctx, "frmDesktop") {
    setBorderStyle(vbBSNone);
    setShowInTaskbar(false);
    setBackColor(vbBlack);
    setForeColor(vbBlack);
    setScaleMode(vbPixels);
    setAutoRedraw(true);
    setFont(FontSpec{"Symbol", 9.75});

    Picture1.setBorderStyle(0);
    Picture1.setBackColor(vbBlack);
    Picture1.Move(50 * px, 0, 19815, 2295);
    Picture1.setPicture(bannerPicture());
    for (Label* l : {&Label1, &Label2, &Label4, &Label3, &Label5}) styleDataLabel(*l);

    Timer1.onTimer([this] { Timer1_Timer(); });
    tmrMatrix.onTimer([this] { tmrMatrix_Timer(); });
}

frmDesktop::~frmDesktop() = default;

void frmDesktop::Form_Load() {
    // The bottom pixel row of the screen stays free.
    Move(0, 0, screen().Width(), screen().Height() - 15);
    Picture1.Move(50 * px, 0 * px, 19815, 2295);
    Label1.Move(150 * px, 200 * px);
    Label2.Move(150 * px, 300 * px);
    Label4.Move(150 * px, 400 * px);
    Label3.Move(150 * px, 500 * px);
    Label5.Move(150 * px, 600 * px);
    forms().show<frmStrip>();
    SetAlwaysOnTop(forms().get<frmStrip>(), true);
}

void frmDesktop::Form_Unload(bool&) {
    forms().unload<frmStrip>();
}

void frmDesktop::Timer1_Timer() {
    const views::HubFields hub = forms().state<views::HubFieldSource>().read(forms());
    Label1.setCaption(" " + hub.Text8);
    Label2.setCaption("Local Time : " + hub.Text14 + "  Satellite Time :" + hub.Text19);
    Label3.setCaption(hub.Text33);
    Label4.setCaption(hub.Label7);
    Label5.setCaption("Satellite Date : " + hub.Text2);
}

void frmDesktop::tmrMatrix_Timer() {
    // Off while other events run, so that a rain tick never starts inside another.
    tmrMatrix.setEnabled(false);
    DoEvents();
    // A view menu item may have closed the view meanwhile; its rain ends with it.
    if (!isLoaded()) return;

    if (!rain.MatrixReady) {
        tmrMatrix.setInterval(30);
        const CivilTime now = services().clock->nowLocal();
        programRandom().randomize(now.hour * 3600.0 + now.minute * 60.0 + now.second +
                                  now.millisecond / 1000.0);
        rain.setUp(views::rainGridOf(screen().Width(), screen().Height()));
        if (!painter_) painter_ = std::make_unique<views::RainPainter>(Font(), BackColor());
    }

    painter_->begin(pixels());
    painter_->prefetch(rain);
    rain.step([] { return programRandom().rnd(); }, *painter_);
    const QRegion touched = painter_->end();
    // Only the cells drawn in are shown, at once, while their pixels are still at hand, and
    // straight into the window's buffer: a paint event per tick costs more than the cells.
    showNow(touched);

    tmrMatrix.setEnabled(true);
}

}  // namespace tolvane::ui
