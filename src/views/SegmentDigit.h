#pragma once
// A SevenSegment digit placed on a view window: created from the registered control library
// by class identifier (the program links against nothing of it) with the window's saved
// properties, and driven late-bound. A digit that cannot be created ends the program with an
// error message, as a window whose outside control is missing does.
#include <cstdint>
#include <string>

#include "platform/component/ControlHost.h"
#include "platform/component/MemoryPropertyBag.h"

namespace tolvane::ui {
class Container;
}

namespace tolvane::views {

// The saved look of a digit.
struct SegmentLook {
    std::uint32_t onColor = 0x00FF00;  // platform colour value (red in the low byte)
    std::uint32_t offColor = 0x000000;
    std::uint32_t backColor = 0x000000;
    std::int16_t backStyle = 1;  // 0 transparent
    std::int16_t segmentWidth = 16;
    std::int16_t borderWidth = 220;
    std::int16_t separation = 215;
};

class SegmentDigit {
  public:
    SegmentDigit(platform::component::ComponentRegistry& registry, ui::Container& container,
                 std::string name, int left, int top, int width, int height,
                 const SegmentLook& look);
    SegmentDigit(const SegmentDigit&) = delete;
    SegmentDigit& operator=(const SegmentDigit&) = delete;

    const std::string& Name() const { return name_; }
    // The digit shown (0 to 9, 10 blank), as the control holds it.
    int DisplayNumber() const;
    void setDisplayNumber(int n);
    bool Visible() const { return host_.Visible(); }
    void setVisible(bool on) { host_.SetVisible(on); }
    QWidget* widget() const { return host_.widget(); }

  private:
    std::string name_;
    platform::component::ControlHost host_;
};

}  // namespace tolvane::views
