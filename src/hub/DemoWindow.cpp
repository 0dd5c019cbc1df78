/*
 * Shows the PC's local time on a small black window: the load step and the half-second timer call
 * the same routine, so the label is filled before the first tick.
 */
#include "hub/DemoWindow.h"

#include <cstdio>

#include "platform/clock/PcClock.h"

namespace tolvane::ui {

DemoWindow::DemoWindow(FormContext& ctx) : Form(ctx, "DemoWindow") {
    setCaption("TOLVANEGPSTime");
    setBorderStyle(vbFixedSingle);
    setStartUpPosition(vbStartUpScreen);
    Move(0, 0, 3600, 1200);
    setBackColor(vbBlack);

    lblTime.Move(240, 240, 3120, 720);
    lblTime.setAlignment(vbCenter);
    lblTime.setBackStyle(vbTransparent);
    lblTime.setForeColor(vbGreen);
    lblTime.setFont({.Name = "Arial", .Size = 24, .Bold = true});

    Timer1.onTimer([this] { Timer1_Timer(); });
}

void DemoWindow::Form_Load() {
    showTime();
}

void DemoWindow::Timer1_Timer() {
    showTime();
}

void DemoWindow::showTime() {
    const CivilTime now = services().clock->nowLocal();
    // Eight characters and the terminator fit the buffer, and snprintf would cut a longer text.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    lblTime.setCaption(text);
}

}  // namespace tolvane::ui
