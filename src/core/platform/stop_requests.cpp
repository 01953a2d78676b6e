#include "core/platform/stop_requests.h"

#include <QSocketNotifier>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#endif

namespace tarvix::platform {

#ifndef _WIN32
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// The pipe's write end for the handler; -1 when no object is installed.
std::atomic<int> handler_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

extern "C" void on_stop_signal(int signal_number) {
    const int saved = errno;
    const int fd = handler_fd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signal_number);
        (void)!::write(fd, &byte, 1);  // non-blocking: a full pipe already holds a request
    }
    errno = saved;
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
    if (read_fd_ < 0) return;
    set_handlers(SIG_DFL, 0);
    handler_fd.store(-1);
    notifier_.reset();
    ::close(read_fd_);
    ::close(write_fd_);
#endif
}

void StopRequests::listen() {
    if (read_fd_ < 0 || notifier_) return;
    // Level-triggered: a request written before this is reported at the event loop's first pass.
    notifier_ = std::make_unique<QSocketNotifier>(read_fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &StopRequests::take);
}

void StopRequests::take() {
#ifndef _WIN32
    int first = 0;
    unsigned char bytes[16];
    for (ssize_t n; (n = ::read(read_fd_, bytes, sizeof bytes)) > 0;)
        if (first == 0) first = bytes[0];
    // One stop is enough: a second signal meanwhile changes nothing.
    if (first != 0 && !emitted_) {
        emitted_ = true;
        Q_EMIT requested(first);
    }
#endif
}

}  // namespace tarvix::platform
