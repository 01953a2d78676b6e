/*
 * Turns tracker histories and calibration poses into a heading for each body slot and the T-pose
 * references built on it. Stillness checks and robust means come first; the means become the pose
 * quaternions that the solve takes in. The solve tries a grid of headings on every arm and leg
 * segment, lets several measures of the pose-to-pose motion vote, averages the votes on the
 * circle, and then shares headings between segments where the field strengths agree. Torso
 * headings come after the limbs because they may fall back on them. The two variants differ in how
 * they finally correct the arm references.
 */
#include "core/drive/cal_util.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <numbers>
#include <numeric>
#include <string>

#include "core/drive/vec3_p.h"
#include "formats/finite_int.h"

namespace tarvix::cal {

using namespace tarvix::vec3;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;

// The heading grid of the solve: 720 candidates, 0.5° apart, from −π.
constexpr int kCandidates = 720;
// Example: k = 0 gives −π, k = 360 gives 0 and k = 719 gives 179.5°, so +π is left out and no
// heading occurs twice.
double candidate_theta(int k) { return (k - 360) * pi / 360.0; }

// Block rows of the motion record: arm block, then leg block.
constexpr std::array<int, 8> need_calculate_id = {9, 11, 10, 12, 1, 3, 2, 4};

Quat mul(const Quat& a, const Quat& b) { return quat_product(a, b); }
// This is the inverse for unit quaternions only; for other lengths use quat_reciprocal, which the
// pose products below do.
Quat conj(const Quat& q) { return {q[0], -q[1], -q[2], -q[3]}; }
// The same rotation seen in a mirror that flips y. An axis is a pseudovector, so its y part stays
// while x and z change sign. This is how a left-side motion is compared with a right-side one, and
// applying it twice gives q back.
Quat mirror(const Quat& q) { return {q[0], -q[1], q[2], -q[3]}; }
double qnorm(const Quat& q) { return std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]); }
Quat qscaled(const Quat& q, double s) { return {q[0] * s, q[1] * s, q[2] * s, q[3] * s}; }

std::vector<Quat> hist_quats(const Hist& h) {
    std::vector<Quat> out(h.rows());
    for (std::size_t r = 0; r < h.rows(); ++r) out[r] = {h.at(r, 0), h.at(r, 1), h.at(r, 2), h.at(r, 3)};
    return out;
}

std::vector<Quat> every_nth(const std::vector<Quat>& q, std::size_t step) {
    std::vector<Quat> out;
    for (std::size_t i = 0; i < q.size(); i += step) out.push_back(q[i]);
    return out;
}

// A linear search, used as the "is this slot worn" test on the alive list.
bool contains(std::span<const int> list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Index of the best of `count` values, the lowest index among equals.
template <typename F>
int arg_best(int count, bool maximum, F value) {
    // Candidate 0 is the starting best, so `count` must be at least 1. The strict comparison below
    // keeps the earlier index on a tie, and a NaN from a later candidate is never taken.
    int best = 0;
    auto best_v = value(0);
    for (int k = 1; k < count; ++k) {
        const auto v = value(k);
        if (maximum ? v > best_v : v < best_v) {
            best = k;
            best_v = v;
        }
    }
    return best;
}

// Brings a heading back into [−π, π). It adds or takes off one turn at most, which is enough for
// means whose terms lie within half a turn of a wrapped reference.
double wrap_heading(double v) {
    if (v < -pi) v += two_pi;
    if (v >= pi) v -= two_pi;
    return v;
}

}  // namespace

// --- Stillness test ---

Vec3 get_axis_stable_avg(const Hist& v) {
    Vec3 out{0.0, 0.0, 0.0};
    const std::size_t n = v.rows();
    // Drops the lowest and highest fifth of the sorted values: with n = 60 the mean runs over
    // indexes 12 to 47, 36 values. With n = 0 or 1 the range is empty and the result stays zero.
    const std::size_t lo = n / 5, hi = 4 * n / 5;
    if (v.row_len() < 3 || hi <= lo) return out;
    std::vector<float> col(n);
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t r = 0; r < n; ++r) col[r] = v.at(r, c);
        // Every column is sorted on its own, so the result mixes values from different rows and
        // need not equal a recorded sample.
        std::sort(col.begin(), col.end());
        double sum = 0.0;
        for (std::size_t i = lo; i < hi; ++i) sum += col[i];
        out[c] = sum / static_cast<double>(hi - lo);
    }
    return out;
}

// Largest angle, in radians from 0 to 2π, between neighbours in the list. Fewer than two entries
// give 0, which reads as perfectly still, so callers must ensure that there is something to
// compare.
double check_quat_max_diff(std::span<const Quat> all_q) {
    double best = 0.0;
    for (std::size_t i = 0; i + 1 < all_q.size(); ++i) {
        // The angle itself, so that q against −q counts as a full turn.
        Quat d = mul(all_q[i], quat_reciprocal(all_q[i + 1]));
        d = qscaled(d, 1.0 / qnorm(d));
        best = std::max(best, 2.0 * std::atan2(std::sqrt(d[1] * d[1] + d[2] * d[2] + d[3] * d[3]), d[0]));
    }
    return best;
}

