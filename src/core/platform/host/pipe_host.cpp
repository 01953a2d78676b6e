// Host form of the preview pipe: a QLocalServer and the one QLocalSocket it
// accepted, driven with the blocking wait calls on the link's own thread.
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "core/common/my_logger.h"
#include "core/platform/pipe.h"

namespace tarvix::platform {
namespace {

// Waits are taken in slices so that a cancel request is seen promptly.
constexpr int kSliceMs = 50;

// $XDG_RUNTIME_DIR, or a folder of our own below the temporary folder that
// only this user can enter; empty when such a folder cannot be trusted.
QString runtime_folder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) return runtime;
    const QString dir = QDir::tempPath() + QStringLiteral("/tarvix-%1").arg(getuid());
    const QByteArray native = QFile::encodeName(dir);
    ::mkdir(native.constData(), 0700);
    struct stat st {};
    // lstat: a symbolic link planted in the shared folder is refused, not followed.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return dir;
}

// The last part of "\\.\pipe\Tarvix3D_x": the socket's file name.
QString base_name(const QString& name) {
    const qsizetype cut = name.lastIndexOf(QLatin1Char('\\'));
    return cut < 0 ? name : name.mid(cut + 1);
}

// The parent of process `pid` from /proc/<pid>/stat ("pid (name) state ppid
// ..."; the name may hold spaces and brackets, so read after the last ')'),
// or 0 when it cannot be read.
pid_t parent_of(pid_t pid) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[512];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    text[n] = '\0';
    const char* close = std::strrchr(text, ')');
    int parent = 0;
    return close != nullptr && std::sscanf(close + 1, " %*c %d", &parent) == 1 ? static_cast<pid_t>(parent) : 0;
}

// The process at the other end of `socket`, or 0 when it cannot be told.
pid_t peer_process(const QLocalSocket& socket) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.pid <= 0)
        return 0;
    return peer.pid;
}

// Whether process `peer` is this process or one it started (a child, a
// grandchild): the preview of this run, not one that an earlier run left
// behind. A client whose process cannot be told (0) is served.
bool started_by_us(pid_t peer) {
    if (peer <= 0) return true;
    const pid_t self = ::getpid();
    pid_t pid = peer;
    for (int depth = 0; depth < 64 && pid > 1; ++depth, pid = parent_of(pid))
        if (pid == self) return true;
    return false;
}

int remaining(const QDeadlineTimer& deadline) {
    return deadline.isForever() ? kSliceMs : static_cast<int>(std::min<qint64>(deadline.remainingTime(), kSliceMs));
}

class HostPipeServer final : public PipeServer {
public:
    HostPipeServer(std::unique_ptr<QLocalServer> server, const std::atomic<bool>* cancel)
        : server_(std::move(server)), cancel_(cancel) {}
    ~HostPipeServer() override { (void)close(0); }

    Result<bool> wait_for_client(int wait_ms) override {
        if (socket_) return true;
        if (!server_) return fail(ErrorKind::io, "the pipe end is closed");
        QDeadlineTimer deadline(wait_ms);
        while (!socket_) {
            if (cancelled()) return cancel_error();
            if (server_->hasPendingConnections() || server_->waitForNewConnection(remaining(deadline))) {
                std::unique_ptr<QLocalSocket> client(server_->nextPendingConnection());
                if (!client) continue;
                client->setParent(nullptr);
                const pid_t peer = peer_process(*client);
                if (started_by_us(peer)) {
                    socket_ = std::move(client);
                    continue;
                }
                client->abort();  // another run's preview: it would take this run's place
                note_refused(peer);
                // One that keeps coming back must not hold the wait past its limit.
                if (deadline.hasExpired()) return false;
                continue;
            }
            if (deadline.hasExpired()) return false;
        }
        turn_away();
        return true;
    }

    Result<PipePeek> peek(qint64 max) override {
        if (!socket_) return fail(ErrorKind::io, "no client is connected");
        turn_away();
        socket_->waitForReadyRead(0);  // takes in what has arrived, without waiting
        PipePeek out{socket_->peek(max), socket_->bytesAvailable()};
        if (out.available == 0 && socket_->state() != QLocalSocket::ConnectedState)
            return fail(ErrorKind::io, "the pipe has been ended");
        return out;
    }

