/*
 * Builds the messages that command the trackers and their receiver, writes them one frame at a
 * time through a radio link, and repeats those that were not acknowledged. A command makes its
 * messages and passes them to a batch send, which paces the frames, reads the acknowledgements
 * after a pass and sends the unacknowledged ones again. The exchange lock is held over a whole
 * batch, because the acknowledgement list on the link is shared; the send lock inside it covers
 * one frame and its buffer. The job passed down the calls carries the stop cause, and a watch kept
 * per job ends work that no tracker answers. Where acknowledgement is not enough or not asked for,
 * commands judge success by the list of alive nodes or by the state that the trackers report.
 */
#include "core/drive/pri_driver.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/common/my_logger.h"
#include "core/drive/zelvo_radio_link.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

using namespace tarvix::msg;

namespace {

constexpr double kLockWait = 0.5;       // s, for msg_send_lock
constexpr double kReplyWait = 0.25;     // s, for the receiver's reply
constexpr double kPollPeriod = 0.015;   // s
constexpr int kFrameRate = 50;          // frames a second in every batch send
constexpr int kFailuresPerPass = 5;     // consecutive failed writes that end a pass
// Stale replies dropped before one frame; a flood beyond this is left for the next send.
constexpr int kMaxDrain = 4096;

// Tests bit 15 of the id: 0x8005 gives 1 and is tracked until a tracker acknowledges it, while
// 0x0005 gives 0 and counts as done once the receiver takes the frame.
bool wants_ack(const MsgPtr& m) { return (m->msg_id >> 15) == 1; }

// The answer to a rejected argument. Callers return it before their first send, so a command that
// ends with it has changed nothing on the trackers.
Error no_text() { return Error(ErrorKind::invalid_argument, ""); }

std::string node_list(const std::vector<int>& nodes) { return fmt::format("[{}]", fmt::join(nodes, ", ")); }

// The causes without a text of their own leave the switch and take the general sentence at the
// end. They are listed, rather than covered by a default, so that a compiler can warn when a new
// cause is added.
const char* stop_text(StopCause cause) {
    switch (cause) {
    case StopCause::receiver_lost: return "the receiver was lost";
    case StopCause::closing: return "the radio exchange was stopped by the close";
    case StopCause::no_answer:
    case StopCause::none: break;
    }
    return "the radio exchange was stopped";
}

}  // namespace

// Filled by position: steady time, wall time, sleep. Waits and limits are measured on the steady
// clock, so a change of the system time cannot stretch or cut them; the wall time goes only into a
// log line.
DriverClock system_driver_clock() {
    return DriverClock{
        [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        },
        [] {
            return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        },
        [](double s) {
            if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
        },
    };
}

// The period is cut down to whole milliseconds: a rate of 50 gives 20 ms, and 60 gives
// floor(16.67) = 16 ms. Since the last tick is set to the time of construction, the first tick
// already waits out a period.
FrameRateClock::FrameRateClock(int rate, const DriverClock& clock)
    : clock_(clock), period_(std::floor(1000.0 / rate) / 1000.0), last_(clock.monotonic()) {}

// Sleeps only for what is left of the period, then counts the next one from the time it really
// woke. With a 20 ms period and a last tick at 10.000, a call at 10.005 sleeps 15 ms; a call at
// 10.050 does not sleep, and the next period runs from 10.050. Late ticks are therefore not caught
// up by a burst.
void FrameRateClock::tick() {
    const double wait = last_ + period_ - clock_.monotonic();
    if (wait > 0) clock_.sleep(wait);
    last_ = clock_.monotonic();
}

// ---------------------------------------------------------------- driver object

bool ReadUtil::pause(const JobStop& job, double seconds) { return job.sleep(clock_.sleep, seconds); }

// Command loops call this after a pause whose result they drop, so that a stopped job leaves with
// an error before it asks for the alive nodes again.
Result<void> ReadUtil::check_stop(const JobStop& job) const {
    // The answer watch's stop ends the exchanges as failures of their own, not as errors.
    if (job.ended()) return fail(ErrorKind::cancelled, "{}", stop_text(job.cause()));
    return ok();
}

// Finds or makes the job's entry. The caller must hold watch_lock_ and must not use the reference
// after letting go of it, because another job's call may erase entries. The start time is taken
// when the entry is made.
ReadUtil::AnswerWatch& ReadUtil::watch_of(const JobStop& job) {
    const auto it = watches_.find(job.id());
    if (it != watches_.end()) return it->second;
    // The entries of jobs that ended go as another job's is made.
    std::erase_if(watches_, [](const auto& entry) { return !job_alive(entry.first); });
    return watches_.emplace(job.id(), AnswerWatch{.started = clock_.monotonic()}).first->second;
}

// Returns true when the batch must end because the trackers are silent. One acknowledgement marks
// the job as answered for good, so trackers that fall silent later do not end it through this
// watch; the pass budget of the batch limits that case.
bool ReadUtil::give_up_unanswered(JobStop& job, bool heard, bool receiver_took_frames, double pass_start) {
    if (job.cause() == StopCause::no_answer) return true;
    std::string why;
    {
        std::lock_guard g(watch_lock_);
        AnswerWatch& w = watch_of(job);
        if (heard) {
            w.answered = true;
            return false;
        }
        // A receiver that took no frame is the receiver's trouble, not the trackers' silence.
        if (!job.watches_answers() || w.answered || !receiver_took_frames) return false;
        // NaN means that no silent pass has been counted yet. Later passes keep the first start,
        // so the silence adds up over passes and over the separate batches of one job.
        if (std::isnan(w.first_unanswered)) w.first_unanswered = pass_start;
        const double now = clock_.monotonic();
        const double unanswered = now - w.first_unanswered;
        const double since_first_send = now - w.started;
        // The line names the bound that decided.
        if (unanswered >= kNoAnswerLimit)
            why = fmt::format("no tracker answered for {:.1f} s", unanswered);
        else if (since_first_send >= kNoAnswerBound)
            why = fmt::format("no tracker answered in the {:.1f} s since the job's first radio send", since_first_send);
        else
            return false;
    }
    // Done after watch_lock_ is released, so neither the job nor the diagnostic sink is called
    // under it. The cause is read back because the job may already hold another one; then the
    // answer is false and the stop is handled under that cause.
    if (job.request(StopCause::no_answer)) print_line(why + ": the job is given up");
    return job.cause() == StopCause::no_answer;
}

// Making the entry is what starts the job's clock. send_one_frame calls this before it waits for
// the send lock, so that wait counts towards the bound as well.
void ReadUtil::note_first_send(const JobStop& job) {
    std::lock_guard g(watch_lock_);
    (void)watch_of(job);
}

// Jobs that have ended are still counted until an entry is made for another job, since only then
// are they removed.
std::size_t ReadUtil::answer_watch_count() const {
    std::lock_guard g(watch_lock_);
    return watches_.size();
}

// The T-pose table starts with 15 places holding the same starting value, so single places can be
// set at once. The reference table gets no such start and is made by its first setter.
ReadUtil::ReadUtil(std::shared_ptr<RadioLink> link, DriverClock clock)
    : link_(std::move(link)), clock_(std::move(clock)), tpose_ucs_i_(15, Quat{1.0, 0.0, 0.0, 0.0}) {}

