// The serial ports present on the machine, with their USB serial numbers, for
// the refresh loop's receiver watch. Any thread; enumerates afresh each call.
//
// Host stand-in: the ports Qt finds, plus the simulated receiver's port
// ($TARVIX_SIM_PORT, default "SIMCOM0", serial number "VUZOZIR") while the
// simulated engine is the engine in use and its presence file for this
// process exists (the simulator removes it when the receiver is unplugged).
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tarvix::platform {

struct SerialPortEntry {
    QString name;
    std::optional<QString> serial_number;  // none for ports without one
};

std::vector<SerialPortEntry> list_serial_ports();

}  // namespace tarvix::platform
