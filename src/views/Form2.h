#pragma once
// The web map window: the receiver's position, copied from the GPS device window, on a web
// map, asked again every 30 seconds; or the map service's page that locates the computer by
// its internet connection. The hub's hidden "Google Maps" button opens it.
#include <string>

#include "platform/ui/Ui.h"
#include "platform/web/WebBrowser.h"

namespace tolvane::ui {

class Form2 : public Form {
  public:
    explicit Form2(FormContext& ctx);

    Label Label1{*this, "Label1"};
    TextBox Text1{*this, "Text1"};  // latitude
    CommandButton Command3{*this, "Command3"};
    CommandButton Command1{*this, "Command1"};
    Label Label2{*this, "Label2"};
    TextBox Text2{*this, "Text2"};              // longitude
    CommandButton Command2{*this, "Command2"};  // "Exit"
    WebBrowser WebBrowser1{*this, "WebBrowser1"};
    Timer Timer1{*this, "Timer1", 30000, false};

  private:
    void Form_Load() override;
    void Timer1_Timer();
    void Command3_Click();
    void Command1_Click();
    void Command2_Click();

    // Copies the position texts from the GPS device window.
    void copyPosition();
    void showPosition();
};

}  // namespace tolvane::ui