Result<std::unique_ptr<ReadUtil>> ReadUtil::create(DriverClock clock) {
    TARVIX_TRY(std::unique_ptr<ZelvoWorker> worker, ZelvoWorker::create());
    auto link = std::make_shared<ZelvoRadioLink>(std::move(worker));
    auto driver = std::make_unique<ReadUtil>(link, std::move(clock));
    // A borrowed pointer: the link owns the worker, and the driver keeps the link alive through
    // link_.
    driver->workers = &link->worker();
    return driver;
}

// The keys are the statuses that send_one_frame returns for a frame that failed. Status 100, which
// the batch sends use for messages written but not acknowledged, has no entry here, so a lookup
// must allow for a missing key. The map is built once and the reference stays valid.
const std::map<int, std::string>& ReadUtil::send_faile_msg() {
    static const std::map<int, std::string> texts{{1, "timeout"},
                                                  {2, "device busy"},
                                                  {3, "device error! id not match"},
                                                  {10, "exception, please check connection"}};
    return texts;
}

void ReadUtil::set_diagnostic_sink(std::function<void(const std::string&)> sink) {
    std::lock_guard g(sink_lock_);
    sink_ = std::move(sink);
}

// The sink is copied under the lock and called outside it, so a sink may itself print or replace
// the sink without a deadlock. It also means that a sink just replaced can still receive a line
// that was already on its way.
void ReadUtil::print_line(const std::string& line) {
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard g(sink_lock_);
        sink = sink_;
    }
    if (sink) sink(line);
    else logger().debug(QString::fromStdString(line));
}

// The counter runs freely and the mask folds it into the id range, so ids repeat after a full
// round and 0 can occur. Relaxed ordering is enough because callers need only distinct numbers,
// with no other data published through the counter.
int ReadUtil::gen_msg_id(bool ack) {
    const std::uint32_t n = global_msg_id_.fetch_add(1, std::memory_order_relaxed) + 1;
    int id = static_cast<int>(n & global_msg_mask);
    if (ack) id |= global_msg_mask_set;
    return id;
}

// Returns a status for what happened to the frame, and an error only when the job has ended or the
// lock was not obtained. The difference matters to the batch sends: they retry a status but pass
// an error straight up.
Result<int> ReadUtil::send_one_frame(JobStop& job, const MsgSyncBase& data) {
    // The acknowledgement bit is masked off because the receiver's reply is compared with the
    // plain number. The trackers' acknowledgements are looked up elsewhere under the full id, bit
    // included.
    const auto expected = static_cast<std::uint16_t>(data.msg_id & global_msg_mask);
    if (job.ended()) return fail(ErrorKind::cancelled, "{}", stop_text(job.cause()));
    // Given up by the answer watch: nothing more is written, and the frame
    // answers as one the receiver did not take, for the job's own failure.
    if (job.cause() == StopCause::no_answer) return 1;
    note_first_send(job);
    // The timed wait keeps a caller from hanging behind a stuck exchange. Once the lock is
    // obtained, adopt_lock hands it to the guard, which releases it on every way out.
    if (!msg_send_lock_.try_lock_for(std::chrono::duration<double>(kLockWait))) {
        print_line("get lock failed!");
        return fail(ErrorKind::timeout, "got lock failed!!!");
    }
    std::lock_guard guard(msg_send_lock_, std::adopt_lock);
    return guarded_exchange(job, data, expected);
}

// Steps of one frame under the send lock; any failure becomes status 10.
int ReadUtil::guarded_exchange(JobStop& job, const MsgSyncBase& data, std::uint16_t expected) {
    // Turns an error into status 10 after logging it, so the batch counts a failed write and tries
    // again instead of ending with the error.
    auto exception = [&](const Error& e) {
        print_trace(QStringLiteral("send_one_frame failed"),
                    QString::fromStdString(fmt::format("message id {}: {}", expected, e.describe())));
        return 10;
    };
    // Encoding comes before the link is touched, so a message that cannot be encoded leaves no
    // trace there. The frame is then put into a member buffer, which is why this runs only under
    // the send lock.
    auto payload = data.encode();
    if (!payload) return exception(payload.error());
    put_frame_message(send_data_buff_, *payload);

    // Empties the queue before the write, because a reply left from an earlier frame would
    // otherwise be read as the answer to this one.
    for (int n = 0; n < kMaxDrain; ++n) {
        auto stale = link_->get_usb_msg();
        if (!stale) return exception(stale.error());
        if (!*stale) break;
    }
    if (auto w = link_->write(send_data_buff_); !w) {
        // The link refused the frame: the receiver is gone for this job, and nothing more is sent.
        job.request(StopCause::receiver_lost);
        return exception(w.error());
    }

    const double start = clock_.monotonic();
    std::optional<MsgUSBDataReply> last;
    // Polls every 15 ms for up to 0.25 s. The time is checked after the read, so a reply found on
    // the last poll still counts. A reply found in time is followed by one more 15 ms sleep, which
    // gives a second reply the chance to queue up for the read further down.
    while (!last) {
        auto r = link_->get_usb_msg();
        if (!r) return exception(r.error());
        last = *r;
        if (clock_.monotonic() - start > kReplyWait) break;
        clock_.sleep(kPollPeriod);
    }
    if (!last) {
        print_line(fmt::format("reply timeout:{}", clock_.monotonic() - start));
        return 1;
    }
    // Gives a late reply time to pass. With 7 expected and 5 in hand, it waits 50 ms and reads
    // again; if that gives 6, the reply to the frame before, it waits another 200 ms, and the next
    // read can pick up the 7. If the second read finds nothing, the first reply is dropped too.
    if (last->ack_msg_id != expected) {
        print_line(fmt::format("usb reply got un-supposed msg,{}  {}, {}!!!", expected, last->ack_msg_id, clock_.wall()));
        clock_.sleep(0.05);
        auto r = link_->get_usb_msg();
        if (!r) return exception(r.error());
        last = *r;
        // The previous message's reply came late: give this one time to follow.
        if (last && expected > 0 && last->ack_msg_id == expected - 1) clock_.sleep(0.2);
    }
    auto r = link_->get_usb_msg();
    if (!r) return exception(r.error());
    // A reply queued behind the one in hand replaces it only when it echoes
    // the id or the one in hand does not: the receiver's acceptance stands.
    if (*r && (!last || (*r)->ack_msg_id == expected || last->ack_msg_id != expected)) last = *r;
    if (!last) return exception(Error(ErrorKind::malformed, "no receiver reply in hand"));
    // A matching id means that the receiver read this frame; tx_busy then decides between
    // accepted, 0, and busy, 2. A reply with another id ends as 3.
    if (last->ack_msg_id == expected) return last->tx_busy == 0 ? 0 : 2;
    print_line(fmt::format("send frame error!:({},)", expected));
    return 3;
}

// The link's code goes back unchanged, with 0 for an opened port. A failure is only logged here,
// so the caller has to check the code.
Result<int> ReadUtil::read_serial_start() {
    const int code = link_->open();
    if (code != 0) print_line("open port failed");
    return code;
}

Result<void> ReadUtil::start_websocket_server(int port) { return link_->open_websocket_server(port); }
Result<void> ReadUtil::stop_websocket_server() { return link_->close_websocket_server(); }
void ReadUtil::regist_rotation_update(std::function<void(ByteView)> func) { link_->regist_rotation_update(std::move(func)); }

