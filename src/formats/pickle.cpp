#include "formats/pickle.h"

#include "formats/utf8.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvix::pickle {
namespace {

enum Op : std::uint8_t {
    PROTO = 0x80, FRAME = 0x95, STOP = 0x2E, MEMOIZE = 0x94, BINGET = 0x68, LONG_BINGET = 0x6A,
    MARK = 0x28, EMPTY_DICT = 0x7D, SETITEM = 0x73, SETITEMS = 0x75, EMPTY_LIST = 0x5D,
    APPEND = 0x61, APPENDS = 0x65, NONE = 0x4E, NEWTRUE = 0x88, NEWFALSE = 0x89, BININT1 = 0x4B,
    BININT2 = 0x4D, BININT = 0x4A, LONG1 = 0x8A, LONG4 = 0x8B, BINFLOAT = 0x47,
    SHORT_BINUNICODE = 0x8C, BINUNICODE = 0x58, BINUNICODE8 = 0x8D,
    // Only for the object form of the skeleton record.
    STACK_GLOBAL = 0x93, EMPTY_TUPLE = 0x29, NEWOBJ = 0x81, BUILD = 0x62,
};

constexpr std::size_t frame_target = 64 * 1024;
constexpr std::size_t frame_min = 4;
constexpr std::size_t batch_size = 1000;
constexpr std::string_view record_module = "common.config";
constexpr std::string_view record_class = "SkeletonData";

// ---- writer ----------------------------------------------------------------

class Writer {
public:
    Result<std::vector<std::uint8_t>> run(const ConfigValue& value) {
        out_ = {PROTO, 4};
        TARVIX_TRY_VOID(save(value, 0));
        put(STOP);
        commit_frame(true);
        return std::move(out_);
    }

private:
    void put(std::uint8_t b) { frame_.push_back(b); }
    void put_bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        frame_.insert(frame_.end(), b, b + n);
    }
    template <typename T>
    static void append_le(std::vector<std::uint8_t>& to, T v) {
        for (std::size_t i = 0; i < sizeof(T); ++i) to.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    template <typename T>
    void put_le(T v) { append_le(frame_, v); }

    // Closes the open frame when it is big enough (or when forced); content
    // under frame_min bytes goes out without a FRAME header.
    void commit_frame(bool force) {
        if (frame_.empty() || (!force && frame_.size() < frame_target)) return;
        if (frame_.size() >= frame_min) {
            out_.push_back(FRAME);
            append_le<std::uint64_t>(out_, frame_.size());
        }
        out_.insert(out_.end(), frame_.begin(), frame_.end());
        frame_.clear();
    }

    Result<void> save(const ConfigValue& v, int depth) {
        if (depth > max_depth) return fail(ErrorKind::unsupported, "value nested deeper than {} levels", max_depth);
        commit_frame(false);
        switch (v.kind()) {
        case ConfigValue::Kind::none: put(NONE); break;
        case ConfigValue::Kind::boolean: put(v.as_bool() ? NEWTRUE : NEWFALSE); break;
        case ConfigValue::Kind::integer: save_int(v.as_int()); break;
        case ConfigValue::Kind::big_integer: save_long_bytes(v.big_integer().bytes); break;
        case ConfigValue::Kind::real: {
            put(BINFLOAT);
            const auto bits = std::bit_cast<std::uint64_t>(v.as_real());
            for (int i = 7; i >= 0; --i) put(static_cast<std::uint8_t>(bits >> (8 * i)));
            break;
        }
        case ConfigValue::Kind::text: save_text(v.text()); break;
        case ConfigValue::Kind::list: {
            put(EMPTY_LIST);
            put(MEMOIZE);
            const auto& items = v.list();
            if (items.size() == 1) {
                TARVIX_TRY_VOID(save(items[0], depth + 1));
                put(APPEND);
                break;
            }
            for (std::size_t at = 0; at < items.size();) {
                put(MARK);
                for (std::size_t n = 0; n < batch_size && at < items.size(); ++n, ++at)
                    TARVIX_TRY_VOID(save(items[at], depth + 1));
                put(APPENDS);
            }
            break;
        }
        case ConfigValue::Kind::map: TARVIX_TRY_VOID(save_map(v.map(), depth)); break;
        case ConfigValue::Kind::skeleton: TARVIX_TRY_VOID(save_record(v.skeleton(), depth)); break;
        }
        return ok();
    }

    Result<void> save_map(const ConfigMap& m, int depth) {
        put(EMPTY_DICT);
        put(MEMOIZE);
        auto entry = [&](std::size_t i) -> Result<void> {
            const ConfigValue& key = m.key_at(i);
            if (key.is_list() || key.is_map() || key.is_skeleton())
                return fail(ErrorKind::unsupported, "a map key must be a text or a number");
            TARVIX_TRY_VOID(save(key, depth + 1));
            return save(m.value_at(i), depth + 1);
        };
        if (m.size() == 1) {
            TARVIX_TRY_VOID(entry(0));
            put(SETITEM);
            return ok();
        }
        for (std::size_t at = 0; at < m.size();) {
            put(MARK);
            for (std::size_t n = 0; n < batch_size && at < m.size(); ++n, ++at) TARVIX_TRY_VOID(entry(at));
            put(SETITEMS);
        }
        return ok();
    }

    Result<void> save_record(const SkeletonData& s, int depth) {
        save_text(record_module);
        commit_frame(false);
        save_text(record_class);
        put(STACK_GLOBAL);
        put(MEMOIZE);
        commit_frame(false);
        put(EMPTY_TUPLE);
        put(NEWOBJ);
        put(MEMOIZE);
        auto points = [](const std::vector<Point3>& ps) {
            ConfigValue::List out;
            out.reserve(ps.size());
            for (const Point3& p : ps) out.emplace_back(ConfigValue::List{p[0], p[1], p[2]});
            return ConfigValue(std::move(out));
        };
        ConfigMap state;
        state.set("calculate_height", s.calculate_height);
        state.set("skeleton_positions", points(s.skeleton_positions));
        state.set("foot_vertex_positions", points(s.foot_vertex_positions));
        state.set("use_skeleton", s.use_skeleton);
        TARVIX_TRY_VOID(save(state, depth));
        put(BUILD);
        return ok();
    }

    void save_int(std::int64_t i) {
        if (i >= 0 && i <= 0xff) {
            put(BININT1);
            put(static_cast<std::uint8_t>(i));
        } else if (i >= 0 && i <= 0xffff) {
            put(BININT2);
            put_le(static_cast<std::uint16_t>(i));
        } else if (i >= INT32_MIN && i <= INT32_MAX) {
            put(BININT);
            put_le(static_cast<std::uint32_t>(static_cast<std::int32_t>(i)));
        } else {
            // Fewest two's complement bytes that keep the sign.
            std::vector<std::uint8_t> bytes;
            for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(i) >> (8 * b)));
            while (bytes.size() > 1) {
                const std::uint8_t top = bytes.back();
                const bool next_negative = (bytes[bytes.size() - 2] & 0x80) != 0;
                if ((top == 0x00 && !next_negative) || (top == 0xff && next_negative)) bytes.pop_back();
                else break;
            }
            save_long_bytes(bytes);
        }
    }

    void save_long_bytes(const std::vector<std::uint8_t>& bytes) {
        if (bytes.size() < 256) {
            put(LONG1);
            put(static_cast<std::uint8_t>(bytes.size()));
        } else {
            put(LONG4);
            put_le(static_cast<std::uint32_t>(bytes.size()));
        }
        put_bytes(bytes.data(), bytes.size());
    }

    void save_text(std::string_view s) {
        const std::size_t n = s.size();
        if (n <= 0xff) {
            put(SHORT_BINUNICODE);
            put(static_cast<std::uint8_t>(n));
            put_bytes(s.data(), n);
        } else {
            std::vector<std::uint8_t> header;
            if (n > 0xffffffffULL) {
                header.push_back(BINUNICODE8);
                append_le<std::uint64_t>(header, n);
            } else {
                header.push_back(BINUNICODE);
                append_le(header, static_cast<std::uint32_t>(n));
            }
            if (n >= frame_target) {
                // Large texts stand outside any frame.
                commit_frame(true);
                out_.insert(out_.end(), header.begin(), header.end());
                out_.insert(out_.end(), s.begin(), s.end());
            } else {
                put_bytes(header.data(), header.size());
                put_bytes(s.data(), n);
            }
        }
        put(MEMOIZE);
    }

    std::vector<std::uint8_t> out_;
    std::vector<std::uint8_t> frame_;
};

