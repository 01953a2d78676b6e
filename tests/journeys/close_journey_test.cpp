// Journeys: the window is closed while a long job runs. A firmware update of
// every tracker runs to its end (a half-written tracker is worse than a late
// exit), then the process ends with exit code 0 and the settings saved. The
// magnetometer calibration (and its simple form) and the gyroscope
// calibration, with a real audio device for their prompts, are to end at the
// close: the process ends within seconds,
// the settings saved, nothing uploaded. The closes during a body and a
// heading calibration are calibration journeys. A close during the LED
// colour, an anti-magnetic strength or a radio power change whose trackers or
// receiver do not answer ends the job at once: the process ends with exit code
// 0 and the settings whole, the job's retries not run out; during a firmware
// update, a small window shows the update's progress until the process ends.
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "journeys/window_test_util.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

// A change to the settings just before the close, so the saved file shows it.
bool change_a_setting(Session& s) {
    return s.run->simctl(QStringLiteral("inject_ws_message ") + kSkeletonUpdate).out == "ok" &&
           wait_until([&] { return s.run->log_text().contains("检测到新的骨架信息"); }, 10s);
}

bool skeleton_saved(const QString& work) {
    const auto saved = read_settings(work);
    if (!saved) return false;
    const ConfigValue* info = setting(*saved, "usk", "import_skeleton_info");
    return info && info->is_text() && !info->text().empty();
}

// The tracker update started with its button on the configuration page,
// with all fifteen trackers streaming; true once it runs.
bool start_a_tracker_update(Session& s) {
    if (!wait_connected(s) || !wait_until([&] { return live_places(s).size() == 15; }, 30s) || !s.open_page(3)) return false;
    // Tracker firmware: the list of images right of the first "current
    // version", its Update button right of that.
    const auto update_button = [&]() -> std::optional<Widget> {
        const Widgets all = s.widgets();
        const std::vector<Widget> captions = all_of(all, "label", "当前版本");
        if (captions.empty()) return std::nullopt;
        const auto images = right_of(all, captions.front(), "combo box");
        return images ? right_of(all, *images, "push button") : std::nullopt;
    };
    if (!wait_until([&] { const auto b = update_button(); return b && b->enabled; }, 20s)) return false;
    click_at(s.desktop, update_button()->centre());
    // Running: the button is disabled until the job ends.
    return wait_until([&] { const auto b = update_button(); return b && !b->enabled; }, 10s);
}

// The receiver pulled out after the close: the finishing window tells the
// failure and waits; the session's end (one SIGTERM) ends the program, and
// so does another client's destroy of the window (and would Escape or the
// window manager's close).
TEST(Journey, AFailedUpdateBehindACloseIsToldAndOneSigtermOrADestroyOfItsWindowEndsTheProgram) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "the finishing window destroyed by another client" : "SIGTERM");
        Session s;
        ASSERT_TRUE(s.start());
        ASSERT_TRUE(start_a_tracker_update(s)) << "the update runs";
        ASSERT_FALSE(s.run->wait_for_window().isEmpty());
        ASSERT_TRUE(s.run->close_window());
        ASSERT_TRUE(s.wait_for([](const Widget& w) { return w.role == "label" && w.name == "正在完成固件更新，完成后程序将自动关闭"; }));
        const auto cancel = s.wait_for([](const Widget& w) { return w.role == "push button" && w.name == "取消"; });
        ASSERT_TRUE(cancel) << "its Cancel carries its caption for assistive technology";
        ASSERT_EQ(s.run->simctl("unplug_receiver").out, "ok");
        const auto told = s.wait_for([](const Widget& w) {
            return w.role == "label" && w.name == "接收器已断开，固件更新已中止，请重新插入接收器后再次更新";
        });
        ASSERT_TRUE(told) << "the failure is told in the finishing window";
        EXPECT_TRUE(s.wait_for([](const Widget& w) { return w.role == "push button" && w.name == "确定"; })) << "with its OK";
        s.desktop.screenshot("finishing_firmware_update_failed");
        QThread::msleep(tarvix::testing::quiet_window(1500));  // a program that ended by itself would be gone by now
        EXPECT_EQ(::kill(static_cast<pid_t>(s.run->pid()), 0), 0) << "it waits for the user";
        if (destroy) {
            // Its windows still shown: the finishing window (and a toast, maybe).
            const Outcome shown = run_tool(s.desktop.display(), "xdotool",
                                           {"search", "--onlyvisible", "--pid", QString::number(s.run->pid())});
            const QStringList windows = shown.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            ASSERT_FALSE(windows.isEmpty());
            for (const QString& window : windows) run_tool(s.desktop.display(), "xdotool", {"windowclose", window.trimmed()});
        } else {
            ASSERT_EQ(::kill(static_cast<pid_t>(s.run->pid()), SIGTERM), 0);
        }
        EXPECT_EQ(s.run->wait_for_exit(20s), 0) << "one SIGTERM, or the destroy, ends it";
    }
}

