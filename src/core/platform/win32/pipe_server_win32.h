// The Windows form of the preview pipe's server end, without Qt: a named pipe
// made by the pipe helper library ("drive/sec_pipe.dll", CreatePipeWithSecurity)
// and driven with overlapped ConnectNamedPipe, ReadFile and WriteFile, each
// waited for on its event together with the end's cancel event.
// pipe_win32.cpp puts the PipeServer interface of platform/pipe.h on top.
//
// One client at a time: the pipe has one instance, so a second client is
// refused by the system until the end is closed and a new one made. A client
// is served only when its process (GetNamedPipeClientProcessId) is this
// process or one it started (its parent chain leads here, each parent older
// than its child); another is disconnected, named once to `warn`, and the
// end listens again for the rest of the wait.
//
// An operation that has not completed when its wait ends is cancelled
// (CancelIoEx) and its completion collected before the call returns, so no
// record or buffer outlives its call; bytes that arrived in that moment are
// returned, not lost.
//
// Threads: an end is made, used and closed on one thread. cancel() may be
// called from any thread: the wait in progress ends at once with
// ErrorKind::cancelled, and so does every later one. A cancel flag given in
// the options is looked at between slices of each wait (for owners that can
// only set a flag).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "formats/result.h"

namespace tarvix::platform::win32 {

// The pipe helper library, relative to the working folder.
inline constexpr std::wstring_view kSecPipeLibrary = L"drive\\sec_pipe.dll";

// While in force, a console Ctrl+C cancels the I/O pending on `handle` (by any
// thread), so that a wait on it ends with the aborted operation's error. The
// handler returns FALSE: the process's other handlers, and last the system's
// default, still run. Guards may nest and overlap across threads.
class CtrlCancelAsyncIo {
public:
    explicit CtrlCancelAsyncIo(void* handle);
    CtrlCancelAsyncIo(const CtrlCancelAsyncIo&) = delete;
    CtrlCancelAsyncIo& operator=(const CtrlCancelAsyncIo&) = delete;
    ~CtrlCancelAsyncIo();

private:
    void* handle_;
};

// Whether process `client` is `root` or started by it: its parent chain
// (a process snapshot) reaches `root`, each parent created before its child.
bool started_by(std::uint32_t root, std::uint32_t client);

struct PipeEndOptions {
    // Where the pipe helper library is, relative to the working folder or full.
    std::wstring library{kSecPipeLibrary};
    // Set from any thread to cancel, like cancel(); may be null.
    const std::atomic<bool>* cancel_flag = nullptr;
    // Hears of a refused client, once per process id and end.
    std::function<void(const std::string&)> warn;
    // The process whose own and whose children's connections are served; 0
    // for this process (tests name another to be refused).
    std::uint32_t served_root = 0;
    // Told just before each wait starts (tests cancel a wait in progress).
    std::function<void()> waiting;
};

struct PipeEndPeek {
    std::string head;           // up to the requested number of bytes, not removed
    std::uint64_t available = 0;  // all bytes waiting to be read
};

// Wait limits in milliseconds; kWaitForever waits as long as it takes.
inline constexpr int kWaitForever = -1;

class PipeEnd {
public:
    // Makes the server end of `name` ("\\.\pipe\..."). ErrorKind::io with the
    // library's last-error code in decimal as the message when it refuses
    // (ERROR_ACCESS_DENIED, 5, when another server holds the name; Wine
    // answers ERROR_PIPE_BUSY, 231);
    // ErrorKind::not_found when the library cannot be loaded or lacks
    // CreatePipeWithSecurity.
    static Result<std::unique_ptr<PipeEnd>> create(std::wstring_view name, PipeEndOptions options = {});

    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    ~PipeEnd();

    // Waits up to `wait_ms` for a client that is served: true once one is
    // connected (at once when one already is), false when none came in time.
    // A client that came and went before it was seen is not one.
    Result<bool> wait_for_client(int wait_ms);
    // The bytes waiting, not removed. ErrorKind::io once the client has closed
    // its end and nothing is left to read.
    Result<PipeEndPeek> peek(std::size_t max);
    // One read of at most `max` bytes, waiting up to `timeout_ms` for the
    // first of them: the bytes, or no value when the client has closed its
    // end; ErrorKind::timeout when nothing came in time.
    Result<std::optional<std::string>> read(std::size_t max, int timeout_ms);
    // Writes all of `data` within `timeout_ms`: the number of bytes written,
    // ErrorKind::timeout when the client did not take them in time,
    // ErrorKind::io when it has gone.
    Result<std::size_t> write(std::string_view data, int timeout_ms);
    // Waits up to `flush_ms` until the client has read what was written, then
    // disconnects it and closes the handle, also when the flush failed (its
    // error is then returned). A second call does nothing.
    Result<void> close(int flush_ms);

    // From any thread: ends the wait in progress and every later one with
    // ErrorKind::cancelled.
    void cancel();
    void* handle() const;

    struct State;

private:
    explicit PipeEnd(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tarvix::platform::win32
