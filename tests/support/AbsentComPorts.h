#pragma once
// A folder of COM links for the serial port service in which every port (COM1 to COM20) is
// absent until a test links a pseudo-terminal to it: nothing of the machine's own /dev/ttyS*
// or /dev/ttyUSB* takes part.
#include <filesystem>
#include <string>

namespace tolvane::test {

// Makes <parent>/ports with COM1..COM20 pointing at a file that is not there; returns its path.
inline std::string makeAbsentComPorts(const std::string& parent) {
    const std::string dir = parent + "/ports";
    std::filesystem::create_directories(dir);
    for (int n = 1; n <= 20; ++n)
        std::filesystem::create_symlink(dir + "/absent", dir + "/COM" + std::to_string(n));
    return dir;
}

}  // namespace tolvane::test
