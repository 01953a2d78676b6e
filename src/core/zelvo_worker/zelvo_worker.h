// ZelvoWorker: the one owner of the capture engine instance.
//
// Created once at start-up (by the command driver); every other part of the
// program reaches the engine through its methods. The engine calls back on
// its own threads: receiver replies go to a queue that get_usb_msg reads
// without waiting, a chest double-click is latched in one atomic integer,
// frames go straight to the registered consumer.
//
// Threads: every method may be called from any thread; the worker takes no
// lock of its own on the engine calls (the engine accepts concurrent calls).
// Frame writes are serialised by the command driver, not here.
//
// Results: methods whose engine call only sets something return nothing;
// the others return the engine's answer (Result: a failed engine call or an
// argument that cannot be converted is an error, and then no engine call is
// made). Byte answers are shared, never copied.
//
// Destruction destroys the engine first, so none of its threads can still
// call into the worker's members.
#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/zelvo_worker/engine_loader.h"
#include "core/zelvo_worker/zelvo_enums.h"
#include "core/zelvo_worker/zelvo_records.h"
#include "formats/msg.h"
#include "formats/result.h"
#include "formats/zelvo_fb/zelvo_fb.h"

namespace tarvix {

using Bytes = std::vector<std::uint8_t>;
using SharedBytes = std::shared_ptr<const Bytes>;

// A sample history: rows x row_len float32 values, newest row last. It
// shares the engine's answer; callers read it and never write it.
class HistArray {
public:
    HistArray(int row_len) : row_len_(row_len) {}  // NOLINT: an empty (0, row_len) array
    HistArray(std::shared_ptr<const std::vector<float>> values, std::size_t count, int row_len)
        : values_(std::move(values)), count_(count), row_len_(row_len) {}
    std::size_t rows() const { return count_ / static_cast<std::size_t>(row_len_); }
    int row_len() const { return row_len_; }
    float at(std::size_t row, int column) const { return (*values_)[row * static_cast<std::size_t>(row_len_) + static_cast<std::size_t>(column)]; }
    std::span<const float> row(std::size_t r) const {
        return {values_->data() + r * static_cast<std::size_t>(row_len_), static_cast<std::size_t>(row_len_)};
    }
    std::span<const float> values() const {
        return values_ ? std::span<const float>(values_->data(), count_) : std::span<const float>();
    }

private:
    std::shared_ptr<const std::vector<float>> values_;
    std::size_t count_ = 0;
    int row_len_;
};

// The pair get_state returns: the State view (it keeps the engine's bytes)
// and the calibration decoded from it.
struct StateAndCalibration {
    zelvo_fb::State state;
    TrackerCalibrationData calibration;
};

struct VrStatus {
    int pipe_on = 0;
    int connected = 0;
    int path_failed = 0;
};

struct HmdPose {
    std::array<double, 3> hmd_pos{};
    std::array<double, 4> hmd_q{};  // w, x, y, z
};

// Playback speed factor of a speed text ("1x", "1/4", ...); 1.0 for any other text.
double offline_frame_rate_factor(std::string_view frame_rate);
// Node ids 0 to 14 whose bit is set in an acknowledgement code.
std::set<int> get_nodes_by_code(std::uint64_t code);
// Bit n set for each node n of the list.
Result<std::uint32_t> open_nodes_mask(std::span<const int> nodes);
// Little-endian float64 bytes of the values, in order.
void append_float64_block(Bytes& out, std::span<const double> values);
// UTF-16LE bytes of a path, no byte-order mark, no terminator.
Bytes utf16le_bytes(const QString& text);

class ZelvoWorker {
public:
    // The per-frame consumer; called on the engine's thread with the frame
    // bytes exactly as the engine delivered them (valid during the call).
    using FrameConsumer = std::function<void(std::span<const std::uint8_t> frame)>;

    // Creates the engine instance of the process's engine library.
    static Result<std::unique_ptr<ZelvoWorker>> create(bool py37 = false);
    static Result<std::unique_ptr<ZelvoWorker>> create(std::shared_ptr<const EngineApi> api, bool py37 = false);
    ~ZelvoWorker();
    ZelvoWorker(const ZelvoWorker&) = delete;
    ZelvoWorker& operator=(const ZelvoWorker&) = delete;

