/*
 * Tests the UDP and TCP sockets of QtNetwork against Qt sockets on the loopback address that play
 * the other side. A test makes a socket, sets its handlers, starts a send or a connection, and
 * then runs pumpUntil until the expected event has come, since most results arrive only while
 * events are processed. Where nothing more may happen, the test pumps for a fixed time and then
 * checks the counts. Several tests close or destroy a socket inside its own handler.
 */
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <optional>

#include "platform/loop/VirtualLoop.h"
#include "platform/net/QtNetwork.h"
#include "support/Peers.h"

using namespace tolvane::platform;
using tolvane::testing::pumpUntil;

namespace {

// The length comes from strlen, so the text ends at its first zero byte; data containing zeros has
// to be built another way.
std::vector<std::uint8_t> bytes(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

// A UDP peer of the test's own on 127.0.0.1.
struct UdpPeer {
    QUdpSocket sock;
    // Port 0 lets the system choose a free port, so tests running side by side do not collide;
    // port() tells which one it was.
    UdpPeer() { sock.bind(QHostAddress::LocalHost, 0); }
    std::uint16_t port() const { return sock.localPort(); }
};

}  // namespace

TEST(UdpSocket, SendsToAnAddressAndReceivesWithTheSender) {
    VirtualLoop loop;
    QtNetwork net;
    UdpPeer peer;
    auto sock = net.createUdpSocket();
    ASSERT_TRUE(sock->bind(0));
    EXPECT_TRUE(sock->isOpen());
    // After binding to port 0 the socket must report the port it really got, because the peer's
    // view of the sender is compared with it below.
    ASSERT_NE(sock->localPort(), 0);

    std::optional<SendOutcome> outcome;
    // The handler runs before send returns, so the outcome can be checked without pumping. With a
    // host name it comes later, as in the next test.
    sock->send("127.0.0.1", peer.port(), bytes("ping"), [&](const SendOutcome& o) { outcome = o; });
    ASSERT_TRUE(outcome.has_value()) << "an address literal is sent at once";
    EXPECT_TRUE(outcome->sent);
    EXPECT_EQ(outcome->address, "127.0.0.1");
    EXPECT_EQ(outcome->port, peer.port());

    ASSERT_TRUE(pumpUntil(loop, [&] { return peer.sock.hasPendingDatagrams(); }));
    const QNetworkDatagram got = peer.sock.receiveDatagram();
    EXPECT_EQ(got.data(), QByteArray("ping"));
    EXPECT_EQ(got.senderPort(), sock->localPort());

    std::vector<Datagram> received;
    sock->onData([&](const Datagram& d) { received.push_back(d); });
    // The answer goes to the sender of the first datagram, as the peer saw it, which also proves
    // that the reported port leads back to this socket.
    peer.sock.writeDatagram(QByteArray("pong!"), got.senderAddress(), got.senderPort());
    ASSERT_TRUE(pumpUntil(loop, [&] { return !received.empty(); }));
    EXPECT_EQ(received[0].data, bytes("pong!"));
    // The sender comes as plain IPv4 even on a dual-stack socket.
    EXPECT_EQ(received[0].senderAddress, "127.0.0.1");
    EXPECT_EQ(received[0].senderPort, peer.port());
}

TEST(UdpSocket, ResolvesHostNamesWithoutHoldingTheLoop) {
    VirtualLoop loop;
    QtNetwork net;
    UdpPeer peer;
    auto sock = net.createUdpSocket();
    std::optional<SendOutcome> outcome;
    // There was no bind before this call. The socket is bound at once, while the datagram waits
    // for the name to be resolved.
    sock->send("localhost", peer.port(), bytes("x"), [&](const SendOutcome& o) { outcome = o; });
    EXPECT_TRUE(sock->isOpen()) << "send binds a closed socket";
    ASSERT_TRUE(pumpUntil(loop, [&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->sent);
    EXPECT_EQ(outcome->address, "127.0.0.1") << "IPv4 is preferred where a name has it";
    EXPECT_TRUE(pumpUntil(loop, [&] { return peer.sock.hasPendingDatagrams(); }));
}

TEST(UdpSocket, AHostNameThatDoesNotResolveIsReportedToTheSender) {
    VirtualLoop loop;
    QtNetwork net;
    auto sock = net.createUdpSocket();
    std::optional<SendOutcome> outcome;
    // Names under .invalid are reserved and never resolve, so the failure does not depend on the
    // network.
    sock->send("no-such-host.invalid", 123, bytes("x"), [&](const SendOutcome& o) { outcome = o; });
    // The limit is 30 seconds because a resolver without a reachable server may take long to give
    // up.
    ASSERT_TRUE(pumpUntil(
        loop, [&] { return outcome.has_value(); }, 30000));
    EXPECT_FALSE(outcome->sent);
    EXPECT_EQ(outcome->error.number, net_error::kHostNotFound);
    EXPECT_FALSE(outcome->error.description.empty());
}

TEST(UdpSocket, ClosingDropsAPendingLookup) {
    VirtualLoop loop;
    QtNetwork net;
    UdpPeer peer;
    auto sock = net.createUdpSocket();
    bool called = false;
    sock->send("localhost", peer.port(), bytes("x"), [&](const SendOutcome&) { called = true; });
    // Closed before any event is processed, so the lookup's answer can only come after the close.
    sock->close();
    EXPECT_FALSE(sock->isOpen());
    EXPECT_EQ(sock->localPort(), 0);
    // The condition is expected to stay false for the whole 500 ms: the callback must not run, and
    // nothing may reach the peer.
    EXPECT_FALSE(pumpUntil(
        loop, [&] { return called || peer.sock.hasPendingDatagrams(); }, 500));
}

TEST(UdpSocket, MayBeDestroyedInsideItsOwnDataHandler) {
    VirtualLoop loop;
    QtNetwork net;
    UdpPeer peer;
    auto sock = net.createUdpSocket();
    ASSERT_TRUE(sock->bind(0));
    const std::uint16_t port = sock->localPort();
    int calls = 0;
    sock->onData([&](const Datagram&) {
        ++calls;
        // Destroys the socket, and with it the handler that is running now. The code that called
        // the handler must not touch the socket afterwards, not even to look for another datagram.
        sock.reset();
    });
    // Two datagrams queued: the second must not reach a destroyed socket.
    peer.sock.writeDatagram(QByteArray("a"), QHostAddress::LocalHost, port);
    peer.sock.writeDatagram(QByteArray("b"), QHostAddress::LocalHost, port);
    // Both datagrams were sent before the loop ran, so the second may already be waiting when the
    // first is handled. The pumping after this gives it time to arrive if it were going to.
    ASSERT_TRUE(pumpUntil(loop, [&] { return calls > 0; }));
    pumpUntil(
        loop, [] { return false; }, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sock, nullptr);
}

TEST(UdpSocket, MayBeClosedInsideItsOwnDataHandler) {
    VirtualLoop loop;
    QtNetwork net;
    UdpPeer peer;
    auto sock = net.createUdpSocket();
    ASSERT_TRUE(sock->bind(0));
    const std::uint16_t port = sock->localPort();
    int calls = 0;
    sock->onData([&](const Datagram&) {
        ++calls;
        // The object lives on here, unlike in the test before, but reading has to stop at once:
        // the second datagram is dropped.
        sock->close();
    });
    peer.sock.writeDatagram(QByteArray("a"), QHostAddress::LocalHost, port);
    peer.sock.writeDatagram(QByteArray("b"), QHostAddress::LocalHost, port);
    ASSERT_TRUE(pumpUntil(loop, [&] { return calls > 0; }));
    pumpUntil(
        loop, [] { return false; }, 100);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sock->isOpen());
}

TEST(UdpSocket, BindingATakenPortFails) {
    QtNetwork net;
    UdpPeer peer;
    auto sock = net.createUdpSocket();
    QUdpSocket holder;
    // The port is held on all addresses, so the socket's own bind to it has to collide.
    ASSERT_TRUE(holder.bind(QHostAddress::Any, 0));
    NetError e;
    EXPECT_FALSE(sock->bind(holder.localPort(), &e));
    EXPECT_EQ(e.number, net_error::kAddressInUse);
    EXPECT_FALSE(e.description.empty());
    // A failed bind leaves the socket closed and not half open, so it can be tried again with
    // another port.
    EXPECT_FALSE(sock->isOpen());
}

// --- TCP --------------------------------------------------------------------------------

namespace {

// A TCP server of the test's own on 127.0.0.1 that sends the given pieces to each client,
// one piece per event-loop round, and closes.
struct TcpPeer {
    QTcpServer server;
    // Must be filled before a client connects, because serve reads it as it goes.
    std::vector<QByteArray> pieces;
    // When false, the server keeps the connection open after the last piece, for tests in which
    // only the client may end it.
    bool closeAfter = true;
    TcpPeer() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* c = server.nextPendingConnection()) serve(c, 0);
        });
    }
    // Sends piece i and queues itself for the next one. With two pieces it runs three times: i = 0
    // and 1 write, and i = 2 finds no piece left and closes.
    void serve(QTcpSocket* c, std::size_t i) {
        if (i < pieces.size()) {
            c->write(pieces[i]);
            c->flush();
            // The queued call has c as its context object, so Qt drops it if the socket is deleted
            // first. Queuing also lets the loop run between pieces, which gives them a chance to
            // arrive apart.
            QMetaObject::invokeMethod(
                c, [this, c, i] { serve(c, i + 1); }, Qt::QueuedConnection);
        } else if (closeAfter) {
            c->disconnectFromHost();
            QObject::connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
        }
    }
    std::uint16_t port() const { return server.serverPort(); }
};

