#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebEngine.h"

namespace tolvane::platform {

// The test double: views that record every address they are sent to, in order, shared by
// all views of the engine; `available` false makes the engine refuse with `refusal`.
class RecordingWebEngine : public WebEngine {
  public:
    std::unique_ptr<BrowserView> createView(std::string* why) override;

    bool available = true;
    std::string refusal = "no browser engine in this test";
    std::vector<std::string> navigations;
    int viewsMade = 0;
    // Called with each address as a view is sent to it, before it is recorded: lets a test
    // see what stood in place at that moment (the window shown, the registry written).
    std::function<void(const std::string& address)> onNavigate;
};

}  // namespace tolvane::platform
