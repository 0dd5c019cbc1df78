#include "views/Form5.h"

#include "views/VideoWindow.h"
#include "views/WebAddresses.h"

namespace tolvane::ui {

Form5::Form5(FormContext& ctx) : Form(ctx, "Form5") {
    setCaption("Tolvane Behind The Scenes");
    // No window owns it, so it is centred on the screen.
    setStartUpPosition(vbStartUpScreen);
    Move(0, 0, 10095, 6270);
}

void Form5::Form_Load() {
    views::StartVideo(*this, {vlcControl, lblNotPlaying, tmrWatch}, 6000, 10000,
                      forms().state<views::WebAddresses>().behindTheScenesVideo);
}

}  // namespace tolvane::ui
