/*
 * Lists serial ports through Qt, and keeps such a list under a lock until it is outdated.
 */
#include "core/platform/serial_ports.h"

#include <QSerialPortInfo>

namespace tarvix::platform {

std::vector<SerialPortEntry> enumerate_serial_ports() {
    std::vector<SerialPortEntry> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry e{info.portName(), std::nullopt};
        if (!info.serialNumber().isEmpty()) e.serial_number = info.serialNumber();
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<SerialPortEntry> PortListCache::ports() {
    std::lock_guard guard(lock_);
    const double now = s_.now();
    // Taken before enumerating, so a change during the enumeration makes the next stamp differ. A
    // clock reading below taken_at_ also forces a refresh.
    QByteArray stamp = s_.change_stamp();
    if (!filled_ || stamp != stamp_ || now - taken_at_ >= s_.max_age_s || now < taken_at_) {
        ports_ = s_.enumerate();
        stamp_ = std::move(stamp);
        taken_at_ = now;
        filled_ = true;
    }
    return ports_;
}

}  // namespace tarvix::platform