// ---- reader ----------------------------------------------------------------

// Rough memory a value takes, to bound what the data may build, copies made
// through memo references included.
constexpr std::size_t node_cost = 64;
constexpr std::size_t max_total_cost = std::size_t{96} << 20;
// Marks and tuples cost one byte and hold no value, so the cost bound does
// not see them. Our own pickles stack at most 64 levels of a mark and a batch
// of 1000 entries (2000 items), about 128k items.
constexpr std::size_t max_stack = std::size_t{1} << 18;

constexpr std::size_t no_node = std::numeric_limits<std::size_t>::max();

// A value on the stack, in a container or in the memo: a plain value, or one
// of the reader's containers. Containers stay in the reader while it runs, so
// a memo reference shares the container itself and sees what is added to it
// after the reference, as the writer's own objects did; the value is copied
// out whole at STOP.
struct Ref {
    ConfigValue scalar;  // when node is no_node
    std::size_t node = no_node;
};

struct Node {
    enum class Kind { list, map, record } kind = Kind::list;
    std::vector<Ref> items;         // list elements, or map values
    std::vector<ConfigValue> keys;  // map keys, beside their values
    SkeletonData record;
    std::size_t slots = 0;  // how many container entries refer to it
    // A map's keys by their equality form (equality_form), to the index of
    // each in keys: a walk over the keys at each insert made a map of n keys
    // cost n squared comparisons.
    std::unordered_map<std::string, std::size_t> key_index;
};

