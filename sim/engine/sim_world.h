// The simulated engine's world and its extension points.
//
// One SimEngine per engine handle. Its state (the World) sits behind one
// lock, `SimEngine::lock`; no callback into the program runs while it is
// held. One engine thread runs the timeline: frames at 60 per simulated
// second, receiver replies, gestures and serial failures, each handed to the
// program's callbacks after the lock is released.
//
// Extension points (add files, do not rewrite these):
// - RadioLink: what happens to a frame the program writes. The default link
//   (sim_radio_link.cpp) answers every well-formed frame with a receiver
//   reply and records acknowledgements of the addressed alive trackers. The
//   radio model adds its own link in a file of its own (e.g. radio.cpp) and
//   registers it once at load time:
//       static const bool registered = (zelvo_sim::sim_hooks().radio =
//           [] { return std::make_unique<RadioModel>(); }, true);
//   Its on_packet then decodes the message, applies it to world.trackers and
//   schedules replies (SimEngine::schedule_reply) and acknowledgements
//   (world.acks) itself; on_tick runs every frame for lags and restarts.
// - PoseSource: where body poses and tracker orientations come from. The
//   default is a standing body with fixed mountings (sim_body.cpp); the
//   wearer registers its source the same way (sim_hooks().pose).
// Both are called with the lock held, from the writer's thread (on_packet)
// or the engine thread (on_tick, poses).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/zelvo_worker/engine_api.h"
#include "sim_frame.h"

