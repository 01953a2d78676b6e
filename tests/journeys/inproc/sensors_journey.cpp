// The sensor maintenance of the configuration page on fifteen simulated
// trackers: gyroscope and magnetometer calibration (the box of eight), the
// LED colour, the radio channel and back, anti-magnetic strength and RF
// power; and the frequency trim that the marker file switches on.
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>

#include <array>
#include <cmath>
#include <cstdio>

#include "core/drive/pri_driver.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "journeys/inproc_journey_util.h"
#include "ui/manager/ui_manager.h"
#include "ui/manager/ui_update.h"
#include "ui/views/hardware_panel/hardware_panel.h"

namespace tarvix::journey {
namespace {

class SensorsJourney : public InProcJourney {
protected:
    ZelvoWorker& worker() { return *controller().drive.workers; }
    std::optional<zelvo_fb::State> state(int node) {
        auto s = worker().get_state(node);
        if (!s || !*s) return std::nullopt;
        return (*s)->state;
    }
    TrackerCalibrationData calibration(int node) {
        auto s = worker().get_state(node);
        return s && *s ? (*s)->calibration : TrackerCalibrationData{};
    }
    // Every alive tracker's state agrees with `holds`.
    bool all_states(int count, const std::function<bool(const zelvo_fb::State&)>& holds) {
        for (int n = 0; n < count; ++n) {
            const auto s = state(n);
            if (!s || !holds(*s)) return false;
        }
        return true;
    }
};

TEST_F(SensorsJourney, CalibrationsLedChannelAndTrackerSettingsOnAllTrackers) {
    const int code = run_program([&] {
        ASSERT_TRUE(wait_connected(15)) << "the program connects to the receiver it finds";
        // The channel and the tracker settings are advanced settings, shown once they are switched on.
        ASSERT_TRUE(click("SwitchButton_35"));
        EXPECT_TRUE(wait_for([&] { return toasted("高级设置可能会影响效果"); }, 5s));
        ASSERT_TRUE(click("pushButton_5")) << "the configuration page";
        EXPECT_TRUE(widget("frame_132")->isVisible() && widget("frame_152")->isVisible());

        // Gyroscope: all fifteen lie still on the table.
        ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_LYING, 0x7FFF, sim.zelvo_sim_now()), ZELVO_SIM_OK);
        ASSERT_TRUE(click("pushButton_8"));
        EXPECT_FALSE(widget("pushButton_7")->isEnabled()) << "one calibration at a time";
        ASSERT_TRUE(wait_for([&] { return toasted("陀螺仪校准完成！"); }, 60s)) << toasts.join("\n").toStdString();
        for (int n = 0; n < 15; ++n) {
            std::array<double, 3> b{};
            ASSERT_EQ(sensors.zelvo_sim_sensor_truth(n, nullptr, nullptr, b.data()), ZELVO_SIM_OK);
            const Vec3f sent = calibration(n).gyro_offset;
            // The trackers' axis order: (y, x, -z) of the raw gyroscope's.
            EXPECT_NEAR(sent[0], b[1], 0.3) << "node " << n;
            EXPECT_NEAR(sent[1], b[0], 0.3) << "node " << n;
            EXPECT_NEAR(sent[2], -b[2], 0.3) << "node " << n;
        }
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_7")->isEnabled(); }, 10s));

        // Magnetometer: the box holds eight; with fifteen on the program asks to switch the rest off.
        ASSERT_TRUE(click("pushButton_7"));
        ASSERT_TRUE(wait_for([&] { return toasted("一次最多只能校准 8 个节点！"); }, 20s)) << toasts.join("\n").toStdString();
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_7")->isEnabled(); }, 10s));
        ASSERT_EQ(sim.zelvo_sim_set_trackers(0xFF), ZELVO_SIM_OK);
        ASSERT_TRUE(wait_connected(8));
        std::array<std::array<double, 3>, 8> hard{};
        for (int n = 0; n < 8; ++n) {
            ASSERT_EQ(sensors.zelvo_sim_sensor_truth(n, hard[n].data(), nullptr, nullptr), ZELVO_SIM_OK);
            ASSERT_EQ(sensors.zelvo_sim_set_stored_mag_offset(n, hard[n][0] + 20, hard[n][1] - 15, hard[n][2] + 9),
                      ZELVO_SIM_OK);
        }
        ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_BOX, 0xFF, 1e9), ZELVO_SIM_OK) << "still in the box";
        // The user turns the box when the countdown starts, after the two seconds
        // of the introduction (slept in slices, so the world is held by its time).
        const double clicked = sim.zelvo_sim_now();
        world->hold_when([&sim = sim, clicked] { return sim.zelvo_sim_now() >= clicked + 2.0; });
        ASSERT_TRUE(click("pushButton_7"));
        ASSERT_TRUE(wait_for([&] { return world->held(); }, 60s)) << toasts.join("\n").toStdString();
        EXPECT_TRUE(widget("pushButton_8")->isEnabled() == false);
        ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_BOX, 0xFF, sim.zelvo_sim_now()), ZELVO_SIM_OK);
        world->release();
        ASSERT_TRUE(wait_for([&] { return toasted("磁场校准完成！"); }, 90s)) << toasts.join("\n").toStdString();
        for (int n = 0; n < 8; ++n) {
            const auto c = calibration(n);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(c.mag_offset[k], hard[n][k], 0.5) << "node " << n << " axis " << k;
        }
        EXPECT_TRUE(wait_for_log("磁场校准完成！", 5s));
        // Back on the body, all fifteen on.
        ASSERT_EQ(sensors.zelvo_sim_set_motion(ZELVO_SIM_MOTION_WORN, 0x7FFF, sim.zelvo_sim_now()), ZELVO_SIM_OK);
        ASSERT_EQ(sim.zelvo_sim_set_trackers(0x7FFF), ZELVO_SIM_OK);
        ASSERT_TRUE(wait_connected(15));
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_9")->isEnabled(); }, 10s));

        // LED colour: red 200, typed.
        type_into("lineEdit_4", "200");
        ASSERT_TRUE(click("pushButton_9"));
        ASSERT_TRUE(wait_for([&] { return toasted("更新RGB完成，如未生效，请再次更新！"); }, 30s)) << toasts.join("\n").toStdString();
        EXPECT_TRUE(wait_for([&] {
            return all_states(15, [](const zelvo_fb::State& s) { return s.Rgb() && s.Rgb()->X() == 200; });
        }, 5s)) << "every tracker lit red 200";

        // Under 30 % loss the trackers the program names as failed are exactly those without the colour.
        ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.3), ZELVO_SIM_OK);
        type_into("lineEdit_6", "90");
        ASSERT_TRUE(clear_toasts());
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_9")->isEnabled(); }, 10s));
        ASSERT_TRUE(click("pushButton_9"));
        ASSERT_TRUE(wait_for([&] { return toasted("更新RGB完成") || toasted("LED颜色设置失败"); }, 60s))
            << toasts.join("\n").toStdString();
        ASSERT_EQ(radio.zelvo_sim_radio_set_loss(0.0), ZELVO_SIM_OK);
        QStringList missing;
        for (int n = 0; n < 15; ++n) {
            const auto st = state(n);
            if (!st || !st->Rgb() || st->Rgb()->Y() != 90)
                missing << QStringLiteral("'%1'").arg(
                    QCoreApplication::translate("har", ui::HardwarePanel::slot_names()[static_cast<std::size_t>(n)]));
        }
        std::printf("LED colour under 30%% loss: %d trackers without it\n", static_cast<int>(missing.size()));
        if (missing.isEmpty()) {
            EXPECT_TRUE(toasted("更新RGB完成，如未生效，请再次更新！")) << toasts.join("\n").toStdString();
        } else {
            EXPECT_TRUE(toasted(QStringLiteral("LED颜色设置失败:[%1]").arg(missing.join(", "))))
                << "missing " << missing.join(", ").toStdString() << "; " << toasts.join("\n").toStdString();
        }

        // Anti-magnetic strength and RF power, one step down each with the keyboard.
        auto* strength = find<QSpinBox>("CompactSpinBox");
        auto* power = find<QSpinBox>("CompactSpinBox_2");
        ASSERT_TRUE(strength && power);
        ASSERT_TRUE(wait_for([&] { return strength->isEnabled() && power->isEnabled(); }, 20s))
            << "counter " << controller().power_anti_mag_change_counter.load() << " stop_check_mag "
            << controller().stop_check_mag.load() << " passes " << controller().thread_update_ui()->loop().exec_tick()
            << " ticks " << controller().thread_update_ui()->loop().counter();
        const int strength_before = strength->value();
        const int power_before = power->value();
        ASSERT_TRUE(click(strength));
        key("CompactSpinBox", Qt::Key_Down);
        ASSERT_EQ(strength->value(), strength_before - 1);
        // The job locks the controls and gives them back once the trackers have taken the value.
        const auto job_done = [&] {
            if (!wait_for([&] { return controller().power_anti_mag_change_counter.load() == 0; }, 30s)) return false;
            pump(100ms);  // the job's queued widget changes
            return wait_for([&] { return strength->isEnabled() && power->isEnabled(); }, 10s);
        };
        ASSERT_TRUE(job_done());
        EXPECT_EQ(strength->value(), strength_before - 1);
        ASSERT_TRUE(click(power));
        key("CompactSpinBox_2", Qt::Key_Down);
        ASSERT_EQ(power->value(), power_before - 1);
        ASSERT_TRUE(job_done());
        const int want_strict = strength_before - 1 + 27;
        EXPECT_TRUE(wait_for([&] {
            return all_states(15, [&](const zelvo_fb::State& s) { return s.MagStrictValue() == want_strict; });
        }, 10s)) << "anti-magnetic strength " << want_strict << " on all";
        EXPECT_TRUE(wait_for([&] {
            return all_states(15, [&](const zelvo_fb::State& s) { return s.PowerLevel() == power_before - 1; });
        }, 10s)) << "RF power " << power_before - 1 << " on all";
        EXPECT_EQ(strength->value(), strength_before - 1) << "the control keeps the value the trackers took";

        // Channel: the button lets the change through on the sixth click; then back to the default.
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_14")->isEnabled(); }, 20s));
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(click("pushButton_14")) << i;
        ASSERT_TRUE(wait_for([&] { return toasted("修改通信频道成功!"); }, 60s)) << toasts.join("\n").toStdString();
        EXPECT_EQ(controller().detect_channel(), 1);
        EXPECT_TRUE(wait_connected(15)) << "every tracker follows to the new channel";
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_12")->isEnabled(); }, 20s));
        ASSERT_TRUE(clear_toasts());
        ASSERT_TRUE(click("pushButton_12"));
        ASSERT_TRUE(wait_for([&] { return !controller().updating_channel.load() && !toasts.isEmpty(); }, 60s));
        EXPECT_EQ(controller().detect_channel(), 0);
        EXPECT_TRUE(wait_connected(15));
        screenshot("sensors_done");
    });
    EXPECT_EQ(code, 0);
}

