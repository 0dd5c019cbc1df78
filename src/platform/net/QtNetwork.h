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
    QtNetwork(const QtNetwork&) = delete;
    QtNetwork& operator=(const QtNetwork&) = delete;

    std::unique_ptr<UdpSocket> createUdpSocket() override;
    std::unique_ptr<TcpSocket> createTcpSocket() override;
    bool isOnline() const override;

    // Tests: forces the answer of isOnline() (nullopt: ask the system again).
    void setOnlineOverride(std::optional<bool> online) { override_ = online; }

    ~QtNetwork() override;

  private:
    // Whether the kernel reported a change of links, addresses or routes since the last
    // look (true when it cannot tell).
    bool routesMayHaveChanged() const;

    std::string procNetDir_;
    std::optional<bool> override_;
    // The last answer, kept while the kernel reports no change (the windows ask twice a
    // second; reading the routing tables costs far more than asking whether they changed).
    int changes_ = -1;  // a netlink socket told of every change; -1 without one
    mutable std::optional<bool> lastOnline_;
};

}  // namespace tolvane::platform
