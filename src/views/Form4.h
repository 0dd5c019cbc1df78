#pragma once
// The web page window: one fixed page (an embedded video player page) in a browser control.
// The hub's "Visit Website" opens it.
#include "platform/ui/Ui.h"
#include "platform/web/WebBrowser.h"

namespace tolvane::ui {

class Form4 : public Form {
  public:
    explicit Form4(FormContext& ctx);

    CommandButton Command2{*this, "Command2"};  // "Exit"
    WebBrowser WebBrowser1{*this, "WebBrowser1"};
    Timer Timer1{*this, "Timer1", 30000, false};  // never switched on; it has no handler

  private:
    void Form_Load() override;
    void Command2_Click();
};

}  // namespace tolvane::ui
