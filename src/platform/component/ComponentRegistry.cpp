/*
 * Turns a program identifier into a class identifier, that into a library path, and the path into
 * an open library whose factory makes the object. CreateInstance by text leads into CreateInstance
 * by identifier, which goes through GetClassObject, LibraryOf and load; the first step that fails
 * ends the chain with its own result and message. libraries_ is the only state that changes after
 * construction: load adds to it, FreeUnusedLibraries removes from it. RegisterLibrary stands apart
 * and holds a handle of its own just for the call.
 */
#include "platform/component/ComponentRegistry.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "platform/component/Registration.h"
#include "platform/settings/IniStore.h"

namespace tolvane::platform::component {

namespace {

constexpr const char* kSource = "ComponentRegistry";

// A value of blanks alone comes back empty, so the lookups treat it like a missing entry. For two
// blanks, "ab" and one blank, b is 2 and e is 3, so substr takes 2 characters from index 2.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// dlopen that keeps the library mapped for good: objects of it may outlive every handle we
// hold (a deleted widget's deferred events, the toolkit's tables of its classes).
void* openLibrary(const std::string& path, std::string* why) {
    // Clears any older error text, so that what dlerror returns after a failure belongs to this
    // dlopen. *why is written only on failure.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here, with a message, rather than end the program
    // at a later call. RTLD_LOCAL keeps the library's symbols from being used to resolve those of
    // libraries loaded later.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!h) {
        const char* e = dlerror();
        *why = e ? e : "unknown error";
    }
    return h;
}

template <class Fn>
Fn symbol(void* handle, const char* name) {
    // dlsym gives null for a name the library does not export, so callers test the pointer before
    // they call through it.
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

}  // namespace

ComponentRegistry::ComponentRegistry(std::string registryPath)
    : registryPath_(std::move(registryPath)) {}

ComponentRegistry::ComponentRegistry() : ComponentRegistry(IniStore::registryPath()) {}

ComponentRegistry::~ComponentRegistry() {
    // Gives back the handles only; the code stays mapped, so objects made from it may outlive the
    // registry.
    for (Library& lib : libraries_) dlclose(lib.handle);
}

Result ComponentRegistry::ClassIdFromProgId(std::string_view progId, Guid* clsid,
                                            ErrorInfo* error) const {
    if (!clsid) return result::kPointer;
    IniStore store(registryPath_);
    // "@" asks for the section's default value: "Lumivex.SevenSegment" reads it from the section
    // "Lumivex.SevenSegment\CLSID".
    const std::string text = trimmed(store.ReadSetting(std::string(progId) + "\\CLSID", "@", ""));
    if (text.empty())
        return fail(error, result::kInvalidClassString, kSource,
                    "The program identifier \"" + std::string(progId) + "\" is not registered");
    // *clsid is written only after this check, so on failure the caller's value stands.
    const auto g = Guid::parse(text);
    if (!g)
        return fail(error, result::kInvalidClassString, kSource,
                    "The program identifier \"" + std::string(progId) +
                        "\" names a malformed class identifier \"" + text + "\"");
    *clsid = *g;
    return result::kOk;
}

Result ComponentRegistry::LibraryOf(const Guid& clsid, std::string* path, ErrorInfo* error) const {
    if (!path) return result::kPointer;
    IniStore store(registryPath_);
    const std::string lib =
        trimmed(store.ReadSetting(ClassSection(clsid) + "\\InprocServer32", "@", ""));
    if (lib.empty())
        return fail(error, result::kClassNotRegistered, kSource,
                    "Class " + clsid.toString() + " is not registered");
    // Only a full path: a bare name would make the loader search its own folders.
    if (lib.front() != '/')
        return fail(error, result::kClassNotRegistered, kSource,
                    "Class " + clsid.toString() + " is registered with the library \"" + lib +
                        "\", which is not a full path");
    *path = lib;
    return result::kOk;
}

Result ComponentRegistry::load(const std::string& path, const Guid& clsid, Library** out,
                               ErrorInfo* error) {
    // Paths are compared as plain text, so another spelling of the same file gets an entry of its
    // own.
    for (Library& lib : libraries_) {
        if (lib.path == path) {
            *out = &lib;
            return result::kOk;
        }
    }
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes. A folder is reported as
    // missing, like a path that does not exist.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(error, result::kModuleNotFound, kSource,
                    "The library " + path + " of class " + clsid.toString() + " is missing");
    std::string why;
    void* h = openLibrary(path, &why);
    if (!h)
        return fail(
            error, result::kModuleNotFound, kSource,
            "The library " + path + " of class " + clsid.toString() + " cannot be loaded: " + why);
    Library lib{path, h, symbol<DllGetClassObjectFn>(h, kDllGetClassObject),
                symbol<DllCanUnloadNowFn>(h, kDllCanUnloadNow)};
    // DllGetClassObject is required, while a null canUnloadNow is accepted and keeps the library
    // listed until the registry goes.
    if (!lib.getClassObject) {
        dlclose(h);
        return fail(error, result::kProcNotFound, kSource,
                    "The library " + path + " exports no " + kDllGetClassObject);
    }
    // The pointer handed out points into the vector, and a later push_back or erase can invalidate
    // it. Use it at once and do not keep it.
    libraries_.push_back(lib);
    *out = &libraries_.back();
    return result::kOk;
}

