// The 56 engine functions and the control API, exported with C linkage.
// Each engine call records its arguments (zelvo_sim.h) and works on the
// world under the engine's lock; answers are copied to the caller's storage
// after the lock is released, since `alloc` is the program's code.
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "formats/zelvo_fb/builders.h"
#include "sim_control.h"
#include "sim_outputs.h"
#include "sim_presence.h"
#include "sim_world.h"
#include "zelvo_sim.h"

#if defined(_WIN32)
// Puts the functions in the DLL's export table, so that a program can find them by name.
#define ZELVO_SIM_EXPORT __declspec(dllexport)
#else
// Keeps the functions visible even when the library is built with hidden symbols by default.
#define ZELVO_SIM_EXPORT __attribute__((visibility("default")))
#endif

using namespace zelvo_sim;

namespace {

constexpr std::uint64_t kDefaultSeed = 0x5EEDULL;
// Rows answered by zelvo_get_hist() when the caller passes a negative length.
constexpr int kDefaultHistoryRows = 60;
// Upper limit on the rows of one history answer, whatever length is asked for.
constexpr int kMaxHistoryRows = 3600;

// Guards `g_current` and `g_seed`. Where both are needed it is taken before an engine's own lock;
// keep that order, since the reverse could deadlock with with_current().
std::mutex g_registry_lock;
// The instance created last. Older ones keep working through their handles, but the control API no
// longer reaches them.
SimEngine* g_current = nullptr;
// Read when an instance is created, so a change affects the next engine and not the running one.
std::uint64_t g_seed = kDefaultSeed;

// The instance the control API acts on; kept alive by holding the registry lock.
template <typename Fn>
auto with_current(Fn&& fn) -> decltype(fn(std::declval<SimEngine&>())) {
    // Held while `fn` runs, which keeps the instance from being destroyed meanwhile. The mutex is
    // not recursive, so `fn` must not call another function that goes through with_current() or
    // takes this lock.
    std::lock_guard guard(g_registry_lock);
    // The cast gives the code in `fn`'s own return type: zelvo_sim_now() answers it as a double,
    // the counters as a 64-bit integer.
    if (!g_current) return static_cast<decltype(fn(std::declval<SimEngine&>()))>(ZELVO_SIM_NO_ENGINE);
    return fn(*g_current);
}

// A handle is the engine's address. It must come from init_zelvo_worker() and not have been
// destroyed yet; nothing is checked here, not even null.
SimEngine& engine(zelvo_handle h) { return *reinterpret_cast<SimEngine*>(h); }

}  // namespace

namespace zelvo_sim {
// The world of the instance the control API acts on, under its lock (wearer.cpp).
int32_t with_current_world(const std::function<int32_t(const World&)>& fn) {
    // `fn` runs with both the registry's and the engine's lock held, so it must take neither and
    // should be brief: the frame thread waits for the world meanwhile.
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        return fn(e.world);
    });
}
// The same for changing it (sim_motion.cpp).
int32_t with_current_world_mut(const std::function<int32_t(World&)>& fn) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        return fn(e.world);
    });
}
}  // namespace zelvo_sim

