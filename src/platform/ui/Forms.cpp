/*
 * Creates the program's windows on demand, runs their handlers under a guard and destroys them
 * once no handler is running. load enters a window in loaded_ and unload moves it to zombies_,
 * where it waits because the code asking for the unload may be one of its own handlers. The depth_
 * counter, raised around guarded calls, tells when sweep may destroy it. An exception caught by
 * the guard ends in fail, after which dispatch and invoke run nothing more.
 */
#include "platform/ui/Forms.h"

#include <QGuiApplication>
#include <QScreen>
#include <iostream>

#include "core/Errors.h"
#include "platform/loop/EventLoop.h"
#include "platform/regional/RegionalFormats.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/RuntimeError.h"

namespace tolvane::ui {

Forms::Forms(platform::Services& services, std::string appTitle)
    : services_(services), appTitle_(std::move(appTitle)) {
    if (QGuiApplication::instance()) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            // The size goes first, because setting it resets the available area to the whole
            // screen.
            setScreenSizePx(s->geometry().width(), s->geometry().height());
            // Qt gives both rectangles in desktop coordinates; the shift makes this screen's
            // corner 0,0, so an area starting at 1920,40 on a screen at 1920,0 starts at 0,40.
            const QRect free = s->availableGeometry().translated(-s->geometry().topLeft());
            setAvailableAreaPx(free.left(), free.top(), free.width(), free.height());
        }
    }
}

Forms::~Forms() {
    if (watchedRegional_) watchedRegional_->unsubscribe(regionalSubscription_);
    ending_ = true;
    zombies_.clear();
    while (!loaded_.empty()) {
        // The entry leaves loaded_ before its window is destroyed, so a destructor that asks the
        // registry does not find the dying window.
        std::unique_ptr<Form> last = std::move(loaded_.back().form);
        loaded_.pop_back();
        last.reset();
    }
}

void Forms::setScreenSizePx(int widthPx, int heightPx) {
    screen_.widthPx = widthPx;
    screen_.heightPx = heightPx;
    setAvailableAreaPx(0, 0, widthPx, heightPx);
}

void Forms::setAvailableAreaPx(int leftPx, int topPx, int widthPx, int heightPx) {
    // An area outside the screen or empty (no answer from the display) means the whole.
    const QRect whole(0, 0, screen_.widthPx, screen_.heightPx);
    QRect free = QRect(leftPx, topPx, widthPx, heightPx).intersected(whole);
    if (free.isEmpty()) free = whole;
    screen_.availableLeftPx = free.left();
    screen_.availableTopPx = free.top();
    screen_.availableWidthPx = free.width();
    screen_.availableHeightPx = free.height();
}

Form* Forms::find(const std::type_info& type) {
    for (auto& e : loaded_)
        if (e.type == type) return e.form.get();
    return nullptr;
}

const Form* Forms::findConst(const std::type_info& type) const {
    for (auto& e : loaded_)
        if (e.type == type) return e.form.get();
    return nullptr;
}

std::vector<Form*> Forms::loaded() const {
    std::vector<Form*> out;
    out.reserve(loaded_.size());
    for (auto& e : loaded_) out.push_back(e.form.get());
    return out;
}

Form& Forms::load(const std::type_info& type,
                  const std::function<std::unique_ptr<Form>(FormContext&)>& make) {
    watchRegionalFormats();
    FormContext ctx(*this);
    std::unique_ptr<Form> made = make(ctx);
    Form& form = *made;
    // Entered before the load step runs, so that a handler asking for this type from inside
    // Form_Load finds this window instead of making a second one.
    loaded_.push_back(Entry{std::type_index(type), std::move(made)});
    everLoaded_ = true;
    form.state_ = Form::State::Loaded;
    if (form.startUpPosition_ == vbStartUpScreen) form.centerOnScreen();
    invoke(&form, [&form] { form.Form_Load(); });
    return form;
}

bool Forms::unload(Form& form, int unloadMode) {
    if (form.state_ != Form::State::Loaded) return true;
    bool cancel = false;
    // Form_Unload runs only when the query did not cancel. After a failure invoke runs neither
    // step, cancel stays false and the window closes.
    invoke(&form, [&] {
        form.Form_QueryUnload(cancel, unloadMode);
        if (!cancel) form.Form_Unload(cancel);
    });
    if (cancel && !ending_) return false;
    form.state_ = Form::State::Unloaded;
    form.shutDown();
    for (auto it = loaded_.begin(); it != loaded_.end(); ++it) {
        if (it->form.get() == &form) {
            zombies_.push_back(std::move(it->form));
            loaded_.erase(it);
            break;
        }
    }
    // Outside any handler the window is destroyed here, so form must not be used after this line.
    if (depth_ == 0) sweep();
    if (loaded_.empty() && quitWhenLastUnloaded_ && everLoaded_ && !ending_ && !failed_ &&
        services_.loop)
        services_.loop->quit(0);
    return true;
}

