#include "formats/importer/vmd_export.h"

#include <Eigen/Geometry>

#include <optional>

namespace tarvix::vmd_export {

const std::array<std::string_view, pose_joint_count> pose_bones = {
    "全ての親",  // 0 pelvis: also carries the root location
    "左足",      // 1 left hip
    "右足",      // 2 right hip
    "上半身",    // 3 spine1
    "左ひざ",    // 4 left knee
    "右ひざ",    // 5 right knee
    "",          // 6 spine2: folded into joint 9 by the caller
    "左足首",    // 7 left ankle
    "右足首",    // 8 right ankle
    "上半身2",   // 9 spine3
    "左つま先",  // 10 left foot
    "右つま先",  // 11 right foot
    "首",        // 12 neck
    "左肩",      // 13 left collar
    "右肩",      // 14 right collar
    "頭",        // 15 head
    "左腕",      // 16 left shoulder
    "右腕",      // 17 right shoulder
    "左ひじ",    // 18 left elbow
    "右ひじ",    // 19 right elbow
    "左手首",    // 20 left wrist
    "右手首",    // 21 right wrist
};

namespace {

constexpr std::string_view model_name = "tarvix_vmd_animation";

// Global turns of the collar, shoulder and elbow joints between the capture's
// arm pose and MMD's (turns about axes close to z: about 9.7, 40.4 and 37.3
// degrees, positive on the left), as (w, x, y, z).
struct ArmCorrection {
    std::size_t joint;
    std::optional<std::size_t> parent;  // SMPL parent among the corrected joints
    double w, x, y, z;
};

constexpr std::array<ArmCorrection, 6> a2t_rotation_glb = {{
    {13, std::nullopt, 0.996416933658643, 0, 0.000266232823968324, 0.0845767310694254},
    {16, 13, 0.938471451311115, 0, -0.0210679044740271, 0.344713618058647},
    {18, 16, 0.947421055155637, 0, 0.0192514814581847, 0.319409963384747},
    {14, std::nullopt, 0.996416933669915, 0, -0.000266232823688553, -0.0845767309366371},
    {17, 14, 0.938471451311115, 0, 0.0210679044740271, -0.344713618058647},
    {19, 17, 0.947421071773337, 0, -0.0192514226520543, -0.319409917638344},
}};

// Local corrections: g[joint] * g[parent]^-1, the collars' global value as it
// is. Absent for the joints that take none.
std::array<std::optional<Eigen::Quaterniond>, pose_joint_count> a2t_rotation_local() {
    std::array<std::optional<Eigen::Quaterniond>, pose_joint_count> global{};
    for (const ArmCorrection& c : a2t_rotation_glb) global[c.joint] = Eigen::Quaterniond(c.w, c.x, c.y, c.z);
    std::array<std::optional<Eigen::Quaterniond>, pose_joint_count> local{};
    for (const ArmCorrection& c : a2t_rotation_glb) {
        local[c.joint] = c.parent ? *global[c.joint] * global[*c.parent]->inverse() : *global[c.joint];
    }
    return local;
}

constexpr ControlPoints linear_curve = {{{20, 20}, {107, 107}}};

}  // namespace

Quaternion minRotationDiff(const Quaternion& prev_q, const Quaternion& curr_q) {
    double t1 = 0.0;
    double t2 = 0.0;
    for (std::size_t k = 0; k < 4; ++k) {
        t1 += (prev_q[k] - curr_q[k]) * (prev_q[k] - curr_q[k]);
        t2 += (prev_q[k] + curr_q[k]) * (prev_q[k] + curr_q[k]);
    }
    if (t2 < t1) return {-curr_q[0], -curr_q[1], -curr_q[2], -curr_q[3]};
    return curr_q;
}

std::vector<std::int8_t> getVMDBoneInterpolation(const ControlPoints& x_axis, const ControlPoints& y_axis,
                                                 const ControlPoints& z_axis, const ControlPoints& rotation) {
    const std::array<const ControlPoints*, 4> curves = {&x_axis, &y_axis, &z_axis, &rotation};
    // Row 0: x1 of the four curves, then their y1, x2 and y2.
    std::array<std::int8_t, 16> row0{};
    for (std::size_t value = 0; value < 4; ++value) {
        const std::size_t point = value / 2;
        const std::size_t coordinate = value % 2;
        for (std::size_t curve = 0; curve < 4; ++curve) row0[4 * value + curve] = (*curves[curve])[point][coordinate];
    }
    // Row k is row 0 shifted left by k, zeros coming in from the right.
    std::vector<std::int8_t> block(64, 0);
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t i = 0; i + k < 16; ++i) block[16 * k + i] = row0[i + k];
    }
    return block;
}

Result<vmd::BoneAnimation> export_bone_animation(const std::vector<FramePose>& pose_data_local,
                                                 const std::vector<RootPosition>& position, double scale) {
    const std::size_t frames = pose_data_local.size();
    if (position.size() < frames) {
        return fail(ErrorKind::invalid_argument, "the take has {} frames but {} root positions", frames,
                    position.size());
    }
    const auto corrections = a2t_rotation_local();
    const std::vector<std::int8_t> interp =
        getVMDBoneInterpolation(linear_curve, linear_curve, linear_curve, linear_curve);

    vmd::BoneAnimation animation;
    std::vector<Quaternion> column(frames);
    for (std::size_t i = 0; i < pose_joint_count; ++i) {
        if (pose_bones[i].empty()) continue;
        std::vector<vmd::BoneFrameKey>& keys = animation[pose_bones[i]];
        keys.reserve(frames);

        // The whole joint column first: correction on the right, then the
        // mirror of the z axis (x and y of the rotation change sign).
        for (std::size_t f = 0; f < frames; ++f) {
            const Quaternion& q = pose_data_local[f][i];
            Quaternion row = q;
            if (corrections[i]) {
                const Eigen::Quaterniond corrected = Eigen::Quaterniond(q[3], q[0], q[1], q[2]) * *corrections[i];
                row = {corrected.x(), corrected.y(), corrected.z(), corrected.w()};
            }
            column[f] = {-row[0], -row[1], row[2], row[3]};
        }

        std::optional<Quaternion> previous;  // each bone starts its own chain
        for (std::size_t f = 0; f < frames; ++f) {
            const Quaternion rotation = previous ? minRotationDiff(*previous, column[f]) : column[f];
            previous = rotation;
            vmd::BoneFrameKey key;
            key.frame_number = static_cast<std::uint32_t>(f);
            key.rotation.assign(rotation.begin(), rotation.end());
            if (i == 0) {
                const RootPosition& p = position[f];
                key.location = {p[0] / scale, p[1] / scale, -p[2] / scale};
            } else {
                key.location = {0.0, 0.0, 0.0};
            }
            key.interp = interp;
            keys.push_back(std::move(key));
        }
    }
    return animation;
}

Result<void> export_vmd(const std::filesystem::path& filepath, const std::vector<FramePose>& pose_data_local,
                        const std::vector<RootPosition>& position) {
    vmd::File document;
    document.header.emplace();
    document.header->model_name = model_name;
    TARVIX_TRY(document.boneAnimation, export_bone_animation(pose_data_local, position, mmd_scale));
    return document.save(filepath);
}

}  // namespace tarvix::vmd_export
