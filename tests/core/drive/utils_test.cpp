/*
 * Checks helpers for rotation maths, angle wrapping, debug parameter files, block matrices, UDP
 * ports, joint tables, tick rates and time stamps. The rotation tests lean on a small second
 * implementation: elementary matrices are multiplied into a rotation, quat_of turns it into a
 * quaternion, and the helper's answer is held against the angles that went in or the rotation
 * rebuilt from its output. Random inputs come from fixed seeds, so a failure repeats. Many other
 * checks compare doubles exactly and so pin rounding as well as the maths. Clock, output sink and
 * files are supplied by the tests, while the port test opens real sockets.
 */
#include "core/drive/utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <numbers>
#include <random>

namespace tarvix {
namespace {

constexpr double pi = std::numbers::pi;

Mat3 rx(double t) { return {{{1, 0, 0}, {0, std::cos(t), -std::sin(t)}, {0, std::sin(t), std::cos(t)}}}; }
Mat3 ry(double t) { return {{{std::cos(t), 0, std::sin(t)}, {0, 1, 0}, {-std::sin(t), 0, std::cos(t)}}}; }
Mat3 rz(double t) { return {{{std::cos(t), -std::sin(t), 0}, {std::sin(t), std::cos(t), 0}, {0, 0, 1}}}; }
// Any letter other than x or y falls through to z, upper-case ones included, so callers must pass
// the lower-case sequence even when they test an intrinsic one.
Mat3 axis_rot(char a, double t) { return a == 'x' ? rx(t) : a == 'y' ? ry(t) : rz(t); }
Mat3 mul(const Mat3& a, const Mat3& b) {
    // The braces zero all nine cells; the loop below only adds to them.
    Mat3 o{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) o[r][c] += a[r][k] * b[k][c];
    return o;
}

// The unit quaternion of a rotation matrix (Shepperd's method).
Quat quat_of(const Mat3& m) {
    // The trace and the diagonal pick the branch whose component is large enough to divide by. In
    // each branch s is four times that component. A half turn about x has diagonal 1, -1, -1 and
    // trace -1, so the second branch runs with s = 4 and gives {0, 1, 0, 0}; the first would have
    // divided by zero.
    const double tr = m[0][0] + m[1][1] + m[2][2];
    Quat q{};
    if (tr > 0) {
        const double s = std::sqrt(tr + 1.0) * 2;
        q = {0.25 * s, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {(m[2][1] - m[1][2]) / s, 0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s};
    } else if (m[1][1] > m[2][2]) {
        const double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s};
    } else {
        const double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s};
    }
    return q;
}

// A tolerance of 0.0 is allowed and demands equal values, though 0.0 and -0.0 still count as
// equal. A NaN component fails at any tolerance.
void expect_near(const Vec3& a, const Vec3& b, double tol, const std::string& what = {}) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " component " << i;
}
// Both arguments must have unit length. q and -q are the same rotation, hence the absolute value.
// The dot product is the cosine of half the angle between the rotations, so it reacts weakly to
// small errors: a tolerance of 1e-9 still admits about 9e-5 rad.
void expect_same_rotation(const Quat& a, const Quat& b, double tol) {
    const double d = std::abs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
    EXPECT_NEAR(d, 1.0, tol);
}

