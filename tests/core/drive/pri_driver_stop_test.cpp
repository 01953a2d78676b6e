// The driver's operations end soon after their job's stop is requested,
// whatever requested it, and write nothing afterwards; a firmware update's
// job runs on through the close. A job no tracker answers is given up by
// the answer watch, and its operations then fail at once naming what they
// addressed; while any tracker answers, the retry budgets are spent whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/drive/fake_radio_test_util.h"

namespace tarvix::test {
namespace {

// A driver on the fake radio whose receiver replies to every frame and
// whose trackers acknowledge nothing (the radio at full loss). The job's
// stop is requested `after` fake seconds into a call.
struct LostRadio {
    std::shared_ptr<FakeRadio> radio = std::make_shared<FakeRadio>();
    std::unique_ptr<ReadUtil> driver;
    JobStop* job = nullptr;
    StopCause cause = StopCause::closing;
    double stop_at = 1e18;
    std::size_t written_at_stop = 0;

    explicit LostRadio(int trackers = 3) {
        radio->alive.clear();
        for (int n = 0; n < trackers; ++n) radio->alive.push_back(n);
        radio->acks = [](const Packet&, int) { return false; };
        for (int n : radio->alive) radio->states[n] = RadioNodeState{0, RadioNodeState::Calibration{{1, 2, 3}, 1.0f}};
        DriverClock clock = radio->clock();
        clock.sleep = [this](double s) {
            radio->advance(s);
            if (job != nullptr && radio->now >= stop_at && !job->stop_requested()) {
                job->request(cause);
                written_at_stop = radio->written.size();
            }
        };
        driver = std::make_unique<ReadUtil>(radio, clock);
        driver->set_diagnostic_sink([](const std::string&) {});
    }
    // Runs `op` under `stop`, requested `after` seconds in; the seconds from the request to its end.
    template <typename Op>
    double stop_during(JobStop& stop, double after, Op op) {
        job = &stop;
        stop_at = radio->now + after;
        op(*driver, stop);
        job = nullptr;
        return radio->now - stop_at;
    }
};

using Op = std::function<bool(ReadUtil&, JobStop&)>;  // true when the call failed as cancelled
struct DriverOp {
    const char* name;
    Op op;
};

std::vector<DriverOp> retrying_operations() {
    const auto cancelled = [](const auto& r) { return !r && r.error().kind == ErrorKind::cancelled; };
    const ReadUtil::Floats3 offsets{{0, {0.1, 0.2, 0.3}}, {1, {0.1, 0.2, 0.3}}};
    return {
        {"LED colour", [=](ReadUtil& d, JobStop& j) { return cancelled(d.send_update_rgb(j, 10, 20, 30)); }},
        {"radio power", [=](ReadUtil& d, JobStop& j) { return cancelled(d.send_update_rf_power(j, 10)); }},
        {"anti-magnetic strength", [=](ReadUtil& d, JobStop& j) { return cancelled(d.send_update_mag_reject(j, 30)); }},
        {"anti-magnetic mode", [=](ReadUtil& d, JobStop& j) { return cancelled(d.send_update_use_legacy_ahrs(j, 1)); }},
        {"fusion mode", [=](ReadUtil& d, JobStop& j) { return cancelled(d.change_ahrs_to_9axis(j, {0, 1, 2})); }},
        {"gyroscope offsets", [=](ReadUtil& d, JobStop& j) { return cancelled(d.send_gyro_offsets(j, offsets)); }},
        {"orientation reset",
         [=](ReadUtil& d, JobStop& j) { return cancelled(d.send_reset_orientation(j, {{0, {1.0f, 1.0f}}})); }},
        {"shut-down", [=](ReadUtil& d, JobStop& j) { return cancelled(d.send_shutdown(j)); }},
        {"channel change", [=](ReadUtil& d, JobStop& j) { return cancelled(d.update_freq(j, {0, 40, 80, 0}, {0, 1, 2})); }},
        {"broadcast",
         [=](ReadUtil& d, JobStop& j) {
             const auto m = msg::share(msg::MsgSyncRGB(msg::FULL_BODY_HOST_NODEID, 1, d.gen_msg_id(true), 1, 2, 3));
             return cancelled(d.broad_cast_msg_list(j, {m}, {0, 1, 2}));
         }},
    };
}

TEST(DriverStop, EveryRetryingOperationEndsSoonAfterItsJobIsStoppedAndWritesNothingMore) {
    for (const DriverOp& c : retrying_operations()) {
        for (const StopCause cause : {StopCause::closing, StopCause::receiver_lost}) {
            for (const double after : {0.3, 2.0}) {
                SCOPED_TRACE(::testing::Message() << c.name << ", cause " << static_cast<int>(cause) << ", " << after
                                                  << " s in");
                LostRadio w;
                w.cause = cause;
                JobStop stop;
                bool was_cancelled = false;
                const double late = w.stop_during(stop, after, [&](ReadUtil& d, JobStop& j) { was_cancelled = c.op(d, j); });
                EXPECT_TRUE(was_cancelled);
                EXPECT_LT(late, 0.5);
                EXPECT_EQ(w.radio->written.size(), w.written_at_stop) << "a frame written after the stop";
                EXPECT_EQ(stop.cause(), cause);
            }
        }
    }
}

TEST(DriverStop, TheNodeIdChangeWaitEndsAtTheStop) {
    LostRadio w;
    w.radio->alive = {4};
    JobStop stop;
    Result<bool> r = false;
    const double late = w.stop_during(stop, 1.0, [&](ReadUtil& d, JobStop& j) { r = d.update_node_id(j, 4, 7); });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::cancelled);
    EXPECT_LT(late, 0.5);
}

TEST(DriverStop, AFailedWriteOnTheLinkIsTheReceiversLossAndEndsTheJob) {
    LostRadio w;
    w.radio->acks = {};  // every tracker would answer
    w.radio->write_fails = true;
    JobStop stop;
    const double start = w.radio->now;
    const auto r = w.driver->send_update_rgb(stop, 1, 2, 3);
    EXPECT_EQ(stop.cause(), StopCause::receiver_lost);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, ErrorKind::cancelled);
    EXPECT_EQ(r.error().message, "the receiver was lost");
    EXPECT_LT(w.radio->now - start, 0.5) << "the retries went on sending into a missing receiver";
}

