/*
 * Reaches view windows through the step table held in the form registry, so this code needs none
 * of their classes. It also maps view numbers and enum values to windows and names.
 */
#include "hub/ViewWindows.h"

#include "platform/ui/Forms.h"

namespace tolvane::hub {

const char* viewWindowName(ViewWindow w) {
    switch (w) {
        case ViewWindow::Tolvane:
            return "Tolvane";
        case ViewWindow::TolvanePro:
            return "TolvanePro";
        case ViewWindow::TolvanePro2:
            return "TolvanePro2";
        case ViewWindow::Form10:
            return "Form10";
        case ViewWindow::Form11:
            return "Form11";
        case ViewWindow::Form7:
            return "Form7";
        case ViewWindow::Form12:
            return "Form12";
        case ViewWindow::frmDesktop:
            return "frmDesktop";
        case ViewWindow::Form2:
            return "Form2";
        case ViewWindow::Form4:
            return "Form4";
    }
    // Reached only by a value outside the enum.
    return "";
}

bool viewWindowOfNumber(int number, ViewWindow& out) {
    if (number < 1 || number > 8) return false;
    // Relies on the enum order: 8 becomes index 7, frmDesktop. On failure, out is left untouched.
    out = static_cast<ViewWindow>(number - 1);
    return true;
}

void showViewWindow(ui::Forms& forms, ViewWindow w) {
    // A copy of the step, so it stays valid even if running it changes the table entry.
    const auto step = forms.state<ViewWindowTable>()[w].show;
    if (step) step(forms);
}

void unloadViewWindow(ui::Forms& forms, ViewWindow w) {
    const auto step = forms.state<ViewWindowTable>()[w].unload;
    if (step) step(forms);
}

}  // namespace tolvane::hub
