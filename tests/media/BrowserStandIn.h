#pragma once
// Stands in for the user's browser in tests: QDesktopServices hands the addresses of the
// schemes it is registered for to open() instead of starting a browser.
#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <vector>

class BrowserStandIn : public QObject {
    Q_OBJECT
  public:
    BrowserStandIn() {
        QDesktopServices::setUrlHandler("http", this, "open");
        QDesktopServices::setUrlHandler("https", this, "open");
    }
    ~BrowserStandIn() override {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }
    std::vector<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};
