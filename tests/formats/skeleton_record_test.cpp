/*
 * Checks that a SkeletonRecord keeps entries in the order their keys first appear, overwrites a
 * repeated key where it stands, and tells an empty entry from a missing one.
 */
#include "formats/skeleton_record.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

TEST(SkeletonRecord, KeepsInsertionOrderAndReplacesInPlace) {
    SkeletonRecord r;
    r.set_point("root", {0, 1, 0});
    r.set_points("left_legs", {{0.1, 0.9, 0}, {0.1, 0.5, 0}, {0.1, 0.1, 0}});
    r.set_empty("left_toe");
    r.set_point("root", {0, 0.95, 0});

    // Four calls leave three entries, because the second "root" replaced the first.
    ASSERT_EQ(r.entries().size(), 3u);
    EXPECT_EQ(r.entries()[0].key, "root");
    EXPECT_EQ(r.entries()[0].points.front()[1], 0.95);
    EXPECT_EQ(r.find("left_legs")->points.size(), 3u);
    EXPECT_EQ(r.find("left_toe")->shape, SkeletonEntry::Shape::empty);
    EXPECT_TRUE(r.find("left_toe")->points.empty());
    EXPECT_EQ(r.find("head"), nullptr);
}

}  // namespace
}  // namespace tarvix
