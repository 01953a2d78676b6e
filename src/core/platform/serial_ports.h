// The serial ports present on the machine, with their USB serial numbers, for
// the refresh loop's receiver watch. Any thread.
//
// enumerate_serial_ports (serial_ports.cpp) is the ports Qt finds, on every
// platform. The Windows form of list_serial_ports (win32/serial_ports_win32.cpp,
// compile-checked here, not run: there is no Qt for MinGW-w64 here) keeps
// that answer until the system's serial device map changes; the simulated
// engine runs only here, so it adds no simulated port.
//
// Host stand-in: the ports Qt finds, plus the simulated receiver's port
// ($TARVIX_SIM_PORT, default "SIMCOM0", serial number "VUZOZIR") while the
// simulated engine is the engine in use and its presence file for this
// process exists (the simulator removes it when the receiver is unplugged).
//
// Qt's enumeration reads the device information of every tty on the machine
// (tens of them), far too much for a watch that runs twice a second, so
// list_serial_ports keeps its answer (PortListCache) and enumerates again
// only when the device folders change or the answer is a few seconds old.
// The simulated receiver's presence file is looked at on every call.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tarvix::platform {

struct SerialPortEntry {
    QString name;
    std::optional<QString> serial_number;  // none for ports without one
};

// The ports as the refresh loop sees them (kept between calls as above).
std::vector<SerialPortEntry> list_serial_ports();
// One enumeration of the system's ports afresh, without the simulated receiver.
std::vector<SerialPortEntry> enumerate_serial_ports();

// An enumeration kept between calls: enumerates again when `change_stamp`
// answers something new (the device folders' modification times) or the kept
// answer is `max_age_s` old. Any thread (one lock around the enumeration).
class PortListCache {
public:
    struct Sources {
        std::function<std::vector<SerialPortEntry>()> enumerate;
        std::function<double()> now;              // seconds, monotonic
        std::function<QByteArray()> change_stamp;
        double max_age_s = 5.0;
    };
    explicit PortListCache(Sources sources) : s_(std::move(sources)) {}

    std::vector<SerialPortEntry> ports();

private:
    Sources s_;
    std::mutex lock_;
    bool filled_ = false;
    double taken_at_ = 0.0;
    QByteArray stamp_;
    std::vector<SerialPortEntry> ports_;
};

}  // namespace tarvix::platform
