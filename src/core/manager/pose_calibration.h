// The guided body calibration: the job around it (announce, freeze the
// engine's output, report an unexpected failure, release, close the guide)
// and the sequence itself (replacement map, wearing and mode checks, voice,
// stillness wait, orientation reset, fusion mode, A/T/S/B poses, headset
// height, magnetic checks, the solve, the leg angles, the hand-over to the
// engine and the report).
//
// The sequence sends the engine and the trackers what it must as it goes
// (replacement map, switches, model, fusion modes, orientation reset), and
// the pose manager keeps the replacement map and the reset norms as they are
// sent, so it always holds what the engine and the trackers hold. Its
// results (rotation tables, the other calibration attributes, the height and
// leg settings) are published only after its last step, whole, through
// SettingsPush::publish_and_push: a calibration that ends early or fails
// leaves every earlier result in force. A push the engine fails after the
// publication is reported as such; the results stay. A close of the program
// ends it at its next wait, likewise without publishing.
//
// Threads: one pose-manager pool thread runs the job and blocks in the
// sleeps of the context's clock, the prompts and the radio round trips.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/drive/cal_analyse.h"
#include "core/drive/cal_util.h"
#include "core/manager/pose_services.h"
#include "core/manager/pose_settings_push.h"
#include "formats/result.h"

namespace tarvix {

// (display name, value) of the first entry holding the largest (or smallest)
// value; (none, 0) for an empty map. NaN values never win.
std::pair<std::optional<QString>, double> node_get_nv(const std::vector<std::pair<int, double>>& node_dict,
                                                      const NodeNamer& node_name, bool max_ = true);

class BodyCalibration {
public:
    struct Hooks {
        // Hands a job to the pose manager's pool (the delayed closing).
        std::function<void(std::function<void()>)> submit;
        // Releases the panel lock (through the hub).
        std::function<void()> enable_all;
    };

    BodyCalibration(PoseContext& ctx, SettingsPush& push, PoseState& state, Hooks hooks);

    // The job: mode 0 standard, 1 advanced. Whatever happens inside, the
    // freeze switches are released and the closing is submitted. A stop of
    // the job ends it at its next wait or radio step: the close silently,
    // the lost receiver with that cause alone.
    void pose_calibrate_async(int mode);
    // The sequence under `stop`. True when it ran to its end, false when a
    // check or the stop ended it (its toast shown); an error is an
    // unexpected failure for the job.
    Result<bool> pose_calibrate_async_exec(JobStop& stop, const QString& title, int mode);
    // Waits `delay_ms`, hides the guide, releases the panel lock.
    void close_cali_panel_delay(int delay_ms = 3500);

    // The developer's dump of the newest histories and the tables in force,
    // "temp_dump_click_data" below the working folder.
    Result<void> save_data();

private:
    struct Run;
    Result<bool> sequence(Run& run);
    // True when trackers of the run stopped sending and the user was told.
    bool told_trackers_lost(const Run& run, std::string_view failure);
    bool replacement_and_wearing(Run& run);
    Result<bool> ai_engine_and_headset(Run& run);
    Result<bool> stillness_and_reset(Run& run);
    Result<bool> capture(Run& run);
    Result<void> solve_and_publish(Run& run);

    // False when the close ended it.
    bool wait_for_action(const Run& run, const std::optional<QString>& audio_path, const QString& pose_name,
                         std::optional<int> step = std::nullopt);
    void set_finish();
    void play(const Run& run, const QString& path);
    // False once the run's job is stopped (the sleep is cut short then).
    bool sleep(double seconds) const { return stop_->sleep(ctx_.clock.sleep, seconds); }
    bool running() const { return !stop_->ended(); }
    void toast(const QString& title, const QString& msg, MsgLevel level, const QString& help = {}) const;
    QString voice(const char* stem) const;

    PoseContext& ctx_;
    SettingsPush& push_;
    PoseState& state_;
    Hooks hooks_;
    // The stop of the run under way (one at a time: the panel lock).
    JobStop* stop_ = nullptr;
};

}  // namespace tarvix
