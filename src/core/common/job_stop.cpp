#include "core/common/job_stop.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/common/global_thread.h"

namespace tarvix {

namespace {

struct RunningJobs {
    std::mutex lock;
    std::vector<JobStop*> jobs;
};

RunningJobs& running_jobs() {
    static RunningJobs r;
    return r;
}

std::atomic<std::uint64_t> next_job_id{1};

}  // namespace

JobStop::JobStop(Options options) : options_(options), id_(next_job_id.fetch_add(1, std::memory_order_relaxed)) {
    {
        RunningJobs& r = running_jobs();
        std::lock_guard g(r.lock);
        r.jobs.push_back(this);
    }
    // Listed first, tested second: a close between the two is seen either way.
    if (!app_status.app_running.load()) request(StopCause::closing);
}

JobStop::~JobStop() {
    RunningJobs& r = running_jobs();
    std::lock_guard g(r.lock);
    r.jobs.erase(std::remove(r.jobs.begin(), r.jobs.end(), this), r.jobs.end());
}

bool JobStop::request(StopCause cause) {
    if (cause == StopCause::none) return false;
    if (cause == StopCause::closing && !options_.close_stops) return false;
    if (cause == StopCause::receiver_lost && !options_.loss_stops) return false;
    int expected = 0;
    if (!cause_.compare_exchange_strong(expected, static_cast<int>(cause), std::memory_order_acq_rel)) {
        // The answer watch's give-up leaves the job to report its own failure;
        // a close or a lost receiver meanwhile is what it reports instead.
        if (expected != static_cast<int>(StopCause::no_answer) || cause == StopCause::no_answer) return false;
        if (!cause_.compare_exchange_strong(expected, static_cast<int>(cause), std::memory_order_acq_rel)) return false;
    }
    source_.request_stop();
    return true;
}

bool JobStop::sleep(const std::function<void(double)>& sleep, double seconds) const {
    // A slice a binary fraction can hold: slices add up to the whole wait exactly.
    constexpr double kSlice = 1.0 / 32;
    while (seconds > 0 && !stop_requested()) {
        const double slice = std::min(seconds, kSlice);
        sleep(slice);
        seconds -= slice;
    }
    return !ended();
}

bool job_alive(std::uint64_t id) {
    RunningJobs& r = running_jobs();
    std::lock_guard g(r.lock);
    return std::any_of(r.jobs.begin(), r.jobs.end(), [id](const JobStop* job) { return job->id() == id; });
}

void request_stop_of_running_jobs(StopCause cause) {
    RunningJobs& r = running_jobs();
    std::lock_guard g(r.lock);
    for (JobStop* job : r.jobs) job->request(cause);
}

QString receiver_lost_during_calibration_text() {
    return QCoreApplication::translate("log", "校准时接收器已断开连接，请重新连接接收器后再校准");
}

QString receiver_lost_text() { return QCoreApplication::translate("log", "接收器已断开连接"); }

QString stop_cause_text(StopCause cause) {
    switch (cause) {
    case StopCause::receiver_lost: return receiver_lost_text();
    case StopCause::no_answer: return QCoreApplication::translate("log", "跟踪器没有应答，操作已放弃");
    case StopCause::closing:  // the window is gone: nobody is told
    case StopCause::none: break;
    }
    return {};
}

void begin_closing() {
    app_status.app_running.store(false);
    request_stop_of_running_jobs(StopCause::closing);
}

}  // namespace tarvix
