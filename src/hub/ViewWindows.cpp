#include "hub/ViewWindows.h"

#include "chimes/Tolvane.h"
#include "chimes/TolvanePro.h"
#include "platform/ui/Forms.h"
#include "views/Form10.h"
#include "views/Form11.h"
#include "views/Form12.h"
#include "views/Form2.h"
#include "views/Form4.h"
#include "views/Form7.h"
#include "views/frmDesktop.h"

namespace tolvane::hub {

namespace {

// The table of the build: every view window with its show and unload steps, of the form
//   t[ViewWindow::Form10] = {[](ui::Forms& f) { f.show<ui::Form10>(); },
//                            [](ui::Forms& f) { f.unload<ui::Form10>(); }};
void fill(ViewWindowTable& t) {
    t[ViewWindow::Form10] = {[](ui::Forms& f) { f.show<ui::Form10>(); },
                             [](ui::Forms& f) { f.unload<ui::Form10>(); }};
    t[ViewWindow::Form7] = {[](ui::Forms& f) { f.show<ui::Form7>(); },
                            [](ui::Forms& f) { f.unload<ui::Form7>(); }};
    t[ViewWindow::Form2] = {[](ui::Forms& f) { f.show<ui::Form2>(); },
                            [](ui::Forms& f) { f.unload<ui::Form2>(); }};
    t[ViewWindow::Form4] = {[](ui::Forms& f) { f.show<ui::Form4>(); },
                            [](ui::Forms& f) { f.unload<ui::Form4>(); }};
    t[ViewWindow::Tolvane] = {[](ui::Forms& f) { f.show<ui::Tolvane>(); },
                              [](ui::Forms& f) { f.unload<ui::Tolvane>(); }};
    t[ViewWindow::TolvanePro] = {[](ui::Forms& f) { f.show<ui::TolvanePro>(); },
                                 [](ui::Forms& f) { f.unload<ui::TolvanePro>(); }};
    t[ViewWindow::TolvanePro2] = {[](ui::Forms& f) { f.show<ui::TolvanePro2>(); },
                                  [](ui::Forms& f) { f.unload<ui::TolvanePro2>(); }};
    t[ViewWindow::frmDesktop] = {[](ui::Forms& f) { f.show<ui::frmDesktop>(); },
                                 [](ui::Forms& f) { f.unload<ui::frmDesktop>(); }};
    t[ViewWindow::Form11] = {[](ui::Forms& f) { f.show<ui::Form11>().ZOrder(0); },
                             [](ui::Forms& f) { f.unload<ui::Form11>(); }};
    t[ViewWindow::Form12] = {[](ui::Forms& f) { f.show<ui::Form12>().ZOrder(0); },
                             [](ui::Forms& f) { f.unload<ui::Form12>(); }};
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