Result<bool> check_node_stable_on_body(const HistReader& get_hist, int node_id, StillnessLists& lists, double check_time,
                               std::ostream* out) {
    // A slot number out of range counts as "not still" rather than as an error; a history that
    // cannot be read is passed up as an error.
    if (node_id < 0 || node_id >= kSlots) return false;
    const int cnt = static_cast<int>(check_time * 60);
    TARVIX_TRY(const Hist hist_quat, get_hist(node_id, HistType::Quat, cnt));
    TARVIX_TRY(const Hist hist_acc, get_hist(node_id, HistType::Acc, cnt));
    TARVIX_TRY(const Hist hist_gyro, get_hist(node_id, HistType::Gyro, cnt));
    TARVIX_TRY(const Hist hist_mag, get_hist(node_id, HistType::Mag, cnt));
    // Every 40th row must give at least one pair to compare: a tracker that has
    // just come alive is not yet still, rather than a failed calibration.
    constexpr std::size_t min_rows = 41;
    if (hist_quat.row_len() != 4 || hist_acc.row_len() != 3 || hist_mag.row_len() != 3 || hist_quat.rows() < min_rows ||
        hist_acc.rows() < min_rows || hist_mag.rows() < min_rows)
        return false;

    const Vec3 acc_axis = get_axis_stable_avg(hist_acc);
    const Vec3 mag_axis = get_axis_stable_avg(hist_mag);
    // A zero mean has no reciprocal; the tracker keeps the neutral factor.
    const double mag_len = norm(mag_axis);
    // The factors are stored as the tests proceed: this one before any stillness test, the
    // acceleration factor after the acceleration test, the gyro offset only at full success. After
    // a false result the lists may therefore hold a new magnetic factor beside older values.
    lists.mag_norm[node_id] = mag_len > 0.0 ? 1.0 / mag_len : 1.0;

    Vec3 spread{};
    std::vector<double> col(hist_acc.rows());
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t r = 0; r < hist_acc.rows(); ++r) col[r] = hist_acc.at(r, c);
        // The width of the middle 70 % of the samples, so that a few spikes do not make a resting
        // tracker look as if it moved.
        spread[c] = quantile(col, 0.85) - quantile(col, 0.15);
    }
    const double largest = std::max({spread[0], spread[1], spread[2]});
    const double mean = (spread[0] + spread[1] + spread[2]) / 3.0;
    if (largest > 0.03) {
        (out ? *out : std::cout) << fmt::format("node acc diff is:[{} {} {}]\n", spread[0], spread[1], spread[2]);
    }
    // Two limits: one axis may spread up to 0.03 if the others are quieter. Spreads of 0.029, 0.01
    // and 0.01 pass with a mean of 0.016, while 0.025 on all three axes fails on the mean.
    if (largest > 0.03 || mean > 0.02) return false;
    const double acc_len = norm(acc_axis);
    lists.acc_norm[node_id] = acc_len > 0.0 ? 1.0 / acc_len : 1.0;

    const std::vector<Quat> q = hist_quats(hist_quat);
    const std::array<Quat, 2> ends = {q.front(), q.back()};
    // First against last row catches a slow drift that the strides below let through: 0.02 rad per
    // 40 rows passes every stride, yet adds up to 0.12 rad over 240 rows.
    if (check_quat_max_diff(ends) > 0.06) return false;
    // The strides go from long to short and the limit tightens with them, from 0.055 to 0.045 rad,
    // since less turning is tolerated over a shorter time.
    if (check_quat_max_diff(every_nth(q, 40)) > 0.055) return false;
    if (check_quat_max_diff(every_nth(q, 25)) > 0.05) return false;
    if (check_quat_max_diff(every_nth(q, 10)) > 0.045) return false;
    lists.gyro_value[node_id] = get_axis_stable_avg(hist_gyro);
    return true;
}

// --- Robust averages ---

double quantile(std::vector<double> values, double q) {
    // As numpy: a NaN among the values makes the quantile NaN (and the sort
    // below would have no order to follow).
    if (std::any_of(values.begin(), values.end(), [](double v) { return std::isnan(v); }))
        return std::numeric_limits<double>::quiet_NaN();
    // The values are a copy, so sorting leaves the caller's order alone. At least one value is
    // needed, because size() − 1 below is unsigned and would wrap on an empty list.
    std::sort(values.begin(), values.end());
    // Linear interpolation between sorted neighbours. Example: {0, 10, 20, 30} with q = 0.85 gives
    // h = 2.55, j = 2 and 20 + 0.55 · 10 = 25.5.
    const double h = static_cast<double>(values.size() - 1) * q;
    const auto j = static_cast<std::size_t>(std::floor(h));
    const double next = j + 1 < values.size() ? values[j + 1] : values[j];
    return values[j] + (h - static_cast<double>(j)) * (next - values[j]);
}

namespace {

std::vector<float> row_lengths(const Hist& data) {
    std::vector<float> out(data.rows());
    for (std::size_t r = 0; r < data.rows(); ++r) {
        // Summed in float; the band limits are later derived from these same values, so rows of
        // identical length fall exactly on the limits and are kept.
        float s = 0.0F;
        for (std::size_t c = 0; c < static_cast<std::size_t>(data.row_len()); ++c) s += data.at(r, c) * data.at(r, c);
        out[r] = std::sqrt(s);
    }
    return out;
}

struct Band {
    double lo, hi;
};
// The 20 % and 80 % quantiles of the row lengths. Example: lengths 1, 2, 3, 4, 10 give the band
// 1.8 to 5.2, which keeps 2, 3 and 4. Needs at least one row.
Band length_band(const std::vector<float>& lengths) {
    const std::vector<double> l(lengths.begin(), lengths.end());
    return {quantile(l, 0.2), quantile(l, 0.8)};
}

}  // namespace

// Averages whole rows, chosen by their length, in contrast to the per-column trimming of
// get_axis_stable_avg. The mean is not scaled to unit length, nor are signs of quaternions
// aligned: q and −q have equal lengths, both pass the band and cancel. `select_indexes` has one
// flag per input row.
Result<StableAvg> get_stable_avg(const Hist& data) {
    if (static_cast<std::size_t>(data.row_len()) != 3 && static_cast<std::size_t>(data.row_len()) != 4)
        return fail(ErrorKind::invalid_argument, "a history of {} columns has no robust mean", static_cast<std::size_t>(data.row_len()));
    if (data.rows() == 0)
        return fail(ErrorKind::invalid_argument, "an empty history has no robust mean");
    const std::vector<float> lengths = row_lengths(data);
    const Band band = length_band(lengths);
    StableAvg out{std::vector<float>(static_cast<std::size_t>(data.row_len()), 0.0F), std::vector<bool>(data.rows(), false)};
    std::vector<double> sum(static_cast<std::size_t>(data.row_len()), 0.0);
    std::size_t kept = 0;
    for (std::size_t r = 0; r < data.rows(); ++r) {
        // Both limits are inclusive. A NaN length makes the band NaN, both comparisons are then
        // false, and the rows are kept, so the NaN shows up in the mean.
        if (lengths[r] < band.lo || lengths[r] > band.hi) continue;
        out.select_indexes[r] = true;
        ++kept;
        for (std::size_t c = 0; c < static_cast<std::size_t>(data.row_len()); ++c) sum[c] += data.at(r, c);
    }
    // Two rows of different lengths leave the band empty: the mean stays zero.
    if (kept > 0)
        for (std::size_t c = 0; c < static_cast<std::size_t>(data.row_len()); ++c) out.mean[c] = static_cast<float>(sum[c] / static_cast<double>(kept));
    return out;
}

