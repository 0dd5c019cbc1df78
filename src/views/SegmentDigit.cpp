/*
 * Builds one display control from a saved look and then passes a single number to and from it by
 * dispatch identifier. The constructor must succeed before the accessors have anything to talk to,
 * so a failed creation throws. Afterwards a failed write throws as well, while a failed read is
 * reported as a value.
 */
#include "views/SegmentDigit.h"

#include "platform/component/Variant.h"
#include "platform/ui/Control.h"
#include "platform/ui/RuntimeError.h"
#include "segment/SevenSegmentApi.h"

namespace tolvane::views {

namespace component = platform::component;

SegmentDigit::SegmentDigit(component::ComponentRegistry& registry, ui::Container& container,
                           std::string name, int left, int top, int width, int height,
                           const SegmentLook& look)
    : name_(std::move(name)), host_(registry) {
    // The casts keep each colour's 32 bits: 0x00FF00 goes in as 65280. DisplayNumber starts at 10,
    // so the digit stays blank until setDisplayNumber is called.
    component::MemoryPropertyBag saved{
        {"BackColor", component::Variant::int32(static_cast<std::int32_t>(look.backColor))},
        {"Enabled", component::Variant::boolean(true)},
        {"BackStyle", component::Variant::int16(look.backStyle)},
        {"SegmentOnColor", component::Variant::int32(static_cast<std::int32_t>(look.onColor))},
        {"SegmentOffColor", component::Variant::int32(static_cast<std::int32_t>(look.offColor))},
        {"SegmentWidth", component::Variant::int16(look.segmentWidth)},
        {"DisplayNumber", component::Variant::int16(10)},
        {"BorderWidth", component::Variant::int16(look.borderWidth)},
        {"SegmentSeparation", component::Variant::int16(look.separation)},
    };
    component::ErrorInfo error;
    const component::Result r =
        host_.Create(lumivex::kClsidSevenSegment, container.containerWidget(), &saved, left, top,
                     width, height, &error);
    if (component::Failed(r))
        throw ui::RuntimeError(
            429, "ActiveX component can't create object: " + name_ + ": " + error.description);
}

// A failed read gives -1, which lies outside 0 to 10 and so can't be mistaken for a digit or the
// blank.
int SegmentDigit::DisplayNumber() const {
    component::Variant v;
    if (component::Failed(const_cast<component::ControlHost&>(host_).Get(
            lumivex::dispid::kDisplayNumber, &v, nullptr)))
        return -1;
    std::int16_t n = -1;
    v.toInt16(&n);
    return n;
}

void SegmentDigit::setDisplayNumber(int n) {
    component::ErrorInfo error;
    const component::Result r =
        host_.Put(lumivex::dispid::kDisplayNumber,
                  component::Variant::int16(static_cast<std::int16_t>(n)), &error);
    // A number the control refuses surfaces here as error 380, with the digit's name as its
    // source.
    if (component::Failed(r)) throw ui::RuntimeError(380, error.description, name_);
}

}  // namespace tolvane::views
