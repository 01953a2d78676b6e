/*
 * Tests connecting to the radio receiver from three sides: the guard that decides when an attempt
 * may start, the display writes for each connection state, and the connection job run against a
 * simulated engine. In the fixture an attempt begins on the guard, then the job opens the
 * receiver, stores the outcome in the device status, shows it and ends the attempt on the guard.
 * The begin has to come first and be answered by an end, since a second begin is refused while one
 * is in flight. Time is a plain number that the tests move by hand, so back-offs of up to 30 s
 * pass at once.
 */
#include "core/manager/receiver_connect.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

#include "core/drive/pri_driver.h"
#include "core/drive/zelvo_radio_link.h"
#include "core/manager/controller_report_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"

namespace tarvix {
namespace {

using testing::RecordingReport;
using testing::Said;

// ---- the guard, on a stepped clock ---------------------------------------------------

TEST(ConnectGuardTest, BackOffDoublesFromOneSecondUpToThirty) {
    // The index is the number of failures in a row. From one failure on the wait is 2^(n-1)
    // seconds, so five failures give 16 s; six would give 32 s and are cut to 30 s.
    const double expected[] = {0, 1, 2, 4, 8, 16, 30, 30, 30};
    for (int n = 0; n < 9; ++n) EXPECT_EQ(ConnectGuard::backoff_after(n), expected[n]) << n << " failures";
}

TEST(ConnectGuardTest, AutomaticAttemptsWaitOutTheBackOffAClickDoesNot) {
    double now = 100.0;
    // The guard reads now through the reference each time it needs the clock, so adding to now is
    // all it takes to let time pass.
    ConnectGuard guard([&] { return now; });
    ASSERT_TRUE(guard.begin(ConnectTrigger::automatic));
    EXPECT_FALSE(guard.begin(ConnectTrigger::automatic)) << "one attempt in flight";
    EXPECT_FALSE(guard.begin(ConnectTrigger::click)) << "a click while connecting starts nothing";
    EXPECT_TRUE(guard.end_failed("端口被占用", ConnectTrigger::automatic)) << "a first failure is shown";

    // Each failure doubles the wait: 1, 2, 4, 8, 16, then 30 s for good.
    for (double wait : {1.0, 2.0, 4.0, 8.0, 16.0, 30.0, 30.0}) {
        // The failure before the loop sets the first wait of 1 s, and the failure that ends each
        // round sets the wait the next round checks. A begin refused 0.01 s early must leave
        // nothing in flight, or the begin at the full wait would be refused too.
        EXPECT_DOUBLE_EQ(guard.backoff_remaining(), wait);
        now += wait - 0.01;
        EXPECT_FALSE(guard.begin(ConnectTrigger::automatic)) << "before " << wait << " s";
        now += 0.01;
        ASSERT_TRUE(guard.begin(ConnectTrigger::automatic)) << "after " << wait << " s";
        EXPECT_FALSE(guard.end_failed("端口被占用", ConnectTrigger::automatic)) << "the same text: no new toast";
    }
    // The eighth failure has just set another 30 s wait and the clock has not moved, so this begin
    // succeeds only because a click passes over the back-off.
    EXPECT_TRUE(guard.begin(ConnectTrigger::click)) << "a click tries at once";
    EXPECT_TRUE(guard.end_failed("端口被占用", ConnectTrigger::click)) << "and always reports";
    // The failed click counts like the automatic ones, so a full 30 s must pass again before an
    // automatic attempt may start.
    now += 30.0;
    ASSERT_TRUE(guard.begin(ConnectTrigger::automatic));
    EXPECT_TRUE(guard.end_failed("IO连接错误", ConnectTrigger::automatic)) << "a new failure text is shown";

    now += 30.0;
    ASSERT_TRUE(guard.begin(ConnectTrigger::automatic));
    guard.end_connected();
    EXPECT_EQ(guard.failures(), 0);
    EXPECT_EQ(guard.backoff_remaining(), 0.0);
    ASSERT_TRUE(guard.begin(ConnectTrigger::automatic)) << "no back-off after a success";
    // This text was also the last one reported before the success. It counts as new again because
    // end_connected clears the remembered text along with the failure count and the wait.
    EXPECT_TRUE(guard.end_failed("IO连接错误", ConnectTrigger::automatic)) << "a success forgets the last failure";
}

// ---- the status display ---------------------------------------------------------------

TEST(ConnectDisplayTest, EachStateSetsLabelButtonsAndDotInOrder) {
    // The four strings are the expected writes in order: label text, connect button, shutdown
    // button, dot style. For the buttons "1" is enabled and "0" disabled. auto_connect is the
    // expected return value, true for the available state alone.
    struct Case {
        ConnectStatus status;
        const char* label;
        const char* connect;
        const char* shutdown;
        const char* style;
        bool auto_connect;
    };
    const Case cases[] = {
        {ConnectStatus::connected, "已连接", "0", "1", "background:rgb(0,255,38);", false},
        {ConnectStatus::init, "等待连接", "0", "0", "background:gray;", false},
        {ConnectStatus::connecting, "连接中", "0", "0", "background:gray;", false},
        {ConnectStatus::disconnect, "已断开", "0", "0", "background:gray;", false},
        {ConnectStatus::available, "可连接", "1", "0", "background:gray;", true},
        {ConnectStatus::connect_error, "连接错误", "0", "0", "background:gray;", false},
    };
    for (const Case& c : cases) {
        DeviceStatus dst;
        dst.connect_status = c.status;
        RecordingReport report;
        EXPECT_EQ(set_dynamic_label_by_status(dst, report), c.auto_connect) << to_string(c.status);
        const auto said = report.all();
        // Fatal on a wrong count, because the lines below index said[0] to said[3].
        ASSERT_EQ(said.size(), 4u);
        EXPECT_EQ(said[0].title_or_name, "label_20");
        EXPECT_EQ(said[0].msg, QString::fromUtf8(c.label)) << to_string(c.status);
        EXPECT_EQ(said[1].title_or_name, "pushButton_25");
        EXPECT_EQ(said[1].msg, c.connect) << to_string(c.status);
        EXPECT_EQ(said[2].title_or_name, "pushButton_26");
        EXPECT_EQ(said[2].msg, c.shutdown) << to_string(c.status);
        EXPECT_EQ(said[3].title_or_name, "connect_status_icon");
        EXPECT_EQ(said[3].msg, c.style) << to_string(c.status);
    }
}

// ---- the connection job against the simulated engine -----------------------------------------

class ConnectJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = ZelvoWorker::create();
        ASSERT_TRUE(created) << created.error().describe();
        auto link = std::make_shared<ZelvoRadioLink>(std::move(*created));
        driver = std::make_unique<ReadUtil>(link);
        // This raw pointer leads into the link, while the local shared pointer ends with SetUp. It
        // stays valid only as long as the driver holds on to the link it was given.
        driver->workers = &link->worker();
    }
    // Without an argument the job opens through the real driver code on the simulated engine. The
    // wall time is fixed at 1700000000.5 and the steady time starts at 50.0, so a test can tell
    // which clock filled which stamp; the sleep does nothing.
    ConnectJob job(std::function<Result<int>()> open = {}) {
        if (!open) open = [this] { return driver->read_serial_start(); };
        return ConnectJob{std::move(open), dst, report, guard,
                          DriverClock{[this] { return steady; }, [] { return 1700000000.5; }, [](double) {}}};
    }
    void attempt(ConnectTrigger trigger = ConnectTrigger::click, std::function<Result<int>()> open = {}) {
        // The job ends the attempt on the guard itself, so the fixture only begins it. The tests
        // read the outcome right after this call without waiting for it.
        ASSERT_TRUE(guard.begin(trigger));
        click_connect_async(job(std::move(open)), trigger);
    }

