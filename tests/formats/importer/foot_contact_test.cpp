#include "formats/importer/foot_contact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace tarvix::importer {
namespace {

FootPoint row(float x, float y, float z, float index, float ny) { return {x, y, z, index, 0.0f, ny, 0.0f}; }

// `count` rows with normal y `ny`, spread over x and z, at height `y`.
void add_rows(FootTable& t, int count, float y, float ny) {
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 5) * 0.01f - 0.02f;
        const float z = static_cast<float>(i) * 0.005f - 0.1f;
        t.push_back(row(x, y, z, static_cast<float>(t.size()), ny));
    }
}

// A box foot in the search frame: a sole grid at y = 0 facing down and its
// top at y = 0.06 facing up; x across [-0.04, 0.04], z (toes first) across
// [-0.12, 0.12].
FootTable box_foot(int columns = 9, int rows = 25) {
    FootTable t;
    for (float y : {0.0f, 0.06f}) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const float x = -0.04f + 0.08f * static_cast<float>(c) / static_cast<float>(columns - 1);
                const float z = -0.12f + 0.24f * static_cast<float>(r) / static_cast<float>(rows - 1);
                t.push_back(row(x, y, z, static_cast<float>(t.size()), y == 0.0f ? -1.0f : 1.0f));
            }
        }
    }
    return t;
}

enum class Outcome { six, none, fallback, error };

struct SearchCase {
    std::string name;
    std::function<FootTable()> table;
    std::optional<Point3> tail;
    double height;
    Outcome outcome;
};

TEST(FootContact, ThresholdsDecideTheOutcome) {
    const std::vector<SearchCase> cases = {
        {"23 rows fall back", [] { FootTable t; add_rows(t, 23, 0, -1); return t; }, std::nullopt, 1.6, Outcome::fallback},
        {"24 rows search", [] { FootTable t; add_rows(t, 24, 0, -1); return t; }, std::nullopt, 1.6, Outcome::six},
        {"a row at the ankle cut is cut",
         [] { FootTable t; add_rows(t, 23, 0, -1); t.push_back(row(0, 0.95f * 0.1f, 0, 99, -1)); return t; },
         Point3{0, 0.1, 0}, 1.6, Outcome::fallback},
        {"a row below the ankle cut stays",
         [] { FootTable t; add_rows(t, 23, 0, -1); t.push_back(row(0, 0.094f, 0, 99, -1)); return t; },
         Point3{0, 0.1, 0}, 1.6, Outcome::six},
        {"10 sole rows give none", [] { FootTable t; add_rows(t, 10, 0, -1); add_rows(t, 14, 0, 0); return t; },
         std::nullopt, 1.6, Outcome::none},
        // 11 sole rows pass the sole test, then fall back for too few bottom rows.
        {"11 sole rows go on", [] { FootTable t; add_rows(t, 11, 0, -1); add_rows(t, 13, 0, 0); return t; },
         std::nullopt, 1.6, Outcome::fallback},
        {"ny on the sole threshold is no sole row",
         [] { FootTable t; add_rows(t, 10, 0, -1); add_rows(t, 14, 0, -0.45f); return t; }, std::nullopt, 1.6,
         Outcome::none},
        {"11 bottom rows fall back", [] { FootTable t; add_rows(t, 11, 0, -1); add_rows(t, 13, 0, 0.9f); return t; },
         std::nullopt, 1.6, Outcome::fallback},
        {"12 bottom rows search", [] { FootTable t; add_rows(t, 12, 0, -1); add_rows(t, 12, 0, 0.9f); return t; },
         std::nullopt, 1.6, Outcome::six},
        // A sole 0.01 thick takes side rows below 0.015 (1.5 times its spread).
        {"side rows complete a sparse sole",
         [] { FootTable t; add_rows(t, 11, 0, -1); t[0][1] = 0.01f; add_rows(t, 13, 0.014f, 0.1f); return t; },
         std::nullopt, 1.6, Outcome::six},
        {"side rows above the band do not count",
         [] { FootTable t; add_rows(t, 11, 0, -1); t[0][1] = 0.01f; add_rows(t, 13, 0.016f, 0.1f); return t; },
         std::nullopt, 1.6, Outcome::fallback},
        {"side rows above the thickness cap do not count",
         [] { FootTable t; add_rows(t, 11, 0, -1); t[0][1] = 0.03f; add_rows(t, 13, 0.041f, 0.1f); return t; },
         std::nullopt, 1.6, Outcome::fallback},
        {"99 sole rows take side rows",
         [] { FootTable t; add_rows(t, 99, 0, -1); t[0][1] = 0.01f; add_rows(t, 13, 0.014f, 0.1f); return t; },
         std::nullopt, 1.6, Outcome::six},
        {"nothing below the ankle", [] { FootTable t; add_rows(t, 30, 0.5f, -1); return t; }, Point3{0, 0.1, 0}, 1.6,
         Outcome::error},
        {"an empty table", [] { return FootTable{}; }, std::nullopt, 1.6, Outcome::error},
        {"a negative height empties a flat sole", [] { FootTable t; add_rows(t, 30, 0, -1); return t; }, std::nullopt,
         -1.0, Outcome::error},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FootTable table = c.table();
        const FootTable before = table;
        auto found = get_foot_6_points(table, c.tail, c.height);
        EXPECT_EQ(table, before);
        if (c.outcome == Outcome::error) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value()) << found.error().message;
        switch (c.outcome) {
            case Outcome::none: EXPECT_FALSE(found->has_value()); break;
            case Outcome::six: ASSERT_TRUE(found->has_value()); EXPECT_EQ((*found)->size(), 6u); break;
            case Outcome::fallback: ASSERT_TRUE(found->has_value()); EXPECT_EQ((*found)->size(), 12u); break;
            case Outcome::error: break;
        }
    }
}