// Notes what a TcpSocket reports, both by kind and in one common order, so a test can check the
// count of an event as well as its place among the others.
struct TcpEvents {
    int connected = 0;
    std::vector<std::vector<std::uint8_t>> data;
    int closed = 0;
    std::vector<NetError> errors;
    std::vector<std::string> order;
    // The handlers hold a pointer to this object, so it must stay in place as long as they can be
    // called.
    void attach(TcpSocket& s) {
        s.onConnected([this] {
            ++connected;
            order.push_back("connected");
        });
        s.onData([this](const std::vector<std::uint8_t>& d) {
            data.push_back(d);
            order.push_back("data");
        });
        s.onPeerClosed([this] {
            ++closed;
            order.push_back("closed");
        });
        s.onError([this](const NetError& e) {
            errors.push_back(e);
            order.push_back("error");
        });
    }
    // TCP keeps no boundaries between writes, so tests compare the joined bytes and not the single
    // deliveries.
    std::vector<std::uint8_t> all() const {
        std::vector<std::uint8_t> out;
        for (const auto& d : data) out.insert(out.end(), d.begin(), d.end());
        return out;
    }
};

}  // namespace

TEST(TcpSocket, DeliversTheDataBeforeThePeersClose) {
    VirtualLoop loop;
    QtNetwork net;
    TcpPeer peer;
    // The length 4 is needed: without it the QByteArray would end before the final zero byte and
    // hold only three bytes.
    peer.pieces = {QByteArray("\xE9\x3C\x6A\x00", 4)};
    auto sock = net.createTcpSocket();
    TcpEvents ev;
    ev.attach(*sock);
    sock->connectTo("127.0.0.1", peer.port());
    EXPECT_TRUE(sock->isOpen()) << "connecting counts as open";
    ASSERT_TRUE(pumpUntil(loop, [&] { return ev.closed > 0; }));
    EXPECT_EQ(ev.connected, 1);
    EXPECT_EQ(ev.all(), (std::vector<std::uint8_t>{0xE9, 0x3C, 0x6A, 0x00}));
    EXPECT_TRUE(ev.errors.empty()) << "a peer's orderly close is no error";
    // Only the two ends of the order are fixed. The number of data events between them depends on
    // how the bytes arrive.
    EXPECT_EQ(ev.order.front(), "connected");
    EXPECT_EQ(ev.order.back(), "closed");
    EXPECT_FALSE(sock->isOpen());
}