    const testing::SimControl& sim = testing::sim_control();
    std::unique_ptr<ReadUtil> driver;
    DeviceStatus dst;
    RecordingReport report;
    // Read by both the guard and the job's clock, so one addition moves the back-off and the
    // connect stamp together.
    double steady = 50.0;
    ConnectGuard guard{[this] { return steady; }};
};

TEST_F(ConnectJobTest, ASuccessfulOpenConnectsStampsBothClocksAndToastsWithoutALogLine) {
    attempt();
    EXPECT_TRUE(dst.connected.load());
    EXPECT_EQ(dst.connect_status.load(), ConnectStatus::connected);
    EXPECT_EQ(dst.connect_suc_ts.load(), 1700000000.5);
    EXPECT_EQ(dst.connect_suc_steady.load(), 50.0);
    EXPECT_FALSE(guard.in_flight());
    EXPECT_EQ(report.last(Said::text, "label_20"), "已连接") << "the display shows the end state";
    EXPECT_EQ(report.all().front().msg, "连接中") << "the label said connecting first";
    // reports() leaves out the label, button and style writes that all() also returns, so one
    // entry here means a single message to the user.
    const auto reports = report.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, Said::toast) << "a toast only, no log line";
    EXPECT_EQ(reports[0].level, MsgLevel::Suc);
    EXPECT_EQ(reports[0].title_or_name, "connect");
    EXPECT_EQ(reports[0].msg, "连接成功!");
    EXPECT_EQ(reports[0].duration, 2000);

    report.clear();
    attempt();
    ASSERT_EQ(report.reports().size(), 1u);
    EXPECT_EQ(report.reports()[0].msg, "已连接！");
    EXPECT_EQ(report.reports()[0].level, MsgLevel::Info);
    EXPECT_EQ(testing::call_count("zelvo_worker_open"), 1) << "connected already: no second open";
}

