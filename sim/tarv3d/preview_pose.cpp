#include "preview_pose.h"

namespace tarv3d {
namespace {

// The engine's frames are z-up; the skeleton is y-up. This turn maps one to the other.
const QQuaternion kZUpToYUp = QQuaternion::fromAxisAndAngle(1.0f, 0.0f, 0.0f, -90.0f);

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

// Forward kinematics: each joint's rotation is relative to its parent, the
// root's to the world; bones keep the lengths of the bind pose.
JointPositions pose_figure(const JointPositions& skeleton, const zelvo_sim::SimFrame& frame) {
    JointPositions posed = skeleton;
    std::array<QQuaternion, zelvo_sim::kFrameJoints> global;
    for (std::size_t j = 0; j < zelvo_sim::kFrameJoints; ++j) {
        const auto& q = frame.rotations[j];
        QQuaternion local(q[0], q[1], q[2], q[3]);
        local.normalize();
        if (j == 0) {
            global[0] = kZUpToYUp * local * kZUpToYUp.conjugated();
            const auto& r = frame.root_position;
            posed[0] = kZUpToYUp.rotatedVector(QVector3D(r[0], r[1], r[2]));
            continue;
        }
        const auto parent = static_cast<std::size_t>(kParents[j]);
        global[j] = global[parent] * local;
        posed[j] = posed[parent] + global[parent].rotatedVector(skeleton[j] - skeleton[parent]);
    }
    return posed;
}

}  // namespace tarv3d
