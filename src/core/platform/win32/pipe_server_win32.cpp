/*
 * Runs the server end of a named pipe with overlapped I/O, so that waits can end on completion, a
 * deadline or a cancel. The end is made through a function of a helper library, waits for a client
 * that descends from the served process, and then peeks, reads and writes until closed; it serves
 * one client in its lifetime. A listen has its own record because it may stay pending between
 * calls, while reads and writes share another and must not overlap. Each started operation is
 * collected before its record or buffer is reused. A cancel is lasting: the event is not reset.
 */
#include "core/platform/win32/pipe_server_win32.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "core/platform/win32/wide_text.h"

namespace tarvix::platform::win32 {

namespace {

// With a cancel flag to look at, waits are taken in slices of this length.
constexpr DWORD cancel_flag_slice_ms = 50;
// A snapshot's parent chain longer than this is not followed.
constexpr int longest_parent_chain = 64;

// The handles that a Ctrl+C guard is in force for, and the handler that
// cancels their I/O. The lock is never held across SetConsoleCtrlHandler,
// which the system's control thread may hold while it calls the handler.
std::mutex& guarded_lock() {
    static std::mutex lock;
    return lock;
}
// A multiset, because the same handle may be guarded more than once at a time and each guard takes
// out just its own entry.
std::multiset<HANDLE>& guarded_handles() {
    static std::multiset<HANDLE> handles;
    return handles;
}

// Windows calls this on a thread of its own, so the table is read under the lock.
BOOL WINAPI cancel_guarded_io_on_ctrl_c(DWORD event) {
    if (event == CTRL_C_EVENT) {
        std::lock_guard guard(guarded_lock());
        // A null record cancels whatever this process has pending on the handle. The waiting read
        // or write then completes with ERROR_OPERATION_ABORTED.
        for (HANDLE handle : guarded_handles()) CancelIoEx(handle, nullptr);
    }
    return FALSE;  // the other handlers run too
}

// Takes the code as an argument, so that a caller can save it before a clean-up call overwrites
// the last error.
std::string error_text(const char* call, DWORD code) {
    return std::string(call) + " failed (error " + std::to_string(code) + ")";
}

// The client's end is closed or closing.
bool client_gone(DWORD code) {
    return code == ERROR_BROKEN_PIPE || code == ERROR_NO_DATA || code == ERROR_PIPE_NOT_CONNECTED;
}

// False when the process has ended or may not be queried; created means something only on true.
// The two halves join into one number that can be compared: high 1 and low 2 give 0x100000002.
bool creation_time(DWORD pid, ULONGLONG& created) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) return false;
    FILETIME start{}, end{}, kernel{}, user{};
    const bool ok = GetProcessTimes(process, &start, &end, &kernel, &user) != FALSE;
    CloseHandle(process);
    created = (static_cast<ULONGLONG>(start.dwHighDateTime) << 32) | start.dwLowDateTime;
    return ok;
}

// A wait's end, from GetTickCount64; forever for kWaitForever.
class WaitDeadline {
public:
    // A negative ms means no limit. With 0 the deadline has already passed, which makes a wait a
    // single look.
    explicit WaitDeadline(int ms)
        : forever_(ms < 0), end_(GetTickCount64() + static_cast<ULONGLONG>(std::max(ms, 0))) {}
    bool expired() const { return !forever_ && GetTickCount64() >= end_; }
    DWORD remaining() const {
        if (forever_) return INFINITE;
        const ULONGLONG now = GetTickCount64();
        // The cap keeps a long finite wait from being taken for INFINITE.
        return now >= end_ ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(end_ - now, INFINITE - 1));
    }

private:
    bool forever_;
    ULONGLONG end_;
};

// How a wait ended. done says only that the event was signalled; whether the operation succeeded
// is learnt by collecting it.
enum class Waited { done, timed_out, cancelled, failed };

}  // namespace

CtrlCancelAsyncIo::CtrlCancelAsyncIo(void* handle) : handle_(handle) {
    {
        std::lock_guard guard(guarded_lock());
        // Entered before the handler is installed, so a Ctrl+C that reaches the handler finds the
        // handle.
        guarded_handles().insert(static_cast<HANDLE>(handle_));
    }
    SetConsoleCtrlHandler(cancel_guarded_io_on_ctrl_c, TRUE);
}

