/*
 * Converts rotations between quaternions, rotation vectors, matrices and Euler angles, and also
 * reads debug settings from JSON, probes UDP ports, maps joint indexes and measures call rates.
 * quat_as_euler turns a quaternion into a matrix that _compute_euler_from_dcm takes apart, while
 * quaternion2euler_full works on the components directly. The alignment functions find an axis and
 * an angle and end in quat_from_rotation_vector. Functions taking two batches get the result size
 * from paired_size before they index. Debug text passes through VariantBuilder into a QVariant
 * tree, which is then checked and flattened into a map. FrameRate keeps its count and start time
 * between calls to update_tick.
 */
#include "core/drive/utils.h"

#include "core/drive/vec3_p.h"

#include <QString>
#include <QVariantList>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <numbers>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

// This file keeps the exact floating-point behaviour of its formulas (signed
// zeros, evaluation order); it is compiled without fast-math or contraction.

namespace tarvix {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double two_pi = 2.0 * std::numbers::pi;

using vec3::cross;
using vec3::divided;
using vec3::dot;
using vec3::norm;
using vec3::scaled;

Mat3 matmul(const Mat3& a, const Mat3& b) {
    Mat3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    return out;
}
Mat3 transposed(const Mat3& a) {
    Mat3 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = a[c][r];
    return out;
}

// Size of the element-wise pairing of two batches (one of one goes with all).
Result<std::size_t> paired_size(std::size_t a, std::size_t b, const char* what) {
    // Sizes 5 and 1 give 5, 1 and 5 give 5, and 4 and 5 fail. An empty batch paired with a batch
    // of one gives 0, so the callers' loops do not run and the single element is not read.
    if (a == b || b == 1) return a;
    if (a == 1) return b;
    return fail(ErrorKind::invalid_argument, "{}: batches of {} and {} do not pair up", what, a, b);
}

}  // namespace

// --- Quaternion facility ---

Quat quat_product(const Quat& a, const Quat& b) {
    return quat_multiply_ndim(a, b);
}

// Dividing the conjugate by the squared length makes this the inverse for a quaternion of any
// non-zero length: (2, 0, 0, 0) has n2 = 4 and gives w = 0.5. quaternion_inverse leaves the
// division out and so inverts unit quaternions only. A zero quaternion gives 0/0, which is NaN.
Quat quat_reciprocal(const Quat& q) {
    const double n2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    return {q[0] / n2, -q[1] / n2, -q[2] / n2, -q[3] / n2};
}

// The vector travels as a quaternion with w = 0 between q and its conjugate. Because the conjugate
// is not divided by the squared length, a q of length k also scales the result by k²: (2, 0, 0, 0)
// returns 4u.
Vec3 quat_rotate_vector(const Quat& q, const Vec3& u) {
    const Quat p = quat_product(quat_product(q, Quat{0.0, u[0], u[1], u[2]}), quaternion_inverse(q));
    return {p[1], p[2], p[3]};
}

// The axis is not normalised separately: r is multiplied by sin(angle/2)/angle, so a zero vector
// needs no division. For r = (π, 0, 0) the scale is 1/π and the result is (0, 1, 0, 0) up to
// rounding.
Quat quat_from_rotation_vector(const Vec3& r) {
    const double angle = norm(r);
    // Series near zero keep small rotations exact and the zero vector the identity.
    const double scale = angle <= 1e-3 ? 0.5 - angle * angle / 48.0 + angle * angle * angle * angle / 3840.0
                                       : std::sin(angle / 2.0) / angle;
    return {std::cos(angle / 2.0), r[0] * scale, r[1] * scale, r[2] * scale};
}

Vec3 quat_to_rotation_vector(const Quat& q_in) {
    Quat q = q_in;
    // q and -q are the same rotation. Making w non-negative keeps atan2 within [0, π/2] and the
    // angle within [0, π]. For example (-0.5, 0.866, 0, 0), 240° about x, becomes (0.5, -0.866, 0,
    // 0), which reads as 120° about -x.
    if (q[0] < 0) q = {-q[0], -q[1], -q[2], -q[3]};
    const Vec3 v = {q[1], q[2], q[3]};
    const double angle = 2.0 * std::atan2(norm(v), q[0]);
    // This factor turns the vector part, of length sin(angle/2), into one of length angle. The
    // quotient would be 0/0 at angle zero, so small angles use its Taylor series, which starts at
    // 2.
    const double scale = angle <= 1e-3 ? 2.0 + angle * angle / 12.0 + 7.0 * angle * angle * angle * angle / 2880.0
                                       : angle / std::sin(angle / 2.0);
    return scaled(v, scale);
}

// --- Euler angles through the direction cosine matrix ---

Result<Vec3> _elementary_basis_vector(char axis) {
    // The table holds lower-case letters only, so 'X' is not found; quat_as_euler lowers its
    // sequence before it gets here.
    for (const auto& [letter, index] : AXIS_TO_IND)
        if (letter == axis) {
            Vec3 b{0.0, 0.0, 0.0};
            b[static_cast<std::size_t>(index)] = 1.0;
            return b;
        }
    return fail(ErrorKind::not_found, "'{}'", axis);
}