namespace zelvo_sim {

inline constexpr int kTrackerCount = 15;
inline constexpr int kFrameRate = 60;
inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
inline constexpr int kSwitchRecordFbx = 14;
inline constexpr int kSwitchVmc = 1;
inline constexpr int kSwitchVmcReset = 13;  // each time on: the output's position origin moves under the body
inline constexpr int kSwitchOfflinePlaying = 27;
inline constexpr int kSwitchOfflineAutoRestart = 28;
inline constexpr int kSwitchPcFreezePose = 36;  // held while a body calibration runs
inline constexpr int kHistMag = 1;
inline constexpr int kHistQuat = 3;

using Quat = std::array<double, 4>;  // w, x, y, z
using Vec3 = std::array<double, 3>;

struct SimTracker {
    int node = 0;
    bool exists = true;
    bool dropped_out = false;  // fault: not heard
    bool off_channel = false;  // radio model: on another channel than the receiver
    bool no_state = false;     // fault: no state record
    std::array<std::uint8_t, 16> chip_id{};
    std::uint32_t access_code = 0;
    std::array<std::uint8_t, 4> freq{0, 40, 80, 0};
    std::int64_t version = 0;
    double rssi_host_rx_this = -55.0;  // dBm
    double rssi_rx_from_host = -57.0;  // dBm
    double quality = 99.0;             // per cent
    std::uint8_t merge_status = 0;
    std::uint8_t power_level = 3;
    bool use_legacy_ahrs = false;
    std::uint8_t mag_strict_value = 33;
    std::array<std::uint8_t, 3> rgb{0, 40, 0};
    // Calibration record in memory order: three offsets, six matrices, mag scale, align q (x, y, z, w).
    std::array<float, 68> calibration{};
    std::int8_t hardware_check = 0;
    bool flash_error = false;
    double power_on_s = 0.0;  // simulated time it was switched on
    // The radio's frequency error (hidden) and its trim: the tracker reads
    // freq_error + (freq_trim - 96), so trimming toward the error converges.
    double freq_error = 0.0;
    int freq_trim = 96;
    double freq_reading() const { return freq_error + (freq_trim - 96); }
    // How old the slow-update record claims to be (its time stamp lags the wall clock).
    double record_age_s = 0.0;
    double sync_diff = 0.0;
    double battery_capacity_h = 0.0;  // simulated hours from full to empty
    std::uint32_t frame_counter = 0;
    Vec3 mag_centre{};                 // hard-iron offset of the raw magnetometer, uT
    Vec3 field_disturbance{};          // uT in the world frame, added to the earth's field (control API)
    std::array<double, 9> soft_iron{}; // row by row
    Vec3 gyro_bias{};                  // rad/s
};

struct SimReceiver {
    std::array<std::int32_t, 4> freq{0, 40, 80, 0};
    std::vector<std::int32_t> freq_answer;  // when set, the raw channel answer (any length)
    std::int64_t version = 10203;
    bool open = false;
    bool plugged = true;  // false: unplugged, the port is gone and nothing answers
    // Unplugged since it was last opened: nothing the trackers send reaches
    // the engine, whose pose holds where it was until the receiver is open again.
    bool pulled = false;
    std::int32_t forced_open_status = 0;
};

struct AckRecords {
    std::vector<std::uint32_t> suc;            // acknowledged ids, bit 15 included
    std::vector<std::uint32_t> broadcast_ids;  // parallel to broadcast_codes
    std::vector<std::uint32_t> broadcast_codes;
    void clear() {
        suc.clear();
        broadcast_ids.clear();
        broadcast_codes.clear();
    }
};

struct ReplyFaults {
    int mode = 0;           // ZELVO_SIM_REPLY_*
    double delay_s = 0.002; // simulated seconds before the receiver answers
};

// What the program sent: argument records of every call (zelvo_sim.h).
struct CallLog {
    struct Entry {
        std::int64_t count = 0;
        std::vector<std::uint8_t> last;
    };
    std::map<std::string, Entry> calls;
};

struct Recording {
    std::vector<SimFrame> frames;
};

// How the trackers of `nodes` move instead of following the pose source
// (zelvo_sim_sensors.h): lying still, or in the charging box turned through
// its orientations or drawn in figure eights from `from_s` on.
struct SensorMotion {
    int mode = 0;  // ZELVO_SIM_MOTION_*
    std::uint32_t nodes = 0;
    double from_s = 0.0;
    std::uint32_t flipped = 0;  // trackers lying upside down in the box
};

struct Playback {
    Recording loaded;
    double position = 0.0;  // frame index, fractional
    double rate = 1.0;
};

struct World {
    std::array<SimTracker, kTrackerCount> trackers;
    SimReceiver receiver;
    AckRecords acks;
    ReplyFaults reply;
    CallLog calls;
    std::map<int, int> switches;
    // The VMC stream runs from zelvo_open_vmc until SWITCH_VMC turns it off
    // (opening it again starts it again), as the program switches it.
    bool vmc_running = true;
    std::map<int, double> double_values;
    // pipe_on, connected, path_failed. A real engine makes its pipe to the
    // SteamVR driver as it starts, whether SteamVR runs or not (it fails only
    // when another engine holds the name), so without SteamVR the pipe is
    // there, the link is down and no driver failure is reported.
    std::array<int, 3> vr_status{1, 0, 0};
    // The headset pose the control API set; in force once set (hmd_set), and
    // whenever the pose source has no headset of its own.
    Vec3 hmd_pos{0.0, 0.0, 0.0};
    Quat hmd_q{1.0, 0.0, 0.0, 0.0};
    bool hmd_set = false;
    int euler_node = -1;
    // Where the output's position origin lies on the floor (x, y of the pose
    // source's own frame). A reset takes the root's place there at the next
    // live frame; the height stays, so the body keeps standing on the floor.
    std::array<float, 2> origin{0.0f, 0.0f};
    bool origin_reset_due = false;
    std::array<float, 3> last_root{0.0f, 0.0f, 0.0f};  // the root position of the last frame built
    std::optional<SimFrame> last_live;                  // the last frame built from the trackers' data
    Recording recording;
    Playback playback;
    std::optional<std::vector<std::uint8_t>> next_hist_answer;  // control API: one raw answer
    std::uint64_t seed = 0;
    SensorMotion motion;

