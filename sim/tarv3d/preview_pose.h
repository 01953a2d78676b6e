// Posing the preview's figure: the skeleton Tarvix sends (24 joints in
// metres, +y up, +x the body's left, +z its front) moved by one engine frame.
// Plain computation on values; any thread.
#pragma once

#include <QPointF>
#include <QQuaternion>
#include <QSizeF>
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

// The rest the engine's frames are relative to, a T pose (the legs straight
// down, the arms straight out sideways), with the bone lengths of
// `skeleton`, whatever rest it was sent in (an A-pose avatar's included).
JointPositions t_rest(const JointPositions& skeleton);

// The figure of `frame` for the skeleton sent: the frame's rotations and root
// (the engine's frame: z up, the wearer facing -x, +y its right) turned into
// the skeleton's frame and applied to its T rest; the figure stands on its
// lowest foot at the skeleton's own floor level. A skeleton sent turned half
// around about the vertical (VR mode) is posed turned so.
JointPositions pose_figure(const JointPositions& skeleton, const zelvo_sim::SimFrame& frame);

// The window's camera: straight in front of the figure (its left and right
// drawn as mirror images), above its head and looking down at its middle, so
// that what reaches toward the viewer (arms held forward) runs down the
// picture and does not read as raised to the side. It follows the figure across the floor (`centre`, the
// pelvis's place on the floor); the floor's lines stay where they are.
struct ViewCamera {
    QVector3D centre;
    QSizeF view;  // the picture's size in pixels

    // Distance in front of the figure's line of sight; under kNear a point is behind the picture.
    float depth(const QVector3D& v) const;
    QPointF project(const QVector3D& v) const;
    static constexpr float kNear = 0.5f;
};

}  // namespace tarv3d
