#pragma once
// The SNTP client control as placed on a window: 480 by 480 twips with a small face picture,
// its events reaching the window's handlers through the form registry's event guard.
#include <string>

#include "nettime/SNTPClient.h"
#include "platform/ui/Control.h"

namespace tolvane::ui {

class SNTPClientControl : public Control, public nettime::SNTPClient {
  public:
    // The control reads its saved properties (the "Server") from bag; serverPort is where
    // the server listens.
    SNTPClientControl(Container& c, std::string name, const nettime::PropertyBag& bag,
                      std::uint16_t serverPort);
    const char* TypeName() const override { return "SNTPClient"; }
    // The control keeps its size: only its place changes.
    void Move(int left, int top, int width, int height) override;
    using Control::Move;
};

}  // namespace tolvane::ui
