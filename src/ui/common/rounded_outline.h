// The outline of a rectangle with rounded corners, as whole-pixel points,
// for widget masks.
//
// Shared by the rounded border frame and the frameless main window: both take
// it as a base next to their Qt base, so `radius`, `padding_border`, the four
// corner lists and the two operations are part of their interface.
//
//   RoundedOutline o(5);             // corners sampled once
//   widget->setMask(QRegion(o.gen_polygon(w, h)));
//
// A plain value; any thread.
#pragma once

#include <QPoint>
#include <QPolygon>

#include <vector>

namespace tarvix::ui {

class RoundedOutline {
public:
    explicit RoundedOutline(int radius = 20, int padding_border = 0);

    // Rebuilds the four corner lists from `radius` (a later change of radius
    // takes effect only through this call).
    void gen_polygon_corners();
    // The closed outline of a width x height area: clockwise from the left
    // side at height padding_border + radius, touching the padded edges; the
    // plain unpadded rectangle when the area is narrower or lower than two
    // radii (or the radius is below 1, which leaves no corners).
    QPolygon gen_polygon(int width, int height) const;

    int radius;
    int padding_border;
    // Offsets of each corner's arc inside its radius x radius square.
    std::vector<QPoint> top_left;
    std::vector<QPoint> top_right;
    std::vector<QPoint> bottom_right;
    std::vector<QPoint> bottom_left;
};

}  // namespace tarvix::ui
