// ReadUtil (drive.pri_driver): the command side of the link to the USB radio
// receiver.
//
// Every radio command ends in send_one_frame: the 32-byte message goes into
// the 36-byte receiver frame, stale receiver replies are dropped, the frame is
// written through the engine worker and the receiver's reply that echoes the
// message id is awaited (0.25 s). The batch sends (send_msg_list for
// addressed messages, broad_cast_msg_list for broadcasts) pace frames at 50 a
// second and re-send what the trackers have not acknowledged; the tracker
// commands, the channel change and the firmware update are built on them.
//
// Threads: every operation runs on, and blocks, the caller's thread (the
// controller's and pose manager's pools, the refresh loop). One frame is out at
// a time (msg_send_lock, 0.5 s wait). Because the engine's acknowledgement
// store is one for all, whole exchanges (one batch send with its passes and
// acknowledgement reads) run one at a time under exchange_lock; a firmware
// update holds it per segment, so others can send between segments.
//
// Status codes of one frame: 0 ok, 1 "timeout", 2 "device busy", 3 "device
// error! id not match", 10 "exception, please check connection"; a batch send
// adds 100 for acknowledgements still missing. Argument checks fail with an
// error without message text, before anything is sent.
//
// Ending early: every operation takes the JobStop of the job it serves.
// Once a stop is requested (the receiver's loss, the close; a firmware
// update's Cancel is no stop, see otp_update), every frame, batch pass,
// retry and wait ends at its next step and the operation fails with
// ErrorKind::cancelled; no frame is written after the request. A failed
// write on the link requests the receiver's loss.
//
// The answer watch: a job of which no tracker has ever acknowledged a single
// frame is given up (cause no_answer) kNoAnswerLimit seconds after its first
// frame that went unanswered while the receiver took it, and at the latest
// kNoAnswerBound seconds after its first radio send: its batch sends end at
// once, answering that nothing was acknowledged, and its waits end, so it
// fails with its own failure message naming every tracker it addressed (a
// close or a lost receiver after the give-up is what it reports instead).
// The give-up's diagnostic line names the bound that decided and its time.
// Once any frame of the job was acknowledged (a pass acknowledged whole
// included), the watch never gives it up: the retry budgets are spent
// whole, and a dip of the radio is carried by them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/common/job_stop.h"
#include "core/drive/radio_link.h"
#include "formats/msg.h"
#include "formats/result.h"

namespace tarvix {

class ZelvoWorker;

// (status, failed messages): the result of send_msg_list and the commands that
// return it unchanged.
struct SendResult {
    int status = 0;
    std::vector<msg::MsgPtr> failed;
};

// (status, failed node ids): the retry wrapper and the setting commands.
struct NodesResult {
    int status = 0;
    std::vector<int> failed_nodes;
};

struct BroadcastResult {
    bool success = true;
    std::vector<msg::MsgPtr> msgs;       // still unacknowledged by some alive node
    std::set<int> failed_nodes;     // nodes that missed one of them in the last pass
};

struct OtpResult {
    bool success = false;
    std::vector<int> failed_nodes;
};

using Quat = std::array<double, 4>;  // w, x, y, z

class ReadUtil {
public:
    // `link` is the engine worker's radio face; `clock` times every wait.
    explicit ReadUtil(std::shared_ptr<RadioLink> link, DriverClock clock = system_driver_clock());
    // The program's one driver: creates the one engine worker (and with it
    // the engine), kept for the life of the process.
    static Result<std::unique_ptr<ReadUtil>> create(DriverClock clock = system_driver_clock());
    ReadUtil(const ReadUtil&) = delete;
    ReadUtil& operator=(const ReadUtil&) = delete;

    static constexpr int global_msg_mask = 0x7FFF;
    static constexpr int global_msg_mask_set = 0x8000;
    static const std::map<int, std::string>& send_faile_msg();

    // The engine worker that other subsystems reach the engine through; null
    // for a driver made on another link (tests).
    ZelvoWorker* workers = nullptr;

    RadioLink& link() { return *link_; }

    // The answer watch's limits (seconds on the driver's clock).
    static constexpr double kNoAnswerLimit = 10.0;
    static constexpr double kNoAnswerBound = 15.0;
    // For tests: how many answer watches the driver keeps (those of ended
    // jobs go as the next job's watch is made).
    std::size_t answer_watch_count() const;

    const DriverClock& clock() const { return clock_; }

    // ---- frame link
    // Advances the counter (atomically) and returns the next id, with bit 15
    // when ack is true. The first id is 1; only the low 15 bits count.
    int gen_msg_id(bool ack = false);
    // 0, 1, 2, 3 or 10; fails with "got lock failed!!!" when the send lock is
    // not got within 0.5 s (nothing is written then).
    Result<int> send_one_frame(JobStop& job, const msg::MsgSyncBase& data);

