/*
 * Implements the digit control as a reference-counted component. Callers set properties directly
 * or by id through Invoke, which converts the argument and ends in the same put methods. A put
 * stores its value, tells the site and, where the picture depends on it at once, goes on to
 * Resize, UpdateSegments, ApplySegmentWidth or a plain redraw. These work on model_, which the
 * surface reads when it paints. Input runs the other way, from the surface through RaiseEvent to
 * the connected sinks. Load fills the fields without the put methods and applies them together at
 * the end.
 */
#include "segment/SevenSegment.h"

#include <QApplication>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "segment/Module.h"
#include "segment/TypeLibrary.h"
#include "segment/frmAbout.h"

namespace lumivex {

using component::ErrorInfo;
using component::fail;
using component::Failed;
using component::InvokeKind;
using component::kVariantFalse;
using component::kVariantTrue;
using component::PropertyBag;
using component::Ref;
using component::Succeeded;
using component::Variant;
namespace result = component::result;
namespace invoke = component::invoke;

namespace {

constexpr const char* kSource = "SevenSegment";

// Compares names without regard to case. The casts matter because tolower is undefined for
// negative char values.
bool sameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop also stops when one name is the start of the other. Only when both have reached
    // their terminator are they equal, so "Refresh" does not match "RefreshAll".
    return *a == *b;
}

// UpdateSegments compares avoidCrossX_ with kVariantTrue exactly, so a caller's 1 must become -1
// here to count as on.
VariantBool normalized(VariantBool b) {
    return b != 0 ? kVariantTrue : kVariantFalse;
}

// Looks in the same table as GetIdOfName, the other way round, to name a property in an error
// text.
const char* memberName(DispId id) {
    for (const auto& m : LumivexTypeLibrary().interfaces[0].members)
        if (m.id == id) return m.name;
    return "?";
}

// Builds "general message: what", or the general message alone when what is empty.
Result failWith(ErrorInfo* error, Result code, const std::string& what) {
    std::string text = component::ResultMessage(code);
    if (!what.empty()) text += ": " + what;
    return fail(error, code, kSource, text);
}

// The saved properties in the order they are read and written, with their defaults.
enum class Saved { Int32, Bool, Int16 };
// def holds each kind of default in 32 bits. A colour with the top bit set is negative here, and
// Save casts the current colour the same way before comparing.
struct SavedProperty {
    const char* key;
    Saved type;
    std::int32_t def;
};
// Load and Save both walk this table and pick the field by key, with the last key of each type
// handled by the final else. A new Int16 row without branches of its own in both would therefore
// read and write the inclination. The keys are what saved data is found by, so renaming one loses
// the values stored under it.
constexpr SavedProperty kSaved[] = {
    {"BackColor", Saved::Int32, static_cast<std::int32_t>(0x8000000Fu)},
    {"Enabled", Saved::Bool, 0},
    {"BackStyle", Saved::Int16, 1},
    {"SegmentOnColor", Saved::Int32, 0},
    {"SegmentOffColor", Saved::Int32, 0xC0C0C0},
    {"SegmentWidth", Saved::Int16, 8},
    {"DisplayNumber", Saved::Int16, 0},
    {"BorderWidth", Saved::Int16, 210},
    {"AvoidCrossX", Saved::Bool, 0},
    {"SegmentSeparation", Saved::Int16, 100},
    {"Inclination", Saved::Int16, 0},
};

}  // namespace

SevenSegment::SevenSegment() {
    LockModule();
    // The surface keeps the address of model_ and not a copy, so each change to the model shows at
    // the next paint.
    surface_ = new SegmentSurface(this, &model_);
}

SevenSegment::~SevenSegment() {
    if (surface_) {
        // Comes first because the surface may outlive this object: from here on it neither calls
        // the control nor reads model_.
        surface_->detach();
        // Released from inside one of the surface's own event handlers: it goes when the
        // handler has returned.
        if (surface_->dispatching()) {
            surface_->hide();
            surface_->deleteLater();
        } else {
            // No handler is on the stack, so nothing will touch the surface after this.
            delete surface_.data();
        }
    }
    // Last, because the library counts as in use until the control has finished with its code.
    UnlockModule();
}

