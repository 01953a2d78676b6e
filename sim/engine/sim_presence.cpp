/*
 * Marks the simulated receiver as plugged in by creating a small file, and as unplugged by
 * deleting it. The path is built afresh each time from the environment, port and process id, so
 * these must not change between write_presence and remove_presence.
 */
#include "sim_presence.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zelvo_sim {

namespace {

std::string presence_dir() {
    if (const char* dir = std::getenv("TARVIX_SIM_PRESENCE_DIR"); dir && *dir) return dir;
    std::string base;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        base = runtime;
    } else {
        // mkdir makes one level only, so this base has to exist before write_presence creates the
        // folder inside it.
        base = "/tmp/tarvix-" + std::to_string(getuid());
        ::mkdir(base.c_str(), 0700);
    }
    return base + "/tarvix-sim";
}

}  // namespace

std::string sim_port() {
    const char* port = std::getenv("TARVIX_SIM_PORT");
    return port && *port ? port : "SIMCOM0";
}

std::string presence_file(const std::string& port) {
    return presence_dir() + "/" + port + "." + std::to_string(getpid());
}

void write_presence(const std::string& port) {
    const std::string dir = presence_dir();
    ::mkdir(dir.c_str(), 0700);
    const std::string path = presence_file(port);
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs("VUZOZIR\n", f);
        std::fclose(f);
    }
}

void remove_presence(const std::string& port) { std::remove(presence_file(port).c_str()); }

}  // namespace zelvo_sim
