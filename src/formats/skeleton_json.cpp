/*
 * Turns a parsed JSON value into a skeleton record by trying each known key's value as null, then
 * as one point, then as a list of points. Text is parsed first and then takes the same path as a
 * ready value. A successful result can still hold no record, so callers check both the result and
 * the optional inside it.
 */
#include "formats/skeleton_json.h"

#include "formats/decimal.h"

#include <limits>
#include <string>

namespace tarvix {

namespace {

bool is_number(const json::Value& v) {
    return v.kind == json::Value::Kind::integer || v.kind == json::Value::Kind::real;
}

double number_of(const json::Value& v) {
    // An integer keeps its digits; any length reads (a huge one reads as a huge double).
    if (v.kind == json::Value::Kind::real) return v.real;
    // Only digits beyond the range of a double fail to read: they are as big as a double gets.
    const auto d = decimal::parse(v.text);
    if (d) return *d;
    // Only the sign is left to read here, so "-1" followed by 400 zeros gives minus infinity.
    return v.text.starts_with('-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

std::optional<Point3> point_of(const json::Value& v) {
    // Exactly three items are needed, so neither [1, 2] nor [1, 2, 3, 4] is a point.
    if (v.kind != json::Value::Kind::array || v.items.size() != 3) return std::nullopt;
    Point3 p{};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!is_number(v.items[i])) return std::nullopt;
        p[i] = number_of(v.items[i]);
    }
    return p;
}

// A list whose items are all points (the empty list included).
std::optional<std::vector<Point3>> points_of(const json::Value& v) {
    if (v.kind != json::Value::Kind::array) return std::nullopt;
    std::vector<Point3> points;
    points.reserve(v.items.size());
    for (const json::Value& item : v.items) {
        auto p = point_of(item);
        if (!p) return std::nullopt;
        points.push_back(*p);
    }
    return points;
}

bool is_record_key(std::string_view key) {
    for (std::string_view k : skeleton_record_keys)
        if (k == key) return true;
    return false;
}

bool is_foot_list(std::string_view key) {
    return key == "foot_vertex" || key == "foot_vertex_left" || key == "foot_vertex_right";
}

}  // namespace

Result<std::optional<SkeletonRecord>> skeleton_record_from_json(const json::Value& value) {
    using Kind = json::Value::Kind;
    if (value.kind == Kind::null) return std::optional<SkeletonRecord>();
    // The list's items are not looked at, so [1, 2] gives the same keyless record as [].
    if (value.kind == Kind::array) return std::optional<SkeletonRecord>(SkeletonRecord{});
    if (value.kind != Kind::object) return fail(ErrorKind::malformed, "skeleton data is not a JSON object");
    SkeletonRecord record;
    for (std::size_t i = 0; i < value.items.size(); ++i) {
        const std::string& key = value.keys[i];
        // Unknown keys are skipped before their value is examined, so a "tag" string beside the
        // joints cannot fail the record.
        if (!is_record_key(key)) continue;
        const json::Value& v = value.items[i];
        // A list of three points is not mistaken for one point, as its items are arrays and not
        // numbers. An empty list fails the count of three and goes on to the list branch.
        if (v.kind == Kind::null) {
            record.set_empty(key);
        } else if (auto p = point_of(v)) {
            record.set_point(key, *p);
        } else if (auto ps = points_of(v)) {
            record.set_points(key, std::move(*ps));
        } else if (!is_foot_list(key)) {
            return fail(ErrorKind::malformed, "field:{} is neither a point nor a list of points", key);
        }
    }
    return std::optional<SkeletonRecord>(std::move(record));
}

Result<std::optional<SkeletonRecord>> skeleton_record_from_json_text(std::string_view utf8) {
    TARVIX_TRY(const json::Value value, json::parse(utf8));
    return skeleton_record_from_json(value);
}

}  // namespace tarvix
