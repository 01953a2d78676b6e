// The radio jobs on the simulated engine, with the receiver pulled out part
// way through, and with the radio at total loss (the receiver present, the
// trackers still listed alive, not one command reaching them), also with a
// close or a pull just after the answer watch gave the job up: each job ends
// soon, and says why as the user is to be told.
#include <gtest/gtest.h>

#include <QStringList>

#include <atomic>
#include <functional>
#include <ostream>

#include "core/common/job_stop.h"
#include "core/drive/gyro_calibration.h"
#include "core/drive/radio_sim_test_util.h"
#include "core/manager/channel_change.h"
#include "core/manager/controller_fields.h"
#include "core/manager/led_colour.h"
#include "core/manager/mag_calibration.h"
#include "core/manager/sensors_sim_test_util.h"
#include "core/manager/setting_sync.h"

namespace tarvix {
namespace {

QString names_of(int count) {
    QStringList names;
    for (int n = 0; n < count; ++n) names << QStringLiteral("'N%1'").arg(n);
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

class JobEndsOnSim;

struct JobCase {
    const char* name;
    std::uint32_t trackers;
    std::function<void(JobEndsOnSim&, JobStop&)> run;
    double pull_after;      // seconds into the job, in its waits or sends
    QString receiver_lost;  // the job's last notice once the receiver is pulled out
    QString total_loss;     // and under total loss
    bool outlasts_a_dip = true;  // its retry budget carries it through 6 s of total loss
};
void PrintTo(const JobCase& c, std::ostream* out) { *out << c.name; }

class JobEndsOnSim : public testing::RadioSimTest, public ::testing::WithParamInterface<JobCase> {
protected:
    void SetUp() override {
        RadioSimTest::SetUp();
        ASSERT_EQ(sim.zelvo_sim_set_trackers(GetParam().trackers), ZELVO_SIM_OK);
        step(0.5);
    }
    // Runs the case's job under a stop made as the controller makes it; the
    // simulated seconds it took.
    double run_job() {
        JobStop stop;
        const double start = sim.zelvo_sim_now();
        GetParam().run(*this, stop);
        return sim.zelvo_sim_now() - start;
    }

public:
    ReadUtil& radio_driver() { return *driver; }
    ZelvoWorker& engine() { return *worker; }
    void notice(const QString& text) { notices.push_back(text); }
    static QString node_name(int n) { return QStringLiteral("N%1").arg(n); }
    std::vector<QString> notices;
    ControllerFields fields;
    int runs = 0;
};

void led_colour(JobEndsOnSim& t, JobStop& stop) {
    const LedIo io{
        [&t](JobStop& j, int r, int g, int b) { return t.radio_driver().send_update_rgb(j, r, g, b); },
        [&t](const QString& text, MsgLevel) { t.notice(text); },
        JobEndsOnSim::node_name,
        [](const QString&) {},
        [] {},
    };
    update_rgb_value_async(io, stop, {10, 20, 30});
}

void channel_change(JobEndsOnSim& t, JobStop& stop) {
    ChannelIo io;
    bind_driver(io, t.radio_driver());
    io.notice = [&t](const QString&, const QString& text, MsgLevel, int, const QString&) { t.notice(text); };
    io.update_enable = [](const QString&, bool) {};
    ChannelFields f = channel_fields(t.fields);
    f.updating_channel = true;
    update_freq_exec(io, stop, f, {27, 30, 76, 27});
}

void gyro_calibration(JobEndsOnSim& t, JobStop& stop) {
    const GyroCalibrationIo io{
        [&t] { return t.radio_driver().get_alive_nodes(); },
        [&t](int node, HistType kind, int rows) { return t.engine().get_hist(node, kind, rows); },
        [&t](JobStop& j, const ReadUtil::Floats3& offsets) { return t.radio_driver().send_gyro_offsets(j, offsets); },
        t.radio_driver().clock().sleep,
        [&t](const QString& text, GyroCalibrationIo::Level, int) { t.notice(text); },
        [](const QString&) {},
    };
    ASSERT_TRUE(run_gyro_calibration(io, stop));
}

// The radio power edited by the user: the synchronisation writes it to every
// tracker (another value each run, so each run has it to write).
void radio_power(JobEndsOnSim& t, JobStop& stop) {
    t.fields.rf_power_strength = 10 + t.runs++ % 2;
    t.fields.power_anti_mag_change_counter = 1;
    SettingSync sync(sync_fields(t.fields));
    SettingSyncIo io;
    bind_driver(io, t.radio_driver());
    io.notice = [&t](const QString&, const QString& text, MsgLevel) { t.notice(text); };
    io.update_enable = [](const QString&, bool) {};
    io.update_value = [](const QString&, int) {};
    io.update_checked = [](const QString&, bool) {};
    io.print_line = [](const QString&) {};
    io.print_trace = [](const QString&) {};
    sync.run_job(io, stop);
}

// The box turned through its six orientations once the countdown starts, as
// the user does, so the calibration runs to its upload.
void magnetometer_calibration(JobEndsOnSim& t, JobStop& stop) {
    struct TurnedBox : MagnetGuide {
        bool turned = false;
        void change_video_state(int) override {}
        void update_progress_bar(double) override {}
        void update_cali_info(const QString& text) override {
            if (turned || !text.contains("剩余时间")) return;
            turned = true;
            EXPECT_EQ(testing::sensors_control().zelvo_sim_set_motion(ZELVO_SIM_MOTION_BOX, 0xFF,
                                                                      testing::sim_control().zelvo_sim_now()),
                      ZELVO_SIM_OK);
        }
    } guide;
    // Placed in the box, still, until the countdown.
    ASSERT_EQ(testing::sensors_control().zelvo_sim_set_motion(ZELVO_SIM_MOTION_LYING, 0xFF, testing::sim_control().zelvo_sim_now()),
              ZELVO_SIM_OK);
    MagCalibrationIo io;
    bind_driver(io, t.radio_driver());
    io.notice = [&t](const QString&, const QString& text, MsgLevel, const QString&) { t.notice(text); };
    io.guide = &guide;
    io.exists = [](const QString&) { return false; };
    io.node_name = JobEndsOnSim::node_name;
    io.log_info = [](const QString&) {};
    io.log_debug = [](const QString&) {};
    ASSERT_TRUE(run_mag_calibration(io, stop, false));
}

TEST_P(JobEndsOnSim, APulledReceiverEndsItWithinTwoSecondsNamedAsTheCause) {
    const double pull_at = sim.zelvo_sim_now() + GetParam().pull_after;
    double pulled_at = -1;
    std::int64_t writes_at_pull = 0;
    on_step = [&](double now) {
        if (pulled_at < 0 && now >= pull_at) {
            EXPECT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
            pulled_at = now;
            writes_at_pull = testing::call_count("zelvo_write_msg");
        }
    };
    (void)run_job();
    on_step = nullptr;
    ASSERT_GE(pulled_at, 0) << "the job ended before the receiver was pulled";
    EXPECT_LT(sim.zelvo_sim_now() - pulled_at, 2.0) << "ended within two seconds of the pull";
    // The frame under way may go; none follows it.
    EXPECT_LE(testing::call_count("zelvo_write_msg") - writes_at_pull, 1) << "went on sending to a missing receiver";
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), GetParam().receiver_lost);
}

// The trackers stream as ever under total loss; only what is sent to them is lost.
class JobEndsUnderTotalLoss : public JobEndsOnSim {};

TEST_P(JobEndsUnderTotalLoss, ItEndsWithinFifteenSecondsOfItsFirstSendWithItsFailure) {
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
    const auto writes = testing::call_count("zelvo_write_msg");
    double first_send = -1;
    on_step = [&](double now) {
        if (first_send < 0 && testing::call_count("zelvo_write_msg") > writes) first_send = now;
    };
    (void)run_job();
    on_step = nullptr;
    ASSERT_GE(first_send, 0) << "nothing was sent";
    EXPECT_LT(sim.zelvo_sim_now() - first_send, 15.0) << "held the window for a result already known";
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), GetParam().total_loss);
}

