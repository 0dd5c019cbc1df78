/*
 * Keeps every control's properties as plain members and pushes them to a Qt widget when there is
 * one, so values can be set and read without it. A derived class makes its widget and hands it to
 * attachWidget, which replays the stored state onto it; replaceWidget first retires the old one.
 * In the other direction, relayEvent turns Qt mouse, key and focus events into handler calls that
 * pass through the Forms object, as raise and raiseFromUser do. Handlers are copied before they
 * run, because one may replace itself meanwhile.
 */
#include "platform/ui/Control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>
#include <cmath>

#include "platform/ui/Form.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Widgets_p.h"

namespace tolvane::ui {

int twipsToPx(int twips) {
    return static_cast<int>(std::lround(twips / static_cast<double>(Screen::kTwipsPerPixel)));
}

Control::Control(Container& container, std::string name, ControlKind kind)
    : name_(std::move(name)), form_(container.containerForm()), container_(container), kind_(kind) {
    // Only the base part exists at this point, so a virtual call made during registration would
    // not reach the derived class.
    form_.registerControl(this);
}

Control::~Control() {
    form_.unregisterControl(this);
    if (widget_) {
        // Deferred deletion lets the widget outlive this control, so the relay entry and the
        // signal connections, whose lambdas capture this, have to go now.
        if (form_.relay_) form_.relay_->unwatch(widget_);
        widget_->disconnect();
        widget_->hide();
        // The widget may be inside one of its own events (the handler that removed it).
        widget_->deleteLater();
    }
}

Forms& Control::forms() const {
    return form_.forms();
}

Control::Handlers& Control::handlers() {
    if (!handlers_) handlers_ = std::make_unique<Handlers>();
    return *handlers_;
}

void Control::onMouseMove(MouseHandler fn) {
    handlers().mouseMove = std::move(fn);
    if (widget_) widget_->setMouseTracking(true);
}

void Control::attachWidget(QWidget* w) {
    widget_ = w;
    // Reparenting hides a widget in Qt, so the visibility has to be applied after this step.
    w->setParent(container_.containerWidget());
    w->setObjectName(QString::fromStdString(name_));
    if (form_.relay_) form_.relay_->watch(w, this);
    applyGeometry();
    applyColors();
    applyFont();
    if (!toolTip_.empty()) w->setToolTip(QString::fromStdString(toolTip_));
    w->setEnabled(enabled_);
    w->setVisible(visible_);
    if (handlers_ && handlers_->mouseMove) w->setMouseTracking(true);
}

void Control::replaceWidget(QWidget* w) {
    if (widget_) {
        if (form_.relay_) form_.relay_->unwatch(widget_);
        widget_->disconnect();
        widget_->hide();
        widget_->deleteLater();
    }
    attachWidget(w);
}

void Control::applyGeometry() {
    // Position and size are rounded separately: 1.4 pixels left and 1.4 wide gives 1 + 1 = 2 for
    // the right edge, although 2.8 would round to 3.
    if (widget_)
        widget_->setGeometry(twipsToPx(left_), twipsToPx(top_), twipsToPx(width_),
                             twipsToPx(height_));
}

void Control::applyColors() {
    if (!widget_) return;
    QPalette pal = widget_->palette();
    // setColor without a group writes all groups, so the Disabled entry must come after this line
    // or it would be overwritten.
    pal.setColor(QPalette::WindowText, toQColor(foreColor_));
    pal.setColor(QPalette::Window, toQColor(backColor_));
    // A disabled control keeps its background and shows its text greyed.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, toQColor(disabledTextColor(backColor_)));
    widget_->setPalette(pal);
}

void Control::applyFont() {
    if (widget_) widget_->setFont(toQFont(font_));
}

// The setters for a single coordinate end here too, so an override of this method sees their
// changes as well. Negative sizes are stored as 0.
void Control::Move(int left, int top, int width, int height) {
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    applyGeometry();
}

void Control::setVisible(bool on) {
    if (on == visible_) return;
    visible_ = on;
    // Counts only the step from hidden to visible: hide, show, hide adds one.
    if (on) ++timesShown_;
    if (widget_) widget_->setVisible(on);
}

void Control::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (widget_) widget_->setEnabled(on);
}

void Control::setForeColor(Color c) {
    if (c == foreColor_) return;
    foreColor_ = c;
    applyColors();
}

void Control::setBackColor(Color c) {
    if (c == backColor_) return;
    backColor_ = c;
    applyColors();
}

void Control::setFont(const FontSpec& f) {
    if (f == font_) return;
    font_ = f;
    applyFont();
}

void Control::setFontName(const std::string& name) {
    // The change is made in a copy because setFont compares with font_; editing font_ in place
    // would make the two equal and skip applyFont.
    FontSpec f = font_;
    f.Name = name;
    setFont(f);
}
void Control::setFontSize(double points) {
    FontSpec f = font_;
    f.Size = points;
    setFont(f);
}
void Control::setFontBold(bool on) {
    FontSpec f = font_;
    f.Bold = on;
    setFont(f);
}
void Control::setFontItalic(bool on) {
    FontSpec f = font_;
    f.Italic = on;
    setFont(f);
}
void Control::setFontUnderline(bool on) {
    FontSpec f = font_;
    f.Underline = on;
    setFont(f);
}

