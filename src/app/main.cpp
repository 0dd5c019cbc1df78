// The program: starts the Qt application with the real platform services and opens the
// first window.
#include <QApplication>
#include <iostream>

#include "hub/DemoWindow.h"
#include "platform/Services.h"
#include "platform/clock/LinuxClock.h"
#include "platform/diag/Diagnostics.h"
#include "platform/loop/QtLoop.h"
#include "platform/ui/Ui.h"

using namespace tolvane;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Windows end the program by unloading (the registry quits when the last one goes).
    QApplication::setQuitOnLastWindowClosed(false);

    platform::QtLoop loop;
    platform::LinuxClock clock;
    platform::QtMessageBoxes messages;
    platform::Diagnostics diagnostics(loop, std::cerr);

    platform::Services services;
    services.loop = &loop;
    services.clock = &clock;
    services.messages = &messages;
    services.diagnostics = &diagnostics;

    ui::Forms forms(services);
    forms.invoke(nullptr, [&] { forms.show<ui::DemoWindow>(); });
    if (forms.failed()) return 1;
    return loop.run();
}