Result<int> get_stable_mag_norm(const Hist& data) {
    if (data.rows() == 0 || static_cast<std::size_t>(data.row_len()) == 0)
        return fail(ErrorKind::invalid_argument, "an empty history has no field strength");
    const std::vector<float> lengths = row_lengths(data);
    // A sample that is no number (or a band without rows) leaves no strength: 0, as for no field.
    if (data.rows() < 3) return truncated_int(100.0 * lengths[0]).value_or(0);
    const Band band = length_band(lengths);
    double sum = 0.0;
    std::size_t kept = 0;
    for (const float l : lengths) {
        if (l < band.lo || l > band.hi) continue;
        sum += l;
        ++kept;
    }
    return truncated_int(100.0 * (sum / static_cast<double>(kept))).value_or(0);
}

namespace {

// Moves the samples of every tracker that stands in for a body slot into that
// slot, in map order, leaving the default behind.
template <typename T>
Result<void> apply_replace(std::array<T, kSlots>& res, const T& default_v, const ReplaceMap& replace_config) {
    // The order of entries matters. If 3→5 comes before 5→7, the sample of 3 goes to 5 and on to
    // 7, and slots 3 and 5 both end with the default.
    for (const auto& [k, v] : replace_config) {
        if (k < 0 || k >= kSlots) return fail(ErrorKind::out_of_range, "replacement of tracker {}", k);
        if (v < 0 || v > 16) return fail(ErrorKind::out_of_range, "replacement of tracker {} by place {}", k, v);
        // Places 15 and 16 are accepted but move nothing: the tracker's sample stays in its own
        // slot.
        if (v <= 14) {
            res[static_cast<std::size_t>(v)] = res[static_cast<std::size_t>(k)];
            res[static_cast<std::size_t>(k)] = default_v;
        }
    }
    return ok();
}

template <typename T, typename Make>
Result<std::array<T, kSlots>> per_slot(const HistReader& get_hist, std::span<const int> alive_nodes, HistType type,
                                       int hist_len, const T& default_v, const ReplaceMap& replace_config, Make make) {
    std::array<T, kSlots> res;
    for (int i = 0; i < kSlots; ++i) {
        if (!contains(alive_nodes, i)) {
            res[static_cast<std::size_t>(i)] = default_v;
            continue;
        }
        TARVIX_TRY(const Hist hist, get_hist(i, type, hist_len));
        TARVIX_TRY(const StableAvg avg, get_stable_avg(hist));
        TARVIX_TRY(res[static_cast<std::size_t>(i)], make(avg.mean));
    }
    TARVIX_TRY_VOID(apply_replace(res, default_v, replace_config));
    return res;
}

}  // namespace

Result<SlotQuats> get_last_stable_quat(const HistReader& get_hist, std::span<const int> alive_nodes,
                                       HistType value_type, const Quat& default_v, int hist_len,
                                       const ReplaceMap& replace_config) {
    return per_slot<Quat>(get_hist, alive_nodes, value_type, hist_len, default_v, replace_config,
                          [](const std::vector<float>& m) -> Result<Quat> {
                              // get_stable_avg also accepts three columns, so the width is checked
                              // here before the mean is read as a quaternion.
                              if (m.size() != 4) return fail(ErrorKind::invalid_argument, "a quaternion needs four values");
                              return Quat{m[0], m[1], m[2], m[3]};
                          });
}

Result<std::array<double, kSlots>> get_last_stable_value_norm(const HistReader& get_hist,
                                                              std::span<const int> alive_nodes, HistType value_type,
                                                              double default_v, const ReplaceMap& replace_config) {
    return per_slot<double>(get_hist, alive_nodes, value_type, 60, default_v, replace_config,
                            [](const std::vector<float>& m) -> Result<double> {
                                // The length of the mean vector, not the mean of the lengths:
                                // samples pointing in different directions partly cancel and make
                                // it smaller.
                                double s = 0.0;
                                for (const float v : m) s += static_cast<double>(v) * v;
                                return std::sqrt(s);
                            });
}

Result<std::array<std::vector<float>, kSlots>> get_last_stable_value(const HistReader& get_hist,
                                                                     std::span<const int> alive_nodes,
                                                                     HistType value_type,
                                                                     const std::vector<float>& default_v,
                                                                     const ReplaceMap& replace_config) {
    return per_slot<std::vector<float>>(get_hist, alive_nodes, value_type, 60, default_v, replace_config,
                                        [](const std::vector<float>& m) -> Result<std::vector<float>> { return m; });
}

// --- Geometry helpers ---

Quat heading_quat(double theta) { return {std::cos(theta / 2.0), 0.0, 0.0, std::sin(theta / 2.0)}; }

Vec3 rotation_vector(const Quat& q_in) {
    const Quat q = qscaled(q_in, 1.0 / qnorm(q_in));
    const Vec3 u = {q[1], q[2], q[3]};
    const double len = norm(u);
    // Without a vector part there is no axis to scale. This holds for q = −1 too, where the angle
    // would be a full turn but the result is still zero.
    if (len == 0.0) return {0.0, 0.0, 0.0};
    // atan2 keeps the sign of w: a 10° turn stored as −q comes out as 350° about the opposite
    // axis.
    return scaled(u, 2.0 * std::atan2(len, q[0]) / len);
}

Vec3 rotate_unit(const Quat& q, const Vec3& v) { return quat_rotate_vector(qscaled(q, 1.0 / qnorm(q)), v); }

// Equals H · (end · start⁻¹) · H⁻¹, the motion from start to end seen after a heading change H.
// The heading turns the motion's axis about z but leaves its angle and the z part of its rotation
// vector alone; the solve and the v1 correction rely on this.
Quat cal_rotation(double ucs_r, const Quat& start, const Quat& end) {
    const Quat ucs = heading_quat(ucs_r);
    return mul(mul(ucs, end), quat_reciprocal(mul(ucs, start)));
}

Vec3 cal_rotation_vector(double ucs_r, const Quat& start, const Quat& end) {
    return rotation_vector(cal_rotation(ucs_r, start, end));
}

// Pairs quaternion and vector by index. The quaternions need not be of unit length, as rotate_unit
// scales them.
Result<std::vector<Vec3f>> rotate_vector(std::span<const Quat> u, std::span<const Vec3f> v) {
    if (u.size() != v.size()) return fail(ErrorKind::invalid_argument, "");
    std::vector<Vec3f> ret(v.size(), Vec3f{0.0F, 0.0F, 0.0F});
    for (std::size_t idx = 0; idx < v.size(); ++idx) {
        const Vec3 r = rotate_unit(u[idx], {v[idx][0], v[idx][1], v[idx][2]});
        ret[idx] = {static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2])};
    }
    return ret;
}

