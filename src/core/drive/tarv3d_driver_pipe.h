// The link to the 3D preview program: the pipe endpoint (`NamedPipe`) and the
// link that keeps it alive and feeds it (`Tarv3DPipe`).
//
// The preview connects as the client of the pipe "\\.\pipe\Tarvix3D_" + the
// suffix in data/tarv3d/pipe_port. Every message, both ways, is one frame: a
// little-endian u32 total length (counting its own 4 bytes), then the payload,
// whose first byte is the message type for what this program sends. Frames
// the preview sends may be at most 1024 bytes long; they are read and dropped.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/platform/pipe.h"
#include "formats/result.h"

class QThread;

namespace tarvix {

inline constexpr char PIPE_NAME_PREFIX[] = "\\\\.\\pipe\\Tarvix3D_";
inline constexpr qint64 PIPE_BUFFER_SIZE = 65536;
// The two outcomes of NamedPipe::connect, as on Windows.
inline constexpr int S_OK = 0;
inline constexpr int ERROR_IO_PENDING = 997;
inline constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;
// Largest frame the preview may send.
inline constexpr std::uint32_t kMaxIncomingFrame = 1024;
// Longest pipe-port suffix accepted into a pipe name.
inline constexpr qsizetype kMaxPipeSuffix = 32;

struct PIPE_STATE {
    static constexpr int NONE = 0;
    static constexpr int PIPE_CREATED = 1;
    static constexpr int PIPE_OPEN = 2;
    static constexpr int PIPE_ERROR = 3;
};

struct PIPE_RECV_DATATYPE {
    static constexpr std::uint8_t TARVIX_CONTROL_NONE = 0;
    static constexpr std::uint8_t TARVIX_CONTROL_COMMON_SETTING = 1;
    static constexpr std::uint8_t TARVIX_CONTROL_CUBE_INFO = 2;
    static constexpr std::uint8_t TARVIX_CONTROL_SKELETON_DATA = 3;
    static constexpr std::uint8_t TARVIX_CHANGE_THEME = 5;
};

// The pipe-name suffix in `path`: its first line (LF, CR LF or a lone CR ends
// it), untrimmed; "0" (no pipe port) when the file is missing, unreadable,
// not UTF-8, or holds anything but ASCII letters, digits, '_' and '-' or more
// than kMaxPipeSuffix of them, so nothing else becomes part of a pipe name.
QString read_pipe_suffix(const QString& path);

// `payload` with its frame length in front.
QByteArray frame_message(QByteArrayView payload);

// What one look at the bytes the preview sent found.
struct IncomingFrame {
    enum class Outcome {
        incomplete,       // fewer bytes than a length, or than the frame, are waiting
        read,             // one whole frame was read (and dropped)
        too_long,         // its length is above kMaxIncomingFrame
        no_data,          // the read gave nothing
        length_mismatch,  // the read gave another number of bytes than the frame holds
    };
    Outcome outcome = Outcome::incomplete;
    std::uint32_t length = 0;  // the frame's length field, once read
    qsizetype received = 0;    // payload bytes the read gave
};

class NamedPipe;

// Reads the next frame the preview sent when it is there whole: peeks at the
// length, refuses one above kMaxIncomingFrame, then takes the frame in one
// read. Fails with the pipe's own errors.
Result<IncomingFrame> read_incoming_frame(NamedPipe& pipe);

// One end of the pipe. Made by `create`, used and closed on one thread.
// Failures come back as errors; no value and an empty byte string are
// distinct results of `recv`.
class NamedPipe {
public:
    // The server end of `name`. The waits of this end end early, cancelled,
    // once `*cancel` is true.
    static Result<std::unique_ptr<NamedPipe>> create(const QString& name, const std::atomic<bool>* cancel = nullptr);
    // An end over a server made elsewhere (tests and fuzzing hand in their own).
    static std::unique_ptr<NamedPipe> over(const QString& name, std::unique_ptr<platform::PipeServer> server);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    // Waits up to 1 s for a client: S_OK once one is connected, else ERROR_IO_PENDING.
    Result<int> connect();
    // One read of min(size, PIPE_BUFFER_SIZE) bytes, waiting up to `timeout`:
    // the bytes read from index `start_idx` on (empty when fewer came), or no
    // value when the client has closed its end or nothing was asked for.
    Result<std::optional<QByteArray>> recv(qint64 size, qint64 start_idx = 0);
    // One write; the number of bytes written. Fails when the write did not
    // complete within `timeout`.
    Result<qint64> send(QByteArrayView data);
    // The bytes waiting, without removing them (PeekNamedPipe on Windows).
    Result<platform::PipePeek> peek(qint64 max);
    // Seconds (whole or fractional, truncated to milliseconds), or no limit.
    void settimeout(std::optional<double> seconds);
    // Flushes (for at most 1 s), disconnects and releases the end. The end is
    // released even when the flush fails; that error is still returned. A
    // second call does nothing.
    Result<void> close();

    const QString& name() const { return name_; }
    std::uint32_t timeout() const { return timeout_; }
    bool is_open() const { return handle_ != nullptr; }

private:
    NamedPipe(QString name, std::unique_ptr<platform::PipeServer> handle);
    int wait_limit() const;