// A key's form for the index: two keys have the same form exactly when they
// are equal as ConfigValues (numbers by value across their kinds, so 1, 1.0
// and True are one key); nullopt for a key equal to no other (NaN).
std::optional<std::string> equality_form(const ConfigValue& key) {
    const auto tagged = [](char tag, const void* bytes, std::size_t size) {
        std::string form(1, tag);
        form.append(static_cast<const char*>(bytes), size);
        return form;
    };
    const auto whole = [&](std::int64_t i) { return tagged('i', &i, sizeof i); };
    switch (key.kind()) {
        case ConfigValue::Kind::boolean:
        case ConfigValue::Kind::integer: return whole(key.to_int());
        case ConfigValue::Kind::real: {
            const double d = key.as_real();
            if (std::isnan(d)) return std::nullopt;
            // Every double at or beyond +-2^63 lies outside the int64 range.
            constexpr double two63 = 9223372036854775808.0;
            if (d == std::floor(d) && d >= -two63 && d < two63) return whole(static_cast<std::int64_t>(d));
            return tagged('r', &d, sizeof d);  // not whole: equal only to the same double
        }
        case ConfigValue::Kind::big_integer: {
            const auto& bytes = key.big_integer().bytes;
            return tagged('b', bytes.data(), bytes.size());
        }
        case ConfigValue::Kind::text: return tagged('t', key.text().data(), key.text().size());
        default: return std::string(1, 'n');  // None (containers are never keys)
    }
}

struct Item {
    enum class Tag { value, mark, class_ref, empty_tuple } tag = Tag::value;
    Ref ref;
};

std::size_t scalar_cost(const ConfigValue& v) {
    if (v.is_text()) return node_cost + v.text().size();
    if (v.is_big_integer()) return node_cost + v.big_integer().bytes.size();
    return node_cost;
}

