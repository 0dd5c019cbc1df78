#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvane::platform {

// A socket failure as the windows show it: a number and a description. The numbers follow
// the socket control's own numbering, which the windows print ("Winsock error 10061"):
//   10013 access denied            10036 operation in progress    10040 datagram too large
//   10045 operation not supported  10048 address in use           10049 address not available
//   10050 network down             10053 connection aborted       10054 connection reset
//   10055 no buffer space
//   10060 timed out                10061 connection refused       11001 host not found
//   10000 any other failure
// Every number is above 0. The description is the operating system's own text.
struct NetError {
    int number = 0;
    std::string description;
};

// The well-known numbers, for code that tells failures apart.
namespace net_error {
inline constexpr int kAccessDenied = 10013;
inline constexpr int kInProgress = 10036;
inline constexpr int kDatagramTooLarge = 10040;
inline constexpr int kNotSupported = 10045;
inline constexpr int kAddressInUse = 10048;
inline constexpr int kAddressNotAvailable = 10049;
inline constexpr int kNetworkDown = 10050;
inline constexpr int kConnectionAborted = 10053;
inline constexpr int kConnectionReset = 10054;
inline constexpr int kNoBufferSpace = 10055;
inline constexpr int kTimedOut = 10060;
inline constexpr int kConnectionRefused = 10061;
inline constexpr int kHostNotFound = 11001;
inline constexpr int kOther = 10000;
}  // namespace net_error

// One datagram as it arrived, with its sender. Addresses are in their plain text form
// ("127.0.0.1", "2001:db8::1"); an IPv4 sender seen on a dual-stack socket is given as IPv4.
struct Datagram {
    std::vector<std::uint8_t> data;
    std::string senderAddress;
    std::uint16_t senderPort = 0;
};

// The outcome of one send: where the datagram went (the address the host name resolved
// to), or why it did not leave.
struct SendOutcome {
    bool sent = false;
    std::string address;  // the resolved address; empty when the name did not resolve
    std::uint16_t port = 0;
    NetError error;  // set when !sent
};

// A UDP socket. All events arrive through the program's event loop (Qt's dispatcher), never
// from inside the call that caused them, except where said.
//
// The socket may be destroyed or closed from inside any of its own handlers.
class UdpSocket {
  public:
    using DataHandler = std::function<void(const Datagram&)>;
    using ErrorHandler = std::function<void(const NetError&)>;
    using SendHandler = std::function<void(const SendOutcome&)>;

    virtual ~UdpSocket() = default;

    // Binds to localPort on every local address (0: any free port). A bound socket is
    // closed first. Returns false with the error in *error when the bind fails.
    virtual bool bind(std::uint16_t localPort = 0, NetError* error = nullptr) = 0;

    // Sends one datagram to host:port; binds to a free port first when not bound.
    // Host names are resolved ASYNCHRONOUSLY (the system resolver through QHostInfo), so the
    // call never holds the event loop: the datagram leaves once the name is known. An
    // address literal is sent at once. done (optional) tells where the datagram went or why
    // it did not leave: before send() returns for an address literal, else when the lookup
    // ends. A socket closed or destroyed meanwhile sends nothing and calls nothing.
    virtual void send(const std::string& host, std::uint16_t port, std::vector<std::uint8_t> data,
                      SendHandler done = {}) = 0;

    // Closes the socket; pending lookups are dropped. A closed socket can be bound again.
    virtual void close() = 0;

    // True while bound (the socket control's State is non-zero).
    virtual bool isOpen() const = 0;
    // The bound local port, 0 when closed.
    virtual std::uint16_t localPort() const = 0;

    void onData(DataHandler h) { dataHandler_ = std::move(h); }
    void onError(ErrorHandler h) { errorHandler_ = std::move(h); }

  protected:
    DataHandler dataHandler_;
    ErrorHandler errorHandler_;
};

// A TCP client socket. Events: connected, data arrival (the bytes as they came), the peer's
// orderly close of the connection, and errors (a refused connection, a name that does not
// resolve, an unreachable host, a connection reset by the peer). A failed connect reports one
// error and leaves the socket closed. A reset is an error (kConnectionReset), not a close:
// what arrived before it is delivered, but the peer never said it was complete.
//
// The socket may be destroyed or closed from inside any of its own handlers.
class TcpSocket {
  public:
    using ConnectedHandler = std::function<void()>;
    using DataHandler = std::function<void(const std::vector<std::uint8_t>&)>;
    using ClosedHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const NetError&)>;

    virtual ~TcpSocket() = default;

    // Starts a connection to host:port; a socket that is not closed is closed first. The name
    // is resolved asynchronously; the outcome comes as the connected or the error event.
    virtual void connectTo(const std::string& host, std::uint16_t port) = 0;

    // Sends bytes on an open connection; false when not connected.
    virtual bool write(const std::vector<std::uint8_t>& data) = 0;

    // Closes the socket at once. Closing by this side raises no closed event.
    virtual void close() = 0;

    // True unless closed: looking up, connecting, connected or closing (the socket
    // control's State is non-zero).
    virtual bool isOpen() const = 0;

    void onConnected(ConnectedHandler h) { connectedHandler_ = std::move(h); }
    void onData(DataHandler h) { dataHandler_ = std::move(h); }
    // The peer closed the connection; all data it sent has been delivered before this.
    void onPeerClosed(ClosedHandler h) { closedHandler_ = std::move(h); }
    void onError(ErrorHandler h) { errorHandler_ = std::move(h); }

  protected:
    ConnectedHandler connectedHandler_;
    DataHandler dataHandler_;
    ClosedHandler closedHandler_;
    ErrorHandler errorHandler_;
};

// The network service handed to windows: sockets and the online check.
class Network {
  public:
    virtual ~Network() = default;

    virtual std::unique_ptr<UdpSocket> createUdpSocket() = 0;
    virtual std::unique_ptr<TcpSocket> createTcpSocket() = 0;

    // Whether the computer is online: a network interface other than loopback is up and
    // carries a default route.
    virtual bool isOnline() const = 0;
};

}  // namespace tolvane::platform