    Result<std::optional<QByteArray>> read(qint64 max, int timeout_ms) override {
        if (!socket_) return fail(ErrorKind::io, "no client is connected");
        QDeadlineTimer deadline(timeout_ms);
        while (socket_->bytesAvailable() == 0) {
            if (cancelled()) return cancel_error();
            if (socket_->state() != QLocalSocket::ConnectedState) return std::optional<QByteArray>();
            if (socket_->waitForReadyRead(remaining(deadline))) break;
            if (socket_->state() != QLocalSocket::ConnectedState && socket_->bytesAvailable() == 0)
                return std::optional<QByteArray>();
            if (deadline.hasExpired())
                return fail(ErrorKind::timeout, "read did not complete within {} ms", timeout_ms);
        }
        return std::optional<QByteArray>(socket_->read(max));
    }

    Result<qint64> write(QByteArrayView data, int timeout_ms) override {
        if (!socket_ || socket_->state() != QLocalSocket::ConnectedState)
            return fail(ErrorKind::io, "the pipe is being closed");
        const qint64 written = socket_->write(data.data(), data.size());
        if (written < 0) return fail(ErrorKind::io, "write failed: {}", socket_->errorString().toStdString());
        TARVIX_TRY_VOID(drain(QDeadlineTimer(timeout_ms), timeout_ms));
        return written;
    }

    Result<void> close(int flush_ms) override {
        Result<void> flushed;
        if (socket_ && socket_->state() == QLocalSocket::ConnectedState)
            flushed = drain(QDeadlineTimer(flush_ms), flush_ms);
        // Stop listening before the client sees its connection end, so that
        // its reconnection cannot land on this end in its last moment.
        if (server_) {
            server_->close();
            server_.reset();
        }
        if (socket_) {
            socket_->abort();
            socket_.reset();
        }
        return flushed;
    }

private:
    // One client per end: the server keeps listening, so that the name stays
    // taken, and closes whoever connects behind the first.
    void turn_away() {
        while (server_ && server_->waitForNewConnection(0)) delete server_->nextPendingConnection();
    }

    // Waits until Qt's write buffer has gone to the client.
    Result<void> drain(QDeadlineTimer deadline, int limit_ms) {
        while (socket_->bytesToWrite() > 0) {
            if (cancelled()) return cancel_error();
            if (socket_->state() != QLocalSocket::ConnectedState) return fail(ErrorKind::io, "the pipe has been ended");
            if (!socket_->waitForBytesWritten(remaining(deadline)) && deadline.hasExpired() &&
                socket_->bytesToWrite() > 0)
                return fail(ErrorKind::timeout, "write did not complete within {} ms", limit_ms);
        }
        return ok();
    }

    // Named once per process: a stale preview reconnects many times a second.
    void note_refused(pid_t peer) {
        if (refused_.insert(peer).second)
            logger().warning(QStringLiteral("the 3D preview pipe refused a client that this program did not start "
                                            "(process %1)")
                                 .arg(peer));
    }

    bool cancelled() const { return cancel_ && cancel_->load(); }
    static Error cancel_error() { return fail(ErrorKind::cancelled, "the pipe's I/O was cancelled"); }

    std::unique_ptr<QLocalServer> server_;
    std::unique_ptr<QLocalSocket> socket_;
    const std::atomic<bool>* cancel_;
    std::set<pid_t> refused_;
};

}  // namespace

QString pipe_address(const QString& name) {
    const QString folder = runtime_folder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + base_name(name);
}

Result<std::unique_ptr<PipeServer>> create_pipe_server(const QString& name, const std::atomic<bool>* cancel) {
    const QString address = pipe_address(name);
    if (address.isEmpty())
        return fail(ErrorKind::access_denied, "no private folder for the pipe {}", name.toStdString());
    // Qt binds beside the path and renames into place, which would silently
    // replace a live server's socket: look first. Someone answering means a
    // live server; silence means a crash left the file behind.
    if (QFileInfo(address).exists() || QFileInfo(address).isSymLink()) {
        QLocalSocket probe;
        probe.connectToServer(address);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return fail(ErrorKind::io, "the pipe {} is served by another running instance", name.toStdString());
        }
        QLocalServer::removeServer(address);
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(address))
        return fail(ErrorKind::io, "cannot listen on {}: {}", address.toStdString(), server->errorString().toStdString());
    return std::unique_ptr<PipeServer>(std::make_unique<HostPipeServer>(std::move(server), cancel));
}

}  // namespace tarvix::platform
