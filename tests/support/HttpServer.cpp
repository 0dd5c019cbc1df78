/*
 * Runs a small HTTP server on the loopback address, with its sockets in a thread of their own, and
 * answers by path from a table that the calling thread fills. Public calls pass to Impl, where
 * starting and stopping are queued to the worker object's thread and block until done, while
 * routes, request lines and hit counts are shared under one mutex. A connection is read until its
 * header block ends, the request is recorded, and a copy of the matching response decides what
 * follows: a body, silence or an unending stream. A connection gets at most one answer. The port
 * is known only once start() has succeeded, so URLs must be built after it.
 */
#include "support/HttpServer.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <map>
#include <mutex>

namespace tolvane::testing {

using Response = HttpServer::Response;

Response Response::ok(std::string contentType, std::string body) {
    Response r;
    r.contentType = std::move(contentType);
    r.body = std::move(body);
    return r;
}

Response Response::error(int code, std::string body) {
    Response r;
    r.status = code;
    r.body = std::move(body);
    return r;
}

Response Response::hang() {
    Response r;
    r.kind = Kind::Hang;
    return r;
}

// The head is sent once, then the repeat text over and over. An empty repeat becomes one space,
// because the refill in answer() divides by its length and needs each write to add bytes.
Response Response::endless(std::string contentType, std::string repeat, std::string head) {
    Response r;
    r.kind = Kind::Endless;
    r.contentType = std::move(contentType);
    r.repeat = std::move(repeat);
    r.body = std::move(head);
    if (r.repeat.empty()) r.repeat = " ";
    return r;
}

// The file is read whole when the response is made, so later changes to it on disk are not served.
// A file that cannot be opened yields a 404 response rather than a failure here.
Response Response::file(const std::string& path, std::string contentType) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return error(404, "no such file");
    const QByteArray bytes = f.readAll();
    return ok(std::move(contentType), bytes.toStdString());
}

namespace {

// The "OK" for 200 must stay as it is: answer() searches for the full text "HTTP/1.1 200 OK" when
// it turns a reply into a 206.
const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// The value of a request header (name matched without regard to case), or empty.
QByteArray headerValue(const QByteArray& head, const QByteArray& name) {
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() takes off the value. The first
    // header that matches wins.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// A single byte range of a body of `size` bytes asked for by a Range header ("bytes=F-L",
// "bytes=F-", "bytes=-N"): [first, last] within the body. Fits is false when the range lies
// beyond the body; a header that is absent, malformed or asks for several ranges gives
// asked false, and the whole body is sent.
struct ByteRange {
    bool asked = false;
    bool fits = false;
    // Both ends are inclusive, so the length is last - first + 1. They are to be used only when
    // asked and fits are both true.
    qsizetype first = 0, last = 0;
};

ByteRange byteRange(const QByteArray& value, qsizetype size) {
    ByteRange r;
    if (!value.startsWith("bytes=") || value.contains(',')) return r;
    const QByteArray spec = value.mid(6).trimmed();
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0) return r;
    bool okFirst = false, okLast = false;
    const QByteArray a = spec.left(dash).trimmed(), b = spec.mid(dash + 1).trimmed();
    const qlonglong first = a.isEmpty() ? -1 : a.toLongLong(&okFirst);
    const qlonglong last = b.isEmpty() ? -1 : b.toLongLong(&okLast);
    // For a body of 1000 bytes, "bytes=-200" gives 800 to 999. An N larger than the body starts at
    // 0, and an empty body leaves asked false.
    if (a.isEmpty()) {  // the last N bytes
        if (!okLast || last <= 0) return r;
        r.asked = r.fits = size > 0;
        r.first = std::max<qsizetype>(0, size - last);
        r.last = size - 1;
        return r;
    }
    // A last byte before the first makes the header malformed, so the whole body is sent.
    // Otherwise the end is cut to the body: of 1000 bytes, "bytes=900-2000" gives 900 to 999,
    // while "bytes=1000-" is asked but does not fit.
    if (!okFirst || first < 0 || (!b.isEmpty() && (!okLast || last < first))) return r;
    r.asked = true;
    r.fits = first < size;
    r.first = first;
    r.last = b.isEmpty() ? size - 1 : std::min<qsizetype>(last, size - 1);
    return r;
}

}  // namespace