// The first six use three different axes, the last six repeat the first axis at the end. The two
// groups have different middle-angle ranges and different lock positions, which is why the tests
// keep asking whether seq[0] equals seq[2].
const char* const all_sequences[] = {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx", "xyx", "xzx", "yxy", "yzy", "zxz", "zyz"};

// --- quat_as_euler ---

TEST(QuatAsEuler, AnglesBuiltFromTheirSequenceComeBack) {
    std::mt19937 rng(7);
    // Staying inside -π to π keeps the outer angles from coming back wrapped by a full turn.
    std::uniform_real_distribution<double> outer(-3.0, 3.0);
    for (const char* lower : all_sequences) {
        const std::string seq = lower;
        const bool proper = seq[0] == seq[2];
        // The middle angle decides whether the answer is unique. It must lie between 0 and π when
        // the first axis repeats, and between -π/2 and π/2 otherwise; beyond that a second set of
        // angles describes the same rotation. The limits also keep clear of gimbal lock at the
        // ends.
        std::uniform_real_distribution<double> middle(proper ? 0.1 : -1.4, proper ? 3.0 : 1.4);
        for (int n = 0; n < 20; ++n) {
            const Vec3 angles = {outer(rng), middle(rng), outer(rng)};
            // Extrinsic a, b, c: R = Rc(γ) Rb(β) Ra(α); intrinsic A, B, C: R = RA(α) RB(β) RC(γ).
            const Mat3 ext = mul(mul(axis_rot(seq[2], angles[2]), axis_rot(seq[1], angles[1])), axis_rot(seq[0], angles[0]));
            const Mat3 intr = mul(mul(axis_rot(seq[0], angles[0]), axis_rot(seq[1], angles[1])), axis_rot(seq[2], angles[2]));
            std::string upper = seq;
            // ASCII lower and upper case differ by 32, so 'x' (120) becomes 'X' (88). Upper case
            // selects intrinsic turns.
            for (char& c : upper) c = static_cast<char>(c - 32);
            auto e = quat_as_euler(quat_of(ext), seq);
            auto i = quat_as_euler(quat_of(intr), upper);
            ASSERT_TRUE(e && i);
            expect_near(*e, angles, 1e-9, seq);
            expect_near(*i, angles, 1e-9, upper);
        }
    }
}

// Here the true angles are unknown, so the returned ones are multiplied back into a matrix and
// compared as a rotation. This covers middle angles which the previous test keeps away from.
TEST(QuatAsEuler, RandomQuaternionsConvertBackToTheSameRotation) {
    std::mt19937 rng(11);
    // Four independent normal values, scaled to length one, are spread evenly over all rotations;
    // uniform values would favour some directions.
    std::normal_distribution<double> g;
    for (const char* lower : all_sequences)
        for (bool extrinsic : {false, true}) {
            std::string seq = lower;
            if (!extrinsic)
                for (char& c : seq) c = static_cast<char>(c - 32);
            for (int n = 0; n < 20; ++n) {
                Quat q = {g(rng), g(rng), g(rng), g(rng)};
                const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
                for (double& c : q) c /= len;
                auto a = quat_as_euler(q, seq);
                ASSERT_TRUE(a);
                const std::string l = lower;
                // Extrinsic turns are about fixed axes, so each later turn multiplies on the left;
                // intrinsic turns follow the moving axes and multiply on the right. Swapping the
                // two would test the wrong convention.
                const Mat3 m = extrinsic ? mul(mul(axis_rot(l[2], (*a)[2]), axis_rot(l[1], (*a)[1])), axis_rot(l[0], (*a)[0]))
                                         : mul(mul(axis_rot(l[0], (*a)[0]), axis_rot(l[1], (*a)[1])), axis_rot(l[2], (*a)[2]));
                expect_same_rotation(quat_of(m), q, 1e-9);
            }
        }
}

TEST(QuatAsEuler, PinnedCases) {
    for (const char* lower : all_sequences) {
        std::string upper = lower;
        for (char& c : upper) c = static_cast<char>(c - 32);
        for (const std::string& seq : {std::string(lower), upper}) {
            auto a = quat_as_euler(identity_quat, seq);
            ASSERT_TRUE(a);
            // For sequences that repeat an axis the identity is itself a gimbal lock, since the
            // middle angle is 0. Even there all three angles must be exactly zero.
            expect_near(*a, {0, 0, 0}, 0.0, seq);
        }
    }
    // The last argument asks for degrees. The quaternion is a quarter turn about z, the first axis
    // of the sequence, so the whole 90 lands in the first slot.
    auto quarter = quat_as_euler({std::cos(pi / 4), 0, 0, std::sin(pi / 4)}, "zxy", true);
    expect_near(*quarter, {90, 0, 0}, 1e-12);

    // Gimbal lock: the last angle is zero and the rest goes to the first.
    auto lock_i = quat_as_euler(quat_of(mul(mul(rx(0.3), ry(pi / 2)), rz(0.2))), "XYZ");
    // With the middle turn at π/2 the z turn acts like a further x turn, so the two add up: 0.3 +
    // 0.2 = 0.5.
    EXPECT_NEAR((*lock_i)[0], 0.5, 1e-7);
    EXPECT_NEAR((*lock_i)[1], pi / 2, 1e-7);
    EXPECT_EQ((*lock_i)[2], 0.0);
    // In the extrinsic order the same lock makes the outer turns oppose each other, so the first
    // angle is 0.3 - 0.2 = 0.1.
    auto lock_e = quat_as_euler(quat_of(mul(mul(rz(0.2), ry(pi / 2)), rx(0.3))), "xyz");
    EXPECT_NEAR((*lock_e)[0], 0.1, 1e-7);
    EXPECT_NEAR((*lock_e)[1], pi / 2, 1e-7);
    EXPECT_EQ((*lock_e)[2], 0.0);

    auto half = quat_as_euler({0, 1, 0, 0}, "XYZ");
    EXPECT_EQ((*half)[0], pi);  // π, not -π
    EXPECT_NEAR((*half)[1], 0.0, 1e-15);
    EXPECT_NEAR((*half)[2], 0.0, 1e-15);
}

TEST(QuatAsEuler, SequenceErrors) {
    // The message field is a tag that selects one of the two prefixes below, not the text itself.
    // A null tag means that only the kind is checked.
    struct Case {
        const char* seq;
        ErrorKind kind;
        const char* message;
    };
    const std::string axes = "Expected axes from `seq` to be from ['x', 'y', 'z'] or ['X', 'Y', 'Z'], got ";
    const std::string consecutive = "Expected consecutive axes to be different, got ";
    // These rows also fix which error wins. "xx" is too short as well, but is reported for its
    // repeated axis, while "xy" has valid, different axes and so fails as out_of_range. "XYZX" is
    // refused as an axes error despite its valid letters.
    const Case cases[] = {
        {"XXY", ErrorKind::invalid_argument, "consecutive"}, {"XYY", ErrorKind::invalid_argument, "consecutive"},
        {"xx", ErrorKind::invalid_argument, "consecutive"},  {"xYz", ErrorKind::invalid_argument, "axes"},
        {"", ErrorKind::invalid_argument, "axes"},           {"XYZX", ErrorKind::invalid_argument, "axes"},
        {"xyw", ErrorKind::invalid_argument, "axes"},        {"x", ErrorKind::out_of_range, nullptr},
        {"xy", ErrorKind::out_of_range, nullptr},
    };
    for (const Case& c : cases) {
        auto a = quat_as_euler(identity_quat, c.seq);
        ASSERT_FALSE(a) << c.seq;
        EXPECT_EQ(a.error().kind, c.kind) << c.seq;
        if (c.message) {
            // The offending sequence is appended as given, so for the empty one the message ends
            // right after "got ".
            EXPECT_EQ(a.error().message, (std::string(c.message) == "axes" ? axes : consecutive) + c.seq);
        }
    }
    // Only neighbouring axes must differ; the first and third may be the same.
    EXPECT_TRUE(quat_as_euler(identity_quat, "XYX"));
    EXPECT_TRUE(quat_as_euler(identity_quat, "zxz"));
    EXPECT_FALSE(_elementary_basis_vector('w'));
}

// --- quaternion2euler_full ---

TEST(Quaternion2EulerFull, AgreesWithTheMatrixMethodAwayFromGimbalLock) {
    // Lower-case names here are intrinsic turns; three-axis angles come in
    // reverse letter order, two-axis angles in letter order.
    std::mt19937 rng(3);
    std::normal_distribution<double> g;
    for (const char* name : all_sequences) {
        const std::string seq = name;
        std::string upper = seq;
        for (char& c : upper) c = static_cast<char>(c - 32);
        for (int n = 0; n < 30; ++n) {
            Quat q = {g(rng), g(rng), g(rng), g(rng)};
            const double len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (double& c : q) c /= len;
            auto general = quat_as_euler(q, upper);
            auto closed = quaternion2euler_full(q, seq);
            ASSERT_TRUE(general && closed);
            const bool proper = seq[0] == seq[2];
            // The closed form lists three-axis angles last axis first, so the general result is
            // reversed before comparing. For "xyz" its angles {a, b, c} are expected as {c, b, a}.
            const Vec3 expected = proper ? *general : Vec3{(*general)[2], (*general)[1], (*general)[0]};
            const double mid = (*general)[1];
            // Within 0.01 of lock the outer angles are not unique and the two methods may split
            // them differently. Lock lies at 0 and π for a repeated axis, and at ±π/2 otherwise.
            if (proper ? (mid < 0.01 || mid > pi - 0.01) : std::abs(mid) > pi / 2 - 0.01) continue;
            expect_near(*closed, expected, 1e-9, seq);
        }
    }
}

TEST(Quaternion2EulerFull, SignedZerosAndPinnedValues) {
    const Quat id = {1.0, 0.0, 0.0, 0.0};
    auto zyx = quaternion2euler_full(id, "zyx");
    EXPECT_EQ((*zyx)[0], 0.0);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign needs its own check.
    EXPECT_TRUE(std::signbit((*zyx)[1]));  // -0.0
    EXPECT_EQ((*zyx)[2], 0.0);
    // The identity locks a sequence that repeats an axis, so the outer angles are a matter of
    // convention. The closed form reports π in the first slot for these three sequences and in the
    // third slot for the three below.
    for (const char* s : {"zxz", "yzy", "xyx"}) EXPECT_EQ((*quaternion2euler_full(id, s))[0], pi) << s;
    for (const char* s : {"zyz", "yxy", "xzx"}) EXPECT_EQ((*quaternion2euler_full(id, s))[2], pi) << s;

    const Quat about_z = {0.7071067811865476, 0.0, 0.0, 0.7071067811865475};
    auto zyx_z = *quaternion2euler_full(about_z, "zyx");
    EXPECT_EQ(zyx_z[0], 0.0);
    EXPECT_TRUE(std::signbit(zyx_z[1]));
    // This is slightly below π/2 because w and z of the input differ in their last digit. The
    // exact comparison means that merely reordering the arithmetic under test can break it.
    EXPECT_EQ(zyx_z[2], 1.5707963267948963);
    auto xyz_z = *quaternion2euler_full(about_z, "xyz");
    EXPECT_EQ(xyz_z[0], 1.5707963267948963);
    EXPECT_TRUE(std::signbit(xyz_z[2]));
    EXPECT_EQ(*quaternion2euler_full(about_z, "zyz"), (Vec3{0.0, 0.0, pi}));

    EXPECT_EQ(*quaternion2euler_full(Quat{0.7071067811865476, 0.0, 0.7071067811865475, 0.0}, "zyx"),
              (Vec3{0.0, 1.5707963267948966, 0.0}));
    // Not of unit length: two-axis middle angle NaN, three-axis clipped.
    EXPECT_TRUE(std::isnan((*quaternion2euler_full(Quat{2.0, 0, 0, 0}, "zyz"))[1]));
    EXPECT_EQ((*quaternion2euler_full(Quat{2.0, 0, 0, 0}, "zyx"))[1], 0.0);
    // The sine of the middle angle works out as 2 * 1 * 1 = 2, is clipped to 1 and gives π/2.
    EXPECT_EQ((*quaternion2euler_full(Quat{1.0, 0, 1.0, 0}, "zyx"))[1], pi / 2);

    // q and -q agree bit for bit.
    const Quat q = {0.3, -0.5, 0.7, 0.41};
    const Quat nq = {-0.3, 0.5, -0.7, -0.41};
    for (const char* s : all_sequences) EXPECT_EQ(*quaternion2euler_full(q, s), *quaternion2euler_full(nq, s)) << s;

    // Upper case is refused here, unlike in quat_as_euler, and a bad name is reported as not_found
    // rather than invalid_argument.
    for (const char* bad : {"ZYX", "zy", ""}) {
        auto r = quaternion2euler_full(id, bad);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, ErrorKind::not_found);
    }
    // A quaternion of three components is reported as an error, not read past its end.
    const double three[] = {1.0, 0.0, 0.0};
    EXPECT_EQ(quaternion2euler_full(three, "zyx").error().kind, ErrorKind::out_of_range);
}

