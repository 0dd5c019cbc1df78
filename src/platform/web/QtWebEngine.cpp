#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>
#include <sstream>

#include "platform/web/WebEngine.h"

#if defined(__SANITIZE_ADDRESS__)
// Chromium inside the engine library frees some objects through a base pointer with a size
// that is not theirs; the sanitizer would stop the program on the first page. That check alone
// is left off, in every program that can show a page; ours are still checked for the rest.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

namespace tolvane::platform {

namespace {

class QtBrowserView : public BrowserView {
  public:
    QtBrowserView() : view_(new QWebEngineView) {
        connections_.push_back(
            QObject::connect(view_, &QWebEngineView::loadFinished, view_, [this](bool ok) {
                if (onLoadFinished) onLoadFinished(ok);
            }));
        connections_.push_back(QObject::connect(
            view_, &QWebEngineView::renderProcessTerminated, view_,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                if (!onPageProcessEnded) return;
                const char* how = status == QWebEnginePage::CrashedTerminationStatus  ? "crashed"
                                  : status == QWebEnginePage::KilledTerminationStatus ? "was killed"
                                                                                      : "ended";
                onPageProcessEnded(std::string("the page process ") + how + " (code " +
                                   std::to_string(code) + ")");
            }));
    }
    ~QtBrowserView() override {
        // The widget goes with its parent; from now on its signals reach nothing here.
        for (const auto& c : connections_) QObject::disconnect(c);
        if (view_ && !view_->parent()) delete view_.data();
    }

    QWidget* widget() const override { return view_.data(); }
    void navigate(const std::string& address) override {
        if (view_) view_->load(QUrl::fromUserInput(QString::fromStdString(address)));
    }
    std::string url() const override {
        return view_ ? view_->url().toString().toStdString() : std::string();
    }
    std::string title() const override {
        return view_ ? view_->title().toStdString() : std::string();
    }
    long pageProcessId() const override {
        return view_ ? static_cast<long>(view_->page()->renderProcessPid()) : 0;
    }

  private:
    QPointer<QWebEngineView> view_;
    std::vector<QMetaObject::Connection> connections_;
};

bool hasSwitch(const std::string& flags, const std::string& sw) {
    std::istringstream in(flags);
    std::string word;
    while (in >> word)
        if (word == sw || word.rfind(sw + "=", 0) == 0) return true;
    return false;
}

}  // namespace

std::string QtWebEngine::chromiumFlags(const std::string& existing, bool root) {
    std::string flags = existing;
    std::istringstream in(std::string(kQuietSwitches) + (root ? " --no-sandbox" : ""));
    std::string sw;
    while (in >> sw) {
        if (hasSwitch(flags, sw)) continue;
        if (!flags.empty()) flags += ' ';
        flags += sw;
    }
    return flags;
}

std::string QtWebEngine::pageProcessPath() {
    if (const char* p = std::getenv("QTWEBENGINEPROCESS_PATH"); p && *p) return p;
    return QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath).toStdString() +
           "/QtWebEngineProcess";
}

QtWebEngine::QtWebEngine() {
    const char* existing = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const std::string flags = chromiumFlags(existing ? existing : "", geteuid() == 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

std::unique_ptr<BrowserView> QtWebEngine::createView(std::string* why) {
    auto refuse = [why](std::string reason) -> std::unique_ptr<BrowserView> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return refuse("the program has no windows");
    if (QGuiApplication::platformName() == QLatin1String("minimal"))
        return refuse("there is no display to draw pages on");
    // Without its page process the engine ends the whole program on the first page, so its
    // absence is found here.
    const std::string process = pageProcessPath();
    if (access(process.c_str(), X_OK) != 0)
        return refuse("the browser engine's page process " + process + " is not installed");
    return std::make_unique<QtBrowserView>();
}

}  // namespace tolvane::platform
