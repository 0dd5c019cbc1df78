// The program: starts the Qt application with the real platform services and opens the
// splash window, which brings up the time server hub.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <iostream>

#include "app/Windows.h"
#include "hub/frmSplash.h"
#ifdef TOLVANE_PEER_HOST
#include "app/OwnPeers.h"
#endif
#include "platform/Services.h"
#include "platform/clock/LinuxClock.h"
#include "platform/desktop/Desktop.h"
#include "platform/diag/Diagnostics.h"
#include "platform/feed/Feeds.h"
#include "platform/files/TextFiles.h"
#include "platform/folders/PictureFolders.h"
#include "platform/loop/QtLoop.h"
#include "platform/media/QtMedia.h"
#include "platform/net/QtNetwork.h"
#include "platform/power/PowerStatus.h"
#include "platform/regional/RegionalFormats.h"
#include "platform/serial/LinuxSerialPorts.h"
#include "platform/settings/IniStore.h"
#include "platform/signals/TerminationSignals.h"
#include "platform/sound/SoundOutput.h"
#include "platform/speech/Speech.h"
#include "platform/timezone/TimeZoneService.h"
#include "platform/ui/Ui.h"
#include "platform/web/WebEngine.h"

using namespace tolvane;

namespace {

// Windows hand their widgets to the loop for deletion; the browser engine wants its pages
// gone before the application, so whatever is left is deleted before the application ends.
struct FlushDeferredDeletes {
    ~FlushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Windows end the program by unloading (the registry quits when the last one goes).
    QApplication::setQuitOnLastWindowClosed(false);
    // The hub's menu bar carries eight menus across a window of fixed width: a slightly
    // smaller font keeps them all on the bar.
    QFont menuFont = QApplication::font("QMenuBar");
    if (menuFont.pointSizeF() > 7.5) menuFont.setPointSizeF(7.5);
    QApplication::setFont(menuFont, "QMenuBar");

    platform::QtLoop loop;
    platform::LinuxClock clock;
    platform::IniStore settings(platform::IniStore::settingsPath());
    platform::IniStore registry(platform::IniStore::registryPath());
    platform::LinuxTimeZones timeZones(clock);
    platform::RegionalFormats regional;
    platform::QtMessageBoxes messages;
    platform::LinuxSerialPorts serial;
    platform::QtNetwork network;
    platform::SysfsPowerStatus power;
    platform::QtDesktop desktop;
    platform::Diagnostics diagnostics(loop, std::cerr);
    platform::LinuxTextFiles files;
    platform::QtWebEngine web;
    platform::QtMedia media;
    platform::QtFeeds feeds;
    platform::PulseSoundOutput sound;
    platform::FliteSpeech speech(sound);
    platform::QtPictureFolders folders;

    platform::Services services;
    services.loop = &loop;
    services.clock = &clock;
    services.settings = &settings;
    services.registry = &registry;
    services.timeZones = &timeZones;
    services.regional = &regional;
    services.messages = &messages;
    services.serial = &serial;
    services.network = &network;
    services.power = &power;
    services.desktop = &desktop;
    services.diagnostics = &diagnostics;
    services.files = &files;
    services.web = &web;
    services.media = &media;
    services.feeds = &feeds;
    services.sound = &sound;
    services.speech = &speech;
    services.folders = &folders;

    FlushDeferredDeletes flush;
    ui::Forms forms(services);
    app::connectWindows(forms);
#ifdef TOLVANE_PEER_HOST
    // The build for end-to-end runs and measurements: every network source and address
    // points at servers of the run's own, never at the public defaults.
    app::pointAtOwnPeers(forms, TOLVANE_PEER_HOST);
#endif
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        forms.setScreenSizePx(size.width(), size.height());
        const QRect free = screen->availableGeometry().translated(-screen->geometry().topLeft());
        forms.setAvailableAreaPx(free.left(), free.top(), free.width(), free.height());
    }
    // Stopped from outside (the session's end, a service manager, Ctrl+C): the program ends
    // at once, without the question, the way its own shutdown ends it; the windows and with
    // them the serial ports close as main returns.
    platform::TerminationSignals stopSignals(
        [&](int) { forms.invoke(nullptr, [&] { forms.End(0); }); });
    forms.invoke(nullptr, [&] { forms.show<ui::frmSplash>(); });
    if (forms.failed()) return 1;
    return loop.run();
}