// --- Vector alignment ---

TEST(VectorAlignment, ParallelOppositeAndGeneral) {
    EXPECT_EQ(get_vector_rotation_diff({1, 0, 0}, {1, 0, 0}), (Quat{1.0, 0.0, 0.0, 0.0}));
    // For opposite vectors every perpendicular axis is a valid answer. The checks pin the one
    // chosen: y when starting from x, and -y when starting from z.
    const Quat about_y = get_vector_rotation_diff({1, 0, 0}, {-1, 0, 0});
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(about_y[i], (Quat{0, 0, 1, 0})[i], 1e-15);
    const Quat about_neg_y = get_vector_rotation_diff({0, 0, 1}, {0, 0, -1});
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(about_neg_y[i], (Quat{0, 0, -1, 0})[i], 1e-15);
    // Perpendicular vectors have a dot product of 0 whatever their lengths, so this works without
    // normalising.
    expect_same_rotation(get_vector_rotation_diff({2, 0, 0}, {0, 2, 0}), {std::cos(pi / 4), 0, 0, std::sin(pi / 4)}, 1e-12);
    EXPECT_EQ(get_vector_rotation_diff({2, 0, 0}, {2, 2, 0}), identity_quat);  // raw dot 4 clipped to 1
    // The flag normalises first. The vectors are then seen as 45 degrees apart, and the quaternion
    // holds half of that, π/8.
    expect_same_rotation(get_vector_rotation_diff({2, 0, 0}, {2, 2, 0}, true), {std::cos(pi / 8), 0, 0, std::sin(pi / 8)},
                         1e-12);

    // This family picks z as the axis for opposite x vectors, where get_vector_rotation_diff picks
    // y. The two are not interchangeable in that case.
    const AxisAngle opposite = rotation_to_align_vector_axis({1, 0, 0}, {-1, 0, 0});
    EXPECT_EQ(opposite.axis, (Vec3{0, 0, 1}));
    EXPECT_EQ(opposite.angle, pi);
    EXPECT_EQ(rotation_to_align_vector({0, 1, 0}, {0, 3, 0}), identity_quat);
    EXPECT_EQ(rotation_to_align_vector_rv({0, 1, 0}, {0, 3, 0}), (Vec3{0, 0, 0}));
    // A zero turn still reports a unit axis, z, so callers do not meet a zero-length one.
    const AxisAngle same = rotation_to_align_vector_axis({0, 1, 0}, {0, 3, 0});
    EXPECT_EQ(same.axis, (Vec3{0, 0, 1}));
    EXPECT_EQ(same.angle, 0.0);
    // The axis is the direction of z × y, which is -x. The input length of 5 has no effect on axis
    // or angle.
    const AxisAngle quarter = rotation_to_align_vector_axis({0, 0, 5}, {0, 1, 0});
    EXPECT_EQ(quarter.axis, (Vec3{-1, 0, 0}));
    EXPECT_NEAR(quarter.angle, pi / 2, 1e-15);

    // The result really turns the first direction onto the second.
    const Vec3 measured = {0.2, -0.9, 0.3};
    // Rotation keeps length, so the expected vector is -y scaled by the length of the measured
    // one, √0.94 or about 0.97, and not a unit vector.
    const Vec3 turned = quat_rotate_vector(rotation_to_align_vector(measured, {0, -1, 0}), measured);
    const double len = std::sqrt(0.04 + 0.81 + 0.09);
    expect_near(turned, {0, -len, 0}, 1e-12);
}

