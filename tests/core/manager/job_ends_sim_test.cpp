// The radio jobs on the simulated engine, with the receiver pulled out part
// way through, and with the radio at total loss (the receiver present, the
// trackers still listed alive, not one command reaching them): each job ends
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
        stop.set_started(driver->clock().monotonic());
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

// The radio power edited by the user: the synchronisation writes it to every tracker.
void radio_power(JobEndsOnSim& t, JobStop& stop) {
    t.fields.rf_power_strength = 10;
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

void magnetometer_calibration(JobEndsOnSim& t, JobStop& stop) {
    struct NoGuide : MagnetGuide {
        void change_video_state(int) override {}
        void update_progress_bar(double) override {}
        void update_cali_info(const QString&) override {}
    } guide;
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

TEST_P(JobEndsUnderTotalLoss, ItEndsWithinFifteenSecondsWithItsFailure) {
    ASSERT_EQ(radio.zelvo_sim_radio_set_loss(1.0), ZELVO_SIM_OK);
    const double took = run_job();
    EXPECT_LT(took, 15.0) << "held the window for a result already known";
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), GetParam().total_loss);
}

const QString kLost = QStringLiteral("接收器已断开连接");

const JobCase kLed{"LedColour", 0x7FFF, led_colour, 0.1, QStringLiteral("LED颜色设置失败:\n") + kLost,
                   QStringLiteral("LED颜色设置失败:") + names_of(15)};
const JobCase kChannel{"ChannelChange", 0x7FFF, channel_change, 1.0,
                       QStringLiteral("修改通信频道失败，建议查看右侧帮助链接，重置频道！\n") + kLost,
                       QStringLiteral("修改通信频道失败，建议查看右侧帮助链接，重置频道！:\n[0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "
                                      "11, 12, 13, 14]")};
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

}  // namespace
}  // namespace tarvix
