#pragma once
// The four functions that a component library exports with C linkage, and their types as
// a loader finds them with dlsym.
#include "platform/component/Guid.h"
#include "platform/component/Result.h"

namespace tolvane::platform::component {

extern "C" {
// result::kOk when no object of the library and no lock on its factories is alive, else
// result::kFalse.
using DllCanUnloadNowFn = Result (*)();
// The factory of class *clsid as interface *iid (usually ClassFactory); a class that the
// library does not offer is result::kClassNotAvailable.
using DllGetClassObjectFn = Result (*)(const Guid* clsid, const Guid* iid, void** out);
// Enters (removes) the library's classes and type library in the component registry.
using DllRegisterServerFn = Result (*)();
using DllUnregisterServerFn = Result (*)();
}

inline constexpr const char kDllCanUnloadNow[] = "DllCanUnloadNow";
inline constexpr const char kDllGetClassObject[] = "DllGetClassObject";
inline constexpr const char kDllRegisterServer[] = "DllRegisterServer";
inline constexpr const char kDllUnregisterServer[] = "DllUnregisterServer";

}  // namespace tolvane::platform::component
