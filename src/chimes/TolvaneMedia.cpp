/*
 * Builds the clock window's media layer from a form and three panel parts, and re-stacks their
 * controls.
 */
#include "chimes/TolvaneMedia.h"

namespace tolvane::chimes {

using namespace ui;

// Form is the first base class, so the window exists before the three parts receive their
// reference to it.
TolvaneMedia::TolvaneMedia(FormContext& ctx, std::string name)
    : Form(ctx, std::move(name)),
      RadioPanel(static_cast<Form&>(*this)),
      NewsTicker(static_cast<Form&>(*this)),
      LottoPanel(static_cast<Form&>(*this)) {}

void TolvaneMedia::raiseMediaControls() {
    Control* front[] = {&WindowsMediaPlayer1,
                        &Frame1,
                        &Command34,
                        &Command4,
                        &Command7,
                        &Command8,
                        &picTicker,
                        &Command2,
                        &Command10,
                        &cmd659,
                        &oneq,
                        &twoq,
                        &threeq,
                        &sevenq,
                        &fourq,
                        &fiveq,
                        &sixq};
    // The controls are raised one after another, so later entries end above earlier ones.
    for (Control* c : front) c->ZOrder(0);
}

}  // namespace tolvane::chimes
