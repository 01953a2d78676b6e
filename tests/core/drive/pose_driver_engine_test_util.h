// The body model's engine blocks, built where the settings types are visible,
// for tests that also include the engine worker (whose engine enumeration
// `ConfigValue` shares its name with the settings value type).
#pragma once

#include <vector>

namespace tarvix::testing {

struct BodyModelBlocks {
    std::vector<double> pos_indices, parents_15, bind_map, bind_map_15, rotation_vector, rotation_vector_15;
    double target_height_scale = 1.0;
    double left_knee_x = 0.0;  // of the rebuilt model, for comparison
};

// A model rebuilt with knee height `knee_height` cm, turned for VR.
BodyModelBlocks vr_body_model_blocks(double knee_height);

}  // namespace tarvix::testing