std::vector<double> norm_arr(std::span<const double> arr) {
    double s = 0.0;
    for (const double v : arr) s += v * v;
    // The small addend keeps a zero vector at zero instead of dividing by zero; in return, other
    // results are very slightly shorter than one.
    const double d = std::sqrt(s) + 1e-7;
    std::vector<double> out(arr.begin(), arr.end());
    for (double& v : out) v /= d;
    return out;
}

// The turn about z that brings the horizontal part of q's z axis onto −x, the forward direction.
// Example: an axis along +y gives +π/2. An axis pointing straight up has no horizontal part and
// gives 0.
double calculate_rotation_like_root(const Quat& q) {
    Vec3 z = rotate_unit(q, {0.0, 0.0, 1.0});
    z[2] = 0.0;
    const std::vector<double> zn = norm_arr(z);
    const Vec3 za = {zn[0], zn[1], zn[2]};
    const Vec3 target = {-1.0, 0.0, 0.0};
    const Vec3 c = cross(za, target);
    const std::vector<double> cn = norm_arr(c);
    // The z part of the normalised cross product is about ±1 and supplies the sign that acos
    // lacks. The clamp guards acos against rounding just outside [−1, 1].
    return cn[2] * std::acos(std::clamp(dot(za, target), -1.0, 1.0));
}

// Tabulates, for each candidate heading, how the four arm and four leg segments move from the
// A-pose to the T- and S-pose. Each motion is kept in two forms: the A-pose segment direction
// carried along by it, and its rotation vector. Segments are processed whether worn or not, so
// unworn slots need non-zero default quaternions.
MotionRecord get_a2t_a2s(std::span<const double> all_ucs_r, const SlotQuats& apose, const SlotQuats& tpose,
                         const SlotQuats& spose, const BlockF& arm_norm_vectors, const BlockF& leg_norm_vectors) {
    MotionRecord rec;
    const std::size_t n = all_ucs_r.size();
    for (auto* v : {&rec.arm_vt, &rec.arm_vs, &rec.leg_vs}) v->resize(n);
    for (auto* v : {&rec.arm_rt, &rec.arm_rs, &rec.leg_rs}) v->resize(n);
    rec.ucs_i.resize(n);
    const auto turn = [](const Quat& r, const Vec3f& v) {
        const Vec3 o = rotate_unit(r, {v[0], v[1], v[2]});
        return Vec3f{static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2])};
    };
    for (std::size_t k = 0; k < n; ++k) {
        const Quat ucs = heading_quat(all_ucs_r[k]);
        rec.ucs_i[k] = ucs;
        // Index j runs left upper, left lower, right upper, right lower, following
        // need_calculate_id. The norm vectors must come in the same order, and the solve reads j
        // >= 2 as right and odd j as lower.
        for (std::size_t j = 0; j < 4; ++j) {
            const auto s = static_cast<std::size_t>(need_calculate_id[j]);
            const auto l = static_cast<std::size_t>(need_calculate_id[4 + j]);
            // The inverse of the turned A-pose is shared by both arm motions. Multiplying by it on
            // the right gives the motion in the common frame rather than in the tracker's own.
            const Quat a = quat_reciprocal(mul(ucs, apose[s]));
            const Quat r_a2t = mul(mul(ucs, tpose[s]), a);
            const Quat r_a2s = mul(mul(ucs, spose[s]), a);
            const Quat leg_a2s = mul(mul(ucs, spose[l]), quat_reciprocal(mul(ucs, apose[l])));
            rec.arm_vt[k][j] = turn(r_a2t, arm_norm_vectors[j]);
            rec.arm_vs[k][j] = turn(r_a2s, arm_norm_vectors[j]);
            rec.leg_vs[k][j] = turn(leg_a2s, leg_norm_vectors[j]);
            rec.arm_rt[k][j] = rotation_vector(r_a2t);
            rec.arm_rs[k][j] = rotation_vector(r_a2s);
            rec.leg_rs[k][j] = rotation_vector(leg_a2s);
        }
    }
    return rec;
}

namespace {
// Stored in the program's own frame (x left, y up, z forward) and turned into
// the solve's: (a, b, c) -> (−c, −a, b).
Vec3f to_solve_frame(float a, float b, float c) { return {-c, -a, b}; }
}  // namespace

BlockF apose_arm_norm_vectors() {
    // Example: the first entry becomes (−0.05, −0.026, −0.998), an upper arm hanging down,
    // slightly forward and to the left. The right-side entries differ from the left ones only in
    // the sign of the sideways part.
    return {to_solve_frame(0.026F, -0.998F, 0.05F), to_solve_frame(0.065F, -0.992F, 0.111F),
            to_solve_frame(-0.026F, -0.998F, 0.05F), to_solve_frame(-0.065F, -0.992F, 0.111F)};
}

BlockF apose_leg_norm_vectors() {
    const Vec3f down = to_solve_frame(0.0F, -1.0F, 0.0F);
    return {down, down, down, down};
}

// Averages grid indexes on a circle of k steps. Entries are expected in [0, k). With
// `remove_min_max` a row must have exactly four entries, because the two that remain are summed
// and halved.
std::vector<int> get_id_avg(const std::vector<std::vector<int>>& r_id, int k, bool remove_min_max) {
    std::vector<int> out;
    out.reserve(r_id.size());
    for (const std::vector<int>& row : r_id) {
        if (row.empty()) {
            out.push_back(0);
            continue;
        }
        // Each row against its own first entry: rows are independent votes.
        const int reference = row.front();
        double sum = 0.0;
        int lo = 0, hi = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            int eid = row[i];
            // Moves an entry to within half a circle of the reference. Example with k = 720 and
            // the row {10, 715, 12, 8}: 715 becomes −5, and dropping −5 and 12 leaves (10 + 8) / 2
            // = 9, where a plain mean would land far away.
            if (std::abs(eid - reference) > k / 2.0) eid = eid > reference ? eid - k : eid + k;
            sum += eid;
            lo = i == 0 ? eid : std::min(lo, eid);
            hi = i == 0 ? eid : std::max(hi, eid);
        }
        const double mean = remove_min_max ? (sum - lo - hi) / 2.0 : sum / static_cast<double>(row.size());
        // The cast cuts towards zero. The mean may lie up to half a circle outside [0, k), so one
        // step of k either way brings it back to a valid index.
        int v = static_cast<int>(mean);
        if (v < 0) v += k;
        if (v >= k) v -= k;
        out.push_back(v);
    }
    return out;
}

