// The radio link over a worker whose engine answers a scripted state table.
#include "core/drive/zelvo_radio_link.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/zelvo_worker/zelvo_worker.h"
#include "formats/zelvo_fb/builders.h"

namespace tarvix {
namespace {

zelvo_fb::RecordBuffer g_state;
int g_handle;

// A state table of merge status 2, with the calibration struct when given.
zelvo_fb::RecordBuffer state_table(const float (*calibration)[68]) {
    zelvo_fb::Builder b(1024);
    zelvo_fb::StateStart(b);
    zelvo_fb::StateAddNodeId(b, 3);
    zelvo_fb::StateAddMergeStatus(b, 2);
    if (calibration) zelvo_fb::StateAddCalibrationData(b, zelvo_fb::CreateCalibrationData(b, *calibration));
    return b.Finish(zelvo_fb::StateEnd(b)).value();
}

std::unique_ptr<ZelvoRadioLink> scripted_link() {
    auto api = std::make_shared<EngineApi>();
    api->init_zelvo_worker = [](void*, void*, zelvo_bytes_callback, zelvo_event_callback, zelvo_bytes_callback,
                                zelvo_code_callback) { return reinterpret_cast<zelvo_handle>(&g_handle); };
    api->destroy_zelvo_worker = [](zelvo_handle) { return 0; };
    api->zelvo_get_state = [](zelvo_handle, std::int32_t, zelvo_out out) -> std::int32_t {
        std::memcpy(out.alloc(out.ctx, g_state.size()), g_state.data(), g_state.size());
        return ZELVO_VALUE;
    };
    return std::make_unique<ZelvoRadioLink>(ZelvoWorker::create(api).value());
}

TEST(ZelvoRadioLink, CalibrationOnlyWhenTheStateTableHoldsOne) {
    auto link = scripted_link();

    // Without the struct there is nothing to re-send: an all-zero record would
    // overwrite the tracker's own calibration.
    g_state = state_table(nullptr);
    auto state = link->get_state(3);
    ASSERT_TRUE(state && *state);
    EXPECT_EQ((*state)->merge_status, 2);
    EXPECT_FALSE((*state)->calibration.has_value());

    // A struct of zeros is a calibration like any other.
    const float zeros[68] = {};
    g_state = state_table(&zeros);
    state = link->get_state(3);
    ASSERT_TRUE(state && *state);
    ASSERT_TRUE((*state)->calibration.has_value());
    EXPECT_EQ((*state)->calibration->mag_offset, (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ((*state)->calibration->mag_scale, 0.0f);

    float values[68] = {};
    values[6] = 1.5f;  // MagOffset x, y, z
    values[7] = -2.0f;
    values[8] = 0.25f;
    values[63] = 0.75f;  // MagScale
    g_state = state_table(&values);
    state = link->get_state(3);
    ASSERT_TRUE(state && *state);
    ASSERT_TRUE((*state)->calibration.has_value());
    EXPECT_EQ((*state)->calibration->mag_offset, (std::array<float, 3>{1.5f, -2.0f, 0.25f}));
    EXPECT_EQ((*state)->calibration->mag_scale, 0.75f);
}

}  // namespace
}  // namespace tarvix
