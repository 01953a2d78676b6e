// Starting a program that outlives this one while this one can still learn
// how it ended: the desktop's link opener, whose exit code is its only word
// that no browser could be found, and which may run as long as the browser
// it starts (xdg-open without a desktop environment waits for it).
//
// Linux: posix_spawn, in a session of its own (a Ctrl+C or hang-up of the
// program's terminal does not reach it), with the default signal actions, an
// empty signal mask and no descriptor but 0-2; a pidfd turns readable once it
// has ended. The caller watches that descriptor (poll, a QSocketNotifier) and
// reaps the child once it is readable, so no zombie stays. Nothing here
// waits, and nothing ends the child: when this process ends first, init
// adopts the child and reaps it.
// Elsewhere (and on a kernel without pidfds) can_watch_children is false and
// start_watched fails with ENOSYS.
//
// Plain system calls, no Qt. Any thread; each child is reaped or given up once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvix::platform {

struct WatchedChild {
    std::int64_t pid = -1;  // -1: it did not start (or has been reaped)
    int end_fd = -1;        // readable once the child has ended
    // The errno of a start that failed (pid -1), or of a watch that could not
    // be set up for a child that runs (pid set, end_fd -1); else 0.
    int error = 0;
};

// Whether start_watched can work here.
bool can_watch_children();

// Starts `argv[0]` (a path: no PATH search) with `argv` and the environment
// `environment` ("NAME=value" each). On failure (no such file, not
// executable, no process left) the result's `error` says why.
WatchedChild start_watched(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

// Once `child.end_fd` is readable: reaps the child and closes the descriptor.
// Its exit code, 128 + the signal's number for one a signal ended, -1 when
// its end cannot be learnt (something else reaped it); nothing when it has
// not ended after all (the descriptor then stays).
std::optional<int> reap_watched(WatchedChild& child);

// Gives up watching: closes the descriptor and leaves the child running.
// Once it ends it stays a zombie until this process ends; for the close.
void stop_watching(WatchedChild& child);

}  // namespace tarvix::platform
