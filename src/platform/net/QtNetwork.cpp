#include "platform/net/QtNetwork.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>

#include <cerrno>

#include <QCoreApplication>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

#include "platform/net/OnlineCheck.h"

namespace tolvane::platform {

namespace {

NetError netError(QAbstractSocket::SocketError e, const QString& text) {
    int n = net_error::kOther;
    switch (e) {
        case QAbstractSocket::ConnectionRefusedError:
            n = net_error::kConnectionRefused;
            break;
        case QAbstractSocket::RemoteHostClosedError:
            n = net_error::kConnectionAborted;
            break;
        case QAbstractSocket::HostNotFoundError:
            n = net_error::kHostNotFound;
            break;
        case QAbstractSocket::SocketAccessError:
            n = net_error::kAccessDenied;
            break;
        case QAbstractSocket::SocketResourceError:
            n = net_error::kNoBufferSpace;
            break;
        case QAbstractSocket::SocketTimeoutError:
            n = net_error::kTimedOut;
            break;
        case QAbstractSocket::DatagramTooLargeError:
            n = net_error::kDatagramTooLarge;
            break;
        case QAbstractSocket::NetworkError:
            n = net_error::kNetworkDown;
            break;
        case QAbstractSocket::AddressInUseError:
            n = net_error::kAddressInUse;
            break;
        case QAbstractSocket::SocketAddressNotAvailableError:
            n = net_error::kAddressNotAvailable;
            break;
        case QAbstractSocket::UnsupportedSocketOperationError:
            n = net_error::kNotSupported;
            break;
        case QAbstractSocket::UnfinishedSocketOperationError:
            n = net_error::kInProgress;
            break;
        default:
            break;
    }
    return NetError{n, text.toStdString()};
}

// The plain text of an address; an IPv4 address mapped into IPv6 is given as IPv4.
std::string addressText(const QHostAddress& a) {
    bool isV4 = false;
    const quint32 v4 = a.toIPv4Address(&isV4);
    if (isV4) return QHostAddress(v4).toString().toStdString();
    return a.toString().toStdString();
}

// Deletes a Qt socket now, or, when one of its own signals is being handled further up the
// stack, once control is back in the event loop (deleting a sender inside its own signal is
// not safe). The queued call runs through processEvents like any other posted call.
void disposeSocket(QAbstractSocket* s, bool insideHandler) {
    if (!s) return;
    s->disconnect();
    s->abort();
    if (insideHandler && QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [s] { delete s; }, Qt::QueuedConnection);
    } else {
        delete s;
    }
}

// What outlives a socket wrapper while one of its handlers is still on the stack: how many
// handler frames are open, and whether a handler destroyed the wrapper.
struct Life {
    int depth = 0;
    bool dead = false;
};

// One handler frame of a socket wrapper: it tells the destructor that it runs inside a
// handler, and tells the frame afterwards whether the wrapper is gone.
class HandlerFrame {
  public:
    explicit HandlerFrame(std::shared_ptr<Life> life) : life_(std::move(life)) { ++life_->depth; }
    ~HandlerFrame() { --life_->depth; }
    HandlerFrame(const HandlerFrame&) = delete;
    HandlerFrame& operator=(const HandlerFrame&) = delete;
    bool dead() const { return life_->dead; }

  private:
    std::shared_ptr<Life> life_;
};

class QtUdpSocket final : public UdpSocket {
  public:
    QtUdpSocket() : sock_(new QUdpSocket) {
        QObject::connect(sock_, &QUdpSocket::readyRead, sock_, [this] { readPending(); });
        QObject::connect(sock_, &QUdpSocket::errorOccurred, sock_,
                         [this](QAbstractSocket::SocketError e) { socketError(e); });
    }
    ~QtUdpSocket() override {
        life_->dead = true;
        disposeSocket(sock_, life_->depth > 0);
    }

    bool bind(std::uint16_t localPort, NetError* error) override {
        closeSocket();
        // Dual stack first, so that an IPv6 server can be reached; IPv4 alone where the
        // system has no IPv6.
        if (sock_->bind(QHostAddress::Any, localPort)) return true;
        if (sock_->bind(QHostAddress::AnyIPv4, localPort)) return true;
        if (error) *error = netError(sock_->error(), sock_->errorString());
        return false;
    }