// Gives out a copy taken under the lock, empty as long as no reference has been set. Changing the
// copy does not change the table.
std::optional<std::vector<Quat>> ReadUtil::reference_ucs() const {
    std::lock_guard g(ucs_lock_);
    return reference_ucs_;
}
void ReadUtil::set_reference_ucs(std::optional<std::vector<Quat>> value) {
    std::lock_guard g(ucs_lock_);
    reference_ucs_ = std::move(value);
}
// The first call creates the whole table, so after setting one place the other 14 hold the
// starting value and the table counts as present. A place outside the table is ignored.
void ReadUtil::set_reference_uc(std::size_t place, const Quat& q) {
    std::lock_guard g(ucs_lock_);
    if (!reference_ucs_) reference_ucs_ = std::vector<Quat>(15, Quat{1.0, 0.0, 0.0, 0.0});
    if (place < reference_ucs_->size()) (*reference_ucs_)[place] = q;
}
std::vector<Quat> ReadUtil::tpose_ucs_i() const {
    std::lock_guard g(ucs_lock_);
    return tpose_ucs_i_;
}
void ReadUtil::set_tpose_ucs_i(std::vector<Quat> value) {
    std::lock_guard g(ucs_lock_);
    tpose_ucs_i_ = std::move(value);
}
// Both tables are copied under one lock. Reading them through the two separate getters could pair
// a new reference table with an old T-pose table if a calibration was stored in between.
ReadUtil::CalibrationTables ReadUtil::calibration_tables() const {
    std::lock_guard g(ucs_lock_);
    return {reference_ucs_, tpose_ucs_i_};
}
void ReadUtil::set_calibration_tables(std::vector<Quat> reference_ucs, std::vector<Quat> tpose_ucs_i) {
    std::lock_guard g(ucs_lock_);
    reference_ucs_ = std::move(reference_ucs);
    tpose_ucs_i_ = std::move(tpose_ucs_i);
}
// Writes only inside the present table, whose length is whatever set_tpose_ucs_i last stored; it
// does not grow the table.
void ReadUtil::set_tpose_uc_i(std::size_t place, const Quat& q) {
    std::lock_guard g(ucs_lock_);
    if (place < tpose_ucs_i_.size()) tpose_ucs_i_[place] = q;
}

// ---------------------------------------------------------------- batch sends

Result<std::vector<int>> ReadUtil::get_alive_nodes() { return link_->get_alive_nodes(); }

// Holds the exchange lock for the whole batch, so no other batch can clear or mix up the
// acknowledgements it waits for. Code that already holds the lock calls the unlocked form.
Result<SendResult> ReadUtil::send_msg_list(JobStop& job, const std::vector<MsgPtr>& msgs) {
    std::lock_guard exchange(exchange_lock_);
    return send_msg_list_unlocked(job, msgs);
}

// Writes the list in passes and, after each one, keeps only the registered messages still missing
// an acknowledgement. The result is 0 when nothing is left, the write status when writing failed,
// or 100 when the frames went out but acknowledgements are missing.
Result<SendResult> ReadUtil::send_msg_list_unlocked(JobStop& job, const std::vector<MsgPtr>& msgs) {
    // Given up for its silent trackers: nothing more of the job is sent, and nothing was taken.
    if (job.cause() == StopCause::no_answer) return SendResult{100, msgs};
    TARVIX_TRY_VOID(link_->clear_ack());
    // Long lists get fewer passes because each pass takes longer: 16 messages get 15 passes, 15
    // messages get 50. At 20 ms a frame, a pass over 16 messages takes at least 0.32 s.
    int budget = msgs.size() > 15 ? 15 : 50;
    FrameRateClock pace(kFrameRate, clock_);
    int failed_status = 0;

    // Registered messages by id, in first-seen order; a repeated id replaces the
    // message in place.
    std::vector<std::pair<std::uint16_t, MsgPtr>> must_ack;
    for (const MsgPtr& m : msgs) {
        if (!wants_ack(m)) continue;
        auto it = std::find_if(must_ack.begin(), must_ack.end(), [&](const auto& e) { return e.first == m->msg_id; });
        if (it != must_ack.end()) it->second = m;
        else must_ack.emplace_back(m->msg_id, m);
    }
    // Messages without the acknowledgement bit are written in the first pass
    // only; one whose write never succeeded is reported, not lost.
    std::set<const MsgSyncBase*> delivered_untracked;
    // Keeps the write status of the first pass, since failed_status is cleared by the next
    // success. Take A with the bit and B without: B fails five times with 2 and ends the first
    // pass, then A is repeated and acknowledged in the second. failed_status is 0 by then, but the
    // result is still status 2 with B left over.
    int lost_status = 0;
    bool first_pass = true;

    std::vector<MsgPtr> current = msgs;
    while (budget > 0 && !current.empty()) {
        std::size_t i = 0;
        int retry = 0;
        const double pass_start = clock_.monotonic();
        bool receiver_took = false;
        // The same message is tried again until it is taken; five failures in a row end the pass.
        // Messages behind the stuck one are then not written in this pass, and only the registered
        // ones get another chance in the next.
        while (i < current.size() && retry < kFailuresPerPass) {
            pace.tick();
            TARVIX_TRY(const int status, send_one_frame(job, *current[i]));
            if (status == 0) {
                receiver_took = true;
                if (!wants_ack(current[i])) delivered_untracked.insert(current[i].get());
                retry = 0;
                ++i;
                failed_status = 0;
            } else {
                ++retry;
                failed_status = status;
                if (first_pass) lost_status = status;
            }
        }
        // Two more ticks, about 40 ms, leave the trackers time to acknowledge the last frames
        // before the list is read.
        pace.tick();
        pace.tick();
        TARVIX_TRY(const std::vector<std::uint16_t> acked, link_->get_suc_ack_list());
        const std::set<std::uint16_t> acked_set(acked.begin(), acked.end());
        current.clear();
        bool heard = false;
        // The next pass is rebuilt from the registered messages and not from those just written,
        // so a message the pass did not reach is kept as well.
        for (const auto& [id, m] : must_ack) {
            if (!acked_set.count(id)) current.push_back(m);
            else heard = true;
        }
        --budget;
        first_pass = false;
        // Every pass that asked for acknowledgements tells the watch, one acknowledged whole too.
        if (!must_ack.empty() && give_up_unanswered(job, heard, receiver_took, pass_start)) break;
    }

    std::vector<MsgPtr> remaining = current;
    bool lost = false;
    for (const MsgPtr& m : msgs) {
        if (!wants_ack(m) && !delivered_untracked.count(m.get())) {
            remaining.push_back(m);
            lost = true;
        }
    }
    // A failed write at the end of the batch outranks missing acknowledgements. This status can
    // come with an empty list, when the trackers acknowledged everything although the last writes
    // failed.
    if (failed_status != 0) return SendResult{failed_status, remaining};
    if (remaining.empty()) return SendResult{0, {}};
    return SendResult{lost ? lost_status : 100, remaining};
}

Result<BroadcastResult> ReadUtil::broad_cast_msg_list(JobStop& job, const std::vector<MsgPtr>& msgs, const std::set<int>& alive_nodes) {
    std::lock_guard exchange(exchange_lock_);
    return broad_cast_unlocked(job, msgs, alive_nodes);
}

