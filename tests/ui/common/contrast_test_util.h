// The contrast ratio of two colours as WCAG defines it: (L1 + 0.05) /
// (L2 + 0.05) of their relative luminances, the lighter first; 1 to 21.
#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace tarvix::testing {

inline double relative_luminance(const QColor& c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

inline double contrast_ratio(const QColor& a, const QColor& b) {
    const double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace tarvix::testing
