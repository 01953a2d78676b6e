// The body calibration's maths: the stillness test of a worn tracker, robust
// averages of the engine's sensor histories, the solve's geometry helpers,
// the sensor-to-segment rotation solve (live and earlier variant) with its
// arm symmetry correction, and the T-pose leg frame adjustment.
//
// Conventions: quaternions (w, x, y, z) in double precision, Hamilton
// products, q⁻¹ the true inverse. H(θ) = (cos θ/2, 0, 0, sin θ/2), a heading
// about the vertical axis. The solve's frame: z up, the wearer faces −x, +y is
// the wearer's right. Rotation vectors here keep the quaternion's sign: their
// angle lies in [0, 2π] (q and −q differ), unlike quat_to_rotation_vector.
//
// Everything is a pure function of its arguments, except that the functions
// reading the engine take a history reader (the engine worker's get_hist)
// and write the lines the calibration logs to standard output. They run on
// the calibration job's thread; none keeps state or takes a lock.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/drive/cal_geometry.h"
#include "core/drive/utils.h"
#include "core/zelvo_worker/zelvo_enums.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "formats/result.h"

namespace tarvix::cal {

inline constexpr int kSlots = 15;

// One tracker's newest history rows as the engine worker hands them:
// float32, time order with the newest row last; 4 columns (w, x, y, z) for
// quaternions, 3 (x, y, z) for every other kind.
using Hist = HistArray;

// The engine worker's get_hist(node_id, hist_type, hist_len); its errors end
// the calling operation with that error.
using HistReader = std::function<Result<HistArray>(int node_id, HistType hist_type, int hist_len)>;

// Tracker id -> place (slot 0..14, or 15 / 16 for the shoulders), applied in
// the order of its entries.
using ReplaceMap = std::vector<std::pair<int, int>>;

using SlotQuats = std::array<Quat, kSlots>;

// --- Stillness test ---

// Per-tracker measurements of the stillness wait, indexed by tracker id.
struct StillnessLists {
    std::array<double, kSlots> acc_norm;  // 1 / |robust mean acceleration|
    std::array<double, kSlots> mag_norm;  // 1 / |robust mean magnetic field|
    std::array<Vec3, kSlots> gyro_value;  // robust mean angular rate
    StillnessLists() { acc_norm.fill(1.0); mag_norm.fill(1.0); gyro_value.fill(Vec3{0, 0, 0}); }
};

// Per-column mean of the sorted middle share [n/5, 4n/5) of columns 0..2; a
// column whose share is empty (fewer than two rows) gives 0.
Vec3 get_axis_stable_avg(const Hist& v);
// Largest rotation angle (radians, in [0, 2π], not folded) between
// successive rows; 0 for fewer than two rows.
double check_quat_max_diff(std::span<const Quat> all_q);
// Whether tracker `node_id` stood still over the last `check_time` seconds;
// writes its entries of `lists` as it goes. A history too short to examine
// (fewer than 41 rows of any kind read, or the wrong width) is not still. A
// zero robust mean leaves the factor at 1.0. `out` receives the
// "node acc diff is:" line (standard output when null).
Result<bool> check_node_stable_on_body(const HistReader& get_hist, int node_id, StillnessLists& lists, double check_time = 2.0,
                               std::ostream* out = nullptr);

// --- Robust averages ---

// The q-quantile of `values` by linear interpolation between order
// statistics; `values` must not be empty. A NaN among them gives NaN.
double quantile(std::vector<double> values, double q);

struct StableAvg {
    std::vector<float> mean;            // row width, float32
    std::vector<bool> select_indexes;   // rows inside the length band
};
// Mean of the rows whose length lies in the [0.2, 0.8] quantile band (both
// inclusive). Width other than 3 or 4, or no rows, fails; a band without rows
// gives a zero vector.
Result<StableAvg> get_stable_avg(const Hist& data);
// 100 × the robust mean row length, truncated; fewer than 3 rows take the
// first row's length. No rows fails; a sample that is no number gives 0.
Result<int> get_stable_mag_norm(const Hist& data);

// One robust sample per body slot, read for every alive tracker and moved by
// the replacement map (a key outside 0..14 or a place outside 0..16 fails).
Result<SlotQuats> get_last_stable_quat(const HistReader& get_hist, std::span<const int> alive_nodes,
                                       HistType value_type, const Quat& default_v, int hist_len,
                                       const ReplaceMap& replace_config);
Result<std::array<double, kSlots>> get_last_stable_value_norm(const HistReader& get_hist,
                                                              std::span<const int> alive_nodes, HistType value_type,
                                                              double default_v, const ReplaceMap& replace_config);
Result<std::array<std::vector<float>, kSlots>> get_last_stable_value(const HistReader& get_hist,
                                                                     std::span<const int> alive_nodes,
                                                                     HistType value_type,
                                                                     const std::vector<float>& default_v,
                                                                     const ReplaceMap& replace_config);

// --- Geometry helpers of the solve ---

// heading_quat, rotation_vector and rotate_unit: cal_geometry.h.

// (H(ucs_r)·end)·(H(ucs_r)·start)⁻¹, as the quaternion or its rotation vector.
Quat cal_rotation(double ucs_r, const Quat& start, const Quat& end);
Vec3 cal_rotation_vector(double ucs_r, const Quat& start, const Quat& end);
// Row i of `v` rotated by u[i], in single precision; differing counts fail.
Result<std::vector<Vec3f>> rotate_vector(std::span<const Quat> u, std::span<const Vec3f> v);
// `arr` divided by (its Euclidean norm over all elements + 1e-7).
std::vector<double> norm_arr(std::span<const double> arr);
// The heading that turns the horizontal projection of q's z axis onto −x.
double calculate_rotation_like_root(const Quat& q);

using Block = std::array<Vec3, 4>;
using BlockF = std::array<Vec3f, 4>;
// The per-candidate motion record of the eight limb slots (arm block 9, 11,
// 10, 12; leg block 1, 3, 2, 4): entry [k][j] for candidate k, block row j.
struct MotionRecord {
    std::vector<BlockF> arm_vt, arm_vs, leg_vs;  // predicted directions
    std::vector<Quat> ucs_i;                     // H(θk)
    std::vector<Block> arm_rt, arm_rs, leg_rs;   // rotation vectors
};
MotionRecord get_a2t_a2s(std::span<const double> all_ucs_r, const SlotQuats& apose, const SlotQuats& tpose,
                         const SlotQuats& spose, const BlockF& arm_norm_vectors, const BlockF& leg_norm_vectors);
// The solve's A-pose direction tables, in the solve's frame.
BlockF apose_arm_norm_vectors();
BlockF apose_leg_norm_vectors();

// Wrap-aware average of candidate indices 0..k-1, one per row; each row is
// unwrapped against its own first entry.
std::vector<int> get_id_avg(const std::vector<std::vector<int>>& r_id, int k, bool remove_min_max = true);
// Wrap-aware mean of headings, in [−π, π); the divisor with remove_min_max is
// 2 whatever the count. The table form reduces each row (unwrapped against
// its own first entry).
double get_r_avg(std::span<const double> rotations, bool remove_min_max = true);
std::vector<double> get_r_avg(const std::vector<std::vector<double>>& rotations, bool remove_min_max = true);
// Mirror across the x–z plane (w, −x, y, −z); conjugates (w, −x, −y, −z).
std::vector<Quat> get_left_as_right(std::span<const Quat> q);
std::vector<Quat> inverse_array(std::span<const Quat> q);
// Shorter-arc slerp from a (weight 0) to b (weight 1).
Quat slerp(const Quat& a, const Quat& b, double tau);

// --- The solve ---

struct SolveInput {
    SlotQuats apose, tpose, spose;
    std::vector<int> alive_nondes;      // worn slots after replacement
    std::vector<int> shoulder_origin;   // slots whose tracker serves a shoulder
    std::array<double, kSlots> apose_mag;  // µT, 1.0 without data
    bool symmetry_mode = true;
    std::optional<SlotQuats> b_pose;
};
struct SolveResult {
    SlotQuats global_ucs_i;  // heading corrections H(global_ucs_r[s])
    SlotQuats t_pose_ucs;    // T-pose references
    std::array<float, kSlots> global_ucs_r;  // the headings, radians
};
// The live solve (with the arm symmetry correction) and the earlier variant
// (with the arm yaw correction). A foot or hand worn with none of its
// reference slots worn fails with "please check nodes connection!" (hands
// without the exclamation mark); no alive upper-body slot fails as well.
Result<SolveResult> calculate_rucs_sensor_space_v2(const SolveInput& in);
Result<SolveResult> calculate_rucs_sensor_space_v1(const SolveInput& in);

// Rewrites t_pose_ucs entries 9..12 (and 13, 14 when both hands are alive)
// from the arms' A, T and S samples; run by the solve when 9 and 10 are worn.
void correct_arm_tpose(const SlotQuats& global_ucs_i, const SolveInput& in, SlotQuats& t_pose_ucs);

// --- T-pose leg frame adjustment ---

// tpose_ucs_i[1..4] = (Rx(±angle)·origin_t_pose_ucs[1..4])⁻¹ for the upper
// and lower leg angles in whole degrees; fails without a finished calibration
// (no origin_t_pose_ucs), leaving tpose_ucs_i unchanged.
Result<void> change_tpose_ucs_legs(const std::optional<SlotQuats>& origin_t_pose_ucs, SlotQuats& tpose_ucs_i,
                                   int up_leg_distance_angle, int down_leg_distance_angle);

// --- Magnetometer calibration ---

// An ellipsoid fitted to raw magnetometer samples: its centre (the hard-iron
// offset), the symmetric matrix that maps it onto a sphere of radius
// min(radii) (the soft-iron correction), its radii along the principal axes
// `evecs` (columns, in the order of `radii`) and the quadric's coefficients
// v[0]x² + v[1]y² + v[2]z² + 2v[3]xy + 2v[4]xz + 2v[5]yz + 2v[6]x + 2v[7]y +
// 2v[8]z = 1. All in the samples' units, double precision.
struct EllipsoidFit {
    Vec3 center{};
    Mat3 comp{};
    Vec3 radii{};
    Mat3 evecs{};
    std::array<double, 9> v{};
};
// Algebraic least-squares fit (solved by QR in double precision). Fails with
// invalid_argument for a width other than 3 and with malformed when the
// samples do not fix the nine coefficients (fewer than nine, or on a plane).
// A quadric that is no ellipsoid gives NaN radii, as the fit's maths do.
Result<EllipsoidFit> ellipsoid_fit(const Hist& origin_mat);
// Whether a fit can serve as a tracker's calibration: every number finite,
// every radius positive and the longest at most `max_ratio` times the shortest.
bool ellipsoid_fit_usable(const EllipsoidFit& fit, double max_ratio = 3.0);
// Each sample minus `offset`, multiplied by `transform_pos`, except that an
// axis whose difference is negative takes its column from `transform_neg`.
std::vector<Vec3f> calculate_transformed_value(std::span<const Vec3f> origin_value, const Mat3& transform_pos,
                                               const Mat3& transform_neg, const Vec3& offset);

}  // namespace tarvix::cal
