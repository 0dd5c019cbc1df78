#pragma once
// What a window manager offers on a window's frame, told in the window manager's own terms
// where Qt does not. (Private to the runtime.)
class QWidget;

namespace tolvane::ui {

// Tells the X11 window manager which functions the top-level window w offers: moving always,
// resizing when sizable, minimising and maximising when those buttons are there, and closing
// only when closable. Qt says nothing when a window offers none of the last three, and
// window managers then draw every button, a close box included. Nothing on other platforms.
void setWindowFunctions(QWidget* w, bool sizable, bool minimizable, bool maximizable,
                        bool closable);

}  // namespace tolvane::ui
