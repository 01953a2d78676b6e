// The simulated receiver's presence on the host's serial ports: a file
// "<port>.<pid>" in an owner-only folder, present while the receiver is
// plugged in. The program's host serial-port stand-in lists the simulated
// port only while the file of its own process exists, so test processes
// running side by side never see each other's receiver.
//
// The folder is $TARVIX_SIM_PRESENCE_DIR, or "tarvix-sim" in
// $XDG_RUNTIME_DIR (else in /tmp/tarvix-<uid>, mode 0700).
#pragma once

#include <string>

namespace zelvo_sim {

// The receiver's port name: $TARVIX_SIM_PORT, default "SIMCOM0".
std::string sim_port();
std::string presence_file(const std::string& port);
void write_presence(const std::string& port);
void remove_presence(const std::string& port);

}  // namespace zelvo_sim