// Each entry is a sum of products of two components, diagonal included, so a quaternion of length
// k gives the rotation matrix times k². The diagonal form 1 - 2(y² + z²) would agree with this one
// only for unit quaternions.
Mat3 quat_as_dcm(const Quat& quat) {
    const double w = quat[0], x = quat[1], y = quat[2], z = quat[3];
    const double x2 = x * x, y2 = y * y, z2 = z * z, w2 = w * w;
    const double xy = x * y, zw = z * w, xz = x * z, yw = y * w, yz = y * z, xw = x * w;
    return {{{x2 - y2 - z2 + w2, 2 * (xy - zw), 2 * (xz + yw)},
             {2 * (xy + zw), -x2 + y2 - z2 + w2, 2 * (yz - xw)},
             {2 * (xz - yw), 2 * (yz + xw), -x2 - y2 + z2 + w2}}};
}

// Each matrix is rewritten in a basis built from the first two axes, where the middle angle is the
// arccosine of one entry and the outer two come from atan2 on the last column and last row. The
// axes, offset and basis depend on the sequence alone, so they are computed once before the loop.
Result<std::vector<Vec3>> _compute_euler_from_dcm(std::span<const Mat3> dcm, std::string_view seq_in, bool extrinsic) {
    if (seq_in.size() != 3) return fail(ErrorKind::invalid_argument, "an axis sequence has three letters, got {}", seq_in);
    std::string seq(seq_in);
    // Turns about fixed axes x, y, z equal turns about moving axes z, y, x. The extrinsic case
    // therefore solves the reversed sequence, and the swap at the end of the loop puts the angles
    // back in the caller's order.
    if (extrinsic) std::reverse(seq.begin(), seq.end());
    TARVIX_TRY(const Vec3 n1, _elementary_basis_vector(seq[0]));
    TARVIX_TRY(const Vec3 n2, _elementary_basis_vector(seq[1]));
    TARVIX_TRY(const Vec3 n3, _elementary_basis_vector(seq[2]));

    const double sl = dot(cross(n1, n2), n3);
    const double cl = dot(n1, n3);
    // The offset is the angle from the first axis to the third, measured about the second. It is 0
    // for "xyx", π/2 for "xyz" and -π/2 for "xzy".
    const double offset = std::atan2(sl, cl);
    const Vec3 n12 = cross(n1, n2);
    const Mat3 c = {{n2, n12, n1}};
    const Mat3 rot = {{{1.0, 0.0, 0.0}, {0.0, cl, sl}, {0.0, -sl, cl}}};
    const Mat3 right = matmul(transposed(c), rot);
    constexpr double eps = 1e-7;

    std::vector<Vec3> out;
    out.reserve(dcm.size());
    for (const Mat3& r : dcm) {
        Mat3 d = matmul(matmul(c, r), right);
        // Rounding can leave this entry just outside [-1, 1], where acos would return NaN.
        d[2][2] = std::clamp(d[2][2], -1.0, 1.0);
        Vec3 angles{};
        angles[1] = std::acos(d[2][2]);
        // At a middle angle of 0 or π the outer axes are parallel, and only the sum or the
        // difference of their angles is determined. Both tests must see the raw arccosine, so they
        // come before the offset is added.
        const bool safe1 = std::abs(angles[1]) >= eps;
        const bool safe2 = std::abs(angles[1] - pi) >= eps;
        const bool safe = safe1 && safe2;
        angles[1] += offset;
        if (safe) {
            angles[0] = std::atan2(d[0][2], -d[1][2]);
            angles[2] = std::atan2(d[2][0], d[2][1]);
        } else if (!extrinsic) {
            // One outer angle is fixed at zero and the other carries the whole turn. The extrinsic
            // branch zeroes the first angle instead, but the later swap moves it, so the third
            // returned angle is 0 in either case.
            angles[2] = 0.0;
            if (!safe1) angles[0] = std::atan2(d[1][0] - d[0][1], d[0][0] + d[1][1]);
            if (!safe2) angles[0] = std::atan2(d[1][0] + d[0][1], d[0][0] - d[1][1]);
        } else {
            angles[0] = 0.0;
            if (!safe1) angles[2] = std::atan2(d[1][0] - d[0][1], d[0][0] + d[1][1]);
            if (!safe2) angles[2] = -std::atan2(d[1][0] + d[0][1], d[0][0] - d[1][1]);
        }
        // Sequences with equal outer letters keep the middle angle in [0, π], the others in [-π/2,
        // π/2].
        const bool adjust = seq[0] == seq[2] ? (angles[1] < 0 || angles[1] > pi)
                                              : (angles[1] < -pi / 2 || angles[1] > pi / 2);
        if (adjust && safe) {
            angles[0] += pi;
            // The triple (a + π, 2·offset - b, c - π) describes the same rotation as (a, b, c).
            // With offset π/2 a middle angle of 2.0 becomes π - 2.0, about 1.14, which is back in
            // range.
            angles[1] = 2 * offset - angles[1];
            angles[2] -= pi;
        }
        // One turn is enough: the outer angles start within [-π, π] and have moved by at most π. A
        // degenerate middle angle, which skips the adjustment, can reach 3π/2 and becomes -π/2
        // here.
        for (double& a : angles)
            if (a < -pi) a += 2 * pi;
        for (double& a : angles)
            if (a > pi) a -= 2 * pi;
        if (extrinsic) std::swap(angles[0], angles[2]);
        out.push_back(angles);
    }
    return out;
}