// The update's Cancel is no stop of its job (it is the flag read after each
// segment, see FirmwareUpdate in the channel and firmware tests); a lost
// receiver is, and may cut a segment short.
TEST(DriverStop, TheCloseDoesNotStopAFirmwareUpdateALostReceiverDoes) {
    const JobStop::Options runs_on{.close_stops = false, .watch_answers = false};
    {
        // Trackers that take every segment: the update runs to its confirmation after the close.
        LostRadio w;
        w.radio->acks = [](const Packet&, int) { return true; };
        JobStop stop(runs_on);
        Result<OtpResult> r = OtpResult{};
        w.stop_during(stop, 0.5, [&](ReadUtil& d, JobStop& j) {
            r = d.otp_update(j, std::vector<std::uint8_t>(3000, 7), 12, {0, 1, 2});
        });
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->success) << "the close left the update alone";
        EXPECT_FALSE(stop.stop_requested());
    }
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "receiver" : "trackers");
        // Nothing answers: each segment's attempts would take minutes; the
        // loss, part way through the first segment, ends it within a second.
        LostRadio w;
        w.cause = StopCause::receiver_lost;
        w.radio->on_write = [](const Packet&, int) { return FakeRadio::Reply{.send = false}; };
        JobStop stop(runs_on);
        int progress = 0;
        Result<OtpResult> r = OtpResult{};
        const double late = w.stop_during(stop, 3.0, [&](ReadUtil& d, JobStop& j) {
            r = d.otp_update(j, std::vector<std::uint8_t>(3000, 7), 12, {0, 1, 2}, [&](int p) { progress = p; }, {}, host);
        });
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->success);
        EXPECT_TRUE(r->failed_nodes.empty()) << "a stopped update names nobody";
        EXPECT_EQ(progress, 0);
        EXPECT_LT(late, 1.0);
    }
}

// ---- the answer watch

// What an operation left to say once its job was given up, or once it spent its budget.
struct Outcome {
    bool ok = false;
    std::vector<int> failed;  // the trackers it names as failed
};

// Fifteen trackers: a batch of fifteen takes 17 s a pass sequence, so every
// operation below would run well past the watch's limit.
constexpr int kBody = 15;
std::vector<int> body_nodes() {
    std::vector<int> out;
    for (int n = 0; n < kBody; ++n) out.push_back(n);
    return out;
}

