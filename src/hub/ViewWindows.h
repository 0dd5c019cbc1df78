#pragma once
// The view windows that the hub opens and closes, and the one place where the hub reaches
// them: a table from each view window to the steps that show it and unload it. An entry
// without steps does nothing, so a view menu item runs its whole sequence (settings, window
// state, its list of windows to close) before its window exists. The view windows come after
// the hub, so the hub names none of them: the program's composition fills the table
// (app/Windows.cpp), and a view window plugs in by filling its entry there.
//
// The table lives in the form registry for the whole run (forms().state<ViewWindowTable>()),
// so that a test can put recording steps in it before it loads the hub.
#include <array>
#include <functional>
#include <string>

namespace tolvane::ui {
class Forms;
}

namespace tolvane::hub {

enum class ViewWindow {
    Tolvane,      // view 1, "Clock Tower"
    TolvanePro,   // view 2, "Daytime Clock Face"
    TolvanePro2,  // view 3, "Night Time Clock Face"
    Form10,       // view 4, "Seven Segment Display"
    Form11,       // view 5, "Speaking Clock & Alarm Clock Fireworks Demo"
    Form7,        // view 6, "GPS Receiver"
    Form12,       // view 7, "New Year Countdown"
    frmDesktop,   // view 8, "Matrix Screensaver"
    Form2,        // the web map window
    Form4,        // the web page window
};
inline constexpr int kViewWindowCount = 10;

// The window's own name ("Form10").
const char* viewWindowName(ViewWindow w);
// The window of view number 1 to 8; false for any other number (0 is "no view").
bool viewWindowOfNumber(int number, ViewWindow& out);

struct ViewWindowSteps {
    // Shows the window: creates and loads it when it is not open, otherwise makes it visible
    // and brings it to the front.
    std::function<void(ui::Forms&)> show;
    // Unloads the window when it is open; nothing when it is not.
    std::function<void(ui::Forms&)> unload;
};

// Empty until the program's composition fills it.
struct ViewWindowTable {
    std::array<ViewWindowSteps, kViewWindowCount> steps;
    ViewWindowSteps& operator[](ViewWindow w) { return steps[static_cast<std::size_t>(w)]; }
};

// Runs the table's show or unload step of a window (nothing for an empty entry).
void showViewWindow(ui::Forms& forms, ViewWindow w);
void unloadViewWindow(ui::Forms& forms, ViewWindow w);

}  // namespace tolvane::hub
