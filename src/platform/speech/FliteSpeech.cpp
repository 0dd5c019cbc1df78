#include <pulse/error.h>
#include <pulse/simple.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <iostream>

#include "platform/speech/Speech.h"

namespace tolvane::platform {

namespace {

// The samples of a RIFF WAVE file of 16-bit PCM, as flite writes it.
struct Wave {
    int rate = 0;
    int channels = 0;
    QByteArray pcm;
};

std::uint32_t le32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

bool readWave(const QByteArray& file, Wave* out) {
    if (file.size() < 12 || std::memcmp(file.constData(), "RIFF", 4) != 0 ||
        std::memcmp(file.constData() + 8, "WAVE", 4) != 0)
        return false;
    qsizetype at = 12;
    int bits = 0;
    while (at + 8 <= file.size()) {
        const char* chunk = file.constData() + at;
        const qsizetype size = le32(chunk + 4);
        const qsizetype body = at + 8;
        if (body + size > file.size()) break;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            const char* f = file.constData() + body;
            if ((static_cast<unsigned char>(f[0]) | static_cast<unsigned char>(f[1]) << 8) != 1)
                return false;  // not plain PCM
            out->channels = static_cast<unsigned char>(f[2]);
            out->rate = static_cast<int>(le32(f + 4));
            bits = static_cast<unsigned char>(f[14]);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            out->pcm = file.mid(body, size);
        }
        at = body + size + (size & 1);
    }
    return bits == 16 && out->rate > 0 && out->channels > 0 && !out->pcm.isEmpty();
}

// The voice: flite turns the text into a wave, which is played to its end through the sound
// server while the calling thread waits.
class FliteVoice : public SpeechVoice {
  public:
    explicit FliteVoice(QString program) : program_(std::move(program)) {}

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
        Wave wave;
        if (!file.open(QIODevice::ReadOnly) || !readWave(file.readAll(), &wave))
            return fail("flite wrote no wave for \"" + text + "\"");
        return play(wave);
    }

  private:
    bool play(const Wave& wave) {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_S16LE;
        spec.rate = static_cast<std::uint32_t>(wave.rate);
        spec.channels = static_cast<std::uint8_t>(wave.channels);
        int error = 0;
        pa_simple* s = pa_simple_new(nullptr, "TOLVANEGPSTime", PA_STREAM_PLAYBACK, nullptr,
                                     "speaking clock", &spec, nullptr, nullptr, &error);
        if (!s) return fail(std::string("no sound output: ") + pa_strerror(error));
        const bool ok = pa_simple_write(s, wave.pcm.constData(),
                                        static_cast<size_t>(wave.pcm.size()), &error) == 0 &&
                        pa_simple_drain(s, &error) == 0;
        pa_simple_free(s);
        if (!ok) return fail(std::string("the sound output failed: ") + pa_strerror(error));
        return true;
    }

    // Says why once, so that a speaking clock without sound does not fill the log.
    bool fail(const std::string& why) {
        if (!reported_) std::cerr << "TOLVANEGPSTime: speech: " << why << std::endl;
        reported_ = true;
        return false;
    }

    QString program_;
    bool reported_ = false;
};

}  // namespace

std::int64_t FliteSpeech::maxSpeakMs(const std::string& text) {
    return 5000 + 250 * static_cast<std::int64_t>(text.size());
}

std::unique_ptr<SpeechVoice> FliteSpeech::CreateVoice(std::string* why) {
    const QString program = QStandardPaths::findExecutable("flite");
    if (program.isEmpty()) {
        if (why) *why = "the flite speech synthesizer is not installed";
        return nullptr;
    }
    return std::make_unique<FliteVoice>(program);
}

}  // namespace tolvane::platform