    bool alive(int node) const {
        const auto& t = trackers[static_cast<std::size_t>(node)];
        return receiver.open && t.exists && !t.dropped_out && !t.off_channel;
    }
};

class SimEngine;

class RadioLink {
public:
    virtual ~RadioLink() = default;
    // A well-formed frame's 32-byte message, on the writer's thread, lock held.
    virtual void on_packet(SimEngine& engine, World& world, const std::array<std::uint8_t, 32>& packet) = 0;
    // Every frame, on the engine thread, lock held.
    virtual void on_tick(SimEngine&, World&, double /*now_s*/) {}
};

class PoseSource {
public:
    virtual ~PoseSource() = default;
    // The body at simulated time t: root position and the 24 joint rotations.
    virtual void body_pose(const World& world, double t, SimFrame& out) = 0;
    // Orientation of a tracker's sensor in the world (w, x, y, z) and its
    // angular rate in the sensor frame (rad/s), at simulated time t.
    virtual Quat tracker_orientation(const World& world, int node, double t) = 0;
    virtual Vec3 tracker_rate(const World& world, int node, double t) = 0;
    // The headset worn by the body at time t: its position (metres, y up,
    // the second component the eye height) and its rotation in the body
    // frame (x the wearer's left, y up, z forward; w, x, y, z). False when
    // this source has no headset.
    virtual bool headset(const World&, double /*t*/, Vec3& /*pos*/, Quat& /*q*/) { return false; }
    // What the program asked of the engine, for a source that follows it
    // (the wearer's guide follower): a switch set, a history read of `rows`
    // rows, at simulated time `now`. Lock held.
    virtual void switch_set(int /*switch_type*/, bool /*on*/, double /*now*/) {}
    virtual void history_read(int /*node*/, int /*hist_type*/, int /*rows*/, double /*now*/) {}
};

struct SimHooks {
    std::function<std::unique_ptr<RadioLink>()> radio;
    std::function<std::unique_ptr<PoseSource>()> pose;
};
SimHooks& sim_hooks();

std::unique_ptr<RadioLink> make_default_radio_link();
// The receiver's reply to a frame with `msg_id`, shaped by world.reply (mode
// and delay): the default link's answer, for other links to reuse. Lock held.
void send_receiver_reply(SimEngine& engine, World& world, std::uint32_t msg_id);
std::unique_ptr<PoseSource> make_standing_body();

// Simulated clock: runs with the wall clock times a scale, or moves only by steps.
class SimClock {
public:
    std::int64_t now_ns() const;
    void set_scale(double scale);
    void set_manual(bool manual);
    void step(std::int64_t ns);
    double scale() const;
    bool manual() const;

private:
    std::int64_t now_locked() const;
    mutable std::mutex lock_;
    std::chrono::steady_clock::time_point anchor_ = std::chrono::steady_clock::now();
    std::int64_t base_ns_ = 0;
    double scale_ = 1.0;
    bool manual_ = false;
};

struct Callbacks {
    void* ctx = nullptr;
    zelvo_bytes_callback usb = nullptr;
    zelvo_event_callback serial_exception = nullptr;
    zelvo_bytes_callback frame = nullptr;
    zelvo_code_callback double_click = nullptr;
};

class WebSocketOutput;
class VmcOutput;

class SimEngine {
public:
    SimEngine(const Callbacks& callbacks, std::uint64_t seed);
    ~SimEngine();

    std::mutex lock;  // guards world
    World world;
    SimClock clock;

    double now_s() const { return static_cast<double>(clock.now_ns()) / 1e9; }
    // Queues raw bytes for the reply callback, `delay_s` simulated seconds from now.
    void schedule_reply(std::vector<std::uint8_t> bytes, double delay_s);
    void schedule_double_click(int code);
    void schedule_serial_failure();
    void wake();  // the clock moved or an event was queued

    PoseSource& pose() { return *pose_; }
    RadioLink& radio() { return *radio_; }
    WebSocketOutput& websocket() { return *websocket_; }
    VmcOutput& vmc() { return *vmc_; }
    std::int64_t frame_count() const { return frames_sent_.load(); }
    std::int64_t current_frame() const { return frames_sent_.load() - 1; }
    // True once the engine thread has delivered every event and frame due by now.
    bool caught_up() const { return delivered_through_ns_.load() >= clock.now_ns(); }
    // Hands frames to the frame callback on the calling thread (benchmarks).
    void emit_test_frames(std::int64_t count, std::size_t size);

private:
    struct Event {
        std::int64_t due_ns;
        std::uint64_t order;
        enum class Kind { reply, double_click, serial_failure } kind;
        std::vector<std::uint8_t> bytes;
        int code = 0;
    };
    void run();
    void push_event(Event event);
    // The frame due at index k of the timeline, built with the lock held.
    void build_frame(std::int64_t k, SimFrame& frame);

