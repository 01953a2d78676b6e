/*
 * Turns loosely typed JSON values into fixed numeric shapes, and converts toon shading parameters
 * between the 0.x and 1.0 forms. The readers walk a value through JsonIterator and differ in
 * strictness: the floatN family rejects the whole value over one bad or surplus item, while the
 * vrm_json readers fill gaps item by item. The shading functions are plain arithmetic clamped by
 * lim_min and lim_max; both 0.x to 1.0 shading conversions start from get_shading_range_0x.
 */
#include "formats/importer/common/convert.h"

#include <cmath>
#include <limits>

namespace tarvix::importer {

// Arrays yield their items, objects their keys as texts, and texts one code point at a time. `at_`
// therefore counts items or members in the first two cases but bytes in the third. Other kinds
// yield nothing.
std::optional<Json> JsonIterator::next() {
    switch (value_->kind()) {
        case Json::Kind::array:
            if (at_ >= value_->items().size()) return std::nullopt;
            return value_->items()[at_++];
        case Json::Kind::object:
            if (at_ >= value_->members().size()) return std::nullopt;
            return Json(value_->members()[at_++].key);
        case Json::Kind::text: {
            // One code point of UTF-8 text (the parser checked the encoding).
            const std::string& s = value_->text();
            if (at_ >= s.size()) return std::nullopt;
            std::size_t len = 1;
            const auto lead = static_cast<unsigned char>(s[at_]);
            // The lead byte gives the length of the code point: C3 in the pair C3 A9 is at least
            // 0xC0 but below 0xE0, so two bytes are taken. The tests must run from the highest
            // threshold down.
            if (lead >= 0xF0) {
                len = 4;
            } else if (lead >= 0xE0) {
                len = 3;
            } else if (lead >= 0xC0) {
                len = 2;
            }
            len = std::min(len, s.size() - at_);
            Json c(s.substr(at_, len));
            at_ += len;
            return c;
        }
        default: return std::nullopt;
    }
}

std::optional<JsonIterator> iterator_or_none(const Json& v) {
    if (v.is_array() || v.is_object() || v.is_text()) return JsonIterator(v);
    return std::nullopt;
}

std::optional<double> float_or_none(const Json& v) { return v.as_number(); }

double float_or(const Json& v, double fallback) { return v.as_number().value_or(fallback); }

namespace {

template <std::size_t N>
std::optional<std::array<double, N>> floats_or_none(const Json& v) {
    auto it = iterator_or_none(v);
    if (!it) return std::nullopt;
    std::array<double, N> out{};
    std::size_t n = 0;
    while (auto item = it->next()) {
        // Tested before the store, so an item beyond N ends the read instead of writing past the
        // array. For N = 3, both two and four items give none.
        if (n == N) return std::nullopt;
        const auto d = item->as_number();
        if (!d) return std::nullopt;
        out[n++] = *d;
    }
    if (n != N) return std::nullopt;
    return out;
}

// The limits with a fixed argument order: a NaN in the second place never
// wins, one in the first place always does.
double lim_min(double a, double b) { return b < a ? b : a; }
double lim_max(double a, double b) { return b > a ? b : a; }

}  // namespace

std::optional<std::array<double, 2>> float2_or_none(const Json& v) { return floats_or_none<2>(v); }
std::optional<std::array<double, 3>> float3_or_none(const Json& v) { return floats_or_none<3>(v); }
std::optional<std::array<double, 4>> float4_or_none(const Json& v) { return floats_or_none<4>(v); }
// The fallback is used whole: one bad component discards the good ones too, and the two are never
// mixed.
std::array<double, 2> float2_or(const Json& v, const std::array<double, 2>& f) { return float2_or_none(v).value_or(f); }
std::array<double, 3> float3_or(const Json& v, const std::array<double, 3>& f) { return float3_or_none(v).value_or(f); }
std::array<double, 4> float4_or(const Json& v, const std::array<double, 4>& f) { return float4_or_none(v).value_or(f); }

std::string str_or(const Json& v, const std::string& fallback) { return v.is_text() ? v.text() : fallback; }

// Only an object is accepted; a missing or non-numeric member counts as 0. {"x": 1, "z": 3} gives
// (1, 0, 3), and an empty object gives three zeros.
std::optional<std::array<double, 3>> vrm_json_vector3_to_tuple(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    std::array<double, 3> out{};
    std::size_t i = 0;
    for (const char* key : {"x", "y", "z"}) {
        const Json* member = value.find(key);
        out[i++] = member ? member->as_number().value_or(0.0) : 0.0;
    }
    return out;
}

// The result has exactly 8 values whenever the input can be iterated. Items past the eighth are
// dropped, a non-numeric item becomes 0 in its own place, and a short list is padded: [1, 2] gives
// 1, 2 and six zeros.
std::optional<std::vector<double>> vrm_json_curve_to_list(const Json& curve) {
    auto it = iterator_or_none(curve);
    if (!it) return std::nullopt;
    std::vector<double> values;
    while (auto item = it->next()) {
        if (values.size() < 8) values.push_back(item->as_number().value_or(0.0));
    }
    values.resize(8, 0.0);
    return values;
}

// `defaults` sets both the length of the result and the value for each position without a usable
// number. With defaults (1, 1, 1), [0.5] gives (0.5, 1, 1), and a fourth item would be ignored.
std::vector<double> vrm_json_array_to_float_vector(const Json& json, const std::vector<double>& defaults) {
    // A text can be iterated too, so it is turned away here before its characters are taken as
    // components.
    if (json.is_text()) return defaults;
    auto it = iterator_or_none(json);
    if (!it) return defaults;
    std::vector<Json> input_values;
    while (auto item = it->next()) {
        if (input_values.size() < defaults.size()) input_values.push_back(std::move(*item));
    }
    std::vector<double> output_values;
    output_values.reserve(defaults.size());
    for (std::size_t index = 0; index < defaults.size(); ++index) {
        const auto d = index < input_values.size() ? input_values[index].as_number() : std::nullopt;
        output_values.push_back(d.value_or(defaults[index]));
    }
    return output_values;
}

std::pair<double, double> get_shading_range_0x(double shading_toony_0x, double shading_shift_0x) {
    const double range_min = shading_shift_0x;
    // The upper end slides from 1 at toony 0 down to the shift itself at toony 1, where the range
    // has no width. Toony 0.9 with shift 0 gives the range 0 to 0.1.
    const double range_max = (1 - shading_toony_0x) + (shading_toony_0x * shading_shift_0x);
    return {range_min, range_max};
}

double mtoon_shading_toony_1_to_0(double shading_toony, double shading_shift) {
    const double base = (2 - shading_toony) + shading_shift;
    // The divisor vanishes when toony is 1 and shift is -1, so a fixed result replaces the
    // division there. Otherwise toony 0.95 with shift -0.05 has base 1 and gives 0.9.
    if (std::abs(base) < std::numeric_limits<double>::epsilon()) return 0.9;
    return lim_max(0.0, lim_min((shading_toony + shading_shift) / base, 1.0));
}

double mtoon_shading_shift_1_to_0(double shading_toony, double shading_shift) {
    // Toony 0.95 with shift -0.05 gives 0. The computed value stands first in lim_min and second
    // in lim_max, so a NaN comes out as -1; swapping arguments would change that.
    return lim_max(-1.0, lim_min((shading_toony - shading_shift) - 1, 1.0));
}

double mtoon_gi_equalization_to_intensity(double gi_equalization) {
    // Here the computed value stands second in lim_min, so a NaN comes out as 1.
    return lim_max(0.0, lim_min(1.0, 1 - gi_equalization));
}

double mtoon_shading_toony_0_to_1(double shading_toony_0x, double shading_shift_0x) {
    const auto [range_min, range_max] = get_shading_range_0x(shading_toony_0x, shading_shift_0x);
    // One minus half the width of the range. Toony 0.9 with shift 0 has width 0.1 and gives 0.95,
    // which mtoon_shading_toony_1_to_0 takes back to 0.9 when paired with the converted shift.
    return lim_max(0.0, lim_min(1.0, (2 - (range_max - range_min)) * 0.5));
}

double mtoon_shading_shift_0_to_1(double shading_toony_0x, double shading_shift_0x) {
    const auto [range_min, range_max] = get_shading_range_0x(shading_toony_0x, shading_shift_0x);
    // The midpoint of the range with its sign flipped: the range 0 to 0.1 gives -0.05. Both 0.x
    // inputs are needed, because toony moves the upper end.
    return lim_max(-1.0, lim_min(1.0, ((range_max + range_min) * 0.5) * -1));
}

// The same formula as mtoon_gi_equalization_to_intensity, so within 0 to 1 each undoes the other,
// up to rounding; values outside are clamped and cannot be recovered.
double mtoon_intensity_to_gi_equalization(double gi_intensity_0x) {
    return lim_max(0.0, lim_min(1.0, 1 - gi_intensity_0x));
}

}  // namespace tarvix::importer