TEST(Journey, ClosingDuringAFirmwareUpdateEndsAfterTheUpdateWithTheSettingsSaved) {
    Session s;
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(start_a_tracker_update(s)) << "the update runs";
    ASSERT_TRUE(change_a_setting(s));
    ASSERT_TRUE(s.run->simctl("radio_verified_segments 0").out.section(' ', 1).toInt() < 20) << "still in its first part";
    s.desktop.screenshot("close_during_firmware_update");

    ASSERT_FALSE(s.run->log_text().contains("固件更新成功"));
    QElapsedTimer timer;
    timer.start();
    ASSERT_FALSE(s.run->wait_for_window().isEmpty());
    ASSERT_TRUE(s.run->close_window());
    // What still runs is shown: a small window with the update's progress.
    const auto finishing =
        s.wait_for([](const Widget& w) { return w.role == "label" && w.name == "正在完成固件更新，完成后程序将自动关闭"; });
    ASSERT_TRUE(finishing) << "the finishing window says why the program has not ended";
    EXPECT_FALSE(all_of(s.widgets(), "progress bar").empty()) << "with the update's progress";
    s.desktop.screenshot("finishing_firmware_update");
    // Installed: the success is told while the trackers restart.
    const auto installed = s.wait_for(
        [](const Widget& w) { return w.role == "label" && w.name.startsWith("固件更新成功，新固件版本是:v_"); },
        tarvix::testing::wait_limit(180s));
    EXPECT_TRUE(installed) << "the finishing window tells the success";
    s.desktop.screenshot("finishing_firmware_update_installed");
    EXPECT_EQ(s.run->wait_for_exit(180s), 0) << "ends by itself once the update is done";
    std::printf("closed during a firmware update: the process ended %.1f s after the close\n", timer.elapsed() / 1000.0);
    const QString log = s.run->log_text();
    EXPECT_TRUE(log.contains("固件更新成功")) << "the update ran to its end";
    EXPECT_TRUE(log.contains("finishing the firmware update before the program exits")) << "and the log says why it waits";
    EXPECT_TRUE(skeleton_saved(s.work)) << "the settings were saved";
}

// The buttons under "跟踪器校准": the gyroscope's, the magnetometer's and,
// below it where the working folder has its marker file, the simple
// magnetometer calibration's.
enum class SensorButton { gyroscope, magnetometer, simple_magnetometer };

// A sensor calibration started with its button on the configuration page,
// then the window closed `into` it.
struct SensorCase {
    const char* name;
    SensorButton button;
    const char* motion;     // simctl: where the eight trackers lie for it
    const char* underway;   // a log line of the calibration well before its end
    const char* ended;      // the log line of a calibration ended by the close
    const char* done;       // the log line of one that ran to its end
};

// The sensor calibration's buttons (their accessible name is their style,
// not their caption, and the group titles all share one), of the wide
// "small" size: the first button (from the top) with another beside it to
// its left is the magnetometer's, that one the gyroscope's (the two share a
// row, shifted apart when the magnetometer's column holds two buttons); the
// simple magnetometer calibration's is the next below the magnetometer's.
std::optional<Widget> sensor_button(const Widgets& all, SensorButton which) {
    std::vector<Widget> wide;
    for (const Widget& b : all_of(all, "push button", "round_btn_small"))
        if (b.rect.width() >= 100) wide.push_back(b);
    std::sort(wide.begin(), wide.end(), [](const Widget& a, const Widget& b) { return a.rect.top() < b.rect.top(); });
    for (const Widget& magnet : wide) {
        const auto gyro = std::find_if(wide.begin(), wide.end(), [&](const Widget& a) {
            return a.rect.right() < magnet.rect.left() && a.rect.top() <= magnet.rect.bottom() && magnet.rect.top() <= a.rect.bottom();
        });
        if (gyro == wide.end()) continue;
        if (which == SensorButton::gyroscope) return *gyro;
        if (which == SensorButton::magnetometer) return magnet;
        for (const Widget& b : wide)  // in order from the top
            if (b.rect.left() == magnet.rect.left() && b.rect.top() > magnet.rect.bottom()) return b;
        return std::nullopt;
    }
    return std::nullopt;
}

