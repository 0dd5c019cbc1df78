#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QProcess>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

#include "platform/web/WebEngine.h"
#include "platform/web/WebHostProtocol.h"

namespace tolvane::platform {

namespace {

using webhost::word;

// How long the web host may take to end by itself once its last page has gone.
constexpr int kHostEndGraceMs = 5000;
// How long the frame of a closed page waits for the host to say it has closed the page.
constexpr int kCloseAnswerMs = 2000;

bool hasSwitch(const std::string& flags, const std::string& sw) {
    std::istringstream in(flags);
    std::string w;
    while (in >> w)
        if (w == sw || w.rfind(sw + "=", 0) == 0) return true;
    return false;
}

// Ends what is left of a web host: the host and every process it started (Chromium's zygote
// and page processes share its process group).
void endGroup(qint64 pid) {
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace

class HostedView;

// One page view: a native window of the program that the host places its page window in.
class HostFrame : public QWidget {
  public:
    std::function<void(int, int)> onResize;

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (onResize) onResize(e->size().width(), e->size().height());
    }
};

// The web host process of the engine, started with the first page view and ended with the
// last; a host that ends by accident (or whose engine can make no more pages) takes its views'
// pages with it, and the next load starts a new one.
class WebHost {
  public:
    explicit WebHost(std::string program) : program_(std::move(program)) {}
    ~WebHost();

    const std::string& program() const { return program_; }

    int add(HostedView* v) {
        views_[++lastId_] = v;
        return lastId_;
    }
    void remove(int id) {
        views_.erase(id);
        if (views_.empty()) retire();
    }
    // The host's generation: bumped at each start, so that views know whom they were made in.
    int generation() const { return generation_; }
    bool running() const { return process_ != nullptr; }
    qint64 processId() const { return process_ ? process_->processId() : 0; }
    void send(const QByteArrayList& words) {
        if (process_) process_->write(webhost::encodeLine(words));
    }
    // Starts a host when none runs; false when it cannot.
    bool ensure();
    // Keeps the frame of a page the host has been told to close: the host's page window lives
    // inside it until the host says "closed" (or the host ends, or gives no answer in time).
    void keepUntilClosed(int id, std::unique_ptr<HostFrame> frame);

  private:
    void onOutput();
    void onLine(const QByteArrayList& w);
    void lost(const std::string& why);
    // The last page went: the host is asked to end (its input closed) and ended if it stays.
    void retire();
    static void finish(QProcess* p, int ms) {
        QObject::disconnect(p, nullptr, nullptr, nullptr);
        const qint64 pid = p->processId();
        p->closeWriteChannel();
        if (p->state() != QProcess::NotRunning && !p->waitForFinished(ms)) endGroup(pid);
        endGroup(pid);
        delete p;
    }

    std::string program_;
    QProcess* process_ = nullptr;
    std::map<QProcess*, int> ending_;
    QByteArray pending_;
    std::map<int, HostedView*> views_;
    // Frames of closed pages, with the host process that holds their page windows.
    struct Closing {
        QProcess* in = nullptr;
        std::unique_ptr<HostFrame> frame;
    };
    std::map<int, Closing> closing_;
    void release(int id) { closing_.erase(id); }
    void releaseAllIn(QProcess* p);
    int lastId_ = 0;
    int generation_ = 0;
};

class HostedView : public BrowserView {
  public:
    explicit HostedView(std::shared_ptr<WebHost> host)
        : keep_(std::move(host)), host_(*keep_), frame_(new HostFrame) {
        frame_->setAttribute(Qt::WA_NativeWindow);
        frame_->setAttribute(Qt::WA_DontCreateNativeAncestors);
        // The control's white until the host's page window covers it.
        frame_->setAutoFillBackground(true);
        frame_->onResize = [this](int w, int h) {
            if (made()) host_.send({"resize", word(id_), word(w), word(h)});
        };
        id_ = host_.add(this);
    }
    ~HostedView() override {
        const bool inHost = made();
        if (frame_) {
            frame_->onResize = nullptr;
            if (inHost) {
                // The host's page window lives inside the frame until the host has closed it:
                // the host keeps the frame till then (and frees it when it goes itself, at the
                // latest).
                frame_->hide();
                frame_->setParent(nullptr);
                host_.keepUntilClosed(id_, std::unique_ptr<HostFrame>(frame_.data()));
            } else if (!frame_->parent()) {
                delete frame_.data();
            }
        }
        // Told before the host learns that this was its last page and is asked to end.
        if (inHost) host_.send({"close", word(id_)});
        host_.remove(id_);
    }

