// The motion export: a captured take as a VMD motion file with one bone key
// per frame for each of 21 MMD bones.
//
// Input, F frames (F may be 0): the local rotation of each of the first 22
// SMPL joints as a unit quaternion (x, y, z, w), where joint 9 holds the
// combined rotation of joints 6 and 9 and joint 6 is not read, and the root
// location in metres. Frame numbers are the row indices; the file carries no
// frame rate.
//
// Runs on the caller's thread (the pose manager's export pool) and keeps no
// state; two exports are independent.
#pragma once

#include "formats/importer/pmx/pmx.h"
#include "formats/importer/vmd.h"
#include "formats/result.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tarvix::vmd_export {

// Metres per MMD length unit: the PMX unit's scale, which VMD shares.
using pmx::mmd_scale;

inline constexpr std::size_t pose_joint_count = 22;

using Quaternion = std::array<double, 4>;                    // x, y, z, w
using FramePose = std::array<Quaternion, pose_joint_count>;  // SMPL joint order
using RootPosition = std::array<double, 3>;                  // metres

// MMD bone name of each input joint; empty for joint 6 (spine2), which has
// no bone of its own.
extern const std::array<std::string_view, pose_joint_count> pose_bones;

// Builds the document (model name "tarvix_vmd_animation") and saves it to
// `filepath`. Fails before the file is touched when `position` holds fewer
// rows than `pose_data_local`; a failed save leaves an existing file as it
// was.
Result<void> export_vmd(const std::filesystem::path& filepath, const std::vector<FramePose>& pose_data_local,
                        const std::vector<RootPosition>& position);

// The bone section: the 21 bones in joint order, F keys each. Mirrors the z
// axis (root z and rotation x, y negated), applies the fixed arm corrections,
// keeps consecutive rotations on one hemisphere and divides the root
// location by `scale`.
Result<vmd::BoneAnimation> export_bone_animation(const std::vector<FramePose>& pose_data_local,
                                                 const std::vector<RootPosition>& position, double scale = 1.0);

// `curr_q` or its negation, whichever is nearer to `prev_q` (a tie keeps
// `curr_q`). Both in the same component order.
Quaternion minRotationDiff(const Quaternion& prev_q, const Quaternion& curr_q);

// Bezier control points ((x1, y1), (x2, y2)) of one interpolation curve.
using ControlPoints = std::array<std::array<std::int8_t, 2>, 2>;

// The 64 interpolation bytes of a bone key from the curves of the X, Y and Z
// translation and of the rotation.
std::vector<std::int8_t> getVMDBoneInterpolation(const ControlPoints& x_axis, const ControlPoints& y_axis,
                                                 const ControlPoints& z_axis, const ControlPoints& rotation);

}  // namespace tarvix::vmd_export
