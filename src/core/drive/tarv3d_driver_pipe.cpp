/*
 * Keeps a pipe to the 3D preview alive and feeds it from a queue. Senders on other threads add
 * messages under queue_mutex_; the link's own thread, in run, makes about 30 passes a second and
 * calls step, which acts on state_. PIPE_CREATED waits for a client, PIPE_OPEN reads one incoming
 * frame and then empties the queue, and PIPE_ERROR closes the pipe and builds a new one, leading
 * back to PIPE_CREATED. NamedPipe wraps the platform's pipe end with a time limit and belongs to
 * that thread. Adding a message does not wake the thread; the next pass picks it up.
 */
#include "core/drive/tarv3d_driver_pipe.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/common/my_logger.h"
#include "formats/regular_file.h"
#include "formats/vdf.h"

namespace tarvix {
namespace {

constexpr int kConnectWaitMs = 1000;
constexpr int kCloseFlushMs = 1000;  // a preview that stopped reading must not stall a recreation
constexpr double kIoTimeoutS = 10.0;
// One pass takes 1,000,000 / 30 = 33,333 microseconds.
constexpr auto kPass = std::chrono::microseconds(1'000'000 / 30);
// Only these kinds are replayed to a new preview and superseded while none is connected.
constexpr std::uint8_t kReplayed[] = {PIPE_RECV_DATATYPE::TARVIX_CONTROL_COMMON_SETTING,
                                      PIPE_RECV_DATATYPE::TARVIX_CHANGE_THEME,
                                      PIPE_RECV_DATATYPE::TARVIX_CONTROL_SKELETON_DATA};

// Gives the index into latest_ for a replayed kind, or -1 for an empty payload or another kind.
// The index is the position in kReplayed, not the type itself: type 5 gives slot 1 and type 3
// gives slot 2.
int replay_slot(const QByteArray& payload) {
    if (payload.isEmpty()) return -1;
    const auto type = static_cast<std::uint8_t>(payload[0]);
    for (std::size_t i = 0; i < std::size(kReplayed); ++i)
        if (kReplayed[i] == type) return static_cast<int>(i);
    return -1;
}

// The ranges are spelled out because QChar's own letter and digit tests also accept characters
// outside ASCII.
bool is_suffix_char(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
}

void put_u32(QByteArray& out, std::uint32_t v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

QString text(const Error& e) { return QString::fromStdString(e.describe()); }

}  // namespace

QString read_pipe_suffix(const QString& path) {
    // As a missing file: a FIFO in its place would hold the open for ever.
    if (!check_regular_file(path.toStdU16String())) return QStringLiteral("0");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("0");
    // The first line is all that counts; a few kilobytes are plenty to find it.
    const QByteArray head = file.read(4096);
    if (file.error() != QFileDevice::NoError) return QStringLiteral("0");
    qsizetype end = head.indexOf('\n');
    const qsizetype cr = head.indexOf('\r');
    // Whichever of CR and LF comes first ends the line: in "ab\r\ncd" the CR is at 2 and the LF at
    // 3, which leaves "ab".
    if (cr >= 0 && (end < 0 || cr < end)) end = cr;
    const QByteArray line = end < 0 ? head : head.left(end);
    if (!vdf::is_valid_utf8(std::string_view(line.constData(), static_cast<std::size_t>(line.size()))))
        return QStringLiteral("0");
    const QString suffix = QString::fromUtf8(line);
    // An empty first line passes both tests and comes back as an empty suffix, which callers do
    // not treat as "0".
    if (suffix.size() > kMaxPipeSuffix || !std::all_of(suffix.begin(), suffix.end(), is_suffix_char))
        return QStringLiteral("0");
    return suffix;
}

// The length counts its own four bytes: a 7-byte settings payload goes out as 11 bytes starting 0B
// 00 00 00.
QByteArray frame_message(QByteArrayView payload) {
    QByteArray out;
    out.reserve(payload.size() + 4);
    put_u32(out, static_cast<std::uint32_t>(payload.size() + 4));
    out.append(payload.data(), payload.size());
    return out;
}

// ---- NamedPipe ----

NamedPipe::NamedPipe(QString name, std::unique_ptr<platform::PipeServer> handle)
    : name_(std::move(name)), handle_(std::move(handle)) {}

NamedPipe::~NamedPipe() { (void)close(); }

Result<std::unique_ptr<NamedPipe>> NamedPipe::create(const QString& name, const std::atomic<bool>* cancel) {
    auto server = platform::create_pipe_server(name, cancel);
    if (!server) return fail(ErrorKind::io, "CreateNamedPipe failed ({})", server.error().message);
    return std::unique_ptr<NamedPipe>(new NamedPipe(name, std::move(*server)));
}

std::unique_ptr<NamedPipe> NamedPipe::over(const QString& name, std::unique_ptr<platform::PipeServer> server) {
    return std::unique_ptr<NamedPipe>(new NamedPipe(name, std::move(server)));
}

// Turns the unsigned limit into the int the platform calls take. Values above INT32_MAX are
// capped, since a plain cast could turn them negative, and close reads a negative limit as "no
// limit".
int NamedPipe::wait_limit() const {
    return timeout_ == INFINITE ? platform::kNoLimit : static_cast<int>(std::min<std::uint32_t>(timeout_, INT32_MAX));
}

Result<int> NamedPipe::connect() {
    if (!handle_) return fail(ErrorKind::io, "ConnectNamedPipe: the pipe is closed");
    TARVIX_TRY(const bool connected, handle_->wait_for_client(kConnectWaitMs));
    // No client within the wait is a normal result, not an error, so the caller can simply ask
    // again on its next pass.
    return connected ? S_OK : ERROR_IO_PENDING;
}

// start_idx is applied after the read, so the skipped bytes are consumed too and size must include
// them.
Result<std::optional<QByteArray>> NamedPipe::recv(qint64 size, qint64 start_idx) {
    if (!handle_) return fail(ErrorKind::io, "ReadFile: the pipe is closed");
    const qint64 wanted = std::min(size, PIPE_BUFFER_SIZE);
    // A read of nothing completes with 0 bytes, which is no value.
    if (wanted <= 0) return std::optional<QByteArray>();
    TARVIX_TRY(std::optional<QByteArray> bytes, handle_->read(wanted, wait_limit()));
    if (!bytes || bytes->isEmpty()) return std::optional<QByteArray>();
    // Clamping keeps a short read within bounds: 3 bytes with start_idx 4 give an empty array,
    // which is still a value.
    const qint64 from = std::clamp<qint64>(start_idx, 0, bytes->size());
    return std::optional<QByteArray>(bytes->mid(from));
}

Result<qint64> NamedPipe::send(QByteArrayView data) {
    if (!handle_) return fail(ErrorKind::io, "WriteFile: the pipe is closed");
    return handle_->write(data, wait_limit());
}

Result<platform::PipePeek> NamedPipe::peek(qint64 max) {
    if (!handle_) return fail(ErrorKind::io, "PeekNamedPipe: the pipe is closed");
    return handle_->peek(max);
}

void NamedPipe::settimeout(std::optional<double> seconds) {
    if (!seconds) {
        timeout_ = INFINITE;
        return;
    }
    // Truncation makes 0.0005 s a limit of 0. The test below is written as !(ms > 0) because a
    // comparison with NaN is false, which sends NaN to the zero branch as well.
    const double ms = std::trunc(*seconds * 1000.0);
    // Negative or not-a-number limits mean "do not wait"; huge ones mean no limit.
    if (!(ms > 0)) timeout_ = 0;
    else if (ms >= static_cast<double>(INFINITE)) timeout_ = INFINITE;
    else timeout_ = static_cast<std::uint32_t>(ms);
}

Result<void> NamedPipe::close() {
    if (!handle_) return ok();
    // The flush gets the smaller of the pipe's limit and kCloseFlushMs: 10 s or no limit becomes
    // 1000 ms, while 200 ms stays 200 ms.
    auto closed = handle_->close(std::min(wait_limit() < 0 ? kCloseFlushMs : wait_limit(), kCloseFlushMs));
    // A null handle_ marks the end as closed; connect, recv, send and peek test it and return an
    // error from here on.
    handle_.reset();
    return closed;
}

// ---- Tarv3DPipe ----

Tarv3DPipe::Tarv3DPipe(const std::atomic<bool>& app_running, Options options)
    : app_running_(app_running), options_(std::move(options)), latest_(std::size(kReplayed)) {
    // The thread starts in the constructor's body, after the members that run uses have been
    // built.
    thread_.reset(QThread::create([this] { run(); }));
    thread_->start();
}

Tarv3DPipe::~Tarv3DPipe() { stop(); }

void Tarv3DPipe::stop() {
    // Cleared before quit_ cancels the waits, so that run does not report the resulting errors as
    // link failures.
    running_ = false;
    quit_ = true;
    {
        // Taking the lock, even briefly, closes a gap: a thread that has just seen quit_ as false
        // either reaches its wait before this point or checks again afterwards. Without it the
        // notification could fall in between and be lost.
        std::lock_guard lock(wake_mutex_);
    }
    wake_.notify_all();
    if (thread_ && !thread_->wait(QDeadlineTimer(5000))) {
        // Every wait of the thread is cancelled by quit_, so this is not expected.
        logger().error(QStringLiteral("the 3D preview link did not stop within 5 s; waiting on"));
        // Waits without limit because the thread still uses this object; returning early would let
        // it run on destroyed members.
        thread_->wait();
    }
    // Makes a second stop, such as the destructor's after an explicit call, skip the wait.
    thread_.reset();
}

void Tarv3DPipe::note(const QString& line) const {
    if (options_.note) options_.note(line);
    else logger().debug(line);
}

void Tarv3DPipe::pause(int ms) {
    std::unique_lock lock(wake_mutex_);
    // quit_ alone ends the wait early. A change of app_running_ is not signalled here and is
    // noticed once the time is up.
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return quit_.load(); });
}

