#pragma once
#include <string>

#include "platform/serial/SerialPort.h"

namespace tolvane::platform {

// The serial ports of a Linux PC, on QSerialPort.
//
// COMn (n from 1 to 20) is the device that the symbolic link <portsDir>/COMn points to,
// where portsDir is $XDG_CONFIG_HOME/TOLVANEGPSTime/ports unless another folder is given.
// Without a link, a fixed table applies: COM1-COM4 are /dev/ttyS0-3, COM5-COM12
// /dev/ttyUSB0-7 and COM13-COM20 /dev/ttyACM0-7. A link that points nowhere makes the port
// absent. Links are read on every call, so a receiver plugged in or mapped later is found.
//
// An open port takes the device for itself: Qt's lock file and exclusive terminal mode, and an
// exclusive advisory lock (flock) that root cannot slip past either. A device held that way
// by anyone else opens as "in use" (SerialFailure::InUse), which is told apart from a device
// that is absent and from one that opens but stays silent.
class LinuxSerialPorts : public SerialPorts {
  public:
    explicit LinuxSerialPorts(std::string portsDir = {});

    // The fixed table's device for COMn; empty outside 1 to 20.
    static std::string defaultDevice(int port);
    const std::string& portsDir() const { return portsDir_; }

    std::string devicePath(int port) const override;
    bool exists(int port) const override;
    std::unique_ptr<SerialPort> createPort() override;

  private:
    std::string portsDir_;
};

}  // namespace tolvane::platform
