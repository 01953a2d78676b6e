#include "formats/ordered_json.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "formats/utf8.h"

namespace tarvix::json {

Value* Value::find(std::string_view key) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return &items[i];
    return nullptr;
}

namespace {

// Whether a well-formed number literal that lies beyond the range of a double
// is larger than one in magnitude (it overflows) rather than smaller (it
// underflows). The exponent alone does not tell: "1000e-310" is within range,
// and a run of digits ahead of a negative exponent can still overflow.
bool beyond_one(std::string_view literal) {
    const std::size_t e = literal.find_first_of("eE");
    const std::string_view mantissa = literal.substr(0, e);
    // Decimal position of the leading non-zero digit: digits before the point
    // count up from it, zeros after the point count down.
    std::int64_t lead = 0;
    bool seen_point = false, seen_digit = false;
    for (const char c : mantissa) {
        if (c == '.') {
            seen_point = true;
        } else if (c >= '0' && c <= '9') {
            if (!seen_digit && c == '0') {
                if (seen_point) --lead;
                continue;
            }
            if (!seen_digit) {
                seen_digit = true;
                if (seen_point) --lead;
            } else if (!seen_point) {
                ++lead;
            }
            if (seen_point) break;
        }
    }
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = literal.substr(e + 1);
        const bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
        // Beyond a million the exponent alone decides; mantissas are shorter.
        for (const char c : digits) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    return lead + exponent >= 0;
}

class Parser {
public:
    Parser(std::string_view text, std::size_t max_depth) : s_(text), max_depth_(max_depth) {}

    Result<Value> run() {
        TARVIX_TRY(Value v, value(0));
        skip_space();
        if (at_ != s_.size()) return error("extra data after the value");
        return v;
    }

private:
    Error error(std::string_view what) const { return Error(ErrorKind::malformed, std::string(what), at_); }

    void skip_space() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) ++at_;
    }
    bool take(std::string_view word) {
        if (s_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    Result<Value> value(std::size_t depth) {
        skip_space();
        if (at_ >= s_.size()) return error("expected a value");
        Value v;
        const char c = s_[at_];
        if (c == '{' || c == '[') {
            if (depth >= max_depth_)
                return Error(ErrorKind::limit_exceeded, fmt::format("nested deeper than {}", max_depth_), at_);
            return c == '{' ? object(depth) : array(depth);
        }
        if (c == '"') {
            v.kind = Value::Kind::string;
            TARVIX_TRY(v.text, string());
            return v;
        }
        if (take("null")) return v;
        if (take("true") || take("false")) {
            v.kind = Value::Kind::boolean;
            v.boolean = s_[at_ - 1] == 'e' && s_[at_ - 2] == 'u';
            return v;
        }
        v.kind = Value::Kind::real;
        if (take("NaN")) {
            v.real = std::numeric_limits<double>::quiet_NaN();
            return v;
        }
        if (take("Infinity")) {
            v.real = std::numeric_limits<double>::infinity();
            return v;
        }
        if (take("-Infinity")) {
            v.real = -std::numeric_limits<double>::infinity();
            return v;
        }
        return number();
    }

    Result<Value> object(std::size_t depth) {
        ++at_;
        Value v;
        v.kind = Value::Kind::object;
        std::unordered_map<std::string, std::size_t> index;
        skip_space();
        if (take("}")) return v;
        for (;;) {
            skip_space();
            if (at_ >= s_.size() || s_[at_] != '"') return error("expected a key in quotes");
            TARVIX_TRY(std::string key, string());
            skip_space();
            if (!take(":")) return error("expected ':'");
            TARVIX_TRY(Value member, value(depth + 1));
            // As in a dict: the first place, the last value.
            auto [it, fresh] = index.try_emplace(key, v.items.size());
            if (fresh) {
                v.keys.push_back(std::move(key));
                v.items.push_back(std::move(member));
            } else {
                v.items[it->second] = std::move(member);
            }
            skip_space();
            if (take("}")) return v;
            if (!take(",")) return error("expected ',' or '}'");
        }
    }

    Result<Value> array(std::size_t depth) {
        ++at_;
        Value v;
        v.kind = Value::Kind::array;
        skip_space();
        if (take("]")) return v;
        for (;;) {
            TARVIX_TRY(Value item, value(depth + 1));
            v.items.push_back(std::move(item));
            skip_space();
            if (take("]")) return v;
            if (!take(",")) return error("expected ',' or ']'");
        }
    }

    Result<std::uint32_t> hex4() {
        if (at_ + 4 > s_.size()) return error("\\u escape cut short");
        std::uint32_t cp = 0;
        const auto [end, ec] = std::from_chars(s_.data() + at_, s_.data() + at_ + 4, cp, 16);
        if (ec != std::errc() || end != s_.data() + at_ + 4) return error("bad \\u escape");
        at_ += 4;
        return cp;
    }

    Result<std::string> string() {
        ++at_;
        std::string out;
        for (;;) {
            if (at_ >= s_.size()) return error("string not closed");
            const char c = s_[at_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) {
                --at_;
                return error("control character in a string");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= s_.size()) return error("string not closed");
            const char e = s_[at_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    TARVIX_TRY(std::uint32_t cp, hex4());
                    if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(at_, 2) == "\\u") {
                        const std::size_t back = at_;
                        at_ += 2;
                        TARVIX_TRY(const std::uint32_t low, hex4());
                        if (low >= 0xDC00 && low < 0xE000) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        else at_ = back;
                    }
                    utf8::append(out, cp);
                    break;
                }
                default: return error("bad escape");
            }
        }
    }

    Result<Value> number() {
        const std::size_t start = at_;
        const auto digits = [&] {
            const std::size_t from = at_;
            while (at_ < s_.size() && s_[at_] >= '0' && s_[at_] <= '9') ++at_;
            return at_ - from;
        };
        take("-");
        if (take("0")) {
        } else if (digits() == 0) {
            at_ = start;
            return error("expected a value");
        }
        bool integer = true;
        if (take(".")) {
            integer = false;
            if (digits() == 0) return error("expected digits after '.'");
        }
        if (at_ < s_.size() && (s_[at_] == 'e' || s_[at_] == 'E')) {
            integer = false;
            ++at_;
            if (!take("-")) take("+");
            if (digits() == 0) return error("expected exponent digits");
        }
        const std::string_view literal = s_.substr(start, at_ - start);
        Value v;
        if (integer) {
            v.kind = Value::Kind::integer;
            v.text = literal == "-0" ? "0" : std::string(literal);
            return v;
        }
        v.kind = Value::Kind::real;
        const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), v.real);
        if (ec == std::errc::result_out_of_range) {
            // As Python's float(): overflow is infinite, underflow is zero.
            const double magnitude = beyond_one(literal) ? std::numeric_limits<double>::infinity() : 0.0;
            v.real = literal[0] == '-' ? -magnitude : magnitude;
        } else if (ec != std::errc() || end != literal.data() + literal.size()) {
            return error("bad number");
        }
        return v;
    }

    std::string_view s_;
    std::size_t max_depth_;
    std::size_t at_ = 0;
};

