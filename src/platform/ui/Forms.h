#pragma once
// The registry of windows: one per program. A window is created on first reference (get,
// show) and destroyed by unloading it; a later reference creates it again, hidden, with its
// controls at their design values and its load step run again. Variables that must outlive
// one instance of a window live in state<S>(), kept for the whole run.
//
// Every handler (click, tick, load, unload) runs through this registry's guard: an
// exception that escapes a handler ends the program with an error message box (the error
// rule); fatalError() tells a test that it happened.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Services.h"

namespace tolvane::ui {

class Form;
class Forms;

// Handed by the registry to a window's constructor; only the registry makes one, so only
// the registry creates windows.
class FormContext {
  public:
    Forms& forms() const { return forms_; }

  private:
    friend class Forms;
    explicit FormContext(Forms& forms) : forms_(forms) {}
    Forms& forms_;
};

// The screen, in twips (15 to a pixel), and its available area in pixels: what panels and
// docks leave free, where a maximised window goes and which no window may outgrow.
struct Screen {
    static constexpr int kTwipsPerPixel = 15;
    int widthPx = 1920;
    int heightPx = 1080;
    int availableLeftPx = 0;
    int availableTopPx = 0;
    int availableWidthPx = 1920;
    int availableHeightPx = 1080;
    int Width() const { return widthPx * kTwipsPerPixel; }
    int Height() const { return heightPx * kTwipsPerPixel; }
    int TwipsPerPixelX() const { return kTwipsPerPixel; }
    int TwipsPerPixelY() const { return kTwipsPerPixel; }
};

// Why a window is unloaded (what Form_QueryUnload receives).
inline constexpr int vbFormControlMenu = 0;  // the close box
inline constexpr int vbFormCode = 1;         // Unload from code
inline constexpr int vbAppWindows = 2;       // the session ends
inline constexpr int vbAppTaskManager = 3;

// The services handed over must outlive the registry (make them first, destroy them last).
class Forms {
  public:
    explicit Forms(platform::Services& services, std::string appTitle = "TOLVANEGPSTime");
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

    // The window of type F, created hidden (and its Form_Load run) when it is not loaded.
    template <class F>
    F& get() {
        static_assert(std::is_base_of_v<Form, F>, "a window derives from ui::Form");
        if (Form* f = find(typeid(F))) return static_cast<F&>(*f);
        return static_cast<F&>(load(typeid(F), [](FormContext& ctx) -> std::unique_ptr<Form> {
            return std::make_unique<F>(ctx);
        }));
    }
    // Shows the window of type F, loading it first when needed.
    template <class F>
    F& show() {
        F& f = get<F>();
        f.Show();
        return f;
    }
    // Unloads the window of type F when it is loaded (Form_QueryUnload and Form_Unload run and
    // may cancel). Returns false when it stays loaded.
    template <class F>
    bool unload() {
        Form* f = find(typeid(F));
        return f ? unload(*f, vbFormCode) : true;
    }
    template <class F>
    bool isLoaded() const {
        return findConst(typeid(F)) != nullptr;
    }
    // Variables of a window kept for the whole run, outside its instances.
    template <class S>
    S& state() {
        auto& slot = states_[std::type_index(typeid(S))];
        if (!slot) slot = std::make_shared<S>();
        return *static_cast<S*>(slot.get());
    }

    // Unloads form (used by Form::Unload and the close box).
    bool unload(Form& form, int unloadMode);
    // The loaded windows, in load order.
    std::vector<Form*> loaded() const;
    // Closes every window at once, without their Form_QueryUnload and Form_Unload steps,
    // and ends the loop: the program's end.
    void End(int exitCode = 0);
    // Tells every loaded window that the regional settings changed (Form_SettingsChanged),
    // after the current handler has returned. Changes made through services().regional are
    // broadcast this way by themselves.
    void broadcastSettingsChanged();

    platform::Services& services() { return services_; }
    const std::string& appTitle() const { return appTitle_; }
    const Screen& screen() const { return screen_; }
    // The whole screen (its available area becomes the whole of it), then, where panels take
    // a part, the area left free.
    void setScreenSizePx(int widthPx, int heightPx);
    void setAvailableAreaPx(int leftPx, int topPx, int widthPx, int heightPx);
    // Whether the loop is told to quit once the last window is unloaded (default true).
    void setQuitWhenLastUnloaded(bool on) { quitWhenLastUnloaded_ = on; }

    // The guard. dispatch: an event from the loop or the user (a tick, a click on screen):
    // an escaping exception is the error rule. invoke: an event raised by code (a button
    // pressed in code, a load step): inside a handler it runs in place and an exception goes
    // to the caller; outside any handler it is guarded like dispatch.
    template <class Fn>
    void dispatch(Form* form, Fn&& fn) {
        if (!mayRun(form)) return;
        Depth depth(*this);
        try {
            std::forward<Fn>(fn)();
        } catch (...) {
            failWithCurrentException();
        }
    }
    template <class Fn>
    void invoke(Form* form, Fn&& fn) {
        if (depth_ > 0) {
            if (failed_) return;
            Depth depth(*this);
            std::forward<Fn>(fn)();
        } else {
            dispatch(form, std::forward<Fn>(fn));
        }
    }
    bool inHandler() const { return depth_ > 0; }

    // The error rule: shows "Run-time error: <message>" in a critical box titled with the
    // program's title, stops every further handler and quits the loop with code 1.
    void fail(const std::string& message);
    bool failed() const { return failed_; }
    const std::string& fatalError() const { return fatalError_; }

  private:
    struct Entry {
        std::type_index type;
        std::unique_ptr<Form> form;
    };
    class Depth {
      public:
        explicit Depth(Forms& f) : f_(f) { ++f_.depth_; }
        ~Depth() {
            if (--f_.depth_ == 0) f_.scheduleSweep();
        }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;

      private:
        Forms& f_;
    };

    Form* find(const std::type_info& type);
    const Form* findConst(const std::type_info& type) const;
    Form& load(const std::type_info& type,
               const std::function<std::unique_ptr<Form>(FormContext&)>& make);
    bool mayRun(const Form* form) const;
    void failWithCurrentException();
    void sweep();
    // Destroys unloaded windows from the loop, once the event that unloaded them (perhaps
    // a tick of one of their own timers) has fully returned.
    void scheduleSweep();
    void watchRegionalFormats();

    platform::Services& services_;
    std::string appTitle_;
    Screen screen_;
    std::vector<Entry> loaded_;
    std::vector<std::unique_ptr<Form>> zombies_;  // unloaded, destroyed once no handler runs
    struct TypeHash {
        std::size_t operator()(const std::type_index& t) const { return t.hash_code(); }
    };
    std::unordered_map<std::type_index, std::shared_ptr<void>, TypeHash> states_;
    int depth_ = 0;
    bool failed_ = false;
    std::string fatalError_;
    bool quitWhenLastUnloaded_ = true;
    bool everLoaded_ = false;
    bool ending_ = false;
    bool sweepPosted_ = false;
    platform::RegionalFormats* watchedRegional_ = nullptr;
    int regionalSubscription_ = 0;
    std::shared_ptr<Forms*> self_ = std::make_shared<Forms*>(this);  // for posted calls
};

}  // namespace tolvane::ui
