/*
 * Turns a history of leg segment rotations into left/right leg angles. analyse_a2s_pose averages
 * the newest rows of each column, sends each mean through get_side_angle with its slot's two
 * rotations, and reduces each left/right pair to whole degrees, with the side signs depending on a
 * marker file. analyse_a2s_pose_bak uses the same angle step but returns radians for single rows,
 * beginning where get_moving_frames detects movement. Both can first write their inputs to disk,
 * and nothing is kept in memory between calls.
 */
#include "core/drive/cal_analyse.h"

#include <cmath>
#include <numbers>
#include <system_error>

#include "core/drive/cal_geometry.h"
#include "core/drive/vec3_p.h"
#include "formats/atomic_file.h"
#include "formats/config_value.h"
#include "formats/finite_int.h"
#include "formats/pickle.h"

namespace tarvix::cal {

using namespace tarvix::vec3;

namespace {

// Rest directions with y = 0, so an unturned segment has a side angle of zero. They are not unit
// length; get_side_angle normalises them.
constexpr Vec3 up_vector_origin = {-0.002, 0.0, -0.422};
constexpr Vec3 down_vector_origin = {0.032, 0.0, -0.377};
constexpr std::size_t sample_window = 60;

ConfigValue quat_value(const Quat& q) { return ConfigValue::List{q[0], q[1], q[2], q[3]}; }

ConfigValue quat_list(std::span<const Quat> q) {
    ConfigValue::List out;
    for (const Quat& e : q) out.push_back(quat_value(e));
    return out;
}

// The inputs as one pickled list [hist_frames, ucs_r_list, tpose_ucs_i_list],
// the history as a list of rows of quaternions; replaced atomically.
Result<void> dump(const std::filesystem::path& path, const QuatTable& hist_frames, std::span<const Quat> ucs_r_list,
                  std::span<const Quat> tpose_ucs_i_list) {
    ConfigValue::List rows;
    for (std::size_t r = 0; r < hist_frames.rows; ++r)
        rows.push_back(quat_list(std::span(hist_frames.values).subspan(r * hist_frames.cols, hist_frames.cols)));
    TARVIX_TRY(const std::vector<std::uint8_t> bytes,
               pickle::write(ConfigValue::List{ConfigValue(rows), quat_list(ucs_r_list), quat_list(tpose_ucs_i_list)}));
    return write_file_atomic(path, bytes);
}

// Infinity is refused with the same message as NaN. Example: 0.15 rad is 8.59 degrees and gives 9.
Result<int> whole_degrees(double radians) {
    const double d = radians * 180.0 / std::numbers::pi;
    if (!std::isfinite(d)) return fail(ErrorKind::invalid_argument, "cannot convert float NaN to integer");
    return *truncated_int(std::nearbyint(d));  // ties to even; held within int's range
}

// The error_code overload does not throw, so a path that cannot be examined counts as an absent
// marker.
bool marker_present(const std::filesystem::path& work_dir) {
    std::error_code ec;
    return std::filesystem::exists(work_dir / "data" / "0001.txt", ec);
}

}  // namespace

// Returns radians: the dip of the turned direction below the horizontal, then its heading change
// within the ground plane. With u = (0, 0, -1) and v = (0.5, -0.5, -0.707), the dip is asin(0.5),
// 30 degrees; v flattened and normalised is (0.577, 0, -0.816), which is 35.3 degrees from u. The
// factor order matters because quaternion products do not commute.
std::pair<double, double> get_side_angle(const Quat& r, const Vec3& origin_vector, const Quat& ucs_r,
                                         const Quat& tpose_r) {
    const Quat q = quat_product(quat_product(ucs_r, r), tpose_r);
    const Vec3 u = divided(origin_vector, norm(origin_vector));
    const Vec3 v = rotate_unit(q, u);
    const double side_angle = std::asin(-v[1]);
    Vec3 w = {v[0], 0.0, v[2]};
    w = divided(w, norm(w));
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp. The angle is unsigned: equal turns to either side give the same value.
    return {side_angle, std::acos(std::clamp(dot(u, w), -1.0, 1.0))};
}

Result<LegAngles> analyse_a2s_pose(const QuatTable& hist_frames, std::span<const Quat> ucs_r_list,
                                   std::span<const Quat> tpose_ucs_i_list, bool dump_data,
                                   const std::filesystem::path& work_dir, std::optional<Error>* dump_error) {
    if (dump_error) dump_error->reset();
    if (dump_data) {
        // A failed dump is only reported through dump_error; the analysis still runs.
        auto dumped = dump(work_dir / "data" / "temp_hist_frames", hist_frames, ucs_r_list, tpose_ucs_i_list);
        if (!dumped && dump_error) *dump_error = std::move(dumped).error();
    }
    const bool lower_only = hist_frames.cols == 2;
    if (!lower_only && hist_frames.cols < 4)
        return fail(ErrorKind::invalid_argument, "a leg history of {} columns", hist_frames.cols);
    // Slot 4 is the highest one read, in the two-column case too, so five entries are required.
    if (ucs_r_list.size() < 5 || tpose_ucs_i_list.size() < 5)
        return fail(ErrorKind::invalid_argument, "the rotation lists need the leg slots");
    if (hist_frames.values.size() < hist_frames.rows * hist_frames.cols)
        return fail(ErrorKind::invalid_argument, "a leg history shorter than its shape");

    // The mean of the newest rows per column, normalised; q and −q are not aligned.
    const std::size_t first = hist_frames.rows > sample_window ? hist_frames.rows - sample_window : 0;
    // With 100 rows this averages rows 40 to 99; with 20 rows it averages all of them. An empty
    // history divides zero by zero here, and whole_degrees refuses non-finite angles.
    const auto column_mean = [&](std::size_t c) {
        Quat m{0, 0, 0, 0};
        for (std::size_t r = first; r < hist_frames.rows; ++r)
            for (std::size_t i = 0; i < 4; ++i) m[i] += hist_frames.at(r, c)[i];
        const double count = static_cast<double>(hist_frames.rows - first);
        for (double& e : m) e /= count;
        const double n = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2] + m[3] * m[3]);
        for (double& e : m) e /= n;
        return m;
    };
    const auto pair = [&](std::size_t lc, int ls, std::size_t rc, int rs, const Vec3& origin,
                          int& side, int& updown) -> Result<void> {
        const auto [l_side, l_up] = get_side_angle(column_mean(lc), origin, ucs_r_list[std::size_t(ls)],
                                                   tpose_ucs_i_list[std::size_t(ls)]);
        const auto [r_side, r_up] = get_side_angle(column_mean(rc), origin, ucs_r_list[std::size_t(rs)],
                                                   tpose_ucs_i_list[std::size_t(rs)]);
        // Half the difference cancels any offset common to both legs: 0.20 and -0.10 rad give
        // 0.15. The up/down value below is the full difference, not halved.
        TARVIX_TRY(side, whole_degrees((l_side - r_side) / 2.0));
        TARVIX_TRY(updown, whole_degrees(l_up - r_up));
        return ok();
    };
    LegAngles out;
    if (lower_only) {
        TARVIX_TRY_VOID(pair(0, 3, 1, 4, down_vector_origin, out.down_side, out.down_updown));
    } else {
        // Plain ints receive the results because the upper fields are optional; they are assigned
        // only once both pairs have succeeded.
        int up_side = 0, up_updown = 0;
        TARVIX_TRY_VOID(pair(0, 1, 1, 2, up_vector_origin, up_side, up_updown));
        TARVIX_TRY_VOID(pair(2, 3, 3, 4, down_vector_origin, out.down_side, out.down_updown));
        out.up_side = up_side;
        out.up_updown = up_updown;
    }
    // Without the marker the side angles change sign, so 9 becomes -9; the up/down angles stay as
    // computed.
    if (!marker_present(work_dir)) {
        out.down_side = -out.down_side;
        if (out.up_side) out.up_side = -*out.up_side;
    }
    return out;
}

