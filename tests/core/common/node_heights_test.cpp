/*
 * Pins down recalculate_height(), which derives node heights from the skeleton lengths in a
 * Config, returns them with the body height, and stores scaled copies in DynamicSettingResult and
 * in final_height. The tests change settings on a fresh Config, run the calculation and compare
 * the stored values, mostly through read(), a plain copy whose member order the index loops depend
 * on. A ChangeLog on final_height shows whether that setting was written.
 */
#include "core/common/node_heights.h"

#include <gtest/gtest.h>

#include "core/common/config.h"
#include "core/common/config_test_util.h"

namespace tarvix {
namespace {

// The eight heights come first and the six widths after them: read() fills the members by
// position, and the widths test takes indexes 0 to 7 as the heights.
struct Dy {
    double head, ankle, knee, big_leg, root, chest, neck, eye;
    double hip_w, shoulder_w, head_deep, foot, upper_arm, lower_arm;
};

Dy read(const DynamicSettingResult& d) {
    return {d.head_height,    d.ankle_height, d.knee_height, d.big_leg_height, d.root_height,
            d.chest_height,   d.neck_height,  d.eye_height,  d.hip_width,      d.shoulder_width,
            d.head_deep,      d.foot_len,     d.upper_arm_width, d.lower_arm_width};
}

void expect_scaled(const Dy& got, const Dy& base, double r) {
    const double* g = &got.head;
    const double* b = &base.head;
    for (int i = 0; i < 14; ++i) EXPECT_DOUBLE_EQ(g[i], b[i] * r) << "field " << i;
}

const Dy defaults{15.0, 9.0, 54.0, 99.0, 110.0, 132.5, 151.5, 166.5, 20.1, 28.0, 13.0, 27.0, 24.1, 24.0};

TEST(NodeHeights, FromTheDefaultLengths) {
    Config c;
    DynamicSettingResult dy;
    ChangeLog final_changes(c.final_height);
    const auto h = recalculate_height(c, dy);
    ASSERT_TRUE(h);
    const double nodes[] = {h->ankle, h->knee, h->upper_leg, h->hip, h->up_chest, h->shoulder, h->eye};
    const double expected[] = {9.0, 54.0, 99.0, 110.0, 132.5, 151.5, 166.5};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(nodes[i], expected[i]) << i;
    // The eye height 166.5 times the default eye to height ratio 1.054770318; the default skeleton
    // ratio scales nothing further.
    EXPECT_EQ(h->origin_height, 175.61925794700002);
    EXPECT_EQ(h->scaled_height, 175.61925794700002);
    EXPECT_EQ(c.get(c.final_height), ConfigValue(175.61925794700002));
    EXPECT_EQ(final_changes.count(), 1);
    expect_scaled(read(dy), defaults, 1.0);

    // Unchanged settings: the same values, and final_height is not written again.
    const auto again = recalculate_height(c, dy);
    EXPECT_EQ(again->scaled_height, h->scaled_height);
    EXPECT_EQ(final_changes.count(), 1);
}

TEST(NodeHeights, TheRatioScalesTheStoredValuesOnly) {
    Config c;
    DynamicSettingResult dy;
    ASSERT_TRUE(c.set(c.skeleton_ratio, 1.2));
    const auto h = recalculate_height(c, dy);
    // The returned nodes stay unscaled, while the stored eye height becomes 166.5 * 1.2 = 199.8.
    EXPECT_EQ(h->eye, 166.5);
    EXPECT_EQ(h->origin_height, 175.61925794700002);
    EXPECT_EQ(h->scaled_height, 175.61925794700002 * 1.2);
    EXPECT_EQ(c.get(c.final_height).to_double(), 175.61925794700002 * 1.2);
    expect_scaled(read(dy), defaults, 1.2);
}

TEST(NodeHeights, WidthsOnlyLeaveHeightsAndFinalHeight) {
    Config c;
    DynamicSettingResult dy;
    const Dy before = read(dy);
    ChangeLog final_changes(c.final_height);
    // A new ankle length would move the heights if they were computed, so unchanged heights show
    // that the false argument skips them.
    ASSERT_TRUE(c.set(c.skeleton_ankle_len, 12.0));
    ASSERT_TRUE(c.set(c.skeleton_ratio, 2.0));
    EXPECT_FALSE(recalculate_height(c, dy, false));
    const Dy after = read(dy);
    EXPECT_EQ(final_changes.count(), 0);
    EXPECT_EQ(c.get(c.final_height), ConfigValue(175.7));
    const double* a = &after.head;
    const double* b = &before.head;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], b[i]) << "height " << i << " moved";
    expect_scaled(Dy{0, 0, 0, 0, 0, 0, 0, 0, after.hip_w, after.shoulder_w, after.head_deep, after.foot, after.upper_arm,
                     after.lower_arm},
                  Dy{0, 0, 0, 0, 0, 0, 0, 0, 20.1, 28.0, 13.0, 27.0, 24.1, 24.0}, 2.0);
}

TEST(NodeHeights, HeadHeightFollowsTheNeckAlone) {
    Config c;
    DynamicSettingResult dy;
    // The spine grows from 22.5 (132.5 - 110.0) to 30, which lifts neck and eye alike by 7.5, so
    // their difference, the head height, stays 15.
    ASSERT_TRUE(c.set(c.skeleton_spine_len, 30.0));
    recalculate_height(c, dy);
    EXPECT_EQ(dy.head_height.load(), 15.0);
    EXPECT_EQ(dy.eye_height.load(), 174.0);
    ASSERT_TRUE(c.set(c.skeleton_neck_and_head_len, 20.0));
    recalculate_height(c, dy);
    EXPECT_EQ(dy.head_height.load(), 20.0);
    EXPECT_EQ(dy.eye_height.load(), 179.0);
    EXPECT_EQ(dy.eye_height - dy.neck_height, dy.head_height);
}

}  // namespace
}  // namespace tarvix
