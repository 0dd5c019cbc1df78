#pragma once
// The browser control that windows place: a page view of the program's browser engine
// (services().web). When the engine cannot run here (no engine, no display, its page
// process missing) or its page process goes away, the control shows why in place of the
// page, and the window and the program go on. A page that does not answer within
// kNoAnswerMs is said so in its place while it goes on loading, and a load that fails says
// which address could not be loaded.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Control.h"

class QLabel;
class QStackedLayout;

namespace tolvane::platform {
class BrowserView;
class Timer;
}  // namespace tolvane::platform

namespace tolvane::ui {

class WebBrowser : public Control {
  public:
    static constexpr int kNoAnswerMs = 15000;

    WebBrowser(Container& c, std::string name);
    ~WebBrowser() override;
    const char* TypeName() const override { return "WebBrowser"; }

    // Starts loading address and returns at once; false when there is no engine to load it
    // with (the control already shows why).
    bool Navigate(const std::string& address);
    // The address of the page shown or being loaded, and the page's title.
    std::string LocationURL() const;
    std::string LocationName() const;

    // Whether the control has a page view; if not, or once the page process has gone,
    // StatusText() is the text shown in place of the page.
    bool Available() const;
    const std::string& StatusText() const { return status_; }
    // Loads ended so far, and whether the last one brought its page.
    int LoadsFinished() const { return loadsFinished_; }
    bool LastLoadOk() const { return lastLoadOk_; }
    // The engine's page process, 0 when there is none (for tests).
    long PageProcessId() const;
    // A load ended (true: the page came).
    void onDocumentComplete(std::function<void(bool ok)> fn) { documentComplete_ = std::move(fn); }

  private:
    void showStatus(const std::string& text);
    void showPage();

    std::unique_ptr<platform::BrowserView> view_;
    QLabel* message_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    std::unique_ptr<platform::Timer> noAnswer_;
    std::string address_;
    std::string status_;
    int loadsFinished_ = 0;
    bool lastLoadOk_ = false;
    std::function<void(bool)> documentComplete_;
};

}  // namespace tolvane::ui