// A close or a pulled receiver just after the answer watch gave the job up
// (total loss) is what the job reports, not its own failure: after a close
// it tells nothing more, after a pull it names the lost receiver.
class JobEventAfterTheGiveUp : public JobEndsOnSim {
protected:
    // Runs the job under total loss with `event` at the give-up; how many
    // notices the job had told by then.
    std::size_t run_with_event_at_give_up(StopCause event) {
        EXPECT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
        std::size_t told = 0;
        bool given_up = false;
        driver->set_diagnostic_sink([&](const std::string& line) {
            if (given_up || line.find("no tracker answered") == std::string::npos) return;
            given_up = true;
            told = notices.size();
            if (event == StopCause::closing) {
                begin_closing();
            } else {
                // The receiver watch's request, as it finds the receiver gone.
                EXPECT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
                request_stop_of_running_jobs(StopCause::receiver_lost);
            }
        });
        (void)run_job();
        driver->set_diagnostic_sink({});
        app_status.app_running.store(true);
        EXPECT_TRUE(given_up) << "the answer watch never gave the job up";
        return told;
    }
};

TEST_P(JobEventAfterTheGiveUp, ACloseEndsItSilently) {
    const std::size_t told = run_with_event_at_give_up(StopCause::closing);
    EXPECT_EQ(notices.size(), told) << "told after the close: " << notices.back().toStdString();
}

