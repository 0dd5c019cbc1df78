/*
 * Shows either a web page or a line of text in one frame, by switching a stacked layout between
 * the engine's view and a label. Navigate brings the page to the front, starts the no-answer timer
 * and hands the address to the view; the view's callbacks and the timer then decide which of the
 * two is seen. Without a view the label stays up for good and Navigate returns false.
 */
#include "platform/web/WebBrowser.h"

#include <QLabel>
#include <QStackedLayout>
#include <QWidget>

#include "platform/loop/Timer.h"
#include "platform/ui/Form.h"
#include "platform/web/WebEngine.h"

namespace tolvane::ui {

WebBrowser::WebBrowser(Container& c, std::string name)
    : Control(c, std::move(name), ControlKind::Custom) {
    auto* frame = new QWidget;
    frame->setAutoFillBackground(true);
    stack_ = new QStackedLayout(frame);
    stack_->setContentsMargins(0, 0, 0, 0);
    message_ = new QLabel;
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setMargin(24);
    stack_->addWidget(message_);

    platform::WebEngine* engine = form_.services().web;
    // This reason stands when there is no engine; createView puts its own in place when it
    // refuses.
    std::string why = "there is no browser engine in this program";
    if (engine) view_ = engine->createView(&why);
    if (view_) {
        stack_->addWidget(view_->widget());
        stack_->setCurrentWidget(view_->widget());
        // A page that comes after the no-answer notice still replaces it through showPage. The
        // counters are updated before the handler is dispatched, so it sees this load's result.
        view_->onLoadFinished = [this](bool ok) {
            ++loadsFinished_;
            lastLoadOk_ = ok;
            if (noAnswer_) noAnswer_->setEnabled(false);
            if (ok)
                showPage();
            else
                showStatus("The page " + address_ + " could not be loaded.");
            if (documentComplete_) forms().dispatch(&form_, [this, ok] { documentComplete_(ok); });
        };
        view_->onPageProcessEnded = [this](const std::string& why) {
            if (noAnswer_) noAnswer_->setEnabled(false);
            showStatus("The page cannot be shown: " + why + ".");
        };
        // Without an event loop noAnswer_ stays null, which is why each use outside its own
        // handler tests it.
        if (platform::EventLoop* loop = form_.services().loop) {
            // The page may still come after this: the load goes on behind the words.
            noAnswer_ = std::make_unique<platform::Timer>(*loop, kNoAnswerMs, false);
            noAnswer_->setHandler([this] {
                noAnswer_->setEnabled(false);
                // The 15 seconds are written out here and must be changed together with
                // kNoAnswerMs (15000 ms).
                showStatus("The page " + address_ +
                           " has not answered for 15 seconds. It shows here if it comes.");
            });
        }
    } else {
        showStatus("The web browser cannot start here: " + why + ".");
    }
    attachWidget(frame);
    // Colours belong to the page, not to the container's palette.
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(pal);
}

WebBrowser::~WebBrowser() {
    // The timer's handler uses the label and the stack, so it goes while both still exist.
    noAnswer_.reset();
    // The view goes first: its widget is a child of the frame, which the control releases.
    view_.reset();
}

void WebBrowser::showStatus(const std::string& text) {
    status_ = text;
    message_->setText(QString::fromStdString(text));
    stack_->setCurrentWidget(message_);
}

void WebBrowser::showPage() {
    // When the page is already in front, status_ is already empty, since showStatus sets the text
    // and brings up the label together.
    if (stack_->currentWidget() == view_->widget()) return;
    status_.clear();
    stack_->setCurrentWidget(view_->widget());
}

bool WebBrowser::Navigate(const std::string& address) {
    if (!view_) return false;
    // After a page process has gone, a new one starts with this load.
    showPage();
    address_ = address;
    // Turned off and on so that a wait left from an earlier load gives way to a new one. This
    // comes before navigate, which can report a lost engine before it returns; that callback must
    // find the timer running to stop it, and address_ already set. Navigate returns true even
    // then, with the reason on the label.
    if (noAnswer_) {
        noAnswer_->setEnabled(false);
        noAnswer_->setEnabled(true);
    }
    view_->navigate(address);
    return true;
}

std::string WebBrowser::LocationURL() const {
    // This can differ from address_, as the view takes over the address the engine reports.
    return view_ ? view_->url() : std::string();
}

std::string WebBrowser::LocationName() const {
    return view_ ? view_->title() : std::string();
}

long WebBrowser::PageProcessId() const {
    return view_ ? view_->pageProcessId() : 0;
}

bool WebBrowser::Available() const {
    // The view outlives its page process, so this stays true after the process ends and Navigate
    // can load again.
    return view_ != nullptr;
}

}  // namespace tolvane::ui
