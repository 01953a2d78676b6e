/*
 * Wraps the engine's C functions in typed C++ calls on one engine handle, which create obtains and
 * the destructor gives back. Answers come in a few shapes: bytes written through a sink
 * (byte_answer), counted lists that may need a larger buffer (call_list), and plain integers
 * passed on as they are. The engine also calls back with the worker as context: callbacks queue a
 * packet, store a click code, count a link failure and stop jobs, or pass a frame to the
 * registered consumer. get_usb_msg and fetch_double_click collect the queued packets and the click
 * code later.
 */
#include "core/zelvo_worker/zelvo_worker.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "core/common/job_stop.h"

namespace tarvix {
namespace {

// Storage the engine writes a byte answer into: the worker keeps it as is.
struct ByteSink {
    // Stays null until the engine asks for storage, which lets byte_answer notice an answer that
    // never requested any.
    std::shared_ptr<Bytes> bytes;
    static std::uint8_t* alloc(void* ctx, std::size_t size) {
        auto* self = static_cast<ByteSink*>(ctx);
        // Sized exactly to the request, so the vector's size is also the answer's length.
        self->bytes = std::make_shared<Bytes>(size);
        // A valid pointer also for an empty answer.
        return size ? self->bytes->data() : reinterpret_cast<std::uint8_t*>(self);
    }
    // The returned struct points at this sink, so the sink must stay in place until the engine
    // call has returned.
    zelvo_out out() { return zelvo_out{this, &ByteSink::alloc}; }
};

// The same for float32 histories: the values land in float storage directly.
struct FloatSink {
    std::shared_ptr<std::vector<float>> values;
    // The answer's true length in bytes; the vector below is longer, so its size must not be used
    // for this.
    std::size_t byte_count = 0;
    static std::uint8_t* alloc(void* ctx, std::size_t size) {
        auto* self = static_cast<FloatSink*>(ctx);
        self->byte_count = size;
        // Rounds up to whole floats and adds one: 10 bytes give 4 floats, and 0 bytes give 1. The
        // extra element keeps data() a valid pointer for an empty answer.
        self->values = std::make_shared<std::vector<float>>((size + 3) / 4 + 1);
        return reinterpret_cast<std::uint8_t*>(self->values->data());
    }
    zelvo_out out() { return zelvo_out{this, &FloatSink::alloc}; }
};

// Keeps the engine's own function name and code in the message, so failures of different calls can
// be told apart.
Error engine_failure(const char* function, std::int64_t code) {
    return fail(ErrorKind::engine, "{} failed with code {}", function, code);
}

// Calls a byte-answer function: the bytes, no value, or the engine's failure.
template <typename Call>
Result<std::optional<SharedBytes>> byte_answer(const char* function, Call&& call) {
    // Lives on this stack frame, so the engine has to ask for storage and fill it before call
    // returns.
    ByteSink sink;
    const std::int32_t rc = call(sink.out());
    if (rc == ZELVO_NO_VALUE) return std::optional<SharedBytes>();
    if (rc != ZELVO_VALUE) return engine_failure(function, rc);
    // A value without any request for storage becomes an empty buffer, so callers that see a value
    // can dereference the pointer.
    if (!sink.bytes) sink.bytes = std::make_shared<Bytes>();
    return std::optional<SharedBytes>(SharedBytes(std::move(sink.bytes)));
}

// Gives the engine a definite null with length 0 for an empty block, as data() of an empty vector
// may or may not be null.
const std::uint8_t* block_data(const Bytes& b) { return b.empty() ? nullptr : b.data(); }

}  // namespace

// Matches the text exactly: "1/4" gives 0.25, while an unlisted text such as "5x" or "1 / 4" falls
// back to normal speed, 1.0, without an error.
double offline_frame_rate_factor(std::string_view frame_rate) {
    static constexpr std::pair<std::string_view, double> kSpeeds[] = {
        {"1x", 1.0}, {"2x", 2.0}, {"3x", 3.0}, {"1/2", 0.5}, {"1/4", 0.25}, {"1/6", 1.0 / 6.0}, {"1/10", 0.1}};
    for (const auto& [text, factor] : kSpeeds)
        if (text == frame_rate) return factor;
    return 1.0;
}

// Bit i stands for node i, so code 0x15 (binary 10101) gives {0, 2, 4}. Only bits 0 to 14 are
// looked at: 0x8000 gives an empty set.
std::set<int> get_nodes_by_code(std::uint64_t code) {
    std::set<int> nodes;
    for (int i = 0; i < 15; ++i)
        if (((code >> i) & 1U) == 1U) nodes.insert(i);
    return nodes;
}

// Sets bit n for node n: {0, 2, 5} gives 1 + 4 + 32 = 37. Order and duplicates make no difference,
// and an empty list gives 0.
Result<std::uint32_t> open_nodes_mask(std::span<const int> nodes) {
    std::uint32_t mask = 0;
    for (int n : nodes) {
        // Refused before the shift, because shifting a 32-bit value by a negative count or by 32
        // and more is undefined.
        if (n < 0 || n > 31) return fail(ErrorKind::invalid_argument, "node index {} cannot go into the node mask", n);
        mask |= 1U << n;
    }
    return mask;
}

// Appends after whatever out already holds, so several arrays can share one block: 3 values added
// to 16 bytes leave 40. No count or separator is written between them.
void append_float64_block(Bytes& out, std::span<const double> values) {
    static_assert(sizeof(double) == 8);
    const std::size_t at = out.size();
    out.resize(at + values.size() * 8);
    // The engine boundary is little-endian, as is every host the program runs on.
    if (!values.empty()) std::memcpy(out.data() + at, values.data(), values.size() * 8);
}

// Low byte first, with no byte order mark and no terminator: "A" becomes 41 00. A character
// outside the 16-bit range is two QChars and so takes four bytes.
Bytes utf16le_bytes(const QString& text) {
    Bytes out;
    out.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

// ---- creation and teardown ----

Result<std::unique_ptr<ZelvoWorker>> ZelvoWorker::create(bool py37) {
    // Loads the engine library on the first use in the process; a load failure is cached there and
    // comes back from here each time.
    const auto& engine = process_engine();
    if (!engine) return engine.error();
    return create(*engine, py37);
}

Result<std::unique_ptr<ZelvoWorker>> ZelvoWorker::create(std::shared_ptr<const EngineApi> api, bool py37) {
    if (!api) return fail(ErrorKind::invalid_argument, "no capture engine");
    // Built on the heap before the engine starts, because its address becomes the context of the
    // callbacks and must not change while the engine runs.
    std::unique_ptr<ZelvoWorker> worker(new ZelvoWorker(std::move(api)));
    // An engine thread may call back before this assignment is done. The callbacks leave ptr_
    // alone and work on the other members, which the constructor has already set up.
    worker->ptr_ = worker->api_->init_zelvo_worker(worker.get(), nullptr, &ZelvoWorker::usb_callback,
                                                   &ZelvoWorker::on_serial_exception,
                                                   py37 ? &ZelvoWorker::euler_callback : &ZelvoWorker::euler_callback_v1,
                                                   &ZelvoWorker::chest_double_click_callback);
    // Returning here destroys the worker with a null ptr_, so the destructor makes no engine call
    // for a handle that was never created.
    if (!worker->ptr_) return fail(ErrorKind::engine, "init_zelvo_worker failed: the capture engine did not start");
    return worker;
}

ZelvoWorker::ZelvoWorker(std::shared_ptr<const EngineApi> api) : api_(std::move(api)) {}

// The API table is held by shared_ptr in api_, so it is still there for the destroy call.
ZelvoWorker::~ZelvoWorker() {
    // First: after this no engine thread calls back into the members below.
    if (ptr_) (void)api_->destroy_zelvo_worker(ptr_);
    ptr_ = nullptr;
}

// ---- callbacks ----

void ZelvoWorker::usb_callback(void* ctx, const std::uint8_t* data, std::size_t size) {
    auto* self = static_cast<ZelvoWorker*>(ctx);
    // Copied before the lock is taken: the queue owns its packets whatever the engine does with
    // its buffer, and the lock covers only the push.
    Bytes packet(data, data + size);
    std::lock_guard lock(self->usb_q_lock_);
    self->usb_q_.push_back(std::move(packet));
}

namespace {
// Frames this thread is delivering now: a consumer that registers another
// one from inside its own call must not wait for itself.
thread_local int frames_on_this_thread = 0;
}  // namespace

void ZelvoWorker::euler_callback_v1(void* ctx, const std::uint8_t* data, std::size_t size) {
    auto* self = static_cast<ZelvoWorker*>(ctx);
    // Counted before the consumer pointer is read. regist_rotation_update does the reverse,
    // storing the pointer and then reading the count, so either this frame sees the new consumer
    // or the registering thread sees this frame and waits.
    self->frames_in_flight_.fetch_add(1);
    ++frames_on_this_thread;
    // Null when no consumer is registered; the frame is then dropped. The span points at the
    // engine's buffer, so a consumer that needs the bytes later should copy them.
    if (const FrameConsumer* consumer = self->update_rotation_func_callback_.load())
        (*consumer)(std::span<const std::uint8_t>(data, size));
    --frames_on_this_thread;
    self->frames_in_flight_.fetch_sub(1);
}

// Cuts the length down to whole float32 values, so 50 bytes are delivered as 48. create chooses
// this form when py37 is true and the uncut one otherwise.
void ZelvoWorker::euler_callback(void* ctx, const std::uint8_t* data, std::size_t size) {
    // The same bytes; a consumer of this form reads them as float32 values in machine order.
    euler_callback_v1(ctx, data, size - size % 4);
}

// Holds one code, not a queue: a second click before fetch_double_click runs replaces the first.
void ZelvoWorker::chest_double_click_callback(void* ctx, std::int32_t click_type) {
    static_cast<ZelvoWorker*>(ctx)->got_double_click_signal_.store(click_type, std::memory_order_release);
    std::fputs("chest_double_clicked!!!!!!\n", stdout);
}

// The failure is counted before the jobs are told to stop, so the count is already raised when the
// stop request goes out.
void ZelvoWorker::on_serial_exception(void* ctx) {
    static_cast<ZelvoWorker*>(ctx)->serial_failures_.fetch_add(1, std::memory_order_acq_rel);
    // The link to the receiver failed: every running job ends now rather than send into it.
    request_stop_of_running_jobs(StopCause::receiver_lost);
    std::fputs("exception!!!!!!!!!!\n", stdout);
}

// ---- core ----

int ZelvoWorker::open() { return api_->zelvo_worker_open(ptr_); }

// The text is handed over as a C string, so anything after an embedded null character would be cut
// off.
int ZelvoWorker::open_port(const std::string& port) { return api_->zelvo_worker_open_with_port(ptr_, port.c_str()); }

// The bytes go out unchanged: framing, as change_color does it, is up to the caller.
int ZelvoWorker::write(std::span<const std::uint8_t> data) { return api_->zelvo_write_msg(ptr_, data.data(), data.size()); }

// Takes the oldest queued packet. An empty optional means the queue is empty; an error means that
// a packet was there but did not decode.
Result<std::optional<msg::MsgUSBDataReply>> ZelvoWorker::get_usb_msg() {
    Bytes packet;
    {
        // Held just long enough to move the packet out, so the engine's callback does not wait for
        // the decoding. A packet that fails to decode has already left the queue, and the next
        // call goes on to the one after it.
        std::lock_guard lock(usb_q_lock_);
        if (usb_q_.empty()) return std::optional<msg::MsgUSBDataReply>();
        packet = std::move(usb_q_.front());
        usb_q_.pop_front();
    }
    msg::MsgUSBDataReply reply;
    TARVIX_TRY_VOID(reply.decode(packet));
    return std::optional<msg::MsgUSBDataReply>(reply);
}

int ZelvoWorker::fetch_double_click() {
    // One exchange: a code stored while this runs is never lost.
    const int code = got_double_click_signal_.exchange(-1, std::memory_order_acq_rel);
    if (code < 0) return -1;
    return code;
}

// Swaps the frame consumer; an empty function removes it. Called from outside a frame, it returns
// only once no frame is still running in the old consumer, so the caller can then free what that
// consumer used.
void ZelvoWorker::regist_rotation_update(FrameConsumer update_rotation_func_callback) {
    std::lock_guard lock(consumers_lock_);
    std::unique_ptr<const FrameConsumer> next;
    // Left null for an empty function, so the callback's null test skips it; calling an empty
    // std::function would throw.
    if (update_rotation_func_callback) next = std::make_unique<const FrameConsumer>(std::move(update_rotation_func_callback));
    update_rotation_func_callback_.store(next.get());
    // The old consumer is set aside, not destroyed, since a frame may still be executing it at
    // this moment.
    if (current_consumer_) retired_consumers_.push_back(std::move(current_consumer_));
    current_consumer_ = std::move(next);
    // A frame that starts after the store sees the new consumer. One that
    // started before may still be inside the old one, which the caller is
    // about to free what it uses (the pose manager's preview link): wait for
    // it. The engine delivers frames one at a time, so the count drops to
    // this thread's own between two frames.
    while (frames_in_flight_.load() > frames_on_this_thread) std::this_thread::sleep_for(std::chrono::microseconds(50));
    // Inside a frame the retired list may hold the very function that is running, so it is kept.
    // The next registration made from outside a frame clears it.
    if (frames_on_this_thread == 0) retired_consumers_.clear();
}

// Sends a colour command to target inside a start and end marker; no colour given means white
// (255, 255, 255). Nothing tells the caller whether the write worked.
void ZelvoWorker::change_color(int target, std::optional<std::array<std::uint8_t, 3>> rgb) {
    // One generator per thread, seeded once, so concurrent callers need no lock.
    static thread_local std::mt19937 random_ids{std::random_device{}()};
    // The top bit is set and the other 15 are random, so ids run from 0x8000 to 0xFFFF: random
    // bits 0x1234 give 0x9234.
    const int msg_id = 0x8000 | static_cast<int>(random_ids() & 0x7FFF);
    const auto colour = rgb.value_or(std::array<std::uint8_t, 3>{255, 255, 255});
    msg::Packet packet = msg::packet_header(msg::RX_SYNC_CALIBRATE, msg::MsgSyncDataCmd::RGB,
                                            msg::FULL_BODY_HOST_NODEID, target, msg_id);
    packet[29] = colour[0];
    packet[30] = colour[1];
    packet[31] = colour[2];
    // Two marker bytes, the packet from byte 2, and two marker bytes at 34 and 35. Packet bytes 29
    // to 31, the colour, land at 31 to 33, just ahead of the end marker.
    std::array<std::uint8_t, 36> frame{};
    frame[0] = frame[1] = 0xEA;
    std::memcpy(frame.data() + 2, packet.data(), packet.size());
    frame[34] = frame[35] = 0xAF;
    (void)write(frame);
}

// ---- slow-update, Euler and state ----

Result<std::optional<SlowUpdateMsg>> ZelvoWorker::get_slow_update_msg(int node_id, int avg_n) {
    TARVIX_TRY(auto answer, byte_answer("zelvo_get_slow_update_msg", [&](zelvo_out out) {
                   return api_->zelvo_get_slow_update_msg(ptr_, node_id, avg_n, out);
               }));
    // No buffer at all is no record the engine could have meant: reading it fails.
    if (!answer) return fail(ErrorKind::engine, "zelvo_get_slow_update_msg gave no record for node {}", node_id);
    TARVIX_TRY(auto table, zelvo_fb::SlowUpdateMsg::GetRootAs(*answer));
    const auto data = table.Data();
    // A readable answer without a data table means there is no record for the node, which is not
    // an error; a missing answer was already turned into one above.
    if (!data) return std::optional<SlowUpdateMsg>();
    SlowUpdateMsg record;
    record.load(*data);
    return std::optional<SlowUpdateMsg>(record);
}

// Follows get_slow_update_msg: no answer is an error, an answer without data is an empty optional.
Result<std::optional<EulerMsg>> ZelvoWorker::get_euler_msg(int node_id) {
    TARVIX_TRY(auto answer, byte_answer("zelvo_get_euler", [&](zelvo_out out) {
                   return api_->zelvo_get_euler(ptr_, node_id, out);
               }));
    if (!answer) return fail(ErrorKind::engine, "zelvo_get_euler gave no record for node {}", node_id);
    TARVIX_TRY(auto table, zelvo_fb::EulerMsg::GetRootAs(*answer));
    const auto data = table.Data();
    if (!data) return std::optional<EulerMsg>();
    return std::optional<EulerMsg>(EulerMsg{data->Roll(), data->Pitch(), data->Yaw()});
}

// Here a missing answer is a normal result, not an error as in get_euler_msg. The state comes back
// as a schema view with the calibration already decoded next to it.
Result<std::optional<StateAndCalibration>> ZelvoWorker::get_state(int node_id) {
    TARVIX_TRY(auto answer, byte_answer("zelvo_get_state", [&](zelvo_out out) {
                   return api_->zelvo_get_state(ptr_, node_id, out);
               }));
    if (!answer) return std::optional<StateAndCalibration>();
    TARVIX_TRY(auto state, zelvo_fb::State::GetRootAs(*answer));
    TrackerCalibrationData calibration;
    // Has to come before the return statement, which moves state away. Absent calibration data
    // leaves a zeroed record.
    calibration.load(state.CalibrationData());
    return std::optional<StateAndCalibration>(StateAndCalibration{std::move(state), calibration});
}

// Asks for the whole state but keeps only the id. A state without an id gives sixteen zero bytes,
// while an empty optional means there was no state.
Result<std::optional<std::array<std::uint8_t, 16>>> ZelvoWorker::get_chip_id(int node_id) {
    TARVIX_TRY(auto answer, byte_answer("zelvo_get_state", [&](zelvo_out out) {
                   return api_->zelvo_get_state(ptr_, node_id, out);
               }));
    if (!answer) return std::optional<std::array<std::uint8_t, 16>>();
    TARVIX_TRY(auto state, zelvo_fb::State::GetRootAs(*answer));
    std::array<std::uint8_t, 16> chip_id{};
    load_vec16_u8(chip_id, state.ChipId());
    return std::optional<std::array<std::uint8_t, 16>>(chip_id);
}

// ---- status ----

template <typename T, typename Fn>
Result<std::optional<std::vector<T>>> ZelvoWorker::call_list(const char* name, Fn&& fn) {
    // A first guess at the room needed; the vector's size is passed as the capacity, so it must be
    // real elements and not just reserved space.
    std::vector<T> values(16);
    // A longer answer than the room given: ask again with room for all of it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The count is the full length of the answer even when it exceeds the capacity. For 20
        // items the first call reports 20, the vector grows to 20 and the second call fetches
        // them.
        const std::int32_t count = fn(values.data(), values.size());
        // Tested before the sign check, so that the no-value code is not mistaken for a failure.
        if (count == ZELVO_NO_VALUE_COUNT) return std::optional<std::vector<T>>();
        if (count < 0) return engine_failure(name, count);
        if (static_cast<std::size_t>(count) <= values.size()) {
            values.resize(static_cast<std::size_t>(count));
            return std::optional<std::vector<T>>(std::move(values));
        }
        values.resize(static_cast<std::size_t>(count));
    }
    // Reached when four calls in a row each reported more than they were given room for, which
    // bounds the loop if the list keeps changing.
    return fail(ErrorKind::engine, "{}: the answer kept growing", name);
}

// Defines one list getter per line. The engine function's name is used both for the call and as
// text in the error; the element type must match the pointer type that function takes.
#define TARVIX_LIST_METHOD(method, type, function)                                                             \
    Result<std::optional<std::vector<type>>> ZelvoWorker::method() {                                          \
        return call_list<type>(#function, [&](auto* out, std::size_t cap) { return api_->function(ptr_, out, cap); }); \
    }
TARVIX_LIST_METHOD(get_alive_nodes, int, zelvo_get_alive_nodes)
TARVIX_LIST_METHOD(get_nodes_quality, double, zelvo_get_nodes_quality)
TARVIX_LIST_METHOD(get_nodes_battery, double, zelvo_get_nodes_battery)
TARVIX_LIST_METHOD(get_nodes_battery_percent, double, zelvo_get_nodes_battery_percent)
TARVIX_LIST_METHOD(get_bin_version, std::int64_t, zelvo_get_nodes_bin_version)
TARVIX_LIST_METHOD(get_freq_offset, double, zelvo_get_nodes_freq_offset)
TARVIX_LIST_METHOD(get_sync_diff, double, zelvo_get_nodes_sync_diff)
TARVIX_LIST_METHOD(get_power_on_ts, double, zelvo_get_nodes_power_on_time)
TARVIX_LIST_METHOD(get_nodes_hardware_check, int, zelvo_get_hardware_check)
TARVIX_LIST_METHOD(get_hmd_smpl_space, double, zelvo_get_hmd_quat_with_smpl_space)
TARVIX_LIST_METHOD(get_hmd_pos_and_angle, double, zelvo_get_hmd_position_and_angle)
#undef TARVIX_LIST_METHOD

std::int64_t ZelvoWorker::get_host_bin_version() { return api_->zelvo_get_host_bin_version(ptr_); }

std::int64_t ZelvoWorker::zelvo_get_current_frame() { return api_->zelvo_get_current_frame(ptr_); }

// Exactly three integers are required, and no value at all is reported as 0 items, so indexing the
// list below stays in range.
Result<VrStatus> ZelvoWorker::get_vr_status() {
    TARVIX_TRY(auto items, call_list<int>("zelvo_get_vr_status", [&](int* out, std::size_t cap) {
                   return api_->zelvo_get_vr_status(ptr_, out, cap);
               }));
    if (!items || items->size() != 3)
        return fail(ErrorKind::engine, "zelvo_get_vr_status: expected 3 items, got {}", items ? items->size() : 0);
    return VrStatus{(*items)[0], (*items)[1], (*items)[2]};
}

// The seven values are split by position: the first three go to hmd_pos and the remaining four to
// hmd_q.
Result<HmdPose> ZelvoWorker::get_hmd_pos_and_q() {
    TARVIX_TRY(auto items, call_list<double>("zelvo_get_pos_and_q", [&](double* out, std::size_t cap) {
                   return api_->zelvo_get_pos_and_q(ptr_, out, cap);
               }));
    if (!items || items->size() != 7)
        return fail(ErrorKind::engine, "zelvo_get_pos_and_q: expected a position and a rotation (7 values), got {}",
                    items ? items->size() : 0);
    HmdPose pose;
    std::copy_n(items->begin(), 3, pose.hmd_pos.begin());
    std::copy_n(items->begin() + 3, 4, pose.hmd_q.begin());
    return pose;
}

Result<std::optional<std::array<int, 4>>> ZelvoWorker::get_host_freq() {
    TARVIX_TRY(auto items, call_list<int>("zelvo_get_host_freq", [&](int* out, std::size_t cap) {
                   return api_->zelvo_get_host_freq(ptr_, out, cap);
               }));
    // An unexpected length counts as having no frequency, not as an error; get_vr_status treats
    // the same case as a failure.
    if (!items || items->size() != 4) return std::optional<std::array<int, 4>>();
    const auto& v = *items;
    // No channel yet; the fourth value does not take part.
    if (v[0] == 0 && v[1] == 0 && v[2] == 0) return std::optional<std::array<int, 4>>();
    return std::optional<std::array<int, 4>>(std::array<int, 4>{v[0], v[1], v[2], v[3]});
}

// Returns the samples as rows without copying them out of the engine-filled buffer. For Quat, 400
// bytes are 100 floats and so 25 rows; for a three-value kind the same 100 floats are refused,
// since 100 is not a multiple of 3.
Result<HistArray> ZelvoWorker::get_hist(int node_id, HistType hist_type, int hist_len) {
    const int row_len = hist_row_length(hist_type);
    FloatSink sink;
    const std::int32_t rc =
        api_->zelvo_get_hist(ptr_, node_id, static_cast<std::int32_t>(hist_type), hist_len, sink.out());
    // No value and a value that never asked for storage both give an empty history that still
    // knows its row length.
    if (rc == ZELVO_NO_VALUE || (rc == ZELVO_VALUE && !sink.values)) return HistArray(row_len);
    if (rc != ZELVO_VALUE) return engine_failure("zelvo_get_hist", rc);
    if (sink.byte_count % 4 != 0)
        return fail(ErrorKind::malformed, "zelvo_get_hist: {} bytes are not whole float32 values", sink.byte_count);
    const std::size_t count = sink.byte_count / 4;
    if (count % static_cast<std::size_t>(row_len) != 0)
        return fail(ErrorKind::malformed, "zelvo_get_hist: {} values do not make rows of {}", count, row_len);
    // The count is passed separately because the buffer holds at least one float more than the
    // answer.
    return HistArray(std::move(sink.values), count, row_len);
}

// ---- body and calibration settings ----

Result<bool> ZelvoWorker::update_setting(std::span<const double> pos_indices, std::span<const double> parents_15,
                                         std::span<const double> bind_map, std::span<const double> bind_map_15,
                                         std::span<const double> rotation_vector,
                                         std::span<const double> rotation_vector_15, std::span<const double> ref_ucs,
                                         std::span<const double> tpose_ucs_i,
                                         std::span<const std::uint8_t> root_hmd_apose_quat, bool update_vr,
                                         std::span<const int> open_nodes_list, double target_height_scale,
                                         double height_offset, bool offline_init) {
    std::fputs("update worker setting called!!!!!!\n", stdout);
    // Checked before the engine is called, so a bad node index leaves the engine's settings
    // untouched.
    TARVIX_TRY(const std::uint32_t mask, open_nodes_mask(open_nodes_list));
    std::array<Bytes, 8> blocks;
    // The order here fixes which block reaches which engine argument, and all eight spans have the
    // same type: swapping two would compile and send the wrong data.
    const std::span<const double> arrays[8] = {pos_indices, parents_15,      bind_map, bind_map_15,
                                               rotation_vector, rotation_vector_15, ref_ucs, tpose_ucs_i};
    for (std::size_t k = 0; k < blocks.size(); ++k) append_float64_block(blocks[k], arrays[k]);
    // The engine gets raw pointers with lengths in bytes, not in values. The blocks stay alive
    // until the call returns.
    const std::int32_t rc = api_->zelvo_update_setting(
        ptr_, root_hmd_apose_quat.data(), root_hmd_apose_quat.size(), offline_init ? 1 : 0, update_vr ? 1 : 0, mask,
        target_height_scale, height_offset, block_data(blocks[0]), blocks[0].size(), block_data(blocks[1]),
        blocks[1].size(), block_data(blocks[2]), blocks[2].size(), block_data(blocks[3]), blocks[3].size(),
        block_data(blocks[4]), blocks[4].size(), block_data(blocks[5]), blocks[5].size(), block_data(blocks[6]),
        blocks[6].size(), block_data(blocks[7]), blocks[7].size());
    return rc != 0;
}

// Joins the three arrays into one block and passes only the total length. Their order and
// individual lengths therefore matter, because nothing in the block marks where one ends.
int ZelvoWorker::update_head_angle_calibration(std::span<const double> ref_ucs, std::span<const double> tpose_ucs_i,
                                               std::span<const double> hmd_local) {
    Bytes block;
    append_float64_block(block, ref_ucs);
    append_float64_block(block, tpose_ucs_i);
    append_float64_block(block, hmd_local);
    return api_->zelvo_update_head_angle_calibration(ptr_, block_data(block), block.size());
}

Result<std::optional<SharedBytes>> ZelvoWorker::get_leg_compensate(std::span<const std::uint8_t> mat_data) {
    return byte_answer("zelvo_get_leg_compensate", [&](zelvo_out out) {
        return api_->zelvo_get_leg_compensate(ptr_, mat_data.data(), mat_data.size(), out);
    });
}

// Splits the pairs into two parallel arrays in which index i holds one pair. Order and repeated
// keys are passed on as given.
void ZelvoWorker::set_replace_nodes(std::span<const std::pair<int, int>> replace_map) {
    std::vector<std::int32_t> keys;
    std::vector<std::int32_t> values;
    for (const auto& [key, value] : replace_map) {
        keys.push_back(key);
        values.push_back(value);
    }
    (void)api_->zelvo_update_replace_nodes(ptr_, keys.data(), keys.size(), values.data(), values.size());
}

int ZelvoWorker::set_mirror_params(double left, double forward, double rotation) {
    return api_->zelvo_set_mirror_params(ptr_, left, forward, rotation);
}

// An index outside 0 to 31 is returned as an error without calling the engine; otherwise the
// result is the engine's own code.
Result<int> ZelvoWorker::update_vr_open_nodes(std::span<const int> open_nodes_list) {
    TARVIX_TRY(const std::uint32_t mask, open_nodes_mask(open_nodes_list));
    return api_->zelvo_update_mirror_open_nodes(ptr_, mask);
}

int ZelvoWorker::sit_calibrate() { return api_->zelvo_sit_calibrate(ptr_); }

void ZelvoWorker::set_sit_calibrate_params(double left_leg_low_thresh, double left_leg_high_thresh,
                                           double right_leg_low_thresh, double right_leg_high_thresh,
                                           double left_leg_scale, double right_leg_scale, bool use_leg_retarget) {
    if (!ptr_) return;
    (void)api_->zelvo_set_sit_calibrate_data(ptr_, left_leg_low_thresh, left_leg_high_thresh, right_leg_low_thresh,
                                             right_leg_high_thresh, left_leg_scale, right_leg_scale,
                                             use_leg_retarget ? 1 : 0);
}

void ZelvoWorker::update_mocap_params(std::span<const std::uint8_t> data) {
    (void)api_->zelvo_update_mocap_params(ptr_, data.data(), data.size());
}

void ZelvoWorker::set_pc_model_version(int version) { (void)api_->zelvo_set_pc_model_version(ptr_, version); }

// ---- outputs and switches ----

int ZelvoWorker::open_vmc(int port) { return api_->zelvo_open_vmc(ptr_, port); }
// Takes minutes and passes seconds, so 1.5 becomes 90.
int ZelvoWorker::change_vmc_reset_ts(double reset_minutes) { return api_->zelvo_change_vmc_reset_ts(ptr_, reset_minutes * 60); }
int ZelvoWorker::change_vmc_scale(double scale) { return api_->zelvo_change_vmc_scale(ptr_, scale); }
int ZelvoWorker::set_vr_ground_height(double height) { return api_->zelvo_set_vr_ground_height(ptr_, height); }
int ZelvoWorker::update_pc_offset(double value, int mode) { return api_->zelvo_update_pc_offset(ptr_, value, mode); }
bool ZelvoWorker::open_websocket_server(int port) { return api_->zelvo_open_websocket_server(ptr_, port) != 0; }
int ZelvoWorker::close_websocket_server() { return api_->zelvo_close_websocket_server(ptr_); }

// No value becomes an empty buffer, so on success the pointer is never null, but a caller cannot
// tell no answer from an empty one.
Result<SharedBytes> ZelvoWorker::get_skeleton_from_ws() {
    TARVIX_TRY(auto answer, byte_answer("zelvo_get_skeleton_from_ws", [&](zelvo_out out) {
                   return api_->zelvo_get_skeleton_from_ws(ptr_, out);
               }));
    return answer ? *answer : std::make_shared<const Bytes>();
}

void ZelvoWorker::set_switch(ControlSwitch switch_type, bool on) {
    (void)api_->zelvo_set_switch(ptr_, static_cast<std::int32_t>(switch_type), on ? 1 : 0);
}

void ZelvoWorker::set_double_value(ConfigDoubleValue config_type, double v) {
    (void)api_->zelvo_set_double_value(ptr_, static_cast<std::int32_t>(config_type), v);
}

void ZelvoWorker::open_euler_update(int node_idx) { (void)api_->zelvo_open_euler_update(ptr_, node_idx); }

// A hand without a value goes in as a null pointer, which keeps it distinct from a hand whose
// value is 0.
int ZelvoWorker::set_hand_msg_ptr(std::optional<std::int64_t> left_hand, std::optional<std::int64_t> right_hand) {
    return api_->zelvo_set_hand_msg_ptr(ptr_, left_hand ? &*left_hand : nullptr, right_hand ? &*right_hand : nullptr);
}

int ZelvoWorker::temp_run(std::span<const std::uint8_t> glb) { return api_->temp_run(ptr_, glb.data(), glb.size()); }

// ---- playback and export ----

int ZelvoWorker::load_offline_data(const QString& file_path) {
    // Passed as UTF-16 with its length in bytes, so a path of 10 units is sent as 20. There is no
    // terminator, and the length is the only end mark.
    const Bytes path = utf16le_bytes(file_path);
    return api_->zelvo_load_offline_data(ptr_, block_data(path), path.size());
}

// Text that is not in the speed table is not rejected here: the engine is set to factor 1.0.
void ZelvoWorker::set_offline_frame_rate(std::string_view frame_rate) {
    (void)api_->zelvo_set_offline_frame_rate(ptr_, offline_frame_rate_factor(frame_rate));
}

void ZelvoWorker::set_offline_frame_num(int frame_num) { (void)api_->zelvo_set_offline_frame_num(ptr_, frame_num); }

bool ZelvoWorker::export_animation(std::span<const std::uint8_t> file_name, int file_formate_num) {
    return api_->zelvo_export_animation(ptr_, file_name.data(), file_name.size(), file_formate_num) != 0;
}

// As in get_skeleton_from_ws, no value turns into an empty buffer, while an engine failure is
// still returned as an error.
Result<SharedBytes> ZelvoWorker::export_vmd() {
    TARVIX_TRY(auto answer, byte_answer("zelvo_export_vmd", [&](zelvo_out out) {
                   return api_->zelvo_export_vmd(ptr_, out);
               }));
    return answer ? *answer : std::make_shared<const Bytes>();
}

// ---- acknowledgements ----

void ZelvoWorker::clear_ack() { (void)api_->zelvo_clear_ack(ptr_); }

// No value and an empty list both come back as an empty vector.
Result<std::vector<std::uint32_t>> ZelvoWorker::get_suc_ack_list() {
    TARVIX_TRY(auto ids, call_list<std::uint32_t>("zelvo_get_suc_ack_list", [&](std::uint32_t* out, std::size_t cap) {
                   return api_->zelvo_get_suc_ack_list(ptr_, out, cap);
               }));
    return ids ? std::move(*ids) : std::vector<std::uint32_t>();
}

// Reads two parallel arrays, message ids and node bit codes, and turns them into a map from
// message to the nodes that acknowledged it. call_list handles a single array, so the retry loop
// is written out here.
Result<std::map<std::uint32_t, std::set<int>>> ZelvoWorker::get_broadcast_ack_list() {
    std::vector<std::uint32_t> ids(64);
    std::vector<std::uint32_t> codes(64);
    std::size_t code_count = 0;
    std::int32_t id_count = 0;
    for (int attempt = 0;; ++attempt) {
        id_count = api_->zelvo_get_broadcast_ack_list(ptr_, ids.data(), codes.data(), ids.size(), &code_count);
        if (id_count < 0) return engine_failure("zelvo_get_broadcast_ack_list", id_count);
        // One capacity is given for both arrays, so the larger of the two counts decides. With 70
        // ids, both grow to 70 and the engine is asked again.
        const std::size_t need = std::max(static_cast<std::size_t>(id_count), code_count);
        if (need <= ids.size()) break;
        // The fourth call is the last; failing here keeps a list that grows between calls from
        // looping forever.
        if (attempt == 3) return fail(ErrorKind::engine, "zelvo_get_broadcast_ack_list: the answer kept growing");
        ids.resize(need);
        codes.resize(need);
    }
    // The arrays are paired by index, so unequal counts would leave an id without its code or a
    // code without its id.
    if (static_cast<std::size_t>(id_count) != code_count)
        return fail(ErrorKind::engine, "zelvo_get_broadcast_ack_list: {} message ids but {} acknowledgement codes",
                    id_count, code_count);
    // For example, message 7 with codes 0x5 and 0x8 ends up with nodes {0, 2, 3}. A message whose
    // code is 0 still gets an entry, with an empty set.
    std::map<std::uint32_t, std::set<int>> acks;
    // Entries for the same message unite: each may carry other nodes' acknowledgements.
    for (std::size_t i = 0; i < code_count; ++i) acks[ids[i]].merge(get_nodes_by_code(codes[i]));
    return acks;
}

}  // namespace tarvix
