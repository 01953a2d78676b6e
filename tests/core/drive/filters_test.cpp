#include "core/drive/filters.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

TEST(OneEuroFilter, PinnedOutputs) {
    OneEuroFilter<double> f;
    EXPECT_EQ(f.compute_alpha(1.0), 0.09479305012366403);
    EXPECT_EQ(f.compute_alpha(10.0), 0.5115273563044784);
    EXPECT_EQ(f.process(0.0), 0.0);
    EXPECT_EQ(f.process(1.0), 0.09479305012366403);

    // With beta the cutoff rises with the speed, measured against the
    // previous filtered output (0.6422306219410403 would mean the raw input).
    OneEuroFilter<double> fast(1.0, 1.0, 1.0, 60);
    EXPECT_EQ(fast.apply(0.0), 0.0);
    EXPECT_NEAR(fast.apply(1.0), 0.4118761224496817, 1e-15);
    EXPECT_NEAR(*fast.dx_filter.prev_filtered_value, 0.09479305012366403 * 60, 1e-12);
    EXPECT_NEAR(fast.apply(1.0), 0.7050755591564232, 1e-15);

    fast.reset();
    EXPECT_EQ(fast.process(5.0), 5.0);  // empty again: the first sample passes
    EXPECT_EQ(fast.beta, 1.0);
}

TEST(OneEuroFilter, ArrayElementsHaveTheirOwnCutoff) {
    using V3 = std::array<double, 3>;
    OneEuroFilter<V3> f(1.0, 1.0, 1.0, 60);
    OneEuroFilter<double> scalar(1.0, 1.0, 1.0, 60);
    f.process({0.0, 0.0, 0.0});
    scalar.process(0.0);
    const V3 out = f.process({1.0, 0.0, 0.0});
    EXPECT_EQ(out[0], scalar.process(1.0));  // the jumping element as alone
    EXPECT_EQ(out[1], 0.0);
    // Followed more closely than a fixed cutoff would.
    OneEuroFilter<double> fixed;
    fixed.process(0.0);
    EXPECT_GT(out[0], fixed.process(1.0));
}

TEST(LowPassAndMovingAverage, Blend) {
    LowPassFilter<double> pass;
    EXPECT_EQ(pass.process(3.0, 1.0), 3.0);
    EXPECT_EQ(pass.process(7.0, 1.0), 7.0);
    LowPassFilter<double> hold;
    EXPECT_EQ(hold.process(3.0, 0.0), 3.0);
    EXPECT_EQ(hold.process(7.0, 0.0), 3.0);
    EXPECT_EQ(hold.process(9.0, 0.0), 3.0);
    EXPECT_EQ(*hold.prev_raw_value, 9.0);

    MovingAvgFilter<double> avg(0.9);
    EXPECT_EQ(avg.process(10.0), 10.0);
    EXPECT_EQ(avg.apply(0.0), 9.0);
    MovingAvgFilter<std::array<double, 3>> avg3(0.5);
    avg3.process({2, 4, 6});
    EXPECT_EQ(avg3.process({0, 0, 2}), (std::array<double, 3>{1, 2, 4}));
}

}  // namespace
}  // namespace tarvix