// Here a message is done only when every node of alive_nodes has acknowledged it. With nodes 1, 2
// and 3 alive, a message acknowledged by 1 and 3 is sent to all again and node 2 is noted as
// failed. An empty set has nobody to wait for, so callers must make sure that there are nodes.
Result<BroadcastResult> ReadUtil::broad_cast_unlocked(JobStop& job, const std::vector<MsgPtr>& msgs_in,
                                                       const std::set<int>& alive_nodes) {
    if (job.cause() == StopCause::no_answer) return BroadcastResult{false, msgs_in, alive_nodes};
    TARVIX_TRY_VOID(link_->clear_ack());
    FrameRateClock pace(kFrameRate, clock_);
    int budget = msgs_in.size() > 10 ? 15 : 50;
    std::set<int> failed_nodes;
    std::vector<MsgPtr> msgs = msgs_in;
    while (budget > 0 && !msgs.empty()) {
        std::size_t i = 0;
        int retry = 0;
        const double pass_start = clock_.monotonic();
        bool receiver_took = false;
        while (i < msgs.size() && retry < kFailuresPerPass) {
            pace.tick();
            TARVIX_TRY(const int status, send_one_frame(job, *msgs[i]));
            if (status == 0) {
                receiver_took = true;
                retry = 0;
                ++i;
            } else {
                ++retry;
            }
        }
        pace.tick();
        pace.tick();
        std::vector<MsgPtr> failed;
        // Cleared in every pass, so the result names only the nodes still missing something after
        // the last one.
        failed_nodes.clear();
        bool heard = false;
        for (const MsgPtr& m : msgs) {
            // Read anew for each message, so acknowledgements that arrive during this loop still
            // count for the messages after it.
            TARVIX_TRY(const auto acks, link_->get_broadcast_ack_list());
            const auto it = acks.find(m->msg_id);
            if (it != acks.end() && !it->second.empty()) heard = true;
            std::vector<int> missing;
            for (int node : alive_nodes)
                if (it == acks.end() || !it->second.count(node)) missing.push_back(node);
            if (!missing.empty()) {
                failed.push_back(m);
                failed_nodes.insert(missing.begin(), missing.end());
            }
        }
        msgs = std::move(failed);
        --budget;
        if (give_up_unanswered(job, heard, receiver_took, pass_start)) break;
    }
    print_line(fmt::format("rest retry_num:{}", budget));
    // Removes this batch's acknowledgements once they have been judged. An error return from the
    // loop above skips this step, and otp_update relies on that: after a lost receiver it still
    // reads who confirmed.
    TARVIX_TRY_VOID(link_->clear_ack());
    return BroadcastResult{msgs.empty(), msgs, failed_nodes};
}

// Each round is a whole batch with its own passes: three rounds of up to 15 messages can take 150
// passes. Only what failed goes into the next round. The failed nodes are listed once per message,
// so a node can appear more than once.
Result<NodesResult> ReadUtil::send_with_msgs_with_retry(JobStop& job, std::vector<MsgPtr> msgs, int max_retry_times) {
    if (max_retry_times < 1) return no_text();
    SendResult last;
    for (int retry_times = 0; retry_times < max_retry_times; ++retry_times) {
        TARVIX_TRY(last, send_msg_list(job, msgs));
        // If a round ends with a write status but nothing left over, the next round sends an empty
        // list, which comes back as 0 and ends in success here.
        if (last.failed.empty() && last.status == 0) return NodesResult{0, {}};
        msgs = last.failed;
    }
    NodesResult out{last.status, {}};
    for (const MsgPtr& m : msgs) out.failed_nodes.push_back(m->target_node_id);
    return out;
}

// ---------------------------------------------------------------- whole-tracker commands

Result<SendResult> ReadUtil::send_reset_orientation(JobStop& job, 
    const std::vector<std::pair<int, std::pair<float, float>>>& nodes_data_dict) {
    TARVIX_TRY(const std::vector<int> alive, get_alive_nodes());
    std::vector<MsgPtr> msgs;
    for (const auto& [node, norms] : nodes_data_dict) {
        const auto [acc_norm, mag_norm] = norms;
        // A node that is not alive is skipped and does not show in the result. If none is alive,
        // the empty batch returns status 0.
        if (std::find(alive.begin(), alive.end(), node) == alive.end()) continue;
        // The pairs hold the accelerometer norm first, but the message takes the magnetometer norm
        // first.
        msgs.push_back(share(MsgSyncOrientation(FULL_BODY_HOST_NODEID, gen_msg_id(true), mag_norm, acc_norm, node)));
    }
    return send_msg_list(job, msgs);
}

namespace {
// No target list means one message without a node, whereas an empty list means no message at all.
// The ids lack the acknowledgement bit, so a batch writes each message once and the callers do the
// repeating.
std::vector<MsgPtr> shutdown_messages(ReadUtil& d, const std::optional<std::vector<int>>& targets, bool restart) {
    std::vector<MsgPtr> msgs;
    if (!targets) {
        msgs.push_back(share(MsgSyncShutDown(FULL_BODY_HOST_NODEID, d.gen_msg_id(false), restart)));
    } else {
        for (int node : *targets)
            msgs.push_back(share(MsgSyncShutDown(FULL_BODY_HOST_NODEID, d.gen_msg_id(false), restart, node)));
    }
    return msgs;
}
}  // namespace

// Judges success by silence: a tracker counts as off when it is no longer in the alive list. Up to
// eight rounds, each with a 0.5 s wait, are tried, and the nodes still heard after the last are
// returned.
Result<std::vector<int>> ReadUtil::send_shutdown(JobStop& job, const std::optional<std::vector<int>>& target_nodes) {
    TARVIX_TRY(std::vector<int> need_close_nodes, get_alive_nodes());
    const std::vector<MsgPtr> msgs = shutdown_messages(*this, target_nodes, false);
    if (target_nodes) need_close_nodes = *target_nodes;
    // Sorted and made unique so that a node named twice by the caller is reported once.
    std::sort(need_close_nodes.begin(), need_close_nodes.end());
    need_close_nodes.erase(std::unique(need_close_nodes.begin(), need_close_nodes.end()), need_close_nodes.end());
    std::vector<int> failed_list;
    for (int attempt = 0; attempt < 8; ++attempt) {
        TARVIX_TRY_VOID(send_msg_list(job, msgs));
        pause(job, 0.5);
        TARVIX_TRY_VOID(check_stop(job));
        TARVIX_TRY(const std::vector<int> current_alive, get_alive_nodes());
        failed_list.clear();
        for (int node : need_close_nodes)
            if (std::find(current_alive.begin(), current_alive.end(), node) != current_alive.end())
                failed_list.push_back(node);
        if (failed_list.empty()) break;
    }
    return failed_list;
}

// Repeats the command five times because nothing confirms it: a restarted tracker comes back into
// the alive list, so its absence cannot be used as in send_shutdown. Success means that the rounds
// ran without an error, not that a tracker restarted.
Result<void> ReadUtil::send_restart(JobStop& job, const std::optional<std::vector<int>>& target_nodes) {
    const std::vector<MsgPtr> msgs = shutdown_messages(*this, target_nodes, true);
    for (int i = 0; i < 5; ++i) {
        TARVIX_TRY_VOID(send_msg_list(job, msgs));
        pause(job, 0.03);
    }
    return ok();
}

