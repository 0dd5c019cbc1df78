#pragma once
// The splash window: the product, the platform line and the version for eight seconds, then
// the hub. A key press or a click on the splash shows the hub at once, as its timer would.
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class frmSplash : public Form {
  public:
    explicit frmSplash(FormContext& ctx);

    // The version that the splash shows.
    static constexpr int kMajor = 1;
    static constexpr int kMinor = 3;
    static constexpr int kRevision = 0;

    Frame Frame1{*this, "Frame1"};
    Timer Timer1{Frame1, "Timer1", 8000, false};
    Image imgLogo{Frame1, "imgLogo"};
    Image imgBanner{Frame1, "imgBanner"};
    Label lblProductName{Frame1, "lblProductName"};
    Label lblPlatform{Frame1, "lblPlatform"};
    Label lblVersion{Frame1, "lblVersion"};

  private:
    void Form_Load() override;
    void Form_KeyPress(int& KeyAscii) override;
    void Frame1_Click();
    void Timer1_Timer();
    // Shows the hub and closes the splash (once).
    void showHub();

    bool hubShown_ = false;
};

}  // namespace tolvane::ui
