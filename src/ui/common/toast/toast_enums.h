// The four enumerations of the toast notifications. Each is a scoped
// enumeration: members compare only with members of their own type, never
// with integers.
#pragma once

namespace tarvix {

// A ready-made look for applyPreset: the light presets use the light colour
// set, the *_DARK ones the dark set; a preset and its dark twin share icon
// and accent colour.
enum class ToastPreset {
    SUCCESS = 1,
    WARNING = 2,
    ERROR = 3,
    INFORMATION = 4,
    SUCCESS_DARK = 5,
    WARNING_DARK = 6,
    ERROR_DARK = 7,
    INFORMATION_DARK = 8,
};

// A picture of the resource bundle (see MyIcons).
enum class ToastIcon {
    SUCCESS = 1,
    WARNING = 2,
    ERROR = 3,
    INFORMATION = 4,
    CLOSE = 5,
    CLOSE_DARK = 6,
};

// Where on the screen all toasts stack (one setting for every toast).
enum class ToastPosition {
    BOTTOM_LEFT = 1,
    BOTTOM_MIDDLE = 2,
    BOTTOM_RIGHT = 3,
    TOP_LEFT = 4,
    TOP_MIDDLE = 5,
    TOP_RIGHT = 6,
};

// Exported for callers; the close button always sits at the top of its column.
enum class ToastButtonAlignment {
    TOP = 1,
    MIDDLE = 2,
    BOTTOM = 3,
};

}  // namespace tarvix
