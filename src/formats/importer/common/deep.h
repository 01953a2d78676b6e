// Walking JSON trees along paths of object keys and array indices.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "formats/importer/common/json.h"
#include "formats/result.h"

namespace tarvix::importer {

// One step of a path: a member name of an object or a position in an array.
using JsonStep = std::variant<std::string_view, std::int64_t>;

// The node that `attrs` leads to inside `json` (the tree's own node), or null
// pointer as soon as the value in hand is null or a step does not fit it (a
// missing member, a position outside the array, a key on an array, an index on
// an object, any step on a scalar). A null found at the last step is returned
// as a null node. Indices never count from the end. Never fails.
const Json* get(const Json& json, std::initializer_list<JsonStep> attrs);
Json* get(Json& json, std::initializer_list<JsonStep> attrs);

// `get`, with `fallback` in place of a missing node.
inline const Json& get_or(const Json& json, std::initializer_list<JsonStep> attrs, const Json& fallback) {
    const Json* found = get(json, attrs);
    return found ? *found : fallback;
}

// The array that `attrs` leads to, or `fallback` when the node is missing or no
// array.
const Json& get_list(const Json& json, std::initializer_list<JsonStep> attrs, const Json& fallback);

// A loosely typed value as the importer's own working structures hold it:
// besides the JSON kinds, mappings with keys of any kind, other collections
// (tuples, sets) and values of no recognised kind (named by `type_name`).
struct LooseEntry;
struct LooseValue {
    enum class Kind { null, boolean, integer, real, text, mapping, collection, other };
    Kind kind = Kind::null;
    bool boolean = false;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;       // the text, or the text form of an `other` value
    std::string type_name;  // the kind label of an `other` value
    std::vector<LooseEntry> mapping;
    std::vector<LooseValue> items;
};
struct LooseEntry {
    LooseValue key;
    LooseValue value;
};

// A strict JSON copy: mappings keep their text keys (others are left out with
// the warning "<key> <kind> is unrecognized type for dict key"), collections
// become lists, a value of no recognised kind becomes null with the warning
// "<value> <kind> is unrecognized type". Warnings go to the importer log
// "drive.importer.common.deep".
Json make_json(const LooseValue& v);

// Every difference of two trees as a line ("<path>: left is 1 but right is 2",
// "...: a not in left. right[\"a\"]=1", ...); numbers of which one is a real
// differ when they are more than `float_tolerance` apart; two lists of
// different lengths give a headline and a unified diff of their JSON texts
// (left out beyond 1000 lines). Fails when a number meets a list, object,
// text or null.
Result<std::vector<std::string>> diff(const Json& left, const Json& right, double float_tolerance = 0.0,
                                      const std::string& path = "");

}  // namespace tarvix::importer
