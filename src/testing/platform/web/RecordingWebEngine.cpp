/*
 * Makes browser views that show a label instead of a page and append each address to the engine's
 * shared list. A view keeps a reference to its engine, so the engine must outlive its views.
 */
#include <QLabel>
#include <QPointer>

#include "platform/web/RecordingWebEngine.h"

namespace tolvane::platform {

namespace {

// Shows the address it was sent to, in place of a page.
class RecordingView : public BrowserView {
  public:
    explicit RecordingView(RecordingWebEngine& engine) : engine_(engine), label_(new QLabel) {
        label_->setAlignment(Qt::AlignCenter);
    }
    ~RecordingView() override {
        // A parent widget deletes the label itself, and the QPointer then turns null; only a label
        // without a parent is the view's to delete.
        if (label_ && !label_->parent()) delete label_.data();
    }
    QWidget* widget() const override { return label_.data(); }
    void navigate(const std::string& address) override {
        if (engine_.onNavigate) engine_.onNavigate(address);
        engine_.navigations.push_back(address);
        url_ = address;
        if (label_) label_->setText(QString::fromStdString(address));
    }
    std::string url() const override { return url_; }
    std::string title() const override { return {}; }

  private:
    RecordingWebEngine& engine_;
    QPointer<QLabel> label_;
    std::string url_;
};

}  // namespace

std::unique_ptr<BrowserView> RecordingWebEngine::createView(std::string* why) {
    if (!available) {
        if (why) *why = refusal;
        return nullptr;
    }
    ++viewsMade;
    return std::make_unique<RecordingView>(*this);
}

}  // namespace tolvane::platform
