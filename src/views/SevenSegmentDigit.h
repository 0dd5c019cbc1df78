#pragma once
// A SevenSegment digit placed on a window. The control comes from the Lumivex library,
// created by class identifier through the component registry with the properties saved with
// the window; the program links against nothing of the library. The window puts
// DisplayNumber late-bound and sets the container's Visible, nothing more.
//
// Creation happens with the window: a library that is missing or not registered makes the
// window impossible to create (a RuntimeError out of the constructor).
#include <cstdint>
#include <memory>
#include <string>

#include "platform/component/ControlHost.h"
#include "platform/ui/Ui.h"

namespace tolvane::views {

// The properties saved with a placed digit (as colour values and 16-bit numbers); those left
// unset are not in the window's saved data and take the control's defaults.
struct SevenSegmentSaved {
    std::uint32_t segmentOnColor = 0x0000FF00;
    std::uint32_t segmentOffColor = 0;
    std::uint32_t backColor = 0;
    std::int16_t backStyle = -1;          // -1: not saved (0 transparent, 1 opaque)
    std::int16_t segmentWidth = 0;        // 0: not saved
    std::int16_t borderWidth = -1;        // -1: not saved
    std::int16_t segmentSeparation = -1;  // -1: not saved
    bool enabled = false;                 // false: not saved (the control's default)
    std::int16_t displayNumber = -1;      // -1: not saved (10 starts the digit blank)
};

class SevenSegmentDigit : public ui::Control {
  public:
    SevenSegmentDigit(ui::Container& container, std::string name, int left, int top, int width,
                      int height, const SevenSegmentSaved& saved);
    ~SevenSegmentDigit() override;
    const char* TypeName() const override { return "SevenSegment"; }

    // DisplayNumber, put and read back through the control's late-bound interface. A failed
    // call raises the control's error.
    void setDisplayNumber(std::int16_t digit);
    std::int16_t DisplayNumber() const;
    // The container's Visible.
    void setVisible(bool on) override;

    platform::component::ControlHost& host() { return *host_; }

  protected:
    void applyGeometry() override;
    void applyColors() override {}
    void applyFont() override {}

  private:
    std::unique_ptr<platform::component::ControlHost> host_;
};

}  // namespace tolvane::views
