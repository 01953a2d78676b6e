/*
 * Implements a value that holds one of several kinds, the ordered map built from such values, and
 * the filling of a skeleton from a keyed record. The typed accessors abort on the wrong kind,
 * whereas the to_ conversions fall back to zero or false. Value equality is the base of map
 * lookup, so the rules for comparing numbers also decide which keys count as the same. Integers
 * and reals are compared exactly, without rounding the integer to a double.
 */
#include "formats/config_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

namespace tarvix {
namespace {

// A wrong kind ends the process instead of returning an Error, so callers must check the kind
// before using a typed accessor.
[[noreturn]] void wrong_kind(const char* wanted) {
    std::fprintf(stderr, "ConfigValue: not a %s\n", wanted);
    std::abort();
}

// -1, 0, 1 for an integer against a real, exactly (no rounding of i).
std::partial_ordering compare_int_real(std::int64_t i, double d) {
    if (std::isnan(d)) return std::partial_ordering::unordered;
    // Every double at or beyond +-2^63 lies outside the int64 range.
    constexpr double two63 = 9223372036854775808.0;
    if (d >= two63) return std::partial_ordering::less;
    // -2^63 itself is a valid int64, so only values below it leave here. With both ends excluded,
    // the cast below cannot overflow.
    if (d < -two63) return std::partial_ordering::greater;
    // Rounding down works for both signs: 3 against 3.5 meets 3 and goes on to the fraction test,
    // while -3 against -3.5 meets -4 and is greater.
    const double whole = std::floor(d);
    const auto w = static_cast<std::int64_t>(whole);
    if (i != w) return i < w ? std::partial_ordering::less : std::partial_ordering::greater;
    // The integer equals the rounded-down part, so any fraction left puts the real above it.
    return whole == d ? std::partial_ordering::equivalent : std::partial_ordering::less;
}

// Accepts null, so the result of a lookup can be passed straight in.
bool fits_points(const SkeletonEntry* e, std::size_t at_least) {
    return e != nullptr && e->shape == SkeletonEntry::Shape::points && e->points.size() >= at_least;
}

// Escapes only the single quote and the backslash; other characters, line breaks included, pass
// through unchanged.
std::string repr_text(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

}  // namespace

// ---- SkeletonData ----------------------------------------------------------

Result<void> SkeletonData::set_skeleton_position(const SkeletonRecord& data) {
    static constexpr std::array<std::string_view, 9> required = {
        "root", "left_legs", "right_legs", "chest", "spine", "neck", "head", "left_arms", "right_arms"};
    // All required keys are looked up before any is read; point() below relies on this and uses
    // the found entry without a null check.
    for (std::string_view key : required) {
        if (!data.contains(key)) return fail(ErrorKind::not_found, "field:{}not in data", key);
    }

    auto point = [&](std::string_view key) -> Result<Point3> {
        const SkeletonEntry* e = data.find(key);
        if (e->shape != SkeletonEntry::Shape::point)
            return fail(ErrorKind::malformed, "field:{} must hold one point", key);
        return e->points.front();
    };
    // `n` must be below `need`, which is the least number of points the entry may hold; further
    // points are ignored.
    auto nth = [&](std::string_view key, std::size_t n, std::size_t need) -> Result<Point3> {
        const SkeletonEntry* e = data.find(key);
        if (!fits_points(e, need))
            return fail(ErrorKind::malformed, "field:{} must hold at least {} points", key, need);
        return e->points[n];
    };
    // Toes: an absent key or one without a value is the origin. Hands: the
    // same (a hand without a value would leave a joint the body model cannot use).
    auto optional_point = [&](std::string_view key) -> Result<Point3> {
        const SkeletonEntry* e = data.find(key);
        if (e == nullptr || e->shape == SkeletonEntry::Shape::empty) return Point3{0, 0, 0};
        if (e->shape != SkeletonEntry::Shape::point)
            return fail(ErrorKind::malformed, "field:{} must hold one point", key);
        return e->points.front();
    };

    // Collected in a local vector, so a failure at any joint returns with the object's previous
    // positions, height and foot points untouched.
    std::vector<Point3> joints(joint_count);
    TARVIX_TRY(joints[pelvis], point("root"));
    // A leg's points run hip, knee, ankle. The calls follow the order of the joints, so one limb's
    // points are spread over several lines.
    TARVIX_TRY(joints[left_hip], nth("left_legs", 0, 3));
    TARVIX_TRY(joints[right_hip], nth("right_legs", 0, 3));
    TARVIX_TRY(joints[spine], point("spine"));
    TARVIX_TRY(joints[left_knee], nth("left_legs", 1, 3));
    TARVIX_TRY(joints[right_knee], nth("right_legs", 1, 3));
    TARVIX_TRY(joints[chest], nth("chest", 0, 2));
    TARVIX_TRY(joints[left_ankle], nth("left_legs", 2, 3));
    TARVIX_TRY(joints[right_ankle], nth("right_legs", 2, 3));
    TARVIX_TRY(joints[upper_chest], nth("chest", 1, 2));
    TARVIX_TRY(joints[left_toe], optional_point("left_toe"));
    TARVIX_TRY(joints[right_toe], optional_point("right_toe"));
    TARVIX_TRY(joints[neck], point("neck"));
    // An arm's four points run collar, upper arm, elbow, wrist.
    TARVIX_TRY(joints[left_collar], nth("left_arms", 0, 4));
    TARVIX_TRY(joints[right_collar], nth("right_arms", 0, 4));
    TARVIX_TRY(joints[head], point("head"));
    TARVIX_TRY(joints[left_upper_arm], nth("left_arms", 1, 4));
    TARVIX_TRY(joints[right_upper_arm], nth("right_arms", 1, 4));
    TARVIX_TRY(joints[left_elbow], nth("left_arms", 2, 4));
    TARVIX_TRY(joints[right_elbow], nth("right_arms", 2, 4));
    TARVIX_TRY(joints[left_wrist], nth("left_arms", 3, 4));
    TARVIX_TRY(joints[right_wrist], nth("right_arms", 3, 4));
    TARVIX_TRY(joints[left_hand], optional_point("left_hand"));
    TARVIX_TRY(joints[right_hand], optional_point("right_hand"));

    // Height of the neck above the mean of the ankles, scaled to the whole body.
    calculate_height = (joints[neck][1] - (joints[left_ankle][1] + joints[right_ankle][1]) * 0.5) * 1.25614;
    // The height above reads from `joints`, so it must be computed before this move. Nothing from
    // here on returns an error.
    skeleton_positions = std::move(joints);
    // Emptied first, so that a record without usable foot points does not keep those of the
    // previous one.
    foot_vertex_positions.clear();
    const SkeletonEntry* left = data.find("foot_vertex_left");
    const SkeletonEntry* right = data.find("foot_vertex_right");
    auto six = [](const SkeletonEntry* e) {
        return e != nullptr && e->shape == SkeletonEntry::Shape::points && e->points.size() == 6;
    };
    // Both feet or neither: the result is twelve points, left at 0 to 5 and right at 6 to 11, or
    // an empty list. Missing or odd-sized entries are not an error.
    if (six(left) && six(right)) {
        foot_vertex_positions = left->points;
        foot_vertex_positions.insert(foot_vertex_positions.end(), right->points.begin(), right->points.end());
    }
    return ok();
}

// ---- ConfigMap -------------------------------------------------------------

ConfigMap::ConfigMap(std::initializer_list<std::pair<ConfigValue, ConfigValue>> entries) {
    // Going through set() means a repeated key keeps its first position and takes the last value.
    for (const auto& [k, v] : entries) set(k, v);
}

// Entry i is keys_[i] with values_[i]; set(), append_new() and erase() change both lists together
// to keep them aligned. An index past the end throws std::out_of_range.
const ConfigValue& ConfigMap::key_at(std::size_t i) const { return keys_.at(i); }
const ConfigValue& ConfigMap::value_at(std::size_t i) const { return values_.at(i); }
ConfigValue& ConfigMap::value_at(std::size_t i) { return values_.at(i); }

// A linear search where the first equal key wins. The pointer leads into values_, so adding or
// erasing entries can invalidate it.
const ConfigValue* ConfigMap::find(const ConfigValue& key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return &values_[i];
    }
    return nullptr;
}

ConfigValue* ConfigMap::find(const ConfigValue& key) {
    // Casting const away is sound because this overload runs on a non-const map.
    return const_cast<ConfigValue*>(std::as_const(*this).find(key));
}

// Matches text keys only, and needs no ConfigValue built for the lookup.
const ConfigValue* ConfigMap::find(std::string_view text_key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i].is_text() && keys_[i].text() == text_key) return &values_[i];
    }
    return nullptr;
}

