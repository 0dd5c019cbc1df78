/*
 * Maps COM numbers to Linux devices and drives each port through QSerialPort. LinuxSerialPorts
 * picks the path, from an entry in its ports folder or else from a fixed table, and hands out
 * ports that ask it for that path whenever they are opened. Opening checks the device, opens it,
 * locks it and then applies the settings; a failure on the way leaves the port closed. Incoming
 * bytes and line failures arrive as Qt signals and go on to the owner's callbacks, which may
 * destroy the port while they run, so a shared guard records whether it still exists.
 */
#include "platform/serial/LinuxSerialPorts.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QSerialPort>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/settings/IniStore.h"

namespace tolvane::platform {

namespace {

// The name appears in messages and is also the file name looked up in the ports folder, so
// changing it would cut off the entries already there.
std::string portName(int port) {
    return "COM" + std::to_string(port);
}

// One port on QSerialPort.
class QtSerialPort : public SerialPort {
  public:
    explicit QtSerialPort(const LinuxSerialPorts& ports)
        : ports_(ports), owned_(std::make_unique<QSerialPort>()), qport_(*owned_) {
        // The callbacks may destroy this object (a window closed from a data handler). The
        // QSerialPort is inside its own signal then, so it is handed to Qt to delete later,
        // and the callbacks touch nothing of this object once it is gone.
        QObject::connect(&qport_, &QSerialPort::readyRead, [this, guard = guard_] {
            // The count goes up before the callback, so that a destructor running inside it sees
            // that a signal is in progress.
            ++guard->depth;
            notifyData();
            --guard->depth;
        });
        // The gone test has to come first, because qport_ is reached through this object. The
        // isOpen() test keeps a port that has already been closed from being reported a second
        // time.
        QObject::connect(
            &qport_, &QSerialPort::errorOccurred,
            [this, guard = guard_](QSerialPort::SerialPortError e) {
                // A line that hangs up (a USB receiver pulled out, the far end of a
                // pseudo-terminal closed) shows as a resource or a read error.
                if (guard->gone || !qport_.isOpen() ||
                    (e != QSerialPort::ResourceError && e != QSerialPort::ReadError))
                    return;
                // The text is taken before close(), which resets Qt's error string.
                const std::string why = qport_.errorString().toStdString();
                // The port is closed before the owner is told, so the callback finds it closed and
                // may open it again or destroy it.
                close();
                ++guard->depth;
                notifyError(SerialResult::fail(SerialFailure::IoError,
                                               portName(port_) + " failed and was closed: " + why));
                --guard->depth;
            });
    }
    ~QtSerialPort() override {
        close();
        guard_->gone = true;
        // Deleting the QSerialPort here would pull it away beneath its own signal. Disconnecting
        // first keeps later signals from reaching lambdas whose this is dead. With no callback
        // running, owned_ deletes it at once.
        if (guard_->depth > 0) {
            QObject::disconnect(&qport_, nullptr, nullptr, nullptr);
            owned_.release()->deleteLater();
        }
    }

