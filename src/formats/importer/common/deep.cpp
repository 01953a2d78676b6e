/*
 * Follows step paths through a JSON tree, turns LooseValue trees into JSON, and lists the
 * differences of two JSON trees as text lines. The difference search walks both trees in step,
 * lengthening the path text on the way down and appending to one shared output vector. Arrays of
 * unequal length leave that walk: both are laid out as indented text, split into lines, aligned
 * into an edit script and printed as hunks. No state is kept between calls. A path lookup hands
 * out pointers into the caller's tree, so that tree must outlive them.
 */
#include "formats/importer/common/deep.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "formats/importer/common/logging.h"

namespace tarvix::importer {

// The step's type must agree with the node in hand: an integer needs an array, a name needs an
// object. In {"a": [5, 6]} the steps "a", 1 lead to the 6, while "a", "x" give a null pointer. An
// empty step list returns the root itself, even when it is a JSON null.
const Json* get(const Json& json, std::initializer_list<JsonStep> attrs) {
    const Json* node = &json;
    for (const JsonStep& step : attrs) {
        if (node->is_null()) return nullptr;
        if (node->is_array() && std::holds_alternative<std::int64_t>(step)) {
            node = node->at(std::get<std::int64_t>(step));
        } else if (node->is_object() && std::holds_alternative<std::string_view>(step)) {
            node = node->find(std::get<std::string_view>(step));
        } else {
            return nullptr;
        }
        if (!node) return nullptr;
    }
    return node;
}

// Shares the const walk. Casting const away is allowed because the node found belongs to the tree
// that the caller passed as non-const.
Json* get(Json& json, std::initializer_list<JsonStep> attrs) {
    return const_cast<Json*>(get(static_cast<const Json&>(json), attrs));
}

// The result refers either to the tree's node or to `fallback` itself, so a temporary given as
// `fallback` is gone after the full expression that makes the call.
const Json& get_list(const Json& json, std::initializer_list<JsonStep> attrs, const Json& fallback) {
    const Json* found = get(json, attrs);
    return found && found->is_array() ? *found : fallback;
}

}  // namespace tarvix::importer

