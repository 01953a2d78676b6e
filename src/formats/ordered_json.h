// A JSON tree that keeps members in document order, read and written the way
// Python's json module does, so that another program's config file can be
// edited and written back the way that program's own tools write it.
//
// Reading follows json.loads: NaN, Infinity and -Infinity are accepted; raw
// control characters inside strings are not; a repeated key keeps its first
// place and its last value; integers keep their digits (any length).
// Writing follows json.dumps(value, indent=4): "," and ": " separators,
// non-ASCII characters as \u escapes with lower-case digits, floats in
// Python's repr, no newline at the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result.h"

namespace tarvix::json {

// Deeper nesting is refused (Python's own limit is near 1000 levels).
inline constexpr std::size_t kMaxDepth = 256;

struct Value {
    enum class Kind { null, boolean, integer, real, string, array, object };
    Kind kind = Kind::null;
    bool boolean = false;
    double real = 0.0;
    // The digits of an integer, or the UTF-8 text of a string (a lone
    // surrogate escape is kept as its three-byte form, so it writes back).
    std::string text;
    // An array's items, or an object's member values, in order; an object's
    // keys are in `keys`, one for each item.
    std::vector<Value> items;
    std::vector<std::string> keys;

    // The member of `key`, or null.
    Value* find(std::string_view key);
};

// Errors are ErrorKind::malformed (limit_exceeded for arrays and objects
// nested deeper than `max_depth`) with the byte offset where reading stopped.
Result<Value> parse(std::string_view text, std::size_t max_depth = kMaxDepth);

struct DumpOptions {
    int indent = 4;
    // false: non-ASCII characters are written as themselves (json.dumps'
    // ensure_ascii=False); control characters are still escaped.
    bool ensure_ascii = true;
};

std::string dump_indented(const Value& value, DumpOptions options = {});

}  // namespace tarvix::json
