// The gate every calibration start passes: a connected receiver, a link up
// for 4 seconds (on the steady clock, so a wall clock set back or forward
// changes nothing), and no alive tracker below the lowest firmware version;
// and the VR heading calibration's own start conditions. Each refusal tells
// the user why (warning toast and log line).
//
// Threads: the GUI thread, where the calibration entries run; the engine
// queries are made from there.
#pragma once

#include "core/manager/pose_services.h"
#include "core/manager/pose_settings_push.h"
#include "formats/result.h"

namespace tarvix {

struct GateResult {
    bool ok = false;
    bool show_log_window = false;  // the firmware refusal: switch the Log Window on (SwitchButton_14)
};

// Seconds the link must have been up before a calibration may start.
inline constexpr double kSettleSeconds = 4.0;

Result<GateResult> check_connection(const PoseContext& ctx);
Result<GateResult> check_firmware_version_satisfied(const PoseContext& ctx, int min_version = 4);
// The gate, then the SteamVR link, then a finished body calibration.
Result<GateResult> vr_calibration_may_start(const PoseContext& ctx, const PoseState& state);

}  // namespace tarvix