    // ---- core ----
    // 0 open, -1 port occupied, -2 input/output error, -3 no suitable port, other: another error.
    int open();
    int open_port(const std::string& port);
    int write(std::span<const std::uint8_t> data);
    // The oldest receiver reply, decoded; no value at once when none is queued.
    // A reply that does not decode is an error (it has left the queue).
    Result<std::optional<msg::MsgUSBDataReply>> get_usb_msg();
    // The latest double-click code not yet fetched, and clears it; -1 for none.
    int fetch_double_click();
    // Replaces the consumer while frames arrive; an empty function stops the forwarding.
    // Returns once no frame is still being delivered to the previous consumer
    // (other than one of the calling thread, when a consumer calls it).
    void regist_rotation_update(FrameConsumer update_rotation_func_callback);
    // Writes one LED colour frame at once (no send lock, no acknowledgement wait).
    void change_color(int target = 255, std::optional<std::array<std::uint8_t, 3>> rgb = std::nullopt);
    void close() {}

    // ---- slow-update, Euler and state ----
    Result<std::optional<SlowUpdateMsg>> get_slow_update_msg(int node_id, int avg_n = 30);
    Result<std::optional<EulerMsg>> get_euler_msg(int node_id);
    // No value when the engine holds no state for the tracker.
    Result<std::optional<StateAndCalibration>> get_state(int node_id);
    Result<std::optional<std::array<std::uint8_t, 16>>> get_chip_id(int node_id);

    // ---- status ----
    Result<std::optional<std::vector<int>>> get_alive_nodes();
    Result<std::optional<std::vector<double>>> get_nodes_quality();
    Result<std::optional<std::vector<double>>> get_nodes_battery();
    Result<std::optional<std::vector<double>>> get_nodes_battery_percent();
    Result<std::optional<std::vector<std::int64_t>>> get_bin_version();
    std::int64_t get_host_bin_version();
    Result<std::optional<std::vector<double>>> get_freq_offset();
    Result<std::optional<std::vector<double>>> get_sync_diff();
    Result<std::optional<std::vector<double>>> get_power_on_ts();
    Result<std::optional<std::vector<int>>> get_nodes_hardware_check();
    std::int64_t zelvo_get_current_frame();
    Result<std::optional<std::vector<double>>> get_hmd_smpl_space();
    Result<std::optional<std::vector<double>>> get_hmd_pos_and_angle();
    // Exactly three items, else an error.
    Result<VrStatus> get_vr_status();
    // Exactly position (3) and rotation (4), else an error.
    Result<HmdPose> get_hmd_pos_and_q();
    // Exactly 4 channel values, not all of the first three 0; otherwise no value.
    Result<std::optional<std::array<int, 4>>> get_host_freq();
    Result<HistArray> get_hist(int node_id, HistType hist_type, int hist_len = -1);

    // ---- body and calibration settings ----
    // Arrays are row-major values as the callers hold them; each goes to the
    // engine as a float64 block.
    Result<bool> update_setting(std::span<const double> pos_indices, std::span<const double> parents_15,
                                std::span<const double> bind_map, std::span<const double> bind_map_15,
                                std::span<const double> rotation_vector, std::span<const double> rotation_vector_15,
                                std::span<const double> ref_ucs, std::span<const double> tpose_ucs_i,
                                std::span<const std::uint8_t> root_hmd_apose_quat, bool update_vr,
                                std::span<const int> open_nodes_list, double target_height_scale = 1.0,
                                double height_offset = 0.0, bool offline_init = false);
    int update_head_angle_calibration(std::span<const double> ref_ucs, std::span<const double> tpose_ucs_i,
                                      std::span<const double> hmd_local);
    Result<std::optional<SharedBytes>> get_leg_compensate(std::span<const std::uint8_t> mat_data);
    // Keys and values in the order given.
    void set_replace_nodes(std::span<const std::pair<int, int>> replace_map);
    int set_mirror_params(double left, double forward, double rotation);
    Result<int> update_vr_open_nodes(std::span<const int> open_nodes_list);
    int sit_calibrate();
    void set_sit_calibrate_params(double left_leg_low_thresh, double left_leg_high_thresh,
                                  double right_leg_low_thresh, double right_leg_high_thresh, double left_leg_scale,
                                  double right_leg_scale, bool use_leg_retarget);
    // The packed capture-parameter block, handed over unchanged.
    void update_mocap_params(std::span<const std::uint8_t> data);
    void set_pc_model_version(int version);

