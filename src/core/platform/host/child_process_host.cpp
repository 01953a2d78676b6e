#include "core/platform/child_process.h"

#include <unistd.h>

#ifdef __linux__
#include <signal.h>
#include <sys/prctl.h>
#endif

namespace tarvix::platform {

bool end_with_parent(std::int64_t parent) noexcept {
#ifdef __linux__
    // SIGKILL: the preview has nothing to save, and one that ignored a
    // polite signal would stay.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return true;  // not supported: the close still ends it
    // A parent that ended before the prctl sent nothing: the child now has another.
    return static_cast<std::int64_t>(::getppid()) == parent;
#else
    (void)parent;
    return true;
#endif
}

std::string bind_to_this_process(std::int64_t) { return {}; }

}  // namespace tarvix::platform
