// regsvr [-u] <library>
// Registers a component library for the current user by loading it and calling its own
// exported DllRegisterServer; with -u, DllUnregisterServer. Prints one line and exits 0 on
// success, 1 when the call fails, 2 on wrong usage.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/component/ComponentRegistry.h"

using namespace tolvane::platform::component;

int main(int argc, char** argv) {
    bool unregister = false;
    const char* library = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0 && !unregister && !library) {
            unregister = true;
        } else if (!library && argv[i][0] != '-') {
            library = argv[i];
        } else {
            library = nullptr;
            break;
        }
    }
    if (!library) {
        std::fprintf(stderr, "usage: regsvr [-u] <library>\n");
        return 2;
    }
    const char* fn = unregister ? kDllUnregisterServer : kDllRegisterServer;
    ErrorInfo error;
    const Result r = RegisterLibrary(library, unregister, &error);
    if (Failed(r)) {
        std::fprintf(stderr, "regsvr: %s\n", error.description.c_str());
        return 1;
    }
    std::printf("%s in %s succeeded.\n", fn, library);
    return 0;
}
