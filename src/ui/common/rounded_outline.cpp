/*
 * Samples one quarter circle, mirrors it into four corner lists, and joins these, shifted into
 * place, to a closed polygon. The sampling runs in the constructor, so gen_polygon just copies
 * points.
 */
#include "ui/common/rounded_outline.h"

#include <cmath>
#include <numbers>

namespace tarvix::ui {

RoundedOutline::RoundedOutline(int radius_, int padding_border_) : radius(radius_), padding_border(padding_border_) {
    gen_polygon_corners();
}

void RoundedOutline::gen_polygon_corners() {
    // A quarter circle from (0, r) to (r, 0) in tenths of a degree; halves
    // round to the even neighbour (nearbyint in the default rounding mode),
    // and a point equal to the one before is dropped.
    const int r = radius;
    std::vector<QPoint> arc;
    QPoint last(0, 0);
    for (int i = 0; i < 900; ++i) {
        const double d = ((i / 10.0) / 180.0) * std::numbers::pi;
        const QPoint p(static_cast<int>(std::nearbyint(std::sin(d) * r)),
                       static_cast<int>(std::nearbyint(std::cos(d) * r)));
        if (p == last) continue;
        arc.push_back(p);
        last = p;
    }
    // A negative radius would still have produced points.
    if (r < 1) arc.clear();

    // The arc runs clockwise for the top right and bottom left corners once mirrored; the other
    // two need it reversed, so that the four lists join without crossing.
    bottom_right.assign(arc.rbegin(), arc.rend());
    bottom_left.clear();
    top_right.clear();
    top_left.clear();
    for (const QPoint& p : arc) {
        bottom_left.emplace_back(r - p.x(), p.y());
        top_right.emplace_back(p.x(), r - p.y());
    }
    for (auto it = arc.rbegin(); it != arc.rend(); ++it) top_left.emplace_back(r - it->x(), r - it->y());
}

QPolygon RoundedOutline::gen_polygon(int width, int height) const {
    const int r = radius;
    const int p = padding_border;
    // The empty check also protects outline.front() below.
    if (width < 2 * r || height < 2 * r || top_left.empty()) {
        return QPolygon({QPoint(0, 0), QPoint(width, 0), QPoint(width, height), QPoint(0, height), QPoint(0, 0)});
    }
    // Width 100, radius 5 and padding 2 give 93, so the arc's offsets 0 to 5 end at x = 98.
    const int right = width - r - p;
    const int bottom = height - r - p;
    QPolygon outline;
    outline.reserve(static_cast<qsizetype>(4 * top_left.size() + 1));
    const auto add = [&outline](const std::vector<QPoint>& corner, QPoint shift) {
        for (const QPoint& q : corner) outline.append(q + shift);
    };
    add(top_left, QPoint(p, p));
    add(top_right, QPoint(right, p));
    add(bottom_right, QPoint(right, bottom));
    add(bottom_left, QPoint(p, bottom));
    outline.append(outline.front());
    return outline;
}

}  // namespace tarvix::ui
