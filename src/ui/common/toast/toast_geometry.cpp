/*
 * Computes where a toast goes and how much of its duration bar is left, from plain numbers and
 * rectangles with no shared state. The rectangle toast_screen picks is in the form toast_position
 * takes as its screen.
 */
#include "ui/common/toast/toast_geometry.h"

#include <cmath>

namespace tarvix {

QRect toast_screen(const QList<QRect>& screens, const QRect& primary, const QRect& parent, bool always_on_main_screen) {
    if (always_on_main_screen) return primary;
    std::optional<QRect> chosen;
    for (const QRect& screen : screens) {
        if (!parent.intersects(screen)) continue;
        // A second overlap settles it, however small: a parent straddling two screens gets the
        // primary one.
        if (chosen) return primary;
        chosen = screen;
    }
    return chosen.value_or(primary);
}

QPoint toast_position(ToastPosition position, const QRect& screen, int width, int first_height, int y_offset,
                      int offset_x, int offset_y) {
    // The middle positions halve exactly; only they can leave a fraction,
    // which is cut toward zero.
    const double left = screen.x() + offset_x;
    const double right = screen.width() - width - offset_x + screen.x();
    const double middle = screen.x() + screen.width() / 2.0 - width / 2.0;
    // y_offset is subtracted here and added for top, so stacks grow away from their edge. On a
    // 1920x1080 screen at 0,0, a 300x80 first toast with offsets 20 and 45 gets right 1600 and
    // bottom 955, hence the point (1595, 950).
    const double bottom = screen.height() - first_height - offset_y + screen.y() - y_offset;
    const double top = screen.y() + offset_y + y_offset;
    double x = 0;
    double y = 0;
    switch (position) {
    case ToastPosition::BOTTOM_RIGHT: x = right, y = bottom; break;
    case ToastPosition::BOTTOM_LEFT: x = left, y = bottom; break;
    case ToastPosition::BOTTOM_MIDDLE: x = middle, y = bottom; break;
    case ToastPosition::TOP_RIGHT: x = right, y = top; break;
    case ToastPosition::TOP_LEFT: x = left, y = top; break;
    case ToastPosition::TOP_MIDDLE: x = middle, y = top; break;
    }
    return {static_cast<int>(std::trunc(x - toast_drop_shadow_size)),
            static_cast<int>(std::trunc(y - toast_drop_shadow_size))};
}

std::optional<int> duration_bar_chunk_width(int track_width, qint64 elapsed_ms, int duration_ms) {
    // With a duration of 0 this returns before the division below.
    if (elapsed_ms >= duration_ms) return std::nullopt;
    const double w = track_width;
    // 1250 ms into 5000 on a track of 300 leaves 300 - 0.25 * 300 = 225.
    return static_cast<int>(std::floor(w - static_cast<double>(elapsed_ms) / duration_ms * w));
}

}  // namespace tarvix
