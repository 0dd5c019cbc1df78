#pragma once
// The screensaver view's strip: one pixel high and a tenth of the screen wide at its top-left
// corner, kept above other windows by the view. The mouse passing over it gives the focus
// back to the view.
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class frmStrip : public Form {
  public:
    explicit frmStrip(FormContext& ctx);

  private:
    void Form_Load() override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
};

}  // namespace tolvane::ui