void Control::setToolTipText(const std::string& t) {
    toolTip_ = t;
    if (widget_) widget_->setToolTip(QString::fromStdString(t));
}

void Control::SetFocus() {
    if (widget_) widget_->setFocus(Qt::OtherFocusReason);
}

void Control::ZOrder(int position) {
    if (!widget_) return;
    position == 0 ? widget_->raise() : widget_->lower();
}

void Control::Refresh() {
    if (widget_) widget_->repaint();
}

void Control::raise(const std::function<void()>& handler) {
    if (!handler) return;
    std::function<void()> h = handler;  // the handler may replace itself while it runs
    forms().invoke(&form_, h);
}

void Control::raiseFromUser(const std::function<void()>& fn) {
    if (!fn) return;
    std::function<void()> h = fn;
    forms().dispatch(&form_, h);
}

void Control::mouseUnits(double px, double py, float& x, float& y) const {
    x = static_cast<float>(px * Screen::kTwipsPerPixel);
    y = static_cast<float>(py * Screen::kTwipsPerPixel);
}

// Only key events can be consumed here; mouse and focus events return false, so the widget still
// acts on them after the handlers have run.
bool Control::relayEvent(QEvent* e) {
    const QEvent::Type type = e->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove) {
        auto* me = static_cast<QMouseEvent*>(e);
        float x = 0, y = 0;
        mouseUnits(me->position().x(), me->position().y(), x, y);
        const int shift = shiftOf(me->modifiers());
        const Handlers* h = handlers_.get();
        if (type == QEvent::MouseButtonPress) {
            if (h && h->mouseDown) {
                const int b = buttonOf(me->button());
                MouseHandler fn = h->mouseDown;
                forms().dispatch(&form_, [&] { fn(b, shift, x, y); });
            }
        } else if (type == QEvent::MouseButtonRelease) {
            const bool inside = widget_ && widget_->rect().contains(me->position().toPoint());
            // Click is decided and copied before MouseUp runs, as that handler may change either.
            // A release outside the widget, after dragging off it, gives MouseUp without Click.
            std::function<void()> click = h && clicksOnRelease() && inside ? h->click : nullptr;
            if (h && h->mouseUp) {
                const int b = buttonOf(me->button());
                MouseHandler fn = h->mouseUp;
                forms().dispatch(&form_, [&] { fn(b, shift, x, y); });
            }
            if (click) raiseFromUser(click);
        } else if (type == QEvent::MouseButtonDblClick) {
            // Qt sends this event in place of the second press, so MouseDown is not raised for it;
            // the release that follows raises MouseUp as usual.
            if (h && h->dblClick) raiseFromUser(h->dblClick);
        } else if (h && h->mouseMove) {
            // A move has no single button that caused it, so the set of buttons held down is
            // reported instead.
            const int b = buttonOf(me->buttons());
            MouseHandler fn = h->mouseMove;
            forms().dispatch(&form_, [&] { fn(b, shift, x, y); });
        }
        return false;
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(e);
        int code = keyCodeOf(ke->key());
        const int shift = shiftOf(ke->modifiers());
        // A key with neither a code nor a character is not the window's; one that types a
        // character goes to the control even without a code.
        const bool typed = typesCharacter(ke->text());
        Form& f = form_;
        if (type == QEvent::KeyRelease) {
            // With keyPreview_ the form sees the key first and may change code through the
            // reference; setting it to 0 keeps the key from the control's own handler.
            if (f.keyPreview_) forms().dispatch(&f, [&] { f.Form_KeyUp(code, shift); });
            if (code != 0 && handlers_ && handlers_->keyUp) {
                KeyHandler fn = handlers_->keyUp;
                forms().dispatch(&f, [&] { fn(code, shift); });
            }
            return code == 0 && !typed;
        }
        if (f.keyPreview_) forms().dispatch(&f, [&] { f.Form_KeyDown(code, shift); });
        if (code != 0 && handlers_ && handlers_->keyDown) {
            KeyHandler fn = handlers_->keyDown;
            forms().dispatch(&f, [&] { fn(code, shift); });
        }
        // A KeyDown handler that zeroes the code stops a key such as an arrow here, but one that
        // types a character goes on to KeyPress, where setting ascii to 0 stops it.
        if (code == 0 && !typed) return true;
        if (ke->text().isEmpty()) return false;
        int ascii = ke->text().at(0).unicode();
        if (f.keyPreview_) forms().dispatch(&f, [&] { f.Form_KeyPress(ascii); });
        if (ascii != 0 && handlers_ && handlers_->keyPress) {
            KeyPressHandler fn = handlers_->keyPress;
            forms().dispatch(&f, [&] { fn(ascii); });
        }
        return ascii == 0;
    }
    if (type == QEvent::FocusIn && handlers_ && handlers_->gotFocus)
        raiseFromUser(handlers_->gotFocus);
    if (type == QEvent::FocusOut && handlers_ && handlers_->lostFocus)
        raiseFromUser(handlers_->lostFocus);
    return false;
}

}  // namespace tolvane::ui
