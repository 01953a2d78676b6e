// Windows form: not needed there (the shell's opener reports its own
// failures through ShellExecute, which Qt's openUrl calls), so not supported.
#include "core/platform/watched_process.h"

#include <cerrno>

namespace tarvix::platform {

bool can_watch_children() { return false; }

WatchedChild start_watched(const std::vector<std::string>&, const std::vector<std::string>&) {
    WatchedChild child;
    child.error = ENOSYS;
    return child;
}

std::optional<int> reap_watched(WatchedChild&) { return std::nullopt; }

void stop_watching(WatchedChild& child) { child.end_fd = -1; }

}  // namespace tarvix::platform