    Callbacks callbacks_;
    std::unique_ptr<PoseSource> pose_;
    std::unique_ptr<RadioLink> radio_;
    std::unique_ptr<WebSocketOutput> websocket_;
    std::unique_ptr<VmcOutput> vmc_;

    std::mutex events_lock_;
    std::condition_variable wake_;
    std::vector<Event> events_;  // unordered; few at a time
    std::uint64_t event_order_ = 0;
    std::int64_t next_frame_ = 0;
    std::atomic<std::int64_t> frames_sent_{0};
    std::atomic<std::int64_t> delivered_through_ns_{-1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// ---- pieces used by the exports ----

// FlatBuffers records of one tracker, built with the schema's builders.
std::vector<std::uint8_t> build_state_record(const World& world, PoseSource& pose, int node, double now_s);
std::vector<std::uint8_t> build_slow_update_record(const World& world, PoseSource& pose, int node, double now_s,
                                                   int avg_n);
std::vector<std::uint8_t> build_euler_record(const World& world, PoseSource& pose, int node, double now_s);
// float32 rows of a history kind (0..7), newest last, sampled at 60 a second.
std::vector<float> build_history(const World& world, PoseSource& pose, int node, int hist_type, int rows, double now_s);
// A tracker's sensor orientation (w, x, y, z) and angular rate (rad/s, sensor
// frame) at time t: the pose source's, unless world.motion moves it
// (sim_motion.cpp). Lock held.
Quat sensor_orientation(const World& world, PoseSource& pose, int node, double t);
Vec3 sensor_rate(const World& world, PoseSource& pose, int node, double t);
// The raw sensors' units: the accelerometer counts 4096 to the g, the
// gyroscope 16.4 to the degree per second (16-bit readings at ±8 g and
// ±2000 °/s), so the gyroscope calibration's limits apply as on hardware.
inline constexpr double kRawAccPerG = 4096.0;
inline constexpr double kRawGyroPerRadS = 16.4 * 180.0 / 3.14159265358979323846;

// Battery voltage and percentage of a tracker at simulated time t.
double battery_voltage(const SimTracker& tracker, double t);
double battery_percent(const SimTracker& tracker, double t);
void init_trackers(World& world, std::uint64_t seed);

// Recording and export (sim_recording.cpp).
bool write_bvh(const Recording& recording, const std::string& path);
bool write_tarv_anim(const Recording& recording, const std::string& path);
// Frames read, or a code <= 0: -1 no such file, -2 not a recording, 0 empty.
int read_tarv_anim(const std::string& path, Recording& out);
std::vector<std::uint8_t> vmd_block(const Recording& recording);
// The headset pose in force (the pose source's, unless the control API set one). Lock held.
void headset_pose(const World& world, PoseSource& pose, double now_s, Vec3& pos, Quat& q);
// The last capture-parameter block the program sent; empty before the first. Lock held.
std::vector<std::uint8_t> last_mocap_params(const World& world);
// The engine's leg compensation of places 1..4 (four quaternions w, x, y, z
// in the body frame) from the leg compensation angles of a capture-parameter
// block: the side angle turns about the forward axis (mirrored on the right),
// the up-down angle about the left axis. Identities without a block.
std::array<double, 16> leg_compensation(const std::vector<std::uint8_t>& params);

// Deterministic noise in [-1, 1] from a seed and a few integers.
double noise(std::uint64_t seed, std::uint64_t a, std::uint64_t b, std::uint64_t c);

Quat quat_mul(const Quat& a, const Quat& b);
Quat quat_axis_angle(const Vec3& axis, double angle);
Vec3 quat_rotate_inverse(const Quat& q, const Vec3& v);  // q* v q: world to body

}  // namespace zelvo_sim