// The id carries no acknowledgement bit, so status 0 says that the receiver took the frame and not
// that the tracker applied the offset.
Result<SendResult> ReadUtil::update_freq_offset(JobStop& job, int freq_offset, int target_node) {
    const int id = gen_msg_id(false);
    TARVIX_TRY(MsgSyncFreqNodeId m, MsgSyncFreqNodeId::create({0, 40, 80, 0}, FULL_BODY_HOST_NODEID, id, 15,
                                                              freq_offset, 4, target_node));
    return send_msg_list(job, {share(std::move(m))});
}

// ---------------------------------------------------------------- setting commands

Result<std::vector<int>> ReadUtil::address_list(const std::optional<std::vector<int>>& target_nodes) {
    TARVIX_TRY(std::vector<int> alive, get_alive_nodes());  // fetched in every case
    // Named nodes are used as given, without a check against the alive list. The fetch above still
    // matters, because a link error there ends the command before any message is made.
    if (target_nodes) return *target_nodes;
    return alive;
}

Result<NodesResult> ReadUtil::send_update_rgb(JobStop& job, int r, int g, int b, const std::optional<std::vector<int>>& target_nodes) {
    TARVIX_TRY(const std::vector<int> nodes, address_list(target_nodes));
    std::vector<MsgPtr> msgs;
    for (int node : nodes) msgs.push_back(share(MsgSyncRGB(FULL_BODY_HOST_NODEID, node, gen_msg_id(true), r, g, b)));
    return send_with_msgs_with_retry(job, msgs);
}

Result<NodesResult> ReadUtil::send_update_rf_power(JobStop& job, int rf_show_power, const std::optional<std::vector<int>>& target_nodes) {
    // The scale is turned round, and the limits on the sent value allow shown powers from -5 to
    // 18: 18 is sent as 10 and -5 as 33, while 19 would give 9 and is refused.
    const int send_value = 28 - rf_show_power;
    if (send_value < 10 || send_value > 33) return no_text();
    TARVIX_TRY(const std::vector<int> nodes, address_list(target_nodes));
    std::vector<MsgPtr> msgs;
    for (int node : nodes)
        msgs.push_back(share(MsgSyncRFPower(FULL_BODY_HOST_NODEID, node, gen_msg_id(true), send_value)));
    return send_with_msgs_with_retry(job, msgs);
}

Result<NodesResult> ReadUtil::send_update_use_legacy_ahrs(JobStop& job, int use_legacy_ahrs,
                                                          const std::optional<std::vector<int>>& target_nodes) {
    TARVIX_TRY(const std::vector<int> nodes, address_list(target_nodes));
    std::vector<MsgPtr> msgs;
    for (int node : nodes)
        msgs.push_back(share(MsgSyncAHRSMode(FULL_BODY_HOST_NODEID, node, gen_msg_id(true), use_legacy_ahrs)));
    return send_with_msgs_with_retry(job, msgs);
}

Result<NodesResult> ReadUtil::send_update_mag_reject(JobStop& job, int mag_reject_value,
                                                     const std::optional<std::vector<int>>& target_nodes) {
    // Turns the scale round within 1 to 40: a value of 1 is sent as 40 and 40 as 1, while 0 would
    // give 41 and is refused.
    const int send_value = 41 - mag_reject_value;
    if (send_value < 1 || send_value > 40) return no_text();
    TARVIX_TRY(const std::vector<int> nodes, address_list(target_nodes));
    std::vector<MsgPtr> msgs;
    for (int node : nodes) {
        TARVIX_TRY(const std::optional<RadioNodeState> state, link_->get_state(node));
        // The setting travels in the same message as the magnetometer offset and scale, so the
        // tracker's present values have to go with it. A tracker without a known calibration is
        // skipped and is not listed as failed.
        if (!state || !state->calibration) continue;  // nothing to re-send with
        TARVIX_TRY(MsgSyncData m, MsgSyncData::create(RX_SYNC_CALIBRATE, MsgSyncDataCmd::MAGNET_OFFSET,
                                                      FULL_BODY_HOST_NODEID, node, gen_msg_id(true),
                                                      state->calibration->mag_offset, 0,
                                                      state->calibration->mag_scale, send_value));
        msgs.push_back(share(std::move(m)));
    }
    return send_with_msgs_with_retry(job, msgs);
}

// ---------------------------------------------------------------- calibration uploads

Result<NodesResult> ReadUtil::send_sync_float3(JobStop& job, const Floats3& floats_3, int msg_type,
                                               const std::optional<std::map<int, double>>& scale,
                                               std::optional<int> mag_reject_value) {
    // All nodes are checked and all messages built before the first one is sent, so one bad entry
    // refuses the whole upload and no tracker is left with part of it.
    if (!MsgSyncDataCmd::get_float_3_cmds().count(msg_type)) return no_text();
    std::vector<MsgPtr> msgs;
    for (const auto& [node, vec] : floats_3) {
        if (node < 0 || node >= 15) return no_text();
        if (vec.size() != 3) return no_text();
        std::optional<float> current_scale;
        // Once scales are given, each node needs its own; a missing one is an error and is not
        // replaced by a default.
        if (scale) {
            const auto it = scale->find(node);
            if (it == scale->end()) return fail(ErrorKind::invalid_argument, "no scale for node {}", node);
            current_scale = static_cast<float>(it->second);
        }
        const std::array<float, 3> f{static_cast<float>(vec[0]), static_cast<float>(vec[1]), static_cast<float>(vec[2])};
        TARVIX_TRY(MsgSyncData m, MsgSyncData::create(RX_SYNC_CALIBRATE, msg_type, FULL_BODY_HOST_NODEID, node,
                                                      gen_msg_id(true), f, 0, current_scale, mag_reject_value));
        msgs.push_back(share(std::move(m)));
    }
    return send_with_msgs_with_retry(job, msgs);
}

// Packs two 3x3 matrices into 12 values: the positive diagonal at 0, 4 and 8, the negative
// diagonal at 9, 10 and 11, and the mean of both elsewhere. With 1.01 and 0.99 at place 4, f[4] is
// 1.01 and f[10] is 0.99; with 0.02 and 0.04 at place 1, f[1] is 0.03. The two matrices can differ
// only on the diagonal after this.
Result<std::array<float, 12>> ReadUtil::float_12_of(const TransPair& pair) {
    if (pair.trans_pos.size() < 9 || pair.trans_neg.size() < 9)
        return fail(ErrorKind::invalid_argument, "a correction matrix needs 9 values");
    std::array<float, 12> f{};
    for (std::size_t k : {0u, 4u, 8u}) f[k] = static_cast<float>(pair.trans_pos[k]);
    f[9] = static_cast<float>(pair.trans_neg[0]);
    f[10] = static_cast<float>(pair.trans_neg[4]);
    f[11] = static_cast<float>(pair.trans_neg[8]);
    for (std::size_t k : {1u, 2u, 3u, 5u, 6u, 7u})
        f[k] = static_cast<float>(0.5 * (pair.trans_pos[k] + pair.trans_neg[k]));
    return f;
}