// The circular mean in radians, measured around the first entry and returned in [−π, π). Example:
// 170° and −170° are averaged as 170° and 190° and give −180°, not 0. An empty list gives 0, and
// dropping the extremes again requires exactly four entries.
double get_r_avg(std::span<const double> rotations, bool remove_min_max) {
    if (rotations.empty()) return 0.0;
    const double reference = rotations.front();
    double sum = 0.0, lo = 0.0, hi = 0.0;
    for (std::size_t i = 0; i < rotations.size(); ++i) {
        double eid = rotations[i];
        if (std::abs(eid - reference) > pi) eid = eid > reference ? eid - two_pi : eid + two_pi;
        sum += eid;
        lo = i == 0 ? eid : std::min(lo, eid);
        hi = i == 0 ? eid : std::max(hi, eid);
    }
    return wrap_heading(remove_min_max ? (sum - lo - hi) / 2.0 : sum / static_cast<double>(rotations.size()));
}

std::vector<double> get_r_avg(const std::vector<std::vector<double>>& rotations, bool remove_min_max) {
    std::vector<double> out;
    out.reserve(rotations.size());
    for (const auto& row : rotations) out.push_back(get_r_avg(row, remove_min_max));
    return out;
}

std::vector<Quat> get_left_as_right(std::span<const Quat> q) {
    std::vector<Quat> out(q.size());
    std::transform(q.begin(), q.end(), out.begin(), mirror);
    return out;
}

// Conjugates, so these are inverses only if the input is of unit length.
std::vector<Quat> inverse_array(std::span<const Quat> q) {
    std::vector<Quat> out(q.size());
    std::transform(q.begin(), q.end(), out.begin(), conj);
    return out;
}

namespace {
// q^τ = exp(τ log q).
Quat quat_pow(const Quat& q, double tau) {
    const double n = qnorm(q);
    const Vec3 u = {q[1], q[2], q[3]};
    const double len = norm(u);
    const double scale = std::pow(n, tau);
    if (len == 0.0) return {scale, 0.0, 0.0, 0.0};
    // The half angle of q times τ; the length is raised to τ separately, so q need not be a unit
    // quaternion.
    const double theta = std::atan2(len, q[0]) * tau;
    const double s = scale * std::sin(theta) / len;
    return {scale * std::cos(theta), u[0] * s, u[1] * s, u[2] * s};
}
}  // namespace

Quat slerp(const Quat& a, const Quat& b_in, double tau) {
    const double d = a[0] * b_in[0] + a[1] * b_in[1] + a[2] * b_in[2] + a[3] * b_in[3];
    // Takes the sign of b nearer to a, so that the turn between them has w ≥ 0 and goes the short
    // way round. At τ = 1 the result may be −b, which is the same rotation.
    const Quat b = d < 0.0 ? qscaled(b_in, -1.0) : b_in;
    // The partial turn from a to b is applied on the left of a: τ = 0 gives a and τ = 1 gives b,
    // so τ is the weight of the second argument.
    return mul(quat_pow(mul(b, quat_reciprocal(a)), tau), a);
}

// --- The solve ---

