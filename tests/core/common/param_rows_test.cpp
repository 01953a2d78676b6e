/*
 * Checks the arithmetic and the texts behind a parameter row: how SliderScale maps a setting's
 * range onto slider positions and back, how values and heights are printed at a fixed width, and
 * how wide a shared caption column becomes. The tests are tables of inputs and expected results.
 * The mapping tests belong together, since value_of() must give a value that position_of() puts
 * back at the same position.
 */
#include "core/common/param_rows.h"

#include <gtest/gtest.h>

#include "core/common/config_item.h"

namespace tarvix {
namespace {

// One position per unit needs a step of 1 and both bounds given as integers: -35 to 35 gives 70
// positions. A real 1.0 step, a real bound or another step falls back to 500 intervals.
TEST(SliderScale, WholeStepsOfOneGetOnePositionPerUnit) {
    struct Case {
        const char* name;
        RangeValidator range;
        int positions;
        bool whole;
    } cases[] = {
        {"side tilt", RangeValidator(-35, 35, 1), 70, true},
        {"debug position", RangeValidator(10, 300, 1), 290, true},
        {"real step 1.0", RangeValidator(10, 300, 1.0), 500, false},
        {"real bounds", RangeValidator(0.5, 2.0, 1), 500, false},
        {"step 0.1", RangeValidator(0.5, 2.0, 0.1), 500, false},
        {"step 2", RangeValidator(0, 100, 2), 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SliderScale s(c.range);
        EXPECT_EQ(s.positions(), c.positions);
        EXPECT_EQ(s.whole_step(), c.whole);
    }
}

// The position is cut down, not rounded: (1.0 - 0.5) / 1.5 * 500 = 166.67 gives 166. A product
// just short of a whole number still counts as that number, values outside the range stop at its
// ends, and NaN gives 0.
TEST(SliderScale, PositionOfAValue) {
    struct Case {
        const char* name;
        SliderScale scale;
        double value;
        int position;
    } cases[] = {
        {"1.0 of 0.5..2.0", SliderScale(0.5, 2.0, 500), 1.0, 166},
        {"2.0 of 0.3..8.0 truncates 110.39", SliderScale(0.3, 8.0, 500), 2.0, 110},
        {"13 of 0..45 despite rounding", SliderScale(0, 45, 45), 13, 13},
        {"170 of 10..300", SliderScale(10, 300, 290), 170, 160},
        {"0.499 within one interval of 0.5", SliderScale(0.5, 2.0, 500), 0.499, 0},
        {"below the range", SliderScale(-35, 35, 70), -36, 0},
        {"above the range", SliderScale(-35, 35, 70), 40, 70},
        {"0.099 of 0.1..10", SliderScale(0.1, 10.0, 500), 0.099, 0},
        {"10.001 of 0.1..10", SliderScale(0.1, 10.0, 500), 10.001, 500},
        {"maximum", SliderScale(0.5, 2.0, 500), 2.0, 500},
        {"not a number", SliderScale(0.5, 2.0, 500), std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.scale.position_of(c.value), c.position);
    }
    // The fault the tolerance mends: the plain product falls short of 13.
    EXPECT_LT((13.0 - 0.0) / 45.0 * 45.0, 13.0);
}

TEST(SliderScale, ValueOfAPositionAndBack) {
    const SliderScale half_to_two(0.5, 2.0, 500);
    // 0.5 + 168 / 500 * 1.5 = 1.004.
    EXPECT_DOUBLE_EQ(half_to_two.value_of(168), 1.004);
    EXPECT_EQ(half_to_two.value_of(0), 0.5);
    EXPECT_EQ(half_to_two.value_of(500), 2.0);
    // Every position's value lies at that position again, on every range the
    // pages bind (whole steps and 500 intervals).
    for (const SliderScale& s : {half_to_two, SliderScale(0, 45, 45), SliderScale(-35, 35, 70), SliderScale(0.1, 10.0, 500),
                                 SliderScale(0.0, 0.4, 500), SliderScale(15, 180, 165), SliderScale(1.0, 65.0, 500)}) {
        for (int p = 0; p <= s.positions(); ++p) {
            ASSERT_EQ(s.position_of(s.value_of(p)), p) << s.min() << ".." << s.max() << " at " << p;
        }
    }
}

// Texts are padded on the right up to label_len but never cut, so 12.50 keeps five characters at a
// length of 4. 2.675 prints as 2.67 because its binary value lies slightly below the tie.
TEST(ParamRowTexts, ReadOut) {
    struct Case {
        ConfigValue value;
        int dp;
        int label_len;
        const char* text;
    } cases[] = {
        {1.5, 1, 4, "1.5 "},     {170, 0, 4, "170 "},      {1.0, 2, 4, "1.00"},   {12.5, 2, 4, "12.50"},
        {-35, 0, 3, "-35"},      {0.1, 2, 6, "0.10  "},    {2.5, 1, 4, "2.5 "},   {0, 0, 3, "0  "},
        {25, 0, 3, "25 "},       {1.004, 2, 4, "1.00"},    {2.0, 1, 4, "2.0 "},   {0.499, 2, 4, "0.50"},
        // Correct rounding of the binary value, ties to the even digit.
        {0.125, 2, 4, "0.12"},   {0.375, 2, 4, "0.38"},    {2.675, 2, 4, "2.67"}, {0.5, 0, 1, "0"},
        {1.5, 0, 1, "2"},        {2, 1, 4, "2.0 "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_text(c.value, c.dp, c.label_len), c.text) << c.value.repr() << " dp " << c.dp;
    }
}

// One decimal, padded to five characters. 0.05 is stored slightly above the tie and goes up to
// 0.1, while 0.25 is an exact tie and goes to the even 0.2.
TEST(ParamRowTexts, HeightText) {
    struct Case {
        double cm;
        const char* text;
    } cases[] = {{9.0, "9.0  "}, {54.0, "54.0 "}, {110.0, "110.0"}, {175.61925794700002, "175.6"},
                 {210.74310953640002, "210.7"}, {1234.5, "1234.5"}, {0.05, "0.1  "}, {0.25, "0.2  "}};
    for (const Case& c : cases) EXPECT_EQ(height_text(c.cm), c.text) << c.cm;
}

// The widest caption plus 6, limited by the cap: 98 + 6 = 104, but 130 gives 120. No captions give
// 0, not 6.
TEST(ParamRowTexts, CommonCaptionWidth) {
    struct Case {
        std::vector<int> widths;
        int cap;
        int width;
    } cases[] = {
        {{64, 71, 98, 55}, 120, 104}, {{130, 20}, 120, 120}, {{114}, 120, 120}, {{113}, 120, 119},
        {{84, 10}, 90, 90},           {{83}, 90, 89},         {{0, 0, 50}, 90, 56}, {{}, 90, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(common_caption_width(c.widths, c.cap), c.width);
}

}  // namespace
}  // namespace tarvix
