/*
 * Hosts a display control inside a plain widget that belongs to a window control. The constructor
 * attaches the widget first, then creates the host on the shared registry, and last creates the
 * control from a bag of saved properties. Later calls go through that host, and failed calls on
 * the control end in one function that throws.
 */
#include "views/SevenSegmentDigit.h"

#include <QWidget>

#include "platform/component/MemoryPropertyBag.h"
#include "platform/ui/RuntimeError.h"
#include "segment/SevenSegmentApi.h"

namespace tolvane::views {

using platform::component::ComponentRegistry;
using platform::component::ControlHost;
using platform::component::ErrorInfo;
using platform::component::Failed;
using platform::component::MemoryPropertyBag;
using platform::component::Result;
using platform::component::Variant;

namespace {

constexpr int kHimetricPerInch = 2540;
constexpr int kTwipsPerInch = 1440;

// The size is converted by multiplying before dividing, since 2540 / 1440 alone would truncate to
// 1: a width of 720 gives 1270.
MemoryPropertyBag savedBag(const SevenSegmentSaved& s, int width, int height) {
    MemoryPropertyBag bag{
        {"_extentx", Variant::int32(width * kHimetricPerInch / kTwipsPerInch)},
        {"_extenty", Variant::int32(height * kHimetricPerInch / kTwipsPerInch)},
        {"segmentoncolor", Variant::int32(static_cast<std::int32_t>(s.segmentOnColor))},
        {"segmentoffcolor", Variant::int32(static_cast<std::int32_t>(s.segmentOffColor))},
        {"backcolor", Variant::int32(static_cast<std::int32_t>(s.backColor))},
    };
    // Unset properties are left out of the bag, not stored as zero, because 0 is a real value for
    // most of them. A default SevenSegmentSaved yields just the two extents and three colours.
    if (s.backStyle >= 0) bag.set("backstyle", Variant::int16(s.backStyle));
    if (s.enabled) bag.set("enabled", Variant::boolean(true));
    if (s.displayNumber >= 0) bag.set("displaynumber", Variant::int16(s.displayNumber));
    if (s.segmentWidth > 0) bag.set("segmentwidth", Variant::int16(s.segmentWidth));
    if (s.borderWidth >= 0) bag.set("borderwidth", Variant::int16(s.borderWidth));
    if (s.segmentSeparation >= 0) bag.set("segmentseparation", Variant::int16(s.segmentSeparation));
    return bag;
}

[[noreturn]] void raiseControlError(Result r, const ErrorInfo& error) {
    // The fallback text matters for failures that fill in no description, such as the failed
    // conversion in DisplayNumber.
    std::string text = error.description.empty() ? "Automation error" : error.description;
    // A class that cannot be found is a library that is missing or was never entered for
    // this user: say which file it is and how to enter it.
    if (r == platform::component::result::kClassNotRegistered ||
        r == platform::component::result::kModuleNotFound)
        text += ". The " + std::string(lumivex::kClassName) + " control comes from the library " +
                lumivex::kLibraryFile + "; register it with: regsvr " + lumivex::kLibraryFile;
    throw ui::RuntimeError(static_cast<int>(r), text, error.source);
}

}  // namespace

SevenSegmentDigit::SevenSegmentDigit(ui::Container& container, std::string name, int left, int top,
                                     int width, int height, const SevenSegmentSaved& saved)
    : Control(container, std::move(name), ui::ControlKind::Custom) {
    auto* box = new QWidget;
    box->setAttribute(Qt::WA_NoSystemBackground);
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    attachWidget(box);
    // One registry for the whole run: the library stays loaded while any window holds digits.
    host_ = std::make_unique<ControlHost>(forms().state<ComponentRegistry>());
    MemoryPropertyBag bag = savedBag(saved, width, height);
    ErrorInfo error;
    // The control sits at 0, 0 because its coordinates are relative to box; left and top belong to
    // the box. If this throws, the destructor does not run, and host_ is released as a member.
    if (const Result r =
            host_->Create(lumivex::kClsidSevenSegment, box, &bag, 0, 0, width, height, &error);
        Failed(r))
        raiseControlError(r, error);
}

// Takes the control down explicitly, before host_ and the Control base are destroyed.
SevenSegmentDigit::~SevenSegmentDigit() {
    if (host_) host_->Destroy();
}

void SevenSegmentDigit::setDisplayNumber(std::int16_t digit) {
    ErrorInfo error;
    if (const Result r = host_->Put(lumivex::dispid::kDisplayNumber, Variant::int16(digit), &error);
        Failed(r))
        raiseControlError(r, error);
}

std::int16_t SevenSegmentDigit::DisplayNumber() const {
    Variant v;
    ErrorInfo error;
    if (const Result r = host_->Get(lumivex::dispid::kDisplayNumber, &v, &error); Failed(r))
        raiseControlError(r, error);
    std::int16_t out = 0;
    // The conversion doesn't receive error, so a failure here is identified by r alone.
    if (const Result r = v.toInt16(&out); Failed(r)) raiseControlError(r, error);
    return out;
}

void SevenSegmentDigit::setVisible(bool on) {
    Control::setVisible(on);
    if (host_) host_->SetVisible(on);
}

void SevenSegmentDigit::applyGeometry() {
    Control::applyGeometry();
    // Resizes the control to fill the box. Both checks matter during construction, when host_ may
    // still be null or hold no control yet.
    if (host_ && host_->created()) host_->Move(0, 0, width_, height_);
}

}  // namespace tolvane::views
