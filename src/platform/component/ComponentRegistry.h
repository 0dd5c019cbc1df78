#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/component/Interfaces.h"
#include "platform/component/ServerExports.h"

namespace tolvane::platform::component {

// Finds classes in the per-user component registry and creates their objects: the class's
// library (its InprocServer32 path) is loaded with dlopen, asked for the class factory
// through its exported DllGetClassObject, and the factory makes the object. A class that is
// not registered, a library that is missing or cannot be loaded, and a library that does
// not offer the class are failures with a message; nothing here ends the program.
// The registry file is read afresh on every lookup, so registration by a library (in its own
// copy of the store) is seen at once.
class ComponentRegistry {
  public:
    // registryPath: the per-user registry values file (IniStore::registryPath()).
    explicit ComponentRegistry(std::string registryPath);
    ComponentRegistry();
    ~ComponentRegistry();
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    const std::string& registryPath() const { return registryPath_; }

    // The class identifier entered for a program identifier ("Lumivex.SevenSegment").
    Result ClassIdFromProgId(std::string_view progId, Guid* clsid, ErrorInfo* error) const;
    // The library entered for a class (its InprocServer32 default value).
    Result LibraryOf(const Guid& clsid, std::string* path, ErrorInfo* error) const;

    Result GetClassObject(const Guid& clsid, const Guid& iid, void** out, ErrorInfo* error);
    Result CreateInstance(const Guid& clsid, const Guid& iid, void** out, ErrorInfo* error);
    // By program identifier, or by class identifier text "{...}".
    Result CreateInstance(std::string_view classText, const Guid& iid, void** out,
                          ErrorInfo* error);

    template <class T>
    Ref<T> Create(const Guid& clsid, ErrorInfo* error) {
        Ref<T> r;
        CreateInstance(clsid, T::kIid, r.put(), error);
        return r;
    }

    // Lets go of the libraries that say they may be unloaded. Libraries are opened so that
    // they stay mapped for the life of the process (code of theirs may still be referenced
    // by the toolkit, such as a widget class's tables), so this only drops the handles.
    void FreeUnusedLibraries();
    std::size_t loadedLibraries() const { return libraries_.size(); }

  private:
    struct Library {
        std::string path;
        void* handle = nullptr;
        DllGetClassObjectFn getClassObject = nullptr;
        DllCanUnloadNowFn canUnloadNow = nullptr;
    };
    Result load(const std::string& path, const Guid& clsid, Library** lib, ErrorInfo* error);

    std::string registryPath_;
    std::vector<Library> libraries_;
};

// Calls a library's own DllRegisterServer (or DllUnregisterServer): what the registration
// tool does. The library is loaded for the call and stays loaded (see above).
Result RegisterLibrary(const std::string& path, bool unregister, ErrorInfo* error);

}  // namespace tolvane::platform::component