// Whether `w` lies wholly inside the scroll pane that holds it.
bool in_view(const Widgets& all, const Widget& w) {
    for (int p = w.parent; p >= 0; p = all[static_cast<std::size_t>(p)].parent)
        if (all[static_cast<std::size_t>(p)].role == "scroll pane") return all[static_cast<std::size_t>(p)].rect.contains(w.rect);
    return true;
}

void close_during_sensor_calibration(const SensorCase& c) {
    AudioSink audio;
    ASSERT_TRUE(audio.ok()) << "a PulseAudio server with a null sink";
    Session s;
    s.env.insert("PULSE_SERVER", audio.server());
    const bool magnetometer = c.button != SensorButton::gyroscope;
    // The magnetometer calibrations start in a home as a user's first guide
    // video finds it: without GStreamer's plugin registry, which the
    // program's processes otherwise share in the build tree.
    if (magnetometer) s.env.insert("GST_REGISTRY", s.tmp.filePath(QStringLiteral("gstreamer-registry.bin")));
    if (c.button == SensorButton::simple_magnetometer) {
        QFile marker(s.work + QStringLiteral("/_simple_cal_.txt"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly)) << "the simple calibration's marker file";
    }
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(wait_connected(s));
    // The box takes eight trackers at most.
    ASSERT_EQ(s.run->simctl("set_trackers 0xff").out, "ok");
    ASSERT_TRUE(wait_until([&] { return live_places(s).size() == 8; }, 30s)) << "eight trackers stream";
    ASSERT_EQ(s.run->simctl(QString::fromUtf8(c.motion)).out, "ok");
    ASSERT_TRUE(change_a_setting(s));
    ASSERT_TRUE(s.open_page(3));
    // The tracker calibration ends the hardware settings: scrolled into view.
    std::optional<Widget> caption;
    ASSERT_TRUE(wait_until([&] {
        const auto found = all_of(s.widgets(), "label", "当前版本");
        if (!found.empty()) caption = found.front();
        return caption.has_value();
    }, 15s)) << "the firmware rows are shown";
    run_tool(s.desktop.display(), "xdotool",
             {"mousemove", "--sync", QString::number(caption->centre().x()), QString::number(caption->centre().y()), "click",
              "--repeat", "15", "5"});
    std::optional<Widget> button;
    const bool offered = wait_until([&] {
        const Widgets all = s.widgets();
        button = sensor_button(all, c.button);
        return button && button->enabled && in_view(all, *button);
    }, 15s);
    if (!offered) {
        s.desktop.screenshot(QStringLiteral("close_sensor_page"));
        for (const Widget& w : s.widgets())
            if (w.name.contains("校准") || w.name == "round_btn_small")
                std::printf("seen: %s '%s' %d,%d %dx%d %s\n", qPrintable(w.role), qPrintable(w.name), w.rect.x(), w.rect.y(),
                            w.rect.width(), w.rect.height(), w.enabled ? "enabled" : "disabled");
    }
    ASSERT_TRUE(offered) << c.name;
    // The window is found before: the close lands at once, inside the collection.
    ASSERT_FALSE(s.run->wait_for_window().isEmpty());
    const qsizetype log_mark = s.run->log_text().size();
    click_at(s.desktop, button->centre());
    // How long the window answers nothing as a magnetometer calibration
    // starts (its checks, then the guide and its video): the longest of AT-SPI
    // pings every 50 ms over its first 10 s, printed for docs/performance.md
    // (goal under 100 ms). The gyroscope's collection is over by then.
    double longest_ping = 0;
    QElapsedTimer pinging;
    pinging.start();
    const qint64 watched_ms = magnetometer ? tarvix::testing::quiet_window(10000) : 0;
    while (pinging.elapsed() < watched_ms) {
        QElapsedTimer one;
        one.start();
        const std::optional<double> answered = s.bus.ping_ms(s.run->pid());
        longest_ping = std::max(longest_ping, answered ? *answered : static_cast<double>(one.elapsed()));
        QThread::msleep(tarvix::testing::poll_step(50));
    }
    if (watched_ms > 0) std::printf("the %s's start: the window answered every ping within %.1f ms\n", c.name, longest_ping);
    const QString underway = QString::fromUtf8(c.underway);
    ASSERT_TRUE(wait_until([&] { return s.run->log_text().indexOf(underway, log_mark) >= 0; }, 20s))
        << "the calibration is under way: " << c.underway << "\n" << s.run->log_text().mid(log_mark).right(3000).toStdString();
    ASSERT_FALSE(s.run->log_text().contains(c.done)) << "still calibrating";

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(s.run->close_at_once_and_wait(20s), 0) << "ends by itself with exit code 0";
    s.desktop.screenshot(QStringLiteral("close_during_%1").arg(static_cast<int>(c.button)));
    std::printf("closed during the %s: the process ended %.1f s after the close\n", c.name, timer.elapsed() / 1000.0);
    const QString log = s.run->log_text();
    EXPECT_FALSE(log.contains("音频设备初始化失败")) << "the prompts play on the audio device";
    EXPECT_TRUE(log.contains(c.ended)) << log.toStdString();
    EXPECT_FALSE(log.contains(c.done)) << "nothing uploaded";
    EXPECT_TRUE(skeleton_saved(s.work)) << "the settings file is whole, with the change before the close";
}