// --- Batch quaternion operations ---

TEST(QuaternionBatch, HandComputedValues) {
    const Quat i = {0, 1, 0, 0}, j = {0, 0, 1, 0}, k = {0, 0, 0, 1};
    // i*j = k while j*i = -k, so this pair fixes both the Hamilton convention and the argument
    // order.
    EXPECT_EQ(quat_multiply_ndim(i, j), k);
    EXPECT_EQ(quat_multiply_ndim(j, i), (Quat{0, 0, 0, -1}));
    const Quat q = {0.5, 0.5, -0.5, 0.5};
    EXPECT_EQ(quat_multiply_ndim(identity_quat, q), q);
    const std::vector<Quat> many = {i, j, k};
    // A single quaternion is paired with each row of the other side: i*i = -1, i*j = k, i*k = -j.
    // Other unequal lengths, such as two against three, are an error.
    auto broadcast = quat_multiply_ndim(std::span<const Quat>(&i, 1), many);
    ASSERT_TRUE(broadcast);
    EXPECT_EQ(*broadcast, (std::vector<Quat>{{-1, 0, 0, 0}, k, {0, 0, -1, 0}}));
    const std::vector<Quat> two = {i, j};
    EXPECT_FALSE(quat_multiply_ndim(two, many));

    // {-1, 0, 0, 0} is the identity with its sign flipped. It must give a zero vector too, not a
    // turn of 2π.
    const std::vector<Quat> qs = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}};
    const auto aa = quaternion_to_axis_angle(qs);
    EXPECT_EQ(aa[0], (Vec3{0, 0, 0}));
    EXPECT_EQ(aa[1], (Vec3{0, 0, 0}));
    expect_near(aa[2], {pi, 0, 0}, 1e-11);

    const std::vector<Vec3> rows = {{0, 0, 0}, {3, 0, 4}};
    const NormalizedRows n = normalize_tensor_with_norm(rows);
    EXPECT_EQ(n.normalised[0], (Vec3{0, 0, 0}));
    // A zero row reports the small floor 1e-07 as its norm instead of 0, so the row can be divided
    // by it and stays zero.
    EXPECT_EQ(n.norm[0], 1e-07);
    EXPECT_EQ(n.normalised[1], (Vec3{0.6, 0, 0.8}));
    EXPECT_EQ(n.norm[1], 5.0);

    const std::vector<Vec3> zero = {{0, 0, 0}};
    const auto wxyz = axis_angle_to_quaternion(zero);
    EXPECT_NEAR(wxyz[0][0], 1.0, 1e-14);
    // Passing false puts the scalar part last, so the 1 of the identity moves from index 0 to
    // index 3.
    EXPECT_NEAR(axis_angle_to_quaternion(zero, false)[0][3], 1.0, 1e-14);
    const std::vector<Vec3> half_x = {{pi, 0, 0}};
    const auto hq = axis_angle_to_quaternion(half_x)[0];
    EXPECT_NEAR(hq[0], 0.0, 1e-15);
    EXPECT_NEAR(hq[1], 1.0, 1e-15);

    // Only the vector part changes sign. Nothing is divided by the squared length, here 30, so the
    // result is a true inverse for unit quaternions alone.
    EXPECT_EQ(quaternion_inverse(Quat{1, 2, 3, 4}), (Quat{1, -2, -3, -4}));
    const std::vector<Quat> batch = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    EXPECT_EQ(quaternion_inverse(batch), (std::vector<Quat>{{1, -2, -3, -4}, {5, -6, -7, -8}}));

    const Quat about_z = {std::cos(pi / 4), 0, 0, std::sin(pi / 4)};
    // The result is in single precision, hence the float tolerances here and below.
    const Vec3f r = quaternion_rotate(about_z, {1, 0, 0});
    EXPECT_NEAR(r[0], 0.0f, 1e-7f);
    EXPECT_NEAR(r[1], 1.0f, 1e-7f);
    const std::vector<Vec3> five(5, Vec3{0, 0, 2});
    auto rotated = quaternion_rotate(std::span<const Quat>(&about_z, 1), five);
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->size(), 5u);
    EXPECT_NEAR((*rotated)[4][2], 2.0f, 1e-6f);
    EXPECT_FALSE(quaternion_rotate(two, five));
}

