// The VR heading calibration: trackers and headset made to agree on
// "forward" while the wearer stands still. It resets the trackers whose
// magnetic field reads as at their calibration, straightens the waist,
// chest and headset for a strap or headset worn tilted sideways, searches
// the heading of every worn tracker of the waist, legs, feet and chest
// against the headset, optionally chooses new headings for both upper arms,
// and hands the corrected tables to the engine in one call.
//
// It works on a copy of the command driver's two tables and publishes the
// copy whole, under the settings push's lock, just before the engine call: a
// run that fails on the way, or that a close of the program ends at one of
// its waits, leaves the tables in force as they were.
//
// Frames: the sensor world frame (z up) of the tables and the trackers, and
// the body frame (x left, y up, z forward); B turns (w, x, y, z) of the first
// into (w, -y, z, -x) of the second.
//
// Threads: the procedure runs on one pose-manager pool thread.
#pragma once

#include <QString>

#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/manager/pose_services.h"
#include "core/manager/pose_settings_push.h"
#include "formats/result.h"

namespace tarvix {

// The two per-place tables a heading calibration works on (15 entries each).
struct HeadingTables {
    std::vector<Quat> reference_ucs;
    std::vector<Quat> tpose_ucs_i;
};

// B, and its inverse.
Quat convert_sensor_space_to_smpl_space(const Quat& r);
std::vector<Quat> convert_sensor_space_to_smpl_space(std::span<const Quat> r);
Quat convert_smpl_space_to_sensor_space(const Quat& r);

// B(reference_ucs[node] ⊗ sensor_r ⊗ tpose_ucs_i[node]).
Quat get_new_global_r_by_sensor_r(const HeadingTables& t, int node, const Quat& sensor_r);

// One step of the heading search: the best of center - search_range,
// center, center + search_range (degrees; ties to the earliest).
double get_head_angle_for_single_node_v1_(const HeadingTables& t, int node, const Quat& sensor_r,
                                          const Quat& compensate_r, const Quat& ref_r_inverse, double center,
                                          double search_range);
// The coarse-to-fine search: Z(centre) after the steps of 360, 180, ... degrees
// down to 0.35; no value when the tracker's x axis is steeper than 0.7
// against the reference (the caller keeps its reference).
std::optional<Quat> heading_search(const HeadingTables& t, int node, const Quat& global_r, const Quat& sensor_r,
                                   const Quat& ref_r, const Quat& extra_compensate_r);

// The upper arms' new references among 360 whole-degree headings; an arm
// without an admissible heading keeps its reference. Diagnostic lines go to `out`.
std::pair<Quat, Quat> get_arm_r(const HeadingTables& t, const Quat& chest_r, const Quat& sensor_left_arm,
                                const Quat& sensor_right_arm, std::ostream& out);

class VrHeadingCalibration {
public:
    VrHeadingCalibration(PoseContext& ctx, SettingsPush& push, PoseState& state, std::function<void()> enable_all);

    // The job top: runs the procedure under a stop of its own, reports a
    // failure (a lost receiver as that cause alone), always releases the
    // panel lock.
    void vr_calibrate_sensor_space_();
    // The procedure; a stop ends it at its next wait or radio step, an error
    // is a failure for the job top.
    Result<void> vr_calibrate_sensor_space_async(JobStop& stop);

    // The search with its warning: the tracker that faces wrong keeps its reference.
    Quat get_head_angle_for_single_node_v1(const HeadingTables& t, int node, const Quat& global_r, const Quat& sensor_r,
                                           const Quat& ref_r, const Quat& extra_compensate_r);

private:
    PoseContext& ctx_;
    SettingsPush& push_;
    PoseState& state_;
    std::function<void()> enable_all_;
    std::vector<int> alive_nodes_;  // the trackers of the run under way
};

}  // namespace tarvix
