#pragma once
// The progress bar control that the hub places for the battery charge: a value between Min
// and Max shown as a filled bar.
#include <string>

#include "platform/ui/Control.h"

namespace tolvane::ui {

class ProgressBar : public Control {
  public:
    ProgressBar(Container& c, std::string name);
    const char* TypeName() const override { return "ProgressBar"; }
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Value() const { return value_; }
    // A value outside Min to Max is a run-time error 380 (invalid property value).
    void setValue(int v);

  private:
    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
};

}  // namespace tolvane::ui
