/*
 * Builds the body's bind pose (joint positions plus surface points around them) and keeps the
 * current one for readers on other threads. A template is first straightened into two bind maps, a
 * standard one and one for the VR placement; a rebuild then resizes a copy of one of them, from
 * body measurements or from an imported skeleton. Both ways end in bones_from_bind_map, which
 * rotates the result and derives bone vectors, hip height and leg angle. PoseDriver runs rebuilds
 * one at a time under vector_update_mutex and publishes each as an immutable snapshot under
 * snapshot_mutex_. The remaining functions flatten a body for the engine, spread 15 place
 * rotations over 24 joints and correct point heights against the ground.
 */
#include "core/drive/PoseDriveTemp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/common/config.h"
#include "core/drive/vec3_p.h"

// Compiled without fast-math or contraction: the rebuilds reproduce the
// model's numbers exactly.

namespace tarvix {
namespace {

using vec3::add;
using vec3::mul;
using vec3::norm;
using vec3::scaled;
using vec3::sub;

// Axis indices into a Vec3. y points up and z forward; the left side of the body has positive x,
// so mirroring left to right negates x.
constexpr int x = 0, y = 1, z = 2;

// Surface points of each place as template vertex rows, tracker point first;
// the two feet use their tables instead.
const std::array<std::vector<int>, 15> place_vertices = {{
    {3160, 1769}, {907, 833}, {4393, 4321}, {1074, 1043}, {4560, 4529}, {}, {},
    {3496, 751}, {3165}, {1376}, {4849}, {1961}, {5424}, {2067}, {5528},
}};

// Foot offsets from the ankle in centimetres, rows 1 to 6 of the left table
// (row 0 is the tracker point): three toe points, then three heel points.
constexpr std::array<Vec3, 6> left_foot_cm = {{
    {7.13, -7.59, 12.72}, {1.48, -7.74, 15.5}, {-3.22, -7.51, 14.8},
    {4.21, -7.33, -3.07}, {0.5, -7.48, -4.89}, {-2.69, -7.28, -2.98},
}};

// The VR placement's tracker points: (joint, vertex row).
constexpr std::array<std::pair<int, int>, 7> vrc_tracker_points = {{
    {0, 3507}, {1, 1032}, {2, 4516}, {16, 1642}, {17, 5149}, {7, 3334}, {8, 6734},
}};

// Tables and joint numbers are int while containers index by size_t; a negative number would turn
// into a huge index, so callers pass valid ones.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Needs at least one row, since front() seeds the search.
double min_of(const std::vector<Vec3>& rows, int col) {
    double m = rows.front()[at(col)];
    for (const Vec3& r : rows) m = std::min(m, r[at(col)]);
    return m;
}
double max_of(const std::vector<Vec3>& rows, int col) {
    double m = rows.front()[at(col)];
    for (const Vec3& r : rows) m = std::max(m, r[at(col)]);
    return m;
}
double mean(double a, double b) { return (a + b) / 2; }

// Scales each axis by its own factor and keeps the number of rows. The row indices PoseDriver
// computes at construction rely on that count staying the same.
std::vector<Vec3> rows_scaled(const std::vector<Vec3>& rows, const Vec3& f) {
    std::vector<Vec3> out(rows.size());
    std::transform(rows.begin(), rows.end(), out.begin(), [&](const Vec3& r) { return mul(r, f); });
    return out;
}
std::vector<Vec3> rows_scaled(const std::vector<Vec3>& rows, double f) { return rows_scaled(rows, Vec3{f, f, f}); }

// A divisor the template or the inputs give must be a positive finite number.
Result<double> positive(double value, const char* what) {
    // Written as a negated condition so that NaN, for which every comparison is false, is refused
    // along with zero, negatives and infinity.
    if (!(std::isfinite(value) && value > 0.0))
        return fail(ErrorKind::invalid_argument, "body model: {} must be positive, got {}", what, value);
    return value;
}

Result<void> finite_points(std::span<const Vec3> points, const char* what) {
    for (const Vec3& p : points)
        for (double c : p)
            if (!std::isfinite(c)) return fail(ErrorKind::invalid_argument, "body model: {} hold a non-finite value", what);
    return ok();
}

// Tests for finiteness alone: zero and negative measurements pass. Those used as divisors go
// through positive() instead.
Result<void> finite_measurements(const BodyMeasurements& m) {
    const double values[] = {m.head_height, m.ankle_height, m.knee_height, m.big_leg_height, m.root_height,
                             m.chest_height, m.neck_height, m.hip_width, m.shoulder_width, m.head_deep,
                             m.foot_len, m.upper_arm_width, m.lower_arm_width};
    for (double v : values)
        if (!std::isfinite(v)) return fail(ErrorKind::invalid_argument, "body model: a body measurement is not a number");
    return ok();
}

// The head joint and the eye point from the head's template offsets: the eye
// sits `head_height` above and `head_deep` in front of the neck joint, while
// the head joint's own depth follows the body's scale.
struct Head {
    Vec3 relative;  // head joint minus neck joint
    Vec3 eye;       // eye point minus head joint
};
// Height and depth are fitted separately. One factor stretches both vertical parts, so their sum
// is exactly `head_height`: template parts of 0.10 and 0.06 with a head_height of 0.24 give a
// factor of 1.5, hence 0.15 + 0.09. In depth the eye takes whatever the scaled head joint leaves
// of `head_deep`. Both x parts are zeroed, which keeps the head on the midline. All lengths are in
// metres.
Result<Head> fit_head(const BindMap& t, double head_height, double head_deep, double body_scale) {
    Vec3 h = sub(t[15].position, t[12].position);
    Vec3 e = t[15].offsets.front();
    h[x] = 0;
    e[x] = 0;
    TARVIX_TRY(const double eye_above_neck, positive(e[y] + h[y], "the template's eye height above the neck"));
    const double height_scale = head_height / eye_above_neck;
    e[y] = e[y] * height_scale;
    // Must come before h[z] is overwritten two lines below; afterwards the body scale would be
    // applied twice.
    e[z] = head_deep - h[z] * body_scale;
    h[y] = h[y] * height_scale;
    h[z] = h[z] * body_scale;
    return Head{h, e};
}

}  // namespace

// --- Construction ---

Result<BodyModelTemplate> build_body_model_template(const BodyTemplate& tpl) {
    // The fixed vertex rows used below are indexed without further checks, so this test has to
    // stay ahead of them.
    if (tpl.v.size() <= BodyTemplate::largest_vertex_row)
        return fail(ErrorKind::malformed, "body template has {} vertex rows; row {} is missing", tpl.v.size(),
                    BodyTemplate::largest_vertex_row);
    // Working copies: the joints and tracker points are moved below while the caller's template
    // stays as loaded.
    auto j = tpl.j;
    auto v = tpl.v;

    // The foot tracker relative to the template's own (not yet straightened) ankle.
    const Vec3 foot_tracker = sub(v[3365], j[7]);

    // Straight, parallel legs 0.204 m apart.
    for (int i : {1, 4, 7}) j[at(i)][x] = 0.102;
    // The right leg mirrors the left. Since hip, knee and ankle of a leg share one x, the thigh
    // and shin vectors have no sideways part, which bones_from_measurements relies on to keep the
    // legs parallel.
    for (int i : {2, 5, 8}) j[at(i)][x] = -0.102;
    j[1][z] = j[2][z] = -0.0003;
    j[4][z] = j[5][z] = 0.0022;
    j[7][z] = j[8][z] = -0.0266;

    // The left ankle-to-toe vector, from centimetres to metres: (-1.32, -8.97, 14.76) × 0.81436 ÷
    // 100 is about (-0.0107, -0.0730, 0.1202), so the toe joint lies 7.3 cm below and 12 cm ahead
    // of the ankle. The right foot takes it with x negated. It is added to the straightened
    // ankles, so the leg edits above come first.
    const Vec3 foot = vec3::divided(scaled(sub(Vec3{6.51, 0.29, 12.01}, Vec3{7.83, 9.26, -2.75}), 0.81436), 100.0);
    j[10] = add(j[7], foot);
    j[11] = add(j[8], Vec3{-foot[x], foot[y], foot[z]});

    // Foot tables: the stored values (the tracker row included) are divided by 100.
    std::vector<Vec3> left_foot{foot_tracker};
    left_foot.insert(left_foot.end(), left_foot_cm.begin(), left_foot_cm.end());
    for (Vec3& r : left_foot) r = vec3::divided(r, 100.0);
    std::vector<Vec3> right_foot;
    // Mirroring reverses left and right within the toe triple and within the heel triple, so each
    // triple is read backwards to keep its points running from larger to smaller x. Right row 1 is
    // left row 3 with x going from -0.0322 to 0.0322; the tracker row 0 stays first.
    for (int r : {0, 3, 2, 1, 6, 5, 4}) {
        Vec3 row = left_foot[at(r)];
        row[x] = -row[x];
        right_foot.push_back(row);
    }

    // Tracker points moved to the middle of their segments.
    v[3160] = {0.0, 0.0, 0.0};
    // These midpoints use the straightened joints, so they must follow the leg edits; with the
    // template's original joints the points would lie beside the new legs.
    v[907] = vec3::divided(add(j[1], j[4]), 2);
    v[4393] = vec3::divided(add(j[2], j[5]), 2);
    v[1074] = vec3::divided(add(j[4], j[7]), 2);
    v[4560] = vec3::divided(add(j[5], j[8]), 2);
    v[3496] = vec3::divided(add(j[9], j[12]), 2);
    // The first surface point of each hand place moves 2.5 cm down and 2.2 cm forward.
    for (int hand : {2067, 5528}) {
        v[at(hand)][y] -= 0.025;
        v[at(hand)][z] += 0.022;
    }

    // Surface points are stored as offsets from their joint, not as absolute positions. Joints
    // that no place maps to keep an empty offset list, which later code tests for.
    BodyModelTemplate out;
    BindMap& bind = out.bind_map_origin;
    for (std::size_t i = 0; i < joint_count_24; ++i) bind[i].position = j[i];
    for (std::size_t p = 0; p < place_count_15; ++p) {
        const std::size_t joint = at(r15_r24_match[p]);
        std::vector<Vec3>& o = bind[joint].offsets;
        // The feet come from the tables built above; their entries in place_vertices are empty for
        // that reason.
        if (joint == 7) o = left_foot;
        else if (joint == 8) o = right_foot;
        else
            for (int row : place_vertices[p]) o.push_back(sub(v[at(row)], j[joint]));
    }
    // The VR map differs from the standard one in the first offset of seven joints and in nothing
    // else. Copying after the place loop matters: front() needs those offset lists filled. Equal
    // list lengths let both maps share one row layout.
    out.bind_map_origin_vrc = bind;
    for (const auto& [joint, row] : vrc_tracker_points)
        out.bind_map_origin_vrc[at(joint)].offsets.front() = sub(v[at(row)], j[at(joint)]);
    return out;
}

// Positions and offsets are rotated first, and everything else is derived from the rotated map, so
// the bone vectors agree with it. The hip height reads y components, which a turn about the y axis
// leaves alone.
BodyBones bones_from_bind_map(const BindMap& unrotated, const Quat& q, double target_height_scale) {
    BodyBones b;
    b.bind_map = unrotated;
    for (BindEntry& e : b.bind_map) {
        e.position = quat_rotate_vector(q, e.position);
        for (Vec3& o : e.offsets) o = quat_rotate_vector(q, o);
    }
    b.parents = smpl_parents;
    // The root has no parent, so joint i's vector sits at index i - 1. The 15-place vectors below
    // are shifted by one in the same way.
    for (std::size_t i = 1; i < joint_count_24; ++i)
        b.rotation_vector[i - 1] = sub(b.bind_map[i].position, b.bind_map[at(b.parents[i])].position);
    for (int p = 1; p < static_cast<int>(place_count_15); ++p)
        b.rotation_vector_15[at(p - 1)] =
            sub(b.bind_map_15(p).position, b.bind_map_15(place_parents_15[at(p)]).position);
    b.hip_height = calculate_hip_height(b);
    b.leg_angle = leg_default_angle(b);
    b.target_height_scale = target_height_scale;
    b.coordinate_quat = q;
    return b;
}

// Sums the vertical parts of the vectors of places 1 to 6, which are both legs from hip to ankle,
// adds the lowest surface point of each foot, and halves the total to average the two legs. The
// vectors point down, hence the sign change. With -0.08, -0.38, -0.40 and -0.08 per leg the sum is
// -1.88 and the hip height 0.94.
double calculate_hip_height(const BodyBones& b) {
    double h = 0.0;
    for (std::size_t k = 0; k < 6; ++k) h += b.rotation_vector_15[k][y];
    h += min_of(b.bind_map_15(IndexConfig::left_foot15_index).offsets, y);
    h += min_of(b.bind_map_15(IndexConfig::right_foot15_index).offsets, y);
    return -(h * 0.5);
}

// Half the bend of the knee at rest, in radians, from the law of cosines on thigh, shin and their
// sum. Vectors 2 and 4 belong to places 3 and 5, the left knee and ankle. A straight leg has an
// inner angle of pi and gives 0; a right angle gives (pi - pi/2) / 2 = pi/4.
double leg_default_angle(const BodyBones& b) {
    const Vec3& a = b.rotation_vector_15[2];
    const Vec3& s_ = b.rotation_vector_15[4];
    const Vec3 s = add(a, s_);
    const double denominator = 2 * norm(a) * norm(s_);
    // A collapsed thigh or shin has no bend to measure.
    if (denominator == 0.0) return 0.0;
    const double cos_theta = (vec3::dot(a, a) + vec3::dot(s_, s_) - vec3::dot(s, s)) / denominator;
    // Rounding can push the cosine of a straight leg slightly past -1, where acos would return
    // NaN; the clamp prevents that.
    return (std::numbers::pi - std::acos(std::clamp(cos_theta, -1.0, 1.0))) / 2.0;
}

// Shifts the whole body vertically so that joint 0 stands at the hip height; x and z stay as they
// are. With a hip height of 0.94 and joint 0 at y = -0.20, each joint rises by 1.14.
std::array<Vec3, 24> joint_position_24(const BodyBones& b) {
    const double d = b.hip_height - b.bind_map[0].position[y];
    std::array<Vec3, 24> out{};
    for (std::size_t i = 0; i < joint_count_24; ++i) {
        const Vec3& p = b.bind_map[i].position;
        out[i] = {p[x], p[y] + d, p[z]};
    }
    return out;
}

// --- Inputs from the settings store ---

Result<BodyModelInputs> read_body_model_inputs(const Config& settings, const DynamicSettingResult& dy) {
    // Gathers all that a rebuild needs into plain values, so the computation itself depends on its
    // arguments and not on the settings store.
    BodyModelInputs in;
    const auto number = [&](const ConfigItem& item, double& out) -> Result<void> {
        const ConfigValue v = settings.get(item);
        if (!v.is_number())
            return fail(ErrorKind::invalid_argument, "setting {} does not hold a number", item.key().toStdString());
        out = v.to_double();
        return ok();
    };
    TARVIX_TRY_VOID(number(settings.final_height, in.final_height));
    TARVIX_TRY_VOID(number(settings.skeleton_eye_to_height_ratio, in.skeleton_eye_to_height_ratio));
    in.switch_use_skeleton_data = settings.get(settings.switch_use_skeleton_data).to_bool();
    // A skeleton record is taken over even when the switch is off; PoseDriver tests both before
    // using it. A value of another kind is an error while the switch is on and is ignored
    // otherwise, and an empty setting is no error in either case.
    const ConfigValue record = settings.get(settings.import_skeleton_data);
    if (record.is_skeleton()) in.import_skeleton_data = record.skeleton();
    else if (!record.is_none() && in.switch_use_skeleton_data)
        return fail(ErrorKind::invalid_argument, "setting import_skeleton_data holds no skeleton record");

    // Each measurement is loaded once here, so a rebuild sees one value per field from start to
    // end.
    in.dy.head_height = dy.head_height.load();
    in.dy.ankle_height = dy.ankle_height.load();
    in.dy.knee_height = dy.knee_height.load();
    in.dy.big_leg_height = dy.big_leg_height.load();
    in.dy.root_height = dy.root_height.load();
    in.dy.chest_height = dy.chest_height.load();
    in.dy.neck_height = dy.neck_height.load();
    in.dy.hip_width = dy.hip_width.load();
    in.dy.shoulder_width = dy.shoulder_width.load();
    in.dy.head_deep = dy.head_deep.load();
    in.dy.foot_len = dy.foot_len.load();
    in.dy.upper_arm_width = dy.upper_arm_width.load();
    in.dy.lower_arm_width = dy.lower_arm_width.load();
    return in;
}

// --- Bones from body measurements ---

Result<BodyBones> bones_from_measurements(const BodyModelTemplate& tpl, const BodyModelInputs& in, const Quat& q,
                                          bool vrc_mode, double target_height_scale) {
    // Each body segment gets a factor, its measured length over its template length, and the
    // joints are then placed from the spine outwards. Measurements are in centimetres and the
    // template in metres, hence the divisions by 100. A non-finite input or a template length that
    // is not positive ends the function before any joint is placed.
    TARVIX_TRY_VOID(finite_measurements(in.dy));
    TARVIX_TRY(const double final_height, positive(in.final_height, "the full height (final_height)"));
    const BodyMeasurements& dy = in.dy;
    const BindMap& t = vrc_mode ? tpl.bind_map_origin_vrc : tpl.bind_map_origin;
    // T and U read the untouched template, P and O below write the result. Factors and differences
    // must come from T and U, as P and O may already be scaled.
    const auto T = [&](int i) -> const Vec3& { return t[at(i)].position; };
    const auto U = [&](int i) -> const std::vector<Vec3>& { return t[at(i)].offsets; };

    TARVIX_TRY(const double spine_ref, positive(T(9)[y] - T(1)[y], "the template's hip-to-chest height"));
    TARVIX_TRY(const double hip_ref, positive(T(1)[x] - T(2)[x], "the template's hip width"));
    TARVIX_TRY(const double thigh_ref, positive(T(1)[y] - T(4)[y], "the template's thigh length"));
    TARVIX_TRY(const double shin_ref, positive(T(4)[y] - T(7)[y], "the template's shin length"));
    // Offsets below the ankle are negative, so the negated minimum is the ankle's height over the
    // sole.
    TARVIX_TRY(const double origin_foot_height, positive(-min_of(U(7), y), "the template's foot height"));
    TARVIX_TRY(const double origin_foot_len, positive(max_of(U(7), z) - min_of(U(7), z), "the template's foot length"));
    TARVIX_TRY(const double chest_ref, positive(T(12)[y] - T(9)[y], "the template's chest-to-neck height"));
    TARVIX_TRY(const double shoulder_ref, positive(T(16)[x] - T(17)[x], "the template's shoulder width"));
    TARVIX_TRY(const double upper_arm_ref, positive(T(18)[x] - T(16)[x], "the template's upper arm"));
    TARVIX_TRY(const double forearm_ref, positive(T(20)[x] - T(18)[x], "the template's forearm"));
    TARVIX_TRY(const double arm_ref, positive(T(20)[x] - T(16)[x], "the template's arm"));

    const double len_scale = (dy.chest_height - dy.big_leg_height) / 100.0 / spine_ref;
    const double w_scale = dy.hip_width / 100.0 / hip_ref;
    const double root_big_leg_len = (dy.root_height - dy.big_leg_height) / 100.0;
    // The heights are levels on the body, so a segment is the difference of two: 85 for
    // big_leg_height and 45 for knee_height make a thigh of 0.40 m.
    const double up_leg_len = (dy.big_leg_height - dy.knee_height) / 100.0;
    const double up_leg_scale = up_leg_len / thigh_ref;
    const double down_leg_len = (dy.knee_height - dy.ankle_height) / 100.0;
    const double down_leg_scale = down_leg_len / shin_ref;
    const double foot_height = dy.ankle_height / 100.0;
    const double foot_len = dy.foot_len / 100.0 * tpl.ui_to_actual_foot_ratio;
    // A foot is stretched separately in height and in the ground plane. With the foot table's
    // extremes the template foot is 0.155 + 0.0489 = 0.2039 m long and 0.0774 m high, so an
    // ankle_height of 9 gives a vertical factor of 0.09 / 0.0774, about 1.16.
    const double foot_scale_xz = foot_len / origin_foot_len;
    const double foot_scale_y = foot_height / origin_foot_height;
    const double up_chest_len = (dy.neck_height - dy.chest_height) / 100.0;
    const double up_chest_scale = up_chest_len / chest_ref;
    const double shoulder_width_scale = dy.shoulder_width / shoulder_ref / 100.0;
    // Takes centimetres: a final_height of 179.1 leaves the template's proportions unscaled. In
    // this function it affects just the head joint's depth.
    const double body_scale = final_height / 179.1;
    const double up_arm_scale = dy.upper_arm_width / 100.0 / upper_arm_ref;
    const double down_arm_scale = dy.lower_arm_width / 100.0 / forearm_ref;
    const double full_arm_scale = (dy.upper_arm_width + dy.lower_arm_width) / 100.0 / arm_ref;
    const double head_height = dy.head_height / 100.0;
    const double head_deep = dy.head_deep / 100.0;

    // Starts from a copy, so any position or offset not written below keeps the template's value.
    BindMap b = t;
    const auto P = [&](int i) -> Vec3& { return b[at(i)].position; };
    const auto O = [&](int i) -> std::vector<Vec3>& { return b[at(i)].offsets; };

    // The four spine joints are put on the midline and scaled as absolute positions. They come
    // first because neck, collars and shoulders are placed relative to joint 9.
    for (int i : {0, 3, 6, 9}) P(i) = {0.0, T(i)[y] * len_scale, T(i)[z] * len_scale};

    P(1)[x] = T(1)[x] * w_scale;
    P(2)[x] = T(2)[x] * w_scale;
    P(1)[y] = P(2)[y] = -root_big_leg_len;
    // Both hips share the mean depth, so the pelvis is not twisted.
    P(1)[z] = P(2)[z] = mean(T(1)[z], T(2)[z]) * w_scale;
    O(0) = rows_scaled(U(0), Vec3{w_scale, len_scale, w_scale});

    // Both knees and both ankles take the left leg's segment vectors.
    Vec3 scaled_diff = scaled(sub(T(4), T(1)), up_leg_scale);
    // The thigh vector's vertical part becomes exactly up_leg_len, and its sideways part is zero
    // in the template, so each knee hangs straight below its hip at the measured hip width. The
    // ankles continue from the knees, so this order matters.
    P(4) = add(P(1), scaled_diff);
    P(5) = add(P(2), scaled_diff);
    O(1) = rows_scaled(U(1), up_leg_scale);
    O(2) = rows_scaled(U(2), up_leg_scale);
    scaled_diff = scaled(sub(T(7), T(4)), down_leg_scale);
    P(7) = add(P(4), scaled_diff);
    P(8) = add(P(5), scaled_diff);
    O(4) = rows_scaled(U(4), down_leg_scale);
    O(5) = rows_scaled(U(5), down_leg_scale);

    const Vec3 foot_factor = {foot_scale_xz, foot_scale_y, foot_scale_xz};
    O(7) = rows_scaled(U(7), foot_factor);
    O(8) = rows_scaled(U(8), foot_factor);
    // The toe joint takes the same per-axis factors as the foot's surface points and so stays in
    // place relative to them. The right side negates x.
    const Vec3 foot_diff = mul(sub(T(10), T(7)), foot_factor);
    P(10) = add(P(7), foot_diff);
    P(11) = add(P(8), Vec3{-foot_diff[x], foot_diff[y], foot_diff[z]});

    // Puts the neck exactly up_chest_len above joint 9, while its depth follows in proportion.
    P(12) = {0.0, P(9)[y] + up_chest_len, P(9)[z] + (T(12)[z] - T(9)[z]) * up_chest_scale};
    // Collars (13, 14) and shoulders (16, 17) become symmetric about the midline, at the mean
    // height and depth of each pair. For the shoulders the template width cancels out: a
    // shoulder_width of 40 gives x = ±0.20. The collars keep their share of that width.
    for (const auto& [l, r] : {std::pair{13, 14}, std::pair{16, 17}}) {
        const double x_len = (T(l)[x] - T(r)[x]) * shoulder_width_scale / 2;
        const double zz = P(9)[z] + (mean(T(l)[z], T(r)[z]) - T(9)[z]) * up_chest_scale;
        const double yy = P(9)[y] + (mean(T(l)[y], T(r)[y]) - T(9)[y]) * up_chest_scale;
        P(l) = {x_len, yy, zz};
        P(r) = {-x_len, yy, zz};
    }
    O(9) = rows_scaled(U(9), up_chest_scale);

    // Indexed by joint number minus 16, in left-right pairs: upper arms, forearms, hands. The
    // factor applies along x, the arm's direction; the thickness in y and z follows the shoulder
    // width.
    const double along[] = {up_arm_scale, up_arm_scale, down_arm_scale, down_arm_scale, full_arm_scale, full_arm_scale};
    for (int i = 16; i <= 21; ++i)
        O(i) = rows_scaled(U(i), Vec3{along[i - 16], shoulder_width_scale, shoulder_width_scale});

    // The arms lie straight along x at shoulder height and depth. Each joint builds on the one
    // before it, from shoulder to elbow to wrist to hand, so the additions below must keep their
    // order; the right arm subtracts the same vectors.
    const Vec3 upper_arm_diff = {dy.upper_arm_width / 100.0, 0.0, 0.0};
    const Vec3 lower_arm_diff = {dy.lower_arm_width / 100.0, 0.0, 0.0};
    const Vec3 hand_diff = {(T(22)[x] - T(20)[x]) * full_arm_scale, 0.0, 0.0};
    P(18) = add(P(16), upper_arm_diff);
    P(20) = add(P(18), lower_arm_diff);
    P(22) = add(P(20), hand_diff);
    P(19) = sub(P(17), upper_arm_diff);
    P(21) = sub(P(19), lower_arm_diff);
    P(23) = sub(P(21), hand_diff);

    // Comes last since the head is attached to the finished neck joint. Just the first offset, the
    // eye point, is replaced.
    TARVIX_TRY(const Head head, fit_head(t, head_height, head_deep, body_scale));
    P(15) = add(P(12), head.relative);
    O(15).front() = head.eye;

    return bones_from_bind_map(b, q, target_height_scale);
}

// --- Bones from an imported skeleton ---

Result<BodyBones> bones_from_skeleton(const BodyModelTemplate& tpl, const SkeletonData& skeleton,
                                      const BodyModelInputs& in, const Quat& q, bool vrc_mode, bool is_vr) {
    if (skeleton.skeleton_positions.empty())
        return fail(ErrorKind::invalid_argument, "imported skeleton has no joint positions");
    // Joints past the first 24 are accepted and do not influence the bones, although they must be
    // finite too.
    if (skeleton.skeleton_positions.size() < joint_count_24)
        return fail(ErrorKind::invalid_argument, "imported skeleton has {} joints, needs {}",
                    skeleton.skeleton_positions.size(), joint_count_24);
    const std::size_t foot_count = skeleton.foot_vertex_positions.size();
    // Foot points are optional but come complete: six for the left foot, then six for the right.
    if (foot_count != 0 && foot_count != 12)
        return fail(ErrorKind::invalid_argument, "imported skeleton has {} foot points, expected 0 or 12", foot_count);
    TARVIX_TRY_VOID(finite_points(skeleton.skeleton_positions, "imported joint positions"));
    TARVIX_TRY_VOID(finite_points(skeleton.foot_vertex_positions, "imported foot points"));
    TARVIX_TRY_VOID(finite_measurements(in.dy));
    TARVIX_TRY(const double final_height, positive(in.final_height, "the full height (final_height)"));
    TARVIX_TRY(const double calculate_height, positive(skeleton.calculate_height, "the imported skeleton's height"));
    TARVIX_TRY(const double eye_ratio, positive(in.skeleton_eye_to_height_ratio, "the height-to-eye ratio"));

    // For VR the imported skeleton is resized to the height from the settings; otherwise it keeps
    // its own size. With 180 cm set and a 1.60 m skeleton, VR scales all points by 1.125 and the
    // final height scale is 1; without VR the points stay and the scale is 1.60 / 1.80, about
    // 0.889.
    const bool use_setting_height = is_vr;
    // Copies, since the points may be rescaled and the caller's record must stay unchanged.
    std::vector<Vec3> s(skeleton.skeleton_positions.begin(), skeleton.skeleton_positions.end());
    std::vector<Vec3> f(skeleton.foot_vertex_positions.begin(), skeleton.foot_vertex_positions.end());
    const double setting_height = final_height / 100.0;
    double skeleton_2_target_ratio = 1.0;
    double target_height = calculate_height;
    if (use_setting_height) {
        skeleton_2_target_ratio = setting_height / calculate_height;
        for (Vec3& p : s) p = scaled(p, skeleton_2_target_ratio);
        for (Vec3& p : f) p = scaled(p, skeleton_2_target_ratio);
        target_height = setting_height;
    }
    const double target_height_scale = target_height / setting_height;

    const BindMap& t = vrc_mode ? tpl.bind_map_origin_vrc : tpl.bind_map_origin;
    const auto T = [&](int i) -> const Vec3& { return t[at(i)].position; };
    const auto U = [&](int i) -> const std::vector<Vec3>& { return t[at(i)].offsets; };
    const auto S = [&](int i) -> const Vec3& { return s[at(i)]; };

    TARVIX_TRY(const double up_body_ref, positive(norm(sub(T(12), T(0))), "the template's pelvis-to-neck distance"));
    // Adds the two thigh vectors before measuring, so sideways parts that mirror each other
    // cancel. The result is about twice a thigh's length, and the skeleton's value below is formed
    // the same way, so the ratio is a plain length factor. The shins are handled alike.
    TARVIX_TRY(const double up_leg_ref, positive(norm(sub(sub(add(T(1), T(2)), T(4)), T(5))), "the template's thighs"));
    TARVIX_TRY(const double down_leg_ref, positive(norm(sub(sub(add(T(4), T(5)), T(7)), T(8))), "the template's shins"));
    const double body_scale = target_height / 1.79;
    const double up_body_scale = norm(sub(S(12), S(0))) / up_body_ref;
    const double up_leg_scale = norm(sub(sub(add(S(1), S(2)), S(4)), S(5))) / up_leg_ref;
    const double down_leg_scale = norm(sub(sub(add(S(4), S(5)), S(7)), S(8))) / down_leg_ref;
    // Without foot points the feet follow the skeleton's overall resizing, which is 1 outside VR.
    Vec3 foot_scale = {skeleton_2_target_ratio, skeleton_2_target_ratio, skeleton_2_target_ratio};
    if (!f.empty()) {
        TARVIX_TRY(const double origin_foot_len, positive(max_of(U(7), z) - min_of(U(7), z), "the template's foot length"));
        TARVIX_TRY(const double origin_foot_depth, positive(-min_of(U(7), y), "the template's foot height"));
        // The left foot alone is measured, and its factors serve both feet.
        const std::vector<Vec3> left(f.begin(), f.begin() + 6);
        foot_scale[x] = foot_scale[z] = (max_of(left, z) - min_of(left, z)) / origin_foot_len;
        std::vector<Vec3> left_relative_vert(6);
        for (std::size_t r = 0; r < 6; ++r) left_relative_vert[r] = sub(left[r], S(7));
        // Both numbers are negative, so the factor is positive: a lowest point 0.09 below the
        // ankle over a template depth of 0.0774 gives about 1.16.
        foot_scale[y] = min_of(left_relative_vert, y) / -origin_foot_depth;
    }

    BindMap b = t;
    const auto P = [&](int i) -> Vec3& { return b[at(i)].position; };
    const auto O = [&](int i) -> std::vector<Vec3>& { return b[at(i)].offsets; };
    // Runs in ascending joint order because some joints are placed from their parent's finished
    // position, and a parent has the lower number in this skeleton.
    for (int i = 0; i < static_cast<int>(joint_count_24); ++i) {
        const int parent = smpl_parents[at(i)];
        if (i == 10 || i == 11) {
            // Toe joints are taken from the template's ankle-to-toe vector, not from the imported
            // positions.
            P(i) = add(P(parent), mul(sub(T(i), T(parent)), foot_scale));
        } else if (i == 22 || i == 23) {
            // Hand joints also come from the template, scaled by body height and attached to the
            // wrist.
            P(i) = add(P(parent), scaled(sub(T(i), T(parent)), body_scale));
        } else if (i == 12) {
            // The head measurements belong to a body of the height in the settings, so they are
            // brought to the target height first.
            const double head_height = in.dy.head_height / 100.0 * target_height_scale;
            const double head_deep = in.dy.head_deep / 100.0 * target_height_scale;
            TARVIX_TRY(const Head head, fit_head(t, head_height, head_deep, body_scale));
            P(12) = S(12);
            // Lowers or raises the neck until the eye point stands at target_height / eye_ratio; x
            // and z remain the skeleton's. For a target of 1.80, a ratio of 1.08 and a head height
            // of 0.24 the eye is at 1.667 and the neck at 1.427. The head joint is set here as
            // well, which is why the next branch skips joint 15.
            P(12)[y] = target_height / eye_ratio - head.eye[y] - head.relative[y];
            P(15) = add(P(12), head.relative);
            O(15).front() = head.eye;
        } else if (i != 15) {
            P(i) = S(i);
            if (i == 7 || i == 8) {
                if (f.empty()) {
                    O(i) = rows_scaled(U(i), foot_scale);
                } else {
                    // Row 0 is the tracker point and is scaled from the template; rows 1 to 6 are
                    // replaced by the imported points relative to the ankle. The foot's row count
                    // stays at seven.
                    O(i).front() = mul(U(i).front(), foot_scale);
                    const std::size_t first = i == 7 ? 0 : 6;
                    for (std::size_t r = 0; r < 6; ++r) O(i)[r + 1] = sub(f[first + r], P(i));
                }
            } else if (!O(i).empty()) {
                // Surface points grow with the segment they lie on: torso, thigh or shin, and the
                // overall body height for the rest.
                const double factor = (i == 0 || i == 9) ? up_body_scale
                                      : (i == 1 || i == 2) ? up_leg_scale
                                      : (i == 4 || i == 5) ? down_leg_scale
                                                           : body_scale;
                O(i) = rows_scaled(U(i), factor);
            }
        }
    }
    return bones_from_bind_map(b, q, target_height_scale);
}

// Flattens the body into number lists. Each place contributes its joint position and then its
// offsets as rows of three numbers, and pos_indices holds a start and an exclusive end per place,
// counted in rows: two places with two offsets each give 0, 3 and 3, 6.
EngineBodyModel engine_body_model(const BodyBones& b) {
    EngineBodyModel m;
    int start = 0;
    for (std::size_t p = 0; p < place_count_15; ++p) {
        const BindEntry& e = b.bind_map_15(static_cast<int>(p));
        const int end = start + 1 + static_cast<int>(e.offsets.size());
        m.pos_indices.push_back(start);
        m.pos_indices.push_back(end);
        start = end;
        m.parents_15.push_back(place_parents_15[p]);
        m.bind_map_15.insert(m.bind_map_15.end(), e.position.begin(), e.position.end());
        for (const Vec3& o : e.offsets) m.bind_map_15.insert(m.bind_map_15.end(), o.begin(), o.end());
    }
    for (const BindEntry& e : b.bind_map) m.bind_map.insert(m.bind_map.end(), e.position.begin(), e.position.end());
    for (const Vec3& r : b.rotation_vector) m.rotation_vector.insert(m.rotation_vector.end(), r.begin(), r.end());
    for (const Vec3& r : b.rotation_vector_15) m.rotation_vector_15.insert(m.rotation_vector_15.end(), r.begin(), r.end());
    m.target_height_scale = b.target_height_scale;
    return m;
}

// --- Auxiliary pose operations ---

Result<std::array<Vec3, 24>> full_local15_to_smpl_local(std::span<const Quat> glb_r15) {
    // Turns global place rotations into rotations relative to the parent place, as rotation
    // vectors, and spreads them over the 24 joints. Inputs past the first 15 are ignored.
    if (glb_r15.size() < place_count_15)
        return fail(ErrorKind::out_of_range, "expected 15 place rotations, got {}", glb_r15.size());
    // The local rotations are kept in single precision, as the engine's data are.
    std::array<std::array<float, 3>, 15> out_pose_15{};
    const auto store = [&](std::size_t p, const Vec3& r) {
        for (std::size_t c = 0; c < 3; ++c) out_pose_15[p][c] = static_cast<float>(r[c]);
    };
    // The root place has no parent, so its global rotation is stored directly.
    store(0, quat_to_rotation_vector(glb_r15[0]));
    for (std::size_t p = 1; p < place_count_15; ++p)
        store(p, quat_to_rotation_vector(quat_product(quat_reciprocal(glb_r15[at(place_parents_15[p])]), glb_r15[p])));

    // Joints that receive nothing from a place or from the splits below keep a zero rotation.
    std::array<Vec3, 24> smpl_pose{};
    for (std::size_t p = 0; p < place_count_15; ++p)
        for (std::size_t c = 0; c < 3; ++c) smpl_pose[at(r15_r24_match[p])][c] = static_cast<double>(out_pose_15[p][c]);
    // The head's rotation is shared 0.4 to 0.6 between neck and head, and the chest's 0.3, 0.3 and
    // 0.4 over the three spine joints, so the shares add up to the whole. The source joint must be
    // reduced last, or the others would take a share of the reduced value.
    smpl_pose[12] = scaled(smpl_pose[15], 0.4);
    smpl_pose[15] = scaled(smpl_pose[15], 0.6);
    smpl_pose[3] = scaled(smpl_pose[9], 0.3);
    smpl_pose[6] = scaled(smpl_pose[9], 0.3);
    smpl_pose[9] = scaled(smpl_pose[9], 0.4);
    for (std::size_t ankle : {7u, 8u}) {
        Vec3& r = smpl_pose[ankle];
        r[x] = std::clamp(r[x], -1.57, 1.57);
        // Ankle twist is damped before it is limited: 0.5 becomes 0.35 and is cut to 0.27, while a
        // z of 0.2 becomes 0.08 and stays.
        r[y] = std::clamp(r[y] * 0.7, -0.27, 0.27);
        r[z] = std::clamp(r[z] * 0.4, -0.12, 0.12);
    }
    return smpl_pose;
}

// --- PoseDriver ---

Result<std::unique_ptr<PoseDriver>> PoseDriver::load(const Quat& coordinate_quat, const std::string& path) {
    TARVIX_TRY(const BodyTemplate tpl, load_body_template(path));
    return create(tpl, coordinate_quat);
}

// The first bones are the template's standard placement, rotated, with a height scale of 1; no
// settings are read.
Result<std::unique_ptr<PoseDriver>> PoseDriver::create(const BodyTemplate& tpl, const Quat& coordinate_quat) {
    TARVIX_TRY(BodyModelTemplate origin, build_body_model_template(tpl));
    BodyBones bones = bones_from_bind_map(origin.bind_map_origin, coordinate_quat, 1.0);
    bones.leg_angle = 0.0;  // set by get_leg_default_angle, not by construction
    std::unique_ptr<PoseDriver> driver(new PoseDriver(std::move(origin), std::move(bones)));
    // Needs no lock, as no other thread can reach the driver before it is returned.
    driver->coordinate_quat_ = coordinate_quat;
    return driver;
}

// Lays out the rows exactly as engine_body_model does: the joint, then its surface points, place
// after place. This is done once, which suffices because both kinds of rebuild keep the number of
// offsets of every joint.
PoseDriver::PoseDriver(BodyModelTemplate origin, BodyBones bones) : origin_(std::move(origin)) {
    int start = 0;
    for (std::size_t p = 0; p < place_count_15; ++p) {
        pose_len_[p] = static_cast<int>(bones.bind_map_15(static_cast<int>(p)).offsets.size()) + 1;
        pos_indices_[p] = {start, start + pose_len_[p]};
        start += pose_len_[p];
    }
    bones_ = std::make_shared<const BodyBones>(std::move(bones));
}

// Hands out shared ownership of an immutable body, so a reader may keep using it after a rebuild
// has replaced it.
std::shared_ptr<const BodyBones> PoseDriver::bones() const {
    std::lock_guard lock(snapshot_mutex_);
    return bones_;
}

Quat PoseDriver::coordinate_quat() const {
    std::lock_guard lock(snapshot_mutex_);
    return coordinate_quat_;
}

// Allocates before locking, so readers wait for little more than a pointer exchange. Callers hold
// vector_update_mutex, which keeps two rebuilds from overwriting each other.
void PoseDriver::swap_in(BodyBones bones) {
    auto next = std::make_shared<const BodyBones>(std::move(bones));
    std::lock_guard lock(snapshot_mutex_);
    bones_ = std::move(next);
}

Result<void> PoseDriver::update_body_bone_by_setting(const BodyModelInputs& in, bool vrc_mode, bool is_vr) {
    // A half turn about y maps (x, y, z) to (-x, y, -z).
    const Quat q = is_vr ? Quat{0.0, 0.0, -1.0, 0.0} : Quat{1.0, 0.0, 0.0, 0.0};
    {
        // Held in its own scope so that the mutex is free again before the rebuild, which locks it
        // in bones() and swap_in().
        std::lock_guard lock(snapshot_mutex_);
        coordinate_quat_ = q;
    }
    if (in.import_skeleton_data && in.switch_use_skeleton_data)
        return rebuild_from_skeleton(*in.import_skeleton_data, in, q, vrc_mode, is_vr);

    // Taken after the skeleton branch, since rebuild_from_skeleton locks this mutex itself.
    std::lock_guard rebuild(vector_update_mutex);
    // Measurements do not determine the height scale, so the current one is carried over, read
    // under the rebuild lock so that no other rebuild changes it in between. An error returns here
    // and leaves the old bones in place.
    TARVIX_TRY(BodyBones next, bones_from_measurements(origin_, in, q, vrc_mode, bones()->target_height_scale));
    swap_in(std::move(next));
    return ok();
}

Result<void> PoseDriver::update_body_bone_by_setting(bool vrc_mode, bool is_vr) {
    TARVIX_TRY(const BodyModelInputs in, read_body_model_inputs(setting(), dy_setting()));
    return update_body_bone_by_setting(in, vrc_mode, is_vr);
}

Result<void> PoseDriver::update_body_bone_by_import_skeleton(const SkeletonData& skeleton_data, bool vrc_mode,
                                                             bool is_vr) {
    TARVIX_TRY(const BodyModelInputs in, read_body_model_inputs(setting(), dy_setting()));
    return update_body_bone_by_import_skeleton(skeleton_data, in, vrc_mode, is_vr);
}

Result<void> PoseDriver::update_body_bone_by_import_skeleton(const SkeletonData& skeleton_data,
                                                             const BodyModelInputs& in, bool vrc_mode, bool is_vr) {
    // Uses the rotation already stored in the driver; `is_vr` decides the resizing here but not
    // the rotation, unlike in update_body_bone_by_setting.
    return rebuild_from_skeleton(skeleton_data, in, coordinate_quat(), vrc_mode, is_vr);
}

Result<void> PoseDriver::rebuild_from_skeleton(const SkeletonData& skeleton, const BodyModelInputs& in,
                                               const Quat& q, bool vrc_mode, bool is_vr) {
    std::lock_guard rebuild(vector_update_mutex);
    // A failed build returns before swap_in, so readers keep the previous body.
    TARVIX_TRY(BodyBones next, bones_from_skeleton(origin_, skeleton, in, q, vrc_mode, is_vr));
    swap_in(std::move(next));
    return ok();
}

// Published bodies are immutable, so the angle is set on a copy that then replaces the current
// one. The lock spans reading and replacing; otherwise a rebuild finishing in between would be
// lost.
void PoseDriver::get_leg_default_angle() {
    std::lock_guard rebuild(vector_update_mutex);
    BodyBones next = *bones();
    next.leg_angle = leg_default_angle(next);
    swap_in(std::move(next));
}

Result<int> PoseDriver::convert_vert_index_to_all_index(int vert_index, int body_part_index) const {
    if (body_part_index < 0 || body_part_index >= static_cast<int>(place_count_15))
        return fail(ErrorKind::out_of_range, "place {} outside 0-14", body_part_index);
    const std::size_t p = at(body_part_index);
    // pose_len_ counts the joint's own row as well, hence the minus one.
    if (vert_index < 0 || vert_index >= pose_len_[p] - 1)
        return fail(ErrorKind::out_of_range, "place {} has no surface point {}", body_part_index, vert_index);
    // Skips the joint row at the start of the place: with a start of 3, surface point 1 is row 5.
    return pos_indices_[p][0] + 1 + vert_index;
}

// The strict comparison makes the first of several equally low points win.
Result<std::pair<std::size_t, double>> PoseDriver::find_min_height_index_by_vert(std::span<const Vec3> vert) {
    if (vert.empty()) return fail(ErrorKind::invalid_argument, "no points to search");
    std::size_t min_index = 0;
    double min_height = vert[0][y];
    for (std::size_t i = 1; i < vert.size(); ++i)
        if (min_height > vert[i][y]) {
            min_height = vert[i][y];
            min_index = i;
        }
    return std::pair{min_index, min_height};
}

Result<void> PoseDriver::recalculate_height(std::span<Vec3> verts, bool only_ensure_above_ground) {
    if (verts.empty()) return fail(ErrorKind::invalid_argument, "no points to move");
    double min_y = verts[0][y];
    for (const Vec3& v : verts) min_y = std::min(min_y, v[y]);
    // Points below -1.5 cm rise half way towards it; points above 1 cm sink by
    // three tenths of their height over it.
    if (min_y < -0.015) {
        // A lowest point at -0.035 gives a lift of 0.01 and ends at -0.025; repeated calls
        // approach -0.015 gradually instead of jumping there.
        const double lift = (-0.015 - min_y) * 0.5;
        for (Vec3& v : verts) v[y] += lift;
    }
    if (only_ensure_above_ground) return ok();
    if (min_y > 0.01) {
        // A lowest point at 0.11 gives a drop of 0.03 and ends at 0.08.
        const double drop = (min_y - 0.01) * 0.3;
        for (Vec3& v : verts) v[y] -= drop;
    }
    return ok();
}

}  // namespace tarvix