// Lives in the server's thread; all its members are touched only there, except the shared
// tables under mutex.
class HttpServer::Impl : public QObject {
  public:
    Impl() { thread_.start(); }
    // The order matters: stop() needs the thread's event loop still running to close the sockets
    // there, and the thread must have ended before its QThread member is destroyed.
    ~Impl() override {
        stop();
        // Deleted in its own thread as the thread finishes.
        if (worker_) worker_->deleteLater();
        thread_.quit();
        thread_.wait();
    }

    bool start() {
        bool ok = false;
        // The blocking call makes it sound to capture the local ok by reference. It would deadlock
        // if made from the server's own thread, and the same holds for stop().
        QMetaObject::invokeMethod(
            worker_, [this, &ok] { ok = listen(); }, Qt::BlockingQueuedConnection);
        return ok;
    }

    // May be called repeatedly, as shutDown() skips a server that is already gone. Routes,
    // recorded requests and hit counts are kept.
    void stop() {
        if (!worker_) return;
        QMetaObject::invokeMethod(
            worker_, [this] { shutDown(); }, Qt::BlockingQueuedConnection);
    }

    // A second call for the same path replaces the response. Replies already under way keep the
    // copy they took.
    void route(const std::string& path, Response r) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(r);
    }

    std::vector<std::string> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    int hits(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

    // Read without the mutex: port_ is written in the server's thread while start() waits, so its
    // value is in place when start() returns. It is 0 until then.
    std::uint16_t port() const { return port_; }

    // Made in the constructor of the owner, moved to the thread.
    void makeWorker() {
        worker_ = new QObject;
        worker_->moveToThread(&thread_);
    }

  private:
    bool listen() {
        server_ = new QTcpServer(worker_);
        // Port 0 lets the system choose a free port, so servers running side by side do not
        // collide.
        if (!server_->listen(QHostAddress::LocalHost, 0)) return false;
        port_ = server_->serverPort();
        QObject::connect(server_, &QTcpServer::newConnection, worker_, [this] { accept(); });
        return true;
    }

    void shutDown() {
        // A QPointer turns null when its socket is deleted, so connections that ended earlier are
        // skipped. Aborting also ends hanging and endless replies, which would not finish by
        // themselves.
        for (const QPointer<QTcpSocket>& s : sockets_)
            if (s) s->abort();
        sockets_.clear();
        if (server_) {
            server_->close();
            delete server_;
            server_ = nullptr;
        }
    }

    void accept() {
        // One newConnection signal may stand for several waiting connections, hence the loop.
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            // Sockets start as children of the QTcpServer and would be deleted along with it; the
            // worker takes them over.
            s->setParent(worker_);
            sockets_.push_back(s);
            // Request bytes may arrive in pieces, so they collect here across readyRead calls. The
            // buffer is freed when the socket is destroyed.
            auto* buffer = new QByteArray;
            QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                // Whatever comes after the first header block is read and dropped, so a request
                // body or a second request is never answered.
                if (s->property("answered").toBool()) {
                    s->readAll();
                    return;
                }
                buffer->append(s->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) {
                    // A client that sends over 64 KiB without finishing its headers is cut off,
                    // which bounds the buffer.
                    if (buffer->size() > 64 * 1024) s->abort();
                    return;
                }
                s->setProperty("answered", true);
                answer(s, buffer->left(end));
            });
        }
    }

    void answer(QTcpSocket* s, const QByteArray& head) {
        const QByteArray requestLine = head.left(head.indexOf("\r\n"));
        const QList<QByteArray> parts = requestLine.split(' ');
        std::string path = parts.size() > 1 ? parts[1].toStdString() : "/";
        // Routes and hits go by the path without its query, while the request line is recorded
        // whole: "GET /a?x=1 HTTP/1.1" counts as a hit on "/a".
        if (auto q = path.find('?'); q != std::string::npos) path.resize(q);
        Response r;
        {
            // The response is copied so that the lock is not held while sending. Recording happens
            // before any byte is written, so a client that has its answer already finds the
            // request counted, and paths without a route count too.
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(requestLine.toStdString());
            ++hits_[path];
            auto it = routes_.find(path);
            r = it != routes_.end() ? it->second : Response::error(404, "not found");
        }
        // The request has been recorded, but nothing is written and the socket stays open until
        // the client leaves or shutDown() aborts it.
        if (r.kind == Response::Kind::Hang) return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) +
                         "\r\nContent-Type: " + QByteArray::fromStdString(r.contentType) +
                         "\r\nConnection: close\r\n";
        for (const auto& [k, v] : r.headers)
            out += QByteArray::fromStdString(k) + ": " + QByteArray::fromStdString(v) + "\r\n";
        if (r.kind == Response::Kind::Body) {
            QByteArray body = QByteArray::fromStdString(r.body);
            // A whole file is served as web servers serve one: a part of it on request. Media
            // players seek in a stream of known length by asking for the rest from a byte on,
            // and take a whole body sent instead for a server that cannot seek: a failure.
            if (r.status == 200) {
                const qsizetype size = body.size();
                const ByteRange range = byteRange(headerValue(head, "Range"), size);
                if (range.asked && !range.fits) {
                    // Starts the header afresh, which drops the content type and the route's own
                    // headers; the empty body then yields a Content-Length of 0.
                    out = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                          QByteArray::number(size) + "\r\nConnection: close\r\n";
                    body.clear();
                } else if (range.asked) {
                    out.replace("HTTP/1.1 200 OK", "HTTP/1.1 206 Partial Content");
                    out += "Content-Range: bytes " + QByteArray::number(range.first) + '-' +
                           QByteArray::number(range.last) + '/' + QByteArray::number(size) + "\r\n";
                    body = body.mid(range.first, range.last - range.first + 1);
                }
                out += "Accept-Ranges: bytes\r\n";
            }
            // Taken after any cut, so a range of 800 to 999 announces 200 bytes, not the full
            // size.
            out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
            out += body;
            s->write(out);
            // Closes only after the pending bytes have been written, so a large body still goes
            // out whole.
            s->disconnectFromHost();
            return;
        }
        // Endless: keep about 256 KiB in flight; refill as it drains, until the client goes.
        out += "\r\n";
        // No Content-Length is sent, so the client cannot tell an end in advance and reads until
        // the connection closes.
        out += QByteArray::fromStdString(r.body);
        s->write(out);
        const QByteArray repeat = QByteArray::fromStdString(r.repeat);
        // Writes whole copies of the repeat text, up to about 16 KiB at a time: 5000 bytes go
        // three at once, and a text longer than 16 KiB goes singly. Each write raises
        // bytesToWrite(), which ends the loop, and bytesWritten starts it again as data drains.
        auto refill = [s, repeat] {
            while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 256 * 1024)
                s->write(repeat.repeated(std::max<qsizetype>(1, 16 * 1024 / repeat.size())));
        };
        QObject::connect(s, &QTcpSocket::bytesWritten, s, refill);
        refill();
    }

    QThread thread_;
    QObject* worker_ = nullptr;
    QTcpServer* server_ = nullptr;
    std::vector<QPointer<QTcpSocket>> sockets_;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::vector<std::string> requests_;
    std::map<std::string, int> hits_;
};

HttpServer::HttpServer() : impl_(std::make_unique<Impl>()) {
    // Must come before start(), which needs the worker as the object whose thread runs the call.
    impl_->makeWorker();
}

// Defined here because deleting Impl needs its complete type.
HttpServer::~HttpServer() = default;

bool HttpServer::start() {
    return impl_->start();
}

void HttpServer::stop() {
    impl_->stop();
}

std::uint16_t HttpServer::port() const {
    return impl_->port();
}

std::string HttpServer::url(const std::string& path) const {
    // The path is appended as it stands, so it must begin with '/'.
    return "http://127.0.0.1:" + std::to_string(port()) + path;
}

void HttpServer::route(const std::string& path, Response response) {
    impl_->route(path, std::move(response));
}

std::vector<std::string> HttpServer::requests() const {
    return impl_->requests();
}

int HttpServer::hits(const std::string& path) const {
    return impl_->hits(path);
}

}  // namespace tolvane::testing