// Sums, in radians, how far the first two columns turned between the frames; further columns are
// ignored.
double get_frame_angle_diff(std::span<const Quat> frame1, std::span<const Quat> frame2) {
    double sum = 0.0;
    for (std::size_t c = 0; c < 2 && c < frame1.size() && c < frame2.size(); ++c)
        sum += norm(rotation_vector(quat_product(quat_reciprocal(frame1[c]), frame2[c])));
    return sum;
}

// Compares rows 0, 1, 6, 11 and so on, each with the previously sampled one. If rows 6 and 11
// differ by 0.03, start is 6; if rows 16 and 21 then differ by 0.01, end is 21. Without detected
// movement the result spans the whole history.
std::pair<std::size_t, std::size_t> get_moving_frames(const QuatTable& q_list) {
    const std::size_t n = q_list.rows;
    std::size_t start = 0, end = n == 0 ? 0 : n - 1, last = 0;
    const auto row = [&](std::size_t r) { return std::span(q_list.values).subspan(r * q_list.cols, q_list.cols); };
    for (std::size_t i = 1; i < n; i += 5) {
        const double diff = get_frame_angle_diff(row(last), row(i));
        // Zero doubles as "no start yet". The stop threshold is below the start threshold, so a
        // change between the two does not end the movement.
        if (start == 0) {
            if (diff > 0.02) start = last;
        } else if (diff < 0.015) {
            end = i;
            break;
        }
        last = i;
    }
    return {start, end};
}