TEST(QuaternionFacility, RotationVectorsRoundTrip) {
    EXPECT_EQ(quat_from_rotation_vector({0, 0, 0}), identity_quat);
    EXPECT_EQ(quat_to_rotation_vector(identity_quat), (Vec3{0, 0, 0}));
    // The three vectors cover an ordinary turn, a tiny one where dividing by the angle is
    // delicate, and one close to π. Lengths must stay below π, since a longer vector would come
    // back as the shorter turn the other way.
    for (const Vec3& r : {Vec3{0.3, -0.2, 0.9}, Vec3{1e-5, 0, 2e-5}, Vec3{0, 3.0, 0}}) {
        expect_near(quat_to_rotation_vector(quat_from_rotation_vector(r)), r, 1e-12);
        // The same rotation from the other hemisphere gives the same vector.
        Quat q = quat_from_rotation_vector(r);
        for (double& c : q) c = -c;
        expect_near(quat_to_rotation_vector(q), r, 1e-12);
    }
    const Quat q = quat_from_rotation_vector({0.4, 0.1, -0.7});
    const Quat p = quat_product(quat_reciprocal(q), q);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[i], identity_quat[i], 1e-15);
}

// --- Angles, debug values, matrices, ports ---

TEST(NormalizeAngle, PinnedValues) {
    const double nan = std::nan("");
    // The result range includes -π but not π, so both ends map to -π. Other values move by whole
    // turns: 7.0 becomes 7 - 2π ≈ 0.717, and 6.0 becomes 6 - 2π ≈ -0.283.
    const double in[] = {pi, -pi, 6.283185307179586, 7.0, -7.0, 6.0, -1e-20, 1e-20, -0.0, nan};
    const auto out = normalize_angle(in);
    EXPECT_EQ(out[0], -3.141592653589793);
    EXPECT_EQ(out[1], -3.141592653589793);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_EQ(out[3], 0.7168146928204138);
    EXPECT_EQ(out[4], -0.7168146928204138);
    EXPECT_EQ(out[5], -0.28318530717958623);
    EXPECT_EQ(out[6], 0.0);
    EXPECT_EQ(out[7], 1e-20);
    EXPECT_EQ(out[8], 0.0);
    EXPECT_FALSE(std::signbit(out[8]));
    EXPECT_TRUE(std::isnan(out[9]));
    EXPECT_TRUE(std::isnan(normalize_angle(std::vector<double>{INFINITY})[0]));
    EXPECT_TRUE(normalize_angle(std::vector<double>{}).empty());

    // Differences are wrapped like single angles: 3 - (-3) = 6 gives about -0.283, 0.1 - 6.2 =
    // -6.1 gives about 0.183, and π - 0 gives -π.
    const double t[] = {3.0, 0.1, pi}, s[] = {-3.0, 6.2, 0.0};
    const auto d = *angle_difference(t, s);
    EXPECT_EQ(d[0], -0.28318530717958623);
    EXPECT_EQ(d[1], 0.1831853071795857);
    EXPECT_EQ(d[2], -pi);
    const double one[] = {0.5};
    // One value is set against all three targets; two values against three are an error.
    EXPECT_EQ(angle_difference(t, one)->size(), 3u);
    EXPECT_FALSE(angle_difference(t, std::vector<double>{1, 2}));
}

