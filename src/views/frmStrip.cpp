#include "views/frmStrip.h"

#include "views/frmDesktop.h"

namespace tolvane::ui {

frmStrip::frmStrip(FormContext& ctx) : Form(ctx, "frmStrip") {
    setBorderStyle(vbBSNone);
    setShowInTaskbar(false);
    setBackColor(vbDesktop);
    setScaleMode(vbPixels);
}

void frmStrip::Form_Load() {
    Move(0, 0, screen().Width() / 10, 15);
}

void frmStrip::Form_MouseMove(int, int, float, float) {
    // The strip lives only while the view does (the view's unload takes it along).
    if (forms().isLoaded<frmDesktop>()) forms().get<frmDesktop>().SetFocus();
}

}  // namespace tolvane::ui
