/*
 * Puts one control on a parent widget and carries calls between window and control. Create builds
 * the control in local references and hands them to the members only once it has a late-bound
 * interface, its data and a surface, so control_ and dispatch_ are set and cleared together. The
 * control reports back through Site, which appends to the host's changes_ and reads its modeless
 * setting. Visible is kept in the host and outlasts Destroy, so it also applies to the next
 * control.
 */
#include "platform/component/ControlHost.h"

#include <cmath>

namespace tolvane::platform::component {

namespace {
constexpr const char* kSource = "ControlHost";
// 1 twip = 1/1440 inch, 1 HIMETRIC unit = 1/100 mm = 1/2540 inch.
int twipsToHimetric(int twips) {
    // One inch, 1440 twips, gives 2540; 15 twips give 26.46, rounded to 26.
    return static_cast<int>(std::lround(twips * 2540.0 / 1440.0));
}
}  // namespace

// The host's side that the control calls back. It belongs to the host, which lets the
// control go before it goes itself; references taken on it are only counted.
class ControlHost::Site final : public ControlSite {
  public:
    explicit Site(ControlHost& host) : host_(host) {}

    Result QueryInterface(const Guid& iid, void** out) override {
        if (!out) return result::kPointer;
        if (iid == Unknown::kIid || iid == ControlSite::kIid) {
            *out = static_cast<ControlSite*>(this);
            AddRef();
            return result::kOk;
        }
        *out = nullptr;
        return result::kNoInterface;
    }
    std::uint32_t AddRef() override { return ++refs_; }
    // Reaching zero deletes nothing, since the host's unique_ptr owns the Site. The test keeps an
    // extra Release from wrapping the count.
    std::uint32_t Release() override { return refs_ > 0 ? --refs_ : 0; }

    // Repeated changes of one property are kept as separate entries.
    void OnPropertyChanged(DispId id) override { host_.changes_.push_back(id); }
    bool ModelessAllowed() override { return host_.modelessAllowed_; }

  private:
    ControlHost& host_;
    std::uint32_t refs_ = 0;
};

ControlHost::ControlHost(ComponentRegistry& registry)
    : registry_(registry), site_(std::make_unique<Site>(*this)) {}

ControlHost::~ControlHost() {
    Destroy();
}

void ControlHost::Destroy() {
    // Close comes first, while the site still exists, so the control can let go of it before the
    // host drops its references.
    if (control_) control_->Close();
    dispatch_.reset();
    control_.reset();
    surface_.clear();
}

Result ControlHost::Create(const Guid& clsid, QWidget* parent, PropertyBag* saved, int left,
                           int top, int width, int height, ErrorInfo* error) {
    // The old control goes before the new one is tried, so a failed Create leaves the host empty.
    Destroy();
    changes_.clear();
    Ref<ControlObject> control;
    if (Result r = registry_.CreateInstance(clsid, ControlObject::kIid, control.put(), error);
        Failed(r))
        return r;
    Ref<Dispatch> dispatch = control.query<Dispatch>();
    if (!dispatch) {
        control->Close();
        return fail(error, result::kNoInterface, kSource,
                    "Class " + clsid.toString() + " has no late-bound interface");
    }
    // The site is set before loading, so a change the control reports while it loads already lands
    // in changes_.
    control->SetSite(site_.get());
    const Result loaded = saved ? control->Load(saved, error) : control->InitNew();
    if (Failed(loaded)) {
        control->Close();
        // A message the control wrote itself is kept; the general one only fills an empty
        // description.
        if (error && error->description.empty())
            fail(error, loaded, kSource, "Class " + clsid.toString() + " refused its saved data");
        return loaded;
    }
    QWidget* surface = control->Widget();
    if (!surface) {
        control->Close();
        return fail(error, result::kUnexpected, kSource,
                    "Class " + clsid.toString() + " has no surface to place");
    }
    // setParent hides a widget, so SetVisible must come after it. Move runs in between, so the
    // control is first shown in its place, and it needs control_ to be set.
    surface->setParent(parent);
    control_ = std::move(control);
    dispatch_ = std::move(dispatch);
    surface_ = surface;
    Move(left, top, width, height);
    SetVisible(visible_);
    return result::kOk;
}

Result ControlHost::Move(int left, int top, int width, int height) {
    // Stored even when no control is placed, although the call then returns kUnexpected.
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (!control_) return result::kUnexpected;
    // The control lays itself out for the size; a layout it cannot make is its own affair
    // and leaves the window standing.
    control_->SetRect(left, top, width, height);
    return result::kOk;
}

Result ControlHost::Put(DispId id, const Variant& value, ErrorInfo* error) {
    // Answered before the check for a control, so Visible can be set ahead of Create.
    if (id == kDispIdVisible) {
        VariantBool b = kVariantFalse;
        if (Result r = value.toBool(&b); Failed(r))
            return fail(error, r, kSource, "Visible: " + ResultMessage(r));
        SetVisible(b != kVariantFalse);
        return result::kOk;
    }
    if (!dispatch_) return fail(error, result::kUnexpected, kSource, "No control is placed");
    // Invoke takes arguments it may change, so it gets a copy of the const value.
    Variant arg = value;
    return dispatch_->Invoke(id, invoke::kPropertyPut, &arg, 1, nullptr, error);
}

Result ControlHost::Get(DispId id, Variant* value, ErrorInfo* error) {
    if (!value) return result::kPointer;
    if (id == kDispIdVisible) {
        *value = Variant::boolean(visible_);
        return result::kOk;
    }
    if (!dispatch_) return fail(error, result::kUnexpected, kSource, "No control is placed");
    return dispatch_->Invoke(id, invoke::kPropertyGet, nullptr, 0, value, error);
}

Result ControlHost::Call(DispId id, Variant* args, int argCount, Variant* out, ErrorInfo* error) {
    if (!dispatch_) return fail(error, result::kUnexpected, kSource, "No control is placed");
    return dispatch_->Invoke(id, invoke::kMethod, args, argCount, out, error);
}

void ControlHost::SetVisible(bool visible) {
    visible_ = visible;
    // The QPointer turns null when the parent widget deletes the surface first.
    if (surface_) surface_->setVisible(visible);
}

Result ControlHost::Save(PropertyBag* bag, ErrorInfo* error) {
    if (!bag) return result::kPointer;
    if (!control_) return fail(error, result::kUnexpected, kSource, "No control is placed");
    // The extent is the size last given to Move, not one read back from the control.
    bag->Write("_ExtentX", Variant::int32(twipsToHimetric(width_)), error);
    bag->Write("_ExtentY", Variant::int32(twipsToHimetric(height_)), error);
    return control_->Save(bag, error);
}

QWidget* ControlHost::widget() const {
    return surface_.data();
}

}  // namespace tolvane::platform::component
