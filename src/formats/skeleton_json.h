// The skeleton record of a JSON text: a skeleton file (".tarv_skeleton") or a
// skeleton message of the engine's websocket, whose record keys stand at the
// top level (beside a "tag" there).
//
// Only the record's own keys are read; every other member is ignored. A key's
// value is one point [x, y, z], a list of points, or null (a key without a
// value). The two foot lists are optional extras: one of another shape is
// left out, as a foot list of the wrong length would be. Numbers pass as read
// (NaN and Infinity included); whether they make a usable skeleton is the
// importer's check.
#pragma once

#include <optional>
#include <string_view>

#include "formats/ordered_json.h"
#include "formats/result.h"
#include "formats/skeleton_record.h"

namespace tarvix {

// Keys a skeleton record may carry, in the record's own order.
inline constexpr std::string_view skeleton_record_keys[] = {
    "root",      "spine",     "chest",      "neck",      "head",        "left_legs",        "right_legs",
    "left_arms", "right_arms", "left_toe",  "right_toe", "left_hand",   "right_hand",       "foot_vertex",
    "foot_vertex_left", "foot_vertex_right"};

// No record for JSON null; a list gives a record without keys (so the
// importer names the first missing key); an object gives its record. Fails
// (malformed) for any other value, and for a record key whose value is none
// of the three shapes.
Result<std::optional<SkeletonRecord>> skeleton_record_from_json(const json::Value& value);
// The same for UTF-8 JSON text; fails with the reader's error first.
Result<std::optional<SkeletonRecord>> skeleton_record_from_json_text(std::string_view utf8);

}  // namespace tarvix
