#pragma once
// The bench of the web window tests on the real browser engine: the form registry in virtual
// time with QtWebEngine, a registry store of the test's own, scripted serial ports for the
// GPS device window, and a loopback HTTP server that stands in for the page and map service.
#include <signal.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/serial/ScriptedSerialPorts.h"
#include "platform/settings/IniStore.h"
#include "platform/web/WebEngine.h"
#include "support/FormTestBed.h"
#include "support/HttpServer.h"
#include "support/Peers.h"

namespace tolvane::webtest {

using tolvane::testing::HttpServer;

// A page whose title and colour the test can read back.
inline std::string page(const std::string& title, const std::string& colour) {
    return "<!DOCTYPE html><html><head><title>" + title +
           "</title></head><body style=\"margin:0;background:" + colour +
           "\"><h1 style=\"color:white;font-family:sans-serif\">" + title + "</h1></body></html>";
}

// The processes of a process group (the web host and the engine's processes).
struct Process {
    long pid;
    long parent;
    std::string command;  // the command line, its words separated by blanks
};

inline std::vector<Process> processGroup(long group) {
    std::vector<Process> found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const long pid = entry.toLong(&number);
        if (!number) continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray s = stat.readAll();
        const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
        // state, parent, process group, ...; a zombie is gone already.
        if (fields.size() < 3 || fields[0] == "Z" || fields[2].toLong() != group) continue;
        QFile cmd("/proc/" + entry + "/cmdline");
        cmd.open(QIODevice::ReadOnly);
        found.push_back({pid, fields[1].toLong(), cmd.readAll().replace('\0', ' ').toStdString()});
    }
    return found;
}

inline bool alive(long pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    return s.mid(s.lastIndexOf(')') + 2, 1) != "Z";
}

struct WebBed {
    WebBed() {
        bed.services.registry = &registry;
        bed.services.serial = &serial;
        bed.services.web = &engine;
        http.start();
    }
    ~WebBed() {
        bed.forms.setQuitWhenLastUnloaded(false);
        for (ui::Form* f : bed.forms.loaded()) bed.forms.unload(*f, ui::vbFormCode);
    }
    // Waits (real time, bounded) for the engine, which works in its own process and threads.
    // A generous deadline: the first page starts the web host and its engine, which on a
    // loaded machine under the sanitizers takes far longer than the usual second or two.
    // When it runs out, what the web host and the engine's processes were doing is written
    // to standard error.
    bool waitFor(const std::function<bool()>& pred, int ms = 120000) {
        const bool met = tolvane::testing::pumpUntil(
            bed.loop,
            [&] {
                if (const long h = engine.hostProcessId()) lastHost_ = h;
                return pred();
            },
            ms);
        if (!met) report();
        return met;
    }
    void report() const {
        std::string r = "web bed: waited in vain; web host " + std::to_string(lastHost_) +
                        (engine.hostProcessId() == lastHost_ && lastHost_ ? " running" : " gone") +
                        "; requests to the page server:";
        for (const std::string& q : http.requests()) r += " [" + q + "]";
        r += "\n";
        if (lastHost_)
            for (const Process& p : processGroup(lastHost_)) {
                QFile stat(QString("/proc/%1/stat").arg(p.pid)),
                    wchan(QString("/proc/%1/wchan").arg(p.pid));
                stat.open(QIODevice::ReadOnly);
                wchan.open(QIODevice::ReadOnly);
                const QByteArray s = stat.readAll();
                const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
                r += "  " + std::to_string(p.pid) + " parent " + std::to_string(p.parent) +
                     " state " + (f.isEmpty() ? "?" : f[0].toStdString()) + " cpu " +
                     (f.size() > 12 ? (f[11] + "+" + f[12]).toStdString() : "?") + " wchan " +
                     wchan.readAll().toStdString() + ": " + p.command.substr(0, 200) + "\n";
            }
        fputs(r.c_str(), stderr);
    }
    // The window's inner area as the X server shows it: the pages are windows of the web host
    // inside the program's, which only the screen shows together.
    static QImage onScreen(const ui::Form& f) {
        const QWidget* client = f.clientWidget();
        const QPoint at = client->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), client->width(), client->height())
            .toImage();
    }
    bool requested(const HttpServer& server, const std::string& requestLine) const {
        const auto r = server.requests();
        return std::find(r.begin(), r.end(), requestLine) != r.end();
    }

    QTemporaryDir dir;
    platform::IniStore registry{dir.filePath("registry.ini").toStdString()};
    test::FormTestBed bed;
    platform::ScriptedSerialPorts serial{bed.loop};
    platform::QtWebEngine engine;
    HttpServer http;

  private:
    long lastHost_ = 0;
};

}  // namespace tolvane::webtest
