#include "core/platform/watched_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace tarvix::platform {

namespace {

// Linux's, since 5.3; elsewhere none, and so no watched start.
int pidfd_open(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

std::vector<char*> pointers(const std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (const std::string& s : strings) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

}  // namespace

bool can_watch_children() {
    static const bool works = [] {
        const int fd = pidfd_open(::getpid());
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }();
    return works;
}

WatchedChild start_watched(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    WatchedChild child;
    if (argv.empty()) {
        child.error = EINVAL;
        return child;
    }
    if (!can_watch_children()) {
        child.error = ENOSYS;
        return child;
    }
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    // The program's signal handlers and mask are its own; the opener and the
    // browser it starts get the defaults, as from a shell.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attributes, flags);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    // A descriptor the program left inheritable (a port, a lock) would stay
    // open in the browser long after the program ended.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    const std::vector<char*> args = pointers(argv);
    const std::vector<char*> env = pointers(environment);
    pid_t pid = -1;
    // glibc reports a failed exec here, not as the child's exit.
    const int failed = ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        child.error = failed;
        return child;
    }
    child.pid = pid;
    // A child that already ended is a zombie until reaped: its pidfd is
    // readable at once.
    child.end_fd = pidfd_open(pid);
    if (child.end_fd < 0) child.error = errno;  // started, unwatched (no descriptor left)
    return child;
}

std::optional<int> reap_watched(WatchedChild& child) {
    if (child.pid < 0) return std::nullopt;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(static_cast<pid_t>(child.pid), &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return std::nullopt;
    stop_watching(child);
    child.pid = -1;
    if (r < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

void stop_watching(WatchedChild& child) {
    if (child.end_fd >= 0) ::close(child.end_fd);
    child.end_fd = -1;
}

}  // namespace tarvix::platform