CtrlCancelAsyncIo::~CtrlCancelAsyncIo() {
    SetConsoleCtrlHandler(cancel_guarded_io_on_ctrl_c, FALSE);
    std::lock_guard guard(guarded_lock());
    auto& handles = guarded_handles();
    // Erases through the iterator, since erasing by value would also drop the entries of other
    // guards on this handle.
    if (auto it = handles.find(static_cast<HANDLE>(handle_)); it != handles.end()) handles.erase(it);
}

// Walks from the client up through its parents. If 100 started 200 and 200 started 300, then
// started_by(100, 300) looks at 200, then 100, and returns true. Whatever cannot be established,
// such as a snapshot that fails or a process that cannot be opened, counts as no.
bool started_by(std::uint32_t root, std::uint32_t client) {
    if (client == root) return true;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    std::map<DWORD, DWORD> parents;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        parents[entry.th32ProcessID] = entry.th32ParentProcessID;
    CloseHandle(snapshot);
    // A parent's id may have been taken over by a newer process since the
    // parent ended: a link is followed only to a process older than its child.
    DWORD pid = client;
    ULONGLONG child_created = 0;
    if (!creation_time(pid, child_created)) return false;
    for (int depth = 0; depth < longest_parent_chain; ++depth) {
        const auto found = parents.find(pid);
        // The chain ends at a process missing from the snapshot, at parent 0 or at a process
        // listed as its own parent.
        if (found == parents.end() || found->second == 0 || found->second == pid) return false;
        const DWORD parent = found->second;
        ULONGLONG parent_created = 0;
        // A "parent" created after its child is a newer process that got the old id. Equal times
        // are accepted.
        if (!creation_time(parent, parent_created) || parent_created > child_created) return false;
        if (parent == root) return true;
        pid = parent;
        child_created = parent_created;
    }
    return false;
}

// The destructor closes the events but not the pipe. PipeEnd::close does that, and create does it
// itself when an event cannot be made.
struct PipeEnd::State {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HANDLE cancel_event = nullptr;
    HANDLE connect_event = nullptr;
    HANDLE io_event = nullptr;
    // The listen's record lives from ConnectNamedPipe until its completion
    // has been collected, across calls; reads and writes share io_record.
    OVERLAPPED connect_record{};
    OVERLAPPED io_record{};
    // True while the system may still write to connect_record; until it is collected the record
    // must be neither reset nor freed.
    bool listening = false;
    // Set once a client has been accepted and cleared only by close, so a client that leaves is
    // not replaced by another.
    bool connected = false;
    DWORD served_root = 0;
    PipeEndOptions options;
    // Process ids already warned about, so a client that keeps trying does not fill the log.
    std::set<DWORD> refused;
    DWORD wait_code = 0;  // the last failed wait's error

    ~State() {
        for (HANDLE event : {cancel_event, connect_event, io_event})
            if (event != nullptr) CloseHandle(event);
    }

    bool cancelled() const {
        // A wait of 0 ms only looks at the event, and as it is manual-reset the look does not use
        // the signal up.
        return WaitForSingleObject(cancel_event, 0) == WAIT_OBJECT_0 ||
               (options.cancel_flag != nullptr && options.cancel_flag->load());
    }
    static Error cancel_error() { return Error(ErrorKind::cancelled, "the pipe's I/O was cancelled"); }

    // Waits for `event` until the deadline or a cancel.
    Waited wait_for(HANDLE event, const WaitDeadline& deadline) {
        // Called once at the start of each wait, even if the event turns out to be signalled
        // already.
        if (options.waiting) options.waiting();
        const HANDLE events[2] = {event, cancel_event};
        for (;;) {
            if (options.cancel_flag != nullptr && options.cancel_flag->load()) return Waited::cancelled;
            DWORD slice = deadline.remaining();
            // Setting the flag wakes nobody, so it is looked at between slices: 120 ms left is
            // waited as 50, 50 and 20. Without a flag the wait is taken in one piece.
            if (options.cancel_flag != nullptr) slice = std::min(slice, cancel_flag_slice_ms);
            const DWORD woke = WaitForMultipleObjects(2, events, FALSE, slice);
            // When both events are signalled the lower index is reported, so a finished operation
            // wins over a cancel event.
            if (woke == WAIT_OBJECT_0) return Waited::done;
            if (woke == WAIT_OBJECT_0 + 1) return Waited::cancelled;
            if (woke != WAIT_TIMEOUT) {
                wait_code = GetLastError();
                return Waited::failed;
            }
            // A timeout may be just the end of a slice; only the deadline decides whether to give
            // up.
            if (deadline.expired()) return Waited::timed_out;
        }
    }