void Forms::End(int exitCode) {
    // The program's end closes every window at once: their query-unload and unload steps
    // do not run (nothing may be cancelled or written on the way out). Their timers stop
    // and their windows hide now; the instances go with the next sweep, or with the registry.
    ending_ = true;
    while (!loaded_.empty()) {
        Entry last = std::move(loaded_.back());
        loaded_.pop_back();
        last.form->state_ = Form::State::Unloaded;
        last.form->shutDown();
        zombies_.push_back(std::move(last.form));
    }
    if (depth_ == 0) sweep();
    ending_ = false;
    if (services_.loop) services_.loop->quit(exitCode);
}

void Forms::watchRegionalFormats() {
    // The regional service may be handed over after the registry was made: watch it from
    // the first window on.
    if (services_.regional == watchedRegional_) return;
    if (watchedRegional_) watchedRegional_->unsubscribe(regionalSubscription_);
    watchedRegional_ = services_.regional;
    if (watchedRegional_)
        regionalSubscription_ = watchedRegional_->subscribe([this] { broadcastSettingsChanged(); });
}

void Forms::broadcastSettingsChanged() {
    auto deliver = [this] {
        std::vector<std::type_index> types;
        for (auto& e : loaded_) types.push_back(e.type);
        // A window may unload another one from its handler: look each one up afresh.
        for (const auto& t : types) {
            for (auto& e : loaded_) {
                if (e.type != t) continue;
                Form* f = e.form.get();
                dispatch(f, [f] { f->Form_SettingsChanged(); });
                // The handler may have changed loaded_, which makes this loop's iterator unusable,
                // so the search stops after one delivery.
                break;
            }
        }
    };
    if (services_.loop) {
        // self_ dies with the registry, so a call still queued then finds the weak pointer empty
        // and does nothing.
        services_.loop->post([weak = std::weak_ptr<Forms*>(self_), deliver] {
            if (weak.lock()) deliver();
        });
    } else {
        deliver();
    }
}

bool Forms::mayRun(const Form* form) const {
    if (failed_) return false;
    return !form || form->state_ != Form::State::Unloaded;
}

void Forms::failWithCurrentException() {
    try {
        // Rethrows the exception being handled, so this works only inside a catch block.
        // RuntimeError is caught ahead of its base std::exception to keep its number: 53 gives
        // "Run-time error '53': " and the description.
        throw;
    } catch (const RuntimeError& e) {
        fail("Run-time error '" + std::to_string(e.number()) + "': " + e.what());
    } catch (const OverflowError& e) {
        fail(std::string("Run-time error '6': ") + e.what());
    } catch (const ConversionError& e) {
        fail(std::string("Run-time error '13': ") + e.what());
    } catch (const std::exception& e) {
        fail(std::string("Run-time error: ") + e.what());
    } catch (...) {
        fail("Run-time error: unknown error");
    }
}

void Forms::fail(const std::string& message) {
    if (failed_) return;
    // Set before the box opens: the loop may keep ticking under a modal box, and handlers and
    // further failures must be turned away meanwhile.
    failed_ = true;
    fatalError_ = message;
    std::cerr << appTitle_ << ": " << message << std::endl;
    if (services_.messages)
        services_.messages->show(message, appTitle_, platform::MsgButtons::OK,
                                 platform::MsgIcon::Critical);
    for (auto& e : loaded_) e.form->shutDown();
    if (services_.loop) services_.loop->quit(1);
}

void Forms::sweep() {
    sweepPosted_ = false;
    if (zombies_.empty()) return;
    // Moved to a local first, so a destructor that unloads another window adds to an empty
    // zombies_ and not to the list being cleared.
    auto dead = std::move(zombies_);
    zombies_.clear();
    dead.clear();
}

void Forms::scheduleSweep() {
    if (zombies_.empty() || sweepPosted_) return;
    if (!services_.loop) {
        sweep();
        return;
    }
    sweepPosted_ = true;
    services_.loop->post([weak = std::weak_ptr<Forms*>(self_)] {
        if (auto self = weak.lock()) {
            // The loop can also run this call inside a handler, for instance while a message box
            // waits; that handler's window may be among the zombies, so nothing is destroyed yet.
            if ((*self)->depth_ == 0) {
                (*self)->sweep();
            } else {
                (*self)->sweepPosted_ = false;  // swept when that handler returns
            }
        }
    });
}

}  // namespace tolvane::ui