TEST(FootContact, FallbackRepeatsTheFirstLowestRowOfTheCutTable) {
    // Too few rows (step of the row count): the lowest row, the earlier of a tie.
    FootTable few;
    add_rows(few, 20, 0.02f, 0.9f);
    few[5][1] = -0.01f;
    few[9][1] = -0.01f;
    // Too few bottom rows: the lowest row of the whole cut table, though no sole row.
    FootTable sparse;
    add_rows(sparse, 11, 0.0f, -1);
    add_rows(sparse, 13, 0.01f, 0.9f);
    sparse[15][1] = -0.05f;
    sparse.push_back(row(0, 0.5f, 0, 99, -1));  // above the ankle cut
    for (const auto& [table, lowest] : {std::pair{few, few[5]}, std::pair{sparse, sparse[15]}}) {
        auto found = get_foot_6_points(table, Point3{0, 0.4, 0}, 1.6);
        ASSERT_TRUE(found.has_value() && found->has_value());
        ASSERT_EQ((*found)->size(), 12u);
        for (const FootPoint& p : **found) EXPECT_EQ(p, lowest);
    }
}

TEST(FootContact, ThickSoleKeepsItsLowerHalf) {
    // height 40: max_thresh is exactly 1. A spread of 1 is kept whole; a larger
    // spread drops the sole rows at or above the midpoint.
    auto sole_with_spread = [](float top) {
        FootTable t;
        add_rows(t, 150, 0.0f, -1);
        add_rows(t, 150, top, -1);
        return t;
    };
    auto whole = get_foot_6_points(sole_with_spread(1.0f), std::nullopt, 40.0);
    ASSERT_TRUE(whole.has_value() && whole->has_value());
    bool any_high = false;
    for (const FootPoint& p : **whole) any_high = any_high || p[1] == 1.0f;
    EXPECT_TRUE(any_high);

    auto halved = get_foot_6_points(sole_with_spread(1.5f), std::nullopt, 40.0);
    ASSERT_TRUE(halved.has_value() && halved->has_value());
    for (const FootPoint& p : **halved) EXPECT_EQ(p[1], 0.0f);
}

