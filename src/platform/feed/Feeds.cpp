/*
 * Downloads a feed in a short-lived thread and turns the body into titles. The caller blocks until
 * that thread ends, which is what lets both share the result without a lock. A reason set by the
 * download ends the fetch before parsing; a parse error becomes the reason otherwise.
 */
#include "platform/feed/Feeds.h"

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "platform/loop/EventLoop.h"

namespace tolvane::platform {

namespace {

struct Download {
    QByteArray body;
    std::string why;
};

// Runs in the fetch thread: one GET, bounded in time and size.
Download download(const QUrl& url, int timeoutMs, std::int64_t maxBytes) {
    Download d;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TOLVANEGPSTime"));
    QEventLoop wait;
    // Declared after the manager so that it is destroyed first; the manager must outlive its
    // reply.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    bool timedOut = false, tooLarge = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    // Aborting makes the reply emit finished, which ends the wait below. The flag is set
    // beforehand so that the cause is known afterwards.
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] {
        d.body += reply->readAll();
        // Checked as data arrives, so an endless answer is stopped soon after it passes the limit.
        if (d.body.size() > maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // A quit sent before exec() would be lost, so a reply that has already finished must not be
    // waited for.
    if (!reply->isFinished()) wait.exec();
    if (!timedOut && !tooLarge) d.body += reply->readAll();
    // The two limits come before the reply's own error, because an abort also leaves an error on
    // the reply and would hide the real cause.
    if (timedOut) {
        d.why = "no answer within " + std::to_string(timeoutMs) + " ms";
    } else if (tooLarge || d.body.size() > maxBytes) {
        d.why = "larger than " + std::to_string(maxBytes) + " bytes";
    } else if (reply->error() != QNetworkReply::NoError) {
        d.why = reply->errorString().toStdString();
    }
    // A partial body or an error page must not reach the parser.
    if (!d.why.empty()) d.body.clear();
    return d;
}

}  // namespace

FeedFetch QtFeeds::fetch(const std::string& address) {
    FeedFetch out;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        out.why = "not an address: " + address;
        return out;
    }
    Download d;
    // The fetch runs in a thread of its own with its own event loop, and this thread waits
    // for it without running any of its own events: nothing of the program runs meanwhile.
    std::unique_ptr<QThread> thread(
        QThread::create([&] { d = download(url, timeoutMs_, maxBytes_); }));
    thread->start();
    thread->wait();
    if (!d.why.empty()) {
        out.why = d.why;
        return out;
    }
    FeedTitles t = readFeedTitles(std::string_view(d.body.constData(), d.body.size()));
    if (!t.wellFormed) out.why = "not well formed: " + t.error;
    out.titles = std::move(t.titles);
    return out;
}

}  // namespace tolvane::platform