    QWidget* widget() const override { return frame_.data(); }
    void navigate(const std::string& address) override {
        url_ = address;
        if (!host_.ensure()) {
            lost("the web host program cannot start");
            return;
        }
        if (!made()) {
            madeIn_ = host_.generation();
            host_.send({"create", word(id_), word(static_cast<qint64>(frame_->winId())),
                        word(frame_->width()), word(frame_->height())});
        }
        host_.send({"navigate", word(id_), word(QString::fromStdString(address))});
    }
    std::string url() const override { return url_; }
    std::string title() const override { return title_; }
    long pageProcessId() const override { return pid_; }

    void loaded(bool ok, std::string url, std::string title) {
        url_ = std::move(url);
        title_ = std::move(title);
        if (onLoadFinished) onLoadFinished(ok);
    }
    void located(std::string url, std::string title) {
        if (!url.empty()) url_ = std::move(url);
        title_ = std::move(title);
    }
    void process(long pid) { pid_ = pid; }
    void lost(const std::string& why) {
        pid_ = 0;
        if (onPageProcessEnded) onPageProcessEnded(why);
    }
    void closed() {
        if (frame_ && !frame_->parent()) frame_->deleteLater();
    }

  private:
    bool made() const { return madeIn_ == host_.generation() && host_.running(); }

    std::shared_ptr<WebHost> keep_;  // the host outlives its views, whatever goes first
    WebHost& host_;
    QPointer<HostFrame> frame_;
    int id_ = 0;
    int madeIn_ = -1;
    std::string url_, title_;
    long pid_ = 0;
};

WebHost::~WebHost() {
    const auto ending = std::move(ending_);
    ending_.clear();
    for (auto& [p, _] : ending) finish(p, 1000);
    if (process_) finish(std::exchange(process_, nullptr), 2000);
    // No host is left to hold a page window in them.
    closing_.clear();
}

void WebHost::keepUntilClosed(int id, std::unique_ptr<HostFrame> frame) {
    if (!process_) return;  // no host holds the page's window any more: the frame goes now
    // A host that never answers is not waited for long: its page window goes with the frame.
    QTimer::singleShot(kCloseAnswerMs, frame.get(), [this, id] { release(id); });
    closing_[id] = Closing{process_, std::move(frame)};
}

void WebHost::releaseAllIn(QProcess* p) {
    for (auto it = closing_.begin(); it != closing_.end();)
        it = it->second.in == p ? closing_.erase(it) : std::next(it);
}

bool WebHost::ensure() {
    if (process_) return true;
    auto* p = new QProcess;
    p->setProgram(QString::fromStdString(program_));
    p->setInputChannelMode(QProcess::ManagedInputChannel);
    p->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // The host and Chromium's processes form a group that can be ended as one.
    p->setChildProcessModifier([] { ::setpgid(0, 0); });
    // Standard error is the program's: the engine's errors reach the user.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [this, p] {
        if (p == process_) onOutput();
    });
    QObject::connect(p, &QProcess::finished, p, [this, p](int code, QProcess::ExitStatus how) {
        if (p == process_)
            lost(how == QProcess::CrashExit
                     ? "the browser engine crashed"
                     : "the browser engine ended (code " + std::to_string(code) + ")");
        if (auto it = ending_.find(p); it != ending_.end()) {
            endGroup(it->second);
            ending_.erase(it);
            releaseAllIn(p);
            p->deleteLater();
        }
    });
    p->start();
    if (!p->waitForStarted(5000)) {
        delete p;
        return false;
    }
    process_ = p;
    pending_.clear();
    ++generation_;
    return true;
}