namespace {

struct SolveState {
    // Held by reference, so the input must outlive the state.
    const SolveInput& in;
    std::array<float, kSlots> r{};  // global_ucs_r
    bool alive(int s) const { return contains(in.alive_nondes, s); }
    std::vector<double> headings(std::initializer_list<int> slots, bool only_alive) const {
        std::vector<double> out;
        for (const int s : slots)
            if (!only_alive || alive(s)) out.push_back(r[static_cast<std::size_t>(s)]);
        return out;
    }
    // Headings are rounded to float on storing; whatever later steps average or compare is the
    // rounded value.
    void set(int s, double v) { r[static_cast<std::size_t>(s)] = static_cast<float>(v); }
};

// The feet and hands copy the heading of the first worn slot of their lists.
Result<void> copy_feet_and_hands(SolveState& st) {
    struct Ref {
        int slot;
        std::array<int, 6> list;
        const char* message;
    };
    static constexpr std::array<Ref, 4> refs = {{
        {5, {3, 4, 1, 2, 0, 7}, "please check nodes connection!"},
        {6, {4, 3, 2, 1, 0, 7}, "please check nodes connection!"},
        {13, {11, 9, 12, 10, 7, 0}, "please check nodes connection"},
        {14, {12, 10, 11, 9, 7, 0}, "please check nodes connection"},
    }};
    for (const Ref& ref : refs) {
        // An unworn foot or hand is skipped and keeps heading zero. No list names slots 5, 6, 13
        // or 14, so the four copies do not depend on each other's order.
        if (!st.alive(ref.slot)) continue;
        // The lists prefer the same side, nearest segment first: the left foot tries 3, then 4, 1,
        // 2, and the torso last.
        const auto it = std::find_if(ref.list.begin(), ref.list.end(), [&](int s) { return st.alive(s); });
        if (it == ref.list.end()) return Error(ErrorKind::invalid_argument, ref.message);
        st.r[static_cast<std::size_t>(ref.slot)] = st.r[static_cast<std::size_t>(*it)];
    }
    return ok();
}

// Steps shared by both variants, up to the plain T-pose references.
Result<SolveResult> solve_common(const SolveInput& in) {
    SolveState st{in};
    std::vector<double> all_r(kCandidates);
    for (int k = 0; k < kCandidates; ++k) all_r[static_cast<std::size_t>(k)] = candidate_theta(k);
    const MotionRecord rec =
        get_a2t_a2s(all_r, in.apose, in.tpose, in.spose, apose_arm_norm_vectors(), apose_leg_norm_vectors());
    const auto& vt = rec.arm_vt;
    const auto& vs = rec.arm_vs;
    const auto& lvs = rec.leg_vs;
    const auto& rt = rec.arm_rt;
    const auto& rs = rec.arm_rs;
    const auto& lrs = rec.leg_rs;
    const auto best = [](bool maximum, auto value) { return arg_best(kCandidates, maximum, value); };
    using K = std::size_t;

    // Single-segment votes: the left arm rises toward −y, the right toward +y.
    std::vector<std::vector<int>> single_r_id(4), leg_single_r_id(4);
    for (K j = 0; j < 4; ++j) {
        const bool right = j >= 2;
        // The four measures are the arm's direction and its rotation vector, for A-to-T and for
        // A-to-S. Example: a left arm swinging from down (0, 0, −1) to −y turns about −x, hence
        // the minimum of x; swinging forward to −x turns about +y, hence the maximum of y.
        single_r_id[j] = {best(right, [&](int k) { return vt[K(k)][j][1]; }),
                          best(false, [&](int k) { return vs[K(k)][j][0]; }),
                          best(right, [&](int k) { return rt[K(k)][j][0]; }),
                          best(true, [&](int k) { return rs[K(k)][j][1]; })};
        const bool lower = j % 2 == 1;  // shanks swing back, thighs forward
        leg_single_r_id[j] = {best(lower, [&](int k) { return lvs[K(k)][j][0]; }),
                              best(!lower, [&](int k) { return lrs[K(k)][j][1]; })};
    }
    std::vector<std::vector<int>> double_r_id(2), leg_double_r_id(2);
    // Paired votes: left and right of one segment are scored together and yield a single heading
    // for both. Differences are used where the two sides move oppositely (sideways), sums where
    // they move alike (forward or back).
    for (K p = 0; p < 2; ++p) {
        const K l = p, rr = p + 2;
        double_r_id[p] = {best(true, [&](int k) { return vt[K(k)][rr][1] - vt[K(k)][l][1]; }),
                          best(false, [&](int k) { return vs[K(k)][l][0] + vs[K(k)][rr][0]; }),
                          best(true, [&](int k) { return rt[K(k)][rr][0] - rt[K(k)][l][0]; }),
                          best(true, [&](int k) { return rs[K(k)][l][1] + rs[K(k)][rr][1]; })};
        const bool lower = p == 1;
        leg_double_r_id[p] = {best(lower, [&](int k) { return lvs[K(k)][l][0] + lvs[K(k)][rr][0]; }),
                              best(!lower, [&](int k) { return lrs[K(k)][l][1] + lrs[K(k)][rr][1]; })};
    }
    // Arms have four votes, so the lowest and highest can be dropped; legs have just two, from the
    // S-pose, and are averaged plainly.
    const std::vector<int> single_avg = get_id_avg(single_r_id, kCandidates, true);
    const std::vector<int> double_avg = get_id_avg(double_r_id, kCandidates, true);
    const std::vector<int> leg_single_avg = get_id_avg(leg_single_r_id, kCandidates, false);
    const std::vector<int> leg_double_avg = get_id_avg(leg_double_r_id, kCandidates, false);
    fmt::print("single r_id is:{}\n single r_id avg is:{}\n", single_r_id, single_avg);
    fmt::print("double r_id is:{}\n double r_id avg is:{}\n", double_r_id, double_avg);
    fmt::print("leg single r_id:{}\n leg double_r_id:{}\n", leg_single_r_id, leg_double_r_id);
    fmt::print("leg single r_id avg:{}\n leg double_r_id avg:{}\n", leg_single_avg, leg_double_avg);

    // Set for all eight segments, worn or not; the later steps filter by `alive` where it matters.
    for (K i = 0; i < 4; ++i) {
        st.set(need_calculate_id[i], candidate_theta(single_avg[i]));
        st.set(need_calculate_id[4 + i], candidate_theta(leg_single_avg[i]));
    }
    // A pair takes the shared heading only if both sides are worn; otherwise the single-segment
    // votes stand.
    if (in.symmetry_mode) {
        const std::array<std::array<int, 3>, 4> pairs = {{{9, 10, double_avg[0]},
                                                          {11, 12, double_avg[1]},
                                                          {1, 2, leg_double_avg[0]},
                                                          {3, 4, leg_double_avg[1]}}};
        for (const auto& [a, b, id] : pairs) {
            if (!st.alive(a) || !st.alive(b)) continue;
            st.set(a, candidate_theta(id));
            st.set(b, candidate_theta(id));
        }
    }

    // Upper-body field homogeneity decides which headings may be shared.
    const bool both_arm_in = st.alive(9) && st.alive(10) && st.alive(11) && st.alive(12);
    const bool both_down_in = st.alive(1) && st.alive(2) && st.alive(3) && st.alive(4);
    std::vector<double> up_mag;
    for (const int s : {0, 7, 9, 10, 11, 12})
        if (st.alive(s)) up_mag.push_back(in.apose_mag[static_cast<K>(s)]);
    if (up_mag.empty()) return fail(ErrorKind::invalid_argument, "no upper-body tracker is worn");
    const double up_mag_mean = std::accumulate(up_mag.begin(), up_mag.end(), 0.0) / static_cast<double>(up_mag.size());
    double up_mag_diff = 0.0;
    for (const double m : up_mag) up_mag_diff = std::max(up_mag_diff, std::abs(m - up_mag_mean));
    // The largest deviation relative to the mean: readings with mean 50 and a worst deviation of 4
    // give 0.08, below the 0.12 threshold used for the torso.
    const double up_body_diff_rate = up_mag_diff / up_mag_mean;
    constexpr double up_body_mag_thresh = 0.12;

    // With a uniform field the arm trackers share one mean heading. Slots 0, 7 and 8 get it too;
    // the torso loop below replaces it for those that are worn, so it remains for the unworn ones.
    if (up_mag_diff <= 5 && both_arm_in) {
        const double mean_value = get_r_avg(st.headings({9, 10, 11, 12}, false), false);
        for (const int s : {9, 10, 11, 12, 0, 7, 8}) st.set(s, mean_value);
    }
    // Mean relative deviation of a left and right leg pair from the upper body's field. Example:
    // 53 and 46 against a mean of 50 give (3 + 4) / 2 / 50 = 0.07, under the 0.1 limit.
    const auto leg_rate = [&](int a, int b) {
        return (std::abs(in.apose_mag[K(a)] - up_mag_mean) + std::abs(in.apose_mag[K(b)] - up_mag_mean)) / 2.0 /
               up_mag_mean;
    };
    if (leg_rate(1, 2) < 0.1 && both_down_in) {
        // The mean takes the arm headings as the step above left them, so this must come after it.
        const double v = get_r_avg(st.headings({9, 10, 11, 12, 1, 2}, true), false);
        st.set(1, v);
        st.set(2, v);
    }
    // Unlike for the thighs, not all four legs must be worn: whichever of the listed slots are
    // alive are averaged, and the result goes to both shanks. With none alive the voted headings
    // stay.
    if (leg_rate(3, 4) < 0.1) {
        const std::vector<double> valid = st.headings({9, 10, 11, 12, 3, 4}, true);
        if (!valid.empty()) {
            const double v = get_r_avg(valid, false);
            st.set(3, v);
            st.set(4, v);
        }
    }
    fmt::print("legs rotation:[{}]\n", st.headings({1, 3, 2, 4}, false));

    // Collected after the sharing steps and before the torso loop, so torso headings cannot feed
    // back into it. The shanks are left out.
    const std::vector<double> leg_or_hand_r = st.headings({9, 11, 10, 12, 1, 2}, true);

    // Torso and shoulders: from the T-pose facing, the A-to-B or the A-to-S motion.
    std::vector<int> nodes = {0, 7, 8};
    nodes.insert(nodes.end(), in.shoulder_origin.begin(), in.shoulder_origin.end());
    for (const int n : nodes) {
        // Shoulder slots are worked out even when not worn; the torso slots only when they are.
        if (!st.alive(n) && !contains(in.shoulder_origin, n)) continue;
        const K nk = K(n);
        const double r0 = calculate_rotation_like_root(in.tpose[nk]);
        // The facing can be read in two ways half a turn apart. The worn left upper arm, or
        // failing that the left thigh, picks the closer one below.
        const double r1 = calculate_rotation_like_root(mul(heading_quat(pi), in.tpose[nk]));
        double r = r0;
        if (st.alive(9) || st.alive(1)) {
            const double tmp_r = st.r[st.alive(9) ? 9 : 1];
            // Comparing cosines avoids the jump at ±π: for r0 = 170° and an arm at −175° the
            // difference of 345° counts as 15°.
            r = std::cos(r0 - tmp_r) > std::cos(r1 - tmp_r) ? r0 : r1;
        }
        fmt::print("node:{} r0:{}\n", n, r);
        // The angle of this motion does not depend on the heading, so the first candidate serves
        // as well as another.
        const double a2s_angle = norm(cal_rotation_vector(all_r[0], in.apose[nk], in.spose[nk]));
        double heading = 0.0;
        // Order of choice: a recorded B-pose wins outright. Otherwise a torso that turned less
        // than 0.44 rad (about 25°) from A to S gives too weak an axis, so it takes the T-pose
        // facing if the field is uneven, or else the mean limb heading. A larger motion, or no
        // worn limb to borrow from, leads to the search.
        if (up_body_diff_rate > up_body_mag_thresh && a2s_angle < 0.44 && !in.b_pose) {
            heading = r;
        } else if (in.b_pose) {
            const Quat b = (*in.b_pose)[nk];
            // The heading at which the lean into the B-pose turns most about −y, that is, tips the
            // top of the torso towards −x, forward.
            heading = candidate_theta(best(false, [&](int k) { return cal_rotation_vector(all_r[K(k)], in.apose[nk], b)[1]; }));
        } else if (!leg_or_hand_r.empty() && a2s_angle < 0.44) {
            fmt::print("apose 2 spose rotate is little, use arm head angle\n");
            heading = get_r_avg(leg_or_hand_r, false);
        } else {
            heading = candidate_theta(
                best(false, [&](int k) { return cal_rotation_vector(all_r[K(k)], in.apose[nk], in.spose[nk])[1]; }));
        }
        st.set(n, heading);
    }
    if (!in.b_pose)
        for (const int s : in.shoulder_origin) st.r[K(s)] = st.r[st.alive(7) ? 7 : 0];
    // The feet and hands copy after the torso has its heading, so that a
    // reference to the waist or chest carries that heading rather than zero.
    TARVIX_TRY_VOID(copy_feet_and_hands(st));

    SolveResult out;
    out.global_ucs_r = st.r;
    for (K s = 0; s < K(kSlots); ++s) {
        out.global_ucs_i[s] = heading_quat(st.r[s]);
        const bool torso = s == 0 || s == 7 || s == 8;
        // The torso slots use their A-pose as the T-pose reference; every other slot uses the
        // recorded T-pose.
        out.t_pose_ucs[s] = mul(out.global_ucs_i[s], torso ? in.apose[s] : in.tpose[s]);
    }
    return out;
}

}  // namespace

