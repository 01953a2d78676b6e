// Numbers to decimal text and back in the C form, under whatever locale the
// process runs in (the locale runs of the test command give it a comma).
#include "formats/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarvix {
namespace {

TEST(Decimal, RoundsAsTheDecimalTextRoundsTheExactValue) {
    struct Case {
        double v;
        int places;
        double expected;
    };
    const Case cases[] = {
        {0.98765, 3, 0.988},
        {1.234, 2, 1.23},
        {175.0875, 2, 175.09},
        {-2.5, 0, -2.0},     // a tie goes to even, as the text's rounding does
        {2.675, 2, 2.67},    // 2.675 is a little below it in binary
        {1.0005, 3, 1.0},    // and so is 1.0005
        {1e300, 3, 1e300},
    };
    for (const Case& c : cases) EXPECT_EQ(decimal::rounded(c.v, c.places), c.expected) << c.v << " to " << c.places;
    EXPECT_TRUE(std::isnan(decimal::rounded(std::nan(""), 3)));
    EXPECT_EQ(decimal::rounded(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
}

TEST(Decimal, ParsesTheWholeTextInTheCFormOnly) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1.234", 1.234}, {"-0.5", -0.5}, {"+1.5", 1.5}, {"2e3", 2000.0}, {"7", 7.0},
        {"1,5", std::nullopt},   // a comma-decimal system's form
        {" 1", std::nullopt},    {"1 ", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt},
        {"+-1", std::nullopt},   {"1.2.3", std::nullopt}, {"0x10", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(decimal::parse(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace tarvix
