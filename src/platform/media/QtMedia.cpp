#include "platform/media/QtMedia.h"

#include "platform/media/VlcPlugin.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace tolvane::platform {

QUrl mediaUrlFrom(const std::string& address) {
    const QString text = QString::fromStdString(address);
    if (text.contains(QStringLiteral("://"))) return QUrl(text);
    if (text.isEmpty()) return QUrl();
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

QtMediaPlayer::QtMediaPlayer()
    : player_(std::make_unique<QMediaPlayer>()), audio_(std::make_unique<QAudioOutput>()) {
    player_->setAudioOutput(audio_.get());
    audio_->setVolume(1.0f);
}

QtMediaPlayer::~QtMediaPlayer() {
    player_->stop();
    // The screen's buttons talk to this player: it goes with it, wherever it was put.
    player_->setVideoOutput(static_cast<QObject*>(nullptr));
    if (screen_) delete screen_.data();
}

void QtMediaPlayer::setUrl(const std::string& url) {
    url_ = url;
    load();
    showState();
}

void QtMediaPlayer::load() {
    const QUrl source = mediaUrlFrom(url_);
    // The same source set again would be taken as no change and leave the player where its
    // last play ended (at the end of the media, or failed): it gets a fresh start instead.
    if (player_->source() == source) player_->setSource(QUrl());
    player_->setSource(source);
    loaded_ = !source.isEmpty();
}

void QtMediaPlayer::play() {
    if (url_.empty()) return;
    if (isPlaying()) return;
    // A player that has played since its source was set (to its end, or stopped, or failed)
    // plays that source again from its start.
    if (!loaded_) load();
    loaded_ = false;
    player_->play();
    showState();
}

void QtMediaPlayer::stop() {
    player_->stop();
    showState();
}

bool QtMediaPlayer::isPlaying() const {
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

void QtMediaPlayer::showState() {
    if (!status_) return;
    QString what;
    switch (player_->playbackState()) {
        case QMediaPlayer::PlayingState:
            what = QStringLiteral("Playing");
            break;
        case QMediaPlayer::PausedState:
            what = QStringLiteral("Paused");
            break;
        default:
            what = QStringLiteral("Stopped");
    }
    if (player_->error() != QMediaPlayer::NoError) what = QStringLiteral("Cannot play");
    const QString name = player_->source().isEmpty() ? QString() : player_->source().toString();
    status_->setText(name.isEmpty() ? what : what + QStringLiteral(": ") + name);
}

QWidget* QtMediaPlayer::screen() {
    if (screen_) return screen_;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("mediaPlayerScreen"));
    box->setAutoFillBackground(true);
    box->setStyleSheet(QStringLiteral(
        "#mediaPlayerScreen { background: #101418; }"
        "QLabel { color: #c8d4e0; }"
        "QPushButton { color: #e8eef4; background: #2a3440; border: 1px solid #4a5a6a;"
        " border-radius: 3px; padding: 2px 10px; }"
        "QPushButton:pressed { background: #3a4858; }"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* video = new QVideoWidget(box);
    video->setStyleSheet(QStringLiteral("background: black;"));
    player_->setVideoOutput(video);
    layout->addWidget(video, 1);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    auto* playButton = new QPushButton(QStringLiteral("\u25B6 Play"), box);
    auto* stopButton = new QPushButton(QStringLiteral("\u25A0 Stop"), box);
    auto* volume = new QSlider(Qt::Horizontal, box);
    volume->setRange(0, 100);
    volume->setValue(static_cast<int>(audio_->volume() * 100));
    volume->setMaximumWidth(110);
    volume->setToolTip(QStringLiteral("Volume"));
    status_ = new QLabel(box);
    bar->addWidget(playButton);
    bar->addWidget(stopButton);
    bar->addWidget(status_, 1);
    bar->addWidget(volume);
    layout->addLayout(bar);
    QObject::connect(playButton, &QPushButton::clicked, box, [this] { play(); });
    QObject::connect(stopButton, &QPushButton::clicked, box, [this] { stop(); });
    QObject::connect(volume, &QSlider::valueChanged, box,
                     [this](int v) { audio_->setVolume(static_cast<float>(v) / 100.0f); });
    QObject::connect(player_.get(), &QMediaPlayer::playbackStateChanged, box,
                     [this] { showState(); });
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, box, [this] { showState(); });
    screen_ = box;
    showState();
    return box;
}

std::unique_ptr<MediaPlayer> QtMedia::createPlayer() {
    return std::make_unique<QtMediaPlayer>();
}

std::unique_ptr<MediaPlugin> QtMedia::createPlugin(const std::string& className, std::string* why) {
    std::string reason;
    std::unique_ptr<MediaPlugin> plugin;
    if (className == kVlcPluginClass)
        plugin = VlcPlugin::create(vlcLibrary_, vlcArguments_, &reason);
    else
        reason = "no such class is installed";
    if (!plugin && why) *why = reason;
    return plugin;
}

}  // namespace tolvane::platform
