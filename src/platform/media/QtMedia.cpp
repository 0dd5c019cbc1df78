#include "platform/media/QtMedia.h"

#include "platform/media/VlcPlugin.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QAudioSink>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <algorithm>

namespace tolvane::platform {

namespace {

// How far ahead of the ear a local sound is handed to the sound server. A stop still silences
// it at once: the server drops what it holds of a stream that is closed.
constexpr qint64 kLocalBufferUs = 2'000'000;

// Ends a local play's decoder or sink: its signals cut off and it stopped, then deleted at once,
// or once the event loop is back when one of its own signals is being handled.
template <class T>
void endPlayPart(T*& part, bool now) {
    if (!part) return;
    QObject::disconnect(part, nullptr, nullptr, nullptr);
    part->stop();
    if (now)
        delete part;
    else
        part->deleteLater();
    part = nullptr;
}

}  // namespace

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
    stopLocal(/*now=*/true);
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
    source_ = mediaUrlFrom(url_);
    loaded_ = !source_.isEmpty();
    if (local_ == Local::Failed) local_ = Local::Idle;
    if (source_.isLocalFile()) {
        // The stream player holds nothing while a local file is the address.
        if (!player_->source().isEmpty()) player_->setSource(QUrl());
        return;
    }
    // The same source set again would be taken as no change and leave the player where its
    // last play ended (at the end of the media, or failed): it gets a fresh start instead.
    if (player_->source() == source_) player_->setSource(QUrl());
    player_->setSource(source_);
}

void QtMediaPlayer::play() {
    if (url_.empty()) return;
    if (isPlaying()) return;
    if (source_.isLocalFile()) {
        loaded_ = false;
        playLocal();
        showState();
        return;
    }
    // A player that has played since its source was set (to its end, or stopped, or failed)
    // plays that source again from its start.
    if (!loaded_) load();
    loaded_ = false;
    player_->play();
    showState();
}

void QtMediaPlayer::stop() {
    stopLocal();
    player_->stop();
    showState();
}

bool QtMediaPlayer::isPlaying() const {
    if (local_ == Local::Decoding || local_ == Local::Sounding) return true;
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

void QtMediaPlayer::playLocal() {
    stopLocal();
    pcm_.clear();
    pcmFormat_ = QAudioFormat();
    local_ = Local::Decoding;
    decoder_ = new QAudioDecoder;
    QObject::connect(decoder_, &QAudioDecoder::bufferReady, decoder_, [this, d = decoder_] {
        while (d->bufferAvailable()) {
            const QAudioBuffer buffer = d->read();
            if (!buffer.isValid()) continue;
            if (!pcmFormat_.isValid()) pcmFormat_ = buffer.format();
            // A change of format mid-file cannot be played as one stream: the rest is left out.
            if (buffer.format() != pcmFormat_) continue;
            pcm_.append(buffer.constData<char>(), buffer.byteCount());
        }
    });
    QObject::connect(decoder_, &QAudioDecoder::finished, decoder_, [this] { localDecoded(); });
    QObject::connect(decoder_, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), decoder_,
                     [this] { localFailed(); });
    decoder_->setSource(source_);
    decoder_->start();
}

void QtMediaPlayer::localDecoded() {
    if (local_ != Local::Decoding) return;
    if (pcm_.isEmpty() || !pcmFormat_.isValid()) return localFailed();
    pcmReader_.close();
    pcmReader_.setData(pcm_);
    pcmReader_.open(QIODevice::ReadOnly);
    sink_ = new QAudioSink(QMediaDevices::defaultAudioOutput(), pcmFormat_);
    // The sink is fed from this thread's event loop. Left to itself it asks the sound server
    // for a few hundredths of a second of buffer, which runs dry whenever one pass of the loop
    // takes longer than that on a busy machine: the server then waits for a refill each time,
    // and a sound is heard in pieces, stretched to several times its length.
    sink_->setBufferSize(pcmFormat_.bytesForDuration(kLocalBufferUs));
    sink_->setVolume(audio_->volume());
    QObject::connect(sink_, &QAudioSink::stateChanged, sink_, [this, s = sink_](QAudio::State st) {
        if (s != sink_ || local_ != Local::Sounding) return;
        if (st == QAudio::IdleState && pcmReader_.atEnd()) {
            checkLocalEnd();
        } else if (st == QAudio::StoppedState && s->error() != QAudio::NoError) {
            localFailed();
        }
    });
    local_ = Local::Sounding;
    sink_->start(&pcmReader_);
    if (sink_->error() != QAudio::NoError && sink_->state() == QAudio::StoppedState) localFailed();
    showState();
}

void QtMediaPlayer::checkLocalEnd(int waitedMs) {
    if (!sink_ || local_ != Local::Sounding) return;
    // Every sample is with the sound server, which may still hold up to its buffer's worth to
    // play: the play is over once the server has played the last of them, or, should its count
    // never quite reach the end, once a whole buffer's time and a margin have passed.
    const qint64 left = pcmFormat_.durationForBytes(pcm_.size()) - sink_->processedUSecs();
    if (left <= 0 || waitedMs > kLocalBufferUs / 1000 + 500) {
        local_ = Local::Idle;
        showState();
        return;
    }
    const int ms = static_cast<int>(std::clamp<qint64>(left / 1000, 5, 100));
    QTimer::singleShot(ms, sink_, [this, s = sink_, waited = waitedMs + ms] {
        if (s == sink_) checkLocalEnd(waited);
    });
}

void QtMediaPlayer::localFailed() {
    stopLocal();
    local_ = Local::Failed;
    showState();
}

void QtMediaPlayer::stopLocal(bool now) {
    endPlayPart(decoder_, now);
    endPlayPart(sink_, now);
    pcmReader_.close();
    if (local_ != Local::Failed) local_ = Local::Idle;
}

void QtMediaPlayer::showState() {
    if (!status_) return;
    QString what;
    if (source_.isLocalFile()) {
        what = isPlaying() ? QStringLiteral("Playing") : QStringLiteral("Stopped");
        if (local_ == Local::Failed) what = QStringLiteral("Cannot play");
    } else {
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
    }
    const QString name = source_.isEmpty() ? QString() : source_.toString();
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
    QObject::connect(volume, &QSlider::valueChanged, box, [this](int v) {
        audio_->setVolume(static_cast<float>(v) / 100.0f);
        if (sink_) sink_->setVolume(audio_->volume());
    });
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
