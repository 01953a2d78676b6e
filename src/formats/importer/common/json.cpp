#include "formats/importer/common/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace tarvix::importer {

std::optional<std::int64_t> Json::as_integer() const {
    if (kind() == Kind::integer) return std::get<std::int64_t>(value_);
    if (kind() == Kind::boolean) return std::get<bool>(value_) ? 1 : 0;
    return std::nullopt;
}

std::optional<double> Json::as_number() const {
    if (kind() == Kind::real) return std::get<double>(value_);
    if (auto i = as_integer()) return static_cast<double>(*i);
    return std::nullopt;
}

const Json* Json::find(std::string_view key) const {
    if (!is_object()) return nullptr;
    for (const JsonMember& m : members()) {
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

Json* Json::find(std::string_view key) {
    return const_cast<Json*>(static_cast<const Json&>(*this).find(key));
}

void Json::set(std::string_view key, Json value) {
    if (Json* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    members().push_back(JsonMember{std::string(key), std::move(value)});
}

const Json* Json::at(std::int64_t index) const {
    if (!is_array() || index < 0 || static_cast<std::uint64_t>(index) >= items().size()) return nullptr;
    return &items()[static_cast<std::size_t>(index)];
}

bool operator==(const Json& a, const Json& b) { return a.value_ == b.value_; }

namespace {

// A number token outside a double's range: its sign, and whether it is too
// large (else too small, which reads as zero).
struct OutOfRange {
    bool negative = false;
    bool too_large = false;
};

// The decimal exponent of the token's first significant digit decides: from
// 10^0 up the value is too large, below it too small.
OutOfRange classify_out_of_range(std::string_view token) {
    OutOfRange out;
    std::size_t i = 0;
    if (i < token.size() && token[i] == '-') {
        out.negative = true;
        ++i;
    }
    std::int64_t integer_digits = 0, leading_zeros = 0;
    bool seen_significant = false, in_fraction = false;
    for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
        if (token[i] == '.') {
            in_fraction = true;
            continue;
        }
        if (!in_fraction) ++integer_digits;
        if (!seen_significant) {
            if (token[i] == '0') {
                ++leading_zeros;
            } else {
                seen_significant = true;
            }
        }
    }
    std::int64_t exponent = 0;
    if (i < token.size()) {
        ++i;
        bool negative_exponent = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative_exponent = token[i++] == '-';
        for (; i < token.size(); ++i) exponent = std::min<std::int64_t>(exponent * 10 + (token[i] - '0'), 1'000'000'000);
        if (negative_exponent) exponent = -exponent;
    }
    out.too_large = seen_significant && integer_digits - leading_zeros + exponent > 0;
    return out;
}

// The value of a number token as Python's json reads it: an integer without
// fraction or exponent (held as a real beyond the signed 64-bit range), else
// a real, infinite beyond a double's range and zero below it.
Json number_of(std::string_view token) {
    const char* first = token.data();
    const char* last = token.data() + token.size();
    if (token.find_first_of(".eE") == std::string_view::npos) {
        std::int64_t i = 0;
        if (auto [p, ec] = std::from_chars(first, last, i); ec == std::errc() && p == last) return Json(i);
    }
    double d = 0.0;
    const auto [p, ec] = std::from_chars(first, last, d);
    if (ec == std::errc::result_out_of_range) {
        const OutOfRange r = classify_out_of_range(token);
        d = r.too_large ? std::numeric_limits<double>::infinity() : 0.0;
        if (r.negative) d = -d;
    }
    return Json(d);
}

// A number token the reader refuses as too big: its length and its value.
struct Replaced {
    std::size_t length = 0;
    double value = 0.0;
};
using ReplacedNumbers = std::unordered_map<std::size_t, Replaced>;  // by offset in the text

// The number tokens outside strings whose value lies beyond a double's range.
// They are replaced by a zero of the same length before a second reading, and
// their value is taken from here.
ReplacedNumbers overflowing_numbers(std::string_view text) {
    ReplacedNumbers found;
    const auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    bool in_string = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                i += 2;
                continue;
            }
            in_string = c != '"';
            ++i;
            continue;
        }
        if (c == '"') {
            in_string = true;
            ++i;
            continue;
        }
        if (c != '-' && !digit(i)) {
            ++i;
            continue;
        }
        // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
        std::size_t j = i + (c == '-' ? 1 : 0);
        if (!digit(j)) {
            i = j;
            continue;
        }
        if (text[j] == '0') {
            ++j;
        } else {
            while (digit(j)) ++j;
        }
        if (j < text.size() && text[j] == '.' && digit(j + 1)) {
            j += 1;
            while (digit(j)) ++j;
        }
        if (j < text.size() && (text[j] == 'e' || text[j] == 'E')) {
            std::size_t k = j + 1;
            if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
            if (digit(k)) {
                while (digit(k)) ++k;
                j = k;
            }
        }
        const std::string_view token = text.substr(i, j - i);
        double d = 0.0;
        if (std::from_chars(token.data(), token.data() + token.size(), d).ec == std::errc::result_out_of_range) {
            const OutOfRange r = classify_out_of_range(token);
            const double infinity = std::numeric_limits<double>::infinity();
            if (r.too_large) found.emplace(i, Replaced{token.size(), r.negative ? -infinity : infinity});
        }
        i = j;
    }
    return found;
}

// Builds the tree with an explicit stack; the nesting limit keeps both the
// stack and the later recursive walks (copy, compare, destroy) bounded.
// Numbers come as their text (the reader's own conversion is neither correctly
// rounded nor willing to give infinity) and are converted here.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    TreeBuilder(std::size_t max_depth, const char* text, const ReplacedNumbers& replaced)
        : max_depth_(max_depth), text_(text), replaced_(replaced) {}

    bool Null() { return add(Json()); }
    bool Bool(bool b) { return add(Json(b)); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        const std::string_view token(s, n);
        const auto at = static_cast<std::size_t>(s - text_);
        if (auto it = replaced_.find(at); it != replaced_.end()) return add(Json(it->second.value));
        // The reader also takes "Inf", "-Inf" and "-NaN"; Python's rules only these three.
        if (token.find_first_of("IN") != std::string_view::npos) {
            if (token == "NaN") return add(Json(std::numeric_limits<double>::quiet_NaN()));
            if (token == "Infinity") return add(Json(std::numeric_limits<double>::infinity()));
            if (token == "-Infinity") return add(Json(-std::numeric_limits<double>::infinity()));
            bad_literal_at = at;
            return false;
        }
        return add(number_of(token));
    }
    bool String(const char* s, rapidjson::SizeType n, bool) { return add(Json(std::string(s, n))); }
    bool StartObject() { return open(Json::object()); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        key_ = std::string(s, n);
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool StartArray() { return open(Json::array()); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    bool too_deep = false;
    std::optional<std::size_t> bad_literal_at;
    Json root;

private:
    bool add(Json value) {
        if (stack_.empty()) {
            root = std::move(value);
            return true;
        }
        Frame& top = stack_.back();
        if (top.value.is_array()) {
            top.value.items().push_back(std::move(value));
        } else {
            top.value.members().push_back(JsonMember{key_, std::move(value)});
        }
        return true;
    }
    // A repeated key keeps the place of its first member and the last value.
    static void merge_repeated_keys(Json::Object& members) {
        std::unordered_map<std::string_view, std::size_t> first;
        first.reserve(members.size());
        std::vector<bool> drop(members.size(), false);
        bool any = false;
        for (std::size_t i = 0; i < members.size(); ++i) {
            auto [it, fresh] = first.emplace(members[i].key, i);
            if (!fresh) {
                members[it->second].value = std::move(members[i].value);
                drop[i] = true;
                any = true;
            }
        }
        if (!any) return;
        Json::Object kept;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (!drop[i]) kept.push_back(std::move(members[i]));
        }
        members = std::move(kept);
    }
    bool open(Json container) {
        if (stack_.size() >= max_depth_) {
            too_deep = true;
            return false;
        }
        stack_.push_back(Frame{std::move(container), key_});
        return true;
    }
    bool close() {
        Frame done = std::move(stack_.back());
        stack_.pop_back();
        if (done.value.is_object()) merge_repeated_keys(done.value.members());
        key_ = std::move(done.key);
        return add(std::move(done.value));
    }

    struct Frame {
        Json value;
        std::string key;  // the key this container is stored under in its parent
    };
    std::size_t max_depth_;
    const char* text_;
    const ReplacedNumbers& replaced_;
    std::vector<Frame> stack_;
    std::string key_;
};

void append_text(std::string& out, const std::string& s) { append_json_string(out, s, false); }

void append_json(std::string& out, const Json& v) {
    switch (v.kind()) {
        case Json::Kind::null: out += "null"; break;
        case Json::Kind::boolean: out += v.get_bool() ? "true" : "false"; break;
        case Json::Kind::integer: out += fmt::format("{}", *v.as_integer()); break;
        case Json::Kind::real: {
            const double d = *v.as_number();
            if (std::isnan(d)) {
                out += "NaN";
            } else if (std::isinf(d)) {
                out += d > 0 ? "Infinity" : "-Infinity";
            } else {
                std::string s = fmt::format("{}", d);
                if (s.find_first_of(".e") == std::string::npos) s += ".0";
                out += s;
            }
            break;
        }
        case Json::Kind::text: append_text(out, v.text()); break;
        case Json::Kind::array: {
            out += '[';
            bool first = true;
            for (const Json& item : v.items()) {
                if (!first) out += ", ";
                first = false;
                append_json(out, item);
            }
            out += ']';
            break;
        }
        case Json::Kind::object: {
            out += '{';
            bool first = true;
            for (const JsonMember& m : v.members()) {
                if (!first) out += ", ";
                first = false;
                append_text(out, m.key);
                out += ": ";
                append_json(out, m.value);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

Result<Json> parse_json(std::string_view text, const JsonParseOptions& options) {
    // JSON allows no NUL byte anywhere (not even escaped-free inside strings).
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return Error(ErrorKind::malformed, "JSON text holds a NUL byte", nul);
    }
    auto parse_copy = [&](const ReplacedNumbers& replaced) -> Result<Json> {
        // Parsed in place over a copy: strings and keys then never pass through
        // the reader's internal stack, and the handler's nesting limit bounds
        // the reader's recursion. The reader checks a multi-byte UTF-8 sequence
        // by taking its continuation bytes without looking for the end; NUL
        // padding ends a cut-off sequence inside the buffer, as an invalid one.
        std::string buffer(text);
        buffer.append(4, '\0');
        for (const auto& [at, number] : replaced) {
            const std::size_t digits = at + (buffer[at] == '-' ? 1 : 0);
            buffer[digits] = '0';
            std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(digits + 1),
                      buffer.begin() + static_cast<std::ptrdiff_t>(at + number.length), ' ');
        }
        TreeBuilder builder(options.max_depth, buffer.data(), replaced);
        rapidjson::Reader reader;
        rapidjson::InsituStringStream stream(buffer.data());
        constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNanAndInfFlag |
                                    rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;
        const rapidjson::ParseResult ok = reader.Parse<kFlags>(stream, builder);
        if (builder.too_deep) {
            return Error(ErrorKind::limit_exceeded, fmt::format("JSON nesting deeper than {}", options.max_depth),
                         ok.Offset());
        }
        if (builder.bad_literal_at) return Error(ErrorKind::malformed, "Invalid value.", *builder.bad_literal_at);
        if (!ok) {
            return Error(ok.Code() == rapidjson::kParseErrorNumberTooBig ? ErrorKind::out_of_range : ErrorKind::malformed,
                         rapidjson::GetParseError_En(ok.Code()), ok.Offset());
        }
        return std::move(builder.root);
    };
    auto parsed = parse_copy({});
    // Numbers beyond a double read as infinite, as Python reads them; the
    // reader refuses them, so they are found and the text is read once more.
    if (!parsed && parsed.error().kind == ErrorKind::out_of_range) {
        if (const ReplacedNumbers replaced = overflowing_numbers(text); !replaced.empty()) parsed = parse_copy(replaced);
    }
    if (!parsed && parsed.error().kind == ErrorKind::out_of_range) {
        Error e = std::move(parsed).error();
        e.kind = ErrorKind::malformed;
        return e;
    }
    return parsed;
}

void append_json_string(std::string& out, std::string_view s, bool escape_non_ascii) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 1;
        std::uint32_t cp = c;
        if (escape_non_ascii && c >= 0xC0) {
            len = c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : 2);
            len = std::min(len, s.size() - i);
            cp = c & (0x7Fu >> len);
            for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        }
        switch (cp) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (cp < 0x20 || (escape_non_ascii && cp >= 0x7F)) {
                    if (cp >= 0x10000) {
                        const std::uint32_t v = cp - 0x10000;
                        out += fmt::format("\\u{:04x}\\u{:04x}", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
                    } else {
                        out += fmt::format("\\u{:04x}", cp);
                    }
                } else {
                    out.append(s.substr(i, len));
                }
        }
        i += len;
    }
    out += '"';
}

std::string to_json_text(const Json& value) {
    std::string out;
    append_json(out, value);
    return out;
}

std::string_view kind_label(const Json& value) {
    switch (value.kind()) {
        case Json::Kind::null: return "NoneType";
        case Json::Kind::boolean: return "bool";
        case Json::Kind::integer: return "int";
        case Json::Kind::real: return "float";
        case Json::Kind::text: return "str";
        case Json::Kind::array: return "list";
        case Json::Kind::object: return "dict";
    }
    return "unknown";
}

}  // namespace tarvix::importer
