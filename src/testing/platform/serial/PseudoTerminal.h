#pragma once
#include <string>
#include <string_view>

namespace tolvane::platform {

// A pseudo-terminal pair that plays a serial device: the program opens the device end (its
// path, or a COMn link to it) as a serial port, and whoever holds this object speaks for the
// receiver on the other end. For tests and for replaying captures into the program.
//
// The device end is kept open here in raw mode, so bytes sent before the program opens the
// port wait for it unchanged (no echo, no CR to LF translation).
class PseudoTerminal {
  public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master_ >= 0 && device_ >= 0; }
    // Why the pair could not be made, when !ok().
    const std::string& error() const { return error_; }
    // The device end, e.g. /dev/pts/7.
    const std::string& devicePath() const { return path_; }

    // Makes <portsDir>/COMn a symbolic link to the device end (replacing what was there).
    bool linkAs(const std::string& portsDir, int port) const;

    // The receiver sends bytes. Returns once they wait on the device end to be read (at most
    // waitMs for the kernel to move them); false when they did not all get there, for
    // instance because more than the terminal's input buffer (about 4 KB) is unread.
    bool send(std::string_view bytes, int waitMs = 2000);
    // What the program wrote to the device since the last call; waits up to waitMs for the
    // first byte when nothing is there yet.
    std::string received(int waitMs = 0);

    // The line settings that the program last gave the device, as a settings text
    // ("4800,N,8,1"); empty when they cannot be read.
    std::string lineSettings() const;

    // Holds the device end as another program would: a second open with exclusive terminal
    // mode and an exclusive advisory lock. release() lets it go.
    bool holdExclusively();
    void release();

    // The receiver goes away (as a USB receiver unplugged): the receiver end closes.
    void hangUp();

  private:
    int master_ = -1;
    int device_ = -1;
    int holder_ = -1;
    std::string path_;
    std::string error_;
};

}  // namespace tolvane::platform
