/*
 * Stands in for real serial ports, keeping one map of scripted devices and one of the ports that
 * have them open. Opening a port checks it against its device, enters it in the open map and
 * queues the greeting; bytes sent later find their port through that same map. Input passes
 * through the event loop into the port's buffer, and written bytes are appended to the device's
 * record. Ports and their owner point at each other, so whichever is destroyed first takes itself
 * out of the other.
 */
#include "platform/serial/ScriptedSerialPorts.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tolvane::platform {

class ScriptedSerialPorts::Port : public SerialPort {
  public:
    explicit Port(ScriptedSerialPorts* owner) : owner_(owner) {}
    ~Port() override {
        close();
        if (owner_) {
            auto& v = owner_->ports_;
            // Without this the owner's destructor would call detach on a port already destroyed.
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
    }

    SerialResult open() override {
        if (open_) return SerialResult::success();
        if (!owner_) return SerialResult::fail(SerialFailure::IoError, "the ports are gone");
        const std::string name = "COM" + std::to_string(port_);
        auto it = owner_->devices_.find(port_);
        if (it == owner_->devices_.end() || !it->second.present)
            return SerialResult::fail(SerialFailure::Absent, name + ": no serial device");
        // inUse is the script's claim; the open map catches a second port object on the same
        // number.
        if (it->second.inUse || owner_->open_.count(port_))
            return SerialResult::fail(SerialFailure::InUse, name + " is in use by another program");
        open_ = true;
        owner_->open_[port_] = this;
        it->second.openedWith.push_back(settings_.text());
        if (!it->second.greeting.empty()) deliver(it->second.greeting);
        return SerialResult::success();
    }

    void close() override {
        if (!open_) return;
        open_ = false;
        buffer_.clear();
        // Bytes queued before the close carry the old number: queued at 0, then closed and
        // reopened at 1, they are dropped instead of reaching the new session.
        ++generation_;
        if (owner_) owner_->open_.erase(port_);
    }
    bool isOpen() const override { return open_; }
    std::size_t bytesWaiting() const override { return buffer_.size(); }
    std::string readAll() override {
        stampRead(buffer_.size());
        return std::exchange(buffer_, std::string());
    }

    SerialResult write(std::string_view bytes) override {
        if (!open_)
            return SerialResult::fail(SerialFailure::NotOpen,
                                      "COM" + std::to_string(port_) + " is not open");
        if (owner_) owner_->devices_[port_].written.append(bytes);
        return SerialResult::success();
    }

    // Queues bytes for the next round of the loop, unless the port is closed (or reopened)
    // or gone by then.
    void deliver(std::string bytes) {
        std::weak_ptr<bool> alive = alive_;
        const std::uint64_t gen = generation_;
        owner_->loop_.post([this, alive, gen, bytes = std::move(bytes)] {
            // The alive test must come first, since the other two read members of a port that may
            // be destroyed.
            if (alive.expired() || !open_ || gen != generation_) return;
            buffer_ += bytes;
            notifyData();
        });
    }

    // Called as the owner goes: open_ turns false so queued bytes are dropped, and a later open
    // fails with IoError.
    void detach() {
        open_ = false;
        owner_ = nullptr;
    }

  protected:
    SerialResult apply() override { return SerialResult::success(); }

  private:
    ScriptedSerialPorts* owner_;
    bool open_ = false;
    std::string buffer_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

ScriptedSerialPorts::~ScriptedSerialPorts() {
    for (Port* p : ports_) p->detach();
}

void ScriptedSerialPorts::send(int port, std::string bytes) {
    auto it = open_.find(port);
    if (it != open_.end()) it->second->deliver(std::move(bytes));
}

std::string ScriptedSerialPorts::devicePath(int port) const {
    if (port < SerialPort::kFirstPort || port > SerialPort::kLastPort) return {};
    return "scripted:COM" + std::to_string(port);
}

bool ScriptedSerialPorts::exists(int port) const {
    // find, not operator[], which would create a device that is present by default.
    auto it = devices_.find(port);
    return it != devices_.end() && it->second.present;
}

std::unique_ptr<SerialPort> ScriptedSerialPorts::createPort() {
    auto p = std::make_unique<Port>(this);
    ports_.push_back(p.get());
    return p;
}

}  // namespace tolvane::platform