Result<NodesResult> ReadUtil::send_trans(JobStop& job, const Trans& trans, int msg_type) {
    if (!MsgSyncDataCmd::get_trans_cmds().count(msg_type)) return no_text();
    std::vector<MsgPtr> msgs;
    for (const auto& [node, pair] : trans) {
        if (node < 0 || node >= 15) return no_text();
        TARVIX_TRY(const auto f, float_12_of(pair));
        msgs.push_back(share(MsgSyncDataTrans(RX_SYNC_CALIBRATE, msg_type, FULL_BODY_HOST_NODEID, node, gen_msg_id(true), f)));
    }
    return send_with_msgs_with_retry(job, msgs);
}

Result<NodesResult> ReadUtil::send_acc_offsets(JobStop& job, const Floats3& v) { return send_sync_float3(job, v, MsgSyncDataCmd::ACC_OFFSET); }
Result<NodesResult> ReadUtil::send_gyro_offsets(JobStop& job, const Floats3& v) { return send_sync_float3(job, v, MsgSyncDataCmd::GYRO_OFFSET); }
// Each node in v must have an entry in mag_norm_scale, otherwise the upload is refused before
// anything is sent.
Result<NodesResult> ReadUtil::send_mag_offsets(JobStop& job, const Floats3& v, const std::map<int, double>& mag_norm_scale) {
    return send_sync_float3(job, v, MsgSyncDataCmd::MAGNET_OFFSET, mag_norm_scale);
}
Result<NodesResult> ReadUtil::send_acc_trans(JobStop& job, const Trans& t) { return send_trans(job, t, MsgSyncDataCmd::ACC_SCALE); }
Result<NodesResult> ReadUtil::send_gyro_trans(JobStop& job, const Trans& t) { return send_trans(job, t, MsgSyncDataCmd::GYRO_SCALE); }
Result<NodesResult> ReadUtil::send_mag_trans(JobStop& job, const Trans& t) { return send_trans(job, t, MsgSyncDataCmd::MAG_SCALE); }

// ---------------------------------------------------------------- sensor-fusion mode

Result<std::pair<bool, std::vector<int>>> ReadUtil::change_and_verify_merge_status(JobStop& job, const std::vector<int>& nodes, int status) {
    if (status > MERGE_MODE_3_AHRS || status < 0) return no_text();
    // A tracker without a known state counts as mode 0, both when its backup message is made and
    // when the new mode is verified.
    auto reported = [&](int node) -> Result<int> {
        TARVIX_TRY(const std::optional<RadioNodeState> state, link_->get_state(node));
        return state ? state->merge_status : 0;
    };
    std::vector<MsgPtr> msgs, backup_msgs;
    for (int node : nodes) {
        if (node < 0 || node >= 15) return no_text();
        TARVIX_TRY(MsgSyncData sw, MsgSyncData::create(RX_SYNC_CALIBRATE, MsgSyncDataCmd::MERGE_MODE, FULL_BODY_HOST_NODEID,
                                                       node, gen_msg_id(true), {}, status));
        TARVIX_TRY(const int merge_status, reported(node));
        // The way back is prepared before anything is sent, because after the switch the reported
        // state would already show the new mode.
        TARVIX_TRY(MsgSyncData back, MsgSyncData::create(RX_SYNC_CALIBRATE, MsgSyncDataCmd::MERGE_MODE, FULL_BODY_HOST_NODEID,
                                                         node, gen_msg_id(true), {}, merge_status));
        msgs.push_back(share(std::move(sw)));
        backup_msgs.push_back(share(std::move(back)));
    }
    TARVIX_TRY(const NodesResult sent, send_with_msgs_with_retry(job, msgs, 3));
    // One tracker that did not take the switch sends all of them back to their former modes, so
    // that they do not stay in mixed modes.
    if (sent.status > 0 || !sent.failed_nodes.empty()) {
        TARVIX_TRY_VOID(send_with_msgs_with_retry(job, backup_msgs, 3));
        return std::pair{false, sent.failed_nodes};
    }
    // An acknowledgement shows only that the message arrived, so the mode is read back from the
    // reported states, up to 30 times at 0.2 s, about 6 s. If it is not reached, the old modes are
    // sent again and the empty node list tells this case from trackers that failed to acknowledge.
    for (int poll = 0; poll < 30; ++poll) {
        pause(job, 0.2);
        TARVIX_TRY_VOID(check_stop(job));
        bool tmp_suc = true;
        for (int node : nodes) {
            TARVIX_TRY(const int mode, reported(node));
            if (mode != status) {
                tmp_suc = false;
                break;
            }
        }
        if (tmp_suc) return std::pair{true, std::vector<int>{}};
    }
    TARVIX_TRY_VOID(send_with_msgs_with_retry(job, backup_msgs, 3));
    return std::pair{false, std::vector<int>{}};
}

Result<std::pair<bool, std::vector<int>>> ReadUtil::change_ahrs_to_gyro_only(JobStop& job, const std::vector<int>& nodes) {
    return change_and_verify_merge_status(job, nodes, MERGE_MODE_3_AHRS);
}
Result<std::pair<bool, std::vector<int>>> ReadUtil::change_ahrs_to_gyro_acc_only(JobStop& job, const std::vector<int>& nodes) {
    return change_and_verify_merge_status(job, nodes, MERGE_MODE_6_AHRS);
}
Result<std::pair<bool, std::vector<int>>> ReadUtil::change_ahrs_to_9axis(JobStop& job, const std::vector<int>& nodes) {
    return change_and_verify_merge_status(job, nodes, MERGE_MODE_9_AHRS);
}

// ---------------------------------------------------------------- channel and node id

Result<SendResult> ReadUtil::update_host_freq(JobStop& job, const std::vector<int>& freq) {
    // Addressed to the receiver itself and sent without the acknowledgement bit, so the receiver's
    // own reply to the frame is the only confirmation.
    TARVIX_TRY(MsgSyncFreqNodeId m, MsgSyncFreqNodeId::create(freq, FULL_BODY_HOST_NODEID, gen_msg_id(false), 15, 96, 1,
                                                              FULL_BODY_HOST_NODEID));
    return send_msg_list(job, {share(std::move(m))});
}