const char* opcode_name(std::uint8_t op) {
    switch (op) {
    case 0x63: return "GLOBAL";
    case 0x93: return "STACK_GLOBAL";
    case 0x52: return "REDUCE";
    case 0x62: return "BUILD";
    case 0x69: return "INST";
    case 0x6F: return "OBJ";
    case 0x81: return "NEWOBJ";
    case 0x92: return "NEWOBJ_EX";
    case 0x82: return "EXT1";
    case 0x83: return "EXT2";
    case 0x84: return "EXT4";
    case 0x50: return "PERSID";
    case 0x51: return "BINPERSID";
    default: return nullptr;
    }
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    Result<ConfigValue> run() {
        while (true) {
            op_at_ = pos_;
            if (stack_.size() > max_stack) return Error(ErrorKind::limit_exceeded, "the data stacks too many items", op_at_);
            TARVIX_TRY(const std::uint8_t op, byte());
            if (op == STOP) {
                if (stack_.empty()) return damaged("STOP with an empty stack");
                if (stack_.back().tag != Item::Tag::value) return damaged("STOP without a value on top");
                return copy_out(stack_.back().ref, true);
            }
            TARVIX_TRY_VOID(step(op));
        }
    }

private:
    Error damaged(std::string message) const { return Error(ErrorKind::malformed, std::move(message), op_at_); }
    Error too_deep() const {
        return Error(ErrorKind::limit_exceeded, fmt::format("nesting deeper than {} levels", max_depth), op_at_);
    }

    Result<void> need(std::uint64_t n) const {
        if (n > data_.size() - pos_) return Error(ErrorKind::truncated, "the data ends inside an operand", op_at_);
        return ok();
    }
    Result<std::uint8_t> byte() {
        if (pos_ >= data_.size()) return Error(ErrorKind::truncated, "the data ends before STOP", pos_);
        return data_[pos_++];
    }
    template <typename T>
    Result<T> le() {
        TARVIX_TRY_VOID(need(sizeof(T)));
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t{data_[pos_ + i]} << (8 * i);
        pos_ += sizeof(T);
        return static_cast<T>(v);
    }

    Result<void> charge(std::size_t cost) {
        total_cost_ += cost;
        if (total_cost_ > max_total_cost) return Error(ErrorKind::limit_exceeded, "the data builds too large a value", op_at_);
        return ok();
    }
    Result<void> push_scalar(ConfigValue v) {
        TARVIX_TRY_VOID(charge(scalar_cost(v)));
        stack_.push_back(Item{Item::Tag::value, Ref{std::move(v), no_node}});
        return ok();
    }
    Result<void> push_node(Node::Kind kind, std::size_t cost) {
        TARVIX_TRY_VOID(charge(cost));
        nodes_.push_back(Node{kind, {}, {}, {}, 0, {}});
        stack_.push_back(Item{Item::Tag::value, Ref{{}, nodes_.size() - 1}});
        return ok();
    }

    Result<Item> pop_value() {
        if (stack_.empty()) return damaged("pop from an empty stack");
        if (stack_.back().tag != Item::Tag::value) return damaged("a value was expected on the stack");
        Item it = std::move(stack_.back());
        stack_.pop_back();
        return it;
    }

    // The container of `kind` that the stack item at `at` refers to, or no_node.
    std::size_t container_at(std::size_t at, Node::Kind kind) const {
        const Item& it = stack_[at];
        if (it.tag != Item::Tag::value || it.ref.node == no_node || nodes_[it.ref.node].kind != kind) return no_node;
        return it.ref.node;
    }

    // Index of the topmost mark.
    Result<std::size_t> last_mark() const {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (stack_[i].tag == Item::Tag::mark) return i;
        }
        return damaged("no MARK on the stack");
    }

    void put_in(Node& container, Ref child) {
        if (child.node != no_node) ++nodes_[child.node].slots;
        container.items.push_back(std::move(child));
    }

    Result<void> add_entry(std::size_t map, Ref key, Ref value) {
        if (key.node != no_node) return damaged("a map key that is not a text or a number");
        Node& m = nodes_[map];
        std::optional<std::string> form = equality_form(key.scalar);
        if (form) {
            if (const auto it = m.key_index.find(*form); it != m.key_index.end()) {
                // The later value wins; the first key stays.
                const std::size_t i = it->second;
                if (m.items[i].node != no_node) --nodes_[m.items[i].node].slots;
                if (value.node != no_node) ++nodes_[value.node].slots;
                m.items[i] = std::move(value);
                return ok();
            }
            TARVIX_TRY_VOID(charge(node_cost + form->size()));
            m.key_index.emplace(std::move(*form), m.keys.size());
        }
        m.keys.push_back(std::move(key.scalar));
        put_in(m, std::move(value));
        return ok();
    }

    Result<void> text(std::uint64_t n) {
        TARVIX_TRY_VOID(need(n));
        const std::uint8_t* p = data_.data() + pos_;
        if (!utf8::is_valid({p, static_cast<std::size_t>(n)})) return damaged("a text that is not valid UTF-8");
        pos_ += static_cast<std::size_t>(n);
        return push_scalar(std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)));
    }

    Result<void> long_int(std::uint64_t n) {
        TARVIX_TRY_VOID(need(n));
        std::vector<std::uint8_t> bytes(data_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                        data_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
        pos_ += static_cast<std::size_t>(n);
        if (bytes.empty()) return push_scalar(std::int64_t{0});
        while (bytes.size() > 1) {
            const std::uint8_t top = bytes.back();
            const bool next_negative = (bytes[bytes.size() - 2] & 0x80) != 0;
            if ((top == 0x00 && !next_negative) || (top == 0xff && next_negative)) bytes.pop_back();
            else break;
        }
        if (bytes.size() <= 8) {
            const bool negative = (bytes.back() & 0x80) != 0;
            std::uint64_t v = negative ? ~std::uint64_t{0} : 0;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                v &= ~(std::uint64_t{0xff} << (8 * i));
                v |= std::uint64_t{bytes[i]} << (8 * i);
            }
            return push_scalar(static_cast<std::int64_t>(v));
        }
        return push_scalar(BigInteger{std::move(bytes)});
    }

    // A plain value in the memo or pushed from it is a copy; a container is shared.
    Result<void> memo_get(std::uint64_t index) {
        if (index >= memo_.size()) return damaged(fmt::format("memo index {} was never stored", index));
        const Item& m = memo_[static_cast<std::size_t>(index)];
        if (m.tag == Item::Tag::value && m.ref.node == no_node) TARVIX_TRY_VOID(charge(scalar_cost(m.ref.scalar)));
        stack_.push_back(m);
        return ok();
    }

    // ---- copying a value out of the reader's containers

    struct Built {
        ConfigValue value;
        std::size_t cost = 0;
        int depth = 0;  // container levels
    };
    struct Copying {
        std::set<std::size_t> open;           // containers being copied: one met again holds itself
        std::map<std::size_t, Built> shared;  // containers with several entries referring to them, copied once
    };

    // At STOP the containers are needed no more, and what only one entry refers
    // to is moved out rather than copied.
    Result<ConfigValue> copy_out(const Ref& ref, bool last = false) {
        Copying c;
        TARVIX_TRY(Built b, copy(ref, 1, c, last));
        return std::move(b.value);
    }

    // `level` is the nesting level `ref` stands at (1 for the whole value).
    Result<Built> copy(const Ref& ref, int level, Copying& c, bool last) {
        if (ref.node == no_node) {
            const std::size_t cost = scalar_cost(ref.scalar);
            TARVIX_TRY_VOID(charge(cost));
            return Built{ref.scalar, cost, 0};
        }
        if (auto done = c.shared.find(ref.node); done != c.shared.end()) {
            if (level - 1 + done->second.depth > max_depth) return too_deep();
            TARVIX_TRY_VOID(charge(done->second.cost));
            return done->second;
        }
        if (c.open.count(ref.node) != 0) return damaged("a list or map that holds itself");
        Node& n = nodes_[ref.node];
        const bool shared = n.slots > 1;
        const bool take = last && !shared;
        Built out;
        out.depth = n.kind == Node::Kind::record ? 3 : 1;
        if (level - 1 + out.depth > max_depth) return too_deep();
        out.cost = n.kind == Node::Kind::record ? 4 * node_cost : node_cost;
        TARVIX_TRY_VOID(charge(out.cost));
        c.open.insert(ref.node);
        auto element = [&](Ref& item) -> Result<Built> {
            if (take && item.node == no_node) {
                const std::size_t cost = scalar_cost(item.scalar);
                TARVIX_TRY_VOID(charge(cost));
                return Built{std::move(item.scalar), cost, 0};
            }
            return copy(item, level + 1, c, last);
        };
        switch (n.kind) {
        case Node::Kind::record: out.value = n.record; break;
        case Node::Kind::list: {
            ConfigValue::List list;
            list.reserve(n.items.size());
            for (Ref& item : n.items) {
                TARVIX_TRY(Built e, element(item));
                out.depth = std::max(out.depth, e.depth + 1);
                out.cost += e.cost;
                list.push_back(std::move(e.value));
            }
            out.value = std::move(list);
            break;
        }
        case Node::Kind::map: {
            // Keys were made unique as the entries came in.
            ConfigMap map;
            for (std::size_t i = 0; i < n.keys.size(); ++i) {
                const std::size_t key_cost = scalar_cost(n.keys[i]);
                TARVIX_TRY_VOID(charge(key_cost));
                TARVIX_TRY(Built e, element(n.items[i]));
                out.depth = std::max(out.depth, e.depth + 1);
                out.cost += key_cost + e.cost;
                map.append_new(take ? std::move(n.keys[i]) : n.keys[i], std::move(e.value));
            }
            out.value = std::move(map);
            break;
        }
        }
        c.open.erase(ref.node);
        if (shared) c.shared.emplace(ref.node, out);
        return out;
    }

    // ---- the skeleton record

    Result<void> build_record(const Item& state) {
        const std::size_t target = stack_.empty() ? no_node : container_at(stack_.size() - 1, Node::Kind::record);
        if (target == no_node) return damaged("BUILD on something other than the skeleton record");
        if (state.ref.node == no_node || nodes_[state.ref.node].kind != Node::Kind::map)
            return damaged("BUILD with a state that is not a map");
        // The field names first: a state of other names is refused before anything is copied.
        const Node& fields = nodes_[state.ref.node];
        for (const ConfigValue& key : fields.keys) {
            const std::string_view name = key.is_text() ? std::string_view(key.text()) : std::string_view();
            if (name != "calculate_height" && name != "skeleton_positions" && name != "foot_vertex_positions" &&
                name != "use_skeleton")
                return damaged("BUILD state names a field the skeleton record does not have");
        }
        TARVIX_TRY(const ConfigValue copied, copy_out(state.ref));
        SkeletonData record = nodes_[target].record;
        const ConfigMap& m = copied.map();
        auto points = [&](const ConfigValue& v, std::vector<Point3>& out) -> Result<void> {
            if (!v.is_list()) return damaged("skeleton points that are not a list");
            out.clear();
            for (const ConfigValue& p : v.list()) {
                if (!p.is_list() || p.list().size() != 3) return damaged("a skeleton point that is not three numbers");
                Point3 xyz{};
                for (std::size_t i = 0; i < 3; ++i) {
                    const ConfigValue& c = p.list()[i];
                    if (!c.is_int() && !c.is_real()) return damaged("a skeleton point that is not three numbers");
                    xyz[i] = c.to_double();
                }
                out.push_back(xyz);
            }
            return ok();
        };
        for (std::size_t i = 0; i < m.size(); ++i) {
            const std::string_view name = m.key_at(i).text();
            const ConfigValue& v = m.value_at(i);
            if (name == "calculate_height") {
                if (!v.is_int() && !v.is_real()) return damaged("calculate_height is not a number");
                record.calculate_height = v.to_double();
            } else if (name == "skeleton_positions") {
                TARVIX_TRY_VOID(points(v, record.skeleton_positions));
            } else if (name == "foot_vertex_positions") {
                TARVIX_TRY_VOID(points(v, record.foot_vertex_positions));
            } else {
                if (!v.is_bool()) return damaged("use_skeleton is not a boolean");
                record.use_skeleton = v.as_bool();
            }
        }
        nodes_[target].record = std::move(record);
        return ok();
    }

    Result<void> step(std::uint8_t op) {
        switch (op) {
        case PROTO: {
            TARVIX_TRY(const std::uint8_t proto, le<std::uint8_t>());
            if (proto > 4) return Error(ErrorKind::unsupported, fmt::format("pickle protocol {} is not supported", proto), op_at_);
            return ok();
        }
        case FRAME: {
            TARVIX_TRY(const std::uint64_t n, le<std::uint64_t>());
            if (n > data_.size() - pos_) return Error(ErrorKind::truncated, "a frame runs past the end of the data", op_at_);
            return ok();
        }
        case MEMOIZE: {
            if (stack_.empty() || stack_.back().tag == Item::Tag::mark) return damaged("MEMOIZE without a value");
            const Item& top = stack_.back();
            if (top.tag == Item::Tag::value && top.ref.node == no_node) TARVIX_TRY_VOID(charge(scalar_cost(top.ref.scalar)));
            memo_.push_back(top);
            return ok();
        }
        case BINGET: {
            TARVIX_TRY(const std::uint8_t i, le<std::uint8_t>());
            return memo_get(i);
        }
        case LONG_BINGET: {
            TARVIX_TRY(const std::uint32_t i, le<std::uint32_t>());
            return memo_get(i);
        }
        case MARK: stack_.push_back(Item{Item::Tag::mark, {}}); return ok();
        case EMPTY_DICT: return push_node(Node::Kind::map, node_cost);
        case EMPTY_LIST: return push_node(Node::Kind::list, node_cost);
        case SETITEM: {
            TARVIX_TRY(Item value, pop_value());
            TARVIX_TRY(Item key, pop_value());
            const std::size_t map = stack_.empty() ? no_node : container_at(stack_.size() - 1, Node::Kind::map);
            if (map == no_node) return damaged("SETITEM without a map below");
            return add_entry(map, std::move(key.ref), std::move(value.ref));
        }
        case SETITEMS: {
            TARVIX_TRY(const std::size_t mark, last_mark());
            const std::size_t map = mark == 0 ? no_node : container_at(mark - 1, Node::Kind::map);
            if (map == no_node) return damaged("SETITEMS without a map below");
            if ((stack_.size() - mark - 1) % 2 != 0) return damaged("SETITEMS with an odd number of values");
            for (std::size_t i = mark + 1; i < stack_.size(); ++i) {
                if (stack_[i].tag != Item::Tag::value) return damaged("SETITEMS over something that is not a value");
            }
            for (std::size_t i = mark + 1; i < stack_.size(); i += 2)
                TARVIX_TRY_VOID(add_entry(map, std::move(stack_[i].ref), std::move(stack_[i + 1].ref)));
            stack_.resize(mark);
            return ok();
        }
        case APPEND: {
            TARVIX_TRY(Item value, pop_value());
            const std::size_t list = stack_.empty() ? no_node : container_at(stack_.size() - 1, Node::Kind::list);
            if (list == no_node) return damaged("APPEND without a list below");
            put_in(nodes_[list], std::move(value.ref));
            return ok();
        }
        case APPENDS: {
            TARVIX_TRY(const std::size_t mark, last_mark());
            const std::size_t list = mark == 0 ? no_node : container_at(mark - 1, Node::Kind::list);
            if (list == no_node) return damaged("APPENDS without a list below");
            for (std::size_t i = mark + 1; i < stack_.size(); ++i) {
                if (stack_[i].tag != Item::Tag::value) return damaged("APPENDS over something that is not a value");
            }
            for (std::size_t i = mark + 1; i < stack_.size(); ++i) put_in(nodes_[list], std::move(stack_[i].ref));
            stack_.resize(mark);
            return ok();
        }
        case NONE: return push_scalar(ConfigValue());
        case NEWTRUE: return push_scalar(true);
        case NEWFALSE: return push_scalar(false);
        case BININT1: {
            TARVIX_TRY(const std::uint8_t v, le<std::uint8_t>());
            return push_scalar(std::int64_t{v});
        }
        case BININT2: {
            TARVIX_TRY(const std::uint16_t v, le<std::uint16_t>());
            return push_scalar(std::int64_t{v});
        }
        case BININT: {
            TARVIX_TRY(const std::uint32_t v, le<std::uint32_t>());
            return push_scalar(std::int64_t{static_cast<std::int32_t>(v)});
        }
        case LONG1: {
            TARVIX_TRY(const std::uint8_t n, le<std::uint8_t>());
            return long_int(n);
        }
        case LONG4: {
            TARVIX_TRY(const std::uint32_t n, le<std::uint32_t>());
            if (static_cast<std::int32_t>(n) < 0) return damaged("LONG4 with a negative byte count");
            return long_int(n);
        }
        case BINFLOAT: {
            TARVIX_TRY_VOID(need(8));
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) bits = (bits << 8) | data_[pos_ + static_cast<std::size_t>(i)];
            pos_ += 8;
            return push_scalar(std::bit_cast<double>(bits));
        }
        case SHORT_BINUNICODE: {
            TARVIX_TRY(const std::uint8_t n, le<std::uint8_t>());
            return text(n);
        }
        case BINUNICODE: {
            TARVIX_TRY(const std::uint32_t n, le<std::uint32_t>());
            return text(n);
        }
        case BINUNICODE8: {
            TARVIX_TRY(const std::uint64_t n, le<std::uint64_t>());
            return text(n);
        }
        case STACK_GLOBAL: {
            TARVIX_TRY(Item name, pop_value());
            TARVIX_TRY(Item module, pop_value());
            const ConfigValue& m = module.ref.scalar;
            const ConfigValue& n = name.ref.scalar;
            if (module.ref.node != no_node || name.ref.node != no_node || !m.is_text() || !n.is_text() ||
                m.text() != record_module || n.text() != record_class)
                return Error(ErrorKind::unsupported, "a class reference to something other than the skeleton record", op_at_);
            TARVIX_TRY_VOID(charge(node_cost));
            stack_.push_back(Item{Item::Tag::class_ref, {}});
            return ok();
        }
        case EMPTY_TUPLE:
            TARVIX_TRY_VOID(charge(node_cost));
            stack_.push_back(Item{Item::Tag::empty_tuple, {}});
            return ok();
        case NEWOBJ: {
            if (stack_.size() < 2 || stack_.back().tag != Item::Tag::empty_tuple ||
                stack_[stack_.size() - 2].tag != Item::Tag::class_ref)
                return Error(ErrorKind::unsupported, "NEWOBJ other than the skeleton record without arguments", op_at_);
            stack_.resize(stack_.size() - 2);
            return push_node(Node::Kind::record, node_cost * 4);
        }
        case BUILD: {
            TARVIX_TRY(Item state, pop_value());
            return build_record(state);
        }
        default: break;
        }
        if (const char* name = opcode_name(op))
            return Error(ErrorKind::unsupported, fmt::format("opcode {} names or calls code and is refused", name), op_at_);
        return Error(ErrorKind::unsupported, fmt::format("unknown opcode 0x{:02X}", op), op_at_);
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::size_t op_at_ = 0;
    std::vector<Item> stack_;
    std::vector<Item> memo_;
    std::vector<Node> nodes_;
    std::size_t total_cost_ = 0;
};

}  // namespace

Result<std::vector<std::uint8_t>> write(const ConfigValue& value) { return Writer().run(value); }

Result<ConfigValue> read(std::span<const std::uint8_t> data) { return Reader(data).run(); }

}  // namespace tarvix::pickle
