// The body model reaches the engine through the worker's settings call in the
// form the engine takes: one float64 block per array.
#include <cstring>

#include <gtest/gtest.h>

#include "core/drive/pose_driver_engine_test_util.h"
#include "core/zelvo_worker/sim_test_util.h"

namespace tarvix::testing {
namespace {

class PoseDriverHandOver : public SimWorkerTest {};

TEST_F(PoseDriverHandOver, BodyModelBlocksReachTheEngine) {
    const BodyModelBlocks m = vr_body_model_blocks(47.0);
    std::vector<double> ref(60, 0.0), tpose(60, 0.0);
    for (std::size_t i = 0; i < 15; ++i) ref[4 * i] = tpose[4 * i] = 1.0;
    std::vector<std::uint8_t> apose(64);
    const double apose_values[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(apose.data(), apose_values, 64);
    auto taken = worker->update_setting(m.pos_indices, m.parents_15, m.bind_map, m.bind_map_15, m.rotation_vector,
                                        m.rotation_vector_15, ref, tpose, apose, true, std::vector<int>{0, 1},
                                        m.target_height_scale);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(*taken);

    const auto args = last_call("zelvo_update_setting");
    ASSERT_EQ(args.size(), 14U);
    const auto block = [&](std::size_t i) { return float64_values(std::get<std::vector<std::uint8_t>>(args[i])); };
    EXPECT_EQ(block(6), m.pos_indices);
    EXPECT_EQ(block(6).back(), 48.0);
    EXPECT_EQ(block(7), m.parents_15);
    EXPECT_EQ(block(8).size(), 72U);
    EXPECT_EQ(block(9).size(), 144U);
    EXPECT_EQ(block(10), m.rotation_vector);
    EXPECT_EQ(block(11), m.rotation_vector_15);
    // The left knee as rebuilt (height from the knee measurement), after the VR half turn.
    EXPECT_NEAR(block(8)[3 * 4 + 1], -(96.8 - 47.0) / 100.0, 1e-15);
    EXPECT_EQ(block(8)[3 * 4 + 0], m.left_knee_x);
    EXPECT_LT(m.left_knee_x, 0.0);
    EXPECT_EQ(std::get<double>(args[4]), 1.0);
}

}  // namespace
}  // namespace tarvix::testing
