#pragma once
// How the program's windows meet where one layer may not name another: the hub opens the view
// and clock windows through a table of steps, and the serial settings dialog acts on the
// hub's serial control. Both are handed over here, before the first window opens.
namespace tolvane::ui {
class Forms;
}

namespace tolvane::hub {
struct ViewWindowTable;
}

namespace tolvane::app {

// The steps that show and unload every view window of this build.
hub::ViewWindowTable viewWindowTable();

// Puts the view table and the dialog's serial control in the registry of forms.
void connectWindows(ui::Forms& forms);

}  // namespace tolvane::app
