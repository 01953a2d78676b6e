#include "core/drive/cal_analyse.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "formats/pickle.h"

namespace tarvix::cal {
namespace {

constexpr double deg = std::numbers::pi / 180.0;

// A history whose every row holds the same quaternion per column.
QuatTable constant_table(std::size_t rows, std::vector<Quat> cols) {
    QuatTable t{rows, cols.size(), {}};
    for (std::size_t r = 0; r < rows; ++r) t.values.insert(t.values.end(), cols.begin(), cols.end());
    return t;
}

const std::vector<Quat> identities(15, identity_quat);

// Right-handed turns of 10° and −10° about x (upper legs) and of 20° and 10°
// about y (lower legs).
const std::vector<Quat> example_cols = {{std::cos(5 * deg), std::sin(5 * deg), 0, 0},
                                        {std::cos(5 * deg), -std::sin(5 * deg), 0, 0},
                                        {std::cos(10 * deg), 0, std::sin(10 * deg), 0},
                                        {std::cos(5 * deg), 0, std::sin(5 * deg), 0}};

class LegAnalysis : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::filesystem::path work() const { return dir.path().toStdString(); }
    void SetUp() override { std::filesystem::create_directories(work() / "data"); }
    void set_marker() { std::ofstream(work() / "data" / "0001.txt") << "1"; }
};

TEST_F(LegAnalysis, PinnedExamples) {
    const auto still = analyse_a2s_pose(constant_table(60, std::vector<Quat>(4, identity_quat)), identities, identities,
                                        false, work());
    ASSERT_TRUE(still);
    EXPECT_EQ(*still, (LegAngles{0, 0, 0, 0}));

    const QuatTable four = constant_table(60, example_cols);
    EXPECT_EQ(*analyse_a2s_pose(four, identities, identities, false, work()), (LegAngles{10, 0, 0, 10}));
    const auto lower = analyse_a2s_pose(constant_table(60, {example_cols[2], example_cols[3]}), identities, identities,
                                        false, work());
    ASSERT_TRUE(lower);
    EXPECT_EQ(*lower, (LegAngles{std::nullopt, std::nullopt, 0, 10}));
    set_marker();
    EXPECT_EQ(*analyse_a2s_pose(four, identities, identities, false, work()), (LegAngles{-10, 0, 0, 10}));
}

TEST_F(LegAnalysis, SideAngleOfOneSegment) {
    // Turns of the same size either way in the x–z plane give the same up-down angle.
    for (const double sign : {1.0, -1.0}) {
        const Quat q = {std::cos(10 * deg), 0, sign * std::sin(10 * deg), 0};
        const auto [side, updown] = get_side_angle(q, {0.032, 0.0, -0.377}, identity_quat, identity_quat);
        EXPECT_NEAR(side, 0.0, 1e-12);
        EXPECT_NEAR(updown, 20 * deg, 1e-9);
    }
    // The composition order: reference · sample · inverse T pose.
    const Quat a = {std::cos(0.2), std::sin(0.2), 0, 0};
    const Quat b = {std::cos(0.2), -std::sin(0.2), 0, 0};
    const auto [side, updown] = get_side_angle(a, {0, 0, -1}, identity_quat, b);
    EXPECT_NEAR(side, 0.0, 1e-12);
    EXPECT_NEAR(updown, 0.0, 1e-7);
}

TEST_F(LegAnalysis, AveragesTheNewestSixtyRows) {
    QuatTable long_hist = constant_table(40, std::vector<Quat>(4, {std::cos(0.3), 0, 0, std::sin(0.3)}));
    const QuatTable tail = constant_table(60, example_cols);
    long_hist.rows += tail.rows;
    long_hist.values.insert(long_hist.values.end(), tail.values.begin(), tail.values.end());
    EXPECT_EQ(*analyse_a2s_pose(long_hist, identities, identities, false, work()),
              *analyse_a2s_pose(tail, identities, identities, false, work()));
    EXPECT_EQ(*analyse_a2s_pose(constant_table(30, example_cols), identities, identities, false, work()),
              (LegAngles{10, 0, 0, 10}));
}

TEST_F(LegAnalysis, Failures) {
    // 30 rows of q and 30 of −q (alternating, so the sum is exactly zero) cancel:
    // no direction, no angle.
    const Quat q = example_cols[0];
    QuatTable cancel{60, 4, {}};
    for (std::size_t r = 0; r < 60; ++r)
        for (int c = 0; c < 4; ++c) cancel.values.push_back(r % 2 ? Quat{-q[0], -q[1], -q[2], -q[3]} : q);
    EXPECT_FALSE(analyse_a2s_pose(cancel, identities, identities, false, work()));
    EXPECT_FALSE(analyse_a2s_pose(constant_table(0, example_cols), identities, identities, false, work()));
    EXPECT_FALSE(analyse_a2s_pose(constant_table(60, {identity_quat, identity_quat, identity_quat}), identities,
                                  identities, false, work()));
    const std::vector<Quat> short_list(4, identity_quat);
    EXPECT_FALSE(analyse_a2s_pose(constant_table(60, example_cols), short_list, identities, false, work()));
}

TEST_F(LegAnalysis, DumpIsWrittenFirstAndOnlyWhenAsked) {
    const auto dump = work() / "data" / "temp_hist_frames";
    ASSERT_TRUE(analyse_a2s_pose(constant_table(2, example_cols), identities, identities, false, work()));
    EXPECT_FALSE(std::filesystem::exists(dump));
    // Written even when the analysis then fails.
    EXPECT_FALSE(analyse_a2s_pose(constant_table(0, example_cols), identities, identities, true, work()));
    ASSERT_TRUE(analyse_a2s_pose(constant_table(2, example_cols), identities, identities, true, work()));
    std::ifstream f(dump, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto value = pickle::read(bytes);
    ASSERT_TRUE(value);
    ASSERT_TRUE(value->is_list());
    ASSERT_EQ(value->list().size(), 3u);
    EXPECT_EQ(value->list()[0].list().size(), 2u);      // rows
    EXPECT_EQ(value->list()[0].list()[0].list().size(), 4u);  // columns
    EXPECT_EQ(value->list()[1].list().size(), 15u);
}

TEST_F(LegAnalysis, AFailedDumpIsReportedApartFromTheAngles) {
    // Without a data folder the dump fails; the angles do not depend on it.
    std::optional<Error> dump_error;
    const auto angles = analyse_a2s_pose(constant_table(60, example_cols), identities, identities, true,
                                         work() / "missing", &dump_error);
    ASSERT_TRUE(angles) << angles.error().describe();
    EXPECT_EQ(*angles, (LegAngles{10, 0, 0, 10}));
    ASSERT_TRUE(dump_error.has_value());
    EXPECT_EQ(dump_error->kind, ErrorKind::not_found);
    // Without a place for the report the analysis still succeeds.
    EXPECT_TRUE(analyse_a2s_pose(constant_table(60, example_cols), identities, identities, true, work() / "missing"));

    // A written dump reports nothing, and another writer's temporary file stays as it is.
    const auto dump = work() / "data" / "temp_hist_frames";
    std::ofstream(dump.string() + ".tmp") << "another writer's";
    ASSERT_TRUE(analyse_a2s_pose(constant_table(2, example_cols), identities, identities, true, work(), &dump_error));
    EXPECT_FALSE(dump_error.has_value());
    EXPECT_TRUE(std::filesystem::exists(dump));
    std::ifstream other(dump.string() + ".tmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "another writer's");
}

TEST_F(LegAnalysis, OlderVariantFindsTheMotionStart) {
    // Still for 20 rows, then the left upper leg turns 0.01 rad per row.
    QuatTable t{60, 4, {}};
    for (std::size_t r = 0; r < 60; ++r) {
        const double a = r < 20 ? 0.0 : 0.01 * double(r - 20);
        t.values.push_back({std::cos(a / 2), std::sin(a / 2), 0, 0});
        for (int c = 0; c < 3; ++c) t.values.push_back(identity_quat);
    }
    const auto [start, end] = get_moving_frames(t);
    EXPECT_EQ(start, 21u);  // rows 21 and 26 are the first pair 0.05 rad apart
    EXPECT_EQ(end, 59u);
    const auto rows = analyse_a2s_pose_bak(t, identities, identities, false, work());
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0].size(), 60u - 10u - 21u);
    EXPECT_NEAR((*rows)[1][0].first, 0.0, 1e-12);  // left lower leg stays
}

}  // namespace
}  // namespace tarvix::cal
