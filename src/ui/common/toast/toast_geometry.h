// The arithmetic of toast placement and of the duration bar, apart from the
// widgets so that any screen layout can be checked.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <optional>

#include "ui/common/toast/toast_enums.h"

namespace tarvix {

// Pixels taken off both coordinates of every toast position.
inline constexpr int toast_drop_shadow_size = 5;

// The screen to stack toasts on, given the screens' full geometries, the
// primary one and the rectangle of the toasts' parent: the one screen the
// parent overlaps; the primary screen when the parent overlaps two or more,
// none at all, or when `always_on_main_screen` is set.
QRect toast_screen(const QList<QRect>& screens, const QRect& primary, const QRect& parent, bool always_on_main_screen);

// Top-left corner of a toast `width` wide on `screen`. `first_height` is the
// height of the oldest toast on screen, `y_offset` the heights plus spacing
// of the toasts before this one in the stack.
QPoint toast_position(ToastPosition position, const QRect& screen, int width, int first_height, int y_offset,
                      int offset_x, int offset_y);

// Width of the duration bar's chunk `elapsed_ms` into a countdown of
// `duration_ms` on a track `track_width` wide (rounded down), or nothing once
// the countdown has run out: the bar then stops and keeps its last width.
std::optional<int> duration_bar_chunk_width(int track_width, qint64 elapsed_ms, int duration_ms);

}  // namespace tarvix
