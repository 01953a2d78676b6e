// ConfigValue: one setting value, the kind of data the settings files hold.
//
// A value is no value, a boolean, an integer, a real, a text (UTF-8), a list,
// a map (keys are texts or numbers, entries keep their insertion order) or the
// imported skeleton record SkeletonData. Integers that do not fit 64 bits are
// kept as BigInteger: the pickle codec reads and writes them, but no setting
// accepts one.
//
// Values copy deeply (a copy shares nothing with its source) and compare by
// value: numbers by numeric value across integer, real and boolean (true is 1,
// 2 equals 2.0), texts by content, lists element by element, maps by their
// keys and the values under them regardless of order, no value only to no
// value.
//
//   ConfigValue v = ConfigValue::List{0, 1, 2};   // (no brace form: {5} is not a list)
//   if (v.is_list() && v.list().size() == 3) ...
//   double h = setting().get(setting().final_height).to_double();
//
// SkeletonData (below) is the avatar skeleton reduced to what the body model
// needs; set_skeleton_position fills it from a SkeletonRecord.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formats/result.h"
#include "formats/skeleton_record.h"

namespace tarvix {

class ConfigValue;

// An integer outside the signed 64-bit range: its minimal two's complement
// bytes, least significant first (the operand of the pickle LONG opcodes).
struct BigInteger {
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const BigInteger&, const BigInteger&) = default;
};

// The imported avatar skeleton (all positions in metres, +y up).
struct SkeletonData {
    // Joint order of skeleton_positions, the body model's 24-joint order.
    enum Joint : int {
        pelvis, left_hip, right_hip, spine, left_knee, right_knee, chest, left_ankle, right_ankle,
        upper_chest, left_toe, right_toe, neck, left_collar, right_collar, head, left_upper_arm,
        right_upper_arm, left_elbow, right_elbow, left_wrist, right_wrist, left_hand, right_hand,
        joint_count
    };

    double calculate_height = 1.75;            // estimated height of the model, metres
    std::vector<Point3> skeleton_positions;    // 24 joints in Joint order, or empty
    std::vector<Point3> foot_vertex_positions; // 6 left then 6 right foot points, or empty
    bool use_skeleton = false;                 // kept for the stored form only

    // Fills the record from a skeleton dictionary (importers, skeleton files,
    // websocket messages). A missing required key fails with kind not_found
    // and the message "field:<key>not in data"; a required key of the wrong
    // shape (too few points, a list where one point belongs) fails with kind
    // malformed. On failure the record is unchanged.
    Result<void> set_skeleton_position(const SkeletonRecord& data);

    friend bool operator==(const SkeletonData&, const SkeletonData&) = default;
};

// Map with insertion order; keys compare by value (1, 1.0 and true are one key).
class ConfigMap {
public:
    ConfigMap() = default;
    ConfigMap(std::initializer_list<std::pair<ConfigValue, ConfigValue>> entries);

    std::size_t size() const;
    bool empty() const;
    const ConfigValue& key_at(std::size_t i) const;
    const ConfigValue& value_at(std::size_t i) const;
    ConfigValue& value_at(std::size_t i);

    // The value under `key`, or null.
    const ConfigValue* find(const ConfigValue& key) const;
    ConfigValue* find(const ConfigValue& key);
    const ConfigValue* find(std::string_view text_key) const;
    const ConfigValue* find(const char* text_key) const { return find(std::string_view(text_key)); }
    ConfigValue* find(std::string_view text_key) {
        return const_cast<ConfigValue*>(std::as_const(*this).find(text_key));
    }
    ConfigValue* find(const char* text_key) { return find(std::string_view(text_key)); }
    const ConfigValue* find(const std::string& text_key) const { return find(std::string_view(text_key)); }
    ConfigValue* find(const std::string& text_key) { return find(std::string_view(text_key)); }
    // Replaces the value of an equal key in place (keeping the first key), or appends.
    void set(ConfigValue key, ConfigValue value);
    // Appends without looking for an equal key: for a caller that knows there is none.
    void append_new(ConfigValue key, ConfigValue value);
    void erase(const ConfigValue& key);

    friend bool operator==(const ConfigMap& a, const ConfigMap& b);

private:
    std::vector<ConfigValue> keys_;
    std::vector<ConfigValue> values_;
};

class ConfigValue {
public:
    using List = std::vector<ConfigValue>;
    using Map = ConfigMap;
    enum class Kind { none, boolean, integer, big_integer, real, text, list, map, skeleton };

    ConfigValue() = default;
    ConfigValue(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    ConfigValue(bool b) : v_(b) {}  // NOLINT
    ConfigValue(int i) : v_(std::int64_t{i}) {}  // NOLINT
    ConfigValue(std::int64_t i) : v_(i) {}  // NOLINT
    ConfigValue(double d) : v_(d) {}  // NOLINT
    ConfigValue(const char* s) : v_(std::string(s)) {}  // NOLINT
    ConfigValue(std::string s) : v_(std::move(s)) {}  // NOLINT
    ConfigValue(std::string_view s) : v_(std::string(s)) {}  // NOLINT
    ConfigValue(BigInteger b) : v_(std::move(b)) {}  // NOLINT
    ConfigValue(List l) : v_(std::move(l)) {}  // NOLINT
    ConfigValue(Map m) : v_(std::move(m)) {}  // NOLINT
    ConfigValue(SkeletonData s) : v_(std::move(s)) {}  // NOLINT

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool is_none() const { return kind() == Kind::none; }
    bool is_bool() const { return kind() == Kind::boolean; }
    bool is_int() const { return kind() == Kind::integer; }
    bool is_real() const { return kind() == Kind::real; }
    bool is_text() const { return kind() == Kind::text; }
    bool is_list() const { return kind() == Kind::list; }
    bool is_map() const { return kind() == Kind::map; }
    bool is_skeleton() const { return kind() == Kind::skeleton; }
    bool is_big_integer() const { return kind() == Kind::big_integer; }
    // Boolean, integer or real: the kinds that compare as numbers.
    bool is_number() const { return is_bool() || is_int() || is_real(); }

    // Typed access; calling the wrong one is a programming error (aborts).
    bool as_bool() const;
    std::int64_t as_int() const;
    double as_real() const;
    const std::string& text() const;
    const List& list() const;
    List& list();
    const Map& map() const;
    Map& map();
    const SkeletonData& skeleton() const;
    const BigInteger& big_integer() const;

    // Numeric reads of any number kind (0 for anything else): to_int cuts a
    // real toward zero, to_bool is true for a non-zero number.
    double to_double() const;
    std::int64_t to_int() const;
    bool to_bool() const;

    // Whether the value, or anything inside it, is a BigInteger.
    bool holds_big_integer() const;

    // A short developer-facing text ("[0, 1]", "{'ws': 7690}", "'abc'").
    std::string repr() const;

    friend bool operator==(const ConfigValue& a, const ConfigValue& b);

private:
    std::variant<std::monostate, bool, std::int64_t, BigInteger, double, std::string, List, Map, SkeletonData> v_;
};

inline std::size_t ConfigMap::size() const { return keys_.size(); }
inline bool ConfigMap::empty() const { return keys_.empty(); }

// Numeric order of two number values (boolean, integer, real), exact across
// integers and reals as in Python; unordered when either is not a number or NaN.
std::partial_ordering compare_numbers(const ConfigValue& a, const ConfigValue& b);

}  // namespace tarvix
