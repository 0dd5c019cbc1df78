#pragma once
// Helpers of the network time tests: a UDP "server" of the test's own, a network double for
// what real sockets cannot be made to do, a scoped TZ, and civil time as text.
#include <sys/socket.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/CivilTime.h"
#include "platform/net/Network.h"
#include "support/ScopedTz.h"

namespace tolvane::testing {

inline std::string show(const CivilTime& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.year, c.month, c.day,
                  c.hour, c.minute, c.second, c.millisecond);
    return buf;
}

// An SNTP reply of the given size: server mode, stratum 1, the reference identifier and the
// transmit timestamp written where they fit. Its originate timestamp is zero until answering()
// puts a request's transmit timestamp there.
inline QByteArray sntpReply(std::uint32_t seconds, std::uint32_t fraction = 0,
                            std::size_t size = 48, const char refid[4] = "GPS") {
    QByteArray full(static_cast<qsizetype>(std::max<std::size_t>(size, 48)), '\0');
    full[0] = 0x1C;
    full[1] = 1;
    for (int i = 0; i < 4; ++i) full[12 + i] = refid[i];
    for (int i = 0; i < 4; ++i) {
        full[40 + i] = static_cast<char>(seconds >> (24 - 8 * i));
        full[44 + i] = static_cast<char>(fraction >> (24 - 8 * i));
    }
    full.truncate(static_cast<qsizetype>(size));
    return full;
}

// A reply made the answer to a request, as every server makes it: the request's transmit
// timestamp (bytes 40 to 47) copied into the reply's originate timestamp (bytes 24 to 31),
// as far as the reply reaches.
inline QByteArray answering(const QByteArray& request, QByteArray reply) {
    for (qsizetype i = 0; i < 8 && 24 + i < reply.size() && 40 + i < request.size(); ++i)
        reply[24 + i] = request[40 + i];
    return reply;
}
inline QByteArray answering(const std::vector<std::uint8_t>& request, const QByteArray& reply) {
    return answering(QByteArray(reinterpret_cast<const char*>(request.data()),
                                static_cast<qsizetype>(request.size())),
                     reply);
}

// A TIME server of the test's own on 127.0.0.1: each connection it accepts gets `reply` and is
// closed, unless `hold` is set, in which case the test sends and closes (or resets) by hand.
class TimeServer {
  public:
    QByteArray reply;
    bool hold = false;
    std::vector<QPointer<QTcpSocket>> clients;

    TimeServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* c = server_.nextPendingConnection()) {
                clients.emplace_back(c);
                if (hold) continue;
                c->write(reply);
                closeClient(c);
            }
        });
    }
    std::uint16_t port() const { return server_.serverPort(); }
    void send(const QByteArray& bytes) {
        clients.back()->write(bytes);
        clients.back()->flush();
    }
    void close() { closeClient(clients.back()); }
    void resetConnection() { resetClient(clients.back()); }

  private:
    // The reply is written out first; a zero linger time then makes the close a reset.
    static void resetClient(QTcpSocket* c) {
        c->flush();
        const linger noLinger{1, 0};
        ::setsockopt(static_cast<int>(c->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger,
                     sizeof noLinger);
        c->abort();
        c->deleteLater();
    }
    static void closeClient(QTcpSocket* c) {
        c->disconnectFromHost();
        QObject::connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
    }
    QTcpServer server_;
};

using test::ScopedTz;

// A network whose UDP sockets are driven by the test: binds can be made to fail, sends are
// recorded, and data and errors are raised on demand.
class FakeUdpSocket : public platform::UdpSocket {
  public:
    bool failBind = false;
    bool open = false;
    struct Sent {
        std::string host;
        std::uint16_t port;
        std::vector<std::uint8_t> data;
    };
    std::vector<Sent> sent;

    bool bind(std::uint16_t, platform::NetError* e) override {
        open = !failBind;
        if (failBind && e) *e = {platform::net_error::kAddressInUse, "Address in use"};
        return open;
    }
    void send(const std::string& host, std::uint16_t port, std::vector<std::uint8_t> data,
              SendHandler done) override {
        sent.push_back({host, port, data});
        if (done) done(platform::SendOutcome{true, host, port, {}});
    }
    void close() override { open = false; }
    bool isOpen() const override { return open; }
    std::uint16_t localPort() const override { return open ? 40000 : 0; }

    void raiseData(const platform::Datagram& d) { dataHandler_(d); }
    void raiseError(const platform::NetError& e) { errorHandler_(e); }
};

class FakeNetwork : public platform::Network {
  public:
    FakeUdpSocket* lastUdp = nullptr;
    int udpCreated = 0;
    bool failBind = false;
    bool online = true;
    std::unique_ptr<platform::UdpSocket> createUdpSocket() override {
        auto s = std::make_unique<FakeUdpSocket>();
        s->failBind = failBind;
        lastUdp = s.get();
        ++udpCreated;
        return s;
    }
    std::unique_ptr<platform::TcpSocket> createTcpSocket() override { return nullptr; }
    bool isOnline() const override { return online; }
};

}  // namespace tolvane::testing