TEST(FootContact, BoxFootGivesToeAndHeelPointsAcrossTheSole) {
    const FootTable foot = box_foot();
    auto found = get_foot_6_points(foot, Point3{0, 0.08, 0}, 1.6);
    ASSERT_TRUE(found.has_value() && found->has_value());
    const FootTable& p = **found;
    ASSERT_EQ(p.size(), 6u);
    for (const FootPoint& q : p) EXPECT_EQ(q[1], 0.0f) << "every point lies on the sole";
    // Front: left (smaller x), centre, right, all towards the toes.
    for (int i : {0, 1, 2}) EXPECT_LT(p[i][2], -0.05f);
    for (int i : {3, 4, 5}) EXPECT_GT(p[i][2], 0.05f);
    for (int half : {0, 3}) {
        EXPECT_LT(p[half][0], 0.0f);
        EXPECT_GT(p[half + 2][0], 0.0f);
        EXPECT_NEAR(p[half + 1][0], 0.0f, 0.011f) << "the centre lies between the sides";
        // Each side's length along z is 0.12; its point lies 20%..35% in from
        // the half's end: |z| in (0.078, 0.096), the grid rows at 0.08 and 0.09.
        for (int side : {half, half + 2}) {
            EXPECT_GT(std::abs(p[side][2]), 0.078f);
            EXPECT_LT(std::abs(p[side][2]), 0.096f);
        }
    }
    // The first row of each half lies at a side (x = -0.04), so both centres are
    // synthesized from their sides.
    EXPECT_EQ(p[1][3], kSynthesizedIndex);
    EXPECT_EQ(p[4][3], kSynthesizedIndex);
    // The tip centre is the toe end, the heel centre the back end.
    EXPECT_LT(p[1][2], p[0][2] + 0.05f);
    EXPECT_GT(p[4][2], 0.0f);
}

TEST(FootContact, CentreStaysUnlessFarFromTheSidesMiddle) {
    // A half whose sides lie at x = -1 and x = 1 (tolerance 0.9).
    auto half_with_first_at = [](float first_x) {
        FootTable t;
        t.push_back(row(first_x, 0, -1.0f, 100, -1));
        for (int i = 0; i < 9; ++i) {
            t.push_back(row(i < 4 ? -1.0f : (i < 5 ? 0.0f : 1.0f), 0, static_cast<float>(i) * 0.1f, static_cast<float>(i), -1));
        }
        return t;
    };
    const auto kept = get_foot_3_points(half_with_first_at(0.5f));
    EXPECT_EQ(kept[1][3], 100.0f);
    EXPECT_EQ(kept[0][0], -1.0f);
    EXPECT_EQ(kept[2][0], 1.0f);

    const auto replaced = get_foot_3_points(half_with_first_at(1.0f));
    EXPECT_EQ(replaced[1][3], kSynthesizedIndex);
    EXPECT_FLOAT_EQ(replaced[1][0], (replaced[0][0] + replaced[2][0]) / 2.0f);
    EXPECT_FLOAT_EQ(replaced[1][2], (replaced[0][2] + replaced[2][2]) / 2.0f);

    // Fewer than six rows: the first row three times.
    FootTable small = {row(0.3f, 0, 0, 4, -1), row(0, 0, 1, 5, -1)};
    for (const FootPoint& p : get_foot_3_points(small)) EXPECT_EQ(p, small[0]);
}

TEST(FootContact, SideOfEqualZTakesTheRowAtThreeTenths) {
    // Ten rows on one z: the z band is empty and the side's row 0.3 * 10 = 3
    // of the z order is taken. The rows are told apart by their index.
    FootTable half;
    for (int i = 0; i < 24; ++i) {
        const float x = i < 12 ? -1.0f - 0.01f * static_cast<float>(i) : 1.0f + 0.01f * static_cast<float>(i);
        half.push_back(row(x, 0, 0.5f, static_cast<float>(i), -1));
    }
    // left count = round(0.45 * 24) = 11: the left side is rows 11, 10, ..., 1
    // by x, and its row 3 (the z order keeps that order) is row 8.
    const auto points = get_foot_3_points(half);
    EXPECT_EQ(points[0][3], 8.0f);
}

TEST(FootContact, VrmAdapterKeepsTheMapOrderAndNeedsVertices) {
    EXPECT_FALSE(get_foot_6_points_vrm({}, std::nullopt, 1.6).has_value());

    std::vector<FootVertex> one{{42, {0.1f, 0.2f, 0.3f}, {0, -1, 0}}};
    auto single = get_foot_6_points_vrm(one, std::nullopt, 1.6);
    ASSERT_TRUE(single.has_value() && single->has_value());
    ASSERT_EQ((*single)->size(), 12u);
    EXPECT_EQ((**single)[0], (FootPoint{0.1f, 0.2f, 0.3f, 42.0f, 0, -1, 0}));

    std::vector<FootVertex> foot;
    for (const FootPoint& r : box_foot()) {
        foot.push_back({static_cast<std::int64_t>(r[3]) + 1000, {r[0], r[1], r[2]}, {r[4], r[5], r[6]}});
    }
    auto found = get_foot_6_points_vrm(foot, Point3{0, 0.08, 0}, 1.6);
    ASSERT_TRUE(found.has_value() && found->has_value());
    EXPECT_EQ(**found, **get_foot_6_points([&] {
        FootTable t;
        for (const FootVertex& v : foot) {
            t.push_back({v.position[0], v.position[1], v.position[2], static_cast<float>(v.index), v.normal[0],
                         v.normal[1], v.normal[2]});
        }
        return t;
    }(), Point3{0, 0.08, 0}, 1.6));
}

