// Lenient readers of loosely typed VRM JSON values, and the conversions of
// MToon material parameters between VRM 0.x and VRM 1.0.
//
// A number is an integer, a boolean (true 1, false 0) or a real; a text is
// never a number. Unfit input is never an error: it gives no value, zeros or
// the caller's default. No finiteness test is made. Stateless; any thread.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/importer/common/json.h"

namespace tarvix::importer {

// Iteration over a value: the items of an array, the characters of a text
// (each a one-character text), the keys of an object. It walks the value
// itself, which must outlive it.
class JsonIterator {
public:
    explicit JsonIterator(const Json& v) : value_(&v) {}
    std::optional<Json> next();

private:
    const Json* value_;
    std::size_t at_ = 0;
};

// No value for a value that cannot be iterated (null, booleans, numbers).
std::optional<JsonIterator> iterator_or_none(const Json& v);

std::optional<double> float_or_none(const Json& v);
double float_or(const Json& v, double fallback);
// Exactly N items, each a number; reads at most N + 1 items.
std::optional<std::array<double, 2>> float2_or_none(const Json& v);
std::optional<std::array<double, 3>> float3_or_none(const Json& v);
std::optional<std::array<double, 4>> float4_or_none(const Json& v);
std::array<double, 2> float2_or(const Json& v, const std::array<double, 2>& fallback);
std::array<double, 3> float3_or(const Json& v, const std::array<double, 3>& fallback);
std::array<double, 4> float4_or(const Json& v, const std::array<double, 4>& fallback);
std::string str_or(const Json& v, const std::string& fallback);

// {"x", "y", "z"} of an object, each non-number member 0; no value for a
// value that is no object.
std::optional<std::array<double, 3>> vrm_json_vector3_to_tuple(const Json& value);
// The first eight items (non-numbers as 0), padded with zeros to eight; no
// value for a value that cannot be iterated.
std::optional<std::vector<double>> vrm_json_curve_to_list(const Json& curve);
// One value per default: the input's number at that place, else the default.
std::vector<double> vrm_json_array_to_float_vector(const Json& json, const std::vector<double>& defaults);

double mtoon_shading_toony_1_to_0(double shading_toony, double shading_shift);
double mtoon_shading_shift_1_to_0(double shading_toony, double shading_shift);
double mtoon_gi_equalization_to_intensity(double gi_equalization);
double mtoon_shading_toony_0_to_1(double shading_toony_0x, double shading_shift_0x);
double mtoon_shading_shift_0_to_1(double shading_toony_0x, double shading_shift_0x);
double mtoon_intensity_to_gi_equalization(double gi_intensity_0x);
// (range_min, range_max) of the VRM 0.x shading.
std::pair<double, double> get_shading_range_0x(double shading_toony_0x, double shading_shift_0x);

using AxisTable = std::array<std::pair<std::string_view, std::string_view>, 6>;
inline constexpr AxisTable BPY_TRACK_AXIS_TO_VRM_AIM_AXIS = {{
    {"TRACK_X", "PositiveX"},
    {"TRACK_Y", "PositiveY"},
    {"TRACK_Z", "PositiveZ"},
    {"TRACK_NEGATIVE_X", "NegativeX"},
    {"TRACK_NEGATIVE_Y", "NegativeY"},
    {"TRACK_NEGATIVE_Z", "NegativeZ"},
}};
// The first table with keys and values swapped, in its order.
inline constexpr AxisTable VRM_AIM_AXIS_TO_BPY_TRACK_AXIS = [] {
    AxisTable t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        t[i] = {BPY_TRACK_AXIS_TO_VRM_AIM_AXIS[i].second, BPY_TRACK_AXIS_TO_VRM_AIM_AXIS[i].first};
    }
    return t;
}();

}  // namespace tarvix::importer