Result<std::pair<int, std::string>> ReadUtil::update_freq(JobStop& job, const std::vector<int>& freq, const std::vector<int>& alive_nodes) {
    // Without trackers there is nothing to move first, so the receiver alone changes channel.
    if (alive_nodes.empty()) {
        TARVIX_TRY(const SendResult r, update_host_freq(job, freq));
        return std::pair{r.status, r.failed.empty() ? std::string() : std::string("failed nodes is:[200]")};
    }
    // Stage 1: every tracker moves; success is when none is heard on the old channel.
    TARVIX_TRY(MsgSyncFreqNodeId m, MsgSyncFreqNodeId::create(freq, FULL_BODY_HOST_NODEID, gen_msg_id(false)));
    const std::vector<MsgPtr> broadcast{share(std::move(m))};
    std::vector<int> failed_list;
    // The trackers go first because the receiver can reach them only while it is still on the old
    // channel. The check covers all 15 node ids, not just alive_nodes, so a tracker that joined
    // meanwhile also holds the receiver back.
    for (int attempt = 0; attempt < 10; ++attempt) {
        TARVIX_TRY_VOID(send_msg_list(job, broadcast));
        pause(job, 0.6);
        TARVIX_TRY_VOID(check_stop(job));
        TARVIX_TRY(const std::vector<int> alive, get_alive_nodes());
        failed_list.clear();
        for (int node = 0; node < 15; ++node)
            if (std::find(alive.begin(), alive.end(), node) != alive.end()) failed_list.push_back(node);
        if (failed_list.empty()) break;
    }
    // Status 1 means that the receiver was not told to move, though some trackers may already have
    // done so; status 10 below means that it was told and some trackers were not heard again.
    if (!failed_list.empty()) {
        print_line("update node freq failed!!!!!!!!!!!:" + node_list(failed_list));
        return std::pair{1, "failed nodes is:" + node_list(failed_list)};
    }
    // Stage 2: the receiver follows; success is when every tracker is heard again.
    pause(job, 2.0);
    std::vector<int> failed_node;
    for (int attempt = 0; attempt < 10; ++attempt) {
        TARVIX_TRY_VOID(update_host_freq(job, freq));
        pause(job, 0.3);
        TARVIX_TRY_VOID(check_stop(job));
        // Starts from the full list in each attempt, so all trackers have to be heard in the same
        // reading; one that was heard before and is gone again counts as missing.
        failed_node = alive_nodes;
        TARVIX_TRY(const std::vector<int> alive, get_alive_nodes());
        for (int node = 0; node < 15; ++node) {
            if (std::find(alive.begin(), alive.end(), node) == alive.end()) continue;
            failed_node.erase(std::remove(failed_node.begin(), failed_node.end(), node), failed_node.end());
        }
        if (failed_node.empty()) break;
        pause(job, 1.0);
    }
    if (!failed_node.empty()) {
        print_line("update node freq failed on stage2!!!!!:" + node_list(failed_node));
        return std::pair{10, "failed nodes is:" + node_list(failed_node)};
    }
    return std::pair{0, std::string()};
}

Result<bool> ReadUtil::update_node_id(JobStop& job, int origin_node_id, int ch_new_node_id) {
    TARVIX_TRY(const std::vector<int> alive, get_alive_nodes());
    // Exactly one tracker may be alive, and it must hold the old id. Otherwise a second tracker
    // that already uses the new id would pass for the renamed one in the loop below.
    if (alive.size() != 1 || alive[0] != origin_node_id) return no_text();
    TARVIX_TRY(MsgSyncFreqNodeId m, MsgSyncFreqNodeId::create({0, 40, 80, 0}, FULL_BODY_HOST_NODEID, gen_msg_id(true),
                                                              ch_new_node_id, 96, 2, origin_node_id));
    // The batch status is not looked at; the new id showing up in the alive list decides, within
    // about 3.5 s.
    TARVIX_TRY_VOID(send_msg_list(job, {share(std::move(m))}));
    pause(job, 1.5);
    for (int i = 0; i < 20; ++i) {
        pause(job, 0.1);
        TARVIX_TRY_VOID(check_stop(job));
        TARVIX_TRY(const std::vector<int> now, get_alive_nodes());
        if (std::find(now.begin(), now.end(), ch_new_node_id) != now.end()) return true;
    }
    return false;
}

// ---------------------------------------------------------------- firmware

Result<std::uint32_t> ReadUtil::my_hash_sign(std::uint32_t start, ByteView data_bytes) {
    if (data_bytes.size() % 4 != 0) return fail(ErrorKind::invalid_argument, "checksum over {} bytes", data_bytes.size());
    // XORs the data as little-endian 32-bit words onto start. The bytes 01 00 00 00 02 00 00 00
    // give 1 ^ 2 = 3 from a start of 0. Empty data returns start, and a result can be passed as
    // the next start to go on over further data.
    std::uint32_t v = start;
    for (std::size_t i = 0; i < data_bytes.size(); i += 4)
        v ^= static_cast<std::uint32_t>(data_bytes[i]) | (static_cast<std::uint32_t>(data_bytes[i + 1]) << 8) |
             (static_cast<std::uint32_t>(data_bytes[i + 2]) << 16) | (static_cast<std::uint32_t>(data_bytes[i + 3]) << 24);
    return v;
}

namespace {
// The 64 chunk messages of one segment in a fresh random order, ids drawn in that order.
Result<std::vector<MsgPtr>> chunk_messages(ReadUtil& d, int seg_off, ByteView seg_data, bool host) {
    // The data must be a whole number of chunks, since a shorter rest would not be sent;
    // otp_update makes sure of it by padding the image.
    std::vector<int> order(seg_data.size() / ReadUtil::kChunkSize);
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::mt19937 gen(std::random_device{}());
    std::shuffle(order.begin(), order.end(), gen);
    std::vector<MsgPtr> msgs;
    for (int i : order) {
        // Each message carries its chunk index and segment, so the receiving side does not depend
        // on the order of sending. Messages for the receiver itself get ids without the
        // acknowledgement bit.
        TARVIX_TRY(MsgSyncFlashData m,
                   MsgSyncFlashData::create(FULL_BODY_HOST_NODEID, d.gen_msg_id(!host),
                                            seg_data.subspan(static_cast<std::size_t>(i) * ReadUtil::kChunkSize,
                                                             ReadUtil::kChunkSize),
                                            seg_off, i, host ? FULL_BODY_HOST_NODEID : kBroadcastNode));
        msgs.push_back(share(std::move(m)));
    }
    return msgs;
}
}  // namespace

Result<OtpResult> ReadUtil::otp_update_one_segment(JobStop& job, int seg_off, ByteView seg_data, int bin_version,
                                                   const std::set<int>& alive_nodes) {
    auto failed = [](const BroadcastResult& r) {
        return OtpResult{false, std::vector<int>(r.failed_nodes.begin(), r.failed_nodes.end())};
    };
    // Declared outside the locked block because the result is built from it after the lock is
    // released.
    BroadcastResult check;
    {
        // Held from the start message to the check and write, so no other batch can come between
        // the steps of a segment. Each step needs the acknowledgement of all alive nodes before
        // the next begins; a failure gives up the segment, and otp_update tries it again from its
        // start message.
        std::lock_guard exchange(exchange_lock_);
        const MsgPtr start = share(MsgSyncFlashCMD(FULL_BODY_HOST_NODEID, gen_msg_id(true), CMD_SYNC_FLASH_START_NEW_SEG,
                                                   bin_version, std::nullopt, seg_off));
        TARVIX_TRY(const BroadcastResult started, broad_cast_unlocked(job, {start}, alive_nodes));
        if (!started.success) return failed(started);
        TARVIX_TRY(const std::vector<MsgPtr> chunks, chunk_messages(*this, seg_off, seg_data, false));
        TARVIX_TRY(const BroadcastResult sent, broad_cast_unlocked(job, chunks, alive_nodes));
        if (!sent.success) return failed(sent);
        TARVIX_TRY(const std::uint32_t hash_value, my_hash_sign(0, seg_data));
        const MsgPtr write = share(MsgSyncFlashCMD(FULL_BODY_HOST_NODEID, gen_msg_id(true),
                                                   CMD_SYNC_FLASH_512_CHECK_AND_WRITE, bin_version, hash_value, seg_off));
        TARVIX_TRY(check, broad_cast_unlocked(job, {write}, alive_nodes));
        if (!check.success) return failed(check);
    }
    pause(job, 0.5);  // outside the exchange lock: others may send meanwhile
    return OtpResult{true, std::vector<int>(check.failed_nodes.begin(), check.failed_nodes.end())};
}

