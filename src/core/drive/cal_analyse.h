// Leg angle analysis: the S-pose recording of the leg trackers turned into the
// side and up-down angles of the upper and lower legs, in whole degrees.
//
// Quaternions (w, x, y, z), Hamilton products. The rest directions of the leg
// segments are given in a frame whose y axis is sideways; the up-down angle is
// measured in its x–z plane. Plain functions without state; they run on the
// calibration job's thread. Files are relative to `work_dir` (the working
// folder): the dump "data/temp_hist_frames" and the marker "data/0001.txt".
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/drive/utils.h"
#include "formats/result.h"

namespace tarvix::cal {

// n rows (samples, newest last) by k columns (leg trackers) of quaternions.
struct QuatTable {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<Quat> values;  // row major
    const Quat& at(std::size_t r, std::size_t c) const { return values[r * cols + c]; }
};

struct LegAngles {
    std::optional<int> up_side, up_updown;  // absent with lower legs only
    int down_side = 0, down_updown = 0;
    friend bool operator==(const LegAngles&, const LegAngles&) = default;
};

// (side_angle, updown_theta) in radians of one leg segment whose averaged
// S-pose orientation is `r`.
std::pair<double, double> get_side_angle(const Quat& r, const Vec3& origin_vector, const Quat& ucs_r,
                                         const Quat& tpose_r);

// Columns are slots 1, 2, 3, 4, or with exactly two columns slots 3, 4. The
// lists hold at least slots 0..4. Fails when an angle is not a number (empty
// history, a mean of q and −q cancelling), or on too few columns or slots.
// The dump (written first, when asked) is best-effort: when it cannot be
// written the angles still come, and its error goes to `dump_error` (cleared
// otherwise) when one is given.
Result<LegAngles> analyse_a2s_pose(const QuatTable& hist_frames, std::span<const Quat> ucs_r_list,
                                   std::span<const Quat> tpose_ucs_i_list, bool dump_data = false,
                                   const std::filesystem::path& work_dir = ".",
                                   std::optional<Error>* dump_error = nullptr);

// The older analysis: per-row angles from the start of the motion on, in the
// order left upper, left lower, right upper, right lower leg. The dump goes to
// "temp/hist_frames".
using SideAngleRows = std::vector<std::pair<double, double>>;
Result<std::array<SideAngleRows, 4>> analyse_a2s_pose_bak(const QuatTable& hist_frames,
                                                          std::span<const Quat> ucs_r_list,
                                                          std::span<const Quat> tpose_ucs_i_list,
                                                          bool dump_data = false,
                                                          const std::filesystem::path& work_dir = ".");
// (start, end) rows of the motion, compared every fifth row.
std::pair<std::size_t, std::size_t> get_moving_frames(const QuatTable& q_list);
// Sum over the first two columns of the rotation angle from frame1 to frame2.
double get_frame_angle_diff(std::span<const Quat> frame1, std::span<const Quat> frame2);

}  // namespace tarvix::cal
