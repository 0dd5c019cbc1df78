// TOLVANEGPSTime-web: the program's web host. The program starts it with its first web
// window and ends it with its last, so that the browser engine (Chromium), its OpenGL and the
// memory they take come and go with the windows that need them. Each page view is a window of
// this process placed inside the program's browser control (an X11 child window); the two
// talk through lines on this process's standard input and output (platform/web/
// WebHostProtocol.h). Everything this process and Chromium would write to standard output goes
// to standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>
#include <map>
#include <set>

#include "platform/web/WebHostProtocol.h"

using namespace tolvane::platform::webhost;

#if defined(__SANITIZE_ADDRESS__)
// Chromium inside the engine library frees some objects through a base pointer with a size
// that is not theirs; the sanitizer would stop the host on the first page. That check alone is
// left off here; the rest is still checked.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

namespace {

int replyFd = -1;

void reply(const QByteArrayList& words) {
    const QByteArray line = encodeLine(words);
    const char* p = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(replyFd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the program has gone; stdin's end follows
        p += n;
        left -= n;
    }
}

struct View {
    QPointer<QWebEngineView> view;
    QWindow* parent = nullptr;  // the program's window around the page
};

class Host {
  public:
    Host() {
        zygoteWatch_.setInterval(1000);
        QObject::connect(&zygoteWatch_, &QTimer::timeout, [this] { watchZygotes(); });
        zygoteWatch_.start();
    }
    ~Host() {
        for (auto& [id, v] : views_) drop(v);
    }

    void handle(const QByteArrayList& w) {
        if (w.isEmpty()) return;
        const QByteArray& what = w[0];
        const int id = w.size() > 1 ? w[1].toInt() : 0;
        if (what == "create" && w.size() >= 5) {
            create(id, w[2].toULongLong(), w[3].toInt(), w[4].toInt());
        } else if (what == "navigate" && w.size() >= 3) {
            if (QWebEngineView* v = find(id)) v->load(QUrl::fromUserInput(QString::fromUtf8(w[2])));
        } else if (what == "resize" && w.size() >= 4) {
            if (QWebEngineView* v = find(id)) v->resize(w[2].toInt(), w[3].toInt());
        } else if (what == "close") {
            auto it = views_.find(id);
            if (it != views_.end()) {
                drop(it->second);
                views_.erase(it);
            }
            reply({"closed", word(id)});
        }
    }

  private:
    QWebEngineView* find(int id) {
        auto it = views_.find(id);
        return it == views_.end() ? nullptr : it->second.view.data();
    }

    static void drop(View& v) {
        delete v.view.data();
        delete v.parent;
    }

    void create(int id, WId parentWindow, int width, int height) {
        View& slot = views_[id];
        drop(slot);
        auto* v = new QWebEngineView;
        v->setWindowFlags(Qt::FramelessWindowHint);
        v->setAttribute(Qt::WA_NativeWindow);
        v->resize(width, height);
        v->winId();
        slot.parent = QWindow::fromWinId(parentWindow);
        if (slot.parent) v->windowHandle()->setParent(slot.parent);
        v->show();
        slot.view = v;
        QWebEnginePage* page = v->page();
        QObject::connect(v, &QWebEngineView::loadFinished, v, [this, v, id](bool ok) {
            // A page process is there, so are the zygotes it came from: noted now, they are
            // missed if they go before the next look.
            watchZygotes();
            reply({"process", word(id), word(v->page()->renderProcessPid())});
            reply({"loaded", word(id), word(ok ? 1 : 0), word(v->url().toString()),
                   word(v->title())});
        });
        auto location = [v, id] {
            reply({"location", word(id), word(v->url().toString()), word(v->title())});
        };
        QObject::connect(v, &QWebEngineView::urlChanged, v, location);
        QObject::connect(v, &QWebEngineView::titleChanged, v, location);
        QObject::connect(page, &QWebEnginePage::renderProcessPidChanged, v, [id](qint64 pid) {
            reply({"process", word(id), word(pid)});
        });
        QObject::connect(
            v, &QWebEngineView::renderProcessTerminated, v,
            [id](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                const char* how = status == QWebEnginePage::CrashedTerminationStatus  ? "crashed"
                                  : status == QWebEnginePage::KilledTerminationStatus ? "was killed"
                                                                                      : "ended";
                reply({"ended", word(id),
                       word(QString("the page process %1 (code %2)").arg(how).arg(code))});
                reply({"process", word(id), word(0)});
            });
    }