void write_string(std::string& out, std::string_view s, bool ensure_ascii) {
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                default:
                    if (c < 0x20 || (c == 0x7F && ensure_ascii)) out += fmt::format("\\u{:04x}", c);
                    else out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // Decode one UTF-8 sequence; a byte that starts none is written as
        // U+FFFD, and the bytes after it are read afresh. (A surrogate's
        // three-byte form is a sequence here: lone surrogate escapes read so.)
        const std::size_t len = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        std::uint32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        bool whole = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; whole && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            whole = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!whole || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
            out += ensure_ascii ? "\\ufffd" : "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (!ensure_ascii) {
            out.append(s.substr(i, len));
            i += len;
            continue;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += fmt::format("\\u{:04x}\\u{:04x}", 0xD800 + (cp >> 10), 0xDC00 + (cp & 0x3FF));
        } else {
            out += fmt::format("\\u{:04x}", cp);
        }
    }
    out += '"';
}

// Python's repr of a float: the shortest text that reads back, with a '.' or an exponent.
std::string python_float(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    std::string s = fmt::format("{}", d);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

void write(std::string& out, const Value& v, std::size_t level, const DumpOptions& options) {
    const auto newline = [&](std::size_t depth) {
        out += '\n';
        out.append(depth * static_cast<std::size_t>(options.indent), ' ');
    };
    switch (v.kind) {
        case Value::Kind::null: out += "null"; return;
        case Value::Kind::boolean: out += v.boolean ? "true" : "false"; return;
        case Value::Kind::integer: out += v.text; return;
        case Value::Kind::real: out += python_float(v.real); return;
        case Value::Kind::string: write_string(out, v.text, options.ensure_ascii); return;
        case Value::Kind::array:
            if (v.items.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                if (i > 0) out += ',';
                newline(level + 1);
                write(out, v.items[i], level + 1, options);
            }
            newline(level);
            out += ']';
            return;
        case Value::Kind::object:
            if (v.items.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                if (i > 0) out += ',';
                newline(level + 1);
                write_string(out, v.keys[i], options.ensure_ascii);
                out += ": ";
                write(out, v.items[i], level + 1, options);
            }
            newline(level);
            out += '}';
            return;
    }
}

}  // namespace

Result<Value> parse(std::string_view text, std::size_t max_depth) { return Parser(text, max_depth).run(); }

std::string dump_indented(const Value& value, DumpOptions options) {
    std::string out;
    write(out, value, 0, options);
    return out;
}

}  // namespace tarvix::json
