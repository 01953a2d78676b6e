/*
 * Drives parse and dump_indented with tables of small JSON texts and checks the exact text or
 * error that comes out. Accepted input is parsed, written, parsed and written again, so a reader
 * and writer that drift apart show up as a difference in text. Refused input is held to an error
 * kind and a byte offset, and nesting to kMaxDepth. Each row's name is printed when it fails.
 */
#include "formats/ordered_json.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvix::json {
namespace {

// Expected texts are what Python's json.dumps(json.loads(input), indent=4)
// gives; what is written reads back and writes the same text again.
TEST(OrderedJson, WritesBackAsPythonDoes) {
    const struct {
        const char* name;
        std::string input;
        std::string output;
    } cases[] = {
        {"scalars_and_numbers",
         R"({"a": 1, "b": [1.0, 2.5e-7, 1e16, 123456789012345678901234567890, -0, 1E2, NaN, -Infinity], "c": {}, "d": [], "e": null, "f": true, "g": false})",
         "{\n    \"a\": 1,\n    \"b\": [\n        1.0,\n        2.5e-07,\n        1e+16,\n        123456789012345678901234567890,\n"
         "        0,\n        100.0,\n        NaN,\n        -Infinity\n    ],\n    \"c\": {},\n    \"d\": [],\n"
         "    \"e\": null,\n    \"f\": true,\n    \"g\": false\n}"},
        {"string_escapes",
         "{\"k\": \"tab\\t nl\\n quote\\\" slash\\/ back\\\\ ctl\\u0001 del\\u007f \xC3\xA9 \xE7\x8E\x8B \\ud83d\\ude00 lone\\ud800x\"}",
         "{\n    \"k\": \"tab\\t nl\\n quote\\\" slash/ back\\\\ ctl\\u0001 del\\u007f \\u00e9 \\u738b \\ud83d\\ude00 lone\\ud800x\"\n}"},
        {"repeated_key_first_place_last_value", R"({"a": 1, "b": 2, "a": 3})", "{\n    \"a\": 3,\n    \"b\": 2\n}"},
        {"nesting", R"([[[]], {"x": [{}]}])",
         "[\n    [\n        []\n    ],\n    {\n        \"x\": [\n            {}\n        ]\n    }\n]"},
        {"overflow_is_infinite", "1e400", "Infinity"},
        {"negative_overflow", "-1e400", "-Infinity"},
        {"underflow_is_zero", "1e-400", "0.0"},
        {"digits_ahead_of_a_negative_exponent_overflow", "1" + std::string(400, '0') + "e-10", "Infinity"},
        {"zeros_after_the_point_underflow", "-0." + std::string(400, '0') + "1e50", "-0.0"},
        {"subnormal", "1e-310", "1e-310"},
        {"shortest_round_trip", "0.1", "0.1"},
        {"small_exponent", "-2.0E-5", "-2e-05"},
        // Bytes that are not UTF-8 (Python would not read the file at all)
        // write as U+FFFD one byte at a time, never taking the next along.
        {"lead_byte_before_ascii", "\"a\xC3" "A\"", "\"a\\ufffdA\""},
        {"byte_that_leads_nothing", "\"\xFF?\"", "\"\\ufffd?\""},
        {"cut_at_the_end", "\"\xE7\x8E\"", "\"\\ufffd\\ufffd\""},
        {"overlong", "\"\xC0\xAF\"", "\"\\ufffd\\ufffd\""},
        {"beyond_u10ffff", "\"\xF4\x90\x80\x80\"", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
    };
    for (const auto& c : cases) {
        auto value = parse(c.input);
        // ASSERT leaves the whole test at the first input that does not parse, so later rows do
        // not run; the EXPECT comparisons below let the loop go on.
        ASSERT_TRUE(value) << c.name << ": " << value.error().describe();
        const std::string written = dump_indented(*value);
        EXPECT_EQ(written, c.output) << c.name;
        // This pass starts from our own output, not from the input: 1E2 was written as 100.0 and
        // must now stay 100.0.
        auto again = parse(written);
        ASSERT_TRUE(again) << c.name;
        EXPECT_EQ(dump_indented(*again), written) << c.name;
    }
}

TEST(OrderedJson, RefusesWhatPythonRefuses) {
    const struct {
        const char* name;
        std::string input;
        // Counted in bytes from 0. In 01 the 0 is already a whole number, so the stray byte is the
        // 1 at offset 1. An unclosed string reports the end of the input, 4 for a quote and three
        // letters, while a lone minus reports its own start.
        std::uint64_t offset;
    } cases[] = {
        {"empty", "", 0},
        {"extra_data", "{} {}", 3},
        {"raw_control_character", "\"a\tb\"", 2},
        {"unclosed_string", "\"abc", 4},
        {"trailing_comma", "[1,]", 3},
        {"leading_zero", "01", 1},
        {"bad_escape", "\"\\x\"", 3},
        {"cut_unicode_escape", "\"\\u12\"", 3},
        {"unquoted_key", "{a: 1}", 1},
        {"missing_colon", "{\"a\" 1}", 5},
        {"bare_minus", "-", 0},
    };
    for (const auto& c : cases) {
        auto value = parse(c.input);
        ASSERT_FALSE(value) << c.name;
        EXPECT_EQ(value.error().kind, ErrorKind::malformed) << c.name;
        EXPECT_EQ(value.error().offset, c.offset) << c.name;
    }
}

TEST(OrderedJson, LimitsNesting) {
    // The limit is inclusive: kMaxDepth open arrays still parse. The second input never closes its
    // brackets, so limit_exceeded also shows that depth is checked on the way down, before the
    // missing ends could be noticed.
    EXPECT_TRUE(parse(std::string(kMaxDepth, '[') + std::string(kMaxDepth, ']')));
    auto deep = parse(std::string(100000, '['));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().kind, ErrorKind::limit_exceeded);
}

}  // namespace
}  // namespace tarvix::json
