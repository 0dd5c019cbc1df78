#pragma once
// The bench of the web window tests with the recording browser engine: the form registry in
// virtual time, a registry store of the test's own, scripted serial ports for the GPS device
// window, and the map and page addresses pointed at 127.0.0.1.
#include <QTemporaryDir>
#include <string>

#include "platform/serial/ScriptedSerialPorts.h"
#include "platform/settings/IniStore.h"
#include "platform/web/RecordingWebEngine.h"
#include "platform/web/WebEngine.h"
#include "support/FormTestBed.h"
#include "views/WebAddresses.h"

namespace tolvane::webtest {

inline constexpr const char* kPage = "http://127.0.0.1:9/embed/video?autoplay=1";
inline constexpr const char* kMaps = "http://127.0.0.1:9";
inline constexpr const char* kLocate = "http://127.0.0.1:10";

struct WebViewsBed {
    WebViewsBed() {
        bed.services.registry = &registry;
        bed.services.serial = &serial;
        bed.services.web = &engine;
        auto& a = bed.forms.state<views::WebAddresses>();
        a.webPage = kPage;
        a.mapService = kMaps;
        a.mapLocateService = kLocate;
    }
    ~WebViewsBed() {
        bed.forms.setQuitWhenLastUnloaded(false);
        for (ui::Form* f : bed.forms.loaded()) bed.forms.unload(*f, ui::vbFormCode);
    }

    QTemporaryDir dir;
    platform::IniStore registry{dir.filePath("registry.ini").toStdString()};
    test::FormTestBed bed;
    platform::ScriptedSerialPorts serial{bed.loop};
    platform::RecordingWebEngine engine;
};

}  // namespace tolvane::webtest