    void send(const std::string& host, std::uint16_t port, std::vector<std::uint8_t> data,
              SendHandler done) override {
        if (!isOpen()) {
            NetError e;
            if (!bind(0, &e)) {
                if (done) done(SendOutcome{false, {}, port, e});
                return;
            }
        }
        QHostAddress literal;
        if (literal.setAddress(QString::fromStdString(host))) {
            sendTo(literal, port, data, done);
            return;
        }
        const std::uint64_t generation = generation_;
        QHostInfo::lookupHost(
            QString::fromStdString(host), sock_,
            [this, life = life_, generation, port, data = std::move(data),
             done = std::move(done)](const QHostInfo& info) {
                if (life->dead || generation != generation_ || !isOpen()) return;
                HandlerFrame frame(life);
                const QHostAddress target = pickAddress(info);
                if (target.isNull()) {
                    if (done) {
                        const QString why = info.error() == QHostInfo::NoError
                                                ? QStringLiteral("Host not found")
                                                : info.errorString();
                        done(SendOutcome{false,
                                         {},
                                         port,
                                         NetError{net_error::kHostNotFound, why.toStdString()}});
                    }
                    return;
                }
                sendTo(target, port, data, done);
            });
    }

    void close() override { closeSocket(); }
    bool isOpen() const override { return sock_->state() != QAbstractSocket::UnconnectedState; }
    std::uint16_t localPort() const override { return isOpen() ? sock_->localPort() : 0; }

  private:
    // The first IPv4 address of a name, else its first address: the servers of this program
    // are reached over IPv4 wherever they offer it.
    static QHostAddress pickAddress(const QHostInfo& info) {
        const auto list = info.addresses();
        for (const QHostAddress& a : list)
            if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
        return list.isEmpty() ? QHostAddress() : list.first();
    }

    void closeSocket() {
        ++generation_;  // pending lookups of the old socket send nothing
        if (isOpen()) sock_->close();
    }

    void sendTo(const QHostAddress& target, std::uint16_t port,
                const std::vector<std::uint8_t>& data, const SendHandler& done) {
        const QByteArray bytes(reinterpret_cast<const char*>(data.data()),
                               static_cast<qsizetype>(data.size()));
        // A failure of this write is told through done, not as a socket error event as well.
        writing_ = true;
        const qint64 n = sock_->writeDatagram(bytes, target, port);
        writing_ = false;
        if (!done) return;
        if (n == bytes.size()) {
            done(SendOutcome{true, addressText(target), port, {}});
        } else {
            done(SendOutcome{false, addressText(target), port,
                             netError(sock_->error(), sock_->errorString())});
        }
    }

    void readPending() {
        HandlerFrame frame(life_);
        while (sock_->state() == QAbstractSocket::BoundState && sock_->hasPendingDatagrams()) {
            const QNetworkDatagram d = sock_->receiveDatagram();
            if (!d.isValid()) break;
            Datagram out;
            const QByteArray bytes = d.data();
            out.data.assign(bytes.begin(), bytes.end());
            out.senderAddress = addressText(d.senderAddress());
            out.senderPort = static_cast<std::uint16_t>(d.senderPort());
            if (dataHandler_) dataHandler_(out);
            if (frame.dead()) return;
        }
    }

    void socketError(QAbstractSocket::SocketError e) {
        if (writing_) return;
        HandlerFrame frame(life_);
        if (errorHandler_) errorHandler_(netError(e, sock_->errorString()));
    }

    QUdpSocket* sock_;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    std::uint64_t generation_ = 0;
    bool writing_ = false;
};

class QtTcpSocket final : public TcpSocket {
  public:
    QtTcpSocket() : sock_(new QTcpSocket) {
        QObject::connect(sock_, &QTcpSocket::connected, sock_, [this] {
            keepDescriptor();
            HandlerFrame frame(life_);
            if (connectedHandler_) connectedHandler_();
        });
        QObject::connect(sock_, &QTcpSocket::readyRead, sock_, [this] { deliverData(); });
        QObject::connect(sock_, &QTcpSocket::disconnected, sock_, [this] { peerClosed(); });
        QObject::connect(sock_, &QTcpSocket::errorOccurred, sock_,
                         [this](QAbstractSocket::SocketError e) { socketError(e); });
    }
    ~QtTcpSocket() override {
        life_->dead = true;
        dropDescriptor();
        disposeSocket(sock_, life_->depth > 0);
    }

    void connectTo(const std::string& host, std::uint16_t port) override {
        close();
        sock_->connectToHost(QString::fromStdString(host), port);
    }

