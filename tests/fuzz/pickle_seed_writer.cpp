// Writes the seeds of pickle_fuzz into the folder given: one small input per
// structure the reader builds (written by the program's own writer, so they
// are what the settings files hold) and one per error it reports (put
// together opcode by opcode).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "formats/pickle.h"

namespace {

using tarvix::ConfigMap;
using tarvix::ConfigValue;
using Bytes = std::vector<std::uint8_t>;

// Set by a write that fails or a value the writer refuses. The run carries on regardless and main
// turns the flag into exit status 1 at the end, so one bad seed does not stop the others.
bool failed = false;

// Replaces a file of the same name. The stream makes no folders, so the folder must exist already.
void write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        failed = true;
    }
}

// An input put together by hand: protocol 4, then the opcodes given.
struct Ops {
    // A default only: Ops{{0x80, 5}} replaces both bytes, which is how err_protocol gets another
    // protocol number.
    Bytes bytes{0x80, 4};
    Ops& op(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    // Appends the low `size` bytes of v, lowest first, as pickle stores lengths and memo indexes:
    // le(1000, 8) gives E8 03 and six zeros. A size above 8 would shift past the width of v.
    Ops& le(std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    // SHORT_BINUNICODE has a single length byte, so s must stay within 255 bytes; 300 would be
    // written as 44 and the rest read as opcodes. Nothing is memoized here: a caller that wants
    // the text in the memo adds 0x94 itself.
    Ops& text(const std::string& s) {
        op(0x8C).op(static_cast<std::uint8_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Ops& repeat(std::uint8_t b, std::size_t n) {
        bytes.insert(bytes.end(), n, b);
        return *this;
    }
    // Kept apart from the other calls so that an input can end without STOP, as err_no_stop and
    // err_operand_cut do.
    Ops& stop() { return op('.'); }
};

// Lists inside lists, `levels` deep in all.
ConfigValue nested(int levels) {
    // The empty list is level one and each pass wraps it once more: nested(3) is [[[]]].
    ConfigValue v = ConfigValue::List{};
    for (int i = 1; i < levels; ++i) v = ConfigValue::List{std::move(v)};
    return v;
}

// A complete record: joint_count joints and 12 foot vertices, with x growing by index so that no
// two points of a list are alike.
ConfigValue record() {
    tarvix::SkeletonData s;
    s.calculate_height = 1.62;
    for (int i = 0; i < tarvix::SkeletonData::joint_count; ++i) s.skeleton_positions.push_back({0.1 * i, 1.0, -0.5});
    for (int i = 0; i < 12; ++i) s.foot_vertex_positions.push_back({0.05 * i, 0.0, 0.25});
    s.use_skeleton = true;
    return s;
}

// The state of a skeleton record, `state` being the opcodes of its map.
Ops record_with(const std::function<void(Ops&)>& state) {
    Ops o;
    // STACK_GLOBAL takes the two texts as module and class, then EMPTY_TUPLE and NEWOBJ make the
    // object without arguments. BUILD (0x62) then applies what lies on top of the stack, so
    // `state` must leave exactly one value there.
    o.text("common.config").text("SkeletonData").op(0x93).op(0x29).op(0x81);
    state(o);
    o.op(0x62).stop();
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";

    // ---- what the writer writes
    const auto written = [&](const char* name, const ConfigValue& value) {
        // A refused value leaves no file for its name, only a message and the flag.
        auto bytes = tarvix::pickle::write(value);
        if (!bytes) {
            std::fprintf(stderr, "%s: %s\n", name, bytes.error().message.c_str());
            failed = true;
            return;
        }
        write(dir + name, *bytes);
    };
    const std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
    const std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();
    written("scalars", ConfigValue::List{nullptr, true, false, 0.5, -0.0, 1e300, std::nan(""), HUGE_VAL});
    // The values sit on both sides of the widths of pickle's integer opcodes: one byte up to 255,
    // two up to 65535, then four signed. INT32_MAX is widened before the addition, which would
    // overflow in int.
    written("integers", ConfigValue::List{0, 255, 256, 65535, 65536, -1, std::int64_t{INT32_MIN},
                                          std::int64_t{INT32_MAX} + 1, i64_min, i64_max});
    // Beyond 64 bits: LONG1, and LONG4 from 256 bytes on.
    Bytes wide(9, 0x11), widest(300, 0x22);
    // With this byte the number is 301 bytes long, too many for LONG1's one-byte count. Pickle's
    // long integers are little-endian two's complement, so the last byte carries the sign, and
    // 0x01 keeps it positive.
    widest.push_back(0x01);
    written("big_integers", ConfigValue::List{tarvix::BigInteger{wide}, tarvix::BigInteger{widest}});
    // Texts of one length byte, of four, and one past a frame's size (written outside the frames).
    written("texts", ConfigValue::List{"", "short", std::string(300, 'x'), "\xe6\x97\xa5\xe6\x9c\xac",
                                       std::string(70 * 1024, 'y')});
    ConfigMap keys{{1, "one"}, {2.5, "two and a half"}, {"text", "t"}, {true, "is one"}, {nullptr, "none"},
                   {tarvix::BigInteger{wide}, "wide"}};
    written("map_keys", keys);
    // More than one batch of APPENDS and of SETITEMS.
    ConfigValue::List many;
    ConfigMap many_keys;
    // Python's own pickler puts 1000 items in a batch, by which 1500 makes two.
    for (int i = 0; i < 1500; ++i) {
        many.emplace_back(i);
        many_keys.set(i, i % 7);
    }
    written("batches", ConfigValue::List{many, many_keys});
    // Goes exactly to the limit; err_too_deep goes one level past it.
    written("nested_deepest", nested(tarvix::pickle::max_depth));
    written("skeleton_record", ConfigMap{{"skeleton", record()}});
    written("settings_like", ConfigMap{{"basic", ConfigMap{{"language", "en_US"}, {"volume", 0.8}}},
                                       {"nodes", ConfigMap{{"3", 4}, {"7", 11}}}});

    // ---- put together by hand: what the writer never writes but the reader takes
    // One list twice in another, through the memo.
    write(dir + "memo_shared", Ops().op(']').op(0x94).op(']').op('h').le(0, 1).op('a').op('h').le(0, 1).op('a').stop().bytes);
    // LONG_BINGET fetches memo entry 0 with a four-byte index. The result is ["kept"], while the
    // first copy of the text stays below it on the stack.
    write(dir + "long_binget", Ops().text("kept").op(0x94).op(']').op(0x6A).le(0, 4).op('a').stop().bytes);
    write(dir + "setitem_append", Ops().op('}').text("k").op('K').le(1, 1).op('s').stop().bytes);
    // Reads as [-2, "ok", 0]: BININT is signed, BINUNICODE8 has an eight-byte length, and a LONG1
    // of no bytes is zero.
    write(dir + "binint_binunicode8", Ops().op(']').op('(').op('J').le(0xfffffffe, 4).op(0x8D).le(2, 8).op('o').op('k')
                                          .op(0x8A).le(0, 1).op('e').stop().bytes);
    Bytes framed{0x80, 4, 0x95};
    // The frame length, eight bytes with the lowest first: 3 covers exactly K, 7 and the STOP.
    for (int i = 0; i < 8; ++i) framed.push_back(i == 0 ? 3 : 0);
    framed.insert(framed.end(), {'K', 7, '.'});
    write(dir + "framed", framed);

    // ---- one per error
    struct Damaged {
        const char* name;
        Bytes bytes;
    };
    Ops deep;
    // One list more than the limit, then one append fewer than there are lists, folding each into
    // the one below. With a limit of 3, four lists and three appends leave one list four levels
    // deep.
    for (int i = 0; i <= tarvix::pickle::max_depth; ++i) deep.op(']');
    for (int i = 0; i < tarvix::pickle::max_depth; ++i) deep.op('a');
    deep.stop();
    // A list one level short of the limit, in a list and (through the memo)
    // one level further down in it: copied once, met again too deep.
    Ops deep_shared;
    // With a limit of 4: four lists and two appends leave the outer list and a three-level one,
    // which is memoized. Appended directly it ends at level 4; fetched again inside a new list it
    // ends at level 5.
    deep_shared.op(']');
    for (int i = 1; i < tarvix::pickle::max_depth; ++i) deep_shared.op(']');
    for (int i = 2; i < tarvix::pickle::max_depth; ++i) deep_shared.op('a');
    deep_shared.op(0x94).op('a').op(']').op('h').le(0, 1).op('a').op('a').stop();
    // A large text copied out again and again through the memo.
    Ops costly;
    // About 64 KB of input stands for 2001 texts of 60 KiB, some 117 MiB if each is copied.
    costly.op(']').op('X').le(60 * 1024, 4).repeat('z', 60 * 1024).op(0x94).op('a').op('(');
    for (int i = 0; i < 2000; ++i) costly.op('h').le(0, 1);
    costly.op('e').stop();
    // Each input is sound up to the spot its name tells of, so an opcode added before that spot
    // can make it stop at another error. In err_text_not_utf8 the two bytes come out as C3 FF, a
    // lead byte without its continuation.
    const std::vector<Damaged> damaged = {
        {"err_empty", {}},
        {"err_protocol", Ops{{0x80, 5}}.op('N').stop().bytes},
        {"err_frame_past_end", Ops().op(0x95).le(1000, 8).op('N').stop().bytes},
        {"err_operand_cut", Ops().op('J').le(1, 2).bytes},
        {"err_no_stop", Ops().op('N').bytes},
        {"err_stop_empty", Ops().stop().bytes},
        {"err_stop_on_mark", Ops().op('(').stop().bytes},
        {"err_memoize_nothing", Ops().op(0x94).stop().bytes},
        {"err_memo_unknown", Ops().op('h').le(3, 1).stop().bytes},
        {"err_pop_empty", Ops().op('a').stop().bytes},
        {"err_pop_mark", Ops().op(']').op('(').op('a').stop().bytes},
        {"err_no_mark", Ops().op(']').op('e').stop().bytes},
        {"err_setitem_no_map", Ops().op(']').text("k").op('N').op('s').stop().bytes},
        {"err_setitems_no_map", Ops().op(']').op('(').text("k").op('N').op('u').stop().bytes},
        {"err_setitems_odd", Ops().op('}').op('(').text("k").op('u').stop().bytes},
        {"err_setitems_mark", Ops().op('}').op('(').op(0x29).op('N').op('u').stop().bytes},
        {"err_append_no_list", Ops().op('}').op('N').op('a').stop().bytes},
        {"err_appends_no_list", Ops().op('}').op('(').op('N').op('e').stop().bytes},
        {"err_appends_mark", Ops().op(']').op('(').op(0x29).op('e').stop().bytes},
        {"err_key_container", Ops().op('}').op(']').op('N').op('s').stop().bytes},
        {"err_text_not_utf8", Ops().op(0x8C).le(2, 1).le(0xffc3, 2).stop().bytes},
        {"err_long4_negative", Ops().op(0x8B).le(0xffffffff, 4).stop().bytes},
        {"err_text_past_end", Ops().op('X').le(100, 4).op('a').stop().bytes},
        {"err_class_other", Ops().text("os").text("system").op(0x93).stop().bytes},
        {"err_newobj_other", Ops().op(']').op(0x29).op(0x81).stop().bytes},
        {"err_build_not_record", Ops().op(']').op('}').op('b').stop().bytes},
        {"err_build_state_not_map", record_with([](Ops& o) { o.op(']'); }).bytes},
        {"err_build_unknown_field", record_with([](Ops& o) { o.op('}').text("height").op('N').op('s'); }).bytes},
        {"err_build_points_not_list",
         record_with([](Ops& o) { o.op('}').text("skeleton_positions").op('N').op('s'); }).bytes},
        {"err_build_point_short",
         record_with([](Ops& o) { o.op('}').text("foot_vertex_positions").op(']').op(']').op('K').le(1, 1).op('a').op('a').op('s'); })
             .bytes},
        {"err_build_point_text",
         record_with([](Ops& o) {
             // The point has its three coordinates, unlike the one in err_build_point_short, so
             // only the kind of the first is wrong.
             o.op('}').text("skeleton_positions").op(']').op(']').op('(').text("x").op('K').le(1, 1).op('K').le(2, 1);
             // APPENDS fills the point, APPEND puts it into the list of positions, and SETITEM
             // stores that list under the field's name.
             o.op('e').op('a').op('s');
         }).bytes},
        {"err_build_height", record_with([](Ops& o) { o.op('}').text("calculate_height").text("tall").op('s'); }).bytes},
        {"err_build_use_skeleton", record_with([](Ops& o) { o.op('}').text("use_skeleton").op('K').le(1, 1).op('s'); }).bytes},
        {"err_calls_code", Ops().op('c').bytes},
        {"err_unknown_opcode", Ops().op(0xff).bytes},
        {"err_holds_itself", Ops().op(']').op(0x94).op('h').le(0, 1).op('a').stop().bytes},
        {"err_too_deep", deep.bytes},
        {"err_too_deep_shared", deep_shared.bytes},
        {"err_too_costly", costly.bytes},
        {"err_too_many_items", Ops().repeat('(', (std::size_t{1} << 18) + 2).bytes},
    };
    for (const Damaged& d : damaged) write(dir + d.name, d.bytes);
    return failed ? 1 : 0;
}