    // Collects the outcome of the operation on `record`, cancelling it first
    // when its wait ended before it did. False with `code` on failure.
    bool collect(OVERLAPPED& record, bool cancel_first, DWORD& bytes, DWORD& code) {
        // CancelIoEx merely asks. The operation may finish first, and its bytes then count as
        // usual.
        if (cancel_first) CancelIoEx(pipe, &record);
        bytes = 0;
        // TRUE waits until the system is done with the record; after that the record and the
        // caller's buffer may be reused or freed.
        const bool ok = GetOverlappedResult(pipe, &record, &bytes, TRUE) != FALSE;
        code = ok ? 0 : GetLastError();
        return ok;
    }

    void stop_listening() {
        if (!listening) return;
        DWORD bytes = 0, code = 0;
        // The outcome does not matter here, but the collecting does: the record must be out of the
        // system's hands before the pipe is closed.
        collect(connect_record, true, bytes, code);
        listening = false;
    }

    // The connected client is ours to serve; a refused one is named once.
    bool serves_connected_client() {
        ULONG client = 0;
        if (!GetNamedPipeClientProcessId(pipe, &client) || client == 0) return true;  // cannot be told
        if (started_by(served_root, client)) return true;
        if (refused.insert(client).second && options.warn)
            options.warn("the 3D preview pipe refused a client that this program did not start (process " +
                         std::to_string(client) + ")");
        return false;
    }

    // An aborted operation is explained by how its wait ended. A read whose 200 ms ran out was
    // cancelled by collect and becomes a timeout. After a wait that ended as done, the abort came
    // from elsewhere, such as the Ctrl+C handler, and is reported as an io error with the call's
    // name.
    Error io_failure(const char* call, DWORD code, Waited waited, int limit_ms, const char* what) {
        if (code == ERROR_OPERATION_ABORTED && waited == Waited::timed_out)
            return fail(ErrorKind::timeout, "{} did not complete within {} ms", what, limit_ms);
        if (code == ERROR_OPERATION_ABORTED && waited == Waited::cancelled) return cancel_error();
        if (code == ERROR_OPERATION_ABORTED && waited == Waited::failed)
            return Error(ErrorKind::io, error_text("WaitForMultipleObjects", wait_code));
        return Error(ErrorKind::io, error_text(call, code));
    }
};

