// The server end of the named pipe to the 3D preview program, behind a narrow
// interface.
//
// On Windows (win32/pipe_win32.cpp over the Qt-free win32/pipe_server_win32.h)
// it is a named pipe made by our pipe helper library "drive/sec_pipe.dll"
// (one instance, the current user's alone) and driven with overlapped I/O;
// the Qt-free part is tested under Wine, the Qt layer only compiles here.
// Here (platform/host) it is a QLocalServer/QLocalSocket pair: the socket file
// lives in $XDG_RUNTIME_DIR, or in a private folder of mode 0700 when that is
// unset, and only the user can reach it. A socket file left behind by a crash
// (nobody answers on it) is replaced; a live one makes creation fail, as a
// second server of one pipe name fails on Windows.
//
// One end serves one client at a time: once a client is accepted, others are
// refused until the end is closed and a new one is created. Only a client
// that is this process or one it started is served (on both forms): a
// preview left running by an earlier run of the program, which connects to
// the same name, is disconnected at once, named in the log once with its
// process id, and cannot keep this run's preview out nor the wait for a
// client past its limit.
//
// Threads: an end is made, used and closed on one thread (the preview link's
// own). Every wait is cut short, with ErrorKind::cancelled, once the cancel
// flag given to create_pipe_server becomes true; that flag may be set from
// any thread.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

#include "formats/result.h"

namespace tarvix::platform {

// Wait limits in milliseconds; kNoLimit waits as long as it takes.
inline constexpr int kNoLimit = -1;

struct PipePeek {
    QByteArray head;      // up to the requested number of bytes, not removed
    qint64 available = 0;  // all bytes waiting to be read
};

class PipeServer {
public:
    virtual ~PipeServer() = default;

    // Waits up to `wait_ms` for a client: true once one is connected (at once
    // when one already is), false when none came in time.
    virtual Result<bool> wait_for_client(int wait_ms) = 0;
    // Looks at the bytes waiting without removing them. Fails (ErrorKind::io)
    // once the client has closed its end and nothing is left to read.
    virtual Result<PipePeek> peek(qint64 max) = 0;
    // One read of at most `max` bytes, waiting up to `timeout_ms` for the first
    // of them: the bytes, or no value when the client has closed its end.
    // ErrorKind::timeout when nothing came in time.
    virtual Result<std::optional<QByteArray>> read(qint64 max, int timeout_ms) = 0;
    // Writes all of `data` and waits up to `timeout_ms` until it has left:
    // the number of bytes written, ErrorKind::timeout when the client did not
    // take them in time, ErrorKind::io when it has gone.
    virtual Result<qint64> write(QByteArrayView data, int timeout_ms) = 0;
    // Waits up to `flush_ms` for written bytes to leave, then disconnects the
    // client and releases the end, also when the flush failed (whose error is
    // then returned). A second call does nothing.
    virtual Result<void> close(int flush_ms) = 0;
};

// Creates the server end of `name`, the full pipe name ("\\.\pipe\...").
// ErrorKind::access_denied when the private folder is not safe to use,
// ErrorKind::io when another live server holds the name or listening fails
// (on Windows: the pipe helper library's error code in decimal as the
// message, ErrorKind::not_found when the library cannot be loaded).
Result<std::unique_ptr<PipeServer>> create_pipe_server(const QString& name,
                                                       const std::atomic<bool>* cancel = nullptr);

// Where a client opens the pipe of `name` on this platform: the socket path
// here, the name itself on Windows. Empty when no safe folder is available.
QString pipe_address(const QString& name);

}  // namespace tarvix::platform
