// Posing the preview's figure: the skeleton Tarvix sends (24 joints in
// metres, +y up, +x the body's left, +z its front) moved by one engine frame.
// Plain computation on values; any thread.
#pragma once

#include <QQuaternion>
#include <QVector3D>

#include <array>

#include "engine/sim_frame.h"

namespace tarv3d {

using JointPositions = std::array<QVector3D, zelvo_sim::kFrameJoints>;

// Parent of each joint in the 24-joint (SMPL) order; the pelvis has none.
inline constexpr std::array<int, zelvo_sim::kFrameJoints> kParents = {-1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8,
                                                                      9, 9, 9, 12, 13, 14, 16, 17, 18, 19, 20, 21};

// A standing T pose, drawn until Tarvix sends the body model's skeleton.
JointPositions default_skeleton();

// The figure of `frame` for the skeleton `skeleton` sent.
JointPositions pose_figure(const JointPositions& skeleton, const zelvo_sim::SimFrame& frame);

}  // namespace tarv3d