QString Tarv3DPipe::get_pipe_suffix() const { return read_pipe_suffix(options_.pipe_port_file); }

// -- the queue --

BlockCache::~BlockCache() {
    // The owner declares its cache before its queue, so the queue is destroyed first and has given
    // its blocks back by now. Empty slots hold null, which operator delete accepts.
    for (const Kept& k : kept_) ::operator delete(k.block);
}

void* BlockCache::take(std::size_t bytes) {
    for (Kept& k : kept_) {
        // Sizes must match exactly, because a deque asks for element blocks and also for its table
        // of block pointers, which differ in size.
        if (k.block != nullptr && k.bytes == bytes) {
            void* block = k.block;
            k = {};
            return block;
        }
    }
    return ::operator new(bytes);
}

void BlockCache::give(void* block, std::size_t bytes) noexcept {
    for (Kept& k : kept_) {
        // The block goes into the first empty slot; with all eight in use it is freed, which
        // bounds the memory held here.
        if (k.block == nullptr) {
            k = {bytes, block};
            return;
        }
    }
    ::operator delete(block);
}

void Tarv3DPipe::send_msg(QByteArray data) {
    std::lock_guard lock(queue_mutex_);
    push_control(std::move(data));
}

void Tarv3DPipe::send_msg_list(const std::vector<QByteArray>& data_list) {
    std::lock_guard lock(queue_mutex_);
    // One lock covers the whole list, so another sender's message cannot land in the middle of it.
    for (const QByteArray& data : data_list) push_control(data);
}