TEST_P(JobEventAfterTheGiveUp, APulledReceiverIsNamed) {
    (void)run_with_event_at_give_up(StopCause::receiver_lost);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), GetParam().receiver_lost);
}

// The window closed part way: the job ends at its next step, within two
// seconds, and tells nothing (the window is gone).
TEST_P(JobEndsOnSim, AClosePartWayEndsItWithinTwoSecondsSilently) {
    const double close_at = sim.zelvo_sim_now() + GetParam().pull_after;
    double closed_at = -1;
    std::size_t told_at_close = 0;
    on_step = [&](double now) {
        if (closed_at < 0 && now >= close_at) {
            begin_closing();
            closed_at = now;
            told_at_close = notices.size();
        }
    };
    (void)run_job();
    on_step = nullptr;
    app_status.app_running.store(true);
    ASSERT_GE(closed_at, 0) << "the job ended before the close";
    EXPECT_LT(sim.zelvo_sim_now() - closed_at, 2.0) << "ended within two seconds of the close";
    EXPECT_EQ(notices.size(), told_at_close) << "told after the close: " << notices.back().toStdString();
}

// The shut-down and the frequency trim's write: nothing they send is
// acknowledged, so only a pulled receiver and the close can cut them; each
// ends within two seconds of either, naming its cause, and writes at most
// the frame under way afterwards.
class UnansweredSendsOnSim : public testing::RadioSimTest {};

TEST_F(UnansweredSendsOnSim, APulledReceiverAndACloseEndThemWithinTwoSeconds) {
    ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7FFF), ZELVO_SIM_OK);
    step(0.5);
    struct Op {
        const char* name;
        std::function<void(ReadUtil&, JobStop&)> run;
    };
    const Op ops[] = {
        {"shut-down", [](ReadUtil& d, JobStop& j) { (void)d.send_shutdown(j); }},
        {"frequency trim", [](ReadUtil& d, JobStop& j) {
             for (int k = 0; k < 200 && !j.stop_requested(); ++k) {
                 const auto sent = d.update_freq_offset(j, 96, k % 15);  // a trim the radio takes (69 to 124)
                 if (!sent && !j.stop_requested()) ADD_FAILURE() << sent.error().describe();
                 if (!sent) return;
             }
         }},
    };
    for (const Op& op : ops) {
        for (const StopCause cause : {StopCause::receiver_lost, StopCause::closing}) {
            SCOPED_TRACE(::testing::Message() << op.name << (cause == StopCause::closing ? ", the close" : ", the pull"));
            JobStop stop;
            const double at = sim.zelvo_sim_now() + 0.05;
            double done_at = -1;
            std::int64_t writes = 0;
            on_step = [&](double now) {
                if (done_at >= 0 || now < at) return;
                done_at = now;
                writes = testing::call_count("zelvo_write_msg");
                if (cause == StopCause::closing) begin_closing();
                else EXPECT_EQ(sim.zelvo_sim_unplug_receiver(), ZELVO_SIM_OK);
            };
            op.run(*driver, stop);
            on_step = nullptr;
            app_status.app_running.store(true);
            ASSERT_GE(done_at, 0) << "it ended before the event";
            EXPECT_LT(sim.zelvo_sim_now() - done_at, 2.0);
            EXPECT_EQ(stop.cause(), cause);
            EXPECT_LE(testing::call_count("zelvo_write_msg") - writes, 1) << "went on sending";
            if (cause == StopCause::receiver_lost) {
                ASSERT_EQ(sim.zelvo_sim_replug_receiver(), ZELVO_SIM_OK);
                ASSERT_EQ(worker->open(), 0);
            }
        }
    }
}