TEST(TcpSocket, DeliversPiecesAsTheyCome) {
    VirtualLoop loop;
    QtNetwork net;
    TcpPeer peer;
    peer.pieces = {QByteArray("abc"), QByteArray("defgh")};
    auto sock = net.createTcpSocket();
    TcpEvents ev;
    ev.attach(*sock);
    sock->connectTo("localhost", peer.port());
    ASSERT_TRUE(pumpUntil(loop, [&] { return ev.closed > 0; }));
    EXPECT_EQ(ev.all(), bytes("abcdefgh"));
    // The two pieces may come together in one delivery, so one event is already enough.
    EXPECT_GE(ev.data.size(), 1u);
}

TEST(TcpSocket, ARefusedConnectionIsOneErrorAndLeavesTheSocketClosed) {
    VirtualLoop loop;
    QtNetwork net;
    std::uint16_t freePort = 0;
    {
        QTcpServer probe;  // a port that nothing listens on once it is closed
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        // The number is read while the probe still listens; the end of the block closes it, and
        // the port is then free.
        freePort = probe.serverPort();
    }
    auto sock = net.createTcpSocket();
    TcpEvents ev;
    ev.attach(*sock);
    sock->connectTo("127.0.0.1", freePort);
    ASSERT_TRUE(pumpUntil(loop, [&] { return !ev.errors.empty(); }));
    // The extra 100 ms would bring out a second error or a closed event, so the counts below mean
    // exactly one error and nothing else.
    pumpUntil(
        loop, [] { return false; }, 100);
    ASSERT_EQ(ev.errors.size(), 1u);
    EXPECT_EQ(ev.errors[0].number, net_error::kConnectionRefused);
    EXPECT_FALSE(ev.errors[0].description.empty());
    EXPECT_EQ(ev.connected, 0);
    EXPECT_EQ(ev.closed, 0);
    EXPECT_FALSE(sock->isOpen());
}

