// The process-wide run flag `app_status.app_running`.
//
// True from the start of the process until the main window closes; the
// background loops (settings thread, 3D preview link, refresh loop) poll it
// once per tick and end when it turns false. Written on the GUI thread only
// (begin_closing in job_stop.h, which also stops the running jobs), read by
// any thread. Jobs do not poll it: each has its JobStop.
#pragma once

#include <atomic>

namespace tarvix {

struct AppStatus {
    std::atomic<bool> app_running{true};
};

// The one instance; it exists before main() runs (constant-initialised) and is
// never destroyed, so any thread may read it at any time.
extern AppStatus app_status;

}  // namespace tarvix
