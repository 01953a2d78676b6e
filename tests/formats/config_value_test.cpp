/*
 * Pins down how config values compare and copy, and how a keyed skeleton record becomes a fixed
 * array of 24 joints with an estimated height. Numbers and map keys match by value across bool,
 * integer and float. The skeleton tests start from one complete record, then add optional keys or
 * take needed ones away, and check the joints or the error that results.
 */
#include "formats/config_value.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

TEST(ConfigValue, ComparesByValue) {
    EXPECT_EQ(ConfigValue(2), ConfigValue(2.0));
    EXPECT_EQ(ConfigValue(true), ConfigValue(1));
    EXPECT_EQ(ConfigValue(false), ConfigValue(0.0));
    // 2^53 + 1 has no double of its own: converting the integer would round it to 2^53 and make
    // the two sides equal.
    EXPECT_FALSE(ConfigValue(std::int64_t{9007199254740993LL}) == ConfigValue(9007199254740992.0));  // exact, as Python
    EXPECT_FALSE(ConfigValue(1) == ConfigValue("1"));
    EXPECT_FALSE(ConfigValue() == ConfigValue(0));
    EXPECT_EQ(ConfigValue(), ConfigValue());
    // Entry order doesn't count in a map, though it does in a list. The values inside follow the
    // same number rules, so 2 matches 2.0 and 1 matches true.
    EXPECT_EQ((ConfigValue(ConfigMap{{"a", 1}, {"b", 2}})), (ConfigValue(ConfigMap{{"b", 2.0}, {"a", true}})));
    EXPECT_FALSE(ConfigValue(ConfigValue::List{1, 2}) == ConfigValue(ConfigValue::List{2, 1}));
    EXPECT_TRUE(compare_numbers(ConfigValue(3), ConfigValue(2.5)) > 0);
    EXPECT_TRUE(compare_numbers(ConfigValue(-3), ConfigValue(-2.5)) < 0);
    EXPECT_EQ(compare_numbers(ConfigValue(1), ConfigValue(std::nan(""))), std::partial_ordering::unordered);
}

TEST(ConfigValue, CopiesAreIndependent) {
    ConfigValue a = ConfigValue::List{ConfigValue(ConfigMap{{"k", 1}})};
    ConfigValue b = a;
    b.list()[0].map().set("k", 2);
    EXPECT_EQ(*a.list()[0].map().find("k"), ConfigValue(1));
    ConfigMap m{{1, "a"}};
    m.set(1.0, "b");  // 1 and 1.0 are one key; the first key object stays
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m.key_at(0).is_int());
    EXPECT_EQ(m.value_at(0), ConfigValue("b"));
}

// The ankles sit at 0.08 and 0.10, so the height estimate shows whether both are used. Toes, hands
// and foot vertices are left out, and the record is still accepted.
SkeletonRecord full_record() {
    SkeletonRecord r;
    r.set_point("root", {0, 0.9, 0});
    r.set_points("left_legs", {{0.1, 0.85, 0}, {0.1, 0.5, 0}, {0.1, 0.08, 0}});
    r.set_points("right_legs", {{-0.1, 0.85, 0}, {-0.1, 0.5, 0}, {-0.1, 0.10, 0}});
    r.set_points("chest", {{0, 1.1, 0}, {0, 1.25, 0}});
    r.set_point("spine", {0, 1.0, 0});
    r.set_point("neck", {0, 1.40, 0});
    r.set_point("head", {0, 1.55, 0});
    r.set_points("left_arms", {{0.05, 1.35, 0}, {0.2, 1.35, 0}, {0.45, 1.35, 0}, {0.7, 1.35, 0}});
    r.set_points("right_arms", {{-0.05, 1.35, 0}, {-0.2, 1.35, 0}, {-0.45, 1.35, 0}, {-0.7, 1.35, 0}});
    return r;
}

TEST(SkeletonData, FillsJointsAndEstimatesHeight) {
    SkeletonData s;
    EXPECT_EQ(s.calculate_height, 1.75);
    EXPECT_TRUE(s.skeleton_positions.empty());
    EXPECT_FALSE(s.use_skeleton);

    SkeletonRecord r = full_record();
    ASSERT_TRUE(s.set_skeleton_position(r));
    ASSERT_EQ(s.skeleton_positions.size(), 24u);
    // Neck height less the mean ankle height, times the factor: 1.40 - 0.09 = 1.31, which gives
    // about 1.6455.
    EXPECT_NEAR(s.calculate_height, (1.40 - 0.09) * 1.25614, 1e-12);
    EXPECT_EQ(s.skeleton_positions[SkeletonData::right_ankle], (Point3{-0.1, 0.10, 0}));
    EXPECT_EQ(s.skeleton_positions[SkeletonData::upper_chest], (Point3{0, 1.25, 0}));
    EXPECT_EQ(s.skeleton_positions[SkeletonData::right_wrist], (Point3{-0.7, 1.35, 0}));
    for (int j : {10, 11, 22, 23}) EXPECT_EQ(s.skeleton_positions[static_cast<std::size_t>(j)], (Point3{0, 0, 0}));
    EXPECT_TRUE(s.foot_vertex_positions.empty());

    // An empty entry counts as no point, so slot 10 stays at zero, while the two keys with a point
    // fill slots 11 and 22.
    r.set_empty("left_toe");
    r.set_point("right_toe", {-0.1, 0, 0.15});
    r.set_point("left_hand", {0.8, 1.35, 0});
    r.set_points("foot_vertex_left", std::vector<Point3>(6, Point3{1, 0, 0}));
    r.set_points("foot_vertex_right", std::vector<Point3>(5, Point3{2, 0, 0}));
    ASSERT_TRUE(s.set_skeleton_position(r));
    EXPECT_EQ(s.skeleton_positions[10], (Point3{0, 0, 0}));
    EXPECT_EQ(s.skeleton_positions[11], (Point3{-0.1, 0, 0.15}));
    EXPECT_EQ(s.skeleton_positions[22], (Point3{0.8, 1.35, 0}));
    EXPECT_TRUE(s.foot_vertex_positions.empty());  // 6 and 5 points: no foot points
    // With six points on both sides the list is filled, left foot first, so the right foot starts
    // at index 6.
    r.set_points("foot_vertex_right", std::vector<Point3>(6, Point3{2, 0, 0}));
    ASSERT_TRUE(s.set_skeleton_position(r));
    ASSERT_EQ(s.foot_vertex_positions.size(), 12u);
    EXPECT_EQ(s.foot_vertex_positions[6], (Point3{2, 0, 0}));
}

TEST(SkeletonData, RequiredKeysInOrder) {
    SkeletonRecord r = full_record();
    SkeletonRecord without;
    for (const SkeletonEntry& e : r.entries()) {
        if (e.key == "root" || e.key == "head") continue;
        if (e.shape == SkeletonEntry::Shape::point) without.set_point(e.key, e.points[0]);
        else without.set_points(e.key, e.points);
    }
    SkeletonData s;
    auto missing = s.set_skeleton_position(without);
    ASSERT_FALSE(missing.has_value());
    // Root and head are both missing, but the error names root alone: the first missing key in
    // checking order ends the call.
    EXPECT_EQ(missing.error().message, "field:rootnot in data");
    EXPECT_TRUE(s.skeleton_positions.empty());  // unchanged

    SkeletonRecord short_chest = full_record();
    // The key is present but holds one point instead of two, so the refusal is about its shape.
    short_chest.set_points("chest", {{0, 1.1, 0}});
    auto bad = s.set_skeleton_position(short_chest);
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().kind, ErrorKind::malformed);
}

}  // namespace
}  // namespace tarvix
