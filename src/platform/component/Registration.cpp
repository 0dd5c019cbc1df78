/*
 * Enters a control class, its type library and that library's interfaces in the registry store,
 * removes them again, and finds the file that a code address was loaded from. RegisterControl
 * sends its writes through a Writer that stops at the first failure; the class part is checked
 * before the type library part starts, so the result tells which one failed. UnregisterControl
 * gathers the root sections and deletes what the store lists at or below them. Neither rolls back,
 * so a failed call can leave some entries done and others not.
 */
#include "platform/component/Registration.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/settings/IniStore.h"

namespace tolvane::platform::component {

namespace {

constexpr const char* kDefault = "@";

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Whether section is root itself or lies below it.
bool atOrBelow(const std::string& section, const std::string& root) {
    // The character after the root must be a backslash, or a longer sibling would match: with root
    // "Lib.Ctl", "Lib.Ctl\CLSID" is below it but "Lib.Ctl2" is not. The length test comes first so
    // that the index stays inside s.
    const std::string s = lower(section), r = lower(root);
    return s == r || (s.size() > r.size() && s.compare(0, r.size(), r) == 0 && s[r.size()] == '\\');
}

// The same form as the last part of TypeLibSection, so a stored Version leads to the library's
// section.
std::string version(const TypeLibraryInfo& lib) {
    return std::to_string(lib.majorVersion) + "." + std::to_string(lib.minorVersion);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // "/opt/x/a.so" gives "/opt/x", "/a.so" keeps its slash and gives "/", and a bare "a.so" gives
    // ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Lets a caller list many writes and check once: after a failure set does nothing more, so the
// error describes the first write that failed.
class Writer {
  public:
    Writer(IniStore& store, ErrorInfo* error) : store_(store), error_(error) {}
    bool set(const std::string& section, const std::string& key, const std::string& value) {
        if (failed_) return false;
        if (!store_.WriteSetting(section, key, value)) {
            failed_ = true;
            fail(error_, result::kSelfRegClass, "DllRegisterServer",
                 "Cannot write [" + section + "] in the registry " + store_.path());
        }
        return !failed_;
    }
    bool failed() const { return failed_; }

  private:
    IniStore& store_;
    ErrorInfo* error_;
    bool failed_ = false;
};

}  // namespace

std::string ClassSection(const Guid& clsid) {
    return "CLSID\\" + clsid.toString();
}

std::string TypeLibSection(const Guid& libid, std::uint16_t major, std::uint16_t minor) {
    return "TypeLib\\" + libid.toString() + "\\" + std::to_string(major) + "." +
           std::to_string(minor);
}

std::string InterfaceSection(const Guid& iid) {
    return "Interface\\" + iid.toString();
}

Result RegisterControl(IniStore& registry, const ControlRegistration& what,
                       const std::string& libraryPath, ErrorInfo* error) {
    // Checked before the first write, so a refused call leaves the registry as it was.
    if (!what.typeLibrary || !what.cls || libraryPath.empty())
        return fail(error, result::kInvalidArg, "DllRegisterServer", "Nothing to register");
    const TypeLibraryInfo& lib = *what.typeLibrary;
    const ClassDescription& cls = *what.cls;
    const std::string progId = cls.progId;
    const std::string clsid = cls.clsid.toString();
    const std::string libid = lib.libid.toString();
    const std::string ver = version(lib);
    const std::string classSection = ClassSection(cls.clsid);

    Writer w(registry, error);
    w.set(progId, kDefault, progId);
    w.set(progId + "\\CLSID", kDefault, clsid);
    w.set(classSection, kDefault, progId);
    w.set(classSection + "\\ProgID", kDefault, progId);
    w.set(classSection + "\\InprocServer32", kDefault, libraryPath);
    w.set(classSection + "\\InprocServer32", "ThreadingModel", what.threadingModel);
    w.set(classSection + "\\Control", kDefault, "");
    w.set(classSection + "\\MiscStatus", kDefault, "0");
    w.set(classSection + "\\MiscStatus\\1", kDefault, std::to_string(what.miscStatus));
    // Library "/opt/a.so" with bitmap 5 is stored as "/opt/a.so, 5".
    w.set(classSection + "\\ToolboxBitmap32", kDefault,
          libraryPath + ", " + std::to_string(what.toolboxBitmap));
    w.set(classSection + "\\TypeLib", kDefault, libid);
    w.set(classSection + "\\Version", kDefault, ver);
    // Must come before the type library writes: the Writer remembers its failure, and a class
    // error would otherwise be returned as kSelfRegTypeLib.
    if (w.failed()) return result::kSelfRegClass;

    const std::string libSection = TypeLibSection(lib.libid, lib.majorVersion, lib.minorVersion);
    char lcid[16];
    // Hexadecimal without prefix or padding: 1033 becomes "409". The locale comes from the
    // registration, not from lib.locale.
    std::snprintf(lcid, sizeof lcid, "%x", static_cast<unsigned>(what.registryLocale));
    w.set(libSection, kDefault, lib.help);
    w.set(libSection + "\\FLAGS", kDefault, lib.control ? "2" : "0");
    w.set(libSection + "\\" + lcid + "\\linux64", kDefault, libraryPath);
    w.set(libSection + "\\HELPDIR", kDefault, folderOf(libraryPath));
    for (const InterfaceInfo& itf : lib.interfaces) {
        const std::string section = InterfaceSection(itf.iid);
        w.set(section, kDefault, itf.name);
        w.set(section + "\\TypeLib", kDefault, libid);
        w.set(section + "\\TypeLib", "Version", ver);
    }
    if (w.failed()) {
        // The Writer records kSelfRegClass for whichever write fails; this makes the code in error
        // agree with the one returned. Source and description stay.
        if (error) error->code = result::kSelfRegTypeLib;
        return result::kSelfRegTypeLib;
    }
    return result::kOk;
}

Result UnregisterControl(IniStore& registry, const ControlRegistration& what, ErrorInfo* error) {
    if (!what.typeLibrary || !what.cls)
        return fail(error, result::kInvalidArg, "DllUnregisterServer", "Nothing to unregister");
    const TypeLibraryInfo& lib = *what.typeLibrary;
    // The library's root carries no version, so entries of its other versions go too, while
    // RegisterControl writes just one.
    std::vector<std::string> roots = {what.cls->progId, ClassSection(what.cls->clsid),
                                      "TypeLib\\" + lib.libid.toString()};
    for (const InterfaceInfo& itf : lib.interfaces) roots.push_back(InterfaceSection(itf.iid));

    for (const std::string& section : registry.Sections()) {
        bool ours = false;
        for (const std::string& root : roots) ours = ours || atOrBelow(section, root);
        // The first section that cannot be deleted ends the call, with those before it already
        // removed.
        if (ours && !registry.DeleteSection(section))
            return fail(error, result::kSelfRegClass, "DllUnregisterServer",
                        "Cannot remove [" + section + "] from the registry " + registry.path());
    }
    return result::kOk;
}

std::string ModulePathOf(const void* address) {
    Dl_info info{};
    // dladdr returns 0 on failure. The empty path given then is one that RegisterControl refuses.
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname) return {};
    char resolved[PATH_MAX];
    // The loader's name may be relative or a link; if it cannot be resolved, it is returned as it
    // stands.
    if (!realpath(info.dli_fname, resolved)) return info.dli_fname;
    return resolved;
}

}  // namespace tolvane::platform::component