TEST(Journey, ClosingDuringTheMagnetometerCalibrationEndsItAndUploadsNothing) {
    // In the box, lying still logo up (it is never turned here); once its checks
    // passed (each tracker's offset logged) the start prompt and the collection follow.
    close_during_sensor_calibration({"magnetometer calibration", SensorButton::magnetometer, "set_motion 2 0xff 1e9", "origin offset is:",
                                     "magnetometer calibration ended by the close", "磁场校准完成"});
}

TEST(Journey, ClosingDuringTheSimpleMagnetometerCalibrationEndsItAndUploadsNothing) {
    close_during_sensor_calibration({"simple magnetometer calibration", SensorButton::simple_magnetometer, "set_motion 2 0xff 1e9",
                                     "origin offset is:", "magnetometer calibration ended by the close", "磁场校准完成"});
}

TEST(Journey, ClosingDuringTheGyroscopeCalibrationEndsItAndSendsNothing) {
    // On the table; closed once its six seconds of collection begin.
    close_during_sensor_calibration({"gyroscope calibration", SensorButton::gyroscope, "set_motion 1 0xff", "开始数据采集", "gyroscope calibration ended by the close", "陀螺仪校准完成"});
}

}  // namespace
}  // namespace tarvix::journey

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

// ---- closes during the settings and maintenance jobs over a radio that does not answer ----

// The frames the program has written to the receiver so far.
long frames_written(Session& s) {
    const auto out = s.run->simctl("call_count zelvo_write_msg").out;
    return out.startsWith("ok") ? out.section(' ', 1, 1).toLong() : -1;
}

// The two spin boxes of the hardware settings, left to right: the
// anti-magnetic strength and the radio power.
std::vector<Widget> setting_spin_boxes(const Widgets& all) {
    std::map<int, std::vector<Widget>> rows;
    for (const Widget& b : all_of(all, "spin box")) rows[b.rect.center().y()].push_back(b);
    for (auto& [y, row] : rows) {
        if (row.size() != 2) continue;
        std::sort(row.begin(), row.end(), [](const Widget& a, const Widget& b) { return a.rect.left() < b.rect.left(); });
        return row;
    }
    return {};
}

enum class Job { led, strength, power };

struct JobCase {
    const char* name;
    Job job;
    const char* radio;       // simctl: how the radio fails
    const char* ran_to_end;  // a log line the job writes only once its retries ran out
};

void dump_controls(Session& s) {
    for (const Widget& w : s.widgets())
        if (w.role != "label" && w.role != "panel" && w.role != "filler" && w.role != "list item")
            std::printf("seen: %s '%s' %d,%d %dx%d %s\n", qPrintable(w.role), qPrintable(w.name), w.rect.x(), w.rect.y(),
                        w.rect.width(), w.rect.height(), w.enabled ? "enabled" : "disabled");
}

