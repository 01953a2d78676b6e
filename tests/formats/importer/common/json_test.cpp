#include "formats/importer/common/json.h"

#include <gtest/gtest.h>

#include <cmath>

#include "formats/importer/common/deep.h"

namespace tarvix::importer {
namespace {

TEST(Json, KeepsOrderKindsAndNonFiniteLiterals) {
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
    auto doc = parse_json(R"({"a": 1, "b": 2, "a": 3})");
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->members().size(), 2u);
    EXPECT_EQ(doc->members()[0].key, "a");
    EXPECT_EQ(doc->members()[0].value.as_integer(), 3);
}

TEST(Json, RefusesBrokenAndTooDeepTexts) {
    EXPECT_FALSE(parse_json("{\"a\": }").has_value());
    EXPECT_FALSE(parse_json("{} {}").has_value());
    EXPECT_FALSE(parse_json("\"\xC3\"").has_value());
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const auto too_deep = parse_json(deep);
    ASSERT_FALSE(too_deep.has_value());
    EXPECT_EQ(too_deep.error().kind, ErrorKind::limit_exceeded);
    EXPECT_TRUE(parse_json(std::string(100, '[') + std::string(100, ']')).has_value());
}

TEST(Json, TextFormRoundTrips) {
    const std::string text = R"({"a": [1, 2.5, -0.0, 1.0, NaN, Infinity], "é": "q\"\n", "t": true, "z": null})";
    auto doc = parse_json(text);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(to_json_text(*doc), R"({"a": [1, 2.5, -0.0, 1.0, NaN, Infinity], "é": "q\"\n", "t": true, "z": null})");
}

TEST(Deep, GetWalksKeysAndIndicesAndGivesNothingForMisfits) {
    auto doc = parse_json(R"({"a": null, "l": [10, 20], "o": {"k": "v"}, "s": "text"})");
    ASSERT_TRUE(doc.has_value());
    const Json& d = *doc;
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
    EXPECT_EQ(&get_list(d, {"o"}, fallback), &fallback);
    EXPECT_EQ(get_list(d, {"l"}, fallback).items().size(), 2u);
}

}  // namespace
}  // namespace tarvix::importer
