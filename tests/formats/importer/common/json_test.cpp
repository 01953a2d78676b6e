/*
 * Checks the JSON reader and writer and the helpers that work on parsed documents. parse_json
 * supplies the documents that get and get_list walk and diff compares, and to_json_text shows a
 * whole document in one comparison, also for what make_json builds from loose values. Numbers and
 * the literals NaN and Infinity follow Python's reading, and the text form follows Python's
 * spacing. Refused texts are told apart by error kind where the reason matters.
 */
#include "formats/importer/common/json.h"

#include <gtest/gtest.h>

#include <cmath>

#include "formats/importer/common/deep.h"
#include "formats/importer/importer_test_util.h"

#include <algorithm>

namespace tarvix::importer {
namespace {

TEST(Json, KeepsOrderKindsAndNonFiniteLiterals) {
    // NaN and -Infinity lie outside standard JSON but are read as reals. Members keep the order of
    // the text, which the checks by index rely on.
    auto doc = parse_json(R"({"b": 1, "a": 2.0, "c": [true, null, "x"], "n": NaN, "i": -Infinity})");
    ASSERT_TRUE(doc.has_value()) << doc.error().describe();
    const auto& m = doc->members();
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].key, "b");
    EXPECT_EQ(m[1].key, "a");
    EXPECT_EQ(m[0].value.kind(), Json::Kind::integer);
    EXPECT_EQ(m[1].value.kind(), Json::Kind::real);
    EXPECT_FALSE(m[1].value.is_integer()) << "2.0 is no integer";
    EXPECT_EQ(doc->find("c")->items()[0].as_integer(), 1) << "true counts as 1";
    EXPECT_TRUE(std::isnan(*doc->find("n")->as_number()));
    EXPECT_EQ(*doc->find("i")->as_number(), -INFINITY);
    EXPECT_FALSE(doc->find("c")->items()[2].is_number()) << "a text is never a number";
}

TEST(Json, RepeatedKeysKeepTheFirstPlaceAndTheLastValue) {
    // The second "a" overwrites the value in place, so there are two members and "b" stays second.
    auto doc = parse_json(R"({"a": 1, "b": 2, "a": 3})");
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->members().size(), 2u);
    EXPECT_EQ(doc->members()[0].key, "a");
    EXPECT_EQ(doc->members()[0].value.as_integer(), 3);
}

TEST(Json, RefusesBrokenAndTooDeepTexts) {
    EXPECT_FALSE(parse_json("{\"a\": }").has_value());
    // The text must hold exactly one value; a second one after it is refused.
    EXPECT_FALSE(parse_json("{} {}").has_value());
    EXPECT_FALSE(parse_json("\"\xC3\"").has_value());
    // The brackets are balanced, so depth alone refuses this text. With 100 levels accepted and
    // 200 refused, the limit lies somewhere from 100 to 199.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const auto too_deep = parse_json(deep);
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error().kind, ErrorKind::limit_exceeded);
    EXPECT_TRUE(parse_json(std::string(100, '[') + std::string(100, ']')).has_value());
}

TEST(Json, NumbersReadAsPythonReadsThem) {
    const double inf = INFINITY;
    struct Case {
        const char* text;
        Json::Kind kind;
        double value;
    };
    // The form of the literal and its size decide the kind. "-0" is an integer and loses its sign,
    // and 9223372036854775808 is one above the largest 64-bit integer, so it turns real.
    // "0.00001e310" has an exponent beyond a double's range but the value 1e305, so the exponent
    // alone must not decide on infinity. "-2e-324" is less than half the smallest double and
    // rounds to zero with its sign kept.
    const std::vector<Case> cases = {
        {"123", Json::Kind::integer, 123},
        {"-0", Json::Kind::integer, 0},
        {"1E5", Json::Kind::real, 1e5},
        {"0.1", Json::Kind::real, 0.1},
        {"9223372036854775808", Json::Kind::real, 9223372036854775808.0},
        {"1e400", Json::Kind::real, inf},
        {"-1E+999", Json::Kind::real, -inf},
        {"0.00001e310", Json::Kind::real, 1e305},
        {"1e-400", Json::Kind::real, 0.0},
        {"-2e-324", Json::Kind::real, -0.0},
        {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000",
         Json::Kind::real, inf},
        {"Infinity", Json::Kind::real, inf},
        {"-Infinity", Json::Kind::real, -inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto doc = parse_json(c.text);
        ASSERT_TRUE(doc.has_value()) << doc.error().describe();
        EXPECT_EQ(doc->kind(), c.kind);
        EXPECT_EQ(*doc->as_number(), c.value);
        // -0.0 equals 0.0 in the comparison above, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(*doc->as_number()), std::signbit(c.value));
    }
    // Inside a document, next to texts that look like numbers.
    auto doc = parse_json(R"({"a": [1e400, "1e400", -1e999, 2], "b": 1e400})");
    ASSERT_TRUE(doc.has_value()) << doc.error().describe();
    // The quoted "1e400" must stay a text while the bare one beside it becomes Infinity.
    EXPECT_EQ(to_json_text(*doc), R"({"a": [Infinity, "1e400", -Infinity, 2], "b": Infinity})");

    // Accepting numbers that overflow must not loosen the grammar: "[1e400, 01]" still fails for
    // its leading zero, and other spellings of the literals are refused.
    for (const char* refused : {"Inf", "-Inf", "-NaN", "infinity", "nan", "[1e400, Inf]", "[1e400, 01]", "--1e400"}) {
        SCOPED_TRACE(refused);
        auto r = parse_json(refused);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, ErrorKind::malformed);
    }
}

