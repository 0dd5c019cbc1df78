#pragma once
#include <string>

namespace tolvane::platform {

// The file name (without folder) of the running program's executable, as the system started
// it: a copy under another name has a name of its own. Empty when it cannot be found.
std::string ExecutableFileName();

}  // namespace tolvane::platform