// The caller must hold queue_mutex_, which guards both latest_ and msg_q_.
void Tarv3DPipe::push_control(QByteArray payload) {
    const int slot = replay_slot(payload);
    if (slot >= 0) {
        latest_[static_cast<std::size_t>(slot)] = payload;
        // Without a preview, only the newest message of a kind matters: it is
        // what a preview that connects later must see.
        if (state_.load() != PIPE_STATE::PIPE_OPEN) {
            const char type = payload[0];
            // The older message is removed and the new one joins the back, so theme, settings,
            // theme leaves settings, theme. Frames are left out of the match because their first
            // byte may happen to equal the type.
            std::erase_if(msg_q_, [type](const Entry& e) { return !e.frame && e.payload.startsWith(type); });
        }
    }
    msg_q_.push_back({std::move(payload), false});
}

void Tarv3DPipe::send_engine_frame(QByteArray frame) {
    std::lock_guard lock(queue_mutex_);
    // With a backlog of 120, the 121st waiting frame pushes out the oldest one, and control
    // messages around it keep their places. queued_frames_ must equal the number of frame entries
    // in msg_q_, so each insertion or removal of a frame adjusts it.
    if (queued_frames_ >= options_.frame_backlog) {
        auto oldest = std::find_if(msg_q_.begin(), msg_q_.end(), [](const Entry& e) { return e.frame; });
        if (oldest != msg_q_.end()) {
            msg_q_.erase(oldest);
            --queued_frames_;
        }
    }
    if (options_.frame_backlog == 0) return;
    msg_q_.push_back({std::move(frame), true});
    ++queued_frames_;
}

