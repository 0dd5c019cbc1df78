#include <QCoreApplication>
#include <QSemaphore>
#include <QTextToSpeech>
#include <QThread>
#include <atomic>
#include <iostream>

#include "platform/speech/Speech.h"

namespace tolvane::platform {

namespace {

constexpr const char* kEngine = "flite";

// The voice: the engine object lives on its own thread (with its own event loop, which the
// engine's audio output needs), so that the program's thread can simply wait.
class FliteVoice : public SpeechVoice {
  public:
    FliteVoice() {
        worker_.moveToThread(&thread_);
        thread_.setObjectName("speech");
        thread_.start();
    }

    ~FliteVoice() override {
        QMetaObject::invokeMethod(
            &worker_,
            [this] {
                delete engine_;
                engine_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    bool start(std::string* why) {
        QString error;
        QMetaObject::invokeMethod(
            &worker_,
            [this, &error] {
                if (!QTextToSpeech::availableEngines().contains(kEngine)) {
                    error = "the flite speech engine is not installed";
                    return;
                }
                engine_ = new QTextToSpeech(kEngine);
                if (engine_->state() == QTextToSpeech::Error) {
                    error = "the flite speech engine failed to start: " + engine_->errorString();
                    delete engine_;
                    engine_ = nullptr;
                    return;
                }
                QObject::connect(engine_, &QTextToSpeech::stateChanged,
                                 [this](QTextToSpeech::State s) { stateChanged(s); });
            },
            Qt::BlockingQueuedConnection);
        if (why) *why = error.toStdString();
        return engine_ != nullptr;
    }

    bool Speak(const std::string& text) override {
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;
        const QString q = QString::fromStdString(text);
        done_.tryAcquire(done_.available());
        failed_ = false;
        QMetaObject::invokeMethod(&worker_, [this, q] {
            speaking_ = true;
            engine_->say(q);
        });
        if (!done_.tryAcquire(1, static_cast<int>(FliteSpeech::maxSpeakMs(text)))) {
            std::cerr << "TOLVANEGPSTime: the speech engine did not finish \"" << text
                      << "\" in time; going on" << std::endl;
            QMetaObject::invokeMethod(&worker_, [this] {
                speaking_ = false;
                if (engine_) engine_->stop();
            });
            return false;
        }
        return !failed_;
    }

  private:
    // On the engine's thread.
    void stateChanged(QTextToSpeech::State s) {
        if (!speaking_) return;
        if (s == QTextToSpeech::Ready || s == QTextToSpeech::Error) {
            speaking_ = false;
            failed_ = s == QTextToSpeech::Error;
            if (failed_)
                std::cerr << "TOLVANEGPSTime: speech failed: "
                          << engine_->errorString().toStdString() << std::endl;
            done_.release();
        }
    }

    QThread thread_;
    QObject worker_;
    QTextToSpeech* engine_ = nullptr;  // on thread_
    bool speaking_ = false;            // on thread_
    std::atomic<bool> failed_{false};
    QSemaphore done_;
};

}  // namespace

std::int64_t FliteSpeech::maxSpeakMs(const std::string& text) {
    return 5000 + 250 * static_cast<std::int64_t>(text.size());
}

std::unique_ptr<SpeechVoice> FliteSpeech::CreateVoice(std::string* why) {
    auto voice = std::make_unique<FliteVoice>();
    if (!voice->start(why)) return nullptr;
    return voice;
}

}  // namespace tolvane::platform