TEST_F(ConnectJobTest, EachFailureCodeIsReportedWithItsTextAndStatus) {
    struct Case {
        int status;
        const char* text;
    };
    const Case cases[] = {{-1, "端口被占用"}, {-2, "IO连接错误"}, {-3, "没有合适的端口"}, {-5, "未知错误"}};
    for (const Case& c : cases) {
        ASSERT_EQ(sim.zelvo_sim_set_open_result(c.status), ZELVO_SIM_OK);
        report.clear();
        // These are clicks, so four failures can follow each other without moving the clock, and
        // each one shows its toast.
        attempt();
        EXPECT_FALSE(dst.connected.load());
        EXPECT_EQ(dst.connect_status.load(), ConnectStatus::connect_error);
        const auto reports = report.reports();
        ASSERT_EQ(reports.size(), 1u) << c.status;
        EXPECT_EQ(reports[0].kind, Said::toast_and_log);
        EXPECT_EQ(reports[0].level, MsgLevel::Error);
        EXPECT_EQ(reports[0].title_or_name, "connect");
        EXPECT_EQ(reports[0].msg, QStringLiteral("连接接收器异常:%1, status:%2").arg(QString::fromUtf8(c.text)).arg(c.status));
        EXPECT_EQ(reports[0].help_link, "/QA/#connect_failed");
        EXPECT_TRUE(reports[0].toast_shown);
        EXPECT_EQ(report.last(Said::text, "label_20"), "连接错误");
        EXPECT_EQ(report.last(Said::enable, "pushButton_25"), "0");
    }
    ASSERT_EQ(sim.zelvo_sim_set_open_result(0), ZELVO_SIM_OK);
    // Four failures in a row leave an 8 s back-off, which an automatic attempt has to wait out; 60
    // s is well past it.
    steady += 60.0;
    attempt(ConnectTrigger::automatic);
    EXPECT_TRUE(dst.connected.load()) << "the receiver opens once the port is free";
}

TEST_F(ConnectJobTest, ADriverThatFailsBeforeAnsweringLeavesConnectErrorWithStatusMinusSix) {
    // Here open yields an error in place of a status number, so the job has no code to look up: it
    // puts the error's own message in the text and uses -6 as the status.
    attempt(ConnectTrigger::click, [] { return Result<int>(fail(ErrorKind::io, "the port vanished")); });
    EXPECT_EQ(dst.connect_status.load(), ConnectStatus::connect_error) << "never left connecting";
    EXPECT_FALSE(guard.in_flight()) << "the next attempt may start";
    ASSERT_EQ(report.reports().size(), 1u);
    EXPECT_EQ(report.reports()[0].msg, "连接接收器异常:the port vanished, status:-6");

    // An exception from open has to be caught inside the job and take the same path. If it
    // escaped, the status would stay at connecting and the guard would stay in flight.
    attempt(ConnectTrigger::click, []() -> Result<int> { throw std::runtime_error("driver broke"); });
    EXPECT_EQ(dst.connect_status.load(), ConnectStatus::connect_error);
    EXPECT_EQ(report.reports().back().msg, "连接接收器异常:driver broke, status:-6");
}

TEST_F(ConnectJobTest, RepeatedAutomaticFailuresToastOnceAndLogEachTime) {
    ASSERT_EQ(sim.zelvo_sim_set_open_result(-1), ZELVO_SIM_OK);
    attempt(ConnectTrigger::automatic);
    EXPECT_FALSE(guard.begin(ConnectTrigger::automatic)) << "1 s back-off";
    // The first failure sets a wait of 1 s and the second a wait of 2 s, so these two steps are
    // the shortest that let the next automatic attempts begin.
    steady += 1.0;
    attempt(ConnectTrigger::automatic);
    steady += 2.0;
    attempt(ConnectTrigger::automatic);
    const auto reports = report.reports();
    ASSERT_EQ(reports.size(), 3u) << "every failure is logged";
    EXPECT_TRUE(reports[0].toast_shown);
    EXPECT_FALSE(reports[1].toast_shown);
    EXPECT_FALSE(reports[2].toast_shown);
    EXPECT_EQ(testing::call_count("zelvo_worker_open"), 3);
}

}  // namespace
}  // namespace tarvix