Result<void> Tarv3DPipe::send_setting(qint64 ws_open, qint64 ws_port, qint64 stop_render) {
    // The ranges are checked before the casts below, which would otherwise wrap silently: 256
    // would be sent as 0.
    if (ws_open < 0 || ws_open > 0xFF) return fail(ErrorKind::out_of_range, "ws_open {} does not fit a u8", ws_open);
    if (stop_render < 0 || stop_render > 0xFF)
        return fail(ErrorKind::out_of_range, "stop_render {} does not fit a u8", stop_render);
    if (ws_port < 0 || ws_port > 0xFFFFFFFFLL)
        return fail(ErrorKind::out_of_range, "ws_port {} does not fit a u32", ws_port);
    QByteArray payload;
    payload.append(static_cast<char>(PIPE_RECV_DATATYPE::TARVIX_CONTROL_COMMON_SETTING));
    // stop_render precedes ws_open on the wire, unlike in the parameter list. send_setting(1,
    // 8080, 0) gives 01 00 01 90 1F 00 00.
    payload.append(static_cast<char>(stop_render));
    payload.append(static_cast<char>(ws_open));
    put_u32(payload, static_cast<std::uint32_t>(ws_port));
    send_msg(std::move(payload));
    return ok();
}

void Tarv3DPipe::send_change_them(bool light_style) {
    QByteArray payload;
    payload.append(static_cast<char>(PIPE_RECV_DATATYPE::TARVIX_CHANGE_THEME));
    // The style takes four little-endian bytes, so the light theme is the payload 05 0A 00 00 00.
    put_u32(payload, light_style ? 10u : 0u);
    send_msg(std::move(payload));
}

std::size_t Tarv3DPipe::queued() const {
    std::lock_guard lock(queue_mutex_);
    return msg_q_.size();
}

bool Tarv3DPipe::update_new_connect() const {
    return connected_.load() && state_.load() == PIPE_STATE::PIPE_OPEN && pipe_new_connect_.load();
}

// The lock is released on return, before the caller writes to the pipe, so a slow preview does not
// hold up the senders.
std::optional<Tarv3DPipe::Entry> Tarv3DPipe::take() {
    std::lock_guard lock(queue_mutex_);
    if (msg_q_.empty()) return std::nullopt;
    Entry e = std::move(msg_q_.front());
    msg_q_.pop_front();
    if (e.frame) --queued_frames_;
    return e;
}

// A new preview starts with the latest settings, theme and skeleton, ahead of
// anything else queued; kinds already waiting in the queue go out from there.
void Tarv3DPipe::replay_latest() {
    std::lock_guard lock(queue_mutex_);
    // Going backwards while pushing to the front leaves the kinds in kReplayed order: 3, then 5,
    // then 1 are pushed, and 1, 5, 3 go out.
    for (std::size_t i = std::size(kReplayed); i-- > 0;) {
        const QByteArray& latest = latest_[i];
        if (latest.isEmpty()) continue;
        const char type = latest[0];
        const bool waiting =
            std::any_of(msg_q_.begin(), msg_q_.end(), [type](const Entry& e) { return !e.frame && e.payload.startsWith(type); });
        if (!waiting) msg_q_.push_front({latest, false});
    }
}

