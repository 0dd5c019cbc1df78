#pragma once
#include <cstdint>

#include "platform/component/TypeInfo.h"
#include "platform/component/Unknown.h"
#include "platform/component/Variant.h"

class QWidget;

namespace tolvane::platform::component {

// How a call by dispatch identifier is meant; a caller may combine Method and PropertyGet
// when it reads something that may be either.
using InvokeKind = std::uint16_t;
namespace invoke {
constexpr InvokeKind kMethod = 1;
constexpr InvokeKind kPropertyGet = 2;
constexpr InvokeKind kPropertyPut = 4;
}  // namespace invoke

// Late-bound calls: a member named by its dispatch identifier, its arguments as variants in
// their declared order (a ByRef argument lets the callee change the caller's variant).
// A failure inside the member comes back as its result with the details in *error.
class Dispatch : public Unknown {
  public:
    static constexpr Guid kIid = Guid::fromText("{9DCA8285-F61D-4C87-A4B5-BEBB47A4CDAE}");

    // The identifier of a member by name, names compared without regard to case.
    virtual Result GetIdOfName(const char* name, DispId* id) = 0;
    virtual Result Invoke(DispId id, InvokeKind kind, Variant* args, int argCount, Variant* out,
                          ErrorInfo* error) = 0;

  protected:
    ~Dispatch() = default;
};

// Makes the objects of one class.
class ClassFactory : public Unknown {
  public:
    static constexpr Guid kIid = Guid::fromText("{42EAA417-1256-479F-87D4-AB649D98ECAF}");

    // outer must be null (objects are never aggregated).
    virtual Result CreateInstance(Unknown* outer, const Guid& iid, void** out) = 0;
    // A lock keeps the library loaded while no object of it lives.
    virtual Result LockServer(bool lock) = 0;

  protected:
    ~ClassFactory() = default;
};

// The host's store of a placed control's saved properties: named values, names compared
// without regard to case.
class PropertyBag : public Unknown {
  public:
    static constexpr Guid kIid = Guid::fromText("{691854FF-EB26-48FD-8189-00393936B648}");

    // result::kOk with *value set, or result::kFalse when the bag holds no such name
    // (*value untouched).
    virtual Result Read(const char* name, Variant* value, ErrorInfo* error) = 0;
    virtual Result Write(const char* name, const Variant& value, ErrorInfo* error) = 0;

  protected:
    ~PropertyBag() = default;
};

// The host's side of a placed control, which the control calls back.
class ControlSite : public Unknown {
  public:
    static constexpr Guid kIid = Guid::fromText("{7B3D5781-BB00-4D36-9AD4-7D7D7173EC8C}");

    // A property changed: the host's saved data of the control is out of date.
    virtual void OnPropertyChanged(DispId id) = 0;
    // Whether the library may show modeless windows now (else it shows them modally).
    virtual bool ModelessAllowed() = 0;

  protected:
    ~ControlSite() = default;
};

// A control as its host sees it: site, saved properties, its own widget and its place.
class ControlObject : public Unknown {
  public:
    static constexpr Guid kIid = Guid::fromText("{4CA1C609-9FEA-4B9A-A33B-896455C4466E}");

    virtual Result SetSite(ControlSite* site) = 0;
    // A new control without saved data: its defaults.
    virtual Result InitNew() = 0;
    virtual Result Load(PropertyBag* bag, ErrorInfo* error) = 0;
    virtual Result Save(PropertyBag* bag, ErrorInfo* error) = 0;
    // The control's surface; the host reparents and shows it. Owned by the control, which
    // copes with the host's parent deleting it first.
    virtual QWidget* Widget() = 0;
    // Places and sizes the surface in its parent, in twips (15 to a pixel). The control
    // lays itself out for the new size; a layout that fails leaves the old one standing.
    virtual Result SetRect(int left, int top, int width, int height) = 0;
    // The host lets go: site and event sinks are released, the surface is hidden.
    virtual Result Close() = 0;

  protected:
    ~ControlObject() = default;
};

// The outgoing interfaces of an object: a host hands in its sink for the events.
class ConnectionPoints : public Unknown {
  public:
    static constexpr Guid kIid = Guid::fromText("{70635ACD-0C70-4BC2-96BC-AEAE08929D35}");

    // Events of interface eventIid go to sink->Invoke(event identifier, kMethod, args...)
    // with the arguments by reference. *cookie identifies the connection for Unadvise.
    virtual Result Advise(const Guid& eventIid, Dispatch* sink, std::uint32_t* cookie) = 0;
    virtual Result Unadvise(std::uint32_t cookie) = 0;

  protected:
    ~ConnectionPoints() = default;
};

// The type library of an object's class.
class ClassInfo : public Unknown {
  public:
    static constexpr Guid kIid = Guid::fromText("{BC302EBB-4135-4C1E-A0A7-30815843DC52}");

    virtual const TypeLibraryInfo* TypeLibrary() = 0;
    virtual const Guid& ClassId() = 0;

  protected:
    ~ClassInfo() = default;
};

}  // namespace tolvane::platform::component