Result<Vec3> quat_as_euler(const Quat& quat, std::string_view seq, bool degrees) {
    const auto all_of = [&](char lo, char hi) {
        return !seq.empty() && seq.size() <= 3 &&
               std::all_of(seq.begin(), seq.end(), [&](char ch) { return ch >= lo && ch <= hi; });
    };
    // The letters must all be upper case or all lower case, so a mix such as "xYz" is refused, as
    // are an empty sequence and one longer than three.
    const bool intrinsic = all_of('X', 'Z');
    const bool extrinsic = all_of('x', 'z');
    if (!intrinsic && !extrinsic)
        return fail(ErrorKind::invalid_argument,
                    "Expected axes from `seq` to be from ['x', 'y', 'z'] or ['X', 'Y', 'Z'], got {}", seq);
    // Neighbours are compared before a missing letter is noticed: "xx" fails for its equal pair,
    // while "xy" passes the first step and fails for lack of a third letter. Equal outer letters,
    // as in "xyx", are allowed.
    for (std::size_t i = 0; i < 2; ++i) {
        if (i + 1 >= seq.size()) return fail(ErrorKind::out_of_range, "string index out of range");
        if (seq[i] == seq[i + 1])
            return fail(ErrorKind::invalid_argument, "Expected consecutive axes to be different, got {}", seq);
    }
    std::string lower(seq);
    // Setting bit 0x20 turns an ASCII capital into its small letter and leaves small letters
    // alone. That holds for letters only, which the checks above have ensured.
    for (char& ch : lower) ch = static_cast<char>(ch | 0x20);
    const Mat3 dcm = quat_as_dcm(quat);
    TARVIX_TRY(std::vector<Vec3> rows, _compute_euler_from_dcm(std::span<const Mat3>(&dcm, 1), lower, extrinsic));
    Vec3 angles = rows.front();
    if (degrees)
        for (double& a : angles) a = a * (180.0 / pi);
    return angles;
}

// --- Closed-form Euler angles ---

namespace {

Vec3 twoaxisrot(double r11, double r12, double r21, double r31, double r32) {
    Vec3 res{0.0, 0.0, 0.0};
    res[0] = std::atan2(r11, r12);
    res[1] = std::acos(r21);
    res[2] = std::atan2(r31, r32);
    return res;
}

// Takes its arguments in the same order as twoaxisrot but fills the outer slots the other way
// round, r31 and r32 first, r11 and r12 last. The clamp keeps asin defined when rounding takes r21
// slightly past 1.
Vec3 threeaxisrot(double r11, double r12, double r21, double r31, double r32) {
    Vec3 res{0.0, 0.0, 0.0};
    res[0] = std::atan2(r31, r32);
    res[1] = std::asin(std::clamp(r21, -1.0, 1.0));
    res[2] = std::atan2(r11, r12);
    return res;
}

}  // namespace

// For 90° about z, q = (0.707, 0, 0, 0.707), the "zyx" row gets 2·wz = 1 and ww - zz = 0, so atan2
// gives π/2. That angle lands in the last slot, giving (0, 0, π/2): the z angle comes last
// although the name starts with z.
Result<Vec3> quaternion2euler_full(std::span<const double> q, std::string_view rotseq) {
    // Components after the fourth are ignored.
    if (q.size() < 4) return fail(ErrorKind::out_of_range, "a quaternion has four components, got {}", q.size());
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double ww = w * w, xx = x * x, yy = y * y, zz = z * z;
    const double xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    // Evaluated in the order of the table: each term exactly as written there,
    // since the sign of a zero decides atan2's answer.
    const std::pair<std::string_view, Vec3> table[] = {
        {"zyx", threeaxisrot(2 * (xy + wz), ww + xx - yy - zz, -2 * (xz - wy), 2 * (yz + wx), ww - xx - yy + zz)},
        {"zyz", twoaxisrot(2 * (yz - wx), 2 * (xz + wy), ww - xx - yy + zz, 2 * (yz + wx), -2 * (xz - wy))},
        {"zxy", threeaxisrot(-2 * (xy - wz), ww - xx + yy - zz, 2 * (yz + wx), -2 * (xz - wy), ww - xx - yy + zz)},
        {"zxz", twoaxisrot(2 * (xz + wy), -2 * (yz - wx), ww - xx - yy + zz, 2 * (xz - wy), 2 * (yz + wx))},
        {"yxz", threeaxisrot(2 * (xz + wy), ww - xx - yy + zz, -2 * (yz - wx), 2 * (xy + wz), ww - xx + yy - zz)},
        {"yxy", twoaxisrot(2 * (xy - wz), 2 * (yz + wx), ww - xx + yy - zz, 2 * (xy + wz), -2 * (yz - wx))},
        {"yzx", threeaxisrot(-2 * (xz - wy), ww + xx - yy - zz, 2 * (xy + wz), -2 * (yz - wx), ww - xx + yy - zz)},
        {"yzy", twoaxisrot(2 * (yz + wx), -2 * (xy - wz), ww - xx + yy - zz, 2 * (yz - wx), 2 * (xy + wz))},
        {"xyz", threeaxisrot(-2 * (yz - wx), ww - xx - yy + zz, 2 * (xz + wy), -2 * (xy - wz), ww + xx - yy - zz)},
        {"xyx", twoaxisrot(2 * (xy + wz), -2 * (xz - wy), ww + xx - yy - zz, 2 * (xy - wz), 2 * (xz + wy))},
        {"xzy", threeaxisrot(2 * (yz + wx), ww - xx + yy - zz, -2 * (xy - wz), 2 * (xz + wy), ww + xx - yy - zz)},
        {"xzx", twoaxisrot(2 * (xz - wy), 2 * (xy + wz), ww + xx - yy - zz, 2 * (xz + wy), -2 * (xy - wz))},
    };
    // All twelve rows have been evaluated by now and the search only picks one. Names match
    // exactly, so "ZYX" is not found.
    for (const auto& [name, angles] : table)
        if (name == rotseq) return angles;
    return fail(ErrorKind::not_found, "'{}'", rotseq);
}