namespace {

// Packs a call's arguments into bytes that zelvo_sim_last_call() hands back. Integers and doubles
// are a tag byte and 8 raw bytes; a block is 'b', a 4-byte length and its content, all in the
// machine's byte order. For example, i(1).d(2.0) takes 18 bytes and a block of 3 bytes takes 8.
// Values carry no names, so whoever reads them relies on the order in which the call added them.
class ArgRecord {
public:
    ArgRecord& i(std::int64_t v) { return put('i', &v, 8); }
    ArgRecord& d(double v) { return put('d', &v, 8); }
    ArgRecord& b(const void* data, std::size_t size) {
        bytes_.push_back('b');
        const auto n = static_cast<std::uint32_t>(size);
        append(&n, 4);
        // A null pointer is allowed with size 0 and leaves just the tag and a zero length.
        if (size) append(data, size);
        return *this;
    }
    // Saved under the engine's lock.
    void save(World& world, const char* function) {
        auto& entry = world.calls.calls[function];
        ++entry.count;
        // Moves the bytes out, so a record is saved once. The count adds up over calls, while the
        // arguments are those of the latest call alone.
        entry.last = std::move(bytes_);
    }

private:
    ArgRecord& put(char tag, const void* v, std::size_t n) {
        bytes_.push_back(static_cast<std::uint8_t>(tag));
        append(v, n);
        return *this;
    }
    void append(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    std::vector<std::uint8_t> bytes_;
};

// Takes the engine's lock itself. A function that already holds it must use ArgRecord::save()
// directly, or it would lock the same mutex twice.
void record(SimEngine& e, const char* function, ArgRecord args) {
    std::lock_guard guard(e.lock);
    args.save(e.world, function);
}

// Hands a result of any size to the caller: `alloc` is asked once for exactly `size` bytes, which
// are then filled. An empty result still calls it with 0 and needs a non-null pointer back to
// count as a value. Call this with no lock held.
int32_t give(zelvo_out out, const void* data, std::size_t size) {
    if (!out.alloc) return ZELVO_ERROR;
    std::uint8_t* storage = out.alloc(out.ctx, size);
    if (!storage) return ZELVO_ERROR;
    if (size) std::memcpy(storage, data, size);
    return ZELVO_VALUE;
}

template <typename T>
int32_t give_list(const std::vector<T>& values, T* out, std::size_t cap) {
    const std::size_t n = std::min(values.size(), cap);
    if (n && out) std::copy_n(values.begin(), n, out);
    // The full length, not the number copied: 10 values with a `cap` of 4 copy 4 and return 10, so
    // the caller can tell that its array was too small. A null `out` just asks for the length.
    return static_cast<int32_t>(values.size());
}

// Checked before a node id is used as an index or reaches a record builder.
bool valid_node(int node) { return node >= 0 && node < kTrackerCount; }

// Joins the code units byte by byte, so neither the buffer's alignment nor the machine's byte
// order matters: bytes 0x41 0x00 become 'A'. An odd last byte would be dropped, but the callers
// refuse odd sizes beforehand.
std::string utf16le_path(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    for (std::size_t k = 0; k < text.size(); ++k)
        text[k] = static_cast<char16_t>(data[2 * k] | (data[2 * k + 1] << 8));
    return QString::fromStdU16String(text).toStdString();
}

int32_t open_receiver(SimEngine& e) {
    std::lock_guard guard(e.lock);
    // Unplugged: the port is gone, as "no suitable port".
    if (!e.world.receiver.plugged) return -3;
    // Set by zelvo_sim_set_open_result() and kept until it is set back to 0. Returning here leaves
    // `open` and `pulled` as they were, and an unplugged receiver takes precedence over it.
    if (e.world.receiver.forced_open_status != 0) return e.world.receiver.forced_open_status;
    e.world.receiver.open = true;
    // Ends the frozen pose: build_frame() goes back to the pose source once the receiver is open
    // again.
    e.world.receiver.pulled = false;
    return 0;
}

// Per-node list of one value per node id; 0 for trackers that are not alive.
template <typename T, typename Fn>
int32_t per_node(SimEngine& e, const char* function, T* out, std::size_t cap, Fn&& value) {
    // Sized for every tracker up front, so the index is the node id whichever trackers are alive.
    // With only 0 and 2 alive, entry 1 is zero and entry 2 is still node 2.
    std::vector<T> values(kTrackerCount, T{});
    {
        std::lock_guard guard(e.lock);
        ArgRecord().save(e.world, function);
        // Read once, so that all values of one answer belong to the same instant.
        const double now = e.now_s();
        for (int n = 0; n < kTrackerCount; ++n)
            if (e.world.alive(n)) values[static_cast<std::size_t>(n)] = value(e.world.trackers[static_cast<std::size_t>(n)], now);
    }
    return give_list(values, out, cap);
}

// A list answer built from the world under the lock, handed out after it.
template <typename T, typename Fn>
int32_t list_answer(SimEngine& e, const char* function, T* out, std::size_t cap, Fn&& build) {
    std::vector<T> values;
    {
        std::lock_guard guard(e.lock);
        ArgRecord().save(e.world, function);
        // `build` runs under the engine's lock, so it must not call record() or anything else that
        // takes that lock.
        values = build(e.world);
    }
    return give_list(values, out, cap);
}

}  // namespace

extern "C" {

// ---- core ----

ZELVO_SIM_EXPORT zelvo_handle init_zelvo_worker(void* ctx, void* reserved, zelvo_bytes_callback usb_callback,
                                                zelvo_event_callback on_serial_exception,
                                                zelvo_bytes_callback frame_callback,
                                                zelvo_code_callback chest_double_click_callback) {
    (void)reserved;
    // Held from construction until the instance is registered, so a control call sees either the
    // previous instance or the finished new one.
    std::lock_guard guard(g_registry_lock);
    auto* e = new SimEngine(Callbacks{ctx, usb_callback, on_serial_exception, frame_callback, chest_double_click_callback},
                            g_seed);
    g_current = e;
    start_control_server_once();
    return reinterpret_cast<zelvo_handle>(e);
}

ZELVO_SIM_EXPORT int32_t destroy_zelvo_worker(zelvo_handle h) {
    // Null is refused before the handle is used. It is the one bad handle that can be recognised.
    if (!h) return -1;
    std::lock_guard guard(g_registry_lock);
    // Destroying an older instance leaves the newer one current. Destroying the current one leaves
    // none; the control API does not fall back to an older instance.
    if (g_current == &engine(h)) g_current = nullptr;
    // The registry lock makes this wait for control calls already inside with_current(). The
    // destructor then joins the frame thread, so no callback from that thread comes after this
    // function returns.
    delete &engine(h);
    return 0;
}

ZELVO_SIM_EXPORT int32_t zelvo_worker_open(zelvo_handle h) {
    record(engine(h), "zelvo_worker_open", ArgRecord());
    return open_receiver(engine(h));
}

ZELVO_SIM_EXPORT int32_t zelvo_worker_open_with_port(zelvo_handle h, const char* port) {
    const std::string name = port ? port : "";
    record(engine(h), "zelvo_worker_open_with_port", ArgRecord().b(name.data(), name.size()));
    // Compared after recording, so a refused port still shows up in the call log. A null name
    // counts as empty.
    if (name != sim_port()) return -3;
    return open_receiver(engine(h));
}

ZELVO_SIM_EXPORT int32_t zelvo_write_msg(zelvo_handle h, const uint8_t* data, size_t size) {
    SimEngine& e = engine(h);
    std::lock_guard guard(e.lock);
    ArgRecord().b(data, size).save(e.world, "zelvo_write_msg");
    if (!e.world.receiver.open) return 0;
    // A message is 36 bytes: two 0xEA, 32 bytes of payload, two 0xAF. The size is tested first,
    // which keeps the indexing within the buffer. Anything else is recorded but answered with 0
    // bytes written.
    if (size != 36 || data[0] != 0xEA || data[1] != 0xEA || data[34] != 0xAF || data[35] != 0xAF) return 0;
    std::array<std::uint8_t, 32> packet;
    std::memcpy(packet.data(), data + 2, packet.size());
    // Runs under the engine's lock, so the radio can change the world directly. Replies go out
    // through schedule_reply(), because the USB callback must not be called with this lock held.
    e.radio().on_packet(e, e.world, packet);
    return 36;
}

// ---- records ----

ZELVO_SIM_EXPORT int32_t zelvo_get_slow_update_msg(zelvo_handle h, int32_t node_id, int32_t avg_n, zelvo_out out) {
    SimEngine& e = engine(h);
    std::vector<std::uint8_t> bytes;
    {
        // The record is built under the lock from one state of the world, and handed out once the
        // lock is released.
        std::lock_guard guard(e.lock);
        ArgRecord().i(node_id).i(avg_n).save(e.world, "zelvo_get_slow_update_msg");
        if (valid_node(node_id) && e.world.alive(node_id)) {
            bytes = build_slow_update_record(e.world, e.pose(), node_id, e.now_s(), avg_n);
        } else {
            // Nothing to report: the table without its Data struct.
            zelvo_fb::Builder b(64);
            zelvo_fb::SlowUpdateMsgStart(b);
            bytes = b.Finish(zelvo_fb::SlowUpdateMsgEnd(b)).value();
        }
    }
    return give(out, bytes.data(), bytes.size());
}

ZELVO_SIM_EXPORT int32_t zelvo_get_euler(zelvo_handle h, int32_t node_id, zelvo_out out) {
    SimEngine& e = engine(h);
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard guard(e.lock);
        ArgRecord().i(node_id).save(e.world, "zelvo_get_euler");
        // For an id out of range node 0 is used, just to keep the builder within the tracker
        // array; its result is replaced below by an empty table. Unlike the slow update, this does
        // not ask whether the tracker is alive.
        bytes = build_euler_record(e.world, e.pose(), valid_node(node_id) ? node_id : 0, e.now_s());
        if (!valid_node(node_id)) {
            zelvo_fb::Builder b(64);
            zelvo_fb::EulerMsgStart(b);
            bytes = b.Finish(zelvo_fb::EulerMsgEnd(b)).value();
        }
    }
    return give(out, bytes.data(), bytes.size());
}

ZELVO_SIM_EXPORT int32_t zelvo_get_state(zelvo_handle h, int32_t node_id, zelvo_out out) {
    SimEngine& e = engine(h);
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard guard(e.lock);
        ArgRecord().i(node_id).save(e.world, "zelvo_get_state");
        // Here a missing tracker is a status and not an empty record: the function returns without
        // calling `alloc`. `no_state` is the fault that zelvo_sim_set_tracker_fault() sets.
        if (!valid_node(node_id) || !e.world.alive(node_id) || e.world.trackers[static_cast<std::size_t>(node_id)].no_state)
            return ZELVO_NO_VALUE;
        bytes = build_state_record(e.world, e.pose(), node_id, e.now_s());
    }
    return give(out, bytes.data(), bytes.size());
}