// Rewrites the arm and hand references in `t_pose_ucs`, which must hold the result of
// solve_common. Arms are computed afresh from the inputs, but the hands are turned in place, so a
// second call would turn them twice.
void correct_arm_tpose(const SlotQuats& global_ucs_i, const SolveInput& in, SlotQuats& t_pose_ucs) {
    constexpr std::array<std::size_t, 4> arm = {9, 11, 10, 12};
    std::array<Quat, 4> s_pose, t_pose, a_pose;
    for (std::size_t e = 0; e < 4; ++e) {
        // Index e runs left upper, left lower, right upper, right lower, so p and 2 + p below are
        // the two sides of one segment.
        s_pose[e] = mul(global_ucs_i[arm[e]], in.spose[arm[e]]);
        t_pose[e] = mul(global_ucs_i[arm[e]], in.tpose[arm[e]]);
        a_pose[e] = mul(global_ucs_i[arm[e]], in.apose[arm[e]]);
    }
    // Turn the right arm so that its A-to-T and S-to-T motions mirror the left's.
    std::array<Quat, 2> compensate;
    for (std::size_t p = 0; p < 2; ++p) {
        const Quat a2t_l = mul(t_pose[p], conj(a_pose[p])), a2t_r = mul(t_pose[2 + p], conj(a_pose[2 + p]));
        const Quat s2t_l = mul(t_pose[p], conj(s_pose[p])), s2t_r = mul(t_pose[2 + p], conj(s_pose[2 + p]));
        // mirror(left) · conj(right) is the turn that, put in front of the right motion, makes it
        // the mirror image of the left. The A-to-T and S-to-T versions are blended with weight 0.3
        // on the latter.
        compensate[p] = slerp(mul(mirror(a2t_l), conj(a2t_r)), mul(mirror(s2t_l), conj(s2t_r)), 0.3);
    }
    std::array<Quat, 4> t_new = t_pose;
    for (std::size_t p = 0; p < 2; ++p) t_new[2 + p] = mul(compensate[p], t_pose[2 + p]);
    std::array<Quat, 4> a2t_new, s2t_new;
    for (std::size_t e = 0; e < 4; ++e) {
        // Recomputed from the corrected T-pose, because the alignment below must see the right arm
        // after its compensation; the left arm is unchanged so far.
        a2t_new[e] = mul(t_new[e], conj(a_pose[e]));
        s2t_new[e] = mul(t_new[e], conj(s_pose[e]));
    }

    // Then turn both arms so that the implied T-pose directions point sideways.
    const Quat tilt = mul(quat_from_rotation_vector({-pi / 36.0, 0.0, 0.0}), quat_from_rotation_vector({0.0, pi / 36.0, 0.0}));
    // The assumed direction of a lower arm in the A-pose: straight down, tipped 5° forward and 5°
    // outward, about (−0.087, −0.087, −0.992) on the left. The right side has the opposite y.
    const Vec3 assume_elbow_a_left = rotate_unit(tilt, {0.0, 0.0, -1.0});
    const Vec3 assume_elbow_a_right = {assume_elbow_a_left[0], -assume_elbow_a_left[1], assume_elbow_a_left[2]};
    const Vec3 assume_elbow_s = {-1.0, 0.0, 0.0};
    const bool has_elbows = contains(in.alive_nondes, 11) && contains(in.alive_nondes, 12);
    // Carries an assumed A- or S-pose direction into the T-pose and returns the turn that would
    // bring it to `target`, straight sideways. With both lower arms worn, the two S-pose estimates
    // are mixed 35 % upper to 65 % lower, and the A-pose estimate then enters with 30 %. Otherwise
    // the upper arm's S-pose estimate stands alone.
    const auto to_target = [&](std::size_t lower, std::size_t upper, const Vec3& assume_a, const Vec3& target) {
        const Quat t0 = rotation_to_align_vector(rotate_unit(a2t_new[lower], assume_a), target);
        const Quat t1 = rotation_to_align_vector(rotate_unit(s2t_new[upper], assume_elbow_s), target);
        const Quat t2 = rotation_to_align_vector(rotate_unit(s2t_new[lower], assume_elbow_s), target);
        return has_elbows ? slerp(slerp(t1, t2, 0.65), t0, 0.3) : t1;
    };
    const Quat r_left_2_target = to_target(1, 0, assume_elbow_a_left, {0.0, -1.0, 0.0});
    const Quat r_right_2_target = to_target(3, 2, assume_elbow_a_right, {0.0, 1.0, 0.0});
    // Averages the two sides' corrections after mirroring the left one, then mirrors the average
    // back, so both arms get exactly symmetrical turns and the match made by `compensate` is kept.
    const Quat right = slerp(mirror(r_left_2_target), r_right_2_target, 0.5);
    const Quat left = mirror(right);

    t_pose_ucs[9] = mul(left, t_new[0]);
    t_pose_ucs[11] = mul(left, t_new[1]);
    t_pose_ucs[10] = mul(right, t_new[2]);
    t_pose_ucs[12] = mul(right, t_new[3]);
    if (contains(in.alive_nondes, 13) && contains(in.alive_nondes, 14)) {
        t_pose_ucs[13] = mul(left, t_pose_ucs[13]);
        // The right arm's new references already contain their compensation but the hand's does
        // not, so it takes that of the lower arm first and then the common turn.
        t_pose_ucs[14] = mul(mul(right, compensate[1]), t_pose_ucs[14]);
    }
}

