/*
 * Shows a bounded integer on a Qt progress bar, keeping its own copy of the value.
 */
#include "hub/ProgressBar.h"

#include <QProgressBar>

#include "platform/ui/RuntimeError.h"

namespace tolvane::ui {

ProgressBar::ProgressBar(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::Custom) {
    auto* bar = new QProgressBar;
    bar->setRange(min_, max_);
    bar->setValue(value_);
    bar->setTextVisible(false);
    attachWidget(bar);
}

void ProgressBar::setValue(int v) {
    // Checked before anything changes, so a refused 101 leaves both the field and the bar as they
    // were.
    if (v < min_ || v > max_) throw RuntimeError(380, "Invalid property value");
    value_ = v;
    if (auto* bar = qobject_cast<QProgressBar*>(widget())) bar->setValue(v);
}

}  // namespace tolvane::ui