struct PmxFoot {
    std::vector<std::int64_t> idx;
    std::vector<std::array<float, 3>> pos, norm;
};

// The box foot in PMX axes (x mirrored), normals of length 2.
PmxFoot pmx_box_foot() {
    PmxFoot f;
    for (const FootPoint& r : box_foot()) {
        f.idx.push_back(static_cast<std::int64_t>(r[3]) * 2 + 1);
        f.pos.push_back({-r[0], r[1], r[2]});
        f.norm.push_back({-2.0f * r[4], 2.0f * r[5], 2.0f * r[6]});
    }
    return f;
}

TEST(FootContact, PmxAdapterReturnsRowsInTheSkeletonAxes) {
    const PmxFoot f = pmx_box_foot();
    auto found = get_foot_6_points_pmx(f.idx, f.pos, f.norm, Point3{0, 0.08, 0}, 1.6);
    ASSERT_TRUE(found.has_value() && found->has_value());
    ASSERT_EQ((*found)->size(), 6u);
    int from_table = 0;
    for (const FootPointRow& r : **found) {
        if (r[3] < 0) continue;
        const auto at = std::find(f.idx.begin(), f.idx.end(), static_cast<std::int64_t>(r[3]));
        ASSERT_NE(at, f.idx.end());
        const std::size_t i = static_cast<std::size_t>(at - f.idx.begin());
        EXPECT_EQ(r[0], f.pos[i][0]);
        EXPECT_EQ(r[1], f.pos[i][1]);
        EXPECT_EQ(r[2], -f.pos[i][2]);
        EXPECT_EQ(r[5], f.norm[i][1] / 2.0f) << "normals come back with unit length";
        ++from_table;
    }
    EXPECT_EQ(from_table, 4) << "four side points from the table, two synthesized centres";
    // Toes of the model point to smaller z; in the skeleton's axes they lie at larger z.
    EXPECT_GT((**found)[0][2], 0.05);
    EXPECT_LT((**found)[3][2], -0.05);
}

TEST(FootContact, PmxAdapterRejectsSmallFeetAndSurvivesZeroNormals) {
    PmxFoot f;
    for (int i = 0; i < 25; ++i) {
        f.idx.push_back(i);
        f.pos.push_back({0.01f * static_cast<float>(i % 5), 0.0f, 0.01f * static_cast<float>(i)});
        f.norm.push_back({0, 0, 3});
    }
    auto searched = get_foot_6_points_pmx(f.idx, f.pos, f.norm, Point3{0, 1, 0}, 1.6);
    ASSERT_TRUE(searched.has_value());
    EXPECT_FALSE(searched->has_value()) << "no downward normal, so none";

    for (auto& n : f.norm) n = {0, -1, 0};
    f.norm[3] = {0, 0, 0};
    auto zero_normal = get_foot_6_points_pmx(f.idx, f.pos, f.norm, Point3{0, 1, 0}, 1.6);
    ASSERT_TRUE(zero_normal.has_value() && zero_normal->has_value());
    for (const FootPointRow& r : **zero_normal) EXPECT_NE(r[3], 3.0) << "a NaN normal never passes";

    const PmxFoot small{std::vector<std::int64_t>(f.idx.begin(), f.idx.begin() + 24),
                        std::vector<std::array<float, 3>>(f.pos.begin(), f.pos.begin() + 24),
                        std::vector<std::array<float, 3>>(f.norm.begin(), f.norm.begin() + 24)};
    auto none = get_foot_6_points_pmx(small.idx, small.pos, small.norm, Point3{0, 1, 0}, 1.6);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());

    f.norm.pop_back();
    EXPECT_FALSE(get_foot_6_points_pmx(f.idx, f.pos, f.norm, Point3{0, 1, 0}, 1.6).has_value());
}

}  // namespace
}  // namespace tarvix::importer