struct WatchedOp {
    const char* name;
    std::function<Outcome(ReadUtil&, JobStop&)> op;
};

std::vector<WatchedOp> watched_operations() {
    const auto nodes = [](const Result<NodesResult>& r) {
        return r ? Outcome{true, r->failed_nodes} : Outcome{};
    };
    ReadUtil::Floats3 offsets;
    std::vector<std::pair<int, std::pair<float, float>>> norms;
    for (const int n : body_nodes()) {
        offsets.emplace_back(n, std::vector<double>{0.1, 0.2, 0.3});
        norms.emplace_back(n, std::pair{1.0f, 1.0f});
    }
    return {
        {"LED colour", [=](ReadUtil& d, JobStop& j) { return nodes(d.send_update_rgb(j, 10, 20, 30)); }},
        {"radio power", [=](ReadUtil& d, JobStop& j) { return nodes(d.send_update_rf_power(j, 10)); }},
        {"gyroscope offsets", [=](ReadUtil& d, JobStop& j) { return nodes(d.send_gyro_offsets(j, offsets)); }},
        {"fusion mode",
         [](ReadUtil& d, JobStop& j) {
             const auto r = d.change_ahrs_to_9axis(j, body_nodes());
             return r ? Outcome{!r->first, r->second} : Outcome{};
         }},
        {"orientation reset",
         [=](ReadUtil& d, JobStop& j) {
             const auto r = d.send_reset_orientation(j, norms);
             if (!r) return Outcome{};
             Outcome o{r->status > 0, {}};
             for (const auto& m : r->failed) o.failed.push_back(m->target_node_id);
             std::sort(o.failed.begin(), o.failed.end());
             return o;
         }},
    };
}

TEST(DriverAnswerWatch, AJobNoTrackerAnswersEndsSoonAfterTenSecondsNamingEveryTrackerItAddressed) {
    for (const WatchedOp& c : watched_operations()) {
        SCOPED_TRACE(c.name);
        LostRadio w(kBody);  // the receiver replies to every frame; no tracker acknowledges one
        JobStop stop;
        const double start = w.radio->now;
        const Outcome out = c.op(*w.driver, stop);
        const double took = w.radio->now - start;
        EXPECT_EQ(stop.cause(), StopCause::no_answer);
        EXPECT_GE(took, ReadUtil::kNoAnswerLimit) << "given up before it was certain";
        EXPECT_LT(took, ReadUtil::kNoAnswerLimit + 3.0) << "the retry budget was spent all the same";
        EXPECT_TRUE(out.ok) << "ended as the operation's own failure, not as an error";
        EXPECT_EQ(out.failed, body_nodes()) << "every tracker it addressed is named";
        // The job's later operations end at once and send nothing.
        const std::size_t written = w.radio->written.size();
        const double later = w.radio->now;
        const Outcome again = c.op(*w.driver, stop);
        EXPECT_EQ(again.failed, body_nodes());
        EXPECT_EQ(w.radio->written.size(), written);
        EXPECT_LT(w.radio->now - later, 7.0) << "only the operation's own waits, cut short";
    }
}

TEST(DriverAnswerWatch, WhileOneTrackerAnswersTheBudgetIsSpentWhole) {
    // Tracker 0 takes everything, the others nothing: the partial loss the budgets serve.
    LostRadio w(kBody);
    w.radio->acks = [](const Packet&, int node) { return node == 0; };
    JobStop stop;
    const auto r = w.driver->send_update_rgb(stop, 1, 2, 3);
    ASSERT_TRUE(r);
    std::vector<int> silent = body_nodes();
    silent.erase(silent.begin());
    EXPECT_EQ(r->failed_nodes, silent);
    EXPECT_FALSE(stop.stop_requested());
    // Two attempts of 50 passes each for the two silent trackers, one pass for the answering one.
    EXPECT_EQ(w.radio->written_to(1).size(), 100U);
    EXPECT_EQ(w.radio->written_to(0).size(), 1U);
}

TEST(DriverAnswerWatch, AReceiverThatTakesNoFrameIsNotTheTrackersSilence) {
    // No receiver reply at all: that is the receiver's trouble (its watch ends
    // the job), and the answer watch does not judge the trackers by it.
    LostRadio w;
    w.radio->on_write = [](const Packet&, int) { return FakeRadio::Reply{.send = false}; };
    JobStop stop;
    const auto r = w.driver->send_update_rgb(stop, 1, 2, 3);
    ASSERT_TRUE(r);
    EXPECT_FALSE(stop.stop_requested());
}

