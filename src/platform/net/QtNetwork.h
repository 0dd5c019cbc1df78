#pragma once
#include <optional>
#include <string>

#include "platform/net/Network.h"

namespace tolvane::platform {

// The real network service: QUdpSocket and QTcpSocket on Qt's event dispatcher (the event
// loop's processEvents pumps it, the virtual loop's too), and the online check on the
// kernel's routing tables and the interfaces' flags.
class QtNetwork : public Network {
  public:
    explicit QtNetwork(std::string procNetDir = "/proc/net");

    std::unique_ptr<UdpSocket> createUdpSocket() override;
    std::unique_ptr<TcpSocket> createTcpSocket() override;
    bool isOnline() const override;

    // Tests: forces the answer of isOnline() (nullopt: ask the system again).
    void setOnlineOverride(std::optional<bool> online) { override_ = online; }

  private:
    std::string procNetDir_;
    std::optional<bool> override_;
};

}  // namespace tolvane::platform
