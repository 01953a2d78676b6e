// Windows form: one job object for the whole process, made at the first
// child and never closed by us. JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE ends every
// process in it when its last handle closes, and the system closes our
// handle when this process ends, however it ends.
//
// A child is put into the job just after it has started; what it starts in
// that moment stays outside (the preview starts nothing).
#include "core/platform/child_process.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <mutex>

namespace tarvix::platform {

namespace {

std::string last_error_text(const char* what) {
    return std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")";
}

// The job, or null with the reason in `error`; made once.
HANDLE kill_on_close_job(std::string& error) {
    static std::once_flag once;
    static HANDLE job = nullptr;
    static std::string failure;
    std::call_once(once, [] {
        HANDLE made = CreateJobObjectW(nullptr, nullptr);
        if (made == nullptr) {
            failure = last_error_text("CreateJobObject");
            return;
        }
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            failure = last_error_text("SetInformationJobObject");
            CloseHandle(made);
            return;
        }
        job = made;  // kept open for the life of the process on purpose
    });
    error = failure;
    return job;
}

}  // namespace

bool end_with_parent(std::int64_t) noexcept { return true; }

std::string bind_to_this_process(std::int64_t child) {
    std::string error;
    HANDLE job = kill_on_close_job(error);
    if (job == nullptr) return error;
    HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(child));
    if (process == nullptr) return last_error_text("OpenProcess");
    // Fails when the child is in a job of its own that allows no nesting
    // (before Windows 8); it then lives on as before.
    const bool assigned = AssignProcessToJobObject(job, process) != FALSE;
    if (!assigned) error = last_error_text("AssignProcessToJobObject");
    CloseHandle(process);
    return error;
}

}  // namespace tarvix::platform
