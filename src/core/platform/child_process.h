// Keeping a child process (the 3D preview) from outliving this program,
// however the program ends: a close, a signal, a crash, a kill.
//
// Linux: the child asks the kernel for SIGKILL once its parent ends
// (PR_SET_PDEATHSIG), between fork and exec; a parent that ended before that
// is caught by looking at the child's parent afterwards. The kernel's
// "parent" is the thread that started the child, so start it from a thread
// that lives as long as the program (the GUI thread).
// Windows: the started child is put into a job object that kills its
// processes once the job's last handle closes, which the system does when
// this process ends, however it ends.
//
// Plain system calls, no Qt: the Windows form is built with MinGW-w64 and
// tested under Wine (a bound child ends with its parent).
#pragma once

#include <cstdint>
#include <string>

namespace tarvix::platform {

// In the child between fork and exec: async-signal-safe (no allocation, no
// locks). `parent` is the id of the process that starts the child, taken
// before the fork. False when the parent has already ended: the caller then
// ends the child (_exit). Elsewhere than Linux it does nothing and returns true.
bool end_with_parent(std::int64_t parent) noexcept;

// In the parent, once the child runs: what the platform needs there (the job
// object on Windows; nothing elsewhere). Empty on success, else what failed.
std::string bind_to_this_process(std::int64_t child);

}  // namespace tarvix::platform