// --- Vector alignment ---

Quat get_vector_rotation_diff(const Vec3& v0_in, const Vec3& v1_in, bool need_norm) {
    // Without need_norm the lengths are taken to be 1. Other lengths would distort both the
    // parallel test and the arccosine below.
    const Vec3 v0 = need_norm ? divided(v0_in, norm(v0_in)) : v0_in;
    const Vec3 v1 = need_norm ? divided(v1_in, norm(v1_in)) : v1_in;
    Vec3 axis = cross(v0, v1);
    const double axis_norm = norm(axis);
    // The cross product vanishes for equal and for opposite directions alike, and the sign of the
    // dot product tells them apart. Equal directions give the identity; opposite ones need a half
    // turn about some axis perpendicular to v0.
    if (axis_norm < 1e-10) {
        if (dot(v0, v1) > 0) return Quat{1.0, 0.0, 0.0, 0.0};
        // Both candidates are perpendicular to v0, and the test picks one that cannot be zero. For
        // v0 = (0, 0, 1) the x component is 0, so the second form gives (0, -1, 0).
        Vec3 perp = std::abs(v0[0]) > 1e-10 ? Vec3{-v0[1], v0[0], 0.0} : Vec3{0.0, -v0[2], v0[1]};
        perp = divided(perp, norm(perp));
        return quat_from_rotation_vector(scaled(perp, pi));
    }
    axis = divided(axis, axis_norm);
    const double theta = std::acos(std::clamp(dot(v0, v1), -1.0, 1.0));
    return quat_from_rotation_vector(scaled(axis, theta));
}

// Inputs of any non-zero length will do, since both are normalised first. The near-parallel limits
// are much wider than in get_vector_rotation_diff: 0.99999 is the cosine of about 0.26°.
AxisAngle rotation_to_align_vector_axis(const Vec3& current_in, const Vec3& target_in) {
    const Vec3 current_v = divided(current_in, norm(current_in));
    const Vec3 target_v = divided(target_in, norm(target_in));
    const double d = dot(current_v, target_v);
    if (d < -0.99999) {
        // The helper axis must not lie along current_v, or the cross product would shrink towards
        // zero. It is x unless current_v itself points mostly along x, in which case it is y.
        Vec3 axis = std::abs(current_v[0]) < 0.9 ? cross(current_v, {1.0, 0.0, 0.0}) : cross(current_v, {0.0, 1.0, 0.0});
        return {divided(axis, norm(axis)), pi};
    }
    // Directions within about 0.26° count as equal. The axis is then arbitrary, but the zero angle
    // makes the rotation vector zero and the quaternion the identity.
    if (d > 0.99999) return {{0.0, 0.0, 1.0}, 0.0};
    const Vec3 axis = cross(current_v, target_v);
    return {divided(axis, norm(axis)), std::acos(std::clamp(d, -1.0, 1.0))};
}

Vec3 rotation_to_align_vector_rv(const Vec3& current_v, const Vec3& target_v) {
    const AxisAngle aa = rotation_to_align_vector_axis(current_v, target_v);
    return {aa.angle * aa.axis[0], aa.angle * aa.axis[1], aa.angle * aa.axis[2]};
}

Quat rotation_to_align_vector(const Vec3& current_v, const Vec3& target_v) {
    return quat_from_rotation_vector(rotation_to_align_vector_rv(current_v, target_v));
}

// --- Batch quaternion operations ---

Quat quat_multiply_ndim(const Quat& q0, const Quat& q1) {
    // Factor order matters. With a = i and b = j the term ax * by makes the z component +1;
    // swapping the two makes it -1 through ay * bx.
    const double aw = q0[0], ax = q0[1], ay = q0[2], az = q0[3];
    const double bw = q1[0], bx = q1[1], by = q1[2], bz = q1[3];
    return {aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw};
}

// A batch of one stays at index 0 while the other advances, so a single rotation can be put before
// or after a whole batch depending on the side it is passed on.
Result<std::vector<Quat>> quat_multiply_ndim(std::span<const Quat> q0, std::span<const Quat> q1) {
    TARVIX_TRY(const std::size_t n, paired_size(q0.size(), q1.size(), "quat_multiply_ndim"));
    std::vector<Quat> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = quat_multiply_ndim(q0[q0.size() == 1 ? 0 : i], q1[q1.size() == 1 ? 0 : i]);
    return out;
}

std::vector<Vec3> quaternion_to_axis_angle(std::span<const Quat> q) {
    std::vector<Vec3> out(q.size());
    for (std::size_t i = 0; i < q.size(); ++i) {
        // h is half the angle. The tiny addition keeps sin(h) from being zero at w = 1, so the
        // identity computes 0 / 1e-12 and yields a zero vector. The sign of w is kept: w = -0.5
        // gives h = 2π/3 and a full angle of 4π/3.
        const double h = std::acos(std::clamp(q[i][0], -1.0, 1.0)) + 1e-12;
        const double s = std::sin(h);
        for (std::size_t c = 0; c < 3; ++c) {
            const double a = q[i][c + 1] / s * 2 * h;
            // A component that still comes out as NaN, for instance from NaN input, is reported as
            // 0.
            out[i][c] = std::isnan(a) ? 0.0 : a;
        }
    }
    return out;
}

