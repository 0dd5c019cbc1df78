#pragma once
// The GPS receiver control as placed on a window: a small face, the receiver behind it, and
// its events reaching the window's handlers through the form registry's event guard.
#include <string>

#include "gps/GpsReceiver.h"
#include "platform/ui/Control.h"

namespace tolvane::ui {

class GpsControl : public Control, public gps::GpsReceiver {
  public:
    static constexpr int kSizeTwips = 480;

    // Needs the serial and loop services of the window; without them the control (and so the
    // window) cannot be made.
    GpsControl(Container& c, std::string name);
    const char* TypeName() const override { return "GPS"; }
    // The control keeps its size: only its place changes.
    void Move(int left, int top, int width, int height) override;
    using Control::Move;
};

}  // namespace tolvane::ui
