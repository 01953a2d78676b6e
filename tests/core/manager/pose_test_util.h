// The pose manager's computations on the simulated engine: the real worker,
// command driver and settings with stepped clocks, and fakes for what the
// window provides (reporting, voice, the calibration guide, tracker names).
// The fake guide has the wearer follow the calibration's prompts, as a user
// would.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/drive/PoseDriveTemp.h"
#include "core/drive/radio_sim_test_util.h"
#include "core/manager/pose_calibration.h"
#include "core/manager/pose_services.h"
#include "core/manager/pose_settings_push.h"

namespace tarvix::testing {

// Radians per degree, for the pose tests' angles (one definition: the tests
// are compiled in batches, where two of their own would clash).
inline constexpr double deg = std::numbers::pi / 180.0;

struct ToastRecord {
    QString title, msg;
    MsgLevel level;
    int duration;
    QString help;
    double at = 0;  // the reporter's clock when it came
};

class FakeReporter : public PoseReporter {
public:
    void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                            const QString& help_link) override;
    std::vector<ToastRecord> toasts() const;
    // The toasts whose text begins with `prefix`.
    std::vector<ToastRecord> starting(const QString& prefix) const;
    bool has_level(MsgLevel level) const;
    std::function<double()> now;  // stamps each toast; none: 0

private:
    mutable std::mutex lock_;
    std::vector<ToastRecord> toasts_;
};

class FakeVoice : public VoicePlayer {
public:
    // As the real player: a stop that came while it was being made ready ends the wait as a stop.
    Init init(const JobStop& stop) override {
        if (on_init) on_init();
        return stop.ended() ? Init::stopped : init_result;
    }
    void set_volume(double v) override { volume = v; }
    void load(const QString& path) override { loaded.push_back(path); }
    void play() override {
        ++plays;
        busy_polls = polls_per_prompt;
    }
    bool playing() override {
        if (on_poll) on_poll();
        return busy_polls-- > 0;
    }

    Init init_result = Init::ok;
    int polls_per_prompt = 0;  // playing() answers true this often after each play()
    std::function<void()> on_poll;  // called at every playing()
    std::function<void()> on_init;  // called as init() waits (a receiver pulled, a close)
    double volume = 0.0;
    std::vector<QString> loaded;
    int plays = 0;
    int busy_polls = 0;
};

class FakeGuide : public CalibrationGuide {
public:
    void change_step_img(int step) override {
        steps.push_back(step);
        if (on_step) on_step(step);
    }
    void update_cali_info(const QString& text) override { texts.push_back(text); }
    void update_progress_bar(double fraction) override { progress.push_back(fraction); }

    std::function<void(int)> on_step;
    std::vector<int> steps;
    std::vector<QString> texts;
    std::vector<double> progress;
};

// The English place names of the hardware panel, for the messages.
QString place_name(int place);

double quat_angle(const Quat& a, const Quat& b);
double wrap(double a);
// The heading about the vertical of a rotation that is (nearly) a heading.
double heading_of(const Quat& q);

class PoseSimTest : public RadioSimTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The wearer takes `pose` now.
    void take(int pose);
    // Runs the calibration job with `mode` (0 standard, 1 advanced).
    void calibrate(int mode);
    // The wearer's truth of tracker `node`: its heading offset, and its
    // T-pose reference (mounting after the T-pose segment; A-pose for the torso).
    double truth_heading(int node);
    Quat truth_reference(int node);
    std::vector<std::string> log_lines() const;
    bool logged(const QString& part) const;

    std::uint64_t seed = 0x5EED;  // set before SetUp to draw another world
    const WearerControl& wearer = wearer_control();
    QTemporaryDir work;
    std::unique_ptr<Config> settings;
    DeviceStatus dst;
    std::unique_ptr<PoseDriver> pose_driver;
    PoseState state;
    std::atomic<bool> radio_vr{false};
    std::vector<QByteArray> preview;  // what the push queued for the 3D preview
    FakeReporter reporter;
    FakeVoice voice;
    FakeGuide guide;
    std::ostringstream out;
    // The window's close as the running jobs see it (TearDown opens the program again).
    static void close_window() { begin_closing(); }
    std::unique_ptr<PoseContext> ctx;
    std::unique_ptr<SettingsPush> push;
    std::unique_ptr<BodyCalibration> cal;
    int enabled = 0;          // enable_all calls
    int freeze_seen = -1;     // the pose freeze switch as the A-pose prompt found it

private:
    QObject log_context_;
    mutable std::mutex log_lock_;
    std::vector<std::string> log_lines_;
};

}  // namespace tarvix::testing