PipeEnd::PipeEnd(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Closes without a flush, so destruction does not wait for the client to read; a pending listen is
// collected before the state is freed.
PipeEnd::~PipeEnd() { (void)close(0); }

Result<std::unique_ptr<PipeEnd>> PipeEnd::create(std::wstring_view name, PipeEndOptions options) {
    std::wstring path(options.library);
    // "C:\x.dll" and "\x.dll" count as full, "lib\x.dll" as relative. The altered search path
    // below needs a full path, so a relative one is put behind the current directory.
    const bool relative = path.size() < 2 || (path[1] != L':' && path[0] != L'\\' && path[0] != L'/');
    if (relative) {
        std::wstring folder(MAX_PATH, L'\0');
        DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
        // On success the result is the length without the terminator, on a short buffer the size
        // needed with it. A folder of 300 characters first gives 301, and the second call then
        // gives 300.
        if (n >= folder.size()) {
            folder.resize(n);
            n = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
        }
        folder.resize(n);
        path = folder + L"\\" + path;
    }
    const std::string shown = to_utf8(path).value_or("the pipe helper library");
    // By its full path only, and its own dependencies looked for beside it.
    HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr) return fail(ErrorKind::not_found, "cannot load {} (error {})", shown, GetLastError());
    using CreatePipe = HANDLE (*)(const wchar_t*);
    const auto create_pipe = reinterpret_cast<CreatePipe>(
        reinterpret_cast<void*>(GetProcAddress(library, "CreatePipeWithSecurity")));
    if (create_pipe == nullptr) {
        FreeLibrary(library);
        return fail(ErrorKind::not_found, "{} has no CreatePipeWithSecurity", shown);
    }
    // A string_view need not end in a zero, which the C function relies on.
    const std::wstring terminated(name);
    HANDLE pipe = create_pipe(terminated.c_str());
    // Read before FreeLibrary, which may overwrite the last error.
    const DWORD code = GetLastError();
    // The handle is the system's, not the library's: it outlives the library.
    FreeLibrary(library);
    if (pipe == INVALID_HANDLE_VALUE || pipe == nullptr) return fail(ErrorKind::io, "{}", code);

    auto state = std::make_unique<State>();
    state->pipe = pipe;
    state->cancel_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    state->connect_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Starts signalled, unlike the others; starting a read or write resets it. All three are
    // manual-reset, so looking at one does not clear it.
    state->io_event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (state->cancel_event == nullptr || state->connect_event == nullptr || state->io_event == nullptr) {
        const DWORD event_code = GetLastError();
        CloseHandle(pipe);
        // The handle is closed just above because the state's destructor leaves the pipe alone.
        state->pipe = INVALID_HANDLE_VALUE;
        return Error(ErrorKind::io, error_text("CreateEvent", event_code));
    }
    // Read before the options are moved away below; 0 stands for this process.
    state->served_root = options.served_root != 0 ? options.served_root : GetCurrentProcessId();
    state->options = std::move(options);
    return std::unique_ptr<PipeEnd>(new PipeEnd(std::move(state)));
}

// Meant to be called while another thread waits. The event lives as long as the object, so this
// also works after close, and later reads, writes and waits fail as cancelled.
void PipeEnd::cancel() { SetEvent(state_->cancel_event); }

void* PipeEnd::handle() const { return state_->pipe; }

// True means a client is connected, false that the time ran out. After false the listen is still
// pending and the next call takes it up, so calling with 0 in a loop polls for a client.
Result<bool> PipeEnd::wait_for_client(int wait_ms) {
    State& s = *state_;
    if (s.pipe == INVALID_HANDLE_VALUE) return Error(ErrorKind::io, "the pipe end is closed");
    if (s.connected) return true;
    const WaitDeadline deadline(wait_ms);
    for (;;) {
        if (s.cancelled()) return State::cancel_error();
        bool arrived = false;
        if (!s.listening) {
            s.connect_record = OVERLAPPED{};
            s.connect_record.hEvent = s.connect_event;
            // Clears the signal left by an earlier listen before the record is used again.
            ResetEvent(s.connect_event);
            if (ConnectNamedPipe(s.pipe, &s.connect_record)) {
                arrived = true;
            } else {
                const DWORD code = GetLastError();
                // Pending is the usual answer. ERROR_PIPE_CONNECTED means that a client came
                // before this call; the event is not signalled for it, so it is taken as arrived
                // without a wait.
                if (code == ERROR_IO_PENDING) s.listening = true;
                else if (code == ERROR_PIPE_CONNECTED) arrived = true;
                else if (code == ERROR_NO_DATA) {
                    // A client came and closed its end before we looked.
                    DisconnectNamedPipe(s.pipe);
                    // Checked before each new round, so clients that connect and vanish cannot
                    // stretch the wait past its limit.
                    if (deadline.expired()) return false;
                    continue;
                } else {
                    return Error(ErrorKind::io, error_text("ConnectNamedPipe", code));
                }
            }
        }
        if (s.listening) {
            const Waited waited = s.wait_for(s.connect_event, deadline);
            // The listen stays outstanding for the next call.
            if (waited == Waited::timed_out) return false;
            if (waited == Waited::cancelled) return State::cancel_error();
            if (waited == Waited::failed)
                return Error(ErrorKind::io, error_text("WaitForMultipleObjects", s.wait_code));
            DWORD bytes = 0, code = 0;
            const bool ok = s.collect(s.connect_record, false, bytes, code);
            s.listening = false;
            if (!ok) {
                if (!client_gone(code)) return Error(ErrorKind::io, error_text("ConnectNamedPipe", code));
                // The pipe has to be disconnected from the departed client before it can listen
                // again.
                DisconnectNamedPipe(s.pipe);
                if (deadline.expired()) return false;
                continue;
            }
            arrived = true;
        }
        if (arrived) {
            if (s.serves_connected_client()) {
                s.connected = true;
                return true;
            }
            // Cuts the refused client off and frees the pipe for the next listen.
            DisconnectNamedPipe(s.pipe);
            // A client that keeps coming back must not hold the wait past its limit.
            if (deadline.expired()) return false;
        }
    }
}

