#pragma once
// A private PulseAudio sound server for tests: one null sink ("nullsink") in a temporary
// folder of its own, reached through its own unix socket, started as a child of the test
// and stopped by its process id. Its sink's monitor can be recorded, so that a test sees
// whether a sound really reached the sink and for how long it sounded.
//
//   tolvane::testing::PulseServer pulse;
//   ASSERT_TRUE(pulse.start()) << pulse.why();
//   ASSERT_TRUE(pulse.startRecording()) << pulse.why();
//   ... play through pulse.serverString() (or pulse.environment() for a child) ...
//   pulse.stopRecording();
//   EXPECT_GT(pulse.audibleSeconds(), 0.9);
//
// It runs as root too: the server warns that it is not meant to, but with -n, its own HOME
// and XDG_RUNTIME_DIR and anonymous access on its socket it serves the test normally.
#include <QTemporaryDir>
#include <cstdint>
#include <string>
#include <vector>

#include "support/Peers.h"

namespace tolvane::testing {

// Waits up to ms for the child to end (an event wait on its process descriptor) and reaps
// it; true when it ended.
bool waitForChild(ChildProcess& child, int ms);

class PulseServer {
  public:
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server and waits (up to 10 s) until it answers on its socket; false (with
    // why()) otherwise.
    bool start();
    // Stops the recorder and the server, by their process ids.
    void stop();
    bool running();
    std::string why() const { return why_; }

    // "unix:<socket>", for libpulse (PULSE_SERVER or the server argument of a connection).
    std::string serverString() const;
    // The variables a child process needs to play through this server:
    // PULSE_SERVER, and HOME and XDG_RUNTIME_DIR in the server's folder.
    std::vector<std::string> environment() const;
    // The server's log file (for messages when a test fails).
    std::string logText() const;

    static constexpr const char* kSink = "nullsink";

    // Records the sink's monitor (raw, signed 16-bit little-endian, 2 channels, 44100 Hz)
    // into a file, and waits until the recorder's stream is connected, so that nothing
    // played afterwards is missed; false (with why()) otherwise.
    bool startRecording();
    // Stops the recorder; what it recorded stays readable.
    void stopRecording();
    // The recorded samples, interleaved left and right.
    std::vector<std::int16_t> recordedSamples() const;
    // Seconds from the first to the last recorded sample whose magnitude reaches threshold
    // (0 when none does): how long something audible reached the sink.
    double audibleSeconds(int threshold = 1000) const;
    static constexpr int kRecordRate = 44100;

  private:
    // Runs a PulseAudio tool against this server and waits (up to 5 s) for it to end;
    // its standard output, or nothing when it failed.
    std::string runTool(const std::vector<std::string>& argv);

    QTemporaryDir dir_;
    ChildProcess server_;
    ChildProcess recorder_;
    std::string why_;
};

}  // namespace tolvane::testing
