/*
 * Joins the hub to windows it does not know by type. Each view window gets a pair of functions,
 * one to show it and one to unload it, and the hub finds them by the window's ViewWindow value.
 * connectWindows stores that table in the forms registry along with a function that finds the
 * hub's serial control, so it has to run before anything looks either of them up.
 */
#include "app/Windows.h"

#include "chimes/Tolvane.h"
#include "chimes/TolvanePro.h"
#include "gps/frmProperties.h"
#include "hub/GPStest.h"
#include "hub/ViewWindows.h"
#include "platform/ui/Forms.h"
#include "views/Form10.h"
#include "views/Form11.h"
#include "views/Form12.h"
#include "views/Form2.h"
#include "views/Form4.h"
#include "views/Form7.h"
#include "views/frmDesktop.h"

namespace tolvane::app {

hub::ViewWindowTable viewWindowTable() {
    using hub::ViewWindow;
    hub::ViewWindowTable t;
    // The functions capture nothing and receive the registry when called, so the table can be
    // copied freely and building it opens no window.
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
    // For Form11 and Form12, ZOrder(0) follows on the form that show returns, which brings the
    // window to the front.
    t[ViewWindow::Form11] = {[](ui::Forms& f) { f.show<ui::Form11>().ZOrder(0); },
                             [](ui::Forms& f) { f.unload<ui::Form11>(); }};
    t[ViewWindow::Form12] = {[](ui::Forms& f) { f.show<ui::Form12>().ZOrder(0); },
                             [](ui::Forms& f) { f.unload<ui::Form12>(); }};
    return t;
}

void connectWindows(ui::Forms& forms) {
    forms.state<hub::ViewWindowTable>() = viewWindowTable();
    // The hub's MSComm1, as the hub stands when the dialog asks (created hidden if it is not).
    forms.state<gps::PropertiesPort>().get = [](ui::Forms& f) {
        // Looked up on each call, so connecting does not itself create the hub and no pointer is
        // kept from one call to the next.
        return f.get<ui::GPStest>().MSComm1.get();
    };
}

}  // namespace tolvane::app