// Total loss for 6 s, from a job's first exchange or from its last: the
// trackers answer again before any budget of the job is spent, and the
// answer watch never gives up a job that was, or will be, answered. The job
// ends as it does without the dip.
class JobUnderADip : public JobEndsOnSim {
protected:
    static constexpr double kDip = 6.0;
    // Runs the job with the dip from `from` seconds into it; what it told.
    std::vector<QString> run_with_dip(double from) {
        const double start = sim.zelvo_sim_now();
        dip_radio_when([start, from](double now) { return now - start >= from; }, kDip);
        notices.clear();
        (void)run_job();
        on_step = nullptr;
        EXPECT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
        EXPECT_GE(dip_began, 0) << "the job ended before the dip";
        return notices;
    }
    bool given_up() {
        std::lock_guard g(lines_lock);
        return std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("no tracker answered") != std::string::npos; });
    }
};

TEST_P(JobUnderADip, AtItsFirstAndItsLastExchangeItEndsAsWithoutTheDip) {
    // The job as it runs on a clear radio, and where its exchanges begin: a
    // write after more than half a second without one.
    std::vector<double> starts;
    note_exchange_starts(starts);
    (void)run_job();
    on_step = nullptr;
    ASSERT_FALSE(starts.empty()) << "the job sent nothing";
    // A budget shorter than the dip ends the job with its own failure.
    const std::vector<QString> clear = notices;
    const std::vector<QString> expected = GetParam().outlasts_a_dip ? clear : std::vector<QString>{GetParam().total_loss};
    for (const auto& [where, from] : {std::pair{"its first exchange", starts.front()}, std::pair{"its last exchange", starts.back()}}) {
        SCOPED_TRACE(where);
        // Just before the exchange's first frame.
        const std::vector<QString> told = run_with_dip(std::max(0.0, from - 0.05));
        EXPECT_FALSE(given_up()) << "the answer watch gave up a job the trackers answer";
        EXPECT_EQ(told, expected);
    }
}

const QString kLost = QStringLiteral("接收器已断开连接");

const JobCase kLed{"LedColour", 0x7FFF, led_colour, 0.1, QStringLiteral("LED颜色设置失败:\n") + kLost,
                   QStringLiteral("LED颜色设置失败:") + names_of(15)};
const JobCase kChannel{"ChannelChange", 0x7FFF, channel_change, 1.0,
                       QStringLiteral("修改通信频道失败，建议查看右侧帮助链接，重置频道！\n") + kLost,
                       QStringLiteral("修改通信频道失败，建议查看右侧帮助链接，重置频道！:\n[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "
                                      "11, 12, 13, 14]"),
                       false};
const JobCase kGyro{"GyroscopeCalibration", 0x7FFF, gyro_calibration, 1.0, receiver_lost_during_calibration_text(),
                    QStringLiteral("校准失败，通信存在异常！:\n[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]")};
const JobCase kPower{"RadioPower", 0x7FFF, radio_power, 2.0,
                     QStringLiteral("同步传感器配置出错，考虑USB连接问题！\n") + kLost,
                     QStringLiteral("同步传感器配置失败，请重试:\n[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]")};
const JobCase kMagnet{"MagnetometerCalibration", 0xFF, magnetometer_calibration, 1.0,
                      receiver_lost_during_calibration_text(), QStringLiteral("校准失败，通信存在异常！:\n") + names_of(8)};

std::string case_name(const ::testing::TestParamInfo<JobCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Jobs, JobEndsOnSim, ::testing::Values(kLed, kChannel, kGyro, kPower, kMagnet), case_name);
INSTANTIATE_TEST_SUITE_P(Jobs, JobEndsUnderTotalLoss, ::testing::Values(kLed, kChannel, kGyro, kPower, kMagnet), case_name);
// The channel change is left out: its first stage ends after one attempt,
// before the watch would give it up.
INSTANTIATE_TEST_SUITE_P(Jobs, JobEventAfterTheGiveUp, ::testing::Values(kLed, kGyro, kPower, kMagnet), case_name);
INSTANTIATE_TEST_SUITE_P(Jobs, JobUnderADip, ::testing::Values(kLed, kChannel, kGyro, kPower, kMagnet), case_name);

}  // namespace
}  // namespace tarvix
