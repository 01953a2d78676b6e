/*
 * Fixes how loosely typed JSON values become numbers, tuples, curves and float lists, and how toon
 * shading values convert between the 0.x and 1.0 forms. The JSON helpers differ in how they treat
 * a misfit: some give nothing, some put in a default or zero for the one bad element. The shading
 * conversions go through a range with a lower and an upper end, and their results are clamped.
 */
#include "formats/importer/common/convert.h"

#include <gtest/gtest.h>

#include <cmath>

#include "formats/importer/importer_test_util.h"

namespace tarvix::importer {
namespace {

Json j(std::string_view text) { return testing::json_of(text); }

TEST(Convert, NumbersAndTuplesCoerceOrGiveNothing) {
    EXPECT_EQ(float_or_none(j("true")), 1.0);
    EXPECT_EQ(float_or_none(j("false")), 0.0);
    EXPECT_EQ(float_or_none(j("3")), 3.0);
    EXPECT_EQ(float_or_none(j("2.5")), 2.5);
    EXPECT_TRUE(std::isnan(*float_or_none(j("NaN"))));
    // Texts are not parsed as numbers, even when they look like one.
    for (const char* none : {"\"1.5\"", "null", "[1.0]"}) EXPECT_EQ(float_or_none(j(none)), std::nullopt) << none;
    // Zero is a value of its own and does not trigger the default.
    EXPECT_EQ(float_or(j("0"), 7.0), 0.0);
    EXPECT_EQ(float_or(j("\"x\""), 7.0), 7.0);

    EXPECT_EQ(float3_or_none(j("[1, 2.5, true]")), (std::array<double, 3>{1.0, 2.5, 1.0}));
    // One bad element or a wrong count rejects the whole tuple. A text of three characters and an
    // object of three keys are refused too, although both can be iterated.
    for (const char* none : {"[1, 2]", "[1, 2, 3, 4]", "[]", "[1, \"a\", 3]", "[1, null, 3]", "[1, [2], 3]", "5",
                             "null", "\"123\"", R"({"a": 1, "b": 2, "c": 3})"}) {
        EXPECT_EQ(float3_or_none(j(none)), std::nullopt) << none;
    }
    EXPECT_EQ(float4_or(j("[0, 0, 0, 0]"), {9, 9, 9, 9}), (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(float4_or(j("[1, 2, 3]"), {9, 8, 7, 6}), (std::array<double, 4>{9, 8, 7, 6}));
    EXPECT_EQ(str_or(j("\"\""), "d"), "");
    for (const char* other : {"1", "true", "null"}) EXPECT_EQ(str_or(j(other), "d"), "d");
}

TEST(Convert, IterationCoversListsTextsAndKeys) {
    EXPECT_FALSE(iterator_or_none(j("null")).has_value());
    EXPECT_FALSE(iterator_or_none(j("1")).has_value());
    EXPECT_FALSE(iterator_or_none(j("true")).has_value());
    const Json empty = j("[]");
    EXPECT_FALSE(iterator_or_none(empty)->next().has_value());
    // Iteration goes by character, not by byte: é takes two bytes in UTF-8 but comes out as one
    // item.
    const Json two = j("\"aé\"");
    auto text = iterator_or_none(two);
    EXPECT_EQ(text->next()->text(), "a");
    EXPECT_EQ(text->next()->text(), "é");
    EXPECT_FALSE(text->next().has_value());
    const Json object = j(R"({"b": 1, "a": 2})");
    auto keys = iterator_or_none(object);
    EXPECT_EQ(keys->next()->text(), "b");
    EXPECT_EQ(keys->next()->text(), "a");
}

TEST(Convert, VrmVectorsCurvesAndArrays) {
    EXPECT_EQ(vrm_json_vector3_to_tuple(j(R"({"x": 1, "y": 2.5, "z": -3})")), (std::array<double, 3>{1, 2.5, -3}));
    // A missing component and a text both become 0 here, so one misfit does not reject the vector
    // as it does in float3_or_none.
    EXPECT_EQ(vrm_json_vector3_to_tuple(j(R"({"x": "12", "z": true})")), (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(vrm_json_vector3_to_tuple(j("{}")), (std::array<double, 3>{0, 0, 0}));
    for (const char* none : {"[1, 2, 3]", "\"xyz\"", "null"}) EXPECT_EQ(vrm_json_vector3_to_tuple(j(none)), std::nullopt);

    using V = std::vector<double>;
    // A curve has eight numbers: shorter input is filled up with zeros, longer input is cut, and a
    // misfit becomes 0 in its place.
    EXPECT_EQ(vrm_json_curve_to_list(j("[0, 0, 0.5, 1]")), (V{0, 0, 0.5, 1, 0, 0, 0, 0}));
    EXPECT_EQ(vrm_json_curve_to_list(j("[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]")), (V{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(vrm_json_curve_to_list(j("[1, \"a\", null, 2]")), (V{1, 0, 0, 2, 0, 0, 0, 0}));
    // Texts and objects can be iterated, but their characters and keys are not numbers, so eight
    // zeros remain. Values that cannot be iterated give nothing.
    for (const char* zeros : {"[]", "\"text\"", R"({"a": 1})"}) EXPECT_EQ(vrm_json_curve_to_list(j(zeros)), V(8, 0.0));
    for (const char* none : {"null", "5", "true"}) EXPECT_EQ(vrm_json_curve_to_list(j(none)), std::nullopt);

    const V d{0.5, 0.5, 0.5};
    // The default sets the length and fills the gaps by position: here 1 is taken, "a" falls back
    // to 0.5 and the missing third does as well.
    EXPECT_EQ(vrm_json_array_to_float_vector(j("[1, \"a\"]"), d), (V{1.0, 0.5, 0.5}));
    EXPECT_EQ(vrm_json_array_to_float_vector(j("[1, 2, 3, 4]"), d), (V{1, 2, 3}));
    EXPECT_EQ(vrm_json_array_to_float_vector(j("[true, null, 7]"), d), (V{1.0, 0.5, 7.0}));
    for (const char* fallback : {"\"123\"", "null", "3", R"({"a": 1})"}) {
        EXPECT_EQ(vrm_json_array_to_float_vector(j(fallback), d), d) << fallback;
    }
    EXPECT_TRUE(vrm_json_array_to_float_vector(j("[1]"), {}).empty());
}

TEST(Convert, MtoonConversionsKeepTheirOrderOfOperations) {
    EXPECT_EQ(mtoon_shading_toony_1_to_0(0.5, 0.5), 0.5);
    EXPECT_EQ(mtoon_shading_shift_1_to_0(0.5, 0.5), -1.0);
    EXPECT_EQ(get_shading_range_0x(0.5, -1.0), (std::pair{-1.0, 0.0}));
    // The range from the line above runs from -1 to 0. Toony is half of 2 minus its width, (2 - 1)
    // / 2 = 0.5, and shift is its negated middle, 0.5.
    EXPECT_EQ(mtoon_shading_toony_0_to_1(0.5, -1.0), 0.5);
    EXPECT_EQ(mtoon_shading_shift_0_to_1(0.5, -1.0), 0.5);
    EXPECT_EQ(mtoon_shading_toony_1_to_0(0.25, -0.25), 0.0);
    EXPECT_EQ(mtoon_shading_shift_1_to_0(0.25, -0.25), -0.5);
    EXPECT_EQ(mtoon_shading_toony_0_to_1(0.0, -0.5), 0.25);
    EXPECT_EQ(mtoon_shading_shift_0_to_1(0.0, -0.5), -0.25);
    EXPECT_EQ(mtoon_shading_toony_1_to_0(1.0, -1.0), 0.9) << "base 0 is guarded";
    EXPECT_EQ(mtoon_shading_shift_1_to_0(1.0, -1.0), 1.0);
    EXPECT_EQ(mtoon_shading_toony_1_to_0(0.0, -0.5), 0.0);
    // Middle -0.5 and width 2 put the lower end at -1.5, which is clamped to -1.
    EXPECT_EQ(mtoon_shading_shift_1_to_0(0.0, 0.5), -1.0);
    EXPECT_EQ(get_shading_range_0x(0.5, 0.5), (std::pair{0.5, 0.75}));
    EXPECT_EQ(mtoon_shading_toony_0_to_1(0.0, 0.0), 0.5);
    EXPECT_EQ(mtoon_shading_shift_0_to_1(0.0, 0.0), -0.5);
    EXPECT_EQ(mtoon_shading_toony_0_to_1(1.0, 1.0), 1.0);
    EXPECT_EQ(mtoon_shading_shift_0_to_1(1.0, 1.0), -1.0);
    // Both directions are one minus the input, clamped to 0 to 1, so 1.5 gives 0 and -0.5 gives 1.
    for (auto f : {mtoon_gi_equalization_to_intensity, mtoon_intensity_to_gi_equalization}) {
        EXPECT_EQ(f(0.25), 0.75);
        EXPECT_EQ(f(1.5), 0.0);
        EXPECT_EQ(f(-0.5), 1.0);
        EXPECT_EQ(f(NAN), 1.0);
    }
    // A NaN comes out as one end of the result's range, and which end depends on the function.
    EXPECT_EQ(mtoon_shading_toony_1_to_0(NAN, 0.5), 0.0);
    EXPECT_EQ(mtoon_shading_shift_1_to_0(0.5, NAN), -1.0);
    EXPECT_EQ(mtoon_shading_toony_0_to_1(NAN, 0.5), 1.0);
    EXPECT_EQ(mtoon_shading_shift_0_to_1(0.5, NAN), 1.0);
    EXPECT_EQ(VRM_AIM_AXIS_TO_BPY_TRACK_AXIS[3], (std::pair<std::string_view, std::string_view>{"NegativeX", "TRACK_NEGATIVE_X"}));
}

}  // namespace
}  // namespace tarvix::importer