// Gives each test its own temporary directory, which is deleted with the fixture. The counter
// names a new file for each write, so one test can write several inputs without overwriting.
class DebugParams : public ::testing::Test {
protected:
    std::string write(const QByteArray& text) {
        const QString path = dir_.filePath(QString::number(n_++) + ".json");
        QFile f(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
        // return a path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes may still sit in the buffer here; the destructor of f flushes and closes the
        // file before the caller reads it.
        f.write(text);
        return path.toStdString();
    }
    QTemporaryDir dir_;
    int n_ = 0;
};

TEST_F(DebugParams, ReadsNamesAndValues) {
    auto empty = read_debug_param_values_from_json(write("[]"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());

    // Four entries give three names: the later "a" replaces the earlier one, and the additional
    // "note" key is ignored. NaN is accepted although standard JSON has no such literal.
    auto m = read_debug_param_values_from_json(write(
        R"([{"name": "a", "value": 1}, {"name": "a", "value": 2, "note": "x"},
            {"name": "b", "value": [1.5, "t", null, true]}, {"name": "c", "value": {"k": NaN}}])"));
    ASSERT_TRUE(m) << m.error().describe();
    EXPECT_EQ(m->size(), 3);
    EXPECT_EQ(m->value("a").toLongLong(), 2);
    const QVariantList b = m->value("b").toList();
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[0].toDouble(), 1.5);
    EXPECT_EQ(b[1].toString(), "t");
    EXPECT_FALSE(b[2].isValid());
    EXPECT_TRUE(b[3].toBool());
    EXPECT_TRUE(std::isnan(m->value("c").toMap().value("k").toDouble()));

    // An empty object or string counts as no parameters. Their non-empty forms are failures in the
    // next test.
    EXPECT_TRUE(read_debug_param_values_from_json(write("{}"))->isEmpty());
    EXPECT_TRUE(read_debug_param_values_from_json(write("\"\""))->isEmpty());
}

TEST_F(DebugParams, Failures) {
    // The inputs lack a value or a name, hold an entry or top level of the wrong type, stop early,
    // contain invalid or cut-off UTF-8, or nest 200 levels deep. Each must come back as an error.
    for (const QByteArray& bad : {QByteArray("[{\"name\": \"a\"}]"), QByteArray("[{\"value\": 1}]"), QByteArray("[3]"),
                                  QByteArray("{\"a\": 1}"), QByteArray("\"ab\""), QByteArray("7"), QByteArray("[{"),
                                  QByteArray("[\"\xff\"]"), QByteArray("[\"\xe4\xb8"), QByteArray(200, '[') + QByteArray(200, ']')})
        EXPECT_FALSE(read_debug_param_values_from_json(write(bad))) << bad.toStdString();
    EXPECT_EQ(read_debug_param_values_from_json("/nonexistent/p.json").error().kind, ErrorKind::not_found);
}

TEST(BlockDiagonal, PlacesBlocksAlongTheDiagonal) {
    // A matrix is given as rows, columns and row-major values. A 2x2 and a 1x3 block make a 3x5
    // result, with zeros outside the blocks.
    const Matrix a{2, 2, {1, 2, 3, 4}}, b{1, 3, {5, 6, 7}};
    const Matrix out = block_diagonal_matrix_np(std::vector<Matrix>{a, b});
    EXPECT_EQ(out, (Matrix{3, 5, {1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 5, 6, 7}}));
    // A block without rows still takes up its two columns, which pushes the next block to the
    // right.
    const Matrix no_rows{0, 2, {}};
    const Matrix shifted = block_diagonal_matrix_np(std::vector<Matrix>{no_rows, b});
    EXPECT_EQ(shifted, (Matrix{1, 5, {0, 0, 5, 6, 7}}));
    EXPECT_EQ(block_diagonal_matrix_np({}), Matrix{});
}

TEST(IsPortInUse, UdpOnly) {
    const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system pick a free port, so the test does not depend on a fixed number;
    // getsockname then tells which one it was.
    addr.sin_port = 0;
    ASSERT_EQ(::bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(udp, reinterpret_cast<sockaddr*>(&addr), &len);
    const int taken = ntohs(addr.sin_port);
    EXPECT_TRUE(*is_port_in_use(taken));
    ::close(udp);
    EXPECT_FALSE(*is_port_in_use(taken));
    EXPECT_FALSE(*is_port_in_use(0));

    // UDP and TCP have separate port spaces, so a listening TCP socket must not make the port
    // count as taken.
    const int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
    // addr still holds the UDP port from above, so it is cleared to ask for a fresh one.
    addr.sin_port = 0;
    ASSERT_EQ(::bind(tcp, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::listen(tcp, 1);
    len = sizeof addr;
    ::getsockname(tcp, reinterpret_cast<sockaddr*>(&addr), &len);
    EXPECT_FALSE(*is_port_in_use(ntohs(addr.sin_port)));
    ::close(tcp);
    // 65536 is one above the largest port and would wrap to 0 in 16 bits, so it has to be refused
    // as an argument.
    EXPECT_EQ(is_port_in_use(65536).error().kind, ErrorKind::invalid_argument);
}

// --- Tables, counter, time stamps ---

TEST(JointTables, BodyAndIndexMaps) {
    // PELVIS and SPINE share the value 2 with ROOT, so looking up the name of any of them gives
    // "ROOT".
    EXPECT_EQ(*body_from_name("PELVIS"), Body::ROOT);
    EXPECT_EQ(*body_from_name("SPINE"), Body::ROOT);
    EXPECT_EQ(body_name(Body::PELVIS), "ROOT");
    EXPECT_EQ(*body_from_value(2), Body::ROOT);
    EXPECT_FALSE(body_from_value(3));
    EXPECT_EQ(body_members[1], Body::LHIP);
    EXPECT_EQ(body_members[3], Body::SPINE1);
    for (std::size_t k = 0; k < body_members.size(); ++k) {
        // Members are three apart, starting from 2, so a value such as 3 between them names no
        // body.
        EXPECT_EQ(static_cast<int>(body_members[k]) % 3, 2);
        EXPECT_EQ(*body_from_name(body_name(body_members[k])), body_members[k]);
    }

    // The first two maps undo each other in both directions, and the third undoes itself: 33 goes
    // to 48 and 48 back to 33.
    for (int i = 0; i < 69; ++i) {
        EXPECT_EQ(_rbdl_to_smpl[static_cast<std::size_t>(_smpl_to_rbdl[static_cast<std::size_t>(i)])], i);
        EXPECT_EQ(_smpl_to_rbdl[static_cast<std::size_t>(_rbdl_to_smpl[static_cast<std::size_t>(i)])], i);
        EXPECT_EQ(_rbdl_to_bullet[static_cast<std::size_t>(_rbdl_to_bullet[static_cast<std::size_t>(i)])], i);
    }
    EXPECT_THAT(std::vector<int>(_smpl_to_rbdl.begin(), _smpl_to_rbdl.begin() + 15),
                ::testing::ElementsAre(0, 1, 2, 9, 10, 11, 18, 19, 20, 27, 28, 29, 3, 4, 5));
    EXPECT_EQ(_rbdl_to_smpl[33], 63);
    EXPECT_EQ(_rbdl_to_bullet[33], 48);
    EXPECT_EQ(_rbdl_to_bullet[48], 33);
    // Comparing addresses shows that both names refer to one table, not to two equal copies.
    EXPECT_EQ(&smpl_to_rbdl_data, &_smpl_to_rbdl);
    EXPECT_EQ(*index_map_at(_smpl_to_rbdl, 68), 44);
    EXPECT_FALSE(index_map_at(_smpl_to_rbdl, 69));
    EXPECT_FALSE(index_map_at(_smpl_to_rbdl, -1));
}

TEST(FrameRate, ReportsEveryIntervalWithTheRateSinceTheLastReport) {
    double now = 100.0;
    std::vector<std::string> lines;
    // The clock and the sink are injected. The clock lambda reads now by reference, so the test
    // moves time on by changing that variable.
    FrameRate rate(3, false, "frame_tick", [&] { return now; }, [&](const std::string& l) { lines.push_back(l); });
    for (int i = 0; i < 5; ++i) {
        now += 0.5;
        rate.update_tick();
    }
    ASSERT_EQ(lines.size(), 1u);  // on the third call: 2 calls in 1.5 s
    EXPECT_EQ(lines[0], "frame_tick tick:1.3333333333333333");
    // After five calls the counter reads 6, one ahead of the calls. That fits the first report
    // covering 2 calls and the next one 3.
    EXPECT_EQ(rate.counter, 6);
    now += 0.5;
    rate.update_tick();  // sixth call: 3 calls in 1.5 s
    EXPECT_EQ(lines.back(), "frame_tick tick:2.0");

    // No time elapsed: no report and no failure; the next one covers both.
    FrameRate still(1, false, "t", [] { return 5.0; }, [&](const std::string& l) { lines.push_back(l); });
    const std::size_t before = lines.size();
    still.update_tick();
    still.update_tick();
    EXPECT_EQ(lines.size(), before);
    // An interval of 0 turns reporting off and must not end in a division by zero.
    FrameRate never(0, false, "t", [&] { return now; }, [&](const std::string& l) { lines.push_back(l); });
    never.update_tick();
    EXPECT_EQ(lines.size(), before);
}

TEST(GetTs, MonthDayUnderscoreTime) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    // The time goes through mktime as local time, so the expected text holds in whatever zone the
    // test runs. Months count from 0, so 0 prints as "01", and -1 for tm_isdst lets the library
    // work out daylight saving.
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    t.tm_isdst = -1;
    EXPECT_EQ(get_ts(std::chrono::system_clock::from_time_t(std::mktime(&t))), "0101_090507");
    EXPECT_EQ(get_ts().size(), 11u);
}

}  // namespace
}  // namespace tarvix