// Looks without waiting and without taking bytes out. With 40 bytes waiting, a max of 16 gives a
// head of 16 and available 40; a max of 0 gives just the count.
Result<PipeEndPeek> PipeEnd::peek(std::size_t max) {
    State& s = *state_;
    if (!s.connected) return Error(ErrorKind::io, "no client is connected");
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(max, std::numeric_limits<DWORD>::max()));
    PipeEndPeek out;
    out.head.resize(wanted);
    DWORD got = 0, available = 0;
    if (!PeekNamedPipe(s.pipe, wanted == 0 ? nullptr : out.head.data(), wanted, &got, &available, nullptr)) {
        const DWORD code = GetLastError();
        if (client_gone(code)) return Error(ErrorKind::io, "the pipe has been ended");
        return Error(ErrorKind::io, error_text("PeekNamedPipe", code));
    }
    out.head.resize(got);
    out.available = available;
    return out;
}

// An empty optional means that the client has ended the pipe, and running out of time is an error
// of kind timeout. Fewer than max bytes may come back: the call returns with what one ReadFile
// delivers.
Result<std::optional<std::string>> PipeEnd::read(std::size_t max, int timeout_ms) {
    State& s = *state_;
    if (!s.connected) return Error(ErrorKind::io, "no client is connected");
    if (s.cancelled()) return State::cancel_error();
    // Answered without touching the pipe, because a result of zero bytes below stands for the end.
    if (max == 0) return std::optional<std::string>(std::string());
    const WaitDeadline deadline(timeout_ms);
    std::string buffer(std::min<std::size_t>(max, std::numeric_limits<DWORD>::max()), '\0');
    s.io_record = OVERLAPPED{};
    s.io_record.hEvent = s.io_event;
    const BOOL started = ReadFile(s.pipe, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr, &s.io_record);
    const DWORD start_code = started ? 0 : GetLastError();
    // ERROR_MORE_DATA is no failure: the buffer was filled and the rest of the message stays for
    // the next read.
    if (!started && start_code != ERROR_IO_PENDING && start_code != ERROR_MORE_DATA) {
        if (client_gone(start_code)) return std::optional<std::string>();
        return Error(ErrorKind::io, error_text("ReadFile", start_code));
    }
    Waited waited = Waited::done;
    if (!started && start_code == ERROR_IO_PENDING) {
        // Guards just the wait; an operation that finished at once has nothing to cancel.
        CtrlCancelAsyncIo guard(s.pipe);
        waited = s.wait_for(s.io_event, deadline);
    }
    DWORD bytes = 0, code = 0;
    // Bytes that came as the wait ended are still returned.
    if (s.collect(s.io_record, waited != Waited::done, bytes, code) || code == ERROR_MORE_DATA) {
        if (bytes == 0) return std::optional<std::string>();
        buffer.resize(bytes);
        return std::optional<std::string>(std::move(buffer));
    }
    if (client_gone(code)) return std::optional<std::string>();
    // Reached with no bytes to return, so the reason the wait ended becomes the error.
    return s.io_failure("ReadFile", code, waited, timeout_ms, "read");
}