TEST(Json, TextCutInsideAUtf8SequenceIsRefusedWithinItsBuffer) {
    // Long enough to live on the heap, where a read past it is seen.
    for (const char* lead : {"\xF0", "\xF0\x9F", "\xE4", "\xC3"}) {
        // The text ends while the lead byte still calls for more: three bytes after F0, two after
        // F0 9F or E4, one after C3.
        const std::string text = "[\"" + std::string(40, 'a') + lead;
        auto r = parse_json(text);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, ErrorKind::malformed);
    }
}

TEST(Json, TextFormRoundTrips) {
    const std::string text = R"({"a": [1, 2.5, -0.0, 1.0, NaN, Infinity], "é": "q\"\n", "t": true, "z": null})";
    // -0.0 and 1.0 keep their fraction in the output, so they read back as reals, and é is written
    // as itself rather than escaped.
    auto doc = parse_json(text);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(to_json_text(*doc), R"({"a": [1, 2.5, -0.0, 1.0, NaN, Infinity], "é": "q\"\n", "t": true, "z": null})");
}

TEST(Deep, GetWalksKeysAndIndicesAndGivesNothingForMisfits) {
    auto doc = parse_json(R"({"a": null, "l": [10, 20], "o": {"k": "v"}, "s": "text"})");
    ASSERT_TRUE(doc.has_value());
    const Json& d = *doc;
    // A null pointer means nothing was found, while a pointer to a JSON null means the key exists.
    // Callers have to tell the two apart, and a step beyond a null finds nothing.
    ASSERT_NE(get(d, {"a"}), nullptr);
    EXPECT_TRUE(get(d, {"a"})->is_null()) << "a null at the last step is returned";
    EXPECT_EQ(get(d, {"a", "b"}), nullptr);
    EXPECT_EQ(get(d, {"l", std::int64_t{1}})->as_integer(), 20);
    EXPECT_EQ(get(d, {"l", std::int64_t{-1}}), nullptr) << "no counting from the end";
    EXPECT_EQ(get(d, {"l", std::int64_t{2}}), nullptr);
    EXPECT_EQ(get(d, {"l", "k"}), nullptr);
    EXPECT_EQ(get(d, {"o", std::int64_t{0}}), nullptr);
    EXPECT_EQ(get(d, {"s", std::int64_t{0}}), nullptr) << "a text is never indexed";
    EXPECT_EQ(get(d, {"o", "k"})->text(), "v");
    const Json fallback = Json::array();
    // The addresses are compared because get_list returns a reference to the fallback itself when
    // the value is not a list; the fallback must therefore outlive the result.
    EXPECT_EQ(&get_list(d, {"o"}, fallback), &fallback);
    EXPECT_EQ(get_list(d, {"l"}, fallback).items().size(), 2u);
}

}  // namespace
}  // namespace tarvix::importer

