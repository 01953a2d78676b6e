// Real numbers from outside (an engine's figures, a mean over samples) as
// ints. Casting NaN, an infinity or a value beyond int's range to int is
// undefined behaviour; here NaN and infinities have no int, and a finite
// value is held within int's range.
//
//   info.sig_recv = truncated_int(record.rssi).value_or(-999);
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace tarvix {

// `v` truncated toward zero and held within int's range; none when `v` is
// not finite.
inline std::optional<int> truncated_int(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    if (v <= static_cast<double>(lo)) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<int>(v);
}

}  // namespace tarvix