// ---- status ----

ZELVO_SIM_EXPORT int32_t zelvo_get_alive_nodes(zelvo_handle h, int32_t* out, size_t cap) {
    // Lists ids and not flags, so its length varies: with 0, 2 and 5 alive it gives those three
    // numbers and returns 3.
    return list_answer<int32_t>(engine(h), "zelvo_get_alive_nodes", out, cap, [](const World& w) {
        std::vector<int32_t> nodes;
        for (int n = 0; n < kTrackerCount; ++n)
            if (w.alive(n)) nodes.push_back(n);
        return nodes;
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_nodes_quality(zelvo_handle h, double* out, size_t cap) {
    return per_node<double>(engine(h), "zelvo_get_nodes_quality", out, cap, [](const SimTracker& t, double) { return t.quality; });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_nodes_battery(zelvo_handle h, double* out, size_t cap) {
    return per_node<double>(engine(h), "zelvo_get_nodes_battery", out, cap,
                            [](const SimTracker& t, double now) { return battery_voltage(t, now); });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_nodes_battery_percent(zelvo_handle h, double* out, size_t cap) {
    // Rounded to whole percent, though still passed as a double: 87.6 is answered as 88.
    return per_node<double>(engine(h), "zelvo_get_nodes_battery_percent", out, cap,
                            [](const SimTracker& t, double now) { return std::round(battery_percent(t, now)); });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_nodes_bin_version(zelvo_handle h, int64_t* out, size_t cap) {
    return per_node<int64_t>(engine(h), "zelvo_get_nodes_bin_version", out, cap, [](const SimTracker& t, double) { return t.version; });
}

ZELVO_SIM_EXPORT int64_t zelvo_get_host_bin_version(zelvo_handle h) {
    SimEngine& e = engine(h);
    std::lock_guard guard(e.lock);
    ArgRecord().save(e.world, "zelvo_get_host_bin_version");
    return e.world.receiver.version;
}

ZELVO_SIM_EXPORT int32_t zelvo_get_nodes_freq_offset(zelvo_handle h, double* out, size_t cap) {
    return per_node<double>(engine(h), "zelvo_get_nodes_freq_offset", out, cap, [](const SimTracker& t, double) { return t.freq_reading(); });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_nodes_sync_diff(zelvo_handle h, double* out, size_t cap) {
    return per_node<double>(engine(h), "zelvo_get_nodes_sync_diff", out, cap, [](const SimTracker& t, double) { return t.sync_diff; });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_nodes_power_on_time(zelvo_handle h, double* out, size_t cap) {
    // The difference of two times on the simulated clock, so it grows faster or slower with the
    // clock's scale and stands still in manual mode.
    return per_node<double>(engine(h), "zelvo_get_nodes_power_on_time", out, cap,
                            [](const SimTracker& t, double now) { return now - t.power_on_s; });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_hardware_check(zelvo_handle h, int32_t* out, size_t cap) {
    return per_node<int32_t>(engine(h), "zelvo_get_hardware_check", out, cap, [](const SimTracker& t, double) { return static_cast<int32_t>(t.hardware_check); });
}

ZELVO_SIM_EXPORT int64_t zelvo_get_current_frame(zelvo_handle h) {
    record(engine(h), "zelvo_get_current_frame", ArgRecord());
    return engine(h).current_frame();
}

ZELVO_SIM_EXPORT int32_t zelvo_get_hmd_quat_with_smpl_space(zelvo_handle h, double* out, size_t cap) {
    SimEngine& e = engine(h);
    return list_answer<double>(e, "zelvo_get_hmd_quat_with_smpl_space", out, cap, [&](const World& w) {
        Vec3 pos;
        Quat q;
        headset_pose(w, e.pose(), e.now_s(), pos, q);
        // Four values with the scalar part first, as the yaw formula in
        // zelvo_get_hmd_position_and_angle() reads them. The position is computed along the way
        // and dropped.
        return std::vector<double>(q.begin(), q.end());
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_hmd_position_and_angle(zelvo_handle h, double* out, size_t cap) {
    SimEngine& e = engine(h);
    return list_answer<double>(e, "zelvo_get_hmd_position_and_angle", out, cap, [&](const World& w) {
        Vec3 pos;
        Quat q;
        headset_pose(w, e.pose(), e.now_s(), pos, q);
        // Rotation about the third axis, from a quaternion with its scalar part first. For
        // (0.7071, 0, 0, 0.7071) the arguments are 1 and 0, which gives 90 degrees after the
        // conversion.
        const double yaw = std::atan2(2 * (q[0] * q[3] + q[1] * q[2]), 1 - 2 * (q[2] * q[2] + q[3] * q[3]));
        // The headset position in centimetres here; the pose call answers metres.
        return std::vector<double>{pos[0] * 100.0, pos[1] * 100.0, pos[2] * 100.0, yaw * 180.0 / M_PI};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_vr_status(zelvo_handle h, int32_t* out, size_t cap) {
    return list_answer<int32_t>(engine(h), "zelvo_get_vr_status", out, cap, [](const World& w) {
        // In the order zelvo_sim_set_vr_status() stores them: pipe on, connected, path failed.
        return std::vector<int32_t>(w.vr_status.begin(), w.vr_status.end());
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_pos_and_q(zelvo_handle h, double* out, size_t cap) {
    SimEngine& e = engine(h);
    return list_answer<double>(e, "zelvo_get_pos_and_q", out, cap, [&](const World& w) {
        Vec3 pos;
        Quat q;
        headset_pose(w, e.pose(), e.now_s(), pos, q);
        // Seven values: three for the position, then four for the quaternion.
        std::vector<double> v(pos.begin(), pos.end());
        v.insert(v.end(), q.begin(), q.end());
        return v;
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_host_freq(zelvo_handle h, int32_t* out, size_t cap) {
    SimEngine& e = engine(h);
    std::vector<int32_t> v;
    {
        std::lock_guard guard(e.lock);
        ArgRecord().save(e.world, "zelvo_get_host_freq");
        // A closed receiver has its own code, so that the caller can tell it from a list of some
        // length.
        if (!e.world.receiver.open) return ZELVO_NO_VALUE_COUNT;
        // An answer set by zelvo_sim_set_host_freq() wins and may have any length; once it is
        // empty again, the receiver's own frequencies are reported.
        if (!e.world.receiver.freq_answer.empty()) v = e.world.receiver.freq_answer;
        else v.assign(e.world.receiver.freq.begin(), e.world.receiver.freq.end());
    }
    return give_list(v, out, cap);
}

ZELVO_SIM_EXPORT int32_t zelvo_get_hist(zelvo_handle h, int32_t node_id, int32_t hist_type, int32_t hist_len,
                                        zelvo_out out) {
    SimEngine& e = engine(h);
    std::vector<float> rows;
    std::optional<std::vector<std::uint8_t>> raw;
    {
        std::lock_guard guard(e.lock);
        ArgRecord().i(node_id).i(hist_type).i(hist_len).save(e.world, "zelvo_get_hist");
        // Takes the prepared answer out of the world, so it serves one call. This comes before the
        // checks, so the call gets it even with a bad type or a dead node.
        raw.swap(e.world.next_hist_answer);
        if (!raw) {
            if (hist_type < 0 || hist_type > 7) return ZELVO_ERROR;
            if (!valid_node(node_id) || !e.world.alive(node_id)) return ZELVO_NO_VALUE;
            // A negative length gives 60 rows, 5000 is cut to 3600, and 0 gives an empty answer.
            const int count = hist_len < 0 ? kDefaultHistoryRows : std::min(hist_len, kMaxHistoryRows);
            // The pose source is told the length as the caller asked for it, before the default
            // and the limit are applied.
            e.pose().history_read(node_id, hist_type, hist_len, e.now_s());
            rows = build_history(e.world, e.pose(), node_id, hist_type, count, e.now_s());
        }
    }
    if (raw) return give(out, raw->data(), raw->size());
    // give() counts bytes, hence the multiplication; `rows` holds single floats, not whole rows.
    return give(out, rows.data(), rows.size() * sizeof(float));
}

// ---- body and calibration settings ----

ZELVO_SIM_EXPORT int32_t zelvo_update_setting(zelvo_handle h, const uint8_t* root_hmd_apose_quat,
                                              size_t root_hmd_apose_quat_size, int32_t offline_init, int32_t update_vr,
                                              uint32_t open_nodes, double target_height_scale, double height_offset,
                                              const uint8_t* pos_indices, size_t pos_indices_size,
                                              const uint8_t* parents_15, size_t parents_15_size, const uint8_t* bind_map,
                                              size_t bind_map_size, const uint8_t* bind_map_15, size_t bind_map_15_size,
                                              const uint8_t* rotation_vector, size_t rotation_vector_size,
                                              const uint8_t* rotation_vector_15, size_t rotation_vector_15_size,
                                              const uint8_t* ref_ucs, size_t ref_ucs_size, const uint8_t* tpose_ucs_i,
                                              size_t tpose_ucs_i_size) {
    ArgRecord args;
    // Added in parameter order. Whoever decodes the record depends on it, so a new argument must
    // keep the positions of the others.
    args.b(root_hmd_apose_quat, root_hmd_apose_quat_size).i(offline_init).i(update_vr).i(open_nodes)
        .d(target_height_scale).d(height_offset).b(pos_indices, pos_indices_size).b(parents_15, parents_15_size)
        .b(bind_map, bind_map_size).b(bind_map_15, bind_map_15_size).b(rotation_vector, rotation_vector_size)
        .b(rotation_vector_15, rotation_vector_15_size).b(ref_ucs, ref_ucs_size).b(tpose_ucs_i, tpose_ucs_i_size);
    record(engine(h), "zelvo_update_setting", std::move(args));
    // Two A-pose quaternions and fifteen rotations each, as float64.
    const bool sound = root_hmd_apose_quat_size == 64 && ref_ucs_size == 15 * 4 * 8 && tpose_ucs_i_size == 15 * 4 * 8;
    // Two quaternions are 2 * 4 * 8 = 64 bytes and fifteen are 480. Wrong sizes answer 0, but the
    // call has been recorded by then; the other blocks' sizes do not affect the answer.
    return sound ? 1 : 0;
}

ZELVO_SIM_EXPORT int32_t zelvo_update_head_angle_calibration(zelvo_handle h, const uint8_t* data, size_t size) {
    record(engine(h), "zelvo_update_head_angle_calibration", ArgRecord().b(data, size));
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_get_leg_compensate(zelvo_handle h, const uint8_t* mat_data, size_t size, zelvo_out out) {
    SimEngine& e = engine(h);
    std::vector<std::uint8_t> params;
    {
        std::lock_guard guard(e.lock);
        ArgRecord().b(mat_data, size).save(e.world, "zelvo_get_leg_compensate");
        // The answer comes from the mocap parameters and not from `mat_data`, which is just
        // recorded. They are copied here so that the computation runs without the lock.
        params = last_mocap_params(e.world);
    }
    const auto q = leg_compensation(params);
    return give(out, q.data(), q.size() * sizeof(double));
}

ZELVO_SIM_EXPORT int32_t zelvo_update_replace_nodes(zelvo_handle h, const int32_t* keys, size_t key_count,
                                                    const int32_t* values, size_t value_count) {
    // Counts are in elements but the record holds bytes, so 3 keys are stored as a block of 12.
    record(engine(h), "zelvo_update_replace_nodes",
           ArgRecord().b(keys, key_count * sizeof(int32_t)).b(values, value_count * sizeof(int32_t)));
    // Keys and values are matched by position, so unequal counts are refused.
    return key_count == value_count ? 1 : 0;
}

ZELVO_SIM_EXPORT int32_t zelvo_set_mirror_params(zelvo_handle h, double left, double forward, double rotation) {
    record(engine(h), "zelvo_set_mirror_params", ArgRecord().d(left).d(forward).d(rotation));
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_update_mirror_open_nodes(zelvo_handle h, uint32_t open_nodes) {
    record(engine(h), "zelvo_update_mirror_open_nodes", ArgRecord().i(open_nodes));
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_sit_calibrate(zelvo_handle h) {
    record(engine(h), "zelvo_sit_calibrate", ArgRecord());
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_set_sit_calibrate_data(zelvo_handle h, double left_leg_low_thresh,
                                                      double left_leg_high_thresh, double right_leg_low_thresh,
                                                      double right_leg_high_thresh, double left_leg_scale,
                                                      double right_leg_scale, int32_t use_leg_retarget) {
    record(engine(h), "zelvo_set_sit_calibrate_data",
           ArgRecord().d(left_leg_low_thresh).d(left_leg_high_thresh).d(right_leg_low_thresh).d(right_leg_high_thresh)
               .d(left_leg_scale).d(right_leg_scale).i(use_leg_retarget));
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_update_mocap_params(zelvo_handle h, const uint8_t* data, size_t size) {
    record(engine(h), "zelvo_update_mocap_params", ArgRecord().b(data, size));
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_set_pc_model_version(zelvo_handle h, int32_t version) {
    record(engine(h), "zelvo_set_pc_model_version", ArgRecord().i(version));
    return 1;
}

// ---- outputs and switches ----

ZELVO_SIM_EXPORT int32_t zelvo_open_vmc(zelvo_handle h, int32_t port) {
    record(engine(h), "zelvo_open_vmc", ArgRecord().i(port));
    engine(h).vmc().open(port);
    {
        // run() reads this flag under the lock once a pass, so sending starts with the next batch
        // of frames. The port is opened beforehand, without the lock. kSwitchVmc controls the same
        // flag.
        std::lock_guard guard(engine(h).lock);
        engine(h).world.vmc_running = true;
    }
    // A port of 0 means that nothing was opened.
    return engine(h).vmc().port() != 0 ? 1 : 0;
}

ZELVO_SIM_EXPORT int32_t zelvo_change_vmc_reset_ts(zelvo_handle h, double seconds) {
    record(engine(h), "zelvo_change_vmc_reset_ts", ArgRecord().d(seconds));
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_change_vmc_scale(zelvo_handle h, double scale) {
    record(engine(h), "zelvo_change_vmc_scale", ArgRecord().d(scale));
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_set_vr_ground_height(zelvo_handle h, double height_m) {
    record(engine(h), "zelvo_set_vr_ground_height", ArgRecord().d(height_m));
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_update_pc_offset(zelvo_handle h, double value, int32_t mode) {
    record(engine(h), "zelvo_update_pc_offset", ArgRecord().d(value).i(mode));
    // Modes 0 to 3 are accepted; others are recorded all the same.
    return mode >= 0 && mode <= 3 ? 1 : 0;
}

ZELVO_SIM_EXPORT int32_t zelvo_open_websocket_server(zelvo_handle h, int32_t port) {
    record(engine(h), "zelvo_open_websocket_server", ArgRecord().i(port));
    // The socket work is done without the engine's lock, so building frames does not wait for it.
    return engine(h).websocket().open(port) ? 1 : 0;
}

ZELVO_SIM_EXPORT int32_t zelvo_close_websocket_server(zelvo_handle h) {
    record(engine(h), "zelvo_close_websocket_server", ArgRecord());
    engine(h).websocket().close();
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_get_skeleton_from_ws(zelvo_handle h, zelvo_out out) {
    record(engine(h), "zelvo_get_skeleton_from_ws", ArgRecord());
    // Passed on by length, without a terminating zero. Empty text is still a value, of size 0.
    const std::string text = engine(h).websocket().take_message();
    return give(out, text.data(), text.size());
}

ZELVO_SIM_EXPORT int32_t zelvo_set_switch(zelvo_handle h, int32_t switch_type, int32_t on) {
    SimEngine& e = engine(h);
    std::lock_guard guard(e.lock);
    ArgRecord().i(switch_type).i(on).save(e.world, "zelvo_set_switch");
    // A type out of range is recorded but not stored, so zelvo_sim_get_switch() keeps answering -1
    // for it.
    if (switch_type < 0 || switch_type > 45) return 0;
    // The old state has to be read before the new one is stored. Switching recording on twice
    // keeps the frames gathered so far, and switching it off keeps them for export.
    const auto previous = e.world.switches.find(switch_type);
    const bool was_on = previous != e.world.switches.end() && previous->second != 0;
    // A new recording starts empty.
    if (switch_type == kSwitchRecordFbx && on && !was_on) e.world.recording.frames.clear();
    // Stored as 0 or 1 whatever was passed: 5 reads back as 1.
    e.world.switches[switch_type] = on ? 1 : 0;
    e.pose().switch_set(switch_type, on != 0, e.now_s());
    // Starts or stops sending to the VMC output without opening or closing its port.
    if (switch_type == kSwitchVmc) e.world.vmc_running = on != 0;
    // The program only ever switches the reset on: every request counts.
    if (switch_type == kSwitchVmcReset && on) e.world.origin_reset_due = true;
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_set_double_value(zelvo_handle h, int32_t config_type, double value) {
    SimEngine& e = engine(h);
    std::lock_guard guard(e.lock);
    ArgRecord().i(config_type).d(value).save(e.world, "zelvo_set_double_value");
    // Every type is accepted and the latest value replaces the one before;
    // zelvo_sim_get_double_value() reads it back.
    e.world.double_values[config_type] = value;
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_open_euler_update(zelvo_handle h, int32_t node_idx) {
    SimEngine& e = engine(h);
    std::lock_guard guard(e.lock);
    ArgRecord().i(node_idx).save(e.world, "zelvo_open_euler_update");
    e.world.euler_node = node_idx;
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_set_hand_msg_ptr(zelvo_handle h, const int64_t* left_hand, const int64_t* right_hand) {
    ArgRecord args;
    // A missing hand is recorded as an empty block, which cannot be mistaken for a hand whose
    // value is 0: one takes 5 bytes, the other 9.
    if (left_hand) args.i(*left_hand); else args.b(nullptr, 0);
    if (right_hand) args.i(*right_hand); else args.b(nullptr, 0);
    record(engine(h), "zelvo_set_hand_msg_ptr", std::move(args));
    return 1;
}

ZELVO_SIM_EXPORT int32_t temp_run(zelvo_handle h, const uint8_t* glb, size_t size) {
    record(engine(h), "temp_run", ArgRecord().b(glb, size));
    return 0;
}

// ---- playback and export ----

ZELVO_SIM_EXPORT int32_t zelvo_load_offline_data(zelvo_handle h, const uint8_t* path_utf16le, size_t size) {
    SimEngine& e = engine(h);
    record(e, "zelvo_load_offline_data", ArgRecord().b(path_utf16le, size));
    // UTF-16 takes two bytes a unit, so an odd size cannot be a path.
    if (size == 0 || size % 2 != 0) return -1;
    Recording loaded;
    // The file is read into a local without the lock, so a slow disk does not hold up the frame
    // thread.
    const int result = read_tarv_anim(utf16le_path(path_utf16le, size), loaded);
    // Zero or less is a failure. It is passed on as it is, and the recording loaded earlier stays
    // in place.
    if (result <= 0) return result;
    std::lock_guard guard(e.lock);
    e.world.playback.loaded = std::move(loaded);
    // The old position could lie beyond the end of the new recording.
    e.world.playback.position = 0.0;
    return result;
}

ZELVO_SIM_EXPORT int32_t zelvo_set_offline_frame_rate(zelvo_handle h, double factor) {
    SimEngine& e = engine(h);
    std::lock_guard guard(e.lock);
    ArgRecord().d(factor).save(e.world, "zelvo_set_offline_frame_rate");
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!(factor > 0.0) || factor > 100.0) return 0;
    // The number of recorded frames to advance per frame sent, applied by build_frame().
    e.world.playback.rate = factor;
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_set_offline_frame_num(zelvo_handle h, int32_t frame_num) {
    SimEngine& e = engine(h);
    std::lock_guard guard(e.lock);
    ArgRecord().i(frame_num).save(e.world, "zelvo_set_offline_frame_num");
    const auto count = static_cast<int32_t>(e.world.playback.loaded.frames.size());
    // With nothing loaded the count is 0, so every number is refused, 0 included.
    if (frame_num < 0 || frame_num >= count) return 0;
    e.world.playback.position = frame_num;
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_export_animation(zelvo_handle h, const uint8_t* file_name_utf16le, size_t size,
                                                int32_t file_format) {
    SimEngine& e = engine(h);
    record(e, "zelvo_export_animation", ArgRecord().b(file_name_utf16le, size).i(file_format));
    if (size == 0 || size % 2 != 0) return 0;
    Recording recording;
    {
        std::lock_guard guard(e.lock);
        // Copied under the lock and written from the copy, so the frame thread can go on recording
        // while the file is written.
        recording = e.world.recording;
    }
    const std::string path = utf16le_path(file_name_utf16le, size);
    constexpr int kBvh = 9;
    constexpr int kTarvAnim = -10;
    // FBX (0, 3) and DAE (8) cannot be written here: a failure, never a fake success.
    if (file_format == kBvh) return write_bvh(recording, path) ? 1 : 0;
    if (file_format == kTarvAnim) return write_tarv_anim(recording, path) ? 1 : 0;
    return 0;
}

ZELVO_SIM_EXPORT int32_t zelvo_export_vmd(zelvo_handle h, zelvo_out out) {
    SimEngine& e = engine(h);
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard guard(e.lock);
        ArgRecord().save(e.world, "zelvo_export_vmd");
        // Converted while the lock is held, so no frame is added halfway; `alloc` is called after
        // the lock is released.
        bytes = vmd_block(e.world.recording);
    }
    return give(out, bytes.data(), bytes.size());
}

// ---- acknowledgements ----

ZELVO_SIM_EXPORT int32_t zelvo_clear_ack(zelvo_handle h) {
    SimEngine& e = engine(h);
    std::lock_guard guard(e.lock);
    ArgRecord().save(e.world, "zelvo_clear_ack");
    e.world.acks.clear();
    return 1;
}

ZELVO_SIM_EXPORT int32_t zelvo_get_suc_ack_list(zelvo_handle h, uint32_t* out, size_t cap) {
    // Hands out a copy and leaves the list as it is, so asking twice gives the same ids again.
    return list_answer<uint32_t>(engine(h), "zelvo_get_suc_ack_list", out, cap, [](const World& w) { return w.acks.suc; });
}

ZELVO_SIM_EXPORT int32_t zelvo_get_broadcast_ack_list(zelvo_handle h, uint32_t* msg_ids, uint32_t* suc_nodes,
                                                      size_t cap, size_t* code_count) {
    SimEngine& e = engine(h);
    std::vector<uint32_t> ids;
    std::vector<uint32_t> codes;
    {
        // Both lists are copied under one hold of the lock, so they belong to the same moment.
        std::lock_guard guard(e.lock);
        ArgRecord().save(e.world, "zelvo_get_broadcast_ack_list");
        ids = e.world.acks.broadcast_ids;
        codes = e.world.acks.broadcast_codes;
    }
    // The two lists can differ in length. The return value is the number of ids, so the number of
    // codes needs this separate way out; give_list()'s result for the codes is dropped for the
    // same reason.
    if (code_count) *code_count = codes.size();
    give_list(codes, suc_nodes, cap);
    return give_list(ids, msg_ids, cap);
}

// ---- control API ----

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_seed(uint64_t seed) {
    std::lock_guard guard(g_registry_lock);
    g_seed = seed;
    return ZELVO_SIM_OK;
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_clock_scale(double scale) {
    return with_current([&](SimEngine& e) {
        e.clock.set_scale(scale);
        // The frame thread may be waiting for a time worked out at the old scale; waking it makes
        // it compute the wait anew.
        e.wake();
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_clock_manual(int32_t manual) {
    return with_current([&](SimEngine& e) {
        e.clock.set_manual(manual != 0);
        // Without this a clock that was just released would be noticed only when the current wait
        // runs out.
        e.wake();
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_step_clock(double seconds) {
    return with_current([&](SimEngine& e) {
        // The negated test refuses NaN as well as negative steps.
        if (!(seconds >= 0.0)) return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        // Rounded to whole nanoseconds. Half a second is 500,000,000 ns and brings 30 frames due,
        // which the frame thread builds after the wake-up, not before this function returns.
        e.clock.step(static_cast<std::int64_t>(std::llround(seconds * 1e9)));
        e.wake();
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT double zelvo_sim_now(void) {
    return with_current([](SimEngine& e) { return e.now_s(); });
}

ZELVO_SIM_EXPORT int64_t zelvo_sim_frame_count(void) {
    return with_current([](SimEngine& e) { return e.frame_count(); });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_root_position(double* out3) {
    // Tested before the instance is looked up, so null gives this code even when no engine exists.
    if (out3 == nullptr) return ZELVO_SIM_BAD_ARGUMENT;
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        // The root of the latest frame built, after the origin was subtracted for a live pose.
        // Copied under the lock so that the three numbers belong to one frame.
        for (std::size_t i = 0; i < 3; ++i) out3[i] = e.world.last_root[i];
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_emit_frames(int64_t count, size_t size) {
    SimEngine* e = nullptr;
    {
        std::lock_guard guard(g_registry_lock);
        e = g_current;
    }
    if (!e) return ZELVO_SIM_NO_ENGINE;
    e->emit_test_frames(count, size);
    return ZELVO_SIM_OK;
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_trackers(uint32_t exist_mask) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        // Bit n stands for node n: a mask of 5 leaves 0 and 2 existing and removes all the others.
        for (int n = 0; n < kTrackerCount; ++n) e.world.trackers[static_cast<std::size_t>(n)].exists = ((exist_mask >> n) & 1U) != 0;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_tracker_fault(int32_t node, int32_t fault, int32_t on) {
    return with_current([&](SimEngine& e) {
        if (!valid_node(node)) return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        std::lock_guard guard(e.lock);
        auto& t = e.world.trackers[static_cast<std::size_t>(node)];
        // The two faults are separate flags, so both can be on at once. An unknown fault changes
        // nothing and is refused.
        if (fault == ZELVO_SIM_FAULT_NO_STATE) t.no_state = on != 0;
        else if (fault == ZELVO_SIM_FAULT_DROP_OUT) t.dropped_out = on != 0;
        else return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_link_quality(int32_t node, double percent) {
    return with_current([&](SimEngine& e) {
        if (!valid_node(node)) return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        std::lock_guard guard(e.lock);
        e.world.trackers[static_cast<std::size_t>(node)].quality = percent;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_tracker_version(int32_t node, int64_t version) {
    return with_current([&](SimEngine& e) {
        if (!valid_node(node)) return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        std::lock_guard guard(e.lock);
        e.world.trackers[static_cast<std::size_t>(node)].version = version;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_receiver_version(int64_t version) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        e.world.receiver.version = version;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_tracker_state(int32_t node, int64_t* out8) {
    return with_current([&](SimEngine& e) {
        if (!valid_node(node) || !out8) return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        std::lock_guard guard(e.lock);
        const auto& t = e.world.trackers[static_cast<std::size_t>(node)];
        // The order is part of the interface: exists, alive, three colour values, power level, the
        // magnetometer setting, version. Truth values become 0 or 1, and the caller must provide
        // room for eight numbers.
        const int64_t values[8] = {t.exists, e.world.alive(node), t.rgb[0], t.rgb[1], t.rgb[2],
                                   t.power_level, t.mag_strict_value, t.version};
        std::copy(std::begin(values), std::end(values), out8);
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_open_result(int32_t status) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        e.world.receiver.forced_open_status = status;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_unplug_receiver(void) {
    return with_current([](SimEngine& e) {
        {
            std::lock_guard guard(e.lock);
            // Each flag has its own effect: `plugged` makes new opens fail, `open` makes writes
            // and frequency reads fail, and `pulled` freezes the pose.
            e.world.receiver.plugged = false;
            e.world.receiver.open = false;
            e.world.receiver.pulled = true;
        }
        remove_presence(sim_port());
        // Queued after the world has changed, so the program's handler already finds the port gone
        // if it tries to open it again at once.
        e.schedule_serial_failure();
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_replug_receiver(void) {
    return with_current([](SimEngine& e) {
        {
            std::lock_guard guard(e.lock);
            // Leaves `open` and `pulled` as they are: as with a real port, the program has to open
            // it again, and until then the pose stays frozen.
            e.world.receiver.plugged = true;
        }
        write_presence(sim_port());
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_control_listen(const char* path) {
    // Needs no engine. The same code stands for a server that already runs and for a socket that
    // could not be made.
    return start_control_server(path) ? ZELVO_SIM_OK : ZELVO_SIM_BAD_ARGUMENT;
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_freq_error(int32_t node, double error) {
    return with_current([&](SimEngine& e) {
        if (!valid_node(node)) return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        std::lock_guard guard(e.lock);
        e.world.trackers[static_cast<std::size_t>(node)].freq_error = error;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_get_freq_trim(int32_t node) {
    return with_current([&](SimEngine& e) {
        if (!valid_node(node)) return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        std::lock_guard guard(e.lock);
        return int32_t{e.world.trackers[static_cast<std::size_t>(node)].freq_trim};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_record_age(int32_t node, double seconds) {
    return with_current([&](SimEngine& e) {
        if (!valid_node(node)) return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        std::lock_guard guard(e.lock);
        e.world.trackers[static_cast<std::size_t>(node)].record_age_s = seconds;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_fail_serial(void) {
    return with_current([](SimEngine& e) {
        e.schedule_serial_failure();
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_host_freq(const int32_t* values, size_t count) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        // Stays in force for all later zelvo_get_host_freq() calls; a `count` of 0 removes it.
        e.world.receiver.freq_answer.assign(values, values + count);
        // Four values also become the receiver's own frequencies, so they are still reported after
        // the forced answer is removed. Any other count is a forced answer alone.
        if (count == 4) std::copy_n(values, 4, e.world.receiver.freq.begin());
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_reply_mode(int32_t mode, double delay_s) {
    return with_current([&](SimEngine& e) {
        // The modes form one unbroken range from normal to busy, so both ends are enough to check.
        // A NaN delay is refused too.
        if (mode < ZELVO_SIM_REPLY_NORMAL || mode > ZELVO_SIM_REPLY_BUSY || !(delay_s >= 0.0))
            return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        std::lock_guard guard(e.lock);
        e.world.reply.mode = mode;
        e.world.reply.delay_s = delay_s;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_push_reply(const uint8_t* data, size_t size) {
    return with_current([&](SimEngine& e) {
        // Due at once, but delivered by the frame thread like any other reply, not from inside
        // this call. The bytes are copied, so the caller may free its buffer.
        e.schedule_reply(std::vector<std::uint8_t>(data, data + size), 0.0);
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_push_suc_ack(uint32_t msg_id) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        // Added at the end without looking for duplicates, so the same id can be listed more than
        // once.
        e.world.acks.suc.push_back(msg_id);
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_push_broadcast_ack(const uint32_t* msg_ids, size_t id_count, const uint32_t* codes,
                                                      size_t code_count) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        // Ids and codes are appended separately and need not be equally many;
        // zelvo_get_broadcast_ack_list() reports both counts.
        e.world.acks.broadcast_ids.insert(e.world.acks.broadcast_ids.end(), msg_ids, msg_ids + id_count);
        e.world.acks.broadcast_codes.insert(e.world.acks.broadcast_codes.end(), codes, codes + code_count);
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_double_click(int32_t code) {
    return with_current([&](SimEngine& e) {
        // Goes through the event queue, so the callback runs on the frame thread after the event
        // is picked up, not during this call.
        e.schedule_double_click(code);
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_field_disturbance(int32_t node, double x_ut, double y_ut, double z_ut) {
    return with_current([&](SimEngine& e) {
        // Checked for finite values, because a NaN or infinity stored here would spread into
        // whatever is computed from the field.
        if (!valid_node(node) || !std::isfinite(x_ut) || !std::isfinite(y_ut) || !std::isfinite(z_ut))
            return int32_t{ZELVO_SIM_BAD_ARGUMENT};
        std::lock_guard guard(e.lock);
        e.world.trackers[static_cast<std::size_t>(node)].field_disturbance = {x_ut, y_ut, z_ut};
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_vr_status(int32_t pipe_on, int32_t connected, int32_t path_failed) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        e.world.vr_status = {pipe_on, connected, path_failed};
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_hmd_pose(const double* pos3, const double* quat4) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        // There is no size argument: the caller must pass three and four readable doubles, the
        // quaternion with its scalar part first.
        std::copy_n(pos3, 3, e.world.hmd_pos.begin());
        std::copy_n(quat4, 4, e.world.hmd_q.begin());
        // Marks the stored pose as given by the caller, so it can be told from the initial one.
        e.world.hmd_set = true;
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_inject_ws_message(const char* utf8) {
    return with_current([&](SimEngine& e) {
        // Null is offered as an empty message. The engine's lock is not taken here, as the message
        // goes to the output and not into the world.
        e.websocket().offer_message(utf8 ? utf8 : "");
        return int32_t{ZELVO_SIM_OK};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_get_switch(int32_t switch_type) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        const auto it = e.world.switches.find(switch_type);
        // -1 means the switch was never set, which differs from 0, set to off.
        return it == e.world.switches.end() ? int32_t{-1} : int32_t{it->second};
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_get_double_value(int32_t config_type, double* value) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        const auto it = e.world.double_values.find(config_type);
        // A value never set has its own code, so 0.0 remains an ordinary answer. `value` may be
        // null to ask just whether one is there.
        if (it == e.world.double_values.end()) return int32_t{ZELVO_NO_VALUE};
        if (value) *value = it->second;
        return int32_t{ZELVO_VALUE};
    });
}

ZELVO_SIM_EXPORT int64_t zelvo_sim_call_count(const char* function) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        const auto it = e.world.calls.calls.find(function ? function : "");
        // A function that was never called, or a name that does not exist, counts 0. Without an
        // engine the answer is the no-engine code instead.
        return it == e.world.calls.calls.end() ? std::int64_t{0} : it->second.count;
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_last_call(const char* function, zelvo_out out) {
    std::vector<std::uint8_t> bytes;
    const int32_t found = with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        const auto it = e.world.calls.calls.find(function ? function : "");
        if (it == e.world.calls.calls.end()) return int32_t{ZELVO_NO_VALUE};
        // Copied out of the world so that give() can call `alloc` after both locks are released.
        bytes = it->second.last;
        return int32_t{ZELVO_VALUE};
    });
    // Covers both a function never called and a missing engine; in either case `alloc` is not
    // called.
    if (found != ZELVO_VALUE) return found;
    return give(out, bytes.data(), bytes.size());
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_websocket_port(void) {
    return with_current([](SimEngine& e) { return int32_t{e.websocket().port()}; });
}

ZELVO_SIM_EXPORT int64_t zelvo_sim_recorded_frames(void) {
    return with_current([](SimEngine& e) {
        std::lock_guard guard(e.lock);
        // Stops rising at the recording limit, which is 108,000 frames at 60 a second, and goes
        // back to 0 when a new recording starts.
        return static_cast<std::int64_t>(e.world.recording.frames.size());
    });
}

ZELVO_SIM_EXPORT int32_t zelvo_sim_set_next_hist_answer(const uint8_t* data, size_t size) {
    return with_current([&](SimEngine& e) {
        std::lock_guard guard(e.lock);
        // A size of 0 still prepares an answer, an empty one, because the optional then holds an
        // empty vector. A second call before the next zelvo_get_hist() replaces the first.
        e.world.next_hist_answer = std::vector<std::uint8_t>(data, data + size);
        return int32_t{ZELVO_SIM_OK};
    });
}

}  // extern "C"