namespace tarvix::importer {
namespace {

Json j(std::string_view text) { return testing::json_of(text); }

// Sets the tag alone; the caller fills the field that goes with it, such as text, integer, items
// or mapping.
LooseValue loose(LooseValue::Kind kind) {
    LooseValue v;
    v.kind = kind;
    return v;
}

TEST(Deep, MakeJsonKeepsTextKeysAndTurnsCollectionsIntoLists) {
    testing::LogCapture log("drive.importer.common.deep");
    LooseValue key_a = loose(LooseValue::Kind::text);
    key_a.text = "a";
    LooseValue key_1 = loose(LooseValue::Kind::integer);
    key_1.integer = 1;
    LooseValue two = loose(LooseValue::Kind::integer);
    two.integer = 2;
    LooseValue tuple = loose(LooseValue::Kind::collection);
    tuple.items = {two, two};
    LooseValue mapping = loose(LooseValue::Kind::mapping);
    // The integer key is dropped together with its value and logged, while the text key stays and
    // its tuple becomes the list [2, 2].
    mapping.mapping = {LooseEntry{key_1, two}, LooseEntry{key_a, tuple}};
    EXPECT_EQ(to_json_text(make_json(mapping)), R"({"a": [2, 2]})");
    EXPECT_EQ(log.count("[Warning]1 int is unrecognized type for dict key"), 1);

    // A value of no known kind becomes null; its text and type name serve the warning.
    LooseValue other = loose(LooseValue::Kind::other);
    other.text = "<object>";
    other.type_name = "object";
    EXPECT_TRUE(make_json(other).is_null());
    EXPECT_EQ(log.count("[Warning]<object> object is unrecognized type"), 1);
    EXPECT_EQ(make_json(key_a).text(), "a");
}

TEST(Deep, DiffListsEveryDifference) {
    // Takes the success of diff for granted, so the case where diff itself fails calls it directly
    // further down.
    auto d = [](std::string_view l, std::string_view r, double tol = 0.0) { return diff(j(l), j(r), tol).value(); };
    EXPECT_TRUE(d(R"({"a": [1, 2.5, "x", null, true]})", R"({"a": [1, 2.5, "x", null, true]})").empty());
    // Keys found on one side come out sorted, b before c although c is written first, and those of
    // the left precede those of the right. The equal "a" adds nothing.
    EXPECT_EQ(d(R"({"c": 1, "b": 2, "a": 3})", R"({"a": 3, "d": 4})"),
              (std::vector<std::string>{R"(: b not in right, left["b"]=2)", R"(: c not in right, left["c"]=1)",
                                        R"(: d not in left. right["d"]=4)"}));
    EXPECT_TRUE(d("1.0", "1.5", 0.5).empty()) << "a difference equal to the tolerance passes";
    EXPECT_EQ(d("1.0", "1.5", 0.4),
              (std::vector<std::string>{": left is  1.00000000000000000 but right is  1.50000000000000000, "
                                        "error=0.50000000000000000"}));
    EXPECT_TRUE(d("1.0", "1").empty());
    EXPECT_EQ(d("1", "2.0").size(), 1u);
    // No comparison with NaN holds, so a NaN on the left is not reported as a difference.
    EXPECT_TRUE(d("NaN", "1").empty());
    // The order of the arguments matters: a bool on the left wants a bool on the right, but an
    // integer on the left takes true as 1, so 1 matches it and 2 does not.
    EXPECT_EQ(d("true", "1"), (std::vector<std::string>{": left is bool but right is int"}));
    EXPECT_TRUE(d("1", "true").empty());
    EXPECT_EQ(d("2", "true"), (std::vector<std::string>{": left is 2 but right is True"}));
    EXPECT_EQ(d(R"("1")", "1"), (std::vector<std::string>{": left is str but right is int"}));
    // The path is built up from keys and indices on the way down, and the three equal entries
    // before index 3 leave no line.
    EXPECT_EQ(d(R"({"nodes": [{}, {}, {}, {"name": "a"}]})", R"({"nodes": [{}, {}, {}, {"name": "b"}]})"),
              (std::vector<std::string>{R"(["nodes"][3]["name"]: left is "a" but right is "b")"}));
    // An integer against a text makes diff fail, while the same pair the other way round is listed
    // as a difference above.
    EXPECT_FALSE(diff(j("1"), j(R"("1")")).has_value());

    // Lists of unequal length are not compared item by item; a headline is followed by a line diff
    // of their indented texts. It runs from right to left, so the 3 found in the right list alone
    // appears as a removed line.
    const auto lengths = d("[1, 2]", "[1, 2, 3]");
    ASSERT_GE(lengths.size(), 3u);
    EXPECT_EQ(lengths[0], ": left length is 2 but right length is 3");
    EXPECT_EQ(lengths[1], "--- /right");
    EXPECT_EQ(lengths[2], "+++ /left");
    EXPECT_NE(std::find(lengths.begin(), lengths.end(), "-    3"), lengths.end());

    // A text diff beyond 1000 lines leaves the headline alone.
    std::string left = "[", right = "[";
    for (int i = 0; i < 1200; ++i) {
        left += (i ? ", " : "") + std::to_string(i);
        // Adding 5000 keeps the lists free of common values: 0 to 1199 on the left, 5000 to 6199
        // on the right.
        right += (i ? ", " : "") + std::to_string(i + 5000);
    }
    // The extra item makes the right list longer, 1201 against 1200, which leads to the length
    // headline; with equal lengths the items would be compared one by one.
    right += ", 1]";
    left += "]";
    EXPECT_EQ(d(left, right).size(), 1u);
}

}  // namespace
}  // namespace tarvix::importer