    Result<int> read_serial_start();
    void read_serial_stop() {}  // the receiver stays open until the process ends
    Result<void> start_websocket_server(int port);
    Result<void> stop_websocket_server();
    void regist_rotation_update(std::function<void(ByteView)> func);

    // ---- batch sends
    Result<std::vector<int>> get_alive_nodes();
    Result<SendResult> send_msg_list(JobStop& job, const std::vector<msg::MsgPtr>& msgs);
    Result<BroadcastResult> broad_cast_msg_list(JobStop& job, const std::vector<msg::MsgPtr>& msgs, const std::set<int>& alive_nodes);
    Result<NodesResult> send_with_msgs_with_retry(JobStop& job, std::vector<msg::MsgPtr> msgs, int max_retry_times = 2);

    // ---- whole-tracker commands
    // node -> (acc_norm, mag_norm), in the caller's order.
    Result<SendResult> send_reset_orientation(JobStop& job, const std::vector<std::pair<int, std::pair<float, float>>>& nodes_data_dict);
    // Node ids still alive after the last attempt.
    Result<std::vector<int>> send_shutdown(JobStop& job, const std::optional<std::vector<int>>& target_nodes = std::nullopt);
    Result<void> send_restart(JobStop& job, const std::optional<std::vector<int>>& target_nodes = std::nullopt);
    Result<SendResult> update_freq_offset(JobStop& job, int freq_offset, int target_node);

    // ---- setting commands
    Result<NodesResult> send_update_rgb(JobStop& job, int r, int g, int b, const std::optional<std::vector<int>>& target_nodes = std::nullopt);
    Result<NodesResult> send_update_rf_power(JobStop& job, int rf_show_power, const std::optional<std::vector<int>>& target_nodes = std::nullopt);
    Result<NodesResult> send_update_use_legacy_ahrs(JobStop& job, int use_legacy_ahrs,
                                                    const std::optional<std::vector<int>>& target_nodes = std::nullopt);
    Result<NodesResult> send_update_mag_reject(JobStop& job, int mag_reject_value,
                                               const std::optional<std::vector<int>>& target_nodes = std::nullopt);

    // ---- calibration uploads (maps in the caller's order)
    using Floats3 = std::vector<std::pair<int, std::vector<double>>>;
    // A 3 x 3 matrix flattened row by row (values after the ninth ignored).
    struct TransPair {
        std::vector<double> trans_pos;
        std::vector<double> trans_neg;
    };
    using Trans = std::vector<std::pair<int, TransPair>>;
    Result<NodesResult> send_sync_float3(JobStop& job, const Floats3& floats_3, int msg_type,
                                         const std::optional<std::map<int, double>>& scale = std::nullopt,
                                         std::optional<int> mag_reject_value = std::nullopt);
    Result<NodesResult> send_trans(JobStop& job, const Trans& trans, int msg_type);
    Result<NodesResult> send_acc_offsets(JobStop& job, const Floats3& acc_offsets);
    Result<NodesResult> send_gyro_offsets(JobStop& job, const Floats3& gyro_offsets);
    Result<NodesResult> send_mag_offsets(JobStop& job, const Floats3& mag_offsets, const std::map<int, double>& mag_norm_scale);
    Result<NodesResult> send_acc_trans(JobStop& job, const Trans& acc_trans);
    Result<NodesResult> send_gyro_trans(JobStop& job, const Trans& gyro_trans);
    Result<NodesResult> send_mag_trans(JobStop& job, const Trans& mag_trans);
    // The twelve values sent for one matrix pair (diagonals and shared mean off-diagonals).
    static Result<std::array<float, 12>> float_12_of(const TransPair& pair);

    // ---- sensor-fusion mode: (every node reports the mode, failed node ids)
    Result<std::pair<bool, std::vector<int>>> change_and_verify_merge_status(JobStop& job, const std::vector<int>& nodes, int status);
    Result<std::pair<bool, std::vector<int>>> change_ahrs_to_gyro_only(JobStop& job, const std::vector<int>& nodes);
    Result<std::pair<bool, std::vector<int>>> change_ahrs_to_gyro_acc_only(JobStop& job, const std::vector<int>& nodes);
    Result<std::pair<bool, std::vector<int>>> change_ahrs_to_9axis(JobStop& job, const std::vector<int>& nodes);

    // ---- channel and node id
    Result<SendResult> update_host_freq(JobStop& job, const std::vector<int>& freq);
    // (0, "") or (1 / 10, "failed nodes is:[...]").
    Result<std::pair<int, std::string>> update_freq(JobStop& job, const std::vector<int>& freq, const std::vector<int>& alive_nodes);
    Result<bool> update_node_id(JobStop& job, int origin_node_id, int ch_new_node_id);

