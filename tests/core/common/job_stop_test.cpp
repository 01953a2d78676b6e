// JobStop: the first cause stands (but that a close or a lost receiver
// replaces the answer watch's give-up), the close passes over a job that runs
// on through it and a lost receiver over one that no device owns, a job begun
// after the close is stopped at once, and the process-wide requests reach
// every job alive and no other.
#include "core/common/job_stop.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/common/global_thread.h"

namespace tarvix {
namespace {

TEST(JobStop, TheFirstCauseStandsAndTheCloseSparesAJobThatRunsOn) {
    JobStop stop;
    EXPECT_FALSE(stop.stop_requested());
    EXPECT_EQ(stop.cause(), StopCause::none);
    EXPECT_FALSE(stop.request(StopCause::none));
    EXPECT_TRUE(stop.request(StopCause::receiver_lost));
    EXPECT_FALSE(stop.request(StopCause::closing));
    EXPECT_EQ(stop.cause(), StopCause::receiver_lost);
    EXPECT_TRUE(stop.token().stop_requested()) << "the standard token follows";

    JobStop update(JobStop::Options{.close_stops = false, .watch_answers = false});
    EXPECT_FALSE(update.request(StopCause::closing));
    EXPECT_FALSE(update.stop_requested());
    EXPECT_TRUE(update.request(StopCause::receiver_lost));
    EXPECT_EQ(update.cause(), StopCause::receiver_lost);

    // No device's job: only the close stops it.
    JobStop pass(JobStop::Options{.close_stops = true, .watch_answers = false, .loss_stops = false});
    EXPECT_FALSE(pass.request(StopCause::receiver_lost));
    EXPECT_FALSE(pass.stop_requested());
    EXPECT_TRUE(pass.request(StopCause::closing));
    EXPECT_EQ(pass.cause(), StopCause::closing);
}

TEST(JobStop, TheAnswerWatchsStopCutsWaitsShortButDoesNotEndTheJob) {
    double slept = 0;
    const auto sleep = [&](double s) { slept += s; };
    JobStop stop;
    EXPECT_TRUE(stop.sleep(sleep, 1.0));
    EXPECT_NEAR(slept, 1.0, 1e-9);
    stop.request(StopCause::no_answer);
    slept = 0;
    EXPECT_TRUE(stop.sleep(sleep, 5.0)) << "the job goes on to its own failure report";
    EXPECT_EQ(slept, 0.0);
    EXPECT_FALSE(stop.ended());
    EXPECT_FALSE(stop.request(StopCause::no_answer));

    JobStop closed;
    int slices = 0;
    EXPECT_FALSE(closed.sleep([&](double) {
        if (++slices == 3) closed.request(StopCause::closing);
    }, 10.0));
    EXPECT_EQ(slices, 3) << "ended within one slice of the request";
    EXPECT_TRUE(closed.ended());
}

// What the job reports then: the close (silently) or the lost receiver.
TEST(JobStop, ACloseOrALostReceiverReplacesTheAnswerWatchsStop) {
    for (const StopCause later : {StopCause::closing, StopCause::receiver_lost}) {
        JobStop given_up;
        ASSERT_TRUE(given_up.request(StopCause::no_answer));
        EXPECT_TRUE(given_up.request(later));
        EXPECT_EQ(given_up.cause(), later);
        EXPECT_TRUE(given_up.ended());
        EXPECT_FALSE(given_up.request(StopCause::no_answer)) << "the give-up replaces no other cause";
        EXPECT_EQ(given_up.cause(), later);
    }
    // A job that runs on through the close keeps its give-up over a close.
    JobStop runs_on(JobStop::Options{.close_stops = false, .watch_answers = true});
    ASSERT_TRUE(runs_on.request(StopCause::no_answer));
    EXPECT_FALSE(runs_on.request(StopCause::closing));
    EXPECT_EQ(runs_on.cause(), StopCause::no_answer);
}

TEST(JobStop, TheProcessWideRequestsReachTheJobsAliveAndTheCloseReachesLaterOnes) {
    auto first = std::make_unique<JobStop>();
    JobStop update(JobStop::Options{.close_stops = false, .watch_answers = false});
    {
        JobStop gone;
    }
    // From another thread, as the receiver watch and the engine's callback do.
    std::thread([] { request_stop_of_running_jobs(StopCause::receiver_lost); }).join();
    EXPECT_EQ(first->cause(), StopCause::receiver_lost);
    EXPECT_EQ(update.cause(), StopCause::receiver_lost) << "a lost receiver ends the update too";
    first.reset();

    JobStop before_close;
    JobStop update_before(JobStop::Options{.close_stops = false, .watch_answers = false});
    begin_closing();
    EXPECT_EQ(before_close.cause(), StopCause::closing);
    EXPECT_FALSE(update_before.stop_requested());
    JobStop after_close;
    EXPECT_EQ(after_close.cause(), StopCause::closing) << "a job begun after the close is stopped at once";
    app_status.app_running.store(true);
}

}  // namespace
}  // namespace tarvix
