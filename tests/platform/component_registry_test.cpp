// Registration entries in the per-user registry values store, and the lookups and failures
// of creation by class identifier.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>

#include "platform/component/ComponentRegistry.h"
#include "platform/component/Registration.h"
#include "platform/settings/IniStore.h"

using namespace tolvane::platform;
using namespace tolvane::platform::component;

namespace {

// The four identifiers differ only in their last digits, 66 to 69, so an entry written under the
// wrong one shows up as a mismatch.
constexpr Guid kLib = Guid::fromText("{0A0B0C0D-1111-2222-3333-444455556666}");
constexpr Guid kCls = Guid::fromText("{0A0B0C0D-1111-2222-3333-444455556667}");
constexpr Guid kItf = Guid::fromText("{0A0B0C0D-1111-2222-3333-444455556668}");
constexpr Guid kEvt = Guid::fromText("{0A0B0C0D-1111-2222-3333-444455556669}");

constexpr std::array<MemberInfo, 1> kMembers = {
    {{"Value", 1, MemberKind::Property, "Integer", ""}}};
constexpr std::array<InterfaceInfo, 2> kItfs = {
    {{"_Gauge", kItf, false, kMembers}, {"__Gauge", kEvt, true, {}}}};
// The class names its two interfaces by identifier, and both identifiers also stand in kItfs,
// where their names are.
constexpr std::array<ClassDescription, 1> kClasses = {{{"Gauge", kCls, "Test.Gauge", kItf, kEvt}}};
// The 2 and 5 here are the version, which the entries show as 2.5 and which also forms the last
// part of the type library's section name.
constexpr TypeLibraryInfo kTypeLib = {"Test",        kLib, 2,     5,       0x409,
                                      "Test gauges", true, kItfs, kClasses};
// 0x20191 is 131473 in decimal, the form that the MiscStatus\1 entry holds, and 30000 is the
// number after the comma in ToolboxBitmap32. The record holds pointers to the tables above, so
// they need static storage.
constexpr ControlRegistration kReg = {&kTypeLib, &kClasses[0], "Apartment", 0x20191, 30000, 0};

std::string StorePath(const char* name) {
    return IniStore::configDir() + "/" + name;
}

// Finds a real shared library that has nothing to do with components. An empty result means it
// could not be loaded, so callers that depend on the path should check for that first.
std::string PathOfLibm() {
    void* h = dlopen("libm.so.6", RTLD_NOW);
    if (!h) return {};
    // The path is taken while the library is still open, since the address of cos need not be
    // valid after dlclose.
    const std::string path = ModulePathOf(dlsym(h, "cos"));
    dlclose(h);
    return path;
}

TEST(ComponentRegistration, WritesTheClassTypeLibraryAndInterfaces) {
    IniStore store(StorePath("reg-write.ini"));
    ErrorInfo error;
    ASSERT_EQ(RegisterControl(store, kReg, "/opt/x/Gauge.ocx", &error), result::kOk)
        << error.description;
    // The section names are spelled out rather than built with toString or ClassSection, so a
    // mistake in those helpers cannot hide itself in the expected values.
    const std::string cls = "CLSID\\{0A0B0C0D-1111-2222-3333-444455556667}";
    const std::string lib = "TypeLib\\{0A0B0C0D-1111-2222-3333-444455556666}\\2.5";
    struct Entry {
        std::string section, key, value;
    };
    // The library path given to RegisterControl comes back in four shapes: alone in InprocServer32
    // and linux64, with the bitmap number in ToolboxBitmap32, and cut down to its folder, /opt/x,
    // in HELPDIR.
    const Entry entries[] = {
        {"Test.Gauge", "@", "Test.Gauge"},
        {"Test.Gauge\\CLSID", "@", "{0A0B0C0D-1111-2222-3333-444455556667}"},
        {cls, "@", "Test.Gauge"},
        {cls + "\\ProgID", "@", "Test.Gauge"},
        {cls + "\\InprocServer32", "@", "/opt/x/Gauge.ocx"},
        {cls + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {cls + "\\Control", "@", ""},
        {cls + "\\MiscStatus", "@", "0"},
        {cls + "\\MiscStatus\\1", "@", "131473"},
        {cls + "\\ToolboxBitmap32", "@", "/opt/x/Gauge.ocx, 30000"},
        {cls + "\\TypeLib", "@", "{0A0B0C0D-1111-2222-3333-444455556666}"},
        {cls + "\\Version", "@", "2.5"},
        {lib, "@", "Test gauges"},
        {lib + "\\FLAGS", "@", "2"},
        {lib + "\\0\\linux64", "@", "/opt/x/Gauge.ocx"},
        {lib + "\\HELPDIR", "@", "/opt/x"},
        {"Interface\\{0A0B0C0D-1111-2222-3333-444455556668}", "@", "_Gauge"},
        {"Interface\\{0A0B0C0D-1111-2222-3333-444455556668}\\TypeLib", "Version", "2.5"},
        {"Interface\\{0A0B0C0D-1111-2222-3333-444455556669}", "@", "__Gauge"},
    };
    // The default "<absent>" tells a missing entry from one that is present but empty. The Control
    // entry needs this, because its expected value is the empty string.
    for (const auto& e : entries)
        EXPECT_EQ(store.ReadSetting(e.section, e.key, "<absent>"), e.value)
            << "[" << e.section << "] " << e.key;
}

TEST(ComponentRegistration, UnregisterRemovesOnlyItsOwnEntries) {
    IniStore store(StorePath("reg-remove.ini"));
    ASSERT_TRUE(store.WriteSetting("Software\\Other", "Kept", "1"));
    // This class identifier ends in 70 where the control's ends in 67, so removal has to match the
    // whole identifier and not just the CLSID branch.
    ASSERT_TRUE(store.WriteSetting("CLSID\\{0A0B0C0D-1111-2222-3333-444455556670}", "@", "other"));
    // A section whose name only begins like one of ours.
    ASSERT_TRUE(store.WriteSetting("Test.Gauges", "@", "not ours"));
    ASSERT_EQ(RegisterControl(store, kReg, "/opt/x/Gauge.ocx", nullptr), result::kOk);
    // Counted before the removal and used only in the failure text, to show how many sections
    // there were.
    const auto all = store.Sections().size();
    ASSERT_EQ(UnregisterControl(store, kReg, nullptr), result::kOk);
    const auto left = store.Sections();
    // The whole list is compared, so a leftover section of the control fails the test just as a
    // lost foreign one does. The expected order is the order in which the three were written.
    EXPECT_EQ(left, (std::vector<std::string>{"Software\\Other",
                                              "CLSID\\{0A0B0C0D-1111-2222-3333-444455556670}",
                                              "Test.Gauges"}))
        << "of " << all;
    // Again: nothing to remove is no failure.
    EXPECT_EQ(UnregisterControl(store, kReg, nullptr), result::kOk);
}

TEST(ComponentRegistration, UnwritableStoreFailsTheRegistration) {
    // A store whose folder is a file cannot be written.
    const std::string blocker = StorePath("blocker");
    { IniStore(StorePath("x.ini")).WriteSetting("a", "b", "c"); }
    // fopen creates a file but no folders, so the configuration folder must exist by now; the
    // store write just above goes to the same folder.
    FILE* f = std::fopen(blocker.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    IniStore store(blocker + "/registry.ini");
    ErrorInfo error;
    const Result r = RegisterControl(store, kReg, "/opt/x/Gauge.ocx", &error);
    EXPECT_TRUE(Failed(r));
    EXPECT_FALSE(error.description.empty());
}

TEST(ComponentRegistry, FindsClassesByProgramIdentifier) {
    const std::string path = StorePath("reg-lookup.ini");
    IniStore store(path);
    ASSERT_EQ(RegisterControl(store, kReg, "/opt/x/Gauge.ocx", nullptr), result::kOk);
    // The registry is given the path and not the store object, so it finds the entries only if the
    // store has already put them in the file.
    ComponentRegistry registry(path);
    Guid clsid;
    ErrorInfo error;
    // The entry was written as "Test.Gauge", so this lookup also shows that case does not matter.
    ASSERT_EQ(registry.ClassIdFromProgId("test.gauge", &clsid, &error), result::kOk);
    EXPECT_EQ(clsid, kCls);
    std::string lib;
    ASSERT_EQ(registry.LibraryOf(kCls, &lib, &error), result::kOk);
    EXPECT_EQ(lib, "/opt/x/Gauge.ocx");
    EXPECT_EQ(registry.ClassIdFromProgId("Test.Dial", &clsid, &error), result::kInvalidClassString);
    // The entry exists but its identifier cannot be parsed. The code is the same as for the
    // unknown Test.Dial, so only the description tells the two apart.
    ASSERT_TRUE(store.WriteSetting("Test.Broken\\CLSID", "@", "{not-a-guid}"));
    EXPECT_EQ(registry.ClassIdFromProgId("Test.Broken", &clsid, &error),
              result::kInvalidClassString);
    EXPECT_NE(error.description.find("malformed"), std::string::npos);
}

TEST(ComponentRegistry, CreationFailuresSayWhatIsWrong) {
    const std::string path = StorePath("reg-create.ini");
    IniStore store(path);
    const std::string libm = PathOfLibm();
    ASSERT_FALSE(libm.empty());
    const Guid relative = Guid::fromText("{0A0B0C0D-1111-2222-3333-000000000001}");
    const Guid missing = Guid::fromText("{0A0B0C0D-1111-2222-3333-000000000002}");
    const Guid noFactory = Guid::fromText("{0A0B0C0D-1111-2222-3333-000000000003}");
    const Guid notAFile = Guid::fromText("{0A0B0C0D-1111-2222-3333-000000000004}");
    const Guid notALib = Guid::fromText("{0A0B0C0D-1111-2222-3333-000000000005}");
    // An ASSERT inside a lambda returns from the lambda only, so a failed write is reported but
    // the test goes on.
    auto enter = [&](const Guid& g, const std::string& lib) {
        ASSERT_TRUE(store.WriteSetting(ClassSection(g) + "\\InprocServer32", "@", lib));
    };
    // The dynamic loader would find this bare name on its search path, yet the registry must
    // refuse it and accept full paths only.
    enter(relative, "libm.so.6");
    enter(missing, IniStore::configDir() + "/Nothing.ocx");
    // This case gets furthest: the library exists and loads, and only the search for its
    // DllGetClassObject function fails.
    enter(noFactory, libm);
    enter(notAFile, IniStore::configDir());
    enter(notALib, path);  // the registry file itself
    struct Case {
        const char* name;
        Guid clsid;
        Result expected;
        const char* says;
    };
    const Case cases[] = {
        {"unregistered", kCls, result::kClassNotRegistered, "not registered"},
        {"bare library name", relative, result::kClassNotRegistered, "not a full path"},
        {"missing library", missing, result::kModuleNotFound, "is missing"},
        {"folder", notAFile, result::kModuleNotFound, "is missing"},
        {"not a library", notALib, result::kModuleNotFound, "cannot be loaded"},
        {"no class factory", noFactory, result::kProcNotFound, "DllGetClassObject"},
    };
    ComponentRegistry registry(path);
    for (const auto& c : cases) {
        ErrorInfo error;
        // Starting from a pointer that is not null proves that a failed creation clears the
        // output; with a null start the check below would pass even if nothing were written.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(registry.CreateInstance(c.clsid, Unknown::kIid, &out, &error), c.expected)
            << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
        EXPECT_NE(error.description.find(c.says), std::string::npos)
            << c.name << ": " << error.description;
    }
    // By text: a class identifier in braces, or a program identifier.
    ErrorInfo error;
    void* out = nullptr;
    // The text in braces must be taken as a class identifier: the missing library is reported, not
    // an invalid class string as for "No.Such" below.
    EXPECT_EQ(registry.CreateInstance(missing.toString(), Unknown::kIid, &out, &error),
              result::kModuleNotFound);
    EXPECT_EQ(registry.CreateInstance("No.Such", Unknown::kIid, &out, &error),
              result::kInvalidClassString);
    // libm was loaded for the case without a factory, so a library that fails this way must not
    // stay in the count.
    EXPECT_EQ(registry.loadedLibraries(), 0u);
}

TEST(ComponentRegistry, RegisterLibraryNeedsTheLibrarysOwnFunction) {
    ErrorInfo error;
    EXPECT_EQ(RegisterLibrary(IniStore::configDir() + "/Nothing.ocx", false, &error),
              result::kModuleNotFound);
    EXPECT_NE(error.description.find("missing"), std::string::npos);
    const std::string libm = PathOfLibm();
    // The second argument selects which function is looked up: with true it is
    // DllUnregisterServer, as the description shows. The libm file exists, so the call gets past
    // the missing file check above.
    EXPECT_EQ(RegisterLibrary(libm, true, &error), result::kProcNotFound);
    EXPECT_NE(error.description.find("DllUnregisterServer"), std::string::npos)
        << error.description;
}

TEST(ComponentRegistry, ModulePathIsTheFileThatHoldsTheAddress) {
    char exe[PATH_MAX];
    // realpath resolves the /proc link to the real file, the form in which the module path is
    // expected.
    ASSERT_NE(realpath("/proc/self/exe", exe), nullptr);
    // The variable must be static: its address then lies in the program's own image, while a local
    // one would be on the stack, which belongs to no module file.
    static int here = 0;
    EXPECT_EQ(ModulePathOf(&here), exe);
    EXPECT_NE(PathOfLibm().find("libm"), std::string::npos);
}

}  // namespace