void ConfigMap::set(ConfigValue key, ConfigValue value) {
    // Only the value is replaced, the stored key stays: setting real 1.0 where integer 1 exists
    // leaves the key an integer.
    if (ConfigValue* slot = find(key)) {
        *slot = std::move(value);
        return;
    }
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

// Skips the search that makes set() slower as the map grows. The caller must know the key is new:
// find() would stop at an earlier equal key and never reach this entry.
void ConfigMap::append_new(ConfigValue key, ConfigValue value) {
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

// Removes the first match and keeps the order of the rest; an absent key changes nothing.
void ConfigMap::erase(const ConfigValue& key) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
            values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Order does not matter: {a: 1, b: 2} equals {b: 2, a: 1}. With equal sizes and distinct keys,
// finding each entry of `a` in `b` is enough.
bool operator==(const ConfigMap& a, const ConfigMap& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const ConfigValue* other = b.find(a.keys_[i]);
        if (other == nullptr || !(*other == a.values_[i])) return false;
    }
    return true;
}

// ---- ConfigValue -----------------------------------------------------------

bool ConfigValue::as_bool() const {
    if (!is_bool()) wrong_kind("boolean");
    return std::get<bool>(v_);
}
// No conversion takes place: a real or a boolean aborts here, where to_int() would convert it.
std::int64_t ConfigValue::as_int() const {
    if (!is_int()) wrong_kind("integer");
    return std::get<std::int64_t>(v_);
}
double ConfigValue::as_real() const {
    if (!is_real()) wrong_kind("real");
    return std::get<double>(v_);
}
const std::string& ConfigValue::text() const {
    if (!is_text()) wrong_kind("text");
    return std::get<std::string>(v_);
}
const ConfigValue::List& ConfigValue::list() const {
    if (!is_list()) wrong_kind("list");
    return std::get<List>(v_);
}
ConfigValue::List& ConfigValue::list() {
    if (!is_list()) wrong_kind("list");
    return std::get<List>(v_);
}
const ConfigValue::Map& ConfigValue::map() const {
    if (!is_map()) wrong_kind("map");
    return std::get<Map>(v_);
}
ConfigValue::Map& ConfigValue::map() {
    if (!is_map()) wrong_kind("map");
    return std::get<Map>(v_);
}
const SkeletonData& ConfigValue::skeleton() const {
    if (!is_skeleton()) wrong_kind("skeleton record");
    return std::get<SkeletonData>(v_);
}
const BigInteger& ConfigValue::big_integer() const {
    if (!is_big_integer()) wrong_kind("big integer");
    return std::get<BigInteger>(v_);
}

// Kinds without a case, big integers among them, give 0.0. Integers beyond 2^53 may be rounded.
double ConfigValue::to_double() const {
    switch (kind()) {
    case Kind::boolean: return as_bool() ? 1.0 : 0.0;
    case Kind::integer: return static_cast<double>(as_int());
    case Kind::real: return as_real();
    default: return 0.0;
    }
}

std::int64_t ConfigValue::to_int() const {
    switch (kind()) {
    case Kind::boolean: return as_bool() ? 1 : 0;
    case Kind::integer: return as_int();
    case Kind::real: {
        const double d = as_real();
        // Written as a negation so that NaN, for which every comparison is false, also gives 0.
        // The bound lies just below 2^63, which keeps the cast in range; -2.7 becomes -2.
        if (!(std::fabs(d) < 9.2e18)) return 0;
        return static_cast<std::int64_t>(d);  // toward zero
    }
    default: return 0;
    }
}

// Text is false whatever it says, and so are lists and maps. A real NaN is true, as it differs
// from zero.
bool ConfigValue::to_bool() const { return is_number() && to_double() != 0.0; }

// Descends into lists and maps at any depth, looking at map keys as well as values, and stops at
// the first hit.
bool ConfigValue::holds_big_integer() const {
    switch (kind()) {
    case Kind::big_integer: return true;
    case Kind::list:
        for (const ConfigValue& v : list()) {
            if (v.holds_big_integer()) return true;
        }
        return false;
    case Kind::map:
        for (std::size_t i = 0; i < map().size(); ++i) {
            if (map().key_at(i).holds_big_integer() || map().value_at(i).holds_big_integer()) return true;
        }
        return false;
    default: return false;
    }
}

std::string ConfigValue::repr() const {
    switch (kind()) {
    case Kind::none: return "None";
    case Kind::boolean: return as_bool() ? "True" : "False";
    case Kind::integer: return fmt::format("{}", as_int());
    // Gives only the size, so two different big integers can read the same.
    case Kind::big_integer: return fmt::format("<integer of {} bytes>", big_integer().bytes.size());
    case Kind::real: return fmt::format("{}", as_real());
    case Kind::text: return repr_text(text());
    case Kind::list: {
        std::string out = "[";
        for (std::size_t i = 0; i < list().size(); ++i) out += (i ? ", " : "") + list()[i].repr();
        return out + "]";
    }
    case Kind::map: {
        // Entries appear in stored order, so two maps that compare equal may give different text.
        std::string out = "{";
        for (std::size_t i = 0; i < map().size(); ++i)
            out += (i ? ", " : "") + map().key_at(i).repr() + ": " + map().value_at(i).repr();
        return out + "}";
    }
    case Kind::skeleton: return fmt::format("<SkeletonData height={}>", skeleton().calculate_height);
    }
    return {};
}

std::partial_ordering compare_numbers(const ConfigValue& a, const ConfigValue& b) {
    if (!a.is_number() || !b.is_number()) return std::partial_ordering::unordered;
    const bool a_real = a.is_real();
    const bool b_real = b.is_real();
    // Compared as integers: as doubles, 2^53 and 2^53 + 1 would come out equal.
    if (!a_real && !b_real) return a.to_int() <=> b.to_int();
    if (a_real && b_real) return a.as_real() <=> b.as_real();
    if (a_real) {
        // The helper takes the integer first, so the operands are swapped and the answer turned
        // round: 2.5 against 2 asks for 2 against 2.5, gets less and returns greater. Equivalent
        // and unordered read the same both ways.
        const std::partial_ordering r = compare_int_real(b.to_int(), a.as_real());
        if (r == std::partial_ordering::less) return std::partial_ordering::greater;
        if (r == std::partial_ordering::greater) return std::partial_ordering::less;
        return r;
    }
    return compare_int_real(a.to_int(), b.as_real());
}

bool operator==(const ConfigValue& a, const ConfigValue& b) {
    // Tested before the kinds, so integer 1 equals real 1.0. NaN equals nothing, itself included:
    // as a map key it is never found, and each set() with it adds another entry.
    if (a.is_number() && b.is_number()) return compare_numbers(a, b) == std::partial_ordering::equivalent;
    if (a.kind() != b.kind()) return false;
    return a.v_ == b.v_;
}

}  // namespace tarvix
