// The program: starts the Qt application with the real platform services and opens the
// splash window, which brings up the time server hub.
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <iostream>

#include "hub/frmSplash.h"
#include "platform/Services.h"
#include "platform/clock/LinuxClock.h"
#include "platform/desktop/Desktop.h"
#include "platform/diag/Diagnostics.h"
#include "platform/feed/Feeds.h"
#include "platform/files/TextFiles.h"
#include "platform/loop/QtLoop.h"
#include "platform/media/QtMedia.h"
#include "platform/net/QtNetwork.h"
#include "platform/power/PowerStatus.h"
#include "platform/regional/RegionalFormats.h"
#include "platform/serial/LinuxSerialPorts.h"
#include "platform/settings/IniStore.h"
#include "platform/sound/SoundOutput.h"
#include "platform/timezone/TimeZoneService.h"
#include "platform/ui/Ui.h"

using namespace tolvane;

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
    platform::QtMedia media;
    platform::QtFeeds feeds;
    platform::PulseSoundOutput sound;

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
    services.media = &media;
    services.feeds = &feeds;
    services.sound = &sound;

    ui::Forms forms(services);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        forms.setScreenSizePx(size.width(), size.height());
    }
    forms.invoke(nullptr, [&] { forms.show<ui::frmSplash>(); });
    if (forms.failed()) return 1;
    return loop.run();
}