// On success the result is the size of data. An error does not say how much went out before it,
// and the time limit covers the whole call, not each chunk.
Result<std::size_t> PipeEnd::write(std::string_view data, int timeout_ms) {
    State& s = *state_;
    if (!s.connected) return Error(ErrorKind::io, "no client is connected");
    if (s.cancelled()) return State::cancel_error();
    const WaitDeadline deadline(timeout_ms);
    std::size_t written = 0;
    while (written < data.size()) {
        // WriteFile takes a 32-bit length, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // is written as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - written, 1u << 30));
        s.io_record = OVERLAPPED{};
        s.io_record.hEvent = s.io_event;
        const BOOL started = WriteFile(s.pipe, data.data() + written, chunk, nullptr, &s.io_record);
        const DWORD start_code = started ? 0 : GetLastError();
        if (!started && start_code != ERROR_IO_PENDING) {
            if (client_gone(start_code))
                return Error(ErrorKind::io, error_text("WriteFile (the client has gone)", start_code));
            return Error(ErrorKind::io, error_text("WriteFile", start_code));
        }
        Waited waited = Waited::done;
        if (!started) {
            CtrlCancelAsyncIo guard(s.pipe);
            waited = s.wait_for(s.io_event, deadline);
        }
        DWORD bytes = 0, code = 0;
        const bool ok = s.collect(s.io_record, waited != Waited::done, bytes, code);
        // Added before the result is looked at, since a cancelled write may still have passed on
        // part of its bytes.
        written += bytes;
        if (!ok) {
            if (client_gone(code)) return Error(ErrorKind::io, error_text("WriteFile (the client has gone)", code));
            return s.io_failure("WriteFile", code, waited, timeout_ms, "write");
        }
        // The chunk went through although the wait was cancelled. If it was the last one the write
        // has succeeded; otherwise no further chunk is started. A timeout is not tested here, as
        // the next chunk meets the expired deadline once it has to wait.
        if (waited == Waited::cancelled && written < data.size()) return State::cancel_error();
        if (waited == Waited::failed && written < data.size())
            return Error(ErrorKind::io, error_text("WaitForMultipleObjects", s.wait_code));
    }
    return written;
}

// A second call does nothing and succeeds. A flush_ms of 0 drops what the client has not read, and
// a negative one waits without limit.
Result<void> PipeEnd::close(int flush_ms) {
    State& s = *state_;
    if (s.pipe == INVALID_HANDLE_VALUE) return ok();
    // Keeps the flush's outcome while the rest runs, so the pipe is closed even when the flush
    // failed.
    Result<void> flushed;
    if (s.connected && flush_ms != 0 && !s.cancelled()) {
        // FlushFileBuffers returns once the client has read everything, which
        // one that stopped reading never does: it runs on a thread of its own,
        // and disconnecting (below) ends it when its time is up.
        HANDLE flush_done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (flush_done == nullptr) {
            flushed = Error(ErrorKind::io, error_text("CreateEvent", GetLastError()));
        } else {
            // Written by the flusher and read only after the join, so it needs no lock.
            DWORD flush_code = 0;
            std::thread flusher([&s, flush_done, &flush_code] {
                if (!FlushFileBuffers(s.pipe)) flush_code = GetLastError();
                SetEvent(flush_done);
            });
            const Waited waited = s.wait_for(flush_done, WaitDeadline(flush_ms));
            // Makes a FlushFileBuffers that is still waiting return; without it the join below
            // could block for as long as the client does not read.
            if (waited != Waited::done) DisconnectNamedPipe(s.pipe);
            // Must come before flush_done is closed, which the flusher signals as its last step.
            flusher.join();
            CloseHandle(flush_done);
            if (waited == Waited::timed_out)
                flushed = fail(ErrorKind::timeout, "the client did not read what was written within {} ms", flush_ms);
            else if (waited == Waited::cancelled) flushed = State::cancel_error();
            else if (waited == Waited::failed)
                flushed = Error(ErrorKind::io, error_text("WaitForMultipleObjects", s.wait_code));
            else if (flush_code != 0 && !client_gone(flush_code))
                flushed = Error(ErrorKind::io, error_text("FlushFileBuffers", flush_code));
        }
    }
    // Collecting the listen needs the open handle, so it comes before CloseHandle.
    s.stop_listening();
    DisconnectNamedPipe(s.pipe);
    CloseHandle(s.pipe);
    // Marks the end as closed for wait_for_client and for a repeated close.
    s.pipe = INVALID_HANDLE_VALUE;
    s.connected = false;
    return flushed;
}

}  // namespace tarvix::platform::win32
