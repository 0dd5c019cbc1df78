#include "platform/feed/Feeds.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace tolvane::platform {

namespace {

FeedFetch titlesOf(std::string_view body) {
    FeedFetch out;
    FeedTitles t = readFeedTitles(body);
    if (!t.wellFormed) out.why = "not well formed: " + t.error;
    out.titles = std::move(t.titles);
    return out;
}

}  // namespace

// The manager and every reply live on the caller's thread; each reply has its own deadline
// and size watch. Destroying the manager aborts what is still running, and the connections
// (made with the manager as context) then call nobody.
struct QtFeeds::Impl {
    QNetworkAccessManager manager;
};

QtFeeds::QtFeeds(int timeoutMs, std::int64_t maxBytes)
    : timeoutMs_(timeoutMs), maxBytes_(maxBytes), impl_(std::make_unique<Impl>()) {}

QtFeeds::~QtFeeds() {
    // Without these connections no done is called for the replies that the manager's
    // destruction aborts.
    for (QNetworkReply* r : impl_->manager.findChildren<QNetworkReply*>()) {
        QObject::disconnect(r, nullptr, nullptr, nullptr);
        r->abort();
    }
}

void QtFeeds::fetchInBackground(const std::string& address, Done done) {
    QNetworkAccessManager* manager = &impl_->manager;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        FeedFetch out;
        out.why = "not an address: " + address;
        QTimer::singleShot(0, manager, [done = std::move(done), out] { done(out); });
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TOLVANEGPSTime"));
    QNetworkReply* reply = manager->get(request);

    struct State {
        QByteArray body;
        bool timedOut = false, tooLarge = false;
    };
    auto state = std::make_shared<State>();
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    deadline->setTimerType(Qt::PreciseTimer);
    QObject::connect(deadline, &QTimer::timeout, reply, [state, reply] {
        state->timedOut = true;
        reply->abort();
    });
    const std::int64_t maxBytes = maxBytes_;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [state, reply, maxBytes] {
        if (state->timedOut || state->tooLarge) return;
        state->body += reply->readAll();
        if (state->body.size() > maxBytes) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    const int timeoutMs = timeoutMs_;
    QObject::connect(
        reply, &QNetworkReply::finished, manager,
        [state, reply, timeoutMs, maxBytes, done = std::move(done)] {
            reply->deleteLater();
            if (!state->timedOut && !state->tooLarge) state->body += reply->readAll();
            FeedFetch out;
            if (state->timedOut) {
                out.why = "no answer within " + std::to_string(timeoutMs) + " ms";
            } else if (state->tooLarge || state->body.size() > maxBytes) {
                out.why = "larger than " + std::to_string(maxBytes) + " bytes";
            } else if (reply->error() != QNetworkReply::NoError) {
                out.why = reply->errorString().toStdString();
            }
            if (out.why.empty())
                out = titlesOf(std::string_view(state->body.constData(), state->body.size()));
            done(std::move(out));
        });
    deadline->start(timeoutMs_);
}

}  // namespace tolvane::platform
