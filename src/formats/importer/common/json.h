// Json: the JSON value of the avatar readers.
//
// Objects keep their members in document order; integers (numbers written
// without fraction or exponent) are kept apart from reals; NaN and the two
// infinities are values like any other. Lookups on objects are linear, which
// suits glTF documents, whose objects are small and whose bulk is arrays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/result.h"

namespace tarvix::importer {

struct JsonMember;

class Json {
public:
    enum class Kind { null, boolean, integer, real, text, array, object };
    using Array = std::vector<Json>;
    using Object = std::vector<JsonMember>;

    // Constructors are defined below JsonMember, which objects hold.
    Json();
    Json(std::nullptr_t);       // NOLINT
    Json(bool b);               // NOLINT
    Json(int i);                // NOLINT
    Json(std::int64_t i);       // NOLINT
    Json(double d);             // NOLINT
    Json(std::string s);        // NOLINT
    Json(const char* s);        // NOLINT
    Json(Array a);              // NOLINT
    Json(Object o);             // NOLINT
    Json(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(const Json&);
    Json& operator=(Json&&) noexcept;
    ~Json();
    static Json array();
    static Json object();

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool is_null() const { return kind() == Kind::null; }
    bool is_bool() const { return kind() == Kind::boolean; }
    bool is_text() const { return kind() == Kind::text; }
    bool is_array() const { return kind() == Kind::array; }
    bool is_object() const { return kind() == Kind::object; }

    // The integer test of the avatar formats: integers, and true/false as 1/0.
    std::optional<std::int64_t> as_integer() const;
    // Numbers: integers, booleans and reals, as a double.
    std::optional<double> as_number() const;
    bool is_integer() const { return as_integer().has_value(); }
    bool is_number() const { return as_number().has_value(); }

    bool get_bool() const { return std::get<bool>(value_); }
    const std::string& text() const { return std::get<std::string>(value_); }
    const Array& items() const { return std::get<Array>(value_); }
    Array& items() { return std::get<Array>(value_); }
    const Object& members() const { return std::get<Object>(value_); }
    Object& members() { return std::get<Object>(value_); }

    // Member of an object (null pointer when absent or when this is no object).
    const Json* find(std::string_view key) const;
    Json* find(std::string_view key);
    // Sets a member of an object, replacing an existing one in place.
    void set(std::string_view key, Json value);
    // Array element, bounds-checked (null pointer outside or when no array).
    const Json* at(std::int64_t index) const;

    friend bool operator==(const Json&, const Json&);

private:
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> value_;
};

struct JsonMember {
    std::string key;
    Json value;
    friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

inline Json::Json() = default;
inline Json::Json(std::nullptr_t) {}
inline Json::Json(bool b) : value_(b) {}
inline Json::Json(int i) : value_(static_cast<std::int64_t>(i)) {}
inline Json::Json(std::int64_t i) : value_(i) {}
inline Json::Json(double d) : value_(d) {}
inline Json::Json(std::string s) : value_(std::move(s)) {}
inline Json::Json(const char* s) : value_(std::string(s)) {}
inline Json::Json(Array a) : value_(std::move(a)) {}
inline Json::Json(Object o) : value_(std::move(o)) {}
inline Json::Json(const Json&) = default;
inline Json::Json(Json&&) noexcept = default;
inline Json& Json::operator=(const Json&) = default;
inline Json& Json::operator=(Json&&) noexcept = default;
inline Json::~Json() = default;
inline Json Json::array() { return Json(Array{}); }
inline Json Json::object() { return Json(Object{}); }

struct JsonParseOptions {
    std::size_t max_depth = 128;  // nesting of arrays and objects
};

// Parses one JSON text as Python's json module reads it: RFC 8259 plus the
// literals NaN, Infinity and -Infinity (no other spelling), integers beyond the
// signed 64-bit range held as reals, reals beyond a double's range infinite
// and below it zero. Fails with the parser's message and byte offset.
Result<Json> parse_json(std::string_view text, const JsonParseOptions& options = {});

// JSON text of a value: compact, non-ASCII written as itself, reals in their
// shortest round-trip form (always with a fraction or exponent), NaN and the
// infinities as their literals.
std::string to_json_text(const Json& value);

// Appends `s` as a JSON string literal; with `escape_non_ascii` every
// character outside ASCII becomes \uXXXX (a surrogate pair above U+FFFF).
void append_json_string(std::string& out, std::string_view s, bool escape_non_ascii);

// A short text naming the value's kind ("int", "float", "str", "list", ...).
std::string_view kind_label(const Json& value);

}  // namespace tarvix::importer
