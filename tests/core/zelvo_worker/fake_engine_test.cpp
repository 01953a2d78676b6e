// The worker's checks of what crosses the boundary, against a scripted
// engine: exact item counts, empty and damaged record buffers, engine
// failures. (The simulated engine always answers soundly.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {
namespace {

// What the scripted engine answers next.
struct Script {
    std::vector<double> doubles;
    std::vector<std::int32_t> ints;
    // Only bytes_answer() looks at this; the list calls return their item count instead.
    std::int32_t rc = ZELVO_VALUE;
    std::vector<std::uint8_t> bytes;
    int destroyed = 0;
};
// The engine's lambdas capture nothing, so they reach the script through this global.
Script g_script;

// Only its address is used, as a handle that is not null.
int g_handle_storage;

// Writes at most `cap` items but returns the full count, so a caller can tell that its buffer was
// too short: 40 values with a cap of 16 write 16 and return 40.
template <typename T>
std::int32_t answer(const std::vector<T>& values, T* out, std::size_t cap) {
    for (std::size_t i = 0; i < values.size() && i < cap; ++i) out[i] = values[i];
    return static_cast<std::int32_t>(values.size());
}

std::int32_t bytes_answer(zelvo_out out) {
    // Any other code returns before alloc is called, so the caller is left without a buffer.
    if (g_script.rc != ZELVO_VALUE) return g_script.rc;
    std::uint8_t* storage = out.alloc(out.ctx, g_script.bytes.size());
    // memcpy must not be given null pointers even for zero bytes, and an empty vector's data() may
    // be null.
    if (!g_script.bytes.empty()) std::memcpy(storage, g_script.bytes.data(), g_script.bytes.size());
    return ZELVO_VALUE;
}

// Builds a table whose entries read g_script at the time of the call, so a test can change the
// answers after the worker exists.
std::shared_ptr<EngineApi> scripted_engine() {
    auto api = std::make_shared<EngineApi>();
    api->init_zelvo_worker = [](void*, void*, zelvo_bytes_callback, zelvo_event_callback, zelvo_bytes_callback,
                                zelvo_code_callback) { return reinterpret_cast<zelvo_handle>(&g_handle_storage); };
    api->destroy_zelvo_worker = [](zelvo_handle) { return ++g_script.destroyed; };
    api->zelvo_get_vr_status = [](zelvo_handle, std::int32_t* out, std::size_t cap) { return answer(g_script.ints, out, cap); };
    api->zelvo_get_host_freq = [](zelvo_handle, std::int32_t* out, std::size_t cap) { return answer(g_script.ints, out, cap); };
    api->zelvo_get_pos_and_q = [](zelvo_handle, double* out, std::size_t cap) { return answer(g_script.doubles, out, cap); };
    api->zelvo_get_alive_nodes = [](zelvo_handle, std::int32_t* out, std::size_t cap) { return answer(g_script.ints, out, cap); };
    api->zelvo_get_state = [](zelvo_handle, std::int32_t, zelvo_out out) { return bytes_answer(out); };
    api->zelvo_get_slow_update_msg = [](zelvo_handle, std::int32_t, std::int32_t, zelvo_out out) { return bytes_answer(out); };
    api->zelvo_get_euler = [](zelvo_handle, std::int32_t, zelvo_out out) { return bytes_answer(out); };
    api->zelvo_get_hist = [](zelvo_handle, std::int32_t, std::int32_t, std::int32_t, zelvo_out out) { return bytes_answer(out); };
    return api;
}

class ScriptedEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what the previous test left, including the destroyed count that its worker raised
        // when the fixture went.
        g_script = Script{};
        worker = ZelvoWorker::create(scripted_engine()).value();
    }
    std::unique_ptr<ZelvoWorker> worker;
};

TEST_F(ScriptedEngineTest, VrStatusNeedsExactlyThreeItems) {
    // Too few, too many and no items at all.
    for (const auto& items : std::vector<std::vector<std::int32_t>>{{1, 1}, {1, 1, 0, 0}, {}}) {
        g_script.ints = items;
        EXPECT_FALSE(worker->get_vr_status()) << items.size() << " items";
    }
    // The only 0 comes first, so pipe_on read from another place would show as 1.
    g_script.ints = {0, 1, 1};
    const auto status = worker->get_vr_status();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->pipe_on, 0);
    EXPECT_EQ(status->path_failed, 1);
}

