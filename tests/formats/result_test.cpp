/*
 * Exercises Result through a small chain of calls: parse_digit fails without a position,
 * sum_digits adds the offset, and twice hands the error on. The rest covers move-only values, void
 * and the abort on reading the side that is not there.
 */
#include "formats/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarvix {
namespace {

Result<int> parse_digit(char c) {
    if (c < '0' || c > '9') return fail(ErrorKind::malformed, "not a digit: {:?}", std::string(1, c));
    return c - '0';
}

Result<int> sum_digits(std::string_view text) {
    int sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto digit = parse_digit(text[i]);
        // Only this loop knows the position, so it is added here: 12x fails at 2.
        if (!digit) return std::move(digit).error().at_offset(i);
        sum += *digit;
    }
    return sum;
}

Result<int> twice(std::string_view text) {
    // Declares sum on success; on failure twice returns the error at once, offset included.
    TARVIX_TRY(int sum, sum_digits(text));
    return 2 * sum;
}

TEST(Result, CarriesValueOrErrorWithPosition) {
    EXPECT_EQ(sum_digits("123").value(), 6);
    auto bad = sum_digits("12x");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, ErrorKind::malformed);
    EXPECT_EQ(bad.error().offset, 2u);
    EXPECT_EQ(bad.error().describe(), "not a digit: \"x\" (at byte 2)");
    EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, TryPropagatesTheFirstError) {
    EXPECT_EQ(twice("45").value(), 18);
    auto bad = twice("4?");
    ASSERT_FALSE(bad.has_value());
    EXPECT_EQ(bad.error().offset, 1u);
}

TEST(Result, HoldsMoveOnlyValuesAndVoid) {
    Result<std::unique_ptr<int>> owned(std::make_unique<int>(7));
    std::unique_ptr<int> taken = std::move(owned).value();
    EXPECT_EQ(*taken, 7);

    Result<void> good = ok();
    EXPECT_TRUE(good);
    Result<void> bad = Error(ErrorKind::io, "disk full").at_path("data/config.data");
    EXPECT_EQ(bad.error().describe(), "disk full (in data/config.data)");
}

TEST(ResultDeathTest, AccessingTheWrongSideAborts) {
    Result<int> bad = Error(ErrorKind::truncated, "short");
    // EXPECT_DEATH runs the statement in a child process and looks for the text in its error
    // output, so the abort must print the error's message.
    EXPECT_DEATH((void)bad.value(), "short");
    Result<int> good = 3;
    EXPECT_DEATH((void)good.error(), "successful Result");
}

}  // namespace
}  // namespace tarvix
