// The worker's pure conversions: speed texts, acknowledgement codes, node
// masks, UTF-16LE paths, and the loader's refusals.
#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {
namespace {

// A text outside the table, including one that differs only by case or a leading blank, falls back
// to normal speed, 1.0. The factors are compared exactly, which is why 1/6 is written out to full
// precision.
TEST(OfflineFrameRate, SpeedTable) {
    const std::pair<const char*, double> cases[] = {{"1x", 1.0},  {"2x", 2.0},   {"3x", 3.0},
                                                    {"1/2", 0.5}, {"1/4", 0.25}, {"1/6", 0.16666666666666666},
                                                    {"1/10", 0.1}, {"4x", 1.0},  {"", 1.0},
                                                    {"1X", 1.0},  {" 1/4", 1.0}};
    for (const auto& [text, factor] : cases) EXPECT_EQ(offline_frame_rate_factor(text), factor) << text;
}

// 5 is bits 0 and 2. Bit 15 and higher name no node: 0x8000 gives an empty set, and 0x10003 loses
// bit 16 but keeps nodes 0 and 1.
TEST(NodesByCode, OnlyBitsZeroToFourteen) {
    EXPECT_EQ(get_nodes_by_code(5), (std::set<int>{0, 2}));
    EXPECT_EQ(get_nodes_by_code(0x7FFF), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_TRUE(get_nodes_by_code(0x8000).empty());
    EXPECT_EQ(get_nodes_by_code(0x10003), (std::set<int>{0, 1}));
}

// Nodes 0 to 7 give 255, node 9 adds 512 and node 10 adds 1024, together 1791. A repeated node
// sets its bit once, so {3, 3} is 8 and not 16, and one negative node fails the whole mask instead
// of being skipped.
TEST(OpenNodesMask, BitPerNode) {
    const int nodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
    EXPECT_EQ(open_nodes_mask(nodes).value(), 1791U);
    EXPECT_EQ(open_nodes_mask({}).value(), 0U);
    const int twice[] = {3, 3};
    EXPECT_EQ(open_nodes_mask(twice).value(), 8U);
    const int negative[] = {2, -1};
    EXPECT_FALSE(open_nodes_mask(negative));
}

TEST(Utf16le, TwoBytesPerCharacterLowFirst) {
    const QString path = QStringLiteral("C:/data/take01.bvh");
    ASSERT_EQ(path.size(), 18);
    const Bytes bytes = utf16le_bytes(path);
    ASSERT_EQ(bytes.size(), 36U);
    EXPECT_EQ(bytes[0], 'C');
    EXPECT_EQ(bytes[1], 0);
    // The second character lies above U+FFFF and becomes the surrogate pair D83D DE00, so the two
    // characters take six bytes, each unit low byte first.
    const Bytes wide = utf16le_bytes(QString::fromUtf8("\xe5\x8a\xa8\xf0\x9f\x98\x80"));  // U+52A8, U+1F600
    EXPECT_EQ(wide, (Bytes{0xA8, 0x52, 0x3D, 0xD8, 0x00, 0xDE}));
}

TEST(EngineLoader, MissingLibraryOrFunctionsAreNamed) {
    auto missing = load_engine_library(QStringLiteral("/nonexistent/libzelvo_py.so"));
    ASSERT_FALSE(missing);
    EXPECT_THAT(missing.error().message, ::testing::HasSubstr("/nonexistent/libzelvo_py.so"));
    // A real library that is not an engine.
    auto incomplete = load_engine_library(QStringLiteral("libzstd.so.1"));
    ASSERT_FALSE(incomplete);
    EXPECT_THAT(incomplete.error().message, ::testing::HasSubstr("lacks 56 of its functions"));
    EXPECT_THAT(incomplete.error().message, ::testing::HasSubstr("init_zelvo_worker"));
    EXPECT_THAT(incomplete.error().message, ::testing::HasSubstr("temp_run"));
}

TEST(EngineLoader, ChoosesTheNamedEngine) {
    // The variable belongs to the whole process, so its value is put back for the tests that load
    // the engine later.
    const QByteArray saved = qgetenv("TARVIX_ENGINE");
    qputenv("TARVIX_ENGINE", "/somewhere/libengine.so");
    EXPECT_EQ(choose_engine_library(), QStringLiteral("/somewhere/libengine.so"));
    qunsetenv("TARVIX_ENGINE");
    EXPECT_TRUE(choose_engine_library().endsWith(QStringLiteral("/libzelvo_sim.so")));
    if (!saved.isEmpty()) qputenv("TARVIX_ENGINE", saved);
}

// An engine whose creation fails: no worker, and no destroy call.
TEST(ZelvoWorkerCreate, EngineCreationFailureIsAnError) {
    // Static because a lambda converted to a plain function pointer can capture nothing.
    static int destroyed = 0;
    auto api = std::make_shared<EngineApi>();
    api->init_zelvo_worker = [](void*, void*, zelvo_bytes_callback, zelvo_event_callback, zelvo_bytes_callback,
                                zelvo_code_callback) -> zelvo_handle { return nullptr; };
    api->destroy_zelvo_worker = [](zelvo_handle) -> std::int32_t { return ++destroyed; };
    auto worker = ZelvoWorker::create(api);
    ASSERT_FALSE(worker);
    EXPECT_EQ(worker.error().kind, ErrorKind::engine);
    EXPECT_EQ(destroyed, 0);
    // A null API is refused as an error too.
    EXPECT_FALSE(ZelvoWorker::create(nullptr));
}

}  // namespace
}  // namespace tarvix
