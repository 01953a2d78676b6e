// Walking JSON trees along paths of object keys and array indices.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>

#include "formats/importer/common/json.h"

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

}  // namespace tarvix::importer