    bool write(const std::vector<std::uint8_t>& data) override {
        if (sock_->state() != QAbstractSocket::ConnectedState) return false;
        const qint64 n = sock_->write(reinterpret_cast<const char*>(data.data()),
                                      static_cast<qint64>(data.size()));
        return n == static_cast<qint64>(data.size());
    }

    void close() override {
        dropDescriptor();
        if (sock_->state() == QAbstractSocket::UnconnectedState) return;
        closingByUs_ = true;
        sock_->abort();
        closingByUs_ = false;
    }

    bool isOpen() const override { return sock_->state() != QAbstractSocket::UnconnectedState; }

  private:
    // Returns false when the socket was destroyed by a handler.
    bool deliverData() {
        HandlerFrame frame(life_);
        if (sock_->bytesAvailable() <= 0) return true;
        const QByteArray bytes = sock_->readAll();
        if (dataHandler_) dataHandler_(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return !frame.dead();
    }

    void peerClosed() {
        if (closingByUs_) return;
        const bool reset = wasReset();
        dropDescriptor();
        // Whatever the peer sent before it closed is delivered first.
        if (!deliverData()) return;
        HandlerFrame frame(life_);
        if (reset) {
            if (errorHandler_)
                errorHandler_(NetError{net_error::kConnectionReset, "Connection reset by peer"});
        } else if (closedHandler_) {
            closedHandler_();
        }
    }

    // Qt reads a reset (ECONNRESET) as the end of the stream, the same RemoteHostClosedError
    // and disconnected signal as an orderly close, and closes its descriptor before it tells
    // anyone. A duplicate of the descriptor keeps the connection for a look afterwards: after
    // the peer's FIN it waits in CLOSE_WAIT for our close, after a reset it is CLOSED.
    void keepDescriptor() {
        dropDescriptor();
        const qintptr fd = sock_->socketDescriptor();
        if (fd >= 0) keptFd_ = ::fcntl(static_cast<int>(fd), F_DUPFD_CLOEXEC, 0);
    }
    void dropDescriptor() {
        if (keptFd_ >= 0) ::close(keptFd_);
        keptFd_ = -1;
    }
    bool wasReset() const {
        if (keptFd_ < 0) return false;
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(keptFd_, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
        return info.tcpi_state == TCP_CLOSE;
    }

    void socketError(QAbstractSocket::SocketError e) {
        if (closingByUs_) return;
        HandlerFrame frame(life_);
        if (e == QAbstractSocket::RemoteHostClosedError) {
            // On an open connection the peer's close, orderly or not, is told apart when the
            // disconnected signal follows. One that ends the connection before it was ever
            // seen open can only be a reset.
            if (keptFd_ >= 0 || sock_->state() == QAbstractSocket::ConnectedState) return;
            if (errorHandler_)
                errorHandler_(NetError{net_error::kConnectionReset, "Connection reset by peer"});
            return;
        }
        if (errorHandler_) errorHandler_(netError(e, sock_->errorString()));
    }

    QTcpSocket* sock_;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    bool closingByUs_ = false;
    int keptFd_ = -1;  // a duplicate of the connected descriptor, -1 when none
};

}  // namespace

QtNetwork::QtNetwork(std::string procNetDir) : procNetDir_(std::move(procNetDir)) {
    // Only the real tables have a kernel to report their changes.
    if (procNetDir_ != "/proc/net") return;
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) return;
    sockaddr_nl addr{};
    addr.nl_family = AF_NETLINK;
    addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE |
                     RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return;
    }
    changes_ = fd;
}

QtNetwork::~QtNetwork() {
    if (changes_ >= 0) ::close(changes_);
}

bool QtNetwork::routesMayHaveChanged() const {
    if (changes_ < 0) return true;
    bool changed = false;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::recv(changes_, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            changed = true;
            continue;
        }
        // Nothing more to read; any other failure (a lost message: ENOBUFS) is a change too.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) changed = true;
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    return changed;
}

std::unique_ptr<UdpSocket> QtNetwork::createUdpSocket() {
    return std::make_unique<QtUdpSocket>();
}

std::unique_ptr<TcpSocket> QtNetwork::createTcpSocket() {
    return std::make_unique<QtTcpSocket>();
}

bool QtNetwork::isOnline() const {
    if (override_) return *override_;
    if (lastOnline_ && !routesMayHaveChanged()) return *lastOnline_;
    lastOnline_ = onlineFrom(defaultRouteInterfaces(procNetDir_), interfaceIsLiveNonLoopback);
    return *lastOnline_;
}

}  // namespace tolvane::platform