void close_during_job(const JobCase& c) {
    Session s;
    // The advanced settings shown: the anti-magnetic strength and the radio power are among them.
    if (c.job == Job::strength || c.job == Job::power) {
        ASSERT_TRUE(write_settings(s.work, ConfigValue(ConfigMap{{"com", ConfigValue(ConfigMap{{"advanced_setting", true}})}})));
    }
    ASSERT_TRUE(s.start());
    ASSERT_TRUE(wait_connected(s));
    ASSERT_TRUE(wait_until([&] { return live_places(s).size() == 15; }, 30s)) << "all trackers stream";
    ASSERT_TRUE(change_a_setting(s));
    ASSERT_TRUE(s.open_page(3));
    const auto caption = s.wait_for([](const Widget& w) { return w.role == "label" && w.name == "当前版本"; });
    ASSERT_TRUE(caption);

    // Scrolled until the job's control is in view above the page bar, and enabled.
    std::optional<Widget> control;
    const auto find = [&](const Widgets& all) -> std::optional<Widget> {
        switch (c.job) {
            case Job::led: {
                const auto row = led_row(all);
                if (!row) return std::nullopt;
                return row->update;
            }
            case Job::strength:
            case Job::power: {
                const auto boxes = setting_spin_boxes(all);
                if (boxes.empty()) return std::nullopt;
                return boxes[c.job == Job::strength ? 0 : 1];
            }
        }
        return std::nullopt;
    };
    const bool offered = scroll_until_above_page_bar(
        s, *caption,
        [&](const Widgets& all) -> std::optional<Widget> {
            control = find(all);
            if (!control || !control->enabled) return std::nullopt;
            return control;
        },
        20s);
    if (!offered) dump_controls(s);
    ASSERT_TRUE(offered) << c.name;

    ASSERT_EQ(s.run->simctl(QString::fromUtf8(c.radio)).out, "ok");
    const long before = frames_written(s);
    ASSERT_GE(before, 0);
    if (c.job == Job::strength || c.job == Job::power) {
        click_at(s.desktop, control->centre());
        press_keys(s.desktop, {"Down"});
    } else {
        click_at(s.desktop, control->centre());
    }
    ASSERT_TRUE(wait_until([&] { return frames_written(s) > before + 3; }, 20s)) << "the job is under way";
    ASSERT_FALSE(s.run->wait_for_window().isEmpty());

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(s.run->close_at_once_and_wait(20s), 0) << "ends by itself with exit code 0";
    std::printf("closed during the %s: the process ended %.1f s after the close\n", c.name, timer.elapsed() / 1000.0);
    const QString log = s.run->log_text();
    EXPECT_FALSE(log.contains(QString::fromUtf8(c.ran_to_end))) << "the job did not run out its retries:\n"
                                                                 << log.right(3000).toStdString();
    EXPECT_TRUE(skeleton_saved(s.work)) << "the settings file is whole, with the change before the close";
}

TEST(Journey, ClosingDuringTheLedColourOverALostRadioEndsIt) {
    close_during_job({"LED colour over a lost radio", Job::led, "radio_set_loss 1.0", "LED颜色设置失败:["});
}

TEST(Journey, ClosingDuringTheLedColourWithMissingRepliesEndsIt) {
    // The trackers hear every colour; only the receiver's replies are missing, so the job ran out its passes
    // and then reported success.
    close_during_job({"LED colour with missing replies", Job::led, "set_reply_mode missing", "更新RGB完成"});
}

TEST(Journey, ClosingDuringAnAntiMagneticStrengthChangeOverALostRadioEndsIt) {
    close_during_job({"anti-magnetic strength over a lost radio", Job::strength, "radio_set_loss 1.0", "同步传感器配置失败"});
}

TEST(Journey, ClosingDuringAnAntiMagneticStrengthChangeWithMissingRepliesEndsIt) {
    close_during_job({"anti-magnetic strength with missing replies", Job::strength, "set_reply_mode missing", "同步传感器配置失败"});
}

TEST(Journey, ClosingDuringARadioPowerChangeOverALostRadioEndsIt) {
    close_during_job({"radio power over a lost radio", Job::power, "radio_set_loss 1.0", "同步传感器配置失败"});
}

}  // namespace
}  // namespace tarvix::journey
