#pragma once
// The browser engine that the browser control shows its pages with. The real one is
// QtWebEngine (Chromium); the test double records where it was sent and shows no page.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::platform {

// One page view of the engine. Its widget belongs to whoever parents it (the control's
// frame); the view only watches it.
class BrowserView {
  public:
    virtual ~BrowserView() = default;
    virtual QWidget* widget() const = 0;
    // Starts loading address; the load goes on in the background and ends in onLoadFinished.
    virtual void navigate(const std::string& address) = 0;
    // The address of the page shown or being loaded, and its title once the page has one.
    virtual std::string url() const = 0;
    virtual std::string title() const = 0;
    // The process id of the engine's page process, 0 when there is none (for tests).
    virtual long pageProcessId() const { return 0; }

    // A load ended: true when the page came, false when it failed (the engine shows its own
    // error page then).
    std::function<void(bool ok)> onLoadFinished;
    // The engine's page process went away (crashed or killed): the page is gone, with why.
    std::function<void(const std::string& why)> onPageProcessEnded;
};

class WebEngine {
  public:
    virtual ~WebEngine() = default;
    // A new view; null, with the reason in *why, when the engine cannot run here.
    virtual std::unique_ptr<BrowserView> createView(std::string* why) = 0;
};

class WebHost;

// QtWebEngine (Chromium), in a process of its own: the web host (TOLVANEGPSTime-web, built
// beside the program) starts with the first page view and ends a few seconds after the last
// one has gone, so that the engine, its OpenGL and their memory are held only while a web
// window is open. Its pages are X11 windows placed inside the browser controls. Chromium's
// command line is fixed when the host starts: the switches below are added to
// QTWEBENGINE_CHROMIUM_FLAGS, and --no-sandbox only when the program runs as root (Chromium
// refuses to start as root with its sandbox on).
class QtWebEngine : public WebEngine {
  public:
    // Keeps Chromium from reaching the network on its own (updates, sync, first-run checks):
    // the only traffic is that of the pages shown. Its log holds errors only.
    static constexpr const char* kQuietSwitches =
        "--disable-background-networking --disable-component-update --disable-sync "
        "--no-first-run --disable-default-apps --disable-domain-reliability --no-pings "
        "--disable-breakpad --log-level=3";

    // hostProgram: the web host to start; empty for the one beside the running program.
    explicit QtWebEngine(std::string hostProgram = {});
    ~QtWebEngine() override;
    std::unique_ptr<BrowserView> createView(std::string* why) override;

    // The web host's process id while it runs, else 0 (for tests).
    long hostProcessId() const;

    // The switches that the host starts Chromium with, given those already in the
    // environment and whether the program runs as root.
    static std::string chromiumFlags(const std::string& existing, bool root);
    // The engine's page process program: QTWEBENGINEPROCESS_PATH when set, else the one
    // installed with Qt.
    static std::string pageProcessPath();
    // The web host beside the running program.
    static std::string hostProgramBeside();

  private:
    std::shared_ptr<WebHost> host_;
};

}  // namespace tolvane::platform
