#pragma once
// A small window that shows the PC's local time, refreshed twice a second: the first window
// of the program, and an example of how windows are written.
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class DemoWindow : public Form {
  public:
    explicit DemoWindow(FormContext& ctx);

    Label lblTime{*this, "lblTime"};
    Timer Timer1{*this, "Timer1", 500};

  private:
    void Form_Load() override;
    void Timer1_Timer();
    void showTime();
};

}  // namespace tolvane::ui
