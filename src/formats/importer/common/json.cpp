#include "formats/importer/common/json.h"

#include <cmath>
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

// Builds the tree with an explicit stack; the nesting limit keeps both the
// stack and the later recursive walks (copy, compare, destroy) bounded.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    explicit TreeBuilder(std::size_t max_depth) : max_depth_(max_depth) {}

    bool Null() { return add(Json()); }
    bool Bool(bool b) { return add(Json(b)); }
    bool Int(int i) { return add(Json(static_cast<std::int64_t>(i))); }
    bool Uint(unsigned u) { return add(Json(static_cast<std::int64_t>(u))); }
    bool Int64(std::int64_t i) { return add(Json(i)); }
    // Integers beyond the signed 64-bit range are held as reals.
    bool Uint64(std::uint64_t u) {
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return add(Json(static_cast<double>(u)));
        return add(Json(static_cast<std::int64_t>(u)));
    }
    bool Double(double d) { return add(Json(d)); }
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
    // Parsed in place over a copy: strings and keys then never pass through
    // the reader's internal stack, and the handler's nesting limit bounds the
    // reader's recursion.
    std::string buffer(text);
    TreeBuilder builder(options.max_depth);
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(buffer.data());
    constexpr unsigned kFlags =
        rapidjson::kParseInsituFlag | rapidjson::kParseNanAndInfFlag | rapidjson::kParseValidateEncodingFlag;
    const rapidjson::ParseResult ok = reader.Parse<kFlags>(stream, builder);
    if (builder.too_deep) {
        return Error(ErrorKind::limit_exceeded, fmt::format("JSON nesting deeper than {}", options.max_depth),
                     ok.Offset());
    }
    if (!ok) return Error(ErrorKind::malformed, rapidjson::GetParseError_En(ok.Code()), ok.Offset());
    return std::move(builder.root);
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