TEST(DriverAnswerWatch, AJobThatOptsOutSpendsItsBudget) {
    LostRadio w(kBody);
    JobStop stop(JobStop::Options{.close_stops = true, .watch_answers = false});
    const double start = w.radio->now;
    const auto r = w.driver->send_update_rgb(stop, 1, 2, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->failed_nodes, body_nodes());
    EXPECT_FALSE(stop.stop_requested());
    EXPECT_GT(w.radio->now - start, 2 * ReadUtil::kNoAnswerLimit);
}

// The give-up's line names the bound that decided and its time: 10 s after
// the first pass the receiver took and no tracker answered, or 15 s after
// the job's first radio send (a receiver that took nothing until then).
TEST(DriverAnswerWatch, TheGiveUpsLineNamesTheBoundThatDecided) {
    struct Case {
        const char* name;
        double receiver_silent;  // s from the job's first send
        const char* says;
        double bound;
    };
    const Case cases[] = {
        {"trackers silent from the start", 0.0, "no tracker answered for ", ReadUtil::kNoAnswerLimit},
        {"the receiver silent for 14.8 s", 14.8, "no tracker answered in the ", ReadUtil::kNoAnswerBound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LostRadio w(kBody);
        const double answers_from = w.radio->now + c.receiver_silent;
        w.radio->on_write = [&](const Packet&, int) { return FakeRadio::Reply{.send = w.radio->now >= answers_from}; };
        std::vector<std::string> lines;
        w.driver->set_diagnostic_sink([&](const std::string& line) {
            if (line.rfind("no tracker answered", 0) == 0) lines.push_back(line);
        });
        JobStop stop;
        (void)w.driver->send_update_rgb(stop, 1, 2, 3);
        EXPECT_EQ(stop.cause(), StopCause::no_answer);
        ASSERT_EQ(lines.size(), 1U);
        const std::string& line = lines.front();
        ASSERT_EQ(line.rfind(c.says, 0), 0U) << line;
        const double seconds = std::stod(line.substr(std::string(c.says).size()));
        EXPECT_GE(seconds, c.bound) << line;
        EXPECT_LT(seconds, c.bound + 1.5) << line;
        EXPECT_TRUE(line.ends_with(": the job is given up")) << line;
    }
}

// Jobs one after another, answered or given up: the watches of those that
// ended go as the next one's is made; two jobs alive keep one each.
TEST(DriverAnswerWatch, TheWatchesOfEndedJobsGo) {
    LostRadio w;
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const bool answered = k % 2 == 0;
        w.radio->acks = [answered](const Packet&, int) { return answered; };
        JobStop job;
        (void)w.driver->send_update_rgb(job, 1, 2, 3);
        EXPECT_EQ(job.cause(), answered ? StopCause::none : StopCause::no_answer);
        EXPECT_EQ(w.driver->answer_watch_count(), 1U);
    }
    w.radio->acks = {};
    JobStop first, second;
    ASSERT_TRUE(w.driver->send_update_rgb(first, 1, 2, 3));
    ASSERT_TRUE(w.driver->send_update_rgb(second, 1, 2, 3));
    EXPECT_EQ(w.driver->answer_watch_count(), 2U);
}

// A frame sent directly for a job the answer watch gave up: nothing is
// written, and it answers as a frame not taken (status 1), so the job
// reports its own failure rather than an error of the stop's.
TEST(DriverStop, AFrameOfAJobGivenUpIsNotWrittenAndAnswersAsNotTaken) {
    LostRadio w;
    JobStop stop;
    ASSERT_TRUE(stop.request(StopCause::no_answer));
    const std::size_t written = w.radio->written.size();
    const MsgPtr m = share(MsgSyncFlashCMD(msg::FULL_BODY_HOST_NODEID, w.driver->gen_msg_id(true),
                                           msg::CMD_SYNC_FLASH_START_NEW_SEG, 12, std::nullopt, 0));
    const Result<int> sent = w.driver->send_one_frame(stop, *m);
    ASSERT_TRUE(sent) << sent.error().describe();
    EXPECT_EQ(*sent, 1);
    EXPECT_EQ(w.radio->written.size(), written) << "written after the job was given up";
}

}  // namespace
}  // namespace tarvix::test