Result<SolveResult> calculate_rucs_sensor_space_v2(const SolveInput& in) {
    TARVIX_TRY(SolveResult out, solve_common(in));
    // Needs both upper arms, since the correction compares left with right; otherwise the plain
    // T-pose references are returned.
    if (contains(in.alive_nondes, 9) && contains(in.alive_nondes, 10)) correct_arm_tpose(out.global_ucs_i, in, out.t_pose_ucs);
    fmt::print("global ucs r:{}\n", out.global_ucs_r);
    return out;
}

Result<SolveResult> calculate_rucs_sensor_space_v1(const SolveInput& in) {
    TARVIX_TRY(SolveResult out, solve_common(in));
    // Each arm side turns about z so that its T-to-S swing measures a quarter turn.
    const auto yaw = [&](std::initializer_list<int> ids, int hand, double sense) {
        std::vector<int> worn;
        for (const int s : ids)
            if (contains(in.alive_nondes, s)) worn.push_back(s);
        if (worn.empty()) return;
        double angle_z = 0.0;
        for (const int s : worn) {
            const auto k = static_cast<std::size_t>(s);
            // The z part of the T-to-S rotation vector. No heading is applied, because a turn
            // about z would not change this part.
            angle_z += std::abs(rotation_vector(mul(in.spose[k], quat_reciprocal(in.tpose[k])))[2]);
        }
        angle_z /= static_cast<double>(worn.size());
        // Example: a mean swing of 100° turns the left side by −10° and the right side by +10°
        // about z.
        const Quat turn = heading_quat(sense * (angle_z - pi / 2.0));
        // Added after the mean is taken, so the hand turns with its arm without influencing the
        // angle. If no arm segment of this side is worn, the hand is left alone as well.
        worn.push_back(hand);
        for (const int s : worn) out.t_pose_ucs[static_cast<std::size_t>(s)] = mul(turn, out.t_pose_ucs[static_cast<std::size_t>(s)]);
    };
    yaw({9, 11}, 13, -1.0);
    yaw({10, 12}, 14, 1.0);
    fmt::print("global ucs r:{}\n", out.global_ucs_r);
    return out;
}

// --- T-pose leg frame adjustment ---

Result<void> change_tpose_ucs_legs(const std::optional<SlotQuats>& origin_t_pose_ucs, SlotQuats& tpose_ucs_i,
                                   int up_leg_distance_angle, int down_leg_distance_angle) {
    // Fails before writing anything, so the current references stay as they are.
    if (!origin_t_pose_ucs) return fail(ErrorKind::not_found, "no pose calibration has finished yet");
    const auto rx = [](double a) { return Quat{std::cos(a / 2.0), std::sin(a / 2.0), 0.0, 0.0}; };
    // Always starts from the stored original, not from the current values, so repeated calls with
    // new angles replace one another instead of adding up.
    const auto& o = *origin_t_pose_ucs;
    double r = up_leg_distance_angle / 180.0 * pi;
    // The target holds inverse references, hence the reciprocal. Left and right legs turn about x
    // by opposite angles, given in degrees: 10 turns slot 1 by +10° and slot 2 by −10°.
    tpose_ucs_i[1] = quat_reciprocal(mul(rx(r), o[1]));
    tpose_ucs_i[2] = quat_reciprocal(mul(rx(-r), o[2]));
    r = down_leg_distance_angle / 180.0 * pi;
    tpose_ucs_i[3] = quat_reciprocal(mul(rx(r), o[3]));
    tpose_ucs_i[4] = quat_reciprocal(mul(rx(-r), o[4]));
    return ok();
}

}  // namespace tarvix::cal