// -- the link's thread --

void Tarv3DPipe::run() {
    QString suffix = get_pipe_suffix();
    int failures = 0;
    while (alive()) {
        // A "0" suffix is read once more after 300 ms, and the result is used for this attempt
        // whatever it is. Another suffix is kept across retries.
        if (suffix == QLatin1String("0")) {
            pause(300);
            suffix = get_pipe_suffix();
        }
        auto created = NamedPipe::create(QLatin1String(PIPE_NAME_PREFIX) + suffix, &quit_);
        if (created) {
            pipe_ = std::move(*created);
            break;
        }
        // Reports failures 0, 10, 20 and so on; with the one-second pause below, a lasting failure
        // is noted at most about every ten seconds.
        if (failures % 10 == 0)
            note(QStringLiteral("create pipe failed, please check is another instance is still running.\n") +
                 text(created.error()));
        pause(1000);
        ++failures;
    }
    // No pipe here means the loop ended because the link or the program is stopping.
    if (!pipe_) return;
    note(QStringLiteral("finish create pipe:") + pipe_->name());
    state_ = PIPE_STATE::PIPE_CREATED;
    pipe_->settimeout(kIoTimeoutS);

    auto pass_start = std::chrono::steady_clock::now();
    while (alive()) {
        {
            std::unique_lock lock(wake_mutex_);
            // The deadline counts from the start of the last pass: after a 20 ms pass the thread
            // waits about 13 ms, and after a 50 ms pass it goes on at once.
            wake_.wait_until(lock, pass_start + kPass, [this] { return quit_.load(); });
        }
        if (!alive()) break;
        pass_start = std::chrono::steady_clock::now();
        auto done = step();
        if (!done && running_.load()) {
            print_trace(QStringLiteral("3D preview link"), text(done.error()));
            // Setting PIPE_ERROR is what starts the recovery: the next pass finds it and calls
            // reset_pipe.
            set_pip_error(QStringLiteral("pipe unknow error:") + text(done.error()));
            connected_ = false;
        }
    }
    // The sockets belong to this thread: release them here.
    if (pipe_) (void)pipe_->close();
    pipe_.reset();
}

Result<void> Tarv3DPipe::step() {
    switch (state_.load()) {
        case PIPE_STATE::PIPE_CREATED:
            connected_ = false;
            pipe_new_connect_ = true;
            _open_pipe();
            return ok();
        case PIPE_STATE::PIPE_OPEN: {
            // A failed peek or read (the preview has usually gone) ends the
            // pass before anything is taken from the queue: a message sent
            // now would be lost in a write that cannot succeed. What the read
            // only marks (overflow, no data, a short frame) still lets the
            // queue go out.
            TARVIX_TRY_VOID(update_pipe());
            return send_async_data();
        }
        case PIPE_STATE::PIPE_ERROR:
            return reset_pipe();
        default:
            return fail(ErrorKind::internal, "not supposed status!!!");
    }
}

void Tarv3DPipe::_open_pipe() {
    // A failed or unfinished wait leaves the state at PIPE_CREATED, so the next pass waits for a
    // client again.
    auto outcome = pipe_->connect();
    if (!outcome) {
        note(QStringLiteral("connect failed, unkown reason!!!:") + text(outcome.error()));
        return;
    }
    if (*outcome != S_OK) return;
    // Runs while the state is still PIPE_CREATED, so a newer message of a replayed kind that
    // arrives before the next line replaces the replayed copy.
    replay_latest();
    state_ = PIPE_STATE::PIPE_OPEN;
    connected_ = true;
    note(QStringLiteral("detect tarvix_driver connected"));
}

