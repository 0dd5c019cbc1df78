#pragma once
#include <cstdint>
#include <string>

#include "platform/component/Result.h"
#include "platform/component/TypeInfo.h"

namespace tolvane::platform {
class IniStore;
}

namespace tolvane::platform::component {

// What a library of controls enters in the component registry for one of its classes.
struct ControlRegistration {
    const TypeLibraryInfo* typeLibrary;  // its interfaces are entered too
    const ClassDescription* cls;
    const char* threadingModel;  // "Apartment"
    std::uint32_t miscStatus;
    int toolboxBitmap;                 // resource number of the toolbox picture
    std::uint32_t registryLocale = 0;  // the locale the type library is entered under
};

// The registry layout (sections of the per-user registry values store, "@" the default
// value of a section):
//   [<ProgID>]                         @ = <ProgID>
//   [<ProgID>\CLSID]                   @ = {clsid}
//   [CLSID\{clsid}]                    @ = <ProgID>
//   [CLSID\{clsid}\ProgID]             @ = <ProgID>
//   [CLSID\{clsid}\InprocServer32]     @ = <library path>, ThreadingModel = <model>
//   [CLSID\{clsid}\Control]            @ = (empty: the class is a control)
//   [CLSID\{clsid}\MiscStatus]         @ = 0
//   [CLSID\{clsid}\MiscStatus\1]       @ = <misc status, decimal>
//   [CLSID\{clsid}\ToolboxBitmap32]    @ = <library path>, <bitmap number>
//   [CLSID\{clsid}\TypeLib]            @ = {libid}
//   [CLSID\{clsid}\Version]            @ = <major>.<minor>
//   [TypeLib\{libid}\<major>.<minor>]              @ = <help string>
//   [TypeLib\{libid}\<major>.<minor>\FLAGS]        @ = 2 for a library of controls, else 0
//   [TypeLib\{libid}\<major>.<minor>\<lcid hex>\linux64] @ = <library path>
//   [TypeLib\{libid}\<major>.<minor>\HELPDIR]      @ = <folder of the library>
//   [Interface\{iid}]                  @ = <interface name>
//   [Interface\{iid}\TypeLib]          @ = {libid}, Version = <major>.<minor>
// Everything is written in one go per section; a store that cannot be written is
// result::kSelfRegClass with the reason in *error.
Result RegisterControl(IniStore& registry, const ControlRegistration& what,
                       const std::string& libraryPath, ErrorInfo* error);
// Removes every section above (and anything below them). Absent entries are no failure.
Result UnregisterControl(IniStore& registry, const ControlRegistration& what, ErrorInfo* error);

// Section names used above, for readers of the registry.
std::string ClassSection(const Guid& clsid);  // "CLSID\{...}"
std::string TypeLibSection(const Guid& libid, std::uint16_t major, std::uint16_t minor);
std::string InterfaceSection(const Guid& iid);

// The absolute path of the loaded file (program or library) that holds address.
std::string ModulePathOf(const void* address);

}  // namespace tolvane::platform::component