NormalizedRows normalize_tensor_with_norm(std::span<const Vec3> x) {
    NormalizedRows out;
    out.normalised.resize(x.size());
    out.norm.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        double n = norm(x[i]);
        // The substitute length avoids 0/0 and is also what the caller sees in norm, so a zero row
        // reports 1e-07 there, not 0.
        if (n == 0.0) n = 1e-07;
        out.norm[i] = n;
        out.normalised[i] = divided(x[i], n);
    }
    return out;
}

std::vector<Vec3> normalize_tensor(std::span<const Vec3> x) { return normalize_tensor_with_norm(x).normalised; }

std::vector<std::array<double, 4>> axis_angle_to_quaternion(std::span<const Vec3> a, bool first_w) {
    const NormalizedRows axes = normalize_tensor_with_norm(a);
    std::vector<std::array<double, 4>> out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        Vec3 axis = axes.normalised[i];
        for (double& c : axis)
            if (std::isnan(c)) c = 0.0;
        // For a zero row the length is the substitute 1e-07, so w is cos(5e-08), a hair below 1,
        // and the vector part is zero. quat_from_rotation_vector gives exactly 1 for the same
        // input.
        const double half = axes.norm[i] / 2;
        const double s = std::sin(half);
        const Vec3 v = scaled(axis, s);
        out[i] = first_w ? std::array<double, 4>{std::cos(half), v[0], v[1], v[2]}
                         : std::array<double, 4>{v[0], v[1], v[2], std::cos(half)};
    }
    return out;
}

Quat quaternion_inverse(const Quat& q) { return {q[0], -q[1], -q[2], -q[3]}; }

std::vector<Quat> quaternion_inverse(std::span<const Quat> q) {
    std::vector<Quat> out(q.size());
    // The lambda is needed because quaternion_inverse is overloaded, and its bare name would not
    // tell the algorithm which function to use.
    std::transform(q.begin(), q.end(), out.begin(), [](const Quat& one) { return quaternion_inverse(one); });
    return out;
}

namespace {

// Every input is narrowed to float before any arithmetic, so results differ from
// quat_rotate_vector in the last float digits. This is q v q* multiplied out; like the double
// version, it scales the result by the squared length of q.
Vec3f rotate_f32(const Quat& qd, const Vec3& vd) {
    const float w = static_cast<float>(qd[0]), x = static_cast<float>(qd[1]), y = static_cast<float>(qd[2]),
                z = static_cast<float>(qd[3]);
    const float px = static_cast<float>(vd[0]), py = static_cast<float>(vd[1]), pz = static_cast<float>(vd[2]);
    const float ww = w * w, xx = x * x, yy = y * y, zz = z * z;
    const float wx = w * x, wy = w * y, wz = w * z, xy = x * y, xz = x * z, yz = y * z;
    return {2.0f * (wy * pz - wz * py + xy * py + xz * pz) + ww * px + xx * px - yy * px - zz * px,
            2.0f * (xy * px + yz * pz + wz * px - wx * pz) + ww * py - xx * py + yy * py - zz * py,
            2.0f * (xz * px + yz * py - wy * px + wx * py) + ww * pz - xx * pz - yy * pz + zz * pz};
}

}  // namespace

Vec3f quaternion_rotate(const Quat& q, const Vec3& v) { return rotate_f32(q, v); }

Result<std::vector<Vec3f>> quaternion_rotate(std::span<const Quat> q, std::span<const Vec3> v) {
    TARVIX_TRY(const std::size_t n, paired_size(q.size(), v.size(), "quaternion_rotate"));
    std::vector<Vec3f> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = rotate_f32(q[q.size() == 1 ? 0 : i], v[v.size() == 1 ? 0 : i]);
    return out;
}

// --- Angles, debug values, matrices, ports ---

namespace {

// The floored modulo by one turn (the result takes the divisor's sign, as
// Python's), then [π, 2π] moved down by one turn.
double wrap_angle(double a) {
    // fmod keeps the sign of a, so the remainder lies strictly between minus one turn and plus one
    // turn. NaN and infinite angles come out as NaN.
    double m = std::fmod(a, two_pi);
    if (m != 0.0) {
        // For a = -4 this gives about 2.28. For a tiny negative remainder the sum rounds to a full
        // turn, which the last step brings back to 0.
        if (m < 0) m += two_pi;
    } else {
        m = 0.0;  // -0.0 becomes +0.0
    }
    // The comparison includes π itself, which therefore becomes -π; 3π/2 becomes -π/2.
    if (m >= pi) m -= two_pi;
    return m;
}

}  // namespace

std::vector<double> normalize_angle(std::span<const double> q) {
    std::vector<double> out(q.size());
    std::transform(q.begin(), q.end(), out.begin(), wrap_angle);
    return out;
}

Result<std::vector<double>> angle_difference(std::span<const double> target, std::span<const double> source) {
    TARVIX_TRY(const std::size_t n, paired_size(target.size(), source.size(), "angle_difference"));
    std::vector<double> out(n);
    // The wrapped difference is the shorter way round: target 3 and source -3 differ by 6, which
    // becomes 6 - 2π, about -0.28.
    for (std::size_t i = 0; i < n; ++i)
        out[i] = wrap_angle(target[target.size() == 1 ? 0 : i] - source[source.size() == 1 ? 0 : i]);
    return out;
}