namespace tarvix::importer {
namespace {

// The labels are Python type names, used in the warnings of make_json. A `collection` reads
// "tuple" even when it stands for a set. For `other` the returned view points into `v`.
std::string_view loose_kind_label(const LooseValue& v) {
    switch (v.kind) {
        case LooseValue::Kind::null: return "NoneType";
        case LooseValue::Kind::boolean: return "bool";
        case LooseValue::Kind::integer: return "int";
        case LooseValue::Kind::real: return "float";
        case LooseValue::Kind::text: return "str";
        case LooseValue::Kind::mapping: return "dict";
        case LooseValue::Kind::collection: return "tuple";
        case LooseValue::Kind::other: return v.type_name;
    }
    return "object";
}

std::string loose_text_form(const LooseValue& v) {
    switch (v.kind) {
        case LooseValue::Kind::null: return "None";
        case LooseValue::Kind::boolean: return v.boolean ? "True" : "False";
        case LooseValue::Kind::integer: return std::to_string(v.integer);
        case LooseValue::Kind::real: return to_json_text(Json(v.real));
        default: return v.text;
    }
}

// Text form of a JSON value inside messages.
std::string text_form(const Json& v) {
    switch (v.kind()) {
        case Json::Kind::null: return "None";
        case Json::Kind::boolean: return v.get_bool() ? "True" : "False";
        case Json::Kind::text: return v.text();
        default: return to_json_text(v);
    }
}

// JSON text indented by four spaces per level, non-ASCII escaped.
void append_escaped(std::string& out, const std::string& s) { append_json_string(out, s, true); }

// The layout decides which lines are compared later: items and members start their own lines,
// while scalars and empty containers stay on one line. The comma belongs to the item's line, so
// [1] and [1, 2] differ in the line of the 1 as well as in the added line. Members come in stored
// order, so the same members in another order give different lines.
void append_indented(std::string& out, const Json& v, int level) {
    const std::string pad(static_cast<std::size_t>(4 * (level + 1)), ' ');
    const std::string close(static_cast<std::size_t>(4 * level), ' ');
    if (v.is_array() && !v.items().empty()) {
        out += "[\n";
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            out += pad;
            append_indented(out, v.items()[i], level + 1);
            out += i + 1 < v.items().size() ? ",\n" : "\n";
        }
        out += close + "]";
    } else if (v.is_object() && !v.members().empty()) {
        out += "{\n";
        for (std::size_t i = 0; i < v.members().size(); ++i) {
            out += pad;
            append_escaped(out, v.members()[i].key);
            out += ": ";
            append_indented(out, v.members()[i].value, level + 1);
            out += i + 1 < v.members().size() ? ",\n" : "\n";
        }
        out += close + "}";
    } else if (v.is_text()) {
        append_escaped(out, v.text());
    } else {
        out += to_json_text(v);
    }
}

// Lines keep their newline, except the last, which has none. The array [1] gives three lines: "[",
// the indented 1, and "]".
std::vector<std::string> lines_of(const Json& v) {
    std::string text;
    append_indented(text, v, 0);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

// The ranges are half-open: lines i1 up to but not including i2 of the first text, and j1 up to j2
// of the second. A 'd' has an empty second range and an 'i' an empty first one, whose position
// still tells where the change sits.
struct Opcode {
    char tag;  // 'e'qual, 'r'eplace, 'd'elete, 'i'nsert
    std::size_t i1, i2, j1, j2;
};

// Edit script from `a` to `b`: common prefix and suffix, and a longest
// common subsequence of the middle when it is small enough to align.
std::vector<Opcode> opcodes(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::size_t pre = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre]) ++pre;
    // The suffix may only use lines that the prefix left over, or a line would be counted twice.
    // For a = [x] and b = [x, x] the prefix takes one line and the suffix none, which leaves one
    // inserted line.
    std::size_t suf = 0;
    while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf]) ++suf;
    const std::size_t n = a.size() - pre - suf, m = b.size() - pre - suf;
    std::vector<std::pair<std::size_t, std::size_t>> matches;  // middle positions that match
    // The table needs n * m cells, so the product is capped. Two middles of 2000 lines are still
    // aligned; above the cap `matches` stays empty and the whole middle becomes one replacement,
    // which is coarser but still a correct script.
    if (n > 0 && m > 0 && n * m <= 4'000'000) {
        // Cell (i, j) holds the length of the longest common subsequence of the middle lines from
        // i and from j to their ends. The extra row and column of zeros stand for an exhausted
        // side. Filling from the end lets the walk below go forwards and collect matches in
        // ascending order.
        std::vector<std::vector<std::uint32_t>> lcs(n + 1, std::vector<std::uint32_t>(m + 1, 0));
        for (std::size_t i = n; i-- > 0;) {
            for (std::size_t j = m; j-- > 0;) {
                lcs[i][j] = a[pre + i] == b[pre + j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
            }
        }
        for (std::size_t i = 0, j = 0; i < n && j < m;) {
            if (a[pre + i] == b[pre + j]) {
                matches.emplace_back(i, j);
                ++i;
                // On a tie the walk skips a line of `a` first, which makes the result the same on
                // each run.
                ++j;
            } else if (lcs[i + 1][j] >= lcs[i][j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    std::vector<Opcode> codes;
    // Empty ranges are dropped. Neighbouring 'e' pieces are joined, since matches arrive one line
    // at a time; the context trimming in unified_diff relies on seeing a whole equal run as one
    // entry. Two 'e' pieces can only meet when the gap between them was empty, so extending the
    // end is enough.
    auto add = [&](char tag, std::size_t i1, std::size_t i2, std::size_t j1, std::size_t j2) {
        if (i1 == i2 && j1 == j2) return;
        if (!codes.empty() && codes.back().tag == tag && tag == 'e') {
            codes.back().i2 = i2;
            codes.back().j2 = j2;
            return;
        }
        codes.push_back({tag, i1, i2, j1, j2});
    };
    // Names the stretch between two matches by which side has lines: both give 'r', only the first
    // 'd', only the second 'i', neither nothing.
    auto gap = [&](std::size_t i1, std::size_t i2, std::size_t j1, std::size_t j2) {
        if (i1 < i2 && j1 < j2) {
            add('r', i1, i2, j1, j2);
        } else if (i1 < i2) {
            add('d', i1, i2, j1, j2);
        } else if (j1 < j2) {
            add('i', i1, i2, j1, j2);
        }
    };
    add('e', 0, pre, 0, pre);
    std::size_t ai = pre, bj = pre;
    for (const auto& [mi, mj] : matches) {
        gap(ai, pre + mi, bj, pre + mj);
        add('e', pre + mi, pre + mi + 1, pre + mj, pre + mj + 1);
        ai = pre + mi + 1;
        bj = pre + mj + 1;
    }
    gap(ai, a.size() - suf, bj, b.size() - suf);
    add('e', a.size() - suf, a.size(), b.size() - suf, b.size());
    return codes;
}

// Line numbers in a hunk header start at 1, and a length of one is left out. The range 4 to 7
// gives "5,3" and 4 to 5 gives "5". An empty range names the line before it, so 4 to 4 gives
// "4,0".
std::string unified_range(std::size_t start, std::size_t stop) {
    std::size_t beginning = start + 1;
    const std::size_t length = stop - start;
    if (length == 1) return std::to_string(beginning);
    if (length == 0) --beginning;
    return fmt::format("{},{}", beginning, length);
}

std::string rstrip(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

// Unified diff with three lines of context, each line without trailing blanks.
std::vector<std::string> unified_diff(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                      const std::string& from, const std::string& to) {
    constexpr std::size_t n = 3;
    std::vector<Opcode> codes = opcodes(a, b);
    // Two empty inputs give no entries, and front() and back() below need one. This placeholder
    // ends up as a group of context only, which is dropped before its line numbers are used.
    if (codes.empty()) codes.push_back({'e', 0, 1, 0, 1});
    // Only the last three lines of a leading equal run are context: 0 to 10 becomes 7 to 10. The
    // comparison before the subtraction keeps the unsigned value from wrapping on shorter runs.
    if (codes.front().tag == 'e') {
        Opcode& c = codes.front();
        c.i1 = std::max(c.i1, c.i2 >= n ? c.i2 - n : 0);
        c.j1 = std::max(c.j1, c.j2 >= n ? c.j2 - n : 0);
    }
    // Likewise, a trailing run keeps its first three lines: 20 to 30 becomes 20 to 23.
    if (codes.back().tag == 'e') {
        Opcode& c = codes.back();
        c.i2 = std::min(c.i2, c.i1 + n);
        c.j2 = std::min(c.j2, c.j1 + n);
    }
    std::vector<std::vector<Opcode>> groups;
    std::vector<Opcode> group;
    for (Opcode c : codes) {
        // An equal run of more than six lines splits the hunk: 10 to 20 closes one group with 10
        // to 13 and opens the next with 17 to 20. A run of six or fewer stays whole, as the
        // contexts of both sides would touch.
        if (c.tag == 'e' && c.i2 - c.i1 > 2 * n) {
            group.push_back({'e', c.i1, std::min(c.i2, c.i1 + n), c.j1, std::min(c.j2, c.j1 + n)});
            groups.push_back(std::move(group));
            group.clear();
            c.i1 = std::max(c.i1, c.i2 - n);
            c.j1 = std::max(c.j1, c.j2 - n);
        }
        group.push_back(c);
    }
    // A group holding nothing but context has no change to show, so equal inputs give an empty
    // result without file headers.
    if (!group.empty() && !(group.size() == 1 && group.front().tag == 'e')) groups.push_back(std::move(group));

    std::vector<std::string> out;
    for (const auto& g : groups) {
        if (out.empty()) {
            out.push_back("--- " + from);
            out.push_back("+++ " + to);
        }
        out.push_back(fmt::format("@@ -{} +{} @@", unified_range(g.front().i1, g.back().i2),
                                  unified_range(g.front().j1, g.back().j2)));
        for (const Opcode& c : g) {
            if (c.tag == 'e') {
                for (std::size_t i = c.i1; i < c.i2; ++i) out.push_back(rstrip(" " + a[i]));
                continue;
            }
            if (c.tag == 'r' || c.tag == 'd') {
                for (std::size_t i = c.i1; i < c.i2; ++i) out.push_back(rstrip("-" + a[i]));
            }
            if (c.tag == 'r' || c.tag == 'i') {
                for (std::size_t j = c.j1; j < c.j2; ++j) out.push_back(rstrip("+" + b[j]));
            }
        }
    }
    return out;
}

Result<void> diff_into(const Json& left, const Json& right, double tolerance, const std::string& path,
                       std::vector<std::string>& out) {
    using K = Json::Kind;
    // Taken up front because the mismatch messages of most branches need it.
    const std::string right_label(kind_label(right));
    switch (left.kind()) {
        case K::array: {
            if (!right.is_array()) {
                out.push_back(path + ": left is list but right is " + right_label);
                return ok();
            }
            const auto& l = left.items();
            const auto& r = right.items();
            if (l.size() != r.size()) {
                out.push_back(fmt::format("{}: left length is {} but right length is {}", path, l.size(), r.size()));
                // The right tree is passed as the old text and the left as the new one, so "-"
                // lines come from the right and "+" lines from the left.
                const auto lines = unified_diff(lines_of(right), lines_of(left), path + "/right", path + "/left");
                // The limit counts the header lines too. Beyond it the headline about the lengths
                // still stands.
                if (lines.size() <= 1000) out.insert(out.end(), lines.begin(), lines.end());
                return ok();
            }
            for (std::size_t i = 0; i < l.size(); ++i) {
                TARVIX_TRY_VOID(diff_into(l[i], r[i], tolerance, fmt::format("{}[{}]", path, i), out));
            }
            return ok();
        }
        case K::object: {
            if (!right.is_object()) {
                out.push_back(path + ": left is dict but right is " + right_label);
                return ok();
            }
            std::vector<std::string> keys;
            for (const auto& m : left.members()) keys.push_back(m.key);
            // Keys of both sides are gathered, sorted and made unique, so the output order does
            // not depend on member order. The sort has to come first, because std::unique removes
            // only adjacent duplicates.
            for (const auto& m : right.members()) keys.push_back(m.key);
            // Code point order is byte order for UTF-8.
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            for (const std::string& k : keys) {
                const Json* lv = left.find(k);
                const Json* rv = right.find(k);
                if (!lv) {
                    out.push_back(path + ": " + k + " not in left. right[\"" + k + "\"]=" + text_form(*rv));
                } else if (!rv) {
                    out.push_back(path + ": " + k + " not in right, left[\"" + k + "\"]=" + text_form(*lv));
                } else {
                    TARVIX_TRY_VOID(diff_into(*lv, *rv, tolerance, path + "[\"" + k + "\"]", out));
                }
            }
            return ok();
        }
        case K::boolean:
            if (!right.is_bool()) {
                out.push_back(path + ": left is bool but right is " + right_label);
            } else if (left.get_bool() != right.get_bool()) {
                out.push_back(path + ": left is " + text_form(left) + " but right is " + text_form(right));
            }
            return ok();
        case K::text:
            if (!right.is_text()) {
                out.push_back(path + ": left is str but right is " + right_label);
            } else if (left.text() != right.text()) {
                out.push_back(path + ": left is \"" + left.text() + "\" but right is \"" + right.text() + "\"");
            }
            return ok();
        case K::null:
            if (!right.is_null()) out.push_back(path + ": left is None but right is " + right_label);
            return ok();
        case K::integer:
        case K::real: {
            // Two integers are compared exactly and the tolerance plays no part. This also avoids
            // rounding, as a double cannot hold each 64-bit integer.
            if (left.kind() == K::integer && right.is_integer()) {
                if (*left.as_integer() != *right.as_integer()) {
                    out.push_back(path + ": left is " + text_form(left) + " but right is " + text_form(right));
                }
                return ok();
            }
            // This error ends the whole comparison, and the lines gathered so far do not reach the
            // caller of diff.
            if (!right.is_number()) {
                return Error(ErrorKind::invalid_argument, path + ": unexpected type left=" +
                                                              std::string(kind_label(left)) + " right=" + right_label);
            }
            const double l = *left.as_number(), r = *right.as_number();
            const double error = std::abs(l - r);
            // The bound itself still passes: with a tolerance of 0.5, 1.0 and 1.5 give no line.
            // Integer 1 against real 1.0 has an error of 0 and counts as equal.
            if (error > tolerance) {
                out.push_back(fmt::format("{}: left is {:20.17f} but right is {:20.17f}, error={:19.17f}", path, l, r, error));
            }
            return ok();
        }
    }
    return ok();
}

}  // namespace

Json make_json(const LooseValue& v) {
    switch (v.kind) {
        case LooseValue::Kind::null: return Json();
        case LooseValue::Kind::integer: return Json(v.integer);
        case LooseValue::Kind::real: return Json(v.real);
        case LooseValue::Kind::boolean: return Json(v.boolean);
        case LooseValue::Kind::text: return Json(v.text);
        case LooseValue::Kind::mapping: {
            Json out = Json::object();
            for (const LooseEntry& e : v.mapping) {
                // JSON member names must be text. The entry is skipped before its value is
                // converted, so nothing inside that value is logged.
                if (e.key.kind != LooseValue::Kind::text) {
                    deep_logger().warning(loose_text_form(e.key) + " " + std::string(loose_kind_label(e.key)) +
                                          " is unrecognized type for dict key");
                    continue;
                }
                out.set(e.key.text, make_json(e.value));
            }
            return out;
        }
        case LooseValue::Kind::collection: {
            Json out = Json::array();
            for (const LooseValue& item : v.items) out.items().push_back(make_json(item));
            return out;
        }
        case LooseValue::Kind::other: break;
    }
    deep_logger().warning(loose_text_form(v) + " " + std::string(loose_kind_label(v)) + " is unrecognized type");
    return Json();
}

Result<std::vector<std::string>> diff(const Json& left, const Json& right, double float_tolerance,
                                      const std::string& path) {
    std::vector<std::string> out;
    TARVIX_TRY_VOID(diff_into(left, right, float_tolerance, path, out));
    return out;
}

}  // namespace tarvix::importer
