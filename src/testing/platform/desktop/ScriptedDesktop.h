#pragma once
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"

namespace tolvane::platform {

// The test double: records what it was asked to start, with an answer set by the test.
class ScriptedDesktop : public Desktop {
  public:
    DesktopLaunch openDateTimeSettings() override {
        ++dateTimeSettingsOpened;
        return answer;
    }
    bool openAddress(const std::string& address) override {
        opened.push_back(address);
        return openAnswer;
    }
    DesktopLaunch answer{true, {"date-time-settings"}, {}};
    int dateTimeSettingsOpened = 0;
    std::vector<std::string> opened;  // the addresses opened, in order
    bool openAnswer = true;
};

}  // namespace tolvane::platform
