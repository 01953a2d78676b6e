// The quaternion primitives of the calibration maths (cal_util, cal_analyse),
// apart so that they come without the engine worker's headers. Quaternions
// (w, x, y, z); pure functions, any thread.
#pragma once

#include "core/drive/utils.h"

namespace tarvix::cal {

// H(θ) = (cos θ/2, 0, 0, sin θ/2): a heading of θ radians about the vertical z axis.
Quat heading_quat(double theta);
// The rotation vector of q/|q| with its angle in [0, 2π]: the quaternion's
// sign is kept (q and −q differ), unlike quat_to_rotation_vector.
Vec3 rotation_vector(const Quat& q);
// The rotation matrix of q/|q| applied to v.
Vec3 rotate_unit(const Quat& q, const Vec3& v);

}  // namespace tarvix::cal
