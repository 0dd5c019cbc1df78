/*
 * Builds a window from an outer Qt window, a client area that carries the drawing and the
 * controls, and an event relay that watches both. Place and size are kept in twips, and
 * layoutWindow turns them into pixels, so setters that change geometry store their values first
 * and then lay out. Qt events come back through relayEvent, closeRequested and the user...
 * methods, which pass them to the Form_ handlers through the registry in forms_. Form_Resize runs
 * only while the state is Loaded, so setting design values in a constructor does not trigger it.
 */
#include "platform/ui/Form.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>
#include <stdexcept>

#include "platform/loop/EventLoop.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Widgets_p.h"
#include "platform/ui/WindowManagerHints.h"

namespace tolvane::ui {

// The outer window comes first because the client and the relay are built on it, and layoutWindow
// needs the client. The default 4800 by 3600 twips become 320 by 240 pixels at 15 twips to a
// pixel.
Form::Form(FormContext& ctx, std::string name) : forms_(ctx.forms()), name_(std::move(name)) {
    window_ = new FormWindow(this);
    window_->setObjectName(QString::fromStdString(name_));
    client_ = new SurfaceWidget(this, window_);
    client_->setObjectName(QStringLiteral("client"));
    // Without tracking, Qt reports mouse moves only while a button is held, and Form_MouseMove
    // would miss plain hovering.
    client_->setMouseTracking(true);
    relay_ = new EventRelay(this, window_);
    window_->installEventFilter(relay_);
    client_->installEventFilter(relay_);
    applyWindowFlags();
    layoutWindow();
}

Form::~Form() {
    destroying_ = true;
    // The relay, client and window were each given a pointer to this form. They are detached
    // before hide(), which can raise events itself, and because the window lives on until the
    // event loop carries out deleteLater().
    if (relay_) relay_->detach();
    if (client_) client_->detach();
    if (window_) {
        window_->detach();
        window_->hide();
        // The window may be inside one of its own events (a click that unloaded it).
        window_->deleteLater();
    }
}

void Form::registerControl(Control* c) {
    controls_.push_back(c);
}

void Form::unregisterControl(Control* c) {
    // Controls go in the reverse order of their making, so the search is short.
    auto it = std::find(controls_.rbegin(), controls_.rend(), c);
    // A reverse iterator's base() lies one element further on, so the step with next() is needed
    // to erase the right one. With A, B, C and a search for B, it.base() is at C and
    // next(it).base() is at B. A control that is not listed changes nothing.
    if (it != controls_.rend()) controls_.erase(std::next(it).base());
}

QWidget* Form::containerWidget() const {
    return client_;
}
QWidget* Form::surfaceWidget() const {
    return client_;
}
QWidget* Form::window() const {
    return window_.data();
}
QWidget* Form::clientWidget() const {
    return client_;
}

// The inner size only; the menu bar's height is not part of it.
QSize Form::surfaceSizePx() const {
    return QSize(twipsToPx(width_), twipsToPx(height_));
}

void Form::surfacePaintEvent() {
    forms_.dispatch(this, [this] { Form_Paint(); });
}

// Text still waiting for its widget is handed over first, or the picture would lack it. That
// changes widgets, hence the const_cast in a const method.
QImage Form::snapshot() const {
    const_cast<Form*>(this)->pushPendingTexts();
    return client_->grab().toImage();
}

void Form::pushPendingTexts() {
    for (Control* c : controls_)
        if (c->kind() == ControlKind::TextBox) static_cast<TextBox*>(c)->pushPendingText();
}

// The bar is made on first use, so a window without menus gives up no height to one. The new
// layout then moves the client below it.
QMenuBar* Form::menuBar() {
    if (!menuBar_) {
        menuBar_ = new QMenuBar(window_);
        // Keeps the bar inside the window on platforms that would otherwise show it in a shared
        // system menu, since layoutWindow reserves room for it here.
        menuBar_->setNativeMenuBar(false);
        menuBar_->installEventFilter(relay_);
        layoutWindow();
    }
    return menuBar_;
}

// Applies the stored twips to the widgets. With a menu bar 22 pixels high, 4800 by 3600 twips give
// a client of 320 by 240 at (0, 22) in a window of 320 by 262.
void Form::layoutWindow() {
    const int mh = menuBar_ ? menuBar_->sizeHint().height() : 0;
    menuHeight_ = mh;
    // A maximised window fills the screen's free area; no other window outgrows it, so that
    // every part of a window can be seen.
    const Screen& s = screen();
    const int freeHeight = std::max(s.availableHeightPx - mh, 0);
    if (windowState_ == vbMaximized) {
        left_ = s.availableLeftPx * Screen::kTwipsPerPixel;
        top_ = s.availableTopPx * Screen::kTwipsPerPixel;
        width_ = s.availableWidthPx * Screen::kTwipsPerPixel;
        height_ = freeHeight * Screen::kTwipsPerPixel;
    } else {
        // The limit is written back to the fields, so Width() and Height() report the size the
        // window really gets, not the one asked for.
        width_ = std::min(width_, s.availableWidthPx * Screen::kTwipsPerPixel);
        height_ = std::min(height_, freeHeight * Screen::kTwipsPerPixel);
    }
    const int w = twipsToPx(width_), h = twipsToPx(height_);
    if (menuBar_) menuBar_->setGeometry(0, 0, w, mh);
    client_->setGeometry(0, mh, w, h);
    const bool sizable = borderStyle_ == vbSizable || borderStyle_ == vbSizableToolWindow;
    if (sizable) {
        // setFixedSize() sets both the minimum and the maximum, so a window that had a fixed
        // border must have those limits lifted before resize() can take effect.
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->resize(w, h + mh);
    } else {
        window_->setFixedSize(w, h + mh);
    }
    window_->move(twipsToPx(left_), twipsToPx(top_));
    surfaceResized();
}

// Works the flags out afresh from all the fields, so the setters can be called in any order.
void Form::applyWindowFlags() {
    Qt::WindowFlags f = Qt::Window;
    const bool tool = borderStyle_ == vbFixedToolWindow || borderStyle_ == vbSizableToolWindow;
    if (tool || !showInTaskbar_) f = Qt::Tool;
    if (borderStyle_ == vbBSNone) {
        f |= Qt::FramelessWindowHint;
    } else {
        // CustomizeWindowHint turns off Qt's default title bar buttons; only those added below are
        // asked for.
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (controlBox_) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool dialog = borderStyle_ == vbFixedDialog || tool;
            if (minButton_ && !dialog) f |= Qt::WindowMinimizeButtonHint;
            if (maxButton_ && !dialog) f |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (alwaysOnTop_) f |= Qt::WindowStaysOnTopHint;
    // setWindowFlags() hides a visible window, so its visibility is read beforehand and the window
    // is shown again afterwards.
    const bool wasVisible = window_->isVisible();
    window_->setWindowFlags(f);
    if (wasVisible) window_->show();
}

void Form::tellWindowManager() {
    if (controlBox_ || borderStyle_ == vbBSNone) return;
    const bool sizable = borderStyle_ == vbSizable || borderStyle_ == vbSizableToolWindow;
    setWindowFunctions(window_.data(), sizable, false, false, false);
}

void Form::setCaption(const std::string& c) {
    if (c == caption_) return;
    caption_ = c;
    window_->setWindowTitle(QString::fromStdString(c));
}

// Form_Resize runs only if the size differs after layoutWindow has limited it. Widening a window
// that already fills the screen's width therefore reports nothing, and neither does a pure change
// of place.
void Form::Move(int left, int top, int width, int height) {
    const int oldWidth = width_, oldHeight = height_;
    if (windowState_ == vbMaximized) {
        // A maximised window keeps filling the screen; the place is where it goes back to.
        normalPlace_ = {left, top, std::max(width, 0), std::max(height, 0)};
        return;
    }
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    layoutWindow();
    const bool resized = width_ != oldWidth || height_ != oldHeight;
    if (resized && state_ == State::Loaded) forms_.invoke(this, [this] { Form_Resize(); });
}

void Form::centerOnScreen() {
    Move((screen().Width() - width_) / 2, (screen().Height() - height_) / 2);
}

void Form::setBorderStyle(int s) {
    borderStyle_ = s;
    // The button is switched off for good, not just masked: going back to vbSizable does not
    // restore it. For vbFixedSingle, a later setMaxButton(true) brings it back.
    if (s == vbFixedSingle || s == vbFixedDialog || s == vbFixedToolWindow) maxButton_ = false;
    applyWindowFlags();
    layoutWindow();
}

void Form::setControlBox(bool on) {
    controlBox_ = on;
    applyWindowFlags();
}
void Form::setMinButton(bool on) {
    minButton_ = on;
    applyWindowFlags();
}
void Form::setMaxButton(bool on) {
    maxButton_ = on;
    applyWindowFlags();
}
void Form::setShowInTaskbar(bool on) {
    showInTaskbar_ = on;
    applyWindowFlags();
}
void Form::setAlwaysOnTop(bool on) {
    if (on == alwaysOnTop_) return;
    alwaysOnTop_ = on;
    applyWindowFlags();
}

void Form::setWindowState(int s) {
    if (s == windowState_) return;
    // The place must be saved before layoutWindow overwrites the four fields with the screen's
    // area.
    if (s == vbMaximized) normalPlace_ = {left_, top_, width_, height_};
    const bool restored = windowState_ == vbMaximized && s == vbNormal;
    // Set before the layout, which reads it, and before the Qt call, so that
    // userWindowStateChanged sees an equal state and ignores the echo.
    windowState_ = s;
    if (restored) {
        left_ = normalPlace_.left;
        top_ = normalPlace_.top;
        width_ = normalPlace_.width;
        height_ = normalPlace_.height;
    }
    if (s == vbMaximized || restored) layoutWindow();
    // A hidden window only remembers the state; Show() applies it later.
    if (visible_) {
        window_->setWindowState(s == vbMinimized   ? Qt::WindowMinimized
                                : s == vbMaximized ? Qt::WindowMaximized
                                                   : Qt::WindowNoState);
    }
    if (state_ == State::Loaded) forms_.invoke(this, [this] { Form_Resize(); });
}

void Form::setVisible(bool on) {
    on ? Show() : Hide();
}

void Form::setEnabled(bool on) {
    enabled_ = on;
    window_->setEnabled(on);
}

void Form::setBackColor(Color c) {
    backColor_ = c;
    surfaceBackgroundChanged();
}

void Form::setPicture(const StdPicture& p) {
    picture_ = p;
    surfaceBackgroundChanged();
}

void Form::Show() {
    if (state_ == State::Unloaded) return;
    // Set before the window appears, because userWindowStateChanged ignores changes while this is
    // false.
    visible_ = true;
    switch (windowState_) {
        case vbMinimized:
            window_->showMinimized();
            break;
        case vbMaximized:
            window_->showMaximized();
            break;
        default:
            window_->show();
            if (QGuiApplication::platformName() != QLatin1String("offscreen")) window_->raise();
    }
}

void Form::Hide() {
    visible_ = false;
    window_->hide();
}

// Passes vbFormCode where closeRequested passes vbFormControlMenu, which keeps an unload by the
// program apart from one by the user.
void Form::Unload() {
    forms_.unload(*this, vbFormCode);
}

void Form::SetFocus() {
    window_->raise();
    window_->activateWindow();
}

void Form::ZOrder(int position) {
    position == 0 ? window_->raise() : window_->lower();
}

void Form::DoEvents() {
    if (services().loop) services().loop->processEvents();
}

// The flags are a sum of one button set and one icon. vbYesNo + vbQuestion is 36: 36 & 7 gives 4,
// the buttons, and 36 & 0x70 gives 32, the icon. Unknown button values fall back to OK alone,
// unknown icons to none. Without a message box service it throws.
int Form::MsgBox(const std::string& prompt, int flags, const std::string& title) {
    platform::MessageBoxes* boxes = services().messages;
    if (!boxes) throw std::logic_error("No message box service");
    platform::MsgButtons buttons = platform::MsgButtons::OK;
    switch (flags & 7) {
        case vbOKCancel:
            buttons = platform::MsgButtons::OKCancel;
            break;
        case vbYesNoCancel:
            buttons = platform::MsgButtons::YesNoCancel;
            break;
        case vbYesNo:
            buttons = platform::MsgButtons::YesNo;
            break;
        default:
            break;
    }
    platform::MsgIcon icon = platform::MsgIcon::None;
    // The icon is compared as a whole field, not bit by bit: vbExclamation (48) contains the bits
    // of both vbCritical (16) and vbQuestion (32).
    switch (flags & 0x70) {
        case vbCritical:
            icon = platform::MsgIcon::Critical;
            break;
        case vbQuestion:
            icon = platform::MsgIcon::Question;
            break;
        case vbExclamation:
            icon = platform::MsgIcon::Exclamation;
            break;
        case vbInformation:
            icon = platform::MsgIcon::Information;
            break;
        default:
            break;
    }
    switch (boxes->show(prompt, title.empty() ? forms_.appTitle() : title, buttons, icon)) {
        case platform::MsgAnswer::Yes:
            return vbYes;
        case platform::MsgAnswer::No:
            return vbNo;
        case platform::MsgAnswer::Cancel:
            return vbCancel;
        default:
            return vbOK;
    }
}

void Form::PopupMenu(Menu& menu) {
    // exec() returns only when the pop-up has closed, and events keep running meanwhile.
    if (QMenu* m = menu.popup()) m->exec(QCursor::pos());
}

void Form::closeRequested() {
    forms_.dispatch(this, [this] { forms_.unload(*this, vbFormControlMenu); });
}

// Takes the outer size, menu bar included. With a bar of 22 pixels, a height of 262 leaves 240 for
// the client, stored as 3600 twips.
void Form::userResized(int widthPx, int heightPx) {
    const int mh = menuHeight_;
    const int w = widthPx, h = heightPx - mh;
    // Comparing in pixels keeps a stored size that is not a whole number of pixels from being
    // rounded by the echo of layoutWindow.
    if (w == twipsToPx(width_) && h == twipsToPx(height_)) return;  // our own resize
    width_ = w * Screen::kTwipsPerPixel;
    height_ = h * Screen::kTwipsPerPixel;
    if (menuBar_) menuBar_->setGeometry(0, 0, w, mh);
    client_->setGeometry(0, mh, w, h);
    surfaceResized();
    if (state_ == State::Loaded) forms_.dispatch(this, [this] { Form_Resize(); });
}

void Form::userWindowStateChanged(int s) {
    if (s == windowState_ || !visible_) return;
    windowState_ = s;
    if (state_ == State::Loaded) forms_.dispatch(this, [this] { Form_Resize(); });
}

void Form::shutDown() {
    // The kind check is what makes the cast to Timer valid.
    for (Control* c : controls_) {
        if (c->kind() == ControlKind::Timer) static_cast<Timer*>(c)->stopForGood();
    }
    visible_ = false;
    window_->hide();
}

// Returns true only for keys: when the code is 0 and the key types no character, or when
// Form_KeyPress sets the character to 0. The handlers capture locals by reference and their
// changes are read straight afterwards, so dispatch has to run them before it returns.
bool Form::relayEvent(QEvent* e, bool fromClient) {
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            if (!fromClient) return false;
            auto* me = static_cast<QMouseEvent*>(e);
            const float x = static_cast<float>(fromPixelX(me->position().x()));
            const float y = static_cast<float>(fromPixelY(me->position().y()));
            const int shift = shiftOf(me->modifiers());
            if (e->type() == QEvent::MouseButtonPress) {
                const int b = buttonOf(me->button());
                forms_.dispatch(this, [&] { Form_MouseDown(b, shift, x, y); });
            } else if (e->type() == QEvent::MouseButtonRelease) {
                const int b = buttonOf(me->button());
                forms_.dispatch(this, [&] { Form_MouseUp(b, shift, x, y); });
                // Form_Click follows Form_MouseUp, and only if the button is let go inside the
                // client; dragging out cancels it. The release that ends a double click comes
                // through here too, so Form_DblClick is followed by another Form_MouseUp and
                // Form_Click.
                if (client_->rect().contains(me->position().toPoint()))
                    forms_.dispatch(this, [&] { Form_Click(); });
            } else if (e->type() == QEvent::MouseButtonDblClick) {
                forms_.dispatch(this, [&] { Form_DblClick(); });
            } else {
                // For a move, Qt's button() names no button, so the set of held buttons is used
                // instead.
                const int b = buttonOf(me->buttons());
                forms_.dispatch(this, [&] { Form_MouseMove(b, shift, x, y); });
            }
            return false;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Keys that a focused control has already seen (and shown the window, with key
            // preview) arrive here too when the control ignores them.
            QWidget* focus = QApplication::focusWidget();
            // Keys count as the window's own only if the focus is on the client, on the window or
            // nowhere.
            if (focus && focus != client_ && focus != window_.data()) return false;
            auto* ke = static_cast<QKeyEvent*>(e);
            int code = keyCodeOf(ke->key());
            const int shift = shiftOf(ke->modifiers());
            const bool typed = typesCharacter(ke->text());
            if (e->type() == QEvent::KeyRelease) {
                forms_.dispatch(this, [&] { Form_KeyUp(code, shift); });
                return code == 0 && !typed;
            }
            forms_.dispatch(this, [&] { Form_KeyDown(code, shift); });
            // A key that types a character goes on to Form_KeyPress even if Form_KeyDown has
            // zeroed its code; other keys stop here.
            if (code == 0 && !typed) return true;
            if (!ke->text().isEmpty()) {
                // The handler gets the first UTF-16 unit, such as 97 for "a". Only a change to 0
                // is acted on.
                int ascii = ke->text().at(0).unicode();
                forms_.dispatch(this, [&] { Form_KeyPress(ascii); });
                if (ascii == 0) return true;
            }
            return false;
        }
        case QEvent::WindowActivate:
            // Qt passes activation on to child widgets, so the client's copy is dropped to avoid
            // reporting it again.
            if (!fromClient) forms_.dispatch(this, [this] { Form_Activate(); });
            return false;
        case QEvent::WindowDeactivate:
            if (!fromClient) forms_.dispatch(this, [this] { Form_Deactivate(); });
            return false;
        default:
            return false;
    }
}

}  // namespace tolvane::ui
