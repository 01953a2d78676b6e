/*
 * Converts between a parameter's value and a slider's integer position, formats values as padded
 * text and bounds a caption width.
 */
#include "core/common/param_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/common/config_item.h"

namespace tarvix {

namespace {

bool is_whole_unit_step(const RangeValidator& range) {
    const ConfigValue& step = range.step_value();
    return step.is_int() && step.as_int() == 1 && range.min().is_int() && range.max().is_int();
}

}  // namespace

// With a whole-unit range each position is one unit: 10 to 40 gives 30 positions, and position 15
// reads back as 25.
SliderScale::SliderScale(const RangeValidator& range)
    : SliderScale(range.min().to_double(), range.max().to_double(),
                  is_whole_unit_step(range)
                      ? static_cast<int>(range.max().to_double() - range.min().to_double())
                      : default_positions) {
    whole_step_ = is_whole_unit_step(range);
}

SliderScale::SliderScale(double min, double max, int positions)
    : min_(min), max_(max), diff_(max - min), positions_(positions) {}

int SliderScale::position_of(double v) const {
    double x = (v - min_) / diff_ * positions_;
    // NaN would pass both range checks below, and converting it to int is undefined.
    if (std::isnan(x)) return 0;
    // The subtraction and division can leave a whole position a few ulps short.
    const double nearest = std::round(x);
    // Truncation alone would lose a position: 0.29 on a 0 to 1 scale of 100 positions computes as
    // 28.999999999999996 and must give 29. The tolerance grows with x.
    if (std::fabs(x - nearest) <= 1e-9 * std::max(1.0, std::fabs(x))) x = nearest;
    if (x <= 0) return 0;
    if (x >= positions_) return positions_;
    return static_cast<int>(std::trunc(x));
}

double SliderScale::value_of(int p) const { return diff_ * p / positions_ + min_; }

// The width only pads and never cuts; a negative dp or label_len counts as 0.
std::string value_text(const ConfigValue& v, int dp, int label_len) {
    const std::string text = v.is_number() ? fmt::format("{:.{}f}", v.to_double(), std::max(0, dp)) : v.repr();
    return fmt::format("{:<{}}", text, std::max(0, label_len));
}

std::string height_text(double cm) { return fmt::format("{:<5}", fmt::format("{:.1f}", cm)); }

int common_caption_width(std::span<const int> widths, int cap) {
    // For an empty span max_element returns the end, which must not be dereferenced.
    if (widths.empty()) return 0;
    return std::min(*std::max_element(widths.begin(), widths.end()) + 6, cap);
}

}  // namespace tarvix
