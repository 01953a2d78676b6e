#include "core/platform/stop_requests.h"

#include <QSocketNotifier>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#endif

namespace tarvix::platform {

#ifndef _WIN32
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The pipe's write end for the handler; -1 when no object is installed.
std::atomic<int> handler_fd{-1};
// The write end of the deadline's watch (hold_at_most); -1 when none watches.
std::atomic<int> watch_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

extern "C" void on_stop_signal(int signal_number) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal_number);
    // Both non-blocking: a full pipe already holds a request.
    for (const std::atomic<int>* target : {&handler_fd, &watch_fd}) {
        const int fd = target->load(std::memory_order_relaxed);
        if (fd >= 0) (void)!::write(fd, &byte, 1);
    }
    errno = saved;
}

// poll() on `fds` until one is ready or `timeout_ms` (-1: none) has passed,
// through interruptions. False when the time ran out.
bool watch_wait_ready(pollfd* fds, nfds_t count, int timeout_ms) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int left = -1;
        if (timeout_ms >= 0) {
            const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
            left = static_cast<int>(std::max<long long>(0, remaining));
        }
        const int r = ::poll(fds, count, left);
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return true;  // nothing to wait on: as if released
    }
}

// Ends the process the way `signal_number` does by default.
[[noreturn]] void end_as_signal(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal_number);
    std::_Exit(128 + signal_number);  // not reached: the default action ends the process
}

void close_watch_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A descriptor the handler may write to is never closed: a signal on another
// thread may have loaded its number just before it was taken away, and a
// closed number is soon another file's. /dev/null takes its place instead,
// so a late byte goes nowhere; the number stays taken for the process's life.
void retire_handler_fd(int& fd) {
    if (fd < 0) return;
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd >= 0) {
        (void)::dup3(null_fd, fd, O_CLOEXEC);
        ::close(null_fd);
    }
    // Without /dev/null the pipe stays open: a byte more in it harms no one.
    fd = -1;
}

void set_handlers(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    for (const int s : kSignals) ::sigaction(s, &action, nullptr);
}

}  // namespace
#endif

StopRequests::StopRequests(QObject* parent) : QObject(parent) {
#ifndef _WIN32
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the signals keep their default handling
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    handler_fd.store(write_fd_);
    // SA_RESETHAND: the second signal of a kind takes its default course.
    set_handlers(on_stop_signal, SA_RESTART | SA_RESETHAND);
#endif
}

StopRequests::~StopRequests() {
#ifndef _WIN32
    let_go();
    if (read_fd_ < 0) return;
    set_handlers(SIG_DFL, 0);
    handler_fd.store(-1);
    notifier_.reset();
    retire_handler_fd(write_fd_);
    ::close(read_fd_);
#endif
}

void StopRequests::listen() {
    if (read_fd_ < 0 || notifier_) return;
    // Level-triggered: a request written before this is reported at the event loop's first pass.
    notifier_ = std::make_unique<QSocketNotifier>(read_fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StopRequests::take);
}

int StopRequests::drain() {
    int first = 0;
#ifndef _WIN32
    if (read_fd_ < 0) return 0;
    unsigned char bytes[16];
    for (ssize_t n; (n = ::read(read_fd_, bytes, sizeof bytes)) > 0;)
        if (first == 0) first = bytes[0];
#endif
    return first;
}

void StopRequests::take() {
    const int first = drain();
    // One stop is enough: a second signal meanwhile changes nothing.
    if (first != 0 && !emitted_) {
        emitted_ = true;
        Q_EMIT requested(first);
    }
}

bool StopRequests::pending() {
    if (!emitted_ && drain() != 0) emitted_ = true;
    return emitted_;
}

void StopRequests::hold_at_most(std::chrono::milliseconds grace) {
#ifndef _WIN32
    if (read_fd_ < 0 || watch_.joinable()) return;
    if (::pipe2(watch_fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (::pipe2(release_fds_, O_CLOEXEC) != 0) {
        close_watch_fd(watch_fds_[0]);
        close_watch_fd(watch_fds_[1]);
        return;
    }
    watch_fd.store(watch_fds_[1]);
    const int signals = watch_fds_[0];
    const int release = release_fds_[0];
    const int grace_ms = static_cast<int>(grace.count());
    watch_ = std::thread([signals, release, grace_ms] {
        pollfd both[2] = {{signals, POLLIN, 0}, {release, POLLIN, 0}};
        (void)watch_wait_ready(both, 2, -1);
        if (both[1].revents != 0 || (both[0].revents & POLLIN) == 0) return;  // let go
        unsigned char signal_number = 0;
        if (::read(signals, &signal_number, 1) != 1 || signal_number == 0) return;
        pollfd released{release, POLLIN, 0};
        if (watch_wait_ready(&released, 1, grace_ms)) return;
        std::fprintf(stderr, "tarvix: signal %d: start-up did not stop within %d ms; the process ends\n",
                     signal_number, grace_ms);
        std::fflush(stderr);
        end_as_signal(signal_number);
    });
#else
    (void)grace;
#endif
}

void StopRequests::let_go() {
#ifndef _WIN32
    if (!watch_.joinable()) return;
    watch_fd.store(-1);
    close_watch_fd(release_fds_[1]);  // the watch sees the end of the pipe
    watch_.join();
    close_watch_fd(release_fds_[0]);
    retire_handler_fd(watch_fds_[1]);  // before the read end goes: no write may meet a pipe without a reader
    close_watch_fd(watch_fds_[0]);
#endif
}

std::vector<int> StopRequests::handler_descriptors() const {
    std::vector<int> fds;
#ifndef _WIN32
    for (const int fd : {write_fd_, watch_fds_[1]})
        if (fd >= 0) fds.push_back(fd);
#endif
    return fds;
}

}  // namespace tarvix::platform
