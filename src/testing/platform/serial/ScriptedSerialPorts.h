#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/EventLoop.h"
#include "platform/serial/SerialPort.h"

namespace tolvane::platform {

// Serial ports that a test scripts: which are there, which are busy, and what each receiver
// says. Input reaches an open port through the event loop (at its next processEvents), as
// real input does.
class ScriptedSerialPorts : public SerialPorts {
  public:
    struct Device {
        bool present = true;
        bool inUse = false;    // held by another program: opens fail as in use
        std::string greeting;  // sent each time a port opens the device (a talking receiver)
        std::string written;   // everything the program wrote to the device
        std::vector<std::string> openedWith;  // the settings text of each successful open
    };

    explicit ScriptedSerialPorts(EventLoop& loop) : loop_(loop) {}
    ~ScriptedSerialPorts() override;

    // The device behind COMn, made present on first use. Ports never named are absent.
    Device& device(int port) { return devices_[port]; }
    // The receiver on COMn sends bytes now; they are lost when no port has it open.
    void send(int port, std::string bytes);
    // Whether a port object has COMn open.
    bool isOpen(int port) const { return open_.count(port) != 0; }

    std::string devicePath(int port) const override;
    bool exists(int port) const override;
    std::unique_ptr<SerialPort> createPort() override;

  private:
    class Port;
    friend class Port;

    EventLoop& loop_;
    std::map<int, Device> devices_;
    std::map<int, Port*> open_;
    std::vector<Port*> ports_;
};

}  // namespace tolvane::platform