TEST_F(ScriptedEngineTest, HeadsetPoseNeedsPositionAndRotation) {
    // Six and eight numbers are refused; seven pass, three for the position and four for the
    // rotation.
    g_script.doubles = {1, 2, 3, 1, 0, 0};
    EXPECT_FALSE(worker->get_hmd_pos_and_q());
    g_script.doubles = {1, 2, 3, 1, 0, 0, 0, 9};
    EXPECT_FALSE(worker->get_hmd_pos_and_q());
    g_script.doubles = {1, 2, 3, 0.5, 0.5, 0.5, 0.5};
    EXPECT_TRUE(worker->get_hmd_pos_and_q());
}

TEST_F(ScriptedEngineTest, HostFreqIsNoValueUnlessFourItemsWithAChannel) {
    // The first case has the right count but zeros in the first three places; the 5 in the last
    // place does not make up for a channel.
    const std::pair<std::vector<std::int32_t>, bool> cases[] = {
        {{0, 0, 0, 5}, false}, {{0, 40, 80, 0}, true}, {{0, 40, 80}, false}, {{0, 40, 80, 0, 1}, false}, {{}, false}};
    for (const auto& [items, has_value] : cases) {
        g_script.ints = items;
        const auto freq = worker->get_host_freq();
        // A wrong count is not an error here, unlike in get_vr_status(): the call succeeds and the
        // optional inside it is empty.
        ASSERT_TRUE(freq);
        EXPECT_EQ(freq->has_value(), has_value) << items.size();
    }
}

TEST_F(ScriptedEngineTest, LongListsAreFetchedWhole) {
    // The values equal their indexes, so a size of 40 and a last item of 39 show that the tail was
    // fetched and not just counted.
    for (int n = 0; n < 40; ++n) g_script.ints.push_back(n);
    const auto nodes = worker->get_alive_nodes();
    ASSERT_TRUE(nodes && *nodes);
    EXPECT_EQ((*nodes)->size(), 40U);
    EXPECT_EQ((*nodes)->back(), 39);
}

TEST_F(ScriptedEngineTest, EmptyOrDamagedRecordsAreErrorsOnlyNoValueIsNoRecord) {
    g_script.rc = ZELVO_NO_VALUE;
    // value() takes the successful result and the check is on the optional inside, so no record is
    // told apart from a failure.
    EXPECT_FALSE(worker->get_state(1).value());
    EXPECT_FALSE(worker->get_chip_id(1).value());
    EXPECT_FALSE(worker->get_slow_update_msg(1)) << "no buffer at all cannot be read";
    EXPECT_FALSE(worker->get_euler_msg(1));
    g_script.rc = ZELVO_VALUE;
    // The return code promises a value each time, so only the checks on the bytes themselves can
    // refuse these buffers.
    for (const auto& bytes : std::vector<std::vector<std::uint8_t>>{{}, {1, 2, 3}, {8, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}}) {
        g_script.bytes = bytes;
        EXPECT_FALSE(worker->get_state(1)) << bytes.size() << " bytes";
        EXPECT_FALSE(worker->get_chip_id(1));
        EXPECT_FALSE(worker->get_slow_update_msg(1));
        EXPECT_FALSE(worker->get_euler_msg(1));
    }
    // The damaged bytes of the last round are still in the script, but with this code
    // bytes_answer() returns before it hands them over.
    g_script.rc = -7;
    const auto failed = worker->get_state(1);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ErrorKind::engine);
    EXPECT_FALSE(worker->get_hist(1, HistType::Acc));
}

TEST_F(ScriptedEngineTest, DestroysTheEngineOnce) {
    // Destroys the worker while the count can still be read; the fixture then holds an empty
    // pointer and destroys nothing more.
    worker.reset();
    EXPECT_EQ(g_script.destroyed, 1);
}

}  // namespace
}  // namespace tarvix
