// The exports of the control library: its class factory, whether it may be unloaded, and
// its self-registration in the per-user component registry.
#include <QApplication>
#include <new>

#include "platform/component/Registration.h"
#include "platform/component/ServerExports.h"
#include "platform/settings/IniStore.h"
#include "segment/Module.h"
#include "segment/SevenSegment.h"
#include "segment/TypeLibrary.h"

namespace component = tolvane::platform::component;
namespace result = component::result;
using component::Guid;
using component::Result;

#define LUMIVEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace lumivex {

namespace {

// Moved only through LockModule and UnlockModule: up by one for a control's constructor and for
// LockServer(true), down by one for its destructor and for LockServer(false).
long g_locks = 0;

class SevenSegmentFactory final : public component::ClassFactory {
  public:
    Result QueryInterface(const Guid& iid, void** out) override {
        if (!out) return result::kPointer;
        if (iid == component::Unknown::kIid || iid == component::ClassFactory::kIid) {
            *out = static_cast<component::ClassFactory*>(this);
            // Changes nothing in this object, but keeps the rule that each pointer handed out
            // carries a reference of its own.
            AddRef();
            return result::kOk;
        }
        *out = nullptr;
        return result::kNoInterface;
    }
    // One factory for the life of the library; its references are not counted as use.
    std::uint32_t AddRef() override { return 2; }
    // No count and no delete: g_factory is a static object and must not be freed when a caller
    // gives back its last reference.
    std::uint32_t Release() override { return 1; }

    // The new control starts with one reference, QueryInterface adds the caller's, and Release
    // gives the first one back, which leaves one. When the interface is not known nothing is
    // added, so the same Release destroys the control and *out stays null.
    Result CreateInstance(component::Unknown* outer, const Guid& iid, void** out) override {
        if (!out) return result::kPointer;
        *out = nullptr;
        if (outer) return result::kNoAggregation;
        // The control is a widget: it needs the host's widget application.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return result::kUnexpected;
        try {
            auto* object = new SevenSegment();  // holds one reference
            const Result r = object->QueryInterface(iid, out);
            object->Release();
            return r;
        } catch (const std::bad_alloc&) {
            // An exception must not cross the component interface, so running out of memory
            // becomes a result code.
            return result::kOutOfMemory;
        }
    }

    // A lock keeps the library loaded while no control exists; holding the factory alone does not,
    // as its references are not counted.
    Result LockServer(bool lock) override {
        lock ? LockModule() : UnlockModule();
        return result::kOk;
    }
};

SevenSegmentFactory g_factory;

}  // namespace

void LockModule() {
    ++g_locks;
}
void UnlockModule() {
    // An unlock without a lock leaves the count at zero. A negative count would make
    // DllCanUnloadNow answer no for good.
    if (g_locks > 0) --g_locks;
}
long ModuleLockCount() {
    return g_locks;
}

}  // namespace lumivex

LUMIVEX_EXPORT Result DllCanUnloadNow() {
    return lumivex::ModuleLockCount() == 0 ? result::kOk : result::kFalse;
}

LUMIVEX_EXPORT Result DllGetClassObject(const Guid* clsid, const Guid* iid, void** out) {
    if (!clsid || !iid || !out) return result::kPointer;
    *out = nullptr;
    if (*clsid != lumivex::kClsidSevenSegment) return result::kClassNotAvailable;
    return lumivex::g_factory.QueryInterface(*iid, out);
}

// The function's own address leads to the path of the library that holds it. An empty path ends
// the registration before the registry is opened.
LUMIVEX_EXPORT Result DllRegisterServer() {
    try {
        // This file, wherever it lies: the registry names it for loading.
        const std::string path =
            component::ModulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
        if (path.empty()) return result::kSelfRegClass;
        tolvane::platform::IniStore registry(tolvane::platform::IniStore::registryPath());
        return component::RegisterControl(registry, lumivex::SevenSegmentRegistration(), path,
                                          nullptr);
    } catch (const std::bad_alloc&) {
        return result::kOutOfMemory;
    }
}

LUMIVEX_EXPORT Result DllUnregisterServer() {
    try {
        tolvane::platform::IniStore registry(tolvane::platform::IniStore::registryPath());
        return component::UnregisterControl(registry, lumivex::SevenSegmentRegistration(), nullptr);
    } catch (const std::bad_alloc&) {
        return result::kOutOfMemory;
    }
}
