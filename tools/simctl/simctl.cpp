// simctl [--socket PATH] COMMAND [ARGS...]
// simctl [--socket PATH] < commands
// simctl help
//
// Sends one command (or one per line of the standard input) to the simulated
// engine's control socket, $TARVIX_SIM_CONTROL unless --socket is given, and
// prints each answer. Exits 0 when every answer began with "ok", 1 when one
// did not, 2 when the socket could not be reached. "help" lists the commands
// from the simulator's own table, with no engine running.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "common/tool_options.h"
#include "sim_control.h"

namespace {

int connect_to(const std::string& path) {
    sockaddr_un addr{};
    if (path.empty() || path.size() >= sizeof addr.sun_path) return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool send_line(int fd, const std::string& command, std::string& answer) {
    const std::string line = command + "\n";
    if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    answer.clear();
    char c;
    while (::read(fd, &c, 1) == 1) {
        if (c == '\n') return true;
        answer += c;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(
            argc, argv, "[--socket PATH] [COMMAND [WORDS...]] (without a command: one command a line from standard input; "
            "'help' lists the commands)",
            {{"--socket", 1}}, tarvix::tools::Words::end_options))
        return *done;
    std::string socket_path;
    if (const char* env = std::getenv("TARVIX_SIM_CONTROL")) socket_path = env;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--socket") {
        socket_path = argv[2];
        first = 3;
    }
    if (first + 1 == argc && std::string(argv[first]) == "help") {
        std::cout << zelvo_sim::control_help();
        return 0;
    }
    const int fd = connect_to(socket_path);
    if (fd < 0) {
        std::cerr << "simctl: cannot reach the simulated engine at '" << socket_path << "'\n";
        return 2;
    }
    int status = 0;
    const auto run = [&](const std::string& command) {
        std::string answer;
        if (!send_line(fd, command, answer)) {
            std::cerr << "simctl: the connection closed\n";
            status = 2;
            return false;
        }
        std::cout << answer << '\n';
        if (answer.rfind("ok", 0) != 0) status = std::max(status, 1);
        return true;
    };
    if (first < argc) {
        std::string command;
        for (int i = first; i < argc; ++i) command += (i > first ? " " : "") + std::string(argv[i]);
        run(command);
    } else {
        for (std::string line; std::getline(std::cin, line);) {
            if (line.empty()) continue;
            if (!run(line)) break;
        }
    }
    ::close(fd);
    return status;
}