// The same three steps for the receiver. Its frames carry no acknowledgement bit, so a step counts
// as done when the receiver accepted each frame, and fixed waits of 0.2 s follow the start and the
// write. The lock stays held during those waits.
Result<OtpResult> ReadUtil::otp_update_one_segment_host(JobStop& job, int seg_off, ByteView seg_data, int bin_version) {
    const OtpResult host_failed{false, {FULL_BODY_HOST_NODEID}};
    {
        std::lock_guard exchange(exchange_lock_);
        const MsgPtr start = share(MsgSyncFlashCMD(FULL_BODY_HOST_NODEID, gen_msg_id(false), CMD_SYNC_FLASH_START_NEW_SEG,
                                                   bin_version, std::nullopt, seg_off, std::nullopt, FULL_BODY_HOST_NODEID));
        TARVIX_TRY(const SendResult started, send_msg_list_unlocked(job, {start}));
        if (started.status > 0) return host_failed;
        pause(job, 0.2);
        TARVIX_TRY(const std::vector<MsgPtr> chunks, chunk_messages(*this, seg_off, seg_data, true));
        TARVIX_TRY(const SendResult sent, send_msg_list_unlocked(job, chunks));
        if (sent.status > 0) return host_failed;
        TARVIX_TRY(const std::uint32_t hash_value, my_hash_sign(0, seg_data));
        const MsgPtr write = share(MsgSyncFlashCMD(FULL_BODY_HOST_NODEID, gen_msg_id(false),
                                                   CMD_SYNC_FLASH_512_CHECK_AND_WRITE, bin_version, hash_value, seg_off,
                                                   std::nullopt, FULL_BODY_HOST_NODEID));
        TARVIX_TRY(const SendResult checked, send_msg_list_unlocked(job, {write}));
        pause(job, 0.2);
        if (checked.status > 0) return host_failed;
    }
    pause(job, 0.5);
    return OtpResult{true, {}};
}

// A stop or a cancel ends as an unsuccessful result without nodes while segments are written,
// whereas a failed segment names the nodes that missed it. Other errors are passed on as errors.
Result<OtpResult> ReadUtil::otp_update(JobStop& job, ByteView bin_bytes, int bin_version, const std::vector<int>& alive_nodes,
                                       const std::function<void(int)>& progress_bar_callback,
                                       const std::function<bool()>& check_cancel, bool update_host) {
    if (bin_version < 0) return no_text();
    // Either would end in a success that updated nothing.
    if (bin_bytes.empty()) return fail(ErrorKind::invalid_argument, "the firmware image is empty");
    if (!update_host && alive_nodes.empty()) return fail(ErrorKind::invalid_argument, "no tracker is alive to update");
    // Fills up the last segment: an image of 2.5 segments gets half a segment more. The outer
    // remainder turns a full segment of padding into 0 when the length already fits. Both
    // checksums are taken over the padded bytes.
    const std::size_t append_len = (kSegmentSize - bin_bytes.size() % kSegmentSize) % kSegmentSize;
    std::vector<std::uint8_t> final_bin_bytes(bin_bytes.begin(), bin_bytes.end());
    final_bin_bytes.insert(final_bin_bytes.end(), append_len, 0xFF);
    const std::size_t seg_num = final_bin_bytes.size() / kSegmentSize;
    if (seg_num > kMaxSegments)
        return fail(ErrorKind::limit_exceeded, "firmware image of {} segments; at most {} fit the radio protocol", seg_num,
                    kMaxSegments);
    const std::set<int> alive(alive_nodes.begin(), alive_nodes.end());
    const ByteView image(final_bin_bytes);

    // Tells a stop of this job from other errors, which are passed on. It has to be asked before
    // TARVIX_TRY, which would return the error to the caller.
    auto stopped = [&job](const Error& e) { return e.kind == ErrorKind::cancelled && job.stop_requested(); };
    for (std::size_t k = 0; k < seg_num; ++k) {
        const ByteView seg_data = image.subspan(k * kSegmentSize, kSegmentSize);
        OtpResult last;
        bool written = false;
        // A failed segment is repeated whole, up to five times with 2.5 s between; a pause cut
        // short by a stop ends the update.
        for (int attempt = 0; attempt < 5 && !written; ++attempt) {
            auto one = update_host ? otp_update_one_segment_host(job, static_cast<int>(k), seg_data, bin_version)
                                   : otp_update_one_segment(job, static_cast<int>(k), seg_data, bin_version, alive);
            if (!one && stopped(one.error())) return OtpResult{false, {}};
            TARVIX_TRY(last, std::move(one));
            written = last.success;
            if (!written && !pause(job, 2.5)) return OtpResult{false, {}};
        }
        if (!written) return OtpResult{false, last.failed_nodes};
        // Integer percent of the segments written: with 8 segments the first gives 12 and the last
        // 100. The value 100 therefore comes before the final confirmation, which can still fail.
        if (progress_bar_callback) progress_bar_callback(static_cast<int>((k + 1) * 100 / seg_num));
        // The one place a Cancel is taken: a segment in progress and the
        // final confirmation run to their end.
        if (check_cancel && check_cancel()) return OtpResult{false, {}};
        if (job.stop_requested()) return OtpResult{false, {}};
    }

    // Covers the whole padded image, so the final command checks all segments together after each
    // was checked alone.
    TARVIX_TRY(const std::uint32_t all_hash_value, my_hash_sign(0, image));
    if (update_host) {
        const MsgPtr confirm = share(MsgSyncFlashCMD(FULL_BODY_HOST_NODEID, gen_msg_id(false),
                                                     CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM, bin_version, all_hash_value,
                                                     std::nullopt, static_cast<int>(seg_num), FULL_BODY_HOST_NODEID));
        auto sent = send_msg_list(job, {confirm});
        // Cut by a lost receiver: its confirmation did not come.
        if (!sent && stopped(sent.error())) return OtpResult{false, {FULL_BODY_HOST_NODEID}};
        TARVIX_TRY(const SendResult r, std::move(sent));
        if (r.status != 0) return OtpResult{false, {FULL_BODY_HOST_NODEID}};
        return OtpResult{true, {}};
    }
    const MsgPtr confirm = share(MsgSyncFlashCMD(FULL_BODY_HOST_NODEID, gen_msg_id(true), CMD_SYNC_FLASH_ALL_CHECK_AND_CONFIRM,
                                                 bin_version, all_hash_value, std::nullopt, static_cast<int>(seg_num)));
    auto sent = broad_cast_msg_list(job, {confirm}, alive);
    if (!sent && stopped(sent.error())) {
        // Cut by a lost receiver: the trackers that confirmed before it went
        // hold the new image; the others are named.
        std::vector<int> unconfirmed(alive.begin(), alive.end());
        // The acknowledgements are still on the link because the cut broadcast returned before its
        // closing clear. If all trackers had confirmed by then, the update counts as a success in
        // spite of the lost receiver.
        if (auto acks = link_->get_broadcast_ack_list()) {
            const auto it = acks->find(confirm->msg_id);
            if (it != acks->end())
                std::erase_if(unconfirmed, [&](int node) { return it->second.count(node) > 0; });
        }
        return OtpResult{unconfirmed.empty(), unconfirmed};
    }
    TARVIX_TRY(const BroadcastResult r, std::move(sent));
    return OtpResult{r.success, std::vector<int>(r.failed_nodes.begin(), r.failed_nodes.end())};
}

}  // namespace tarvix
