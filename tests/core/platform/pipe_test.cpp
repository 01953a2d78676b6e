// The preview pipe's host form serves only a client this process started. A
// preview that an earlier run left behind is not one: it comes back as soon
// as it is dropped, and must neither be served nor keep the wait for a
// client past its limit; it is named in the log once.
#include "core/platform/pipe.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "core/common/console_spy_test_util.h"
#include "support/scoped_variable.h"
#include "support/wait_limit.h"

namespace tarvix::platform {
namespace {

// In the orphan, after a fork of a threaded process: only calls that are
// safe there. Keeps a few connections to `address` at once and opens each
// again as soon as it is dropped, telling `progress` of every connection
// (its pid first), until `control` ends or `alarm` kills it.
[[noreturn]] void reconnect_until_told(const char* address, int control, int progress, unsigned limit_s,
                                       bool hold) {
    ::alarm(limit_s);
    const pid_t self = ::getpid();
    (void)!::write(progress, &self, sizeof self);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, address, sizeof where.sun_path - 1);
    constexpr int kAtOnce = 16;
    pollfd fds[kAtOnce + 1];
    fds[0] = {control, POLLIN, 0};
    for (int i = 1; i <= kAtOnce; ++i) fds[i] = {-1, POLLIN, 0};
    for (;;) {
        for (int i = 1; i <= kAtOnce; ++i) {
            if (fds[i].fd >= 0) continue;
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) continue;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
                ::close(fd);
                continue;
            }
            const char mark = 'c';
            (void)!::write(progress, &mark, 1);
            fds[i].fd = fd;
        }
        if (hold) {
            // All connected (queued at the server): wait for the test's question,
            // then answer how many are still open, once the test asks.
            const char ready = 'q';
            (void)!::write(progress, &ready, 1);
            char asked = 0;
            if (::read(control, &asked, 1) != 1) ::_exit(0);
            char open = 0;
            for (int i = 1; i <= kAtOnce; ++i) {
                pollfd one{fds[i].fd, POLLIN, 0};
                if (fds[i].fd >= 0 && ::poll(&one, 1, 0) == 0) ++open;  // neither data nor its end
            }
            (void)!::write(progress, &open, 1);
            char end = 0;
            (void)!::read(control, &end, 1);
            ::_exit(0);
        }
        // A turn of the loop: the control pipe's end, or a connection dropped.
        if (::poll(fds, kAtOnce + 1, 1) < 0) continue;
        if (fds[0].revents != 0) ::_exit(0);  // the test closed its end
        for (int i = 1; i <= kAtOnce; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char byte = 0;
            if (::read(fds[i].fd, &byte, 1) <= 0) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
}

// A client that this process did not start: forked through a parent that
// ends at once, so its parent chain no longer leads here.
class StalePreview {
public:
    enum class Mode { reconnect, hold };
    explicit StalePreview(const QString& address, Mode mode = Mode::reconnect) {
        const QByteArray path = address.toLocal8Bit();
        int control[2], progress[2];
        if (::pipe2(control, O_CLOEXEC) != 0 || ::pipe2(progress, O_CLOEXEC) != 0) return;
        const unsigned limit_s = static_cast<unsigned>(tarvix::testing::wait_limit_ms(60'000) / 1000);
        const pid_t middle = ::fork();
        if (middle == 0) {
            if (::fork() == 0) {
                ::close(control[1]);
                ::close(progress[0]);
                reconnect_until_told(path.constData(), control[0], progress[1], limit_s, mode == Mode::hold);
            }
            ::_exit(0);
        }
        ::close(control[0]);
        ::close(progress[1]);
        control_ = control[1];
        progress_ = progress[0];
        int status = 0;
        if (middle > 0) ::waitpid(middle, &status, 0);
        if (::read(progress_, &pid_, sizeof pid_) != static_cast<ssize_t>(sizeof pid_)) pid_ = 0;
    }
    ~StalePreview() {
        if (control_ >= 0) ::close(control_);  // it ends at its next turn
        if (progress_ >= 0) ::close(progress_);
    }
    pid_t pid() const { return pid_; }
    // Whether it is still coming back: it connects once more (false when it has ended).
    bool still_reconnecting() const {
        char mark = 0;
        return ::read(progress_, &mark, 1) == 1 && mark == 'c';
    }
    // Held: once all its connections are queued at the server.
    bool wait_until_queued() const {
        char mark = 0;
        while (::read(progress_, &mark, 1) == 1)
            if (mark == 'q') return true;
        return false;
    }
    // Held: how many of its connections the server has not dropped.
    int still_open() const {
        const char ask = '?';
        char open = -1;
        if (::write(control_, &ask, 1) != 1 || ::read(progress_, &open, 1) != 1) return -1;
        return open;
    }

private:
    int control_ = -1;
    int progress_ = -1;
    pid_t pid_ = 0;
};

TEST(HostPipeTest, AClientNotStartedHereIsRefusedNamedOnceAndCannotHoldTheWait) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString name = QStringLiteral("\\\\.\\pipe\\Tarvix3D_stale");
    ConsoleSpy spy;
    auto server = create_pipe_server(name);
    ASSERT_TRUE(server.has_value()) << server.error().describe();

    StalePreview stale(pipe_address(name));
    ASSERT_GT(stale.pid(), 0);
    ASSERT_TRUE(stale.still_reconnecting());
    for (int i = 0; i < 2; ++i) {
        auto waited = (*server)->wait_for_client(tarvix::testing::quiet_window(300));
        ASSERT_TRUE(waited.has_value()) << waited.error().describe();
        EXPECT_FALSE(*waited) << "a client that this process did not start is not served";
        // The wait ended at its limit, not because the client gave up.
        EXPECT_TRUE(stale.still_reconnecting());
    }
    const QString refused = QStringLiteral("process %1").arg(stale.pid());
    EXPECT_EQ(spy.lines().filter(refused).size(), 1) << spy.lines().join('\n').toStdString();
    EXPECT_TRUE((*server)->close(0).has_value());
}

// A wait whose time is up refuses the connection in hand and returns; it does
// not go on through the others queued behind it (a preview that reconnects
// as fast as it is dropped would keep it going for as long as it runs).
TEST(HostPipeTest, AWaitWhoseTimeIsUpStopsAtTheFirstRefusal) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    testing::ScopedVariable folder("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString name = QStringLiteral("\\\\.\\pipe\\Tarvix3D_queued");
    auto server = create_pipe_server(name);
    ASSERT_TRUE(server.has_value()) << server.error().describe();
    StalePreview stale(pipe_address(name), StalePreview::Mode::hold);
    ASSERT_GT(stale.pid(), 0);
    ASSERT_TRUE(stale.wait_until_queued());
    auto waited = (*server)->wait_for_client(tarvix::testing::quiet_window(0));  // its time is up at once
    ASSERT_TRUE(waited.has_value()) << waited.error().describe();
    EXPECT_FALSE(*waited);
    EXPECT_EQ(stale.still_open(), 15) << "one of its 16 connections refused, the rest left for later waits";
    EXPECT_TRUE((*server)->close(0).has_value());
}

}  // namespace
}  // namespace tarvix::platform