    // Chromium forks its page processes from a zygote process. Once that has gone no new page
    // can be made, and the pages still shown live on in orphaned processes: the program is
    // told, and ends this process with all of Chromium's, to start afresh with the next page.
    void watchZygotes() {
        std::set<long> now;
        const QDir task(QStringLiteral("/proc/self/task"));
        for (const QString& t : task.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(task.filePath(t + "/children"));
            if (!children.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& pid : children.readAll().split(' ')) {
                const long p = pid.trimmed().toLong();
                if (p <= 0) continue;
                QFile cmd(QString("/proc/%1/cmdline").arg(p));
                QFile stat(QString("/proc/%1/stat").arg(p));
                if (!cmd.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly)) continue;
                const QByteArray s = stat.readAll();
                const qsizetype close = s.lastIndexOf(')');
                const bool zombie = close > 0 && s.mid(close + 2, 1) == "Z";
                if (!zombie && cmd.readAll().contains("--type=zygote")) now.insert(p);
            }
        }
        if (ended_) return;
        for (long p : zygotes_)
            if (!now.count(p)) {
                ended_ = true;
                zygoteWatch_.stop();
                reply({"engine-ended", word(QStringLiteral("the browser engine's zygote process "
                                                           "ended"))});
                return;
            }
        zygotes_ = std::move(now);
    }

    std::map<int, View> views_;
    std::set<long> zygotes_;
    bool ended_ = false;
    QTimer zygoteWatch_;
};

// True when D-Bus would find no session bus: neither an address in the environment nor the
// bus socket in the user's runtime folder.
bool noSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return false;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() || !QFile::exists(runtime + QStringLiteral("/bus"));
}

}  // namespace

int main(int argc, char** argv) {
    // Ends with the program, however the program ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) return 1;
    // The replies keep standard output to themselves.
    replyFd = dup(STDOUT_FILENO);
    fcntl(replyFd, F_SETFD, FD_CLOEXEC);
    dup2(STDERR_FILENO, STDOUT_FILENO);

    // Without a session bus in the environment, D-Bus starts one for the display itself: Qt's
    // D-Bus thread forks a child to run dbus-launch while the engine's threads are at work,
    // and waits for that child. A child forked at a moment when another thread holds a lock it
    // then needs (under the address sanitizer, its allocator's) never gets to run the
    // launcher, and this process waits for it with the first page unloaded. Pages need no
    // session bus, so the host makes none: no bus at all says so at once.
    if (noSessionBus()) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // The engine's start-up report and the pages' console are not for users: only warnings
    // and errors of the engine itself reach standard error.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false\n"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Page windows draw through the graphics stack from the start: otherwise the first page
    // makes Qt make its window again, as a top-level window outside the program's.
    qputenv("QT_WIDGETS_RHI", "1");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TOLVANEGPSTime"));
    QApplication::setQuitOnLastWindowClosed(false);
    // The web page window's page is a video player that starts by itself.
    QWebEngineProfile::defaultProfile()->settings()->setAttribute(
        QWebEngineSettings::PlaybackRequiresUserGesture, false);

    auto* host = new Host;
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) return;
            input.setEnabled(false);
            QCoreApplication::quit();  // the program has no more pages for us
            return;
        }
        pending.append(buf, n);
        qsizetype eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(eol);
            pending.remove(0, eol + 1);
            host->handle(decodeLine(line));
        }
    });
    const int rc = QApplication::exec();
    delete host;  // the pages go before the engine's profile
    return rc;
}