    // ---- firmware over the radio
    static constexpr std::size_t kSegmentSize = 1024;
    static constexpr std::size_t kChunkSize = 16;
    static constexpr std::size_t kMaxSegments = 255;  // segment numbers travel in one byte
    // start XOR every little-endian word; fails unless the length is a multiple of 4.
    static Result<std::uint32_t> my_hash_sign(std::uint32_t start, ByteView data_bytes);
    // Progress gets the percentage of segments done after each segment, on
    // the caller's thread, and then `check_cancel`: true there cancels the
    // update (failure without nodes), the only place a cancel is taken, so a
    // segment in progress and the final confirmation are never cut by it.
    // A stop of `job` (a lost receiver; the update's job is one the close
    // does not stop) ends the transfer at its next frame: failure without
    // nodes during the segments; during the final confirmation, failure
    // naming the targets that had not confirmed. An image of more than 255
    // segments, an empty image and, for the trackers, an empty alive list
    // are refused (errors) before anything is sent.
    Result<OtpResult> otp_update(JobStop& job, ByteView bin_bytes, int bin_version, const std::vector<int>& alive_nodes,
                                 const std::function<void(int)>& progress_bar_callback = {},
                                 const std::function<bool()>& check_cancel = {}, bool update_host = false);
    Result<OtpResult> otp_update_one_segment(JobStop& job, int seg_off, ByteView seg_data, int bin_version,
                                             const std::set<int>& alive_nodes);
    Result<OtpResult> otp_update_one_segment_host(JobStop& job, int seg_off, ByteView seg_data, int bin_version);

    // ---- calibration rotations handed to the engine by other subsystems
    std::optional<std::vector<Quat>> reference_ucs() const;
    void set_reference_ucs(std::optional<std::vector<Quat>> value);
    void set_reference_uc(std::size_t place, const Quat& q);
    std::vector<Quat> tpose_ucs_i() const;
    void set_tpose_ucs_i(std::vector<Quat> value);
    void set_tpose_uc_i(std::size_t place, const Quat& q);
    // Both tables in one step: a calibration publishes its results whole, so
    // no reader sees a new reference table beside an old T-pose table.
    struct CalibrationTables {
        std::optional<std::vector<Quat>> reference_ucs;
        std::vector<Quat> tpose_ucs_i;
    };
    CalibrationTables calibration_tables() const;
    void set_calibration_tables(std::vector<Quat> reference_ucs, std::vector<Quat> tpose_ucs_i);

    // Diagnostic lines ("reply timeout:...", "rest retry_num:..."); by default
    // to the log's debug level. Tests may capture them.
    void set_diagnostic_sink(std::function<void(const std::string&)> sink);

private:
    void print_line(const std::string& line);
    int guarded_exchange(JobStop& job, const msg::MsgSyncBase& data, std::uint16_t expected);
    Result<SendResult> send_msg_list_unlocked(JobStop& job, const std::vector<msg::MsgPtr>& msgs);
    Result<BroadcastResult> broad_cast_unlocked(JobStop& job, const std::vector<msg::MsgPtr>& msgs, const std::set<int>& alive_nodes);
    Result<std::vector<int>> address_list(const std::optional<std::vector<int>>& target_nodes);

    // The clock's sleep, cut short (within 0.05 s) by a stop; false then.
    bool pause(const JobStop& job, double seconds);
    // Fails as cancelled once a stop other than the answer watch's is requested.
    Result<void> check_stop(const JobStop& job) const;
    // After a pass of a batch send: notes what the trackers answered and
    // gives the job up when the answer watch says so (true then).
    bool give_up_unanswered(JobStop& job, bool heard, bool receiver_took_frames, double pass_start);
    // Notes the job's first radio send for its answer watch.
    void note_first_send(const JobStop& job);

    std::shared_ptr<RadioLink> link_;
    DriverClock clock_;
    std::atomic<std::uint32_t> global_msg_id_{0};
    std::timed_mutex msg_send_lock_;
    std::mutex exchange_lock_;
    msg::Frame send_data_buff_ = msg::empty_frame();

    mutable std::mutex ucs_lock_;
    std::optional<std::vector<Quat>> reference_ucs_;
    std::vector<Quat> tpose_ucs_i_;

    std::mutex sink_lock_;
    std::function<void(const std::string&)> sink_;

    // The answer watch of each job that sent, by its JobStop's id; the
    // entries of ended jobs go as the next job's watch is made.
    struct AnswerWatch {
        bool answered = false;
        double started = 0;                                               // the first radio send
        double first_unanswered = std::numeric_limits<double>::quiet_NaN();  // the first pass nothing acknowledged
    };
    // The job's watch, made at its first send; under watch_lock_.
    AnswerWatch& watch_of(const JobStop& job);
    mutable std::mutex watch_lock_;
    std::unordered_map<std::uint64_t, AnswerWatch> watches_;
};

}  // namespace tarvix