    SerialResult open() override {
        // An open port is left as it is: the path is not looked up again and the settings are not
        // applied again.
        if (qport_.isOpen()) return SerialResult::success();
        const std::string name = portName(port_);
        const std::string path = ports_.devicePath(port_);
        if (path.empty())
            return SerialResult::fail(SerialFailure::InvalidPort,
                                      "invalid port number " + std::to_string(port_));
        struct stat st {};
        // stat() follows links, so a link that leads nowhere fails here, and a link to an ordinary
        // file is turned away as no character device.
        if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
            return SerialResult::fail(SerialFailure::Absent,
                                      name + ": no serial device at " + path);
        // The real device, so that two names for one device share one lock.
        char real[PATH_MAX];
        const std::string device = ::realpath(path.c_str(), real) ? std::string(real) : path;
        qport_.setPortName(QString::fromStdString(device));
        if (!qport_.open(QIODevice::ReadWrite)) {
            // The error and its text are saved before clearError() replaces them.
            const QSerialPort::SerialPortError e = qport_.error();
            const std::string why = qport_.errorString().toStdString();
            qport_.clearError();
            if (e == QSerialPort::DeviceNotFoundError)
                return SerialResult::fail(SerialFailure::Absent,
                                          name + ": no serial device at " + device);
            // Qt reports a missing permission and a port held by another process with the same
            // error. access() tells them apart: if this user may read and write the device,
            // somebody else has it.
            if (e == QSerialPort::PermissionError) {
                if (::access(device.c_str(), R_OK | W_OK) != 0)
                    return SerialResult::fail(SerialFailure::NoAccess,
                                              name + ": no permission to open " + device +
                                                  " (is the user in the dialout group?)");
                return SerialResult::fail(SerialFailure::InUse,
                                          name + ": " + device + " is in use by another program");
            }
            return SerialResult::fail(SerialFailure::IoError,
                                      name + ": cannot open " + device + ": " + why);
        }
        // LOCK_NB makes a taken lock fail with EWOULDBLOCK instead of waiting for it. The lock is
        // advisory, so it holds off only programs that also use flock(), and it ends when the
        // descriptor is closed.
        if (::flock(qport_.handle(), LOCK_EX | LOCK_NB) != 0) {
            // Saved at once, because close() may change errno.
            const int err = errno;
            qport_.close();
            if (err == EWOULDBLOCK)
                return SerialResult::fail(SerialFailure::InUse,
                                          name + ": " + device + " is in use by another program");
            return SerialResult::fail(SerialFailure::IoError,
                                      name + ": cannot lock " + device + ": " + std::strerror(err));
        }
        // The settings need the open descriptor, so they come last. If one is refused the port is
        // closed again, which also gives up the lock.
        SerialResult r = apply();
        if (!r) {
            qport_.close();
            return r;
        }
        return SerialResult::success();
    }

    void close() override {
        // Repeated calls do nothing, so the destructor may call this after the error handler or
        // the owner has already closed the port.
        if (qport_.isOpen()) qport_.close();
    }
    bool isOpen() const override { return qport_.isOpen(); }

    std::size_t bytesWaiting() const override {
        // A closed port counts as having nothing waiting.
        return qport_.isOpen() ? static_cast<std::size_t>(qport_.bytesAvailable()) : 0;
    }

    std::string readAll() override {
        if (!qport_.isOpen()) return {};
        const QByteArray data = qport_.readAll();
        // stampRead() is given the number of bytes just taken, which is 0 when nothing was
        // waiting.
        stampRead(static_cast<std::size_t>(data.size()));
        // The explicit length keeps zero bytes in the data; without it the string would end at the
        // first one.
        return std::string(data.constData(), static_cast<std::size_t>(data.size()));
    }

    SerialResult write(std::string_view bytes) override {
        if (!qport_.isOpen())
            return SerialResult::fail(SerialFailure::NotOpen, portName(port_) + " is not open");
        if (qport_.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0)
            return SerialResult::fail(
                SerialFailure::IoError,
                portName(port_) + ": write failed: " + qport_.errorString().toStdString());
        // write() only puts the bytes in Qt's buffer, and flush() passes on what the driver takes
        // without blocking. Success therefore means accepted, not yet sent down the line.
        qport_.flush();
        return SerialResult::success();
    }

