#pragma once
// The bench of the web window tests on the real browser engine: the form registry in virtual
// time with QtWebEngine, a registry store of the test's own, scripted serial ports for the
// GPS device window, and a loopback HTTP server that stands in for the page and map service.
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <string>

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
    bool waitFor(const std::function<bool()>& pred, int ms = 30000) {
        return tolvane::testing::pumpUntil(bed.loop, pred, ms);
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
};

}  // namespace tolvane::webtest