Result<IncomingFrame> read_incoming_frame(NamedPipe& pipe) {
    IncomingFrame out;
    TARVIX_TRY(const platform::PipePeek peeked, pipe.peek(4));
    // Peeking removes nothing, so an incomplete length or frame stays in the pipe and is looked at
    // again on the next pass.
    if (peeked.available < 4 || peeked.head.size() < 4) return out;
    out.length = qFromLittleEndian<std::uint32_t>(peeked.head.constData());
    // Tested before waiting for the rest, so an oversized length is refused at once. Its bytes
    // stay unread, and update_pipe answers with PIPE_ERROR, which replaces the pipe.
    if (out.length > kMaxIncomingFrame) {
        out.outcome = IncomingFrame::Outcome::too_long;
        return out;
    }
    if (peeked.available < static_cast<qint64>(out.length)) return out;
    // The length includes its own four bytes, so the whole frame is read and the first four are
    // cut off: a length of 12 gives 8 payload bytes. A length of 0 asks for nothing and ends as
    // no_data.
    TARVIX_TRY(const std::optional<QByteArray> payload, pipe.recv(out.length, 4));
    if (!payload) {
        out.outcome = IncomingFrame::Outcome::no_data;
        return out;
    }
    out.received = payload->size();
    // The subtraction is done in a signed type so that lengths below 4 do not wrap: a length of 2
    // expects -2 bytes, receives 0 and is a mismatch.
    out.outcome = out.received == static_cast<qsizetype>(out.length) - 4 ? IncomingFrame::Outcome::read
                                                                          : IncomingFrame::Outcome::length_mismatch;
    return out;
}

// Handles at most one incoming frame per call. Bad frames set PIPE_ERROR but return false, not an
// error; step looks just at errors, so the queue is still sent in that pass.
Result<bool> Tarv3DPipe::update_pipe() {
    if (state_.load() != PIPE_STATE::PIPE_OPEN) return false;
    TARVIX_TRY(const IncomingFrame frame, read_incoming_frame(*pipe_));
    switch (frame.outcome) {
        case IncomingFrame::Outcome::incomplete: return false;
        case IncomingFrame::Outcome::read: return true;
        case IncomingFrame::Outcome::too_long: set_pip_error(QStringLiteral("pipe ovf")); return false;
        case IncomingFrame::Outcome::no_data: set_pip_error(QStringLiteral("data is None")); return false;
        case IncomingFrame::Outcome::length_mismatch:
            set_pip_error(QStringLiteral("pipe recv data len is:%1, supposed is:%2").arg(frame.received).arg(frame.length));
            return false;
    }
    return false;
}

Result<void> Tarv3DPipe::send_async_data() {
    // Runs until the queue is empty, including messages added meanwhile. After a failed write the
    // remaining entries stay queued for the next connection.
    while (auto entry = take()) {
        // A frame once taken is not put back: when the write fails it is lost.
        TARVIX_TRY(const qint64 written, pipe_->send(frame_message(entry->payload)));
        (void)written;
    }
    return ok();
}

Result<void> Tarv3DPipe::reset_pipe() {
    if (pipe_) {
        // The old end is released even when its flush fails (the preview has
        // usually gone), so the recreation below can always go ahead.
        auto closed = pipe_->close();
        if (!closed) note(QStringLiteral("close pipe: ") + text(closed.error()));
    }
    // The file is read again for each reset, so a changed suffix takes effect with the new pipe.
    const QString suffix = get_pipe_suffix();
    if (suffix == QLatin1String("0")) {
        note(QStringLiteral("reset error: no pipe port"));
        // The state stays PIPE_ERROR, so the next pass comes back here and reads the file again;
        // closing the already closed pipe does nothing.
        return ok();
    }
    // If creation fails below, run receives the error and sets PIPE_ERROR again, so the reset is
    // retried on the next pass.
    state_ = PIPE_STATE::PIPE_CREATED;
    TARVIX_TRY(pipe_, NamedPipe::create(QLatin1String(PIPE_NAME_PREFIX) + suffix, &quit_));
    // A new NamedPipe starts without a limit, so the I/O limit has to be set again after each
    // recreation.
    pipe_->settimeout(kIoTimeoutS);
    note(QStringLiteral("reset pipe done:") + suffix + QStringLiteral("!!!"));
    return ok();
}

void Tarv3DPipe::set_pip_error(const QString& message) {
    state_ = PIPE_STATE::PIPE_ERROR;
    note(QStringLiteral("[PIPE ERROR] ") + message);
}

}  // namespace tarvix