Result<std::array<SideAngleRows, 4>> analyse_a2s_pose_bak(const QuatTable& hist_frames,
                                                          std::span<const Quat> ucs_r_list,
                                                          std::span<const Quat> tpose_ucs_i_list, bool dump_data,
                                                          const std::filesystem::path& work_dir) {
    // Unlike in analyse_a2s_pose, a failed dump ends the call with its error.
    if (dump_data) TARVIX_TRY_VOID(dump(work_dir / "temp" / "hist_frames", hist_frames, ucs_r_list, tpose_ucs_i_list));
    if (hist_frames.cols < 4 || ucs_r_list.size() < 5 || tpose_ucs_i_list.size() < 5 ||
        hist_frames.values.size() < hist_frames.rows * hist_frames.cols)
        return fail(ErrorKind::invalid_argument, "the older leg analysis needs four leg columns and the leg slots");
    std::array<SideAngleRows, 4> out;
    const std::size_t start = get_moving_frames(hist_frames).first;
    // Column, slot, rest direction; stored as left upper, left lower, right upper, right lower.
    struct Seg {
        std::size_t col;
        int slot;
        const Vec3* origin;
        std::size_t out;
    };
    const std::array<Seg, 4> segs = {{{0, 1, &up_vector_origin, 0},
                                      {1, 2, &up_vector_origin, 2},
                                      {2, 3, &down_vector_origin, 1},
                                      {3, 4, &down_vector_origin, 3}}};
    // Leaves out the last ten rows: 50 rows with start 6 give 34 entries per segment, rows 6 to
    // 39. Adding 10 to i, rather than subtracting it from the unsigned row count, avoids
    // wraparound for short histories, which give empty lists.
    for (std::size_t i = start; i + 10 < hist_frames.rows; ++i)
        for (const Seg& s : segs)
            out[s.out].push_back(get_side_angle(hist_frames.at(i, s.col), *s.origin,
                                                ucs_r_list[std::size_t(s.slot)],
                                                tpose_ucs_i_list[std::size_t(s.slot)]));
    return out;
}

}  // namespace tarvix::cal
