#pragma once
// A tab strip: a row of tabs over a framed client area in which the window places the
// controls of the chosen tab (they belong to the window, not to the strip).
#include <string>
#include <vector>

#include "platform/ui/Ui.h"

namespace tolvane::ui {

class TabStrip : public Control {
  public:
    TabStrip(Container& c, std::string name);
    const char* TypeName() const override { return "TabStrip"; }

    void setTabs(const std::vector<std::string>& captions);
    const std::vector<std::string>& Tabs() const { return tabs_; }

    // The client area below the tabs, in twips within the strip's container.
    int ClientLeft() const;
    int ClientTop() const;
    int ClientWidth() const;
    int ClientHeight() const;

  protected:
    void applyGeometry() override;

  private:
    int tabHeightTwips() const;
    std::vector<std::string> tabs_;
};

}  // namespace tolvane::ui
