#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/simple.h>
#include <pulse/timeval.h>

#include <thread>

#include "platform/sound/SoundOutput.h"

namespace tolvane::platform {

namespace {

const char* serverOrNull(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

// Plays the whole image on a fresh playback stream and waits until the server has played
// it out (drain); false when the stream cannot be made or a write fails.
bool playBlocking(const std::string& server, const QByteArray& wav) {
    WaveFormat format;
    if (!parseWave(wav, format)) return false;
    pa_sample_spec spec{};
    spec.format = format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    spec.rate = static_cast<std::uint32_t>(format.sampleRate);
    spec.channels = static_cast<std::uint8_t>(format.channels);
    int error = 0;
    pa_simple* stream = pa_simple_new(serverOrNull(server), "TOLVANEGPSTime", PA_STREAM_PLAYBACK,
                                      nullptr, "chime", &spec, nullptr, nullptr, &error);
    if (!stream) return false;
    bool ok = pa_simple_write(stream, format.samples.constData(),
                              static_cast<std::size_t>(format.samples.size()), &error) == 0;
    if (ok) ok = pa_simple_drain(stream, &error) == 0;
    pa_simple_free(stream);
    return ok;
}

struct SinkCount {
    pa_mainloop* loop = nullptr;
    int sinks = 0;
    bool done = false;
};

}  // namespace

// A play that does not wait runs on a thread of its own with its own copy of the image; the
// next play and the end of the player wait for it, so one sound plays at a time.
class PulseSoundOutput::Async {
  public:
    ~Async() { join(); }
    void start(const std::string& server, QByteArray wav) {
        join();
        thread_ = std::thread([server, wav = std::move(wav)] { playBlocking(server, wav); });
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

  private:
    std::thread thread_;
};

PulseSoundOutput::PulseSoundOutput(std::string server)
    : server_(std::move(server)), async_(std::make_unique<Async>()) {}

PulseSoundOutput::~PulseSoundOutput() = default;

bool PulseSoundOutput::play(const QByteArray& wav, bool wait) {
    async_->join();
    if (!wait) {
        WaveFormat format;
        if (!parseWave(wav, format)) return false;
        async_->start(server_, wav);
        return true;
    }
    return playBlocking(server_, wav);
}

int PulseSoundOutput::deviceCount() {
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return 0;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "TOLVANEGPSTime");
    int count = 0;
    if (context &&
        pa_context_connect(context, serverOrNull(server_), PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // A server that accepts but never answers must not hold the program: two seconds.
        pa_mainloop_api* api = pa_mainloop_get_api(loop);
        bool timedOut = false;
        timeval deadline{};
        pa_gettimeofday(&deadline);
        pa_timeval_add(&deadline, 2 * PA_USEC_PER_SEC);
        pa_time_event* timer = api->time_new(
            api, &deadline,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* flag) {
                *static_cast<bool*>(flag) = true;
            },
            &timedOut);
        pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
        while (!timedOut) {
            state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) break;
            if (pa_mainloop_iterate(loop, 1, nullptr) < 0) break;
        }
        if (!timedOut && state == PA_CONTEXT_READY) {
            SinkCount result{loop};
            pa_operation* op = pa_context_get_sink_info_list(
                context,
                [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                    auto* r = static_cast<SinkCount*>(data);
                    if (eol != 0)
                        r->done = true;
                    else if (info)
                        ++r->sinks;
                },
                &result);
            while (op && !result.done && !timedOut) {
                if (pa_mainloop_iterate(loop, 1, nullptr) < 0) break;
            }
            if (op) pa_operation_unref(op);
            if (result.done) count = result.sinks;
        }
        if (timer) api->time_free(timer);
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    return count;
}

}  // namespace tolvane::platform