TEST_F(SensorsJourney, FrequencyTrimRunsWithItsMarkerAndItsTableSurvives) {
    options.trackers = 0x3F;
    options.stepped_refresh = true;  // the trim decides over minutes of refresh passes
    options.prepare = [](const QString& work) {
        QFile marker(work + "/data/_cal_freq_offset_.txt");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    };
    // Two trackers off frequency, one a little (inside the band), the others
    // exact, from the program's first reading on: set once the window is up,
    // they would come after readings of the seed's own errors, which on a slow
    // machine have moved trims by then.
    options.prepare_world = [&] {
        const double errors[] = {0.0, 0.5, 6.0, 0.0, 0.0, -4.2};
        for (int n = 0; n < 6; ++n) ASSERT_EQ(sim.zelvo_sim_set_freq_error(n, errors[n]), ZELVO_SIM_OK);
    };
    const int code = run_program([&] {
        ASSERT_TRUE(wait_connected(6)) << "the program connects to the receiver it finds";
        // One step per decision against the error, until the reading is inside the band.
        EXPECT_TRUE(wait_for([&] {
            return sim.zelvo_sim_get_freq_trim(2) == 96 - 5 && sim.zelvo_sim_get_freq_trim(5) == 96 + 3;
        }, 90s)) << sim.zelvo_sim_get_freq_trim(2) << " " << sim.zelvo_sim_get_freq_trim(5);
        for (const int n : {0, 1, 3, 4}) EXPECT_EQ(sim.zelvo_sim_get_freq_trim(n), 96) << "inside the band: the default, node " << n;
        const auto readings = worker().get_freq_offset();
        ASSERT_TRUE(readings && *readings);
        for (int n = 0; n < 6; ++n) EXPECT_LT(std::abs((**readings)[static_cast<std::size_t>(n)]), 1.8) << n;
    });
    EXPECT_EQ(code, 0);
    QFile table(work + "/data/data/data_hh00");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly)) << "the trim table is written";
    EXPECT_GT(table.size(), 0);
}

}  // namespace
}  // namespace tarvix::journey