Result ComponentRegistry::GetClassObject(const Guid& clsid, const Guid& iid, void** out,
                                         ErrorInfo* error) {
    if (!out) return result::kPointer;
    *out = nullptr;
    std::string path;
    if (Result r = LibraryOf(clsid, &path, error); Failed(r)) return r;
    Library* lib = nullptr;
    if (Result r = load(path, clsid, &lib, error); Failed(r)) return r;
    const Result r = lib->getClassObject(&clsid, &iid, out);
    // The library stays in libraries_ even when it refuses the class, so the next request for it
    // skips the dlopen. *out is nulled in case the library left something there.
    if (Failed(r)) {
        *out = nullptr;
        return fail(error, r, kSource,
                    "The library " + path + " does not offer class " + clsid.toString() + " (" +
                        ResultMessage(r) + ", " + ResultText(r) + ")");
    }
    return r;
}

Result ComponentRegistry::CreateInstance(const Guid& clsid, const Guid& iid, void** out,
                                         ErrorInfo* error) {
    if (!out) return result::kPointer;
    *out = nullptr;
    Ref<ClassFactory> factory;
    if (Result r = GetClassObject(clsid, ClassFactory::kIid, factory.put(), error); Failed(r))
        return r;
    // The null is the outer object, which ClassFactory requires to be null.
    const Result r = factory->CreateInstance(nullptr, iid, out);
    if (Failed(r)) {
        *out = nullptr;
        return fail(error, r, kSource,
                    "Class " + clsid.toString() + " could not be created (" + ResultMessage(r) +
                        ", " + ResultText(r) + ")");
    }
    return r;
}

Result ComponentRegistry::CreateInstance(std::string_view classText, const Guid& iid, void** out,
                                         ErrorInfo* error) {
    if (!out) return result::kPointer;
    *out = nullptr;
    Guid clsid;
    // Text that does not parse as an identifier is looked up as a program identifier, so a
    // mistyped "{...}" is reported as one that is not registered.
    if (auto g = Guid::parse(classText)) {
        clsid = *g;
    } else if (Result r = ClassIdFromProgId(classText, &clsid, error); Failed(r)) {
        return r;
    }
    return CreateInstance(clsid, iid, out, error);
}

void ComponentRegistry::FreeUnusedLibraries() {
    for (auto it = libraries_.begin(); it != libraries_.end();) {
        // A library without the DllCanUnloadNow export counts as in use. A dropped one is opened
        // again by load when a class of it is next asked for.
        if (it->canUnloadNow && it->canUnloadNow() == result::kOk) {
            dlclose(it->handle);
            // erase returns the entry after the removed one, so only the other branch advances.
            it = libraries_.erase(it);
        } else {
            ++it;
        }
    }
}

Result RegisterLibrary(const std::string& path, bool unregister, ErrorInfo* error) {
    const char* fn = unregister ? kDllUnregisterServer : kDllRegisterServer;
    // A full path, so that the loader takes this file and does not search for the name.
    char resolved[PATH_MAX];
    // realpath needs a buffer of PATH_MAX bytes. It reads a relative path from the current folder
    // and fails when the file does not exist.
    if (!realpath(path.c_str(), resolved))
        return fail(error, result::kModuleNotFound, path, "The library " + path + " is missing");
    std::string why;
    void* h = openLibrary(resolved, &why);
    if (!h)
        return fail(error, result::kModuleNotFound, path,
                    "The library " + path + " cannot be loaded: " + why);
    auto call = symbol<DllRegisterServerFn>(h, fn);
    if (!call) {
        dlclose(h);
        return fail(error, result::kProcNotFound, path,
                    std::string("The library ") + path + " exports no " + fn);
    }
    const Result r = call();
    // Closed before the result is looked at, so that success and failure both give back the
    // handle.
    dlclose(h);
    if (Failed(r))
        return fail(error, r, path,
                    std::string(fn) + " in " + path + " failed: " + ResultMessage(r) + " (" +
                        ResultText(r) + ")");
    return r;
}

}  // namespace tolvane::platform::component
