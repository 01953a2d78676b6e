// The simulated engine's line-command control channel (sim_control.cpp).
#pragma once

#include <string>

namespace zelvo_sim {

// Starts the server at $TARVIX_SIM_CONTROL, once per process; nothing when unset.
void start_control_server_once();
// Starts the server at `path`; false when one runs already or the socket
// cannot be made. One server per process.
bool start_control_server(const char* path);
// One command line to its one-line answer ("ok ..." or "error ...").
std::string run_control_command(const std::string& line);
// Every command, one a line: its name, its arguments as a person types them
// and what it does (`simctl help`). Made from the table the commands run from.
std::string control_help();

}  // namespace zelvo_sim
