#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <iostream>

#include "platform/sound/SoundOutput.h"
#include "platform/speech/Speech.h"

namespace tolvane::platform {

namespace {

// The voice: flite turns the text into a wave, which the sound output plays to its end while
// the calling thread waits.
class FliteVoice : public SpeechVoice {
  public:
    FliteVoice(QString program, SoundOutput& sound) : program_(std::move(program)), sound_(sound) {}

    bool Speak(const std::string& text) override {
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;
        QTemporaryDir dir;
        if (!dir.isValid()) return fail("no temporary folder for the spoken text");
        const QString wav = dir.filePath("speech.wav");
        QProcess flite;
        // The text is one argument of its own: no shell sees it.
        flite.start(program_, {"-t", QString::fromStdString(text), "-o", wav});
        if (!flite.waitForFinished(static_cast<int>(FliteSpeech::maxSpeakMs(text))) ||
            flite.exitStatus() != QProcess::NormalExit || flite.exitCode() != 0) {
            flite.kill();
            flite.waitForFinished(1000);
            return fail("flite could not speak \"" + text + "\"");
        }
        QFile file(wav);
        if (!file.open(QIODevice::ReadOnly))
            return fail("flite wrote no wave for \"" + text + "\"");
        if (!sound_.play(file.readAll(), true))
            return fail("the sound output could not play \"" + text + "\"");
        return true;
    }

  private:
    // Says why once, so that a speaking clock without sound does not fill the log.
    bool fail(const std::string& why) {
        if (!reported_) std::cerr << "TOLVANEGPSTime: speech: " << why << std::endl;
        reported_ = true;
        return false;
    }

    QString program_;
    SoundOutput& sound_;
    bool reported_ = false;
};

}  // namespace

std::int64_t FliteSpeech::maxSpeakMs(const std::string& text) {
    return 5000 + 250 * static_cast<std::int64_t>(text.size());
}

std::unique_ptr<SpeechVoice> FliteSpeech::CreateVoice(std::string* why) {
    const QString program = QStandardPaths::findExecutable("flite");
    if (program.isEmpty()) {
        if (why) *why = "flite is not installed";
        return nullptr;
    }
    return std::make_unique<FliteVoice>(program, sound_);
}

}  // namespace tolvane::platform