TEST(TcpSocket, AHostNameThatDoesNotResolveIsAnError) {
    VirtualLoop loop;
    QtNetwork net;
    auto sock = net.createTcpSocket();
    TcpEvents ev;
    ev.attach(*sock);
    sock->connectTo("no-such-host.invalid", 37);
    ASSERT_TRUE(pumpUntil(
        loop, [&] { return !ev.errors.empty(); }, 30000));
    // A failed lookup comes through the same error handler as a refused connection; only the
    // number tells them apart.
    EXPECT_EQ(ev.errors[0].number, net_error::kHostNotFound);
    EXPECT_FALSE(sock->isOpen());
}

TEST(TcpSocket, ClosingByThisSideRaisesNoClosedEvent) {
    VirtualLoop loop;
    QtNetwork net;
    TcpPeer peer;
    // The server sends nothing and does not close, so a closed event could come only from this
    // side's own close.
    peer.closeAfter = false;
    auto sock = net.createTcpSocket();
    TcpEvents ev;
    ev.attach(*sock);
    sock->connectTo("127.0.0.1", peer.port());
    ASSERT_TRUE(pumpUntil(loop, [&] { return ev.connected > 0; }));
    EXPECT_TRUE(sock->write(bytes("hello")));
    sock->close();
    EXPECT_FALSE(sock->isOpen());
    pumpUntil(
        loop, [] { return false; }, 100);
    EXPECT_EQ(ev.closed, 0);
    EXPECT_TRUE(ev.errors.empty());
    // Writing to a closed socket returns false and raises no error event.
    EXPECT_FALSE(sock->write(bytes("late")));
}

TEST(TcpSocket, MayBeDestroyedInsideItsOwnHandlers) {
    VirtualLoop loop;
    QtNetwork net;
    TcpPeer peer;
    peer.pieces = {QByteArray("abcd")};
    auto sock = net.createTcpSocket();
    int dataCalls = 0;
    bool closed = false;
    sock->onData([&](const std::vector<std::uint8_t>&) {
        ++dataCalls;
        // The peer closes right after its only piece, so the close may already be on its way when
        // the socket is destroyed here. The closed handler must not run any more.
        sock.reset();
    });
    sock->onPeerClosed([&] { closed = true; });
    sock->connectTo("127.0.0.1", peer.port());
    ASSERT_TRUE(pumpUntil(loop, [&] { return dataCalls > 0; }));
    pumpUntil(
        loop, [] { return false; }, 100);
    EXPECT_EQ(dataCalls, 1);
    EXPECT_FALSE(closed);
}

TEST(TcpSocket, ConnectingAgainClosesTheOldConnectionFirst) {
    VirtualLoop loop;
    QtNetwork net;
    TcpPeer quiet;
    // This peer never ends the connection, so the single closed event expected below must come
    // from the talker, and giving up the first connection raises none.
    quiet.closeAfter = false;
    TcpPeer talker;
    talker.pieces = {QByteArray("1234")};
    auto sock = net.createTcpSocket();
    TcpEvents ev;
    ev.attach(*sock);
    sock->connectTo("127.0.0.1", quiet.port());
    ASSERT_TRUE(pumpUntil(loop, [&] { return ev.connected == 1; }));
    // Called on a socket that is still connected. The handlers stay in place, so the new
    // connection reports to the same ev, and its connected event is the second.
    sock->connectTo("127.0.0.1", talker.port());
    ASSERT_TRUE(pumpUntil(loop, [&] { return ev.closed == 1; }));
    EXPECT_EQ(ev.connected, 2);
    EXPECT_EQ(ev.all(), bytes("1234"));
    EXPECT_TRUE(ev.errors.empty());
}