// ---- Unknown

Result SevenSegment::QueryInterface(const Guid& iid, void** out) {
    if (!out) return result::kPointer;
    // Unknown, Dispatch and the control's own interface give one and the same pointer, so callers
    // that compare Unknown pointers recognise the object. The casts below are needed because each
    // base lies at its own address inside the object.
    if (iid == component::Unknown::kIid || iid == component::Dispatch::kIid ||
        iid == SevenSegmentInterface::kIid) {
        *out = static_cast<SevenSegmentInterface*>(this);
    } else if (iid == component::ControlObject::kIid) {
        *out = static_cast<component::ControlObject*>(this);
    } else if (iid == component::ConnectionPoints::kIid) {
        *out = static_cast<component::ConnectionPoints*>(this);
    } else if (iid == component::ClassInfo::kIid) {
        *out = static_cast<component::ClassInfo*>(this);
    } else if (iid == SegmentInspection::kIid) {
        *out = static_cast<SegmentInspection*>(this);
    } else {
        *out = nullptr;
        return result::kNoInterface;
    }
    // Reached only when an interface was found; the failing branch has returned without adding a
    // reference.
    AddRef();
    return result::kOk;
}

std::uint32_t SevenSegment::AddRef() {
    return ++refs_;
}

std::uint32_t SevenSegment::Release() {
    // The new count is kept in a local because refs_ no longer exists after the delete.
    const std::uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

// ---- Dispatch

Result SevenSegment::GetIdOfName(const char* name, DispId* id) {
    // Names match without regard to case. For an unknown name *id is left as it was.
    if (!name || !id) return result::kPointer;
    for (const auto& m : LumivexTypeLibrary().interfaces[0].members) {
        if (sameName(m.name, name)) {
            *id = m.id;
            return result::kOk;
        }
    }
    return result::kUnknownName;
}

// Methods are handled here and all other ids go to invokeProperty. kind is a set of bits, and a
// method answers to the method bit, the property-get bit or both. Running out of memory becomes a
// result with an error text, since no exception may reach the caller.
Result SevenSegment::Invoke(DispId id, InvokeKind kind, Variant* args, int argCount, Variant* out,
                            ErrorInfo* error) {
    if (argCount < 0 || (argCount > 0 && !args)) return result::kInvalidArg;
    try {
        switch (id) {
            case dispid::kRefresh:
            case dispid::kShowAbout: {
                if (!(kind & (invoke::kMethod | invoke::kPropertyGet)))
                    return result::kMemberNotFound;
                if (argCount != 0) return result::kBadParamCount;
                const Result r = id == dispid::kRefresh ? Refresh() : ShowAbout();
                // Neither method yields a value, so the caller gets an empty variant and not
                // whatever *out held before.
                if (out) *out = Variant();
                return r;
            }
            case dispid::kSetSegmentOnOff:
                if (!(kind & (invoke::kMethod | invoke::kPropertyGet)))
                    return result::kMemberNotFound;
                return invokeSetSegmentOnOff(args, argCount, out, error);
            default:
                return invokeProperty(id, kind, args, argCount, out, error);
        }
    } catch (const std::bad_alloc&) {
        return failWith(error, result::kOutOfMemory, "");
    }
}

// Sorts the property by type first, so that each type has one conversion and one place for its
// failure. In the inner choices the last property of a type is the default branch; an id added
// above without a case of its own would end up there.
Result SevenSegment::invokeProperty(DispId id, InvokeKind kind, Variant* args, int argCount,
                                    Variant* out, ErrorInfo* error) {
    enum class T { Color, Bool, Int16 };
    T type;
    switch (id) {
        case dispid::kBackColor:
        case dispid::kSegmentOnColor:
        case dispid::kSegmentOffColor:
            type = T::Color;
            break;
        case dispid::kEnabled:
        case dispid::kAvoidCrossX:
            type = T::Bool;
            break;
        case dispid::kBackStyle:
        case dispid::kSegmentWidth:
        case dispid::kDisplayNumber:
        case dispid::kBorderWidth:
        case dispid::kSegmentSeparation:
        case dispid::kInclination:
            type = T::Int16;
            break;
        default:
            return result::kMemberNotFound;
    }
    const std::string name = memberName(id);

    // The put bit is tested first, so a call with both put and get bits is a put.
    if (kind & invoke::kPropertyPut) {
        if (argCount != 1) return result::kBadParamCount;
        // The value may come by reference; deref gives the variant behind it.
        const Variant& v = args[0].deref();
        Result r = result::kOk;
        switch (type) {
            case T::Color: {
                OleColor c = 0;
                // A value that does not convert ends the case here, before any put method runs, so
                // the property keeps its old value.
                if (r = v.toColor(&c); Failed(r)) break;
                r = id == dispid::kBackColor        ? put_BackColor(c)
                    : id == dispid::kSegmentOnColor ? put_SegmentOnColor(c)
                                                    : put_SegmentOffColor(c);
                break;
            }
            case T::Bool: {
                VariantBool b = 0;
                if (r = v.toBool(&b); Failed(r)) break;
                r = id == dispid::kEnabled ? put_Enabled(b) : put_AvoidCrossX(b);
                break;
            }
            case T::Int16: {
                std::int16_t n = 0;
                if (r = v.toInt16(&n); Failed(r)) break;
                switch (id) {
                    case dispid::kBackStyle:
                        r = put_BackStyle(n);
                        break;
                    case dispid::kSegmentWidth:
                        r = put_SegmentWidth(n);
                        break;
                    case dispid::kDisplayNumber:
                        r = put_DisplayNumber(n);
                        break;
                    case dispid::kBorderWidth:
                        r = put_BorderWidth(n);
                        break;
                    case dispid::kSegmentSeparation:
                        r = put_SegmentSeparation(n);
                        break;
                    default:
                        r = put_Inclination(n);
                        break;
                }
                break;
            }
        }
        // Failures of the conversion and of the put method both get the property's name in their
        // text. BackStyle 2, for instance, converts well and is then refused by put_BackStyle.
        return Failed(r) ? failWith(error, r, name) : r;
    }

    // Reading a property also answers to the method bit, as some callers cannot tell a property
    // from a method without arguments.
    if (!(kind & (invoke::kPropertyGet | invoke::kMethod))) return result::kMemberNotFound;
    if (argCount != 0) return result::kBadParamCount;
    Variant value;
    switch (id) {
        case dispid::kBackColor:
            value = Variant::color(model_.backColor);
            break;
        case dispid::kSegmentOnColor:
            value = Variant::color(segmentOnColor_);
            break;
        case dispid::kSegmentOffColor:
            value = Variant::color(segmentOffColor_);
            break;
        case dispid::kEnabled:
            value = Variant::boolean(enabled_ != 0);
            break;
        case dispid::kAvoidCrossX:
            value = Variant::boolean(avoidCrossX_ != 0);
            break;
        case dispid::kBackStyle:
            value = Variant::int16(model_.backStyle);
            break;
        case dispid::kSegmentWidth:
            value = Variant::int16(segmentWidth_);
            break;
        case dispid::kDisplayNumber:
            value = Variant::int16(displayNumber_);
            break;
        case dispid::kBorderWidth:
            value = Variant::int16(borderWidth_);
            break;
        case dispid::kSegmentSeparation:
            value = Variant::int16(segmentSeparation_);
            break;
        default:
            value = Variant::int16(inclination_);
            break;
    }
    // A caller may pass no place for the value; the read then succeeds and the value is dropped.
    if (out) *out = value;
    return result::kOk;
}

Result SevenSegment::invokeSetSegmentOnOff(Variant* args, int argCount, Variant* out,
                                           ErrorInfo* error) {
    if (argCount != 2) return result::kBadParamCount;
    // Both arguments are by reference; a value passed by value is taken as it is.
    std::int16_t number = 0;
    if (Result r = args[0].deref().toInt16(&number); Failed(r))
        return failWith(error, r, "SegmentNumber");
    // SegmentOn lights the segment only when it is exactly True (-1).
    std::int16_t on = 0;
    // Read as a number so that the caller's exact value survives: 1 stays 1, is not True, and
    // turns the segment off.
    if (Result r = args[1].deref().toInt16(&on); Failed(r)) return failWith(error, r, "SegmentOn");
    VariantBool segmentOn = on;
    VariantBool returned = kVariantFalse;
    const Result r = SetSegmentOnOff(&number, &segmentOn, &returned);
    // The number is counted from 1 and the text names the element counted from 0: segment 0 gives
    // element '-1'.
    if (Failed(r))
        return fail(error, r, kSource,
                    "Control array element '" + std::to_string(number - 1) + "' doesn't exist");
    if (out) *out = Variant::boolean(returned != 0);
    return r;
}

// ---- _SevenSegment

Result SevenSegment::get_BackColor(OleColor* value) {
    if (!value) return result::kPointer;
    *value = model_.backColor;
    return result::kOk;
}

Result SevenSegment::put_BackColor(OleColor value) {
    model_.backColor = value;
    // The background is no part of the segment colours, so a redraw is enough.
    RequestRedraw();
    Notify(dispid::kBackColor);
    return result::kOk;
}

Result SevenSegment::get_Enabled(VariantBool* value) {
    if (!value) return result::kPointer;
    *value = enabled_;
    return result::kOk;
}

Result SevenSegment::put_Enabled(VariantBool value) {
    // Kept and saved only: input and drawing do not depend on it.
    enabled_ = normalized(value);
    Notify(dispid::kEnabled);
    return result::kOk;
}

Result SevenSegment::get_BackStyle(std::int16_t* value) {
    if (!value) return result::kPointer;
    *value = model_.backStyle;
    return result::kOk;
}

Result SevenSegment::put_BackStyle(std::int16_t value) {
    // Refused before anything changes, so the old style stays and the site is not told.
    if (value != 0 && value != 1) return result::kInvalidPropertyValue;
    model_.backStyle = value;
    // The attribute tells Qt that paintEvent fills the whole surface itself. With style 0
    // paintEvent leaves out the fill, so the attribute must be off for what lies behind to be
    // drawn.
    if (surface_) surface_->setAttribute(Qt::WA_OpaquePaintEvent, value == 1);
    RequestRedraw();
    Notify(dispid::kBackStyle);
    return result::kOk;
}

Result SevenSegment::Refresh() {
    // Paints before returning, unlike the queued redraws that most property changes ask for.
    if (surface_) surface_->redrawNow();
    return result::kOk;
}

Result SevenSegment::get_SegmentOnColor(OleColor* value) {
    if (!value) return result::kPointer;
    *value = segmentOnColor_;
    return result::kOk;
}

Result SevenSegment::put_SegmentOnColor(OleColor value) {
    segmentOnColor_ = value;
    Notify(dispid::kSegmentOnColor);
    // Recolours the whole digit, which also replaces what SetSegmentOnOff did to single segments.
    // While DisplayNumber lies outside 0 to 10 the segments keep their colours, and the new one
    // shows only after a valid digit is put.
    UpdateSegments();
    return result::kOk;
}

Result SevenSegment::get_SegmentOffColor(OleColor* value) {
    if (!value) return result::kPointer;
    *value = segmentOffColor_;
    return result::kOk;
}

Result SevenSegment::put_SegmentOffColor(OleColor value) {
    segmentOffColor_ = value;
    Notify(dispid::kSegmentOffColor);
    UpdateSegments();
    return result::kOk;
}

Result SevenSegment::get_SegmentWidth(std::int16_t* value) {
    if (!value) return result::kPointer;
    *value = segmentWidth_;
    return result::kOk;
}

// The value is stored and announced as given; ApplySegmentWidth then raises anything below 1 to 1.
Result SevenSegment::put_SegmentWidth(std::int16_t value) {
    segmentWidth_ = value;
    Notify(dispid::kSegmentWidth);
    return ApplySegmentWidth();
}

Result SevenSegment::get_DisplayNumber(std::int16_t* value) {
    if (!value) return result::kPointer;
    *value = displayNumber_;
    return result::kOk;
}

Result SevenSegment::put_DisplayNumber(std::int16_t value) {
    // The clock windows put every digit on every tick; an unchanged one costs nothing.
    if (value == displayNumber_) return result::kOk;
    // Stored without a range check. After 8, a put of 12 reads back as 12 while the segments still
    // show the 8.
    displayNumber_ = value;
    Notify(dispid::kDisplayNumber);
    UpdateSegments();
    return result::kOk;
}

Result SevenSegment::ShowAbout() {
    // Without a site nobody has allowed a modeless dialog, so it is shown modal.
    const bool modeless = site_ && site_->ModelessAllowed();
    // The host's window, when the control has been placed on one.
    QWidget* owner = surface_ && surface_->parentWidget() ? surface_->window() : nullptr;
    // A modal dialog runs an event loop in which the host may let go of the control.
    AddRef();
    frmAbout::ShowSingle(modeless, owner);
    // This may drop the last reference and destroy the control, so nothing after it may use a
    // member.
    Release();
    return result::kOk;
}

Result SevenSegment::get_BorderWidth(std::int16_t* value) {
    if (!value) return result::kPointer;
    *value = borderWidth_;
    return result::kOk;
}

// The new border is stored and announced before the layout is tried. A border of 32700 with a
// separation of 100 adds up to 32800, past the 16-bit limit: the caller gets the overflow, the
// property reads 32700 and the segments stay where they were.
Result SevenSegment::put_BorderWidth(std::int16_t value) {
    borderWidth_ = value;
    Notify(dispid::kBorderWidth);
    return Resize();
}

Result SevenSegment::get_AvoidCrossX(VariantBool* value) {
    if (!value) return result::kPointer;
    *value = avoidCrossX_;
    return result::kOk;
}

Result SevenSegment::put_AvoidCrossX(VariantBool value) {
    // Takes effect at the next colouring.
    avoidCrossX_ = normalized(value);
    Notify(dispid::kAvoidCrossX);
    return result::kOk;
}

Result SevenSegment::get_SegmentSeparation(std::int16_t* value) {
    if (!value) return result::kPointer;
    *value = segmentSeparation_;
    return result::kOk;
}

Result SevenSegment::put_SegmentSeparation(std::int16_t value) {
    segmentSeparation_ = value;
    Notify(dispid::kSegmentSeparation);
    return Resize();
}

Result SevenSegment::get_Inclination(std::int16_t* value) {
    if (!value) return result::kPointer;
    *value = inclination_;
    return result::kOk;
}

Result SevenSegment::put_Inclination(std::int16_t value) {
    // May be negative, which leans the digit to the left. The middle segment moves by half of it,
    // so 5 shifts the top by 5 and the middle by 2.5 twips.
    inclination_ = value;
    Notify(dispid::kInclination);
    return Resize();
}

Result SevenSegment::SetSegmentOnOff(std::int16_t* segmentNumber, VariantBool* segmentOn,
                                     VariantBool* returned) {
    if (!segmentNumber || !segmentOn) return result::kPointer;
    if (returned) *returned = kVariantFalse;
    const int number = *segmentNumber;
    // Numbers from 8 up are ignored with success, while those from 0 down fail, so the two ends of
    // the range answer differently.
    if (number >= 8) return result::kOk;
    if (number <= 0) return result::kNoSuchArrayElement;  // segment number - 1 does not exist
    // Numbers 1 to 7 stand for indexes 0 to 6, so 4 is the upper left segment. The colour lasts
    // until the next UpdateSegments with a valid digit, and the drawing order is not changed.
    model_.colors[number - 1] = *segmentOn == kVariantTrue ? segmentOnColor_ : segmentOffColor_;
    RequestRedraw();
    return result::kOk;
}

// ---- Drawing procedures

Result SevenSegment::Resize() {
    const auto lines =
        LayoutSegments(widthTwips_, heightTwips_, borderWidth_, segmentSeparation_, inclination_);
    // Tested before model_.lines is written, so an overflow leaves the earlier layout whole.
    if (!lines) return result::kOverflow;
    model_.lines = *lines;
    UpdateSegments();
    return result::kOk;
}

// The one place where the digit becomes colours. With AvoidCrossX on, lit segments also move to
// the front: a 7 lights indexes 0, 5 and 6, and the order 0 to 6 becomes 1, 2, 3, 4, 0, 5, 6. The
// order is kept from call to call and never set back.
void SevenSegment::UpdateSegments() {
    ColorSegments(model_.colors, model_.zOrder, displayNumber_, segmentOnColor_, segmentOffColor_,
                  avoidCrossX_ == kVariantTrue);
    RequestRedraw();
}

// Gives all segments the same thickness and paints at once.
Result SevenSegment::ApplySegmentWidth() {
    if (segmentWidth_ <= 0) {
        // Calls back into this method one level deep and ends there, since 1 passes the test. The
        // site hears of the correction too: a put of 0 announces the property twice, first as 0
        // and then as 1.
        if (Result r = put_SegmentWidth(1); Failed(r)) return r;
    }
    model_.thickness.fill(segmentWidth_);
    if (surface_) surface_->redrawNow();
    return result::kOk;
}

// There is no site before SetSite and after Close; changes then go unannounced.
void SevenSegment::Notify(DispId id) {
    if (site_) site_->OnPropertyChanged(id);
}

void SevenSegment::RequestRedraw() {
    if (surface_) surface_->requestRedraw();
}

// ---- ControlObject

Result SevenSegment::SetSite(component::ControlSite* site) {
    site_ = Ref<component::ControlSite>(site);
    return result::kOk;
}

Result SevenSegment::InitNew() {
    // The defaults are the instance's from its creation; the first layout comes when the
    // host sizes the control.
    return result::kOk;
}

// Writes the fields directly, because the put methods would announce, lay out and redraw for each
// property, partly with values not yet read. The first failure ends the loading, and properties
// read before it keep their new values.
Result SevenSegment::Load(PropertyBag* bag, ErrorInfo* error) {
    if (!bag) return result::kPointer;
    for (const SavedProperty& p : kSaved) {
        Variant v;
        const Result read = bag->Read(p.key, &v, error);
        if (Failed(read)) return read;
        // kFalse means that the bag has no such key. Save leaves out values equal to their
        // default, so this is the usual case and the default is put in.
        if (read == result::kFalse) {
            v = p.type == Saved::Bool    ? Variant::boolean(p.def != 0)
                : p.type == Saved::Int16 ? Variant::int16(static_cast<std::int16_t>(p.def))
                                         : Variant::int32(p.def);
        }
        Result r = result::kOk;
        const std::string key = p.key;
        if (p.type == Saved::Int32) {
            OleColor c = 0;
            r = v.toColor(&c);
            if (Succeeded(r)) {
                if (key == "BackColor")
                    model_.backColor = c;
                else if (key == "SegmentOnColor")
                    segmentOnColor_ = c;
                else
                    segmentOffColor_ = c;
            }
        } else if (p.type == Saved::Bool) {
            VariantBool b = 0;
            r = v.toBool(&b);
            if (Succeeded(r)) (key == "Enabled" ? enabled_ : avoidCrossX_) = b;
        } else {
            std::int16_t n = 0;
            r = v.toInt16(&n);
            if (Succeeded(r)) {
                if (key == "BackStyle") {
                    // Repeats the check of put_BackStyle, which is not called here.
                    if (n != 0 && n != 1)
                        r = result::kInvalidPropertyValue;
                    else
                        model_.backStyle = n;
                } else if (key == "SegmentWidth") {
                    segmentWidth_ = n;
                } else if (key == "DisplayNumber") {
                    displayNumber_ = n;
                } else if (key == "BorderWidth") {
                    borderWidth_ = n;
                } else if (key == "SegmentSeparation") {
                    segmentSeparation_ = n;
                } else {
                    inclination_ = n;
                }
            }
        }
        // The text names the key and the value, so the bad entry can be found in the saved data.
        if (Failed(r)) return failWith(error, r, "saved property " + key + " = " + v.toString());
    }
    // model_.backStyle was set without put_BackStyle, so the surface's attribute has to follow
    // here.
    if (surface_) surface_->setAttribute(Qt::WA_OpaquePaintEvent, model_.backStyle == 1);
    if (Result r = ApplySegmentWidth(); Failed(r)) return failWith(error, r, "SegmentWidth");
    // Last, as it needs the border, separation and inclination, and ends by colouring with the
    // loaded digit and colours.
    if (Result r = Resize(); Failed(r)) return failWith(error, r, "layout of the segments");
    return result::kOk;
}

// Writes only what differs from the table's default and relies on Load to supply the rest.
// Changing a default in kSaved therefore changes what data saved earlier means.
Result SevenSegment::Save(PropertyBag* bag, ErrorInfo* error) {
    if (!bag) return result::kPointer;
    for (const SavedProperty& p : kSaved) {
        const std::string key = p.key;
        Variant v;
        if (p.type == Saved::Int32) {
            const OleColor c = key == "BackColor"        ? model_.backColor
                               : key == "SegmentOnColor" ? segmentOnColor_
                                                         : segmentOffColor_;
            // Compared as signed numbers: 0x8000000F turns into the same negative value that the
            // table holds.
            if (static_cast<std::int32_t>(c) == p.def) continue;
            v = Variant::int32(static_cast<std::int32_t>(c));
        } else if (p.type == Saved::Bool) {
            const VariantBool b = key == "Enabled" ? enabled_ : avoidCrossX_;
            // Compares truth and not the number, so any non-zero value counts as True.
            if ((b != 0) == (p.def != 0)) continue;
            v = Variant::boolean(b != 0);
        } else {
            const std::int16_t n = key == "BackStyle"           ? model_.backStyle
                                   : key == "SegmentWidth"      ? segmentWidth_
                                   : key == "DisplayNumber"     ? displayNumber_
                                   : key == "BorderWidth"       ? borderWidth_
                                   : key == "SegmentSeparation" ? segmentSeparation_
                                                                : inclination_;
            if (n == p.def) continue;
            v = Variant::int16(n);
        }
        // A failed write ends the saving; the properties after it are not written.
        if (Result r = bag->Write(p.key, v, error); Failed(r)) return r;
    }
    return result::kOk;
}

QWidget* SevenSegment::Widget() {
    return surface_.data();
}

Result SevenSegment::SetRect(int left, int top, int width, int height) {
    // Adding 7 before the division rounds to the nearest pixel: 22 twips give 1 pixel, 23 give 2.
    // Negative sizes become 0.
    const int w = std::max(0, (width + kTwipsPerPixel / 2) / kTwipsPerPixel);
    const int h = std::max(0, (height + kTwipsPerPixel / 2) / kTwipsPerPixel);
    // Integer division cuts towards zero, so a negative position is rounded as its positive
    // counterpart and negated: -23 gives -2, just as 23 gives 2.
    const int x = left >= 0 ? (left + kTwipsPerPixel / 2) / kTwipsPerPixel
                            : -((-left + kTwipsPerPixel / 2) / kTwipsPerPixel);
    const int y = top >= 0 ? (top + kTwipsPerPixel / 2) / kTwipsPerPixel
                           : -((-top + kTwipsPerPixel / 2) / kTwipsPerPixel);
    // The size the layout works with is that of the surface: whole pixels.
    widthTwips_ = w * kTwipsPerPixel;
    // Both sizes are set before setGeometry, which can call SurfaceResized on the way. That finds
    // them equal and returns, so the layout is done once. A width of 880 twips becomes 59 pixels
    // and is kept as 885.
    heightTwips_ = h * kTwipsPerPixel;
    if (surface_) surface_->setGeometry(x, y, w, h);
    // A layout that overflows has nobody to report to here: the old one stays.
    Resize();
    return result::kOk;
}

// Ends the talk with the host but not the object, which lives on until its last reference is
// released. With no sinks left, later input raises nothing.
Result SevenSegment::Close() {
    site_.reset();
    sinks_.clear();
    if (surface_) surface_->hide();
    return result::kOk;
}

// ---- ConnectionPoints

Result SevenSegment::Advise(const Guid& eventIid, component::Dispatch* sink,
                            std::uint32_t* cookie) {
    if (!sink || !cookie) return result::kPointer;
    // A sink may connect under the id of the control's events or simply as a Dispatch.
    if (eventIid != kIidSevenSegmentEvents && eventIid != component::Dispatch::kIid)
        return result::kNoInterface;
    *cookie = nextCookie_++;
    // Each call gets a new cookie, even for a sink already connected, which then receives each
    // event once per connection.
    sinks_.emplace(*cookie, Ref<component::Dispatch>(sink));
    return result::kOk;
}

Result SevenSegment::Unadvise(std::uint32_t cookie) {
    // A cookie that is unknown or was already given back is an invalid argument.
    return sinks_.erase(cookie) ? result::kOk : result::kInvalidArg;
}

// ---- ClassInfo, inspection

const component::TypeLibraryInfo* SevenSegment::TypeLibrary() {
    return &LumivexTypeLibrary();
}

const Guid& SevenSegment::ClassId() {
    return kClsidSevenSegment;
}

// Copies the model and the counters, so the caller's state does not follow later changes. Without
// a surface both counters read 0.
Result SevenSegment::GetSurfaceState(SurfaceState* state) {
    if (!state) return result::kPointer;
    for (int k = 0; k < 7; ++k) {
        const SegmentLine& l = model_.lines[k];
        state->segments[k] = {l.x1, l.y1, l.x2, l.y2, model_.thickness[k], model_.colors[k]};
    }
    state->zOrder = model_.zOrder;
    state->widthTwips = widthTwips_;
    state->heightTwips = heightTwips_;
    state->paints = surface_ ? surface_->paints() : 0;
    state->repaintRequests = surface_ ? surface_->repaintRequests() : 0;
    return result::kOk;
}

// ---- Surface events

void SevenSegment::RaiseEvent(int eventId, Variant* args, int count) {
    if (sinks_.empty()) return;
    // A sink may release the control or drop its connection while it handles the event.
    AddRef();
    // The calls go over a copy, because a sink that calls Advise, Unadvise or Close changes sinks_
    // and would upset a loop over it. A sink dropped by an earlier one still gets this event. All
    // sinks share args, so a later one sees what an earlier one wrote through the references.
    std::vector<Ref<component::Dispatch>> sinks;
    for (const auto& [cookie, sink] : sinks_) sinks.push_back(sink);
    for (const auto& sink : sinks)
        sink->Invoke(eventId, invoke::kMethod, args, count, nullptr, nullptr);
    // May destroy the control, so no member is used after it. When the event came from a handler
    // of the surface, the destructor leaves the surface to be deleted later and that handler can
    // finish.
    Release();
}

void SevenSegment::SurfaceResized() {
    if (!surface_) return;
    const int w = surface_->width() * kTwipsPerPixel;
    const int h = surface_->height() * kTwipsPerPixel;
    // Also stops the echo of SetRect, which has stored the same size already. Only a resize made
    // past the control goes on: a surface made 100 pixels wide gives 1500 twips and a new layout.
    if (w == widthTwips_ && h == heightTwips_) return;
    widthTwips_ = w;
    heightTwips_ = h;
    Resize();
}

}  // namespace lumivex
