#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/simple.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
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

}  // namespace

// The one connection to the sound server that counts its outputs: made at start on a
// thread of libpulse's own, it asks for the sinks once ready and again whenever the server
// says a sink came or went, so the count is there at once for every caller and no caller
// ever waits on the server. A server that accepts but never answers leaves the count at 0;
// a connection that fails or ends is made again a few seconds later.
class PulseSoundOutput::Sinks {
  public:
    explicit Sinks(const std::string& server) : server_(server) {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_) return;
        pa_threaded_mainloop_lock(loop_);
        connect();
        pa_threaded_mainloop_unlock(loop_);
        if (pa_threaded_mainloop_start(loop_) < 0) {
            drop();
            pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
        }
    }

    ~Sinks() {
        if (!loop_) return;
        pa_threaded_mainloop_lock(loop_);
        drop();
        if (retry_) api()->time_free(retry_);
        retry_ = nullptr;
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }

    int count() const { return count_.load(); }

    bool waitForAnswer(int timeoutMs) {
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [this] { return answers_ > 0; });
    }

  private:
    pa_mainloop_api* api() { return pa_threaded_mainloop_get_api(loop_); }

    // All below run with the loop's lock held: on its thread, or under the lock.
    void connect() {
        context_ = pa_context_new(api(), "TOLVANEGPSTime");
        if (!context_) return scheduleRetry();
        pa_context_set_state_callback(context_, &Sinks::stateChanged, this);
        if (pa_context_connect(context_, serverOrNull(server_), PA_CONTEXT_NOAUTOSPAWN, nullptr) <
            0)
            lost();
    }

    void drop() {
        if (!context_) return;
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }

    void lost() {
        drop();
        answer(0);
        scheduleRetry();
    }

    void scheduleRetry() {
        if (retry_) return;
        timeval at{};
        pa_gettimeofday(&at);
        pa_timeval_add(&at, kRetryUsec);
        retry_ = api()->time_new(
            api(), &at,
            [](pa_mainloop_api* a, pa_time_event* e, const timeval*, void* self) {
                auto* s = static_cast<Sinks*>(self);
                a->time_free(e);
                s->retry_ = nullptr;
                s->connect();
            },
            this);
    }

    static void stateChanged(pa_context* c, void* self) {
        auto* s = static_cast<Sinks*>(self);
        switch (pa_context_get_state(c)) {
            case PA_CONTEXT_READY:
                pa_context_set_subscribe_callback(c, &Sinks::sinkEvent, s);
                if (pa_operation* op =
                        pa_context_subscribe(c, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr))
                    pa_operation_unref(op);
                s->ask();
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                // Not from inside the context's own callback: the context is dropped once it
                // has returned.
                s->api()->defer_new(
                    s->api(),
                    [](pa_mainloop_api* a, pa_defer_event* e, void* self) {
                        a->defer_free(e);
                        static_cast<Sinks*>(self)->lost();
                    },
                    s);
                break;
            default:
                break;
        }
    }

    static void sinkEvent(pa_context*, pa_subscription_event_type_t type, std::uint32_t,
                          void* self) {
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SINK &&
            (kind == PA_SUBSCRIPTION_EVENT_NEW || kind == PA_SUBSCRIPTION_EVENT_REMOVE))
            static_cast<Sinks*>(self)->ask();
    }

    void ask() {
        counting_ = 0;
        if (pa_operation* op = pa_context_get_sink_info_list(
                context_,
                [](pa_context*, const pa_sink_info* info, int eol, void* self) {
                    auto* s = static_cast<Sinks*>(self);
                    if (eol != 0)
                        s->answer(eol > 0 ? s->counting_ : 0);
                    else if (info)
                        ++s->counting_;
                },
                this))
            pa_operation_unref(op);
    }

    void answer(int sinks) {
        count_.store(sinks);
        {
            std::lock_guard lock(mutex_);
            ++answers_;
        }
        answered_.notify_all();
    }

    static constexpr pa_usec_t kRetryUsec = 5 * PA_USEC_PER_SEC;

    std::string server_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* retry_ = nullptr;
    int counting_ = 0;
    std::atomic<int> count_{0};
    std::mutex mutex_;
    std::condition_variable answered_;
    std::uint64_t answers_ = 0;
};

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
    : server_(std::move(server)),
      async_(std::make_unique<Async>()),
      sinks_(std::make_unique<Sinks>(server_)) {}

PulseSoundOutput::~PulseSoundOutput() = default;

bool PulseSoundOutput::play(const QByteArray& wav, bool wait) {
    async_->join();
    // No output known (no server, a server that has not answered, or no sink): a play would
    // only wait on a server that may never answer.
    if (sinks_->count() <= 0) return false;
    if (!wait) {
        WaveFormat format;
        if (!parseWave(wav, format)) return false;
        async_->start(server_, wav);
        return true;
    }
    return playBlocking(server_, wav);
}

int PulseSoundOutput::deviceCount() {
    return sinks_->count();
}

bool PulseSoundOutput::waitForAnswer(int timeoutMs) {
    return sinks_->waitForAnswer(timeoutMs);
}

}  // namespace tolvane::platform
