// Moving the trackers and the receiver between the two radio channels: the
// click-count gate before the first change of a run, the channel the
// receiver reports, the change job and the enabled state of the two channel
// buttons.
//
// Threads: the gate and channel_change_wanted run on the GUI thread (the
// buttons' slots); the job on a pool thread; update_freq_change_button on
// the refresh thread and at the job's end. The shared fields are the
// controller's atomics; widgets are reached through ChannelIo's hub call.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/manager/controller_fields.h"
#include "core/manager/pose_services.h"
#include "formats/result.h"

namespace tarvix {

class JobStop;
class ReadUtil;

// While this file exists the gate is open (its content is not read).
inline constexpr const char* kSkipFreqCheckMarker = "data/__skip_freq_check__.txt";
inline constexpr const char* kFreqChangeHelp = "/QA/#freq_change_note";

struct ChannelIo {
    // The receiver's frequency set; no value when the engine gives no valid one.
    std::function<Result<std::optional<std::array<int, 4>>>()> get_host_freq;
    std::function<Result<std::vector<int>>()> get_alive_nodes;
    // The driver's two-stage change: (0, "") or (1 / 10, its text).
    std::function<Result<std::pair<int, std::string>>(JobStop& job, const std::vector<int>& freq,
                                                      const std::vector<int>& alive)>
        update_freq;
    // Title "reset" unless given; `duration` and `help_link` as the notice needs.
    std::function<void(const QString& title, const QString& text, MsgLevel level, int duration, const QString& help_link)>
        notice;
    std::function<void(const QString& name, bool enabled)> update_enable;
};

// Fills the engine and radio half of `io` from the driver and its engine worker.
void bind_driver(ChannelIo& io, ReadUtil& driver);

struct ChannelFields {
    std::atomic<int>& freq_ch_check_time;  // gated clicks that still end in the warning
    std::atomic<int>& last_channel;        // the code the buttons were last set for
    std::atomic<bool>& updating_channel;   // a change job has been accepted and not finished
};

// The controller's own fields of the channel change.
inline ChannelFields channel_fields(ControllerFields& f) {
    return {f.freq_ch_check_time, f.last_channel, f.updating_channel};
}

// "Not connected to the receiver, modification failed!", translated.
QString channel_not_connected_text();

// The gate: true to go on. Closed while the counter is above 0: the warning
// with the count, and the counter lowered.
bool check_freq_times(const ChannelIo& io, std::atomic<int>& freq_ch_check_time, bool marker_exists);

// -1, 0, 1 or 10 (maint::detect_channel) of the receiver's set now.
Result<int> detect_channel(const ChannelIo& io);

// A click of the button to channel `target` (0 or 1) with the receiver
// connected: the gate, the current channel and its notices. True when the
// change is to start (the caller sets updating_channel, disables both
// buttons and submits update_freq_exec).
Result<bool> channel_change_wanted(const ChannelIo& io, ChannelFields& fields, bool marker_exists, int target);

// A last_channel no detection gives: the buttons are not set for any channel.
inline constexpr int kButtonsUnset = -2;

// The change job: the driver's change, its notices, then the buttons forced
// from a fresh detection and updating_channel cleared, whatever happened.
// When that detection fails, last_channel becomes kButtonsUnset, so the next
// update_freq_change_button sets the buttons.
void update_freq_exec(const ChannelIo& io, JobStop& stop, ChannelFields& fields, const std::vector<int>& new_freq);

// The two buttons for the channel now, when it changed since the last call
// (or when forced); never while a change runs unless forced.
Result<void> update_freq_change_button(const ChannelIo& io, ChannelFields& fields, bool force_update = false);

}  // namespace tarvix
