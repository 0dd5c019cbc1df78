/*
 * Draws a tab strip from two Qt children of one box, a tab bar and a raised frame below it, and
 * works out the client area in twips. The children are found again by object name, so the names
 * set in the constructor must match the lookups. Tab height comes from the bar's current size
 * hint, so client values should be read after setTabs.
 */
#include "gps/TabStrip.h"

#include <QFrame>
#include <QTabBar>

namespace tolvane::ui {

namespace {
constexpr int kFramePx = 2;
}

TabStrip::TabStrip(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::Custom) {
    auto* box = new QWidget;
    auto* bar = new QTabBar(box);
    bar->setObjectName("tabs");
    bar->setDrawBase(false);
    bar->setExpanding(false);
    auto* frame = new QFrame(box);
    frame->setObjectName("page");
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // Puts the frame beneath the bar where the two overlap.
    frame->lower();
    attachWidget(box);
}

void TabStrip::applyGeometry() {
    Control::applyGeometry();
    QWidget* box = widget();
    // No widget is attached yet, so there is nothing to lay out.
    if (!box) return;
    auto* bar = box->findChild<QTabBar*>("tabs");
    auto* page = box->findChild<QFrame*>("page");
    const int w = twipsToPx(Width()), h = twipsToPx(Height());
    const int barH = bar->sizeHint().height();
    bar->setGeometry(0, 0, std::min(w, bar->sizeHint().width()), barH);
    // Starts one pixel up, under the bar's lower edge, and gains that pixel in height: with h 300
    // and barH 24 it runs from 23 for 277 pixels, ending at 300.
    page->setGeometry(0, barH - 1, w, std::max(0, h - barH + 1));
}

void TabStrip::setTabs(const std::vector<std::string>& captions) {
    tabs_ = captions;
    auto* bar = widget()->findChild<QTabBar*>("tabs");
    while (bar->count() > 0) bar->removeTab(0);
    for (const std::string& c : captions) bar->addTab(QString::fromStdString(c));
    // New captions change the bar's size hint, so the bar and page are laid out again.
    applyGeometry();
}

int TabStrip::tabHeightTwips() const {
    const auto* bar = widget()->findChild<QTabBar*>("tabs");
    const int px = bar ? bar->sizeHint().height() : 24;
    return px * Screen::kTwipsPerPixel;
}

int TabStrip::ClientLeft() const {
    return Left() + kFramePx * Screen::kTwipsPerPixel;
}
int TabStrip::ClientTop() const {
    return Top() + tabHeightTwips() + kFramePx * Screen::kTwipsPerPixel;
}
int TabStrip::ClientWidth() const {
    // Takes off the frame on both sides, 4 pixels in all, and stops at 0 for a very narrow strip.
    return std::max(0, Width() - 2 * kFramePx * Screen::kTwipsPerPixel);
}
int TabStrip::ClientHeight() const {
    return std::max(0, Height() - tabHeightTwips() - 2 * kFramePx * Screen::kTwipsPerPixel);
}

}  // namespace tolvane::ui