namespace {

// RapidJSON's default parser recurses for every nested array or object, so this limit also bounds
// the call stack. Sixty-four open containers are accepted and the next one is refused.
constexpr int max_json_depth = 64;

// Builds QVariant values from the reader's events. Strings are decoded in
// place and containers are kept here, so the reader needs no stack of its own.
class VariantBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, VariantBuilder> {
public:
    bool Null() { return put(QVariant()); }
    bool Bool(bool b) { return put(QVariant(b)); }
    bool Int(int i) { return put(QVariant(static_cast<qlonglong>(i))); }
    bool Uint(unsigned u) { return put(QVariant(static_cast<qlonglong>(u))); }
    bool Int64(std::int64_t i) { return put(QVariant(static_cast<qlonglong>(i))); }
    // RapidJSON sends non-negative integers that need more than 32 bits here. So 5 is stored as
    // qlonglong, 5000000000 as qulonglong and -5000000000 as qlonglong.
    bool Uint64(std::uint64_t u) { return put(QVariant(static_cast<qulonglong>(u))); }
    bool Double(double d) { return put(QVariant(d)); }
    bool String(const char* str, rapidjson::SizeType length, bool) {
        return put(QVariant(QString::fromUtf8(str, static_cast<qsizetype>(length))));
    }
    bool StartObject() { return open(Frame{{}, {}, {}, true}); }
    // The key waits in the frame until its value is complete. A nested container gets a frame of
    // its own, so its keys do not overwrite this one.
    bool Key(const char* str, rapidjson::SizeType length, bool) {
        frames_.back().key = QString::fromUtf8(str, static_cast<qsizetype>(length));
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Frame{{}, {}, {}, false}); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    // Returning false from a handler ends the parse as a plain termination error. This flag lets
    // the caller tell the depth limit from bad syntax.
    bool too_deep = false;
    // Filled when a value completes with no container open, which is when the outermost value is
    // finished.
    QVariant root;

private:
    // One container still being read. is_map decides whether map or list is filled; the other
    // stays empty.
    struct Frame {
        QVariantMap map;
        QVariantList list;
        QString key;
        bool is_map;
    };
    bool open(Frame frame) {
        if (frames_.size() >= static_cast<std::size_t>(max_json_depth)) {
            too_deep = true;
            return false;
        }
        frames_.push_back(std::move(frame));
        return true;
    }
    bool close() {
        Frame& f = frames_.back();
        // The contents must be moved out before pop_back destroys the frame that f refers to.
        // After that, put sees the parent on top and adds the finished container to it, or stores
        // it as the root.
        QVariant done = f.is_map ? QVariant(std::move(f.map)) : QVariant(std::move(f.list));
        frames_.pop_back();
        return put(std::move(done));
    }
    bool put(QVariant v) {
        if (frames_.empty()) {
            root = std::move(v);
            return true;
        }
        Frame& f = frames_.back();
        // insert replaces an existing entry, so the last of several equal keys in one object wins.
        if (f.is_map) f.map.insert(f.key, std::move(v));
        else f.list.push_back(std::move(v));
        return true;
    }
    std::vector<Frame> frames_;
};

}  // namespace

