#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/component/ComponentRegistry.h"
#include "platform/component/Interfaces.h"

namespace tolvane::platform::component {

// The container of one placed control on a window: creates the control by class identifier
// from the component registry, hands it the window's saved properties, places and sizes it
// on a parent widget (twips), and stands between the window and the control for late-bound
// calls. It also answers for the control's container properties (the extender): `Visible`
// (dispatch identifier 0x80010007) is the container's, not the control's.
// The control lives until the host is destroyed (with its window) or Destroy is called.
class ControlHost {
  public:
    static constexpr DispId kDispIdVisible = static_cast<DispId>(0x80010007);

    explicit ControlHost(ComponentRegistry& registry);
    ~ControlHost();
    ControlHost(const ControlHost&) = delete;
    ControlHost& operator=(const ControlHost&) = delete;

    // Creates the control of class clsid, loads it from saved (or starts it new when saved is
    // null), puts its surface on parent at left, top with the given size (twips) and shows it
    // when Visible is true. A failure (class not registered, library missing, saved data the
    // control refuses) leaves nothing placed and says why in *error.
    Result Create(const Guid& clsid, QWidget* parent, PropertyBag* saved, int left, int top,
                  int width, int height, ErrorInfo* error);
    bool created() const { return static_cast<bool>(control_); }
    void Destroy();

    // Places and sizes the control (twips).
    Result Move(int left, int top, int width, int height);
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Late-bound property put and get and method call; Visible is answered here.
    Result Put(DispId id, const Variant& value, ErrorInfo* error);
    Result Get(DispId id, Variant* value, ErrorInfo* error);
    Result Call(DispId id, Variant* args, int argCount, Variant* out, ErrorInfo* error);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // Writes the control's extent ("_ExtentX", "_ExtentY" in HIMETRIC) and then the control's
    // own properties into bag.
    Result Save(PropertyBag* bag, ErrorInfo* error);

    // The host's answer to "may the library show modeless windows" (true unless set).
    void SetModelessAllowed(bool allowed) { modelessAllowed_ = allowed; }
    bool ModelessAllowed() const { return modelessAllowed_; }

    // The property-change notifications received since creation (or clearChanges), in order.
    const std::vector<DispId>& changes() const { return changes_; }
    void clearChanges() { changes_.clear(); }

    QWidget* widget() const;
    Dispatch* dispatch() const { return dispatch_.get(); }
    ControlObject* control() const { return control_.get(); }
    template <class T>
    Ref<T> query() const {
        return control_.template query<T>();
    }

  private:
    class Site;

    ComponentRegistry& registry_;
    std::unique_ptr<Site> site_;
    Ref<ControlObject> control_;
    Ref<Dispatch> dispatch_;
    QPointer<QWidget> surface_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool modelessAllowed_ = true;
    std::vector<DispId> changes_;
};

}  // namespace tolvane::platform::component
