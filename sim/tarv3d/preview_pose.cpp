#include "preview_pose.h"

#include <algorithm>
#include <cmath>

namespace tarv3d {
namespace {

// The frame change from the engine's frame (z up, the wearer facing -x, +y
// its right) to the skeleton's (+x the body's left, y up, +z its front): a
// point (x, y, z) goes to (-y, z, -x), a rotation (w, x, y, z) to (w, -y, z, -x).
QVector3D from_engine(const std::array<float, 3>& v) { return {-v[1], v[2], -v[0]}; }
QQuaternion from_engine(const std::array<float, 4>& q) { return QQuaternion(q[0], -q[2], q[3], -q[1]).normalized(); }

// How the bone from a joint's parent to the joint lies in the T rest the
// frames are relative to: the legs straight down, the arms straight out
// sideways; the torso, the hips, the collars and the feet as the skeleton
// has them.
enum class RestBone { as_sent, down, left, right };
constexpr std::array<RestBone, zelvo_sim::kFrameJoints> kRestBones = [] {
    std::array<RestBone, zelvo_sim::kFrameJoints> r{};
    r.fill(RestBone::as_sent);
    for (const std::size_t knee_or_ankle : {4, 5, 7, 8}) r[knee_or_ankle] = RestBone::down;
    for (const std::size_t elbow_wrist_or_hand : {18, 20, 22}) r[elbow_wrist_or_hand] = RestBone::left;
    for (const std::size_t elbow_wrist_or_hand : {19, 21, 23}) r[elbow_wrist_or_hand] = RestBone::right;
    return r;
}();

constexpr std::array<std::size_t, 4> kFootJoints = {7, 8, 10, 11};  // ankles and toes

float lowest_foot(const JointPositions& joints) {
    float y = joints[kFootJoints[0]].y();
    for (const std::size_t j : kFootJoints) y = std::min(y, joints[j].y());
    return y;
}

JointPositions half_turn(JointPositions joints) {
    for (QVector3D& p : joints) p = QVector3D(-p.x(), p.y(), -p.z());
    return joints;
}

}  // namespace

JointPositions default_skeleton() {
    const float table[zelvo_sim::kFrameJoints][3] = {
        {0.00f, 0.95f, 0.00f},  {0.08f, 0.87f, 0.00f},  {-0.08f, 0.87f, 0.00f}, {0.00f, 1.05f, 0.00f},
        {0.09f, 0.50f, 0.00f},  {-0.09f, 0.50f, 0.00f}, {0.00f, 1.18f, 0.00f},  {0.09f, 0.08f, 0.00f},
        {-0.09f, 0.08f, 0.00f}, {0.00f, 1.25f, 0.00f},  {0.10f, 0.02f, 0.10f},  {-0.10f, 0.02f, 0.10f},
        {0.00f, 1.45f, 0.00f},  {0.07f, 1.38f, 0.00f},  {-0.07f, 1.38f, 0.00f}, {0.00f, 1.60f, 0.00f},
        {0.18f, 1.40f, 0.00f},  {-0.18f, 1.40f, 0.00f}, {0.45f, 1.40f, 0.00f},  {-0.45f, 1.40f, 0.00f},
        {0.70f, 1.40f, 0.00f},  {-0.70f, 1.40f, 0.00f}, {0.78f, 1.40f, 0.00f},  {-0.78f, 1.40f, 0.00f},
    };
    JointPositions out;
    for (std::size_t j = 0; j < out.size(); ++j) out[j] = QVector3D(table[j][0], table[j][1], table[j][2]);
    return out;
}

JointPositions t_rest(const JointPositions& skeleton) {
    JointPositions rest = skeleton;
    for (std::size_t j = 1; j < rest.size(); ++j) {
        const auto parent = static_cast<std::size_t>(kParents[j]);
        const QVector3D bone = skeleton[j] - skeleton[parent];
        QVector3D laid = bone;
        switch (kRestBones[j]) {
        case RestBone::as_sent: break;
        case RestBone::down: laid = QVector3D(0.0f, -bone.length(), 0.0f); break;
        case RestBone::left: laid = QVector3D(bone.length(), 0.0f, 0.0f); break;
        case RestBone::right: laid = QVector3D(-bone.length(), 0.0f, 0.0f); break;
        }
        rest[j] = rest[parent] + laid;
    }
    return rest;
}

// Forward kinematics from the T rest: each joint's rotation is relative to
// its parent, the pelvis's to the world. The engine's root height is that of
// its own body, not of this skeleton, so the figure stands on its lowest
// foot at the skeleton's floor, and only the root's place across the floor
// comes from the frame.
JointPositions pose_figure(const JointPositions& skeleton, const zelvo_sim::SimFrame& frame) {
    // In VR mode Tarvix sends the skeleton turned half around about y (its
    // left hip on -x): it is posed facing +z and turned back.
    if (skeleton[1].x() < skeleton[2].x()) return half_turn(pose_figure(half_turn(skeleton), frame));
    const JointPositions rest = t_rest(skeleton);
    JointPositions posed{};
    std::array<QQuaternion, zelvo_sim::kFrameJoints> global;
    global[0] = from_engine(frame.rotations[0]);
    for (std::size_t j = 1; j < posed.size(); ++j) {
        const auto parent = static_cast<std::size_t>(kParents[j]);
        global[j] = global[parent] * from_engine(frame.rotations[j]);
        posed[j] = posed[parent] + global[parent].rotatedVector(rest[j] - rest[parent]);
    }
    const QVector3D root = from_engine(frame.root_position);
    const QVector3D offset(root.x(), lowest_foot(skeleton) - lowest_foot(posed), root.z());
    for (QVector3D& p : posed) p += offset;
    return posed;
}

namespace {

constexpr float kDistance = 3.2f;   // m in front of the figure, on its centre line
constexpr float kHeight = 1.9f;     // m above the floor
constexpr float kLookAt = 0.9f;     // the height it looks at, about the pelvis
const float kPitch = std::atan2(kHeight - kLookAt, kDistance);

struct InCamera {
    float across, up, depth;
};

// Straight in front of the figure, so that its left and right are drawn as
// mirror images: from a side, a pair of arms held forward read as one
// reaching out and one folded across the chest.
InCamera in_camera(const ViewCamera& c, const QVector3D& v) {
    const QVector3D d = v - c.centre;
    const float toward = d.z() - kDistance;
    const float above = d.y() - kHeight;
    return {d.x(), above * std::cos(kPitch) - toward * std::sin(kPitch), -above * std::sin(kPitch) - toward * std::cos(kPitch)};
}

}  // namespace

float ViewCamera::depth(const QVector3D& v) const { return in_camera(*this, v).depth; }

QPointF ViewCamera::project(const QVector3D& v) const {
    const InCamera p = in_camera(*this, v);
    const float focal = static_cast<float>(view.height()) * 1.25f;
    const float f = focal / std::max(p.depth, kNear);
    return {view.width() / 2.0 + p.across * f, view.height() * 0.5 - p.up * f};
}

}  // namespace tarv3d
