#pragma once
#include <QPointer>
#include <map>

#include "segment/SegmentSurface.h"
#include "segment/SevenSegmentApi.h"

namespace lumivex {

namespace component = tolvane::platform::component;

// The SevenSegment control: one decimal digit, or nothing, drawn with seven line segments
// on its own surface. Properties are set through the slots of _SevenSegment or late-bound by
// dispatch identifier; each put notifies the host's site; the layout follows the control's
// size and margins, the colouring its DisplayNumber. Apartment-threaded: everything runs on
// the thread of the host's window.
class SevenSegment final : public SevenSegmentInterface,
                           public component::ControlObject,
                           public component::ConnectionPoints,
                           public component::ClassInfo,
                           public SegmentInspection,
                           private SurfaceOwner {
  public:
    SevenSegment();
    SevenSegment(const SevenSegment&) = delete;
    SevenSegment& operator=(const SevenSegment&) = delete;

    // Unknown
    Result QueryInterface(const Guid& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    // Dispatch
    Result GetIdOfName(const char* name, DispId* id) override;
    Result Invoke(DispId id, component::InvokeKind kind, component::Variant* args, int argCount,
                  component::Variant* out, component::ErrorInfo* error) override;

    // _SevenSegment
    Result get_BackColor(OleColor* value) override;
    Result put_BackColor(OleColor value) override;
    Result get_Enabled(VariantBool* value) override;
    Result put_Enabled(VariantBool value) override;
    Result get_BackStyle(std::int16_t* value) override;
    Result put_BackStyle(std::int16_t value) override;
    Result Refresh() override;
    Result get_SegmentOnColor(OleColor* value) override;
    Result put_SegmentOnColor(OleColor value) override;
    Result get_SegmentOffColor(OleColor* value) override;
    Result put_SegmentOffColor(OleColor value) override;
    Result get_SegmentWidth(std::int16_t* value) override;
    Result put_SegmentWidth(std::int16_t value) override;
    Result get_DisplayNumber(std::int16_t* value) override;
    Result put_DisplayNumber(std::int16_t value) override;
    Result ShowAbout() override;
    Result get_BorderWidth(std::int16_t* value) override;
    Result put_BorderWidth(std::int16_t value) override;
    Result get_AvoidCrossX(VariantBool* value) override;
    Result put_AvoidCrossX(VariantBool value) override;
    Result get_SegmentSeparation(std::int16_t* value) override;
    Result put_SegmentSeparation(std::int16_t value) override;
    Result get_Inclination(std::int16_t* value) override;
    Result put_Inclination(std::int16_t value) override;
    Result SetSegmentOnOff(std::int16_t* segmentNumber, VariantBool* segmentOn,
                           VariantBool* returned) override;

    // ControlObject
    Result SetSite(component::ControlSite* site) override;
    Result InitNew() override;
    Result Load(component::PropertyBag* bag, component::ErrorInfo* error) override;
    Result Save(component::PropertyBag* bag, component::ErrorInfo* error) override;
    QWidget* Widget() override;
    Result SetRect(int left, int top, int width, int height) override;
    Result Close() override;

    // ConnectionPoints
    Result Advise(const Guid& eventIid, component::Dispatch* sink, std::uint32_t* cookie) override;
    Result Unadvise(std::uint32_t cookie) override;

    // ClassInfo
    const component::TypeLibraryInfo* TypeLibrary() override;
    const Guid& ClassId() override;

    // SegmentInspection
    Result GetSurfaceState(SurfaceState* state) override;

  private:
    ~SevenSegment();

    // SurfaceOwner
    void RaiseEvent(int eventId, component::Variant* args, int count) override;
    void SurfaceResized() override;

    // The Resize handler: lays the segments out for the current size and margins, then
    // colours them. A 16-bit overflow of the margins is result::kOverflow and leaves the
    // segments as they were.
    Result Resize();
    // Colours the segments for DisplayNumber and raises the lit ones with AvoidCrossX.
    void UpdateSegments();
    // Gives every segment the thickness SegmentWidth (at least 1) and redraws at once.
    Result ApplySegmentWidth();
    void Notify(DispId id);
    void RequestRedraw();

    Result invokeProperty(DispId id, component::InvokeKind kind, component::Variant* args,
                          int argCount, component::Variant* out, component::ErrorInfo* error);
    Result invokeSetSegmentOnOff(component::Variant* args, int argCount, component::Variant* out,
                                 component::ErrorInfo* error);

    std::uint32_t refs_ = 1;
    SurfaceModel model_;
    QPointer<SegmentSurface> surface_;
    component::Ref<component::ControlSite> site_;
    std::map<std::uint32_t, component::Ref<component::Dispatch>> sinks_;
    std::uint32_t nextCookie_ = 1;

    // The surface's size in twips (a whole number of pixels).
    int widthTwips_ = kDesignWidth;
    int heightTwips_ = kDesignHeight;

    // Instance fields; BackColor and BackStyle are the surface's.
    std::int16_t inclination_ = 0;
    std::int16_t segmentSeparation_ = 100;
    VariantBool avoidCrossX_ = component::kVariantFalse;
    std::int16_t borderWidth_ = 210;
    std::int16_t displayNumber_ = 0;
    VariantBool enabled_ = component::kVariantFalse;
    OleColor segmentOnColor_ = 0;
    OleColor segmentOffColor_ = 0xC0C0C0;
    std::int16_t segmentWidth_ = 8;
};

}  // namespace lumivex
