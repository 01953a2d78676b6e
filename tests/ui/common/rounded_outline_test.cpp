/*
 * Checks the corner arcs of a rounded outline and the closed polygon built from them. The arcs
 * depend on the radius and are worked out at construction or by gen_polygon_corners; gen_polygon
 * then places them for a given width, height and padding and joins them clockwise on screen, from
 * the left edge over the top. A size too small for two radii gives a plain rectangle instead.
 */
#include "ui/common/rounded_outline.h"

#include <gmock/gmock.h>

#include <vector>

namespace tarvix::ui {
namespace {

using Points = std::vector<QPoint>;

// The stored bottom right arc runs from (r, 0) to (0, r); reversing it gives the order in which
// the examples are written.
Points base_arc(const RoundedOutline& o) { return Points(o.bottom_right.rbegin(), o.bottom_right.rend()); }
Points points(const QPolygon& p) { return Points(p.begin(), p.end()); }

TEST(RoundedOutline, CornerArcsFollowTheWorkedExamples) {
    EXPECT_EQ(base_arc(RoundedOutline(1)), (Points{{0, 1}, {1, 1}, {1, 0}}));

    const RoundedOutline five(5);
    // (2, 4) and (4, 3): sin x 5 at 30 degrees falls just below 2.5 and cos x 5 at 60 just above.
    EXPECT_EQ(base_arc(five),
              (Points{{0, 5}, {1, 5}, {2, 5}, {2, 4}, {3, 4}, {4, 4}, {4, 3}, {4, 2}, {5, 2}, {5, 1}, {5, 0}}));
    EXPECT_EQ(five.top_left,
              (Points{{0, 5}, {0, 4}, {0, 3}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {3, 0}, {4, 0}, {5, 0}}));
    EXPECT_EQ(five.bottom_left.front(), QPoint(5, 5));
    EXPECT_EQ(five.top_right.front(), QPoint(0, 0));

    const RoundedOutline twenty(20);
    // Each step of an arc moves by one pixel in x or in y, so an arc has r steps each way and 2r +
    // 1 points: 41 for radius 20, 11 for radius 5.
    for (const Points* corner : {&twenty.top_left, &twenty.top_right, &twenty.bottom_right, &twenty.bottom_left}) {
        EXPECT_EQ(corner->size(), 41u);
    }
}

TEST(RoundedOutline, PaddedOutlineOfTheWorkedExample) {
    const RoundedOutline o(2, 1);
    // Padding 1 insets all four sides, so the outline spans 1 to 9 across and 1 to 7 down. Four
    // arcs of 5 points and the repeated first point make 21.
    EXPECT_EQ(points(o.gen_polygon(10, 8)),
              (Points{{1, 3}, {1, 2}, {2, 2}, {2, 1}, {3, 1}, {7, 1}, {8, 1}, {8, 2}, {9, 2}, {9, 3}, {9, 5},
                      {9, 6}, {8, 6}, {8, 7}, {7, 7}, {3, 7}, {2, 7}, {2, 6}, {1, 6}, {1, 5}, {1, 3}}));
}

TEST(RoundedOutline, OutlineSizesAndThresholds) {
    const Points rectangle_40_9{{0, 0}, {40, 0}, {40, 9}, {0, 9}, {0, 0}};
    struct Case {
        const char* name;
        int radius, padding, width, height;
        int points;  // 0: the plain rectangle
    } cases[] = {
        {"defaults 100 x 100", 20, 0, 100, 100, 165},
        {"40 x 30, radius 5", 5, 0, 40, 30, 45},
        {"height one below two radii", 5, 0, 40, 9, 0},
        {"width one below two radii", 5, 0, 9, 40, 0},
        {"exactly two radii", 5, 0, 10, 10, 45},
        {"padded, two radii", 5, 3, 10, 10, 45},
        {"padded, two radii plus twice the padding less one", 5, 3, 15, 15, 45},
        {"radius 0 leaves no corners", 0, 0, 40, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPolygon p = RoundedOutline(c.radius, c.padding).gen_polygon(c.width, c.height);
        if (c.points == 0) {
            // Both kinds of rectangle in the table have padding 0, so the expected corners need no
            // inset.
            EXPECT_EQ(points(p), (Points{{0, 0}, {c.width, 0}, {c.width, c.height}, {0, c.height}, {0, 0}}));
        } else {
            EXPECT_EQ(p.size(), c.points);
            EXPECT_EQ(p.front(), p.back());
        }
    }

    // Each arc takes 11 entries, so the corners begin at 0, 11, 22 and 33 and the closing point is
    // at 44. The jump from 10 to 11 is the straight top edge, from x = 5 to 40 - 5 = 35.
    const QPolygon p = RoundedOutline(5).gen_polygon(40, 30);
    EXPECT_EQ(p[0], QPoint(0, 5));
    EXPECT_EQ(p[10], QPoint(5, 0));
    EXPECT_EQ(p[11], QPoint(35, 0));
    EXPECT_EQ(p[21], QPoint(40, 5));
    EXPECT_EQ(p[22], QPoint(40, 25));
    EXPECT_EQ(p[32], QPoint(35, 30));
    EXPECT_EQ(p[33], QPoint(5, 30));
    EXPECT_EQ(p[43], QPoint(0, 25));
    // At exactly two radii one arc ends where the next begins.
    const QPolygon tight = RoundedOutline(5).gen_polygon(10, 10);
    // The top edge shrinks to nothing, as 10 - 5 = 5, but the doubled point is kept, so the number
    // of points doesn't depend on the size.
    EXPECT_EQ(tight[10], tight[11]);
}

TEST(RoundedOutline, RadiusChangesOnlyThroughRegeneration) {
    RoundedOutline o(5);
    // The radius is a plain field: assigning it leaves the old arcs of 11 points in place until
    // they are generated again.
    o.radius = 20;
    EXPECT_EQ(o.top_left.size(), 11u);
    o.gen_polygon_corners();
    EXPECT_EQ(o.top_left.size(), 41u);
    // Padding is read when the polygon is made, so it takes effect without new arcs: the first
    // point is (2, 2 + 20).
    o.padding_border = 2;
    EXPECT_EQ(o.gen_polygon(100, 100).front(), QPoint(2, 22));
}

}  // namespace
}  // namespace tarvix::ui
