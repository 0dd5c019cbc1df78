#include "hub/ViewWindows.h"

#include "chimes/Tolvane.h"
#include "chimes/TolvanePro.h"
#include "platform/ui/Forms.h"

namespace tolvane::hub {

namespace {

// The table of the build, filled as the view windows arrive. Each entry takes the form
//   t[ViewWindow::Form10] = {[](ui::Forms& f) { f.show<ui::Form10>(); },
//                            [](ui::Forms& f) { f.unload<ui::Form10>(); }};
void fill(ViewWindowTable& t) {
    t[ViewWindow::Tolvane] = {[](ui::Forms& f) { f.show<ui::Tolvane>(); },
                              [](ui::Forms& f) { f.unload<ui::Tolvane>(); }};
    t[ViewWindow::TolvanePro] = {[](ui::Forms& f) { f.show<ui::TolvanePro>(); },
                                 [](ui::Forms& f) { f.unload<ui::TolvanePro>(); }};
    t[ViewWindow::TolvanePro2] = {[](ui::Forms& f) { f.show<ui::TolvanePro2>(); },
                                  [](ui::Forms& f) { f.unload<ui::TolvanePro2>(); }};
}

}  // namespace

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
    return "";
}

bool viewWindowOfNumber(int number, ViewWindow& out) {
    if (number < 1 || number > 8) return false;
    out = static_cast<ViewWindow>(number - 1);
    return true;
}

ViewWindowTable::ViewWindowTable() {
    fill(*this);
}

ViewWindowTable defaultViewWindowTable() {
    return ViewWindowTable{};
}

void showViewWindow(ui::Forms& forms, ViewWindow w) {
    const auto step = forms.state<ViewWindowTable>()[w].show;
    if (step) step(forms);
}

void unloadViewWindow(ui::Forms& forms, ViewWindow w) {
    const auto step = forms.state<ViewWindowTable>()[w].unload;
    if (step) step(forms);
}

}  // namespace tolvane::hub
