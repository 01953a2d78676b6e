// JobStop: how a job (a calibration, a radio command, a firmware update) is
// told to end early by the window's close or the receiver's loss, or given up
// by the driver's answer watch, and why.
//
// Each job makes one JobStop at its top and hands it, explicitly, to every
// wait and radio operation it runs (ReadUtil's operations take it as their
// first argument; a job's own sleeps go through JobStop::sleep). Two things
// request the stop of every job alive: the loss of the receiver (the
// receiver watch, the engine's serial-failure callback, or a failed write on
// the link) and the window's close; the first request names the cause, which
// the job reports. A job made with `close_stops` false (the firmware update)
// runs on through the close; a lost receiver still ends it. One made with
// `loss_stops` false (waits of work no receiver takes part in: the refresh
// pass's settings check, the offline playback's load) ends at the close
// alone. No job's Cancel goes through its JobStop: the firmware update's
// Cancel is a flag the driver reads after each segment
// (ReadUtil::otp_update's `check_cancel`), so a segment under way and the
// final confirmation run to their end.
//
// The driver keeps the trackers' answer watch, by the job's id: a job of
// which no tracker has ever acknowledged a frame is given up, cause
// no_answer (see ReadUtil), and the operations then answer as failed for
// every tracker they address instead of spending their retry budgets; the
// job ends there as a failure of its own. A job once answered is never
// given up by the watch. A close or a lost receiver after the give-up
// replaces no_answer, so the job reports that instead (a close silently).
//
// Which to use: a job's own code asks `ended()` (stop now: the close, a lost
// receiver) and reports `cause()`; the answer watch's no_answer is not
// `ended()`: the job's radio operations then fail at once and the job
// reports that failure itself. `stop_requested()` (any cause) is for the
// driver's frames and waits, which end under every cause. A job waits
// through `sleep()`, never a clock's sleep of its own.
//
// Every JobStop alive is listed process-wide, so the close and the receiver
// watch reach the running jobs without knowing them. Any thread may request
// a stop; requests and tests are lock-free but for the list.
#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>

namespace tarvix {

enum class StopCause : int { none = 0, closing, receiver_lost, no_answer };

class JobStop {
public:
    struct Options {
        bool close_stops = true;    // false: runs on through the window's close
        bool watch_answers = true;  // false: never given up for silent trackers
        bool loss_stops = true;     // false: runs on through the receiver's loss
    };
    JobStop() : JobStop(Options{}) {}
    // Made after the close began, a job whose close stops it is stopped at once.
    explicit JobStop(Options options);
    ~JobStop();
    JobStop(const JobStop&) = delete;
    JobStop& operator=(const JobStop&) = delete;

    std::stop_token token() const noexcept { return source_.get_token(); }
    bool stop_requested() const noexcept { return source_.stop_requested(); }
    // Whether the job is to end now: any stop but the answer watch's, under
    // which the job runs on to its own failure report (its radio operations
    // answering at once that nothing was acknowledged).
    bool ended() const noexcept { return stop_requested() && cause() != StopCause::no_answer; }
    // The first cause requested, but that a close or a lost receiver
    // replaces the answer watch's no_answer; none while the job runs on.
    StopCause cause() const noexcept { return static_cast<StopCause>(cause_.load(std::memory_order_acquire)); }
    // True when this request stopped the job or replaced no_answer (false
    // when it was stopped already, or for a close of a job that runs on
    // through it).
    bool request(StopCause cause);
    bool close_stops() const noexcept { return options_.close_stops; }

    // `sleep` in slices of 1/32 s, cut short by any request; whether
    // the job still runs afterwards (not ended()).
    bool sleep(const std::function<void(double)>& sleep, double seconds) const;

    // Whether the driver's answer watch may give this job up.
    bool watches_answers() const noexcept { return options_.watch_answers; }
    // Unique in the process and never reused: what the driver keeps the
    // job's answer watch under.
    std::uint64_t id() const noexcept { return id_; }

private:
    Options options_;
    std::uint64_t id_;
    std::stop_source source_;
    std::atomic<int> cause_{0};
};

// Whether the job of `id` is still alive (its JobStop not yet destroyed).
bool job_alive(std::uint64_t id);

// Requests `cause` of every job alive now (closing: of those the close stops).
void request_stop_of_running_jobs(StopCause cause);

// The texts a job names a lost receiver with, in the user's language: a
// calibration's, and the plain one (the receiver watch's own toast).
QString receiver_lost_during_calibration_text();
QString receiver_lost_text();
// What the user is told of a job ended by `cause`, in their language (the
// driver's own words for a cut exchange are for the log); empty for the
// close, after which nobody is told.
QString stop_cause_text(StopCause cause);

// The close of the program: the run flag falls and every job the close
// stops is told so.
void begin_closing();

}  // namespace tarvix