void WebHost::onOutput() {
    pending_ += process_->readAllStandardOutput();
    qsizetype eol;
    while (process_ && (eol = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(eol);
        pending_.remove(0, eol + 1);
        onLine(webhost::decodeLine(line));
    }
}

void WebHost::onLine(const QByteArrayList& w) {
    if (w.isEmpty()) return;
    if (w[0] == "engine-ended") {
        lost(w.size() > 1 ? w[1].toStdString() : "the browser engine ended");
        return;
    }
    if (w.size() < 2) return;
    if (w[0] == "closed" && closing_.count(w[1].toInt())) {
        release(w[1].toInt());
        return;
    }
    auto it = views_.find(w[1].toInt());
    if (it == views_.end()) return;
    HostedView* v = it->second;
    auto text = [&](int i) { return i < w.size() ? QString::fromUtf8(w[i]).toStdString() : ""; };
    if (w[0] == "loaded")
        v->loaded(w.size() > 2 && w[2] == "1", text(3), text(4));
    else if (w[0] == "location")
        v->located(text(2), text(3));
    else if (w[0] == "process" && w.size() > 2)
        v->process(w[2].toLong());
    else if (w[0] == "ended")
        v->lost(text(2));
    else if (w[0] == "closed")
        v->closed();
}

void WebHost::lost(const std::string& why) {
    // Whatever is left of the host goes, its page processes too; the process is let go of
    // once it has ended.
    QProcess* p = process_;
    process_ = nullptr;
    ending_[p] = p->processId();
    endGroup(p->processId());
    pending_.clear();
    // A view may be deleted by its window in reply; walk a copy.
    const auto views = views_;
    for (auto& [id, v] : views)
        if (views_.count(id)) v->lost(why);
}

void WebHost::retire() {
    if (!process_) return;
    QProcess* p = process_;
    process_ = nullptr;
    ending_[p] = p->processId();
    p->closeWriteChannel();
    QTimer::singleShot(kHostEndGraceMs, p, [p] { endGroup(p->processId()); });
}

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

std::string QtWebEngine::hostProgramBeside() {
    return QCoreApplication::applicationDirPath().toStdString() + "/TOLVANEGPSTime-web";
}

QtWebEngine::QtWebEngine(std::string hostProgram) {
    const char* existing = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const std::string flags = chromiumFlags(existing ? existing : "", geteuid() == 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
    host_ = std::make_shared<WebHost>(hostProgram.empty() ? hostProgramBeside() : hostProgram);
}

QtWebEngine::~QtWebEngine() = default;

long QtWebEngine::hostProcessId() const {
    return static_cast<long>(host_->processId());
}

std::unique_ptr<BrowserView> QtWebEngine::createView(std::string* why) {
    auto refuse = [why](std::string reason) -> std::unique_ptr<BrowserView> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return refuse("the program has no windows");
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("minimal") || platform == QLatin1String("offscreen"))
        return refuse("there is no display to draw pages on");
    // Pages are windows of the web host placed inside the program's: X11 windows.
    if (platform != QLatin1String("xcb"))
        return refuse("pages are shown only on an X11 display (QT_QPA_PLATFORM=xcb)");
    // Without its page process the engine ends the web host on the first page, so its absence
    // is found here.
    const std::string process = pageProcessPath();
    if (access(process.c_str(), X_OK) != 0)
        return refuse("the browser engine's page process " + process + " is not installed");
    if (access(host_->program().c_str(), X_OK) != 0)
        return refuse("the web host program " + host_->program() + " is not installed");
    return std::make_unique<HostedView>(host_);
}

}  // namespace tolvane::platform
