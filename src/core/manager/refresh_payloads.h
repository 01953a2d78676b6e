// What one refresh pass computes before it hands anything to the window: the
// tracker figures picked by node id, the selected tracker's detail record,
// the gesture action of a chest double tap, the version and headset texts,
// the SteamVR status dot, the receiver watch's decision, the skeleton
// message's checks and the tracker-settings adoption.
//
// Pure functions of their arguments; any thread.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/common/device_status.h"
#include "core/common/hardware_view.h"
#include "core/drive/device_maintenance.h"
#include "core/platform/serial_ports.h"
#include "core/zelvo_worker/zelvo_records.h"
#include "formats/ordered_json.h"
#include "formats/result.h"

namespace tarvix::refresh {

// ---- trackers

// The entries of a per-node list at the alive ids, in the alive order. An id
// beyond the list fails (the engine answered a shorter list).
Result<std::vector<double>> pick_by_node(const std::vector<double>& per_node, const std::vector<int>& alive_nodes);

// A slow-update record younger than this (strictly) counts as live.
inline constexpr double kRecordFreshS = 2.0;

// The detail record of the selected slot `node_id` from its slow-update
// record at wall-clock time `now`: the record's figures when it is fresh,
// the offline figures otherwise. The battery comes from the per-node list,
// and an id beyond it fails.
Result<hardware_view::PanelInfo> panel_info(int node_id, const std::optional<SlowUpdateMsg>& record,
                                            const std::vector<double>& battery_percent, double now);

// ---- chest double tap

enum class GestureAction { none, vr_calibrate_sensor_space, pose_calibrate, vmc_reset };
// In VR mode (radio_VR checked and SteamVR linked) bit 1 starts the heading
// calibration, else bit 2 the pose calibration; outside it bit 4 resets the
// position, else bit 8 the pose calibration. Codes of 0 and below do nothing.
GestureAction gesture_action(int code, bool vr_mode);

// ---- versions, SteamVR, headset

// "v_7".
QString version_text(std::int64_t version);
// label_15's new text: all positive versions of this pass in ascending
// order joined by ",", when the pass sees a version the previous one did not
// and at least one is positive; otherwise none (the label stays).
std::optional<QString> bin_versions_label(const std::set<std::int64_t>& versions,
                                          const std::set<std::int64_t>& last);

// A driver status code is acted on when it is positive and differs from the
// last one acted on; only code 1 is shown to the user.
struct PathFailedStep {
    bool record = false;
    bool toast = false;
};
PathFailedStep path_failed_step(std::int64_t path_failed, std::int64_t last_recorded);

// connect_status_icon_2's style: "background:rgb(0,255,38);border-radius: 10px;"
// or "background:gray;border-radius: 10px;".
QString vr_status_dot_style(bool vr_connect);

// A number with `decimals` decimals as Python's format writes it: the exact
// value rounded to nearest, ties to even, the sign kept on zero ("-0.0").
QString fixed_text(double value, int decimals);
// label_86, label_87, label_85 (one decimal) and label_93 (none) of the
// engine's headset answer; fewer than four values fail.
Result<std::array<QString, 4>> hmd_texts(const std::vector<double>& values);

// ---- receiver watch

inline constexpr char kReceiverSerial[] = "VUZOZIR";
// Whether a port carries exactly the receiver's USB serial number.
bool receiver_present(const std::vector<platform::SerialPortEntry>& ports);

enum class ReceiverWatch {
    none,       // "connecting", or connected with the receiver present
    lost,       // connected and the receiver gone: "disconnect", toast, labels
    available,  // not connected and the receiver present: "available", labels
    refresh,    // not connected and no receiver: labels only
};
ReceiverWatch receiver_watch(ConnectStatus status, bool connected, bool present);

// ---- skeleton messages

inline constexpr std::size_t kSkeletonDebugChars = 2000;
// The UTF-8 text of a message; bytes that are no UTF-8 fail.
Result<QString> decode_skeleton_message(std::span<const std::uint8_t> bytes);
// "got skeleton_data:\n", at most the first 2000 characters of the text, then
// the message's length in bytes on a line of its own.
QString skeleton_debug_line(const QString& text, std::size_t bytes);
// The message's object when its "tag" is "skeleton_update"; none for any
// other tag or none. Text that is not JSON, or JSON that is not an object,
// fails.
Result<std::optional<json::Value>> skeleton_update_object(const QString& text);

// ---- tracker settings adoption

struct TrackerSettings {
    int power_level = 0;
    int mag_strict_value = 0;
    bool use_legacy_ahrs = false;
    friend bool operator==(const TrackerSettings&, const TrackerSettings&) = default;
};
// Whether an alive id is missing from the last check's list.
bool has_new_tracker(const std::vector<int>& alive_nodes, const std::vector<int>& checked_alive_nodes);

struct SettingsCheck {
    maint::AdoptedSettings adopted;
    bool all_same = true;
    // The trackers disagree, or the first one's values lay outside the
    // controls' ranges: the synchronisation job writes the adopted values.
    bool submit_job = false;
};
// The first alive tracker's settings are the reference; `others` are the
// alive trackers that have a state record (the first may be among them).
SettingsCheck settings_check(const TrackerSettings& first, const std::vector<TrackerSettings>& others);

}  // namespace tarvix::refresh
