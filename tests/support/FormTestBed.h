#pragma once
// A test bench for windows: the form registry on a virtual loop, a virtual PC clock,
// scripted message boxes and diagnostics into a string, on a 1920 x 1080 screen.
//
//   tolvane::test::FormTestBed bed;                 // clock at 2024-03-15 12:00:00 UTC
//   bed.services.settings = &myIniDouble;          // add what the window needs, then
//   auto& w = bed.forms.show<ui::DemoWindow>();    // load it (Form_Load runs)
//   bed.advance(500);                              // timers tick in virtual time
//   EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
#include <QCoreApplication>
#include <QEvent>
#include <cstdint>
#include <sstream>

#include "platform/Services.h"
#include "platform/clock/VirtualClock.h"
#include "platform/diag/Diagnostics.h"
#include "platform/loop/VirtualLoop.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "platform/ui/Ui.h"

namespace tolvane::test {

class FormTestBed {
  public:
    static constexpr std::int64_t kDefaultStartUtcMs = 1'710'504'000'000;  // 2024-03-15 12:00 UTC

    explicit FormTestBed(std::int64_t startUtcEpochMs = kDefaultStartUtcMs)
        : clock(loop, startUtcEpochMs),
          diagnostics(loop, diagnosticsOut),
          services(makeServices()),
          forms(services) {
        forms.setScreenSizePx(1920, 1080);
    }

    void advance(std::int64_t ms) { loop.advance(ms); }

    platform::VirtualLoop loop;
    platform::VirtualClock clock;
    platform::ScriptedMessageBoxes messages;
    std::ostringstream diagnosticsOut;
    platform::Diagnostics diagnostics;
    platform::Services services;

  private:
    // Windows release their Qt widgets with deleteLater; flush them once the registry is gone.
    struct FlushDeferredDeletes {
        ~FlushDeferredDeletes() {
            if (QCoreApplication::instance())
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    } flush_;

    platform::Services makeServices() {
        platform::Services s;
        s.loop = &loop;
        s.clock = &clock;
        s.messages = &messages;
        s.diagnostics = &diagnostics;
        return s;
    }

  public:
    ui::Forms forms;  // made last, destroyed first
};

}  // namespace tolvane::test
