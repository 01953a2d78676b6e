// What the pose manager's computations need of the program around them: the
// reporting path, the voice player, the calibration guide, the tracker names
// and the engine side (worker, command driver, settings, device status,
// clock). The window implements the interfaces with toasts, Qt Multimedia and
// the hardware panel; tests hand in fakes. Nothing here touches a widget.
//
// Threads: the calibrations call every interface from their pool thread; the
// reporter and the guide must accept calls from any thread (they only queue
// signals to the GUI thread). The voice player is driven from one calibration
// thread at a time.
#pragma once

#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <utility>
#include <vector>

#include "core/common/global_thread.h"
#include "core/common/job_stop.h"
#include "core/drive/radio_link.h"
#include "core/drive/utils.h"

namespace tarvix {

class Config;
class DeviceStatus;
class ReadUtil;
class ZelvoWorker;

// Message levels of toasts and log lines (the values of the window's MsgType).
enum class MsgLevel : int { Info = 0, Suc = 1, Warn = 2, Error = 3 };

// show_toast_and_log: a toast and a log line of the same message.
class PoseReporter {
public:
    virtual ~PoseReporter() = default;
    virtual void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration = 5000,
                                    const QString& help_link = {}) = 0;
};

// The log half of show_toast_and_log: `msg` at the level's logger method
// (Warn warning, Suc suc, Info info, anything else error), an empty link none.
void log_at_level(MsgLevel level, const QString& msg, const QString& help_link);

// MP3 playback of the voice prompts.
class VoicePlayer {
public:
    enum class Init {
        ok,
        player_error,  // the player's own failure (no audio output, no media): reported
        other_error,   // anything else: passed over silently
        stopped,       // `stop` ended the job while the player was being made ready
    };
    virtual ~VoicePlayer() = default;
    // Whether prompts can be played. May wait for the player to be made ready,
    // until `stop` ends the job that asks.
    virtual Init init(const JobStop& stop) = 0;
    virtual void set_volume(double volume) = 0;
    virtual void load(const QString& path) = 0;
    virtual void play() = 0;
    virtual bool playing() = 0;
};

// The calibration guide over the 3D view.
class CalibrationGuide {
public:
    virtual ~CalibrationGuide() = default;
    // 0 shows the guide; every step but -1 shows data/image/human_bg_<step>.png;
    // -1 hides the guide and clears its text.
    virtual void change_step_img(int step) = 0;
    virtual void update_cali_info(const QString& text) = 0;
    virtual void update_progress_bar(double fraction) = 0;  // 0 to 1 of the bar's width
};

// The display name of a tracker place 0..14 in the interface language.
using NodeNamer = std::function<QString(int place)>;

// The orientation-reset payload: tracker id -> (acceleration norm, magnetic
// norm), in the order the calibration measured them.
using NodeResetData = std::vector<std::pair<int, std::pair<float, float>>>;

// Everything the calibrations run on. References outlive the context.
struct PoseContext {
    ReadUtil& driver;
    ZelvoWorker& worker;
    Config& settings;
    const DeviceStatus& dst;
    DriverClock clock;  // the sleeps of the procedures and the gate's steady clock
    PoseReporter& reporter;
    VoicePlayer& voice;
    CalibrationGuide& guide;
    NodeNamer node_name;
    QString default_lang;                       // stands in for the language "auto"
    std::filesystem::path work_dir{"."};        // the calibration dumps go below it
    std::ostream* out = nullptr;                // plain diagnostic lines; null: standard output
};

// Waits for the voice prompt to end, polling every 0.05 s of the clock; it
// gives up after `limit` seconds (a player that never reports the end) and
// at once at a stop of the job.
inline constexpr double kPromptLimit = 30.0;
void wait_for_prompt(const PoseContext& ctx, const JobStop& stop, double limit = kPromptLimit);

// A tracker that stops sending empties its histories, and a calibration
// fails on the first sample it cannot take. The toast's text that names the
// trackers of `before` the engine no longer lists alive; empty when none
// went or the engine cannot tell.
QString trackers_lost_text(const PoseContext& ctx, const std::vector<int>& before);

// The "log" translation of a source text.
QString tr_log(const char* source);

// Plain text of a list: "[" items ", " "]", texts in single quotes.
QString list_text(const std::vector<int>& items);
QString list_text(const std::vector<QString>& items);

// The voice prompt of `stem` ("data/voice/start_cal") in the language of the
// setting `language` ("auto": `default_lang`): stem, suffix, ".mp3".
QString voice_file(const QString& stem, const QString& language, const QString& default_lang);

}  // namespace tarvix
