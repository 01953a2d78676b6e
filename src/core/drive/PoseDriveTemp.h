// PoseDriver: the body model the capture engine solves the wearer's pose
// against. It holds the rest pose of the 24-joint skeleton (SMPL joint order)
// and the 15 tracker places, each tied to one joint with a few surface points
// (offsets from the joint; the first is where the tracker sits).
//
// Frame: metres, y up, +x the wearer's left, +z forward; quaternions w, x, y, z.
// Body measurements arrive in centimetres.
//
// Threads: the model is created once (on the pose manager's thread). The two
// rebuilds may run on any thread; they are serialised by `vector_update_mutex`,
// compute the new bones into a copy and swap it in whole, so a reader's
// snapshot (`bones()`) is always one complete model. A failed rebuild leaves
// the previous model in force.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/drive/utils.h"
#include "formats/body_template.h"
#include "formats/config_value.h"
#include "formats/result.h"

namespace tarvix {

// The 15 tracker places; the place number indexes every 15-entry table.
struct IndexConfig {
    IndexConfig() = delete;
    static constexpr int root15_index = 0;
    static constexpr int left_leg15_index = 1;
    static constexpr int right_leg15_index = 2;
    static constexpr int left_knee15_index = 3;
    static constexpr int right_knee15_index = 4;
    static constexpr int left_foot15_index = 5;
    static constexpr int right_foot15_index = 6;
    static constexpr int up_chest15_index = 7;
    static constexpr int head15_index = 8;
    static constexpr int left_arm15_index = 9;
    static constexpr int right_arm15_index = 10;
    static constexpr int left_elbow15_index = 11;
    static constexpr int right_elbow15_index = 12;
    static constexpr int left_hand15_index = 13;
    static constexpr int right_hand15_index = 14;
};

inline constexpr std::size_t joint_count_24 = 24;
inline constexpr std::size_t place_count_15 = 15;
// Parent joint of each joint (-1 for the pelvis).
inline constexpr std::array<int, 24> smpl_parents = {-1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                                     9, 9, 9, 12, 13, 14, 16, 17, 18, 19, 20, 21};
// Parent place of each place, and the joint of each place.
inline constexpr std::array<int, 15> place_parents_15 = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 7, 7, 9, 10, 11, 12};
inline constexpr std::array<int, 15> r15_r24_match = {0, 1, 2, 4, 5, 7, 8, 9, 15, 16, 17, 18, 19, 20, 21};

// One joint of the bind map: its position and, for a joint with a place, the
// surface-point offsets (k x 3); empty for the nine joints without a place.
struct BindEntry {
    Vec3 position{};
    std::vector<Vec3> offsets;
    friend bool operator==(const BindEntry&, const BindEntry&) = default;
};
using BindMap = std::array<BindEntry, 24>;

// One complete state of the model's bones, as readers see it.
struct BodyBones {
    BindMap bind_map;                          // rotated by the coordinate rotation of its rebuild
    std::array<int, 24> parents = smpl_parents;
    std::array<Vec3, 23> rotation_vector{};    // bone of joint k + 1: position minus parent's
    std::array<Vec3, 14> rotation_vector_15{}; // bone of place k + 1
    double hip_height = 0.0;                   // pelvis above the mean lowest foot point
    double leg_angle = 0.0;                    // half the left knee's bend, radians
    double target_height_scale = 1.0;          // avatar height over the wearer's height
    Quat coordinate_quat = identity_quat;      // the rotation this state was built with

    // The entry of place p: the very entry of its joint (not a copy).
    const BindEntry& bind_map_15(int place) const { return bind_map[static_cast<std::size_t>(r15_r24_match[static_cast<std::size_t>(place)])]; }
    friend bool operator==(const BodyBones&, const BodyBones&) = default;
};

// The fields of the body measurements `dy_setting` the rebuilds read, in cm.
struct BodyMeasurements {
    double head_height = 17.0;
    double ankle_height = 7.2;
    double knee_height = 44.2;
    double big_leg_height = 88.6;
    double root_height = 96.8;
    double chest_height = 128.6;
    double neck_height = 152.8;
    double hip_width = 14;
    double shoulder_width = 35;
    double head_deep = 13.0;
    double foot_len = 26.95;
    double upper_arm_width = 25.7;  // length of the upper arm
    double lower_arm_width = 26.6;  // length of the forearm
};

// What the rebuilds read from the settings store: `dy_setting`, the settings
// final_height, skeleton_eye_to_height_ratio, switch_use_skeleton_data and
// import_skeleton_data (an imported avatar skeleton: 24 joints in metres,
// 0 or 12 foot points, its height).
struct BodyModelInputs {
    BodyMeasurements dy;
    double final_height = 175.7;  // cm
    double skeleton_eye_to_height_ratio = 1.054770318;
    bool switch_use_skeleton_data = false;
    std::optional<SkeletonData> import_skeleton_data;
};

class Config;
struct DynamicSettingResult;
// The inputs as `settings` and `dy` hold them now. Fails when a setting does
// not hold a number, or import_skeleton_data holds something other than a
// skeleton record while switch_use_skeleton_data is on.
Result<BodyModelInputs> read_body_model_inputs(const Config& settings, const DynamicSettingResult& dy);

// The unrotated template copies the rebuilds start from.
struct BodyModelTemplate {
    BindMap bind_map_origin;
    BindMap bind_map_origin_vrc;  // seven other tracker points (VR placement)
    double ui_to_actual_foot_ratio = 0.755885;
};