    // ---- outputs and switches ----
    int open_vmc(int port);
    int change_vmc_reset_ts(double reset_minutes);  // the engine receives seconds
    int change_vmc_scale(double scale);
    int set_vr_ground_height(double height);
    int update_pc_offset(double value, int mode);
    bool open_websocket_server(int port);
    int close_websocket_server();
    // UTF-8 JSON of a received skeleton message; empty when none arrived.
    Result<SharedBytes> get_skeleton_from_ws();
    void set_switch(ControlSwitch switch_type, bool on);
    void set_double_value(ConfigDoubleValue config_type, double v);
    void open_euler_update(int node_idx);
    int set_hand_msg_ptr(std::optional<std::int64_t> left_hand, std::optional<std::int64_t> right_hand);
    int temp_run(std::span<const std::uint8_t> glb);

    // ---- playback and export ----
    // Frames loaded (> 0) or the engine's error code (<= 0).
    int load_offline_data(const QString& file_path);
    void set_offline_frame_rate(std::string_view frame_rate);
    void set_offline_frame_num(int frame_num);
    // `file_name`: the UTF-16LE bytes of the target path. True when the file was written.
    bool export_animation(std::span<const std::uint8_t> file_name, int file_formate_num);
    Result<SharedBytes> export_vmd();

    // ---- acknowledgements ----
    void clear_ack();
    Result<std::vector<std::uint32_t>> get_suc_ack_list();
    // Message id to the nodes that acknowledged it; entries for one id unite.
    Result<std::map<std::uint32_t, std::set<int>>> get_broadcast_ack_list();

    const EngineApi& api() const { return *api_; }

    // How often the engine has reported its serial link failed (the receiver
    // unplugged, the port gone); any thread. A job compares it with the count
    // at its start to tell a lost receiver from a failure of its own.
    std::uint64_t serial_failures() const { return serial_failures_.load(std::memory_order_acquire); }

private:
    explicit ZelvoWorker(std::shared_ptr<const EngineApi> api);

    // Engine callbacks (engine threads, worker first).
    static void usb_callback(void* ctx, const std::uint8_t* data, std::size_t size);
    static void euler_callback_v1(void* ctx, const std::uint8_t* data, std::size_t size);
    static void euler_callback(void* ctx, const std::uint8_t* data, std::size_t size);
    static void chest_double_click_callback(void* ctx, std::int32_t click_type);
    static void on_serial_exception(void* ctx);

    template <typename T, typename Fn>
    Result<std::optional<std::vector<T>>> call_list(const char* name, Fn&& fn);

    std::shared_ptr<const EngineApi> api_;

    std::mutex usb_q_lock_;
    std::deque<Bytes> usb_q_;
    std::atomic<int> got_double_click_signal_{-1};
    std::atomic<std::uint64_t> serial_failures_{0};

    // The consumer in use. A replaced one is freed once no frame is being
    // delivered (registration waits for that), so the engine thread never
    // calls a consumer freed under it; the frame path takes no lock.
    std::atomic<const FrameConsumer*> update_rotation_func_callback_{nullptr};
    std::atomic<int> frames_in_flight_{0};
    std::mutex consumers_lock_;  // registration only
    std::unique_ptr<const FrameConsumer> current_consumer_;
    std::vector<std::unique_ptr<const FrameConsumer>> retired_consumers_;

    zelvo_handle ptr_ = nullptr;
};

}  // namespace tarvix
