#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::platform {

enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

// Flow control by number, as the settings dialog and the receiver code give it.
enum class Handshaking { None = 0, XonXoff = 1, RtsCts = 2, XonXoffRtsCts = 3 };

// A line's speed and framing, written as the classic settings text "4800,N,8,1":
// speed in bit/s, parity letter (N, E, O, M or S), data bits (5 to 8), stop bits (1, 1.5 or 2).
struct SerialSettings {
    std::int32_t speed = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;

    // Reads a settings text; blanks around each part are allowed, the parity letter may be
    // lower case. Anything else (a missing part, a fifth part, a speed that is not a positive
    // whole number below 10,000,000, a data width outside 5 to 8...) gives nothing, and why
    // in *why when given.
    static std::optional<SerialSettings> parse(std::string_view text, std::string* why = nullptr);
    // The canonical text, e.g. "4800,N,8,1" or "9600,E,7,1.5".
    std::string text() const;

    friend bool operator==(const SerialSettings&, const SerialSettings&) = default;
};

// What went wrong, so that callers can tell an absent port from a busy or a silent one.
enum class SerialFailure {
    None,
    InvalidValue,  // a malformed settings text or handshaking value (380)
    InvalidPort,   // a port number outside 1 to 20 (8002)
    AlreadyOpen,   // the port number cannot change while the port is open (8005)
    Absent,        // no device node behind the port (8002)
    InUse,         // another program holds the device (8010)
    NoAccess,      // the device is there but this user may not open it (8010)
    NotOpen,       // a read or write on a closed port (8012)
    IoError,       // the device refused an operation or went away (8015)
};

// The outcome of a serial operation: success, or a failure with its classic error number
// and a message that says what to do about it.
struct SerialResult {
    SerialFailure failure = SerialFailure::None;
    int code = 0;
    std::string message;

    bool ok() const { return failure == SerialFailure::None; }
    explicit operator bool() const { return ok(); }

    static SerialResult success() { return {}; }
    static SerialResult fail(SerialFailure failure, std::string message);
};

// One serial line, the stand-in of the classic communications control: a port number,
// a settings text, handshaking, an open state, the waiting input and output. Failures come
// back as results; nothing here throws.
class SerialPort {
  public:
    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 20;

    virtual ~SerialPort() = default;

    // CommPort: 1 to 20; cannot change while the port is open.
    int commPort() const { return port_; }
    SerialResult setCommPort(int port);

    // Settings: a text such as "4800,N,8,1"; a malformed text is refused and the old
    // settings stay. When the port is open the new settings apply at once.
    std::string settingsText() const { return settings_.text(); }
    const SerialSettings& settings() const { return settings_; }
    SerialResult setSettings(std::string_view text);

    // Handshaking 0 to 3 (none, XON/XOFF, RTS/CTS, both).
    int handshaking() const { return static_cast<int>(handshaking_); }
    SerialResult setHandshaking(int value);

    // PortOpen. open() on an open port is a success that changes nothing; close() on a
    // closed port does nothing.
    virtual SerialResult open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // The bytes that have arrived and not been read (InBufferCount), and all of them
    // (Input with an input length of 0). Reading a closed port gives nothing.
    virtual std::size_t bytesWaiting() const = 0;
    virtual std::string readAll() = 0;

    // Output: queues the bytes for sending and pushes out what the line takes now.
    virtual SerialResult write(std::string_view bytes) = 0;

    // When the burst of input last read began to arrive: the time (of the stamp clock) of
    // the first read after a quiet gap on the line; -1 before any read, or without a stamp
    // clock. A receiver sends each fix as one burst of sentences, the first byte soon after
    // the time it reports, so the burst's start is the moment its times refer to, whichever
    // sentence of the burst carries them.
    std::int64_t burstStartMs() const { return burstStartMs_; }
    // The clock of the stamps (the event loop's monotonic milliseconds).
    void setStampClock(std::function<std::int64_t()> nowMs) { stampClock_ = std::move(nowMs); }
    // How long the line must stay quiet before the next byte starts a new burst: a few
    // characters' time at the port's speed, and never under 20 ms, which a receiver's
    // bursts at 10 fixes a second still leave between them.
    std::int64_t quietGapMs() const;

    // Called on the event loop when new input has arrived.
    void setOnData(std::function<void()> onData) { onData_ = std::move(onData); }
    // Called on the event loop when an open port fails (the device went away); the port is
    // closed by then.
    void setOnError(std::function<void(const SerialResult&)> onError) {
        onError_ = std::move(onError);
    }

  protected:
    // Applies the current settings and handshaking to the open device.
    virtual SerialResult apply() = 0;
    // Implementations call this as they read bytes off the line, before handing them on.
    void stampRead(std::size_t bytes);
    void notifyData() {
        if (onData_) onData_();
    }
    void notifyError(const SerialResult& r) {
        if (onError_) onError_(r);
    }

    int port_ = 1;
    SerialSettings settings_{};
    Handshaking handshaking_ = Handshaking::None;

  private:
    std::function<std::int64_t()> stampClock_;
    std::int64_t burstStartMs_ = -1;
    std::int64_t lastReadMs_ = -1;
    std::function<void()> onData_;
    std::function<void(const SerialResult&)> onError_;
};

// The serial ports of the PC, COM1 to COM20.
class SerialPorts {
  public:
    virtual ~SerialPorts() = default;
    // The device that stands for COMn; empty for a number outside 1 to 20.
    virtual std::string devicePath(int port) const = 0;
    // Whether the device node of COMn is there (it may still be busy or silent).
    virtual bool exists(int port) const = 0;
    // A new, closed port object (COM1, "9600,N,8,1", no handshaking).
    virtual std::unique_ptr<SerialPort> createPort() = 0;
};

}  // namespace tolvane::platform