// The body model as the engine worker's update_setting takes it: row-major
// values, each array handed over as one float64 block.
struct EngineBodyModel {
    std::vector<double> pos_indices;         // 15 x 2 (start, end)
    std::vector<double> parents_15;          // 15
    std::vector<double> bind_map;            // 24 x 3 joint positions
    std::vector<double> bind_map_15;         // 48 x 3: per place its joint, then its surface points
    std::vector<double> rotation_vector;     // 23 x 3
    std::vector<double> rotation_vector_15;  // 14 x 3
    double target_height_scale = 1.0;
};

// --- The model's computations on plain values ---

Result<BodyModelTemplate> build_body_model_template(const BodyTemplate& tpl);
// The bones of a bind map: turned by `q`, bone vectors, hip height, leg angle.
BodyBones bones_from_bind_map(const BindMap& unrotated, const Quat& q, double target_height_scale);
double calculate_hip_height(const BodyBones& bones);
double leg_default_angle(const BodyBones& bones);
std::array<Vec3, 24> joint_position_24(const BodyBones& bones);
// The measurement fit. Fails (kind invalid_argument) for a non-positive or
// non-finite full height, a non-finite measurement or a template whose
// reference lengths are not positive.
Result<BodyBones> bones_from_measurements(const BodyModelTemplate& tpl, const BodyModelInputs& in, const Quat& q,
                                          bool vrc_mode, double target_height_scale);
// The imported-skeleton fit. Fails (kind invalid_argument) for fewer than 24
// joints, a foot point count other than 0 or 12, non-finite points, or a
// non-positive or non-finite height or ratio it divides by.
Result<BodyBones> bones_from_skeleton(const BodyModelTemplate& tpl, const SkeletonData& skeleton,
                                      const BodyModelInputs& in, const Quat& q, bool vrc_mode, bool is_vr);
EngineBodyModel engine_body_model(const BodyBones& bones);

// Global rotations of the 15 places to local rotation vectors of the 24
// joints (head and chest spread over their neighbours, ankles limited).
Result<std::array<Vec3, 24>> full_local15_to_smpl_local(std::span<const Quat> glb_r15);

class PoseDriver {
public:
    static constexpr const char* template_path = "data/data/data_hh";

    // Reads the template (relative to the working folder) and builds the model.
    static Result<std::unique_ptr<PoseDriver>> load(const Quat& coordinate_quat = identity_quat,
                                                    const std::string& path = template_path);
    static Result<std::unique_ptr<PoseDriver>> create(const BodyTemplate& tpl,
                                                      const Quat& coordinate_quat = identity_quat);

    // A consistent snapshot of the bones; it stays valid while held.
    std::shared_ptr<const BodyBones> bones() const;

    // Rebuild from the settings (setting(), dy_setting()): the imported
    // skeleton when it is present and switched on, else the measurements.
    // vrc_mode takes the VR tracker placement; is_vr turns the model half a
    // turn about y and sizes an imported skeleton to the wearer. Any thread;
    // not while holding vector_update_mutex.
    Result<void> update_body_bone_by_setting(bool vrc_mode = false, bool is_vr = false);
    Result<void> update_body_bone_by_import_skeleton(const SkeletonData& skeleton_data, bool vrc_mode = false,
                                                     bool is_vr = false);
    // The same from inputs given as values.
    Result<void> update_body_bone_by_setting(const BodyModelInputs& in, bool vrc_mode = false, bool is_vr = false);
    Result<void> update_body_bone_by_import_skeleton(const SkeletonData& skeleton_data, const BodyModelInputs& in,
                                                     bool vrc_mode = false, bool is_vr = false);

    double calculate_hip_height() const { return tarvix::calculate_hip_height(*bones()); }
    void get_leg_default_angle();
    std::array<Vec3, 24> get_joint_position_24() const { return joint_position_24(*bones()); }
    EngineBodyModel get_engine_body_model() const { return engine_body_model(*bones()); }

    // Index in the flat 48-point sequence of surface point `vert_index` of
    // place `body_part_index`; kind out_of_range outside the place's points.
    Result<int> convert_vert_index_to_all_index(int vert_index, int body_part_index) const;
    static Result<std::pair<std::size_t, double>> find_min_height_index_by_vert(std::span<const Vec3> vert);
    // Moves the points vertically towards the ground, in place.
    static Result<void> recalculate_height(std::span<Vec3> verts, bool only_ensure_above_ground = false);

    Quat coordinate_quat() const;
    double target_height_scale() const { return bones()->target_height_scale; }
    double hip_height() const { return bones()->hip_height; }
    double leg_angle() const { return bones()->leg_angle; }

    const BodyModelTemplate& origin() const { return origin_; }
    const BindMap& bind_map_origin() const { return origin_.bind_map_origin; }
    const BindMap& bind_map_origin_vrc() const { return origin_.bind_map_origin_vrc; }
    double ui_to_actual_foot_ratio() const { return origin_.ui_to_actual_foot_ratio; }
    const std::array<int, 15>& parents_15() const { return place_parents_15; }
    const std::array<int, 15>& pose_len() const { return pose_len_; }
    const std::array<std::array<int, 2>, 15>& pos_indices() const { return pos_indices_; }

    // Serialises rebuilds (not re-entrant).
    std::mutex vector_update_mutex;

private:
    explicit PoseDriver(BodyModelTemplate origin, BodyBones bones);
    Result<void> rebuild_from_skeleton(const SkeletonData& skeleton, const BodyModelInputs& in, const Quat& q,
                                       bool vrc_mode, bool is_vr);
    void swap_in(BodyBones bones);

    BodyModelTemplate origin_;
    std::array<int, 15> pose_len_{};
    std::array<std::array<int, 2>, 15> pos_indices_{};
    mutable std::mutex snapshot_mutex_;  // guards bones_ and coordinate_quat_
    std::shared_ptr<const BodyBones> bones_;
    Quat coordinate_quat_ = identity_quat;
};

}  // namespace tarvix
