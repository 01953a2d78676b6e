/*
 * Loads the pose driver from the test data, rebuilds its body model for the given knee height and
 * copies the engine's arrays into plain vectors; a failed load is recorded as a test failure and
 * gives default blocks.
 */
#include "core/drive/pose_driver_engine_test_util.h"

#include <gtest/gtest.h>

#include "core/drive/PoseDriveTemp.h"

namespace tarvix::testing {

BodyModelBlocks vr_body_model_blocks(double knee_height) {
    BodyModelBlocks out;
    auto driver = PoseDriver::load(identity_quat, std::string(TARVIX_BINARY_DIR) + "/work/data/data/data_hh");
    if (!driver) {
        ADD_FAILURE() << driver.error().describe();
        return out;
    }
    BodyModelInputs in;
    in.dy.knee_height = knee_height;
    EXPECT_TRUE((*driver)->update_body_bone_by_setting(in, false, true));
    const EngineBodyModel m = (*driver)->get_engine_body_model();
    // The values are matched to the struct's members by position, so both orders must change
    // together.
    out = {m.pos_indices, m.parents_15, m.bind_map, m.bind_map_15, m.rotation_vector, m.rotation_vector_15,
           m.target_height_scale, (*driver)->bones()->bind_map[4].position[0]};
    return out;
}

}  // namespace tarvix::testing