  protected:
    // The settings go in one after another and the first refusal ends the call with its reason;
    // those set before it stay in force unless the caller closes the port, as open() does.
    SerialResult apply() override {
        const std::string name = portName(port_);
        auto failed = [&](const std::string& what) {
            // The text has to be read before clearError() resets it.
            const std::string why = qport_.errorString().toStdString();
            qport_.clearError();
            return SerialResult::fail(SerialFailure::IoError,
                                      name + ": " + what + " (" + why + ")");
        };
        if (!qport_.setBaudRate(settings_.speed))
            return failed("speed " + std::to_string(settings_.speed) + " not supported");
        // The cast works because Qt's enumerators have the number of bits as their value, 8 for
        // Data8.
        if (!qport_.setDataBits(static_cast<QSerialPort::DataBits>(settings_.dataBits)))
            return failed(std::to_string(settings_.dataBits) + " data bits not supported");
        // The parity setting's numeric value is the index, so this order must match the order of
        // that enum: 0 gives NoParity, 1 EvenParity, and so on.
        static constexpr QSerialPort::Parity kParity[] = {
            QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
            QSerialPort::MarkParity, QSerialPort::SpaceParity};
        if (!qport_.setParity(kParity[static_cast<int>(settings_.parity)]))
            return failed("parity not supported");
        // Linux has one "more than one stop bit" setting; with 5 data bits the UART makes
        // it 1.5 bits, which is the only width where 1.5 is defined.
        const QSerialPort::StopBits stop =
            settings_.stopBits == StopBits::One ? QSerialPort::OneStop : QSerialPort::TwoStop;
        if (!qport_.setStopBits(stop)) return failed("stop bits not supported");
        // XonXoffRtsCts sets both flags. Hardware then wins in the choice passed to Qt, and the
        // software half is added afterwards.
        const bool hardware =
            handshaking_ == Handshaking::RtsCts || handshaking_ == Handshaking::XonXoffRtsCts;
        const bool software =
            handshaking_ == Handshaking::XonXoff || handshaking_ == Handshaking::XonXoffRtsCts;
        if (!qport_.setFlowControl(hardware   ? QSerialPort::HardwareControl
                                   : software ? QSerialPort::SoftwareControl
                                              : QSerialPort::NoFlowControl))
            return failed("handshaking not supported");
        if (hardware && software) {
            // Qt offers one kind at a time; XON/XOFF goes on beside RTS/CTS by hand.
            termios tio{};
            if (::tcgetattr(qport_.handle(), &tio) == 0) {
                // This must follow setFlowControl(), which clears both flags when it selects
                // hardware control. Adding bits to the attributes just read keeps everything Qt
                // has set.
                tio.c_iflag |= IXON | IXOFF;
                ::tcsetattr(qport_.handle(), TCSANOW, &tio);
            }
        }
        return SerialResult::success();
    }

  private:
    // A reference, not a copy: the LinuxSerialPorts must outlive every port it creates, since
    // open() asks it for the path.
    const LinuxSerialPorts& ports_;
    // The lambdas hold their own shared pointer to this, so it can still be read after the port is
    // destroyed. depth counts the callbacks now running, and gone is set by the destructor.
    struct Guard {
        int depth = 0;
        bool gone = false;
    };
    std::shared_ptr<Guard> guard_ = std::make_shared<Guard>();
    std::unique_ptr<QSerialPort> owned_;
    // Declared after owned_ because it is bound to *owned_ during construction. It still names the
    // same object after the destructor has released owned_.
    QSerialPort& qport_;
};

}  // namespace

LinuxSerialPorts::LinuxSerialPorts(std::string portsDir)
    : portsDir_(portsDir.empty() ? IniStore::configDir() + "/ports" : std::move(portsDir)) {}

// The table only forms a name and does not look whether the device exists. Port 4 gives
// /dev/ttyS3, port 6 /dev/ttyUSB1 and port 14 /dev/ttyACM1; a number outside 1 to 20 gives an
// empty path.
std::string LinuxSerialPorts::defaultDevice(int port) {
    if (port >= 1 && port <= 4) return "/dev/ttyS" + std::to_string(port - 1);
    if (port >= 5 && port <= 12) return "/dev/ttyUSB" + std::to_string(port - 5);
    if (port >= 13 && port <= 20) return "/dev/ttyACM" + std::to_string(port - 13);
    return {};
}

std::string LinuxSerialPorts::devicePath(int port) const {
    if (port < SerialPort::kFirstPort || port > SerialPort::kLastPort) return {};
    // An entry such as COM3 in this folder overrides the table, so a port number can be tied to
    // any device.
    const std::string link = portsDir_ + "/" + portName(port);
    struct stat st {};
    // Anything under the port's name counts, even a link that points nowhere (then the port
    // is absent rather than the table's device).
    if (::lstat(link.c_str(), &st) == 0) return link;
    return defaultDevice(port);
}

// The test is the one open() makes before opening, so a port that another program is using still
// exists.
bool LinuxSerialPorts::exists(int port) const {
    const std::string path = devicePath(port);
    if (path.empty()) return false;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::unique_ptr<SerialPort> LinuxSerialPorts::createPort() {
    // The new port is closed, and no device is touched until open(). An entry in the ports folder
    // that changes before then is taken into account.
    return std::make_unique<QtSerialPort>(*this);
}

}  // namespace tolvane::platform
