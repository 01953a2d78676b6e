// Rotation maths of the body model and the calibrations: quaternions, Euler
// angles, vector alignment, batch quaternion operations, angle wrapping,
// joint tables and small services.
//
// Conventions: quaternions are (w, x, y, z), Hamilton product, a ⊗ b rotates
// by b first and then by a; rotating a vector u by q is the vector part of
// q (0, u) q*. Rotation vectors are the unit axis times the angle in radians.
// Angles are radians unless a function says otherwise. Every function is pure
// and may be called from any thread, except FrameRate (one instance, one
// thread at a time).
#pragma once

#include <QVariantMap>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/result.h"

namespace tarvix {

using Vec3 = std::array<double, 3>;
using Vec3f = std::array<float, 3>;
using Quat = std::array<double, 4>;  // w, x, y, z
using Mat3 = std::array<std::array<double, 3>, 3>;  // rows

inline constexpr Quat identity_quat = {1.0, 0.0, 0.0, 0.0};

// --- The quaternion facility the body model and the calibrations build on ---

Quat quat_product(const Quat& a, const Quat& b);          // a ⊗ b
Quat quat_reciprocal(const Quat& q);                      // conj(q) / |q|²
Vec3 quat_rotate_vector(const Quat& q, const Vec3& u);     // vector part of q u q*
Quat quat_from_rotation_vector(const Vec3& r);             // (cos(t/2), sin(t/2) r/t), identity for 0
// Rotation vector of a unit quaternion, the shorter way round (angle in [0, π]).
Vec3 quat_to_rotation_vector(const Quat& q);

// --- Euler angles through the direction cosine matrix ---

// Axis letter to coordinate index ("x" 0, "y" 1, "z" 2).
inline constexpr std::array<std::pair<char, int>, 3> AXIS_TO_IND = {{{'x', 0}, {'y', 1}, {'z', 2}}};

// Three angles of `quat` about the axes of `seq`: upper case intrinsic,
// lower case extrinsic (in degrees when asked). Fails with kind
// invalid_argument and the fixed texts for a bad sequence, out_of_range for a
// sequence of one or two letters.
Result<Vec3> quat_as_euler(const Quat& quat, std::string_view seq, bool degrees = false);
// The matrix R (v' = R v) of `quat`, used as given (not normalised).
Mat3 quat_as_dcm(const Quat& quat);
// One row of angles per matrix; `seq` three lower-case letters.
Result<std::vector<Vec3>> _compute_euler_from_dcm(std::span<const Mat3> dcm, std::string_view seq,
                                                  bool extrinsic = false);
// The unit vector of an axis letter; kind not_found for any other letter.
Result<Vec3> _elementary_basis_vector(char axis);

// Closed-form Euler angles for the twelve lower-case sequences "zyx", "zyz",
// ... "xzx" (not the meaning of lower case above: two-axis results come in
// letter order, three-axis results reversed). `q` needs four components
// (kind out_of_range otherwise); an unknown name fails with kind not_found.
Result<Vec3> quaternion2euler_full(std::span<const double> q, std::string_view rotseq);

// --- Vector alignment ---

// The quaternion turning v0 onto v1 (unit vectors, or need_norm).
Quat get_vector_rotation_diff(const Vec3& v0, const Vec3& v1, bool need_norm = false);

struct AxisAngle {
    Vec3 axis;
    double angle;
};
// The rotation turning the direction of current_v onto that of target_v, as a
// quaternion; as the pair (axis, angle); as a rotation vector.
Quat rotation_to_align_vector(const Vec3& current_v, const Vec3& target_v);
AxisAngle rotation_to_align_vector_axis(const Vec3& current_v, const Vec3& target_v);
Vec3 rotation_to_align_vector_rv(const Vec3& current_v, const Vec3& target_v);

// --- Batch quaternion operations ---
// Batches pair up element by element, or a batch of one goes with every
// element of the other; other sizes fail with kind invalid_argument.

Quat quat_multiply_ndim(const Quat& q0, const Quat& q1);
Result<std::vector<Quat>> quat_multiply_ndim(std::span<const Quat> q0, std::span<const Quat> q1);
// Rotation vectors with angle 2·(arccos(w) + 1e-12), not reduced to [0, π].
std::vector<Vec3> quaternion_to_axis_angle(std::span<const Quat> q);
// Unit rows (a zero row stays zero: its length counts as 1e-07) and lengths.
struct NormalizedRows {
    std::vector<Vec3> normalised;
    std::vector<double> norm;
};
std::vector<Vec3> normalize_tensor(std::span<const Vec3> x);
NormalizedRows normalize_tensor_with_norm(std::span<const Vec3> x);
// Quaternions of rotation vectors, (w, x, y, z), or (x, y, z, w) when !first_w.
std::vector<std::array<double, 4>> axis_angle_to_quaternion(std::span<const Vec3> a, bool first_w = true);
// The conjugate (the inverse of a unit quaternion).
Quat quaternion_inverse(const Quat& q);
std::vector<Quat> quaternion_inverse(std::span<const Quat> q);
// Rotates in single precision, as the engine's float32 data are.
Vec3f quaternion_rotate(const Quat& q, const Vec3& v);
Result<std::vector<Vec3f>> quaternion_rotate(std::span<const Quat> q, std::span<const Vec3> v);

// --- Angles, debug values, matrices, ports ---

// Every angle moved by whole turns into [-π, π).
std::vector<double> normalize_angle(std::span<const double> q);
// normalize_angle(target - source); sizes as for the batches above.
Result<std::vector<double>> angle_difference(std::span<const double> target, std::span<const double> source);

// The JSON array of {"name", "value"} objects at `file_path` as a map (later
// names replace earlier ones). Values as QVariant: numbers, texts, booleans,
// null (an invalid QVariant), lists, maps. Fails with the reason.
Result<QVariantMap> read_debug_param_values_from_json(const std::string& file_path);
// The same from the file's text.
Result<QVariantMap> parse_debug_param_values(std::string text);

// A row-major float64 matrix.
struct Matrix {
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<double> values;  // rows * cols
    double at(std::size_t r, std::size_t c) const { return values[r * cols + c]; }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};
// The blocks along the diagonal, zeros elsewhere (an empty list gives 0 x 0).
Matrix block_diagonal_matrix_np(std::span<const Matrix> matrix2d_list);

// Whether UDP `port` on all local IPv4 addresses cannot be bound now. A port
// outside 0..65535 fails with kind invalid_argument.
Result<bool> is_port_in_use(int port);

// --- Joint tables ---

// The 24 body joints (L left, R right); PELVIS and SPINE are other names of ROOT.
enum class Body : int {
    ROOT = 2, PELVIS = 2, SPINE = 2,
    LHIP = 5, RHIP = 17, SPINE1 = 29, LKNEE = 8, RKNEE = 20, SPINE2 = 32, LANKLE = 11, RANKLE = 23,
    SPINE3 = 35, LFOOT = 14, RFOOT = 26, NECK = 68, LCLAVICLE = 38, RCLAVICLE = 53, HEAD = 71,
    LSHOULDER = 41, RSHOULDER = 56, LELBOW = 44, RELBOW = 59, LWRIST = 47, RWRIST = 62, LHAND = 50, RHAND = 65,
};
// The members in declaration order (aliases not repeated).
extern const std::array<Body, 24> body_members;
std::string_view body_name(Body joint);
std::optional<Body> body_from_name(std::string_view name);  // aliases included
std::optional<Body> body_from_value(int value);

// Index maps between the joint orders of the SMPL body model, RBDL and
// Bullet: 23 blocks of three entries each.
extern const std::array<int, 69> _smpl_to_rbdl;
extern const std::array<int, 69> _rbdl_to_smpl;
extern const std::array<int, 69> _rbdl_to_bullet;
inline const std::array<int, 69>& smpl_to_rbdl_data = _smpl_to_rbdl;  // the same table
// Entry `i` of an index map, or kind out_of_range outside 0..68.
Result<int> index_map_at(const std::array<int, 69>& map, int i);

// --- Frame-rate counter and time stamps ---

// Counts calls and reports the call rate every `print_interval` calls as the
// line "<tick_msg> tick:<rate>".
class FrameRate {
public:
    using Clock = std::function<double()>;                  // wall-clock seconds
    using Sink = std::function<void(const std::string&)>;   // one report line

    explicit FrameRate(int print_interval = 1800, bool debug = false, std::string tick_msg = "frame_tick",
                       Clock clock = {}, Sink sink = {});
    void update_tick();

    std::int64_t counter = 1;
    int print_interval;
    double start_ts;
    std::int64_t start_counter;
    bool debug;
    std::string tick_msg;
    double tick = 0;

private:
    Clock clock_;
    Sink sink_;
};

// Local date and time as "%m%d_%H%M%S" (for example "1214_215140").
std::string get_ts();
std::string get_ts(std::chrono::system_clock::time_point at);

}  // namespace tarvix
