#pragma once
// The record of the control library Lumivex that a host keeps: the file, the identifiers of
// its type library, class and interfaces, the dispatch identifiers of the members and
// events, and the interfaces to call it through. A host links against nothing of the
// library; it creates the class from the component registry.
#include <array>
#include <cstdint>

#include "platform/component/Interfaces.h"

namespace lumivex {

using tolvane::platform::component::DispId;
using tolvane::platform::component::Guid;
using tolvane::platform::component::OleColor;
using tolvane::platform::component::Result;
using tolvane::platform::component::VariantBool;

inline constexpr const char kLibraryFile[] = "Lumivex.ocx";
inline constexpr const char kProgId[] = "Lumivex.SevenSegment";
inline constexpr const char kClassName[] = "SevenSegment";

inline constexpr Guid kLibId = Guid::fromText("{8E7128CF-E611-11D4-A767-00E07D011F91}");
inline constexpr Guid kClsidSevenSegment = Guid::fromText("{8E7128D1-E611-11D4-A767-00E07D011F91}");
inline constexpr Guid kIidSevenSegment = Guid::fromText("{8E7128D0-E611-11D4-A767-00E07D011F91}");
inline constexpr Guid kIidSevenSegmentEvents =
    Guid::fromText("{8E7128D2-E611-11D4-A767-00E07D011F91}");

// Members of _SevenSegment.
namespace dispid {
inline constexpr DispId kBackColor = 0x6803000A;
inline constexpr DispId kEnabled = 0x68030009;
inline constexpr DispId kBackStyle = 0x68030008;
inline constexpr DispId kRefresh = 0x6003000C;
inline constexpr DispId kSegmentOnColor = 0x68030007;
inline constexpr DispId kSegmentOffColor = 0x68030006;
inline constexpr DispId kSegmentWidth = 0x68030005;
inline constexpr DispId kDisplayNumber = 0x68030004;
inline constexpr DispId kShowAbout = 0x6003001A;
inline constexpr DispId kBorderWidth = 0x68030003;
inline constexpr DispId kAvoidCrossX = 0x68030002;
inline constexpr DispId kSegmentSeparation = 0x68030001;
inline constexpr DispId kInclination = 0x68030000;
inline constexpr DispId kSetSegmentOnOff = 0x6003001B;
}  // namespace dispid

// Events of __SevenSegment.
namespace eventid {
inline constexpr DispId kClick = 1;
inline constexpr DispId kDblClick = 2;
inline constexpr DispId kKeyDown = 3;    // KeyCode 16-bit, Shift 16-bit
inline constexpr DispId kKeyPress = 4;   // KeyAscii 16-bit
inline constexpr DispId kKeyUp = 5;      // KeyCode, Shift
inline constexpr DispId kMouseDown = 6;  // Button 16-bit, Shift 16-bit, x single, y single
inline constexpr DispId kMouseMove = 7;
inline constexpr DispId kMouseUp = 8;
}  // namespace eventid

// _SevenSegment: the dual interface, its members in slot order after the late-bound ones;
// every property has its get slot, then its put slot.
class SevenSegmentInterface : public tolvane::platform::component::Dispatch {
  public:
    static constexpr Guid kIid = kIidSevenSegment;

    virtual Result get_BackColor(OleColor* value) = 0;
    virtual Result put_BackColor(OleColor value) = 0;
    virtual Result get_Enabled(VariantBool* value) = 0;
    virtual Result put_Enabled(VariantBool value) = 0;
    virtual Result get_BackStyle(std::int16_t* value) = 0;
    virtual Result put_BackStyle(std::int16_t value) = 0;
    virtual Result Refresh() = 0;
    virtual Result get_SegmentOnColor(OleColor* value) = 0;
    virtual Result put_SegmentOnColor(OleColor value) = 0;
    virtual Result get_SegmentOffColor(OleColor* value) = 0;
    virtual Result put_SegmentOffColor(OleColor value) = 0;
    virtual Result get_SegmentWidth(std::int16_t* value) = 0;
    virtual Result put_SegmentWidth(std::int16_t value) = 0;
    virtual Result get_DisplayNumber(std::int16_t* value) = 0;
    virtual Result put_DisplayNumber(std::int16_t value) = 0;
    virtual Result ShowAbout() = 0;
    virtual Result get_BorderWidth(std::int16_t* value) = 0;
    virtual Result put_BorderWidth(std::int16_t value) = 0;
    virtual Result get_AvoidCrossX(VariantBool* value) = 0;
    virtual Result put_AvoidCrossX(VariantBool value) = 0;
    virtual Result get_SegmentSeparation(std::int16_t* value) = 0;
    virtual Result put_SegmentSeparation(std::int16_t value) = 0;
    virtual Result get_Inclination(std::int16_t* value) = 0;
    virtual Result put_Inclination(std::int16_t value) = 0;
    virtual Result SetSegmentOnOff(std::int16_t* segmentNumber, VariantBool* segmentOn,
                                   VariantBool* returned) = 0;

  protected:
    ~SevenSegmentInterface() = default;
};

// A look at the surface as it stands, for tests and tools: each segment's end points
// (twips), thickness (pixels) and colour, the drawing order (back to front), and how often
// the surface has been painted and asked to repaint.
struct SegmentState {
    float x1, y1, x2, y2;
    int thickness;
    OleColor color;
};

struct SurfaceState {
    std::array<SegmentState, 7> segments;
    std::array<int, 7> zOrder;  // segment indexes, back to front
    int widthTwips;
    int heightTwips;
    int paints;           // paint events handled
    int repaintRequests;  // redraws asked for (immediate or deferred)
};

class SegmentInspection : public tolvane::platform::component::Unknown {
  public:
    static constexpr Guid kIid = Guid::fromText("{63667443-0C0A-4127-B7FB-0EC802C7288F}");
    virtual Result GetSurfaceState(SurfaceState* state) = 0;

  protected:
    ~SegmentInspection() = default;
};

}  // namespace lumivex