Result<QVariantMap> read_debug_param_values_from_json(const std::string& file_path) {
    // Binary mode leaves line endings alone, so the offset in a parse error counts bytes of the
    // file itself.
    std::ifstream file(file_path, std::ios::binary);
    if (!file) return fail(ErrorKind::not_found, "cannot open the debug parameters").at_path(file_path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return fail(ErrorKind::io, "cannot read the debug parameters").at_path(file_path);
    auto values = parse_debug_param_values(std::move(text));
    if (!values) {
        Error e = std::move(values).error();
        return std::move(e).at_path(file_path + e.path);  // "file[3]" for an element
    }
    return values;
}

Result<QVariantMap> parse_debug_param_values(std::string text) {
    // RapidJSON takes NUL as the end of the input, so whatever followed an embedded one would go
    // unread. The check has to come before the padding below adds NULs of its own.
    if (text.find('\0') != std::string::npos) return fail(ErrorKind::malformed, "debug parameters hold a NUL byte");
    // The reader checks a multi-byte UTF-8 sequence by taking its continuation
    // bytes without looking for the end; NUL padding ends a cut-off sequence
    // inside the buffer, as an invalid one.
    text.append(4, '\0');

    VariantBuilder builder;
    // In-place parsing overwrites the buffer with decoded strings. text is this function's own
    // copy, and the builder converts each string to a QString, so nothing in the result points
    // into it.
    rapidjson::GenericInsituStringStream<rapidjson::UTF8<>> stream(text.data());
    rapidjson::Reader reader;
    // Besides standard JSON the flags accept NaN and infinity as numbers, and they make invalid
    // UTF-8 a parse error.
    const rapidjson::ParseResult parsed =
        reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseNanAndInfFlag | rapidjson::kParseValidateEncodingFlag>(
            stream, builder);
    // Tested before the general failure, because stopping at the depth limit also leaves parsed in
    // an error state and would otherwise be reported as malformed JSON.
    if (builder.too_deep)
        return fail(ErrorKind::limit_exceeded, "debug parameters nest deeper than {}", max_json_depth);
    if (!parsed)
        return fail(ErrorKind::malformed, "debug parameters are not JSON: {}", rapidjson::GetParseError_En(parsed.Code()))
            .at_offset(parsed.Offset());

    const QVariant& top = builder.root;
    QVariantMap out;
    // An empty object or an empty string stands for no parameters and succeeds with an empty map,
    // as an empty list does through the loop below. A non-empty object is refused as not being a
    // list.
    if ((top.typeId() == QMetaType::QVariantMap && top.toMap().isEmpty()) ||
        (top.typeId() == QMetaType::QString && top.toString().isEmpty()))
        return out;
    if (top.typeId() != QMetaType::QVariantList)
        return fail(ErrorKind::malformed, "debug parameters are not a list of name and value");
    const QVariantList items = top.toList();
    // The first bad element fails the whole call, and the entries collected before it are not
    // returned. The error path holds its zero-based index, such as "[3]".
    for (qsizetype i = 0; i < items.size(); ++i) {
        const std::string where = fmt::format("[{}]", i);
        if (items[i].typeId() != QMetaType::QVariantMap)
            return fail(ErrorKind::malformed, "debug parameter is not an object").at_path(where);
        const QVariantMap item = items[i].toMap();
        // Presence is tested separately because a lookup of a missing key and an explicit null
        // both yield an invalid QVariant. A null value is allowed; a missing one is not.
        if (!item.contains(QStringLiteral("name"))) return fail(ErrorKind::not_found, "'name'").at_path(where);
        if (!item.contains(QStringLiteral("value"))) return fail(ErrorKind::not_found, "'value'").at_path(where);
        const QVariant name = item.value(QStringLiteral("name"));
        if (name.typeId() != QMetaType::QString)
            return fail(ErrorKind::unsupported, "debug parameter name is not a text").at_path(where);
        out.insert(name.toString(), item.value(QStringLiteral("value")));
    }
    return out;
}

Matrix block_diagonal_matrix_np(std::span<const Matrix> matrix2d_list) {
    Matrix out;
    for (const Matrix& m : matrix2d_list) {
        out.rows += m.rows;
        out.cols += m.cols;
    }
    out.values.assign(out.rows * out.cols, 0.0);
    // r and c mark the top-left corner of the next block and advance by its own height and width,
    // so blocks need not be square. A 2 x 3 and a 1 x 1 block make a 3 x 4 matrix, with the second
    // at row 2, column 3, which is values[2 * 4 + 3].
    std::size_t r = 0, c = 0;
    for (const Matrix& m : matrix2d_list) {
        for (std::size_t i = 0; i < m.rows; ++i)
            for (std::size_t j = 0; j < m.cols; ++j) out.values[(r + i) * out.cols + c + j] = m.at(i, j);
        r += m.rows;
        c += m.cols;
    }
    return out;
}

Result<bool> is_port_in_use(int port) {
    if (port < 0 || port > 65535) return fail(ErrorKind::invalid_argument, "port must be 0-65535, got {}", port);
#ifdef _WIN32
    const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return fail(ErrorKind::io, "cannot create a UDP socket");
#else
    // The probe uses a UDP socket, so a TCP listener on the same port number does not count as
    // use.
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return fail(ErrorKind::io, "cannot create a UDP socket: {}", std::strerror(errno));
#endif
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 asks the system to choose a free port, so the answer for it says nothing about a
    // particular port.
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    bool bind_suc = false;
#ifdef _WIN32
    if (::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) bind_suc = true;
    else if (WSAGetLastError() != WSAEADDRINUSE) std::printf("socket error %d\n", WSAGetLastError());
    ::closesocket(s);
#else
    // The error code is read before close, which may overwrite errno. Failures other than an
    // address in use, such as missing permission, are printed but still leave bind_suc false.
    if (::bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) bind_suc = true;
    else if (errno != EADDRINUSE) std::printf("%s\n", std::strerror(errno));
    ::close(s);
#endif
    // True means that the bind failed for whatever reason. The probe socket is already closed, so
    // a false answer reserves nothing and another process may take the port before the caller
    // binds it.
    return !bind_suc;
}

// --- Joint tables ---

namespace {

// Names of one value must keep the main name first, since body_name stops at the first match by
// value. The extra rows let body_from_name accept PELVIS and SPINE for ROOT.
constexpr std::pair<std::string_view, Body> body_names[] = {
    {"ROOT", Body::ROOT}, {"PELVIS", Body::ROOT}, {"SPINE", Body::ROOT},
    {"LHIP", Body::LHIP}, {"RHIP", Body::RHIP}, {"SPINE1", Body::SPINE1}, {"LKNEE", Body::LKNEE},
    {"RKNEE", Body::RKNEE}, {"SPINE2", Body::SPINE2}, {"LANKLE", Body::LANKLE}, {"RANKLE", Body::RANKLE},
    {"SPINE3", Body::SPINE3}, {"LFOOT", Body::LFOOT}, {"RFOOT", Body::RFOOT}, {"NECK", Body::NECK},
    {"LCLAVICLE", Body::LCLAVICLE}, {"RCLAVICLE", Body::RCLAVICLE}, {"HEAD", Body::HEAD},
    {"LSHOULDER", Body::LSHOULDER}, {"RSHOULDER", Body::RSHOULDER}, {"LELBOW", Body::LELBOW},
    {"RELBOW", Body::RELBOW}, {"LWRIST", Body::LWRIST}, {"RWRIST", Body::RWRIST}, {"LHAND", Body::LHAND},
    {"RHAND", Body::RHAND},
};

// Entry 3i + c of a map is 3·B(i) + c.
constexpr std::array<int, 69> expand_blocks(const std::array<int, 23>& blocks) {
    std::array<int, 69> out{};
    for (int i = 0; i < 23; ++i)
        for (int c = 0; c < 3; ++c) out[static_cast<std::size_t>(3 * i + c)] = 3 * blocks[static_cast<std::size_t>(i)] + c;
    return out;
}

}  // namespace

const std::array<Body, 24> body_members = {
    Body::ROOT, Body::LHIP, Body::RHIP, Body::SPINE1, Body::LKNEE, Body::RKNEE, Body::SPINE2, Body::LANKLE,
    Body::RANKLE, Body::SPINE3, Body::LFOOT, Body::RFOOT, Body::NECK, Body::LCLAVICLE, Body::RCLAVICLE, Body::HEAD,
    Body::LSHOULDER, Body::RSHOULDER, Body::LELBOW, Body::RELBOW, Body::LWRIST, Body::RWRIST, Body::LHAND, Body::RHAND,
};

std::string_view body_name(Body joint) {
    for (const auto& [name, value] : body_names)
        if (value == joint) return name;  // the first name of a value is the member's own
    // Reached for an integer cast to Body that matches no member; the caller gets an empty view.
    return {};
}

std::optional<Body> body_from_name(std::string_view name) {
    for (const auto& [n, value] : body_names)
        if (n == name) return value;
    return std::nullopt;
}

std::optional<Body> body_from_value(int value) {
    for (Body b : body_members)
        if (static_cast<int>(b) == value) return b;
    return std::nullopt;
}

// Each number is a block, expanded to three entries. Block 1 holds 3, so entries 3, 4 and 5 are 9,
// 10 and 11.
const std::array<int, 69> _smpl_to_rbdl =
    expand_blocks({0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 12, 15, 17, 19, 21, 13, 16, 18, 20, 22, 11, 14});
// The inverse of _smpl_to_rbdl: there block 1 holds 3, here block 3 holds 1. A change to one table
// needs the matching change in the other.
const std::array<int, 69> _rbdl_to_smpl =
    expand_blocks({0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 21, 11, 16, 22, 12, 17, 13, 18, 14, 19, 15, 20});
// Exchanges blocks 11 to 15 with blocks 16 to 20 and leaves the rest in place. The map is
// therefore its own inverse and also serves for the way back.
const std::array<int, 69> _rbdl_to_bullet =
    expand_blocks({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17, 18, 19, 20, 11, 12, 13, 14, 15, 21, 22});

Result<int> index_map_at(const std::array<int, 69>& map, int i) {
    if (i < 0 || i >= static_cast<int>(map.size()))
        return fail(ErrorKind::out_of_range, "index {} outside the index map (0-68)", i);
    return map[static_cast<std::size_t>(i)];
}

// --- Frame-rate counter and time stamps ---

namespace {

// The system clock can be set back while the program runs. update_tick then holds its report until
// the time has passed the old start again.
double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The shortest text that reads back as the same double, as Python writes it.
std::string float_text(double value) {
    std::string text = fmt::format("{}", value);
    // A whole number such as 30.0 may format as "30" and then gets ".0" added. Text with an
    // exponent, such as 1e+20, is left as it is, and so are infinities and NaN.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

// An empty clock or sink is replaced by a default: wall time, and a line on standard output that
// is flushed at once. Passing both makes the reports independent of real time and of the console.
FrameRate::FrameRate(int print_interval_, bool debug_, std::string tick_msg_, Clock clock, Sink sink)
    : print_interval(print_interval_),
      start_ts(0.0),
      start_counter(1),
      debug(debug_),
      tick_msg(std::move(tick_msg_)),
      clock_(clock ? std::move(clock) : Clock(wall_seconds)),
      sink_(sink ? std::move(sink) : Sink([](const std::string& line) {
          std::fputs((line + "\n").c_str(), stdout);
          std::fflush(stdout);
      })) {
    // The clock can be read only here in the body, because start_ts is declared before clock_ and
    // is initialised while clock_ does not exist yet.
    start_ts = clock_();
    start_counter = counter;
}

void FrameRate::update_tick() {
    // An interval below 1 never reports (a zero interval has no multiples).
    if (print_interval > 0 && counter % print_interval == 0) {
        const double now = clock_();
        // With no time elapsed (a coarse clock) the rate is unknown: the
        // report waits for the next interval, which then covers both.
        if (now > start_ts) {
            // counter starts at 1 and goes up after the check, so with an interval of 3 the first
            // report comes on the third call and counts 3 - 1 = 2. Later reports count 3.
            tick = static_cast<double>(counter - start_counter) / (now - start_ts);
            sink_(tick_msg + " tick:" + float_text(tick));
            start_ts = now;
            start_counter = counter;
        }
    }
    // Runs on every call, whether or not a report was made, so calls whose report was held back
    // are included in the next rate.
    ++counter;
}

std::string get_ts(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
#ifdef _WIN32
    // The Windows function takes the result first and the time second, the reverse of localtime_r.
    // Both write to the caller's struct, not to the shared one that std::localtime uses.
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char buf[32];
    // The stamp is 11 characters long, well within the buffer, and strftime returns that length
    // without the final NUL. It holds no year, so stamps sort by time only within one year.
    const std::size_t n = std::strftime(buf, sizeof buf, "%m%d_%H%M%S", &local);
    return std::string(buf, n);
}

std::string get_ts() { return get_ts(std::chrono::system_clock::now()); }

}  // namespace tarvix