    QString name_;
    std::unique_ptr<platform::PipeServer> handle_;
    std::uint32_t timeout_ = INFINITE;
};

// The link to the preview: an outgoing queue that any thread may fill and one
// thread of its own that creates the pipe, waits for the preview, sends what
// is queued (oldest first), reads and drops what the preview sends, and
// recreates the pipe after any error, until `app_running` turns false or the
// link is destroyed.
//
// The queue stays bounded however long no preview is connected: engine frames
// beyond `frame_backlog` are dropped oldest first; settings, theme and
// skeleton messages are never dropped, but one still waiting is superseded by
// a newer one of its type while no preview is connected. After every new
// connection the preview gets the latest settings, theme and skeleton again.
// The heap blocks a std::deque gives back, kept for its next requests of the
// same size (a few of each), so that a queue whose length stays bounded stops
// taking new blocks once it has run a while. Used under its owner's lock.
class BlockCache {
public:
    BlockCache() = default;
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;
    ~BlockCache();
    void* take(std::size_t bytes);
    void give(void* block, std::size_t bytes) noexcept;

private:
    struct Kept {
        std::size_t bytes = 0;
        void* block = nullptr;
    };
    std::array<Kept, 8> kept_{};
};

template <class T>
struct CachingAllocator {
    using value_type = T;
    BlockCache* cache;
    explicit CachingAllocator(BlockCache* c) noexcept : cache(c) {}
    template <class U>
    CachingAllocator(const CachingAllocator<U>& other) noexcept : cache(other.cache) {}  // NOLINT
    T* allocate(std::size_t n) { return static_cast<T*>(cache->take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { cache->give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const CachingAllocator<U>& other) const noexcept {
        return cache == other.cache;
    }
};

class Tarv3DPipe {
public:
    struct Options {
        QString pipe_port_file = QStringLiteral("data/tarv3d/pipe_port");
        std::size_t frame_backlog = 120;  // two seconds of the engine's 60 frames a second
        // Where the link's diagnostic lines go (from the link's thread); the log when empty.
        std::function<void(const QString&)> note;
    };

    // Starts the link's thread at once; the pipe is created there.
    explicit Tarv3DPipe(const std::atomic<bool>& app_running, Options options);
    explicit Tarv3DPipe(const std::atomic<bool>& app_running) : Tarv3DPipe(app_running, Options{}) {}
    // Stops the thread (its waits are cancelled, so this takes well under a second).
    ~Tarv3DPipe();
    Tarv3DPipe(const Tarv3DPipe&) = delete;
    Tarv3DPipe& operator=(const Tarv3DPipe&) = delete;

    // Any thread. Queue one payload (a message whose first byte is its type).
    void send_msg(QByteArray data);
    // Any thread. Queue several payloads in one step, in order.
    void send_msg_list(const std::vector<QByteArray>& data_list);
    // Any thread (the engine's per-frame callback). Queue one engine frame,
    // unchanged; frames are the messages the backlog bound applies to.
    void send_engine_frame(QByteArray frame);
    // Any thread. Settings message: type 1, stop_render (u8), ws_open (u8),
    // ws_port (u32). A value outside its field is refused and nothing is queued.
    Result<void> send_setting(qint64 ws_open, qint64 ws_port, qint64 stop_render = 0);
    // Any thread. Theme message: type 5, style u32 (10 light, 0 dark).
    void send_change_them(bool light_style = false);

    bool get_status() const { return connected_.load(); }
    bool update_new_connect() const;
    int state() const { return state_.load(); }
    std::size_t queued() const;
    // Stops the thread and closes the pipe; the destructor does the same.
    void stop();

private:
    struct Entry {
        QByteArray payload;
        bool frame = false;
    };

    void run();
    QString get_pipe_suffix() const;
    Result<void> step();
    void _open_pipe();
    Result<bool> update_pipe();
    Result<void> send_async_data();
    Result<void> reset_pipe();
    void set_pip_error(const QString& message);
    void note(const QString& line) const;
    bool alive() const { return app_running_.load() && !quit_.load(); }
    // Sleeps up to `ms`, waking early when the link is told to stop.
    void pause(int ms);
    void push_control(QByteArray payload);
    void replay_latest();
    std::optional<Entry> take();

    const std::atomic<bool>& app_running_;
    Options options_;
    std::unique_ptr<NamedPipe> pipe_;  // the link's thread only
    std::atomic<int> state_{PIPE_STATE::NONE};
    std::atomic<bool> connected_{false};
    std::atomic<bool> pipe_new_connect_{true};
    std::atomic<bool> running_{true};
    std::atomic<bool> quit_{false};  // cancels the pipe's waits

    mutable std::mutex queue_mutex_;
    // Frames come and go at 60 a second: the queue's blocks are reused.
    BlockCache block_cache_;
    std::deque<Entry, CachingAllocator<Entry>> msg_q_{CachingAllocator<Entry>(&block_cache_)};
    std::size_t queued_frames_ = 0;
    std::vector<QByteArray> latest_;  // the last settings, theme and skeleton messages

    std::mutex wake_mutex_;
    std::condition_variable wake_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace tarvix
