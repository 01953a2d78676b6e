// The arithmetic of the parameter pages' setting rows: where a value stands
// on a row's slider, the value of a slider position, the read-out text and
// the common caption width of a group of rows. Plain functions of values;
// the rows of src/ui/views/param_widget show what these compute.
#pragma once

#include <span>
#include <string>

#include "formats/config_value.h"

namespace tarvix {

class RangeValidator;

// The slider of one numeric row over an item's range. Position p of
// 0..positions() stands for min + diff × p ÷ positions.
class SliderScale {
public:
    static constexpr int default_positions = 500;

    // One position per unit for a whole step of 1 (an integer; a real step
    // of 1.0 does not count, nor do bounds that are not whole numbers), else
    // default_positions. Requires max > min.
    explicit SliderScale(const RangeValidator& range);
    SliderScale(double min, double max, int positions);

    int positions() const { return positions_; }
    // Whether the range has one position per unit (its read-out has no decimals).
    bool whole_step() const { return whole_step_; }
    double min() const { return min_; }
    double max() const { return max_; }

    // (v − min) ÷ diff × positions truncated toward zero, clamped to
    // 0..positions. A product within a few rounding errors of a whole
    // position counts as that position: 13 of 0..45 lies at 13, although the
    // product computes to just under 13. NaN lies at 0.
    int position_of(double v) const;
    // diff × p ÷ positions + min, in this order.
    double value_of(int p) const;

private:
    double min_;
    double max_;
    double diff_;
    int positions_;
    bool whole_step_ = false;
};

// The read-out of a value: fixed-point with `dp` decimals, correctly rounded
// from the number's exact binary value (a tie goes to the even digit, as
// Python formats it), then padded with blanks on the right to `label_len`
// characters; a longer text stays whole. "1.5 " for (1.5, 1, 4), "-35" for
// (-35, 0, 3). A value that is no number reads as its representation.
std::string value_text(const ConfigValue& v, int dp, int label_len);

// A node height's text: one decimal, padded to 5 characters ("9.0  ", "175.6").
std::string height_text(double cm);

// The width every caption of a group gets: the widest measured caption plus
// 6 pixels, at most `cap`. A group without members measures 0.
int common_caption_width(std::span<const int> widths, int cap);

}  // namespace tarvix
