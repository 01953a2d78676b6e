// A child set up with end_with_parent (as the 3D preview is, between fork
// and exec) must not outlive its parent, whenever the parent ends: after the
// set-up (the kernel kills it) or before it (it ends itself).
#include "core/platform/child_process.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "support/wait_limit.h"

namespace tarvix::platform {
namespace {

using namespace std::chrono_literals;

// The status of `pid` once it ends, polled under the tests' limit for a wait
// of `idle` (support/wait_limit.h); nullopt (and the process killed) when it
// runs on.
std::optional<int> wait_status(pid_t pid, std::chrono::seconds idle) {
    const auto end = std::chrono::steady_clock::now() + tarvix::testing::wait_limit(idle);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(tarvix::testing::poll_step(20ms));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

// In a forked child: only calls that are safe after a fork of a threaded
// process. `ready` learns when the child is set up.
[[noreturn]] void run_child(pid_t parent, bool parent_gone_first, int ready) {
    // Reparented once the parent's exit is through (the test's limit ends a wait that never does).
    while (parent_gone_first && ::getppid() == parent) ::usleep(tarvix::testing::poll_step(1000));
    if (!end_with_parent(parent)) ::_exit(1);
    (void)!::write(ready, "r", 1);
    // Runs until it is killed, whatever the wait's limit: an end of its own would not be its parent's doing.
    ::execl("/bin/sleep", "sleep", "infinity", static_cast<char*>(nullptr));
    ::_exit(2);
}

TEST(ChildProcess, AChildEndsWithItsParentWheneverTheParentEnds) {
    // Orphans come back to this test to be waited for (and to no later test).
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Reaper {
        ~Reaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } reaper;
    struct Case {
        const char* name;
        bool parent_gone_first;
    };
    for (const Case c : {Case{"the parent ends after the set-up", false}, Case{"the parent ended before it", true}}) {
        SCOPED_TRACE(c.name);
        int to_test[2];
        ASSERT_EQ(::pipe(to_test), 0);
        const pid_t middle = ::fork();
        ASSERT_GE(middle, 0);
        if (middle == 0) {
            // The parent: starts the child, says which it is, and ends
            // (after the child's set-up, or at once).
            int ready[2];
            if (::pipe(ready) != 0) ::_exit(3);
            const pid_t self = ::getpid();
            const pid_t child = ::fork();
            if (child == 0) run_child(self, c.parent_gone_first, ready[1]);
            ::close(ready[1]);  // a child that ends early gives an end of file
            (void)!::write(to_test[1], &child, sizeof child);
            char byte = 0;
            if (!c.parent_gone_first) (void)!::read(ready[0], &byte, 1);
            ::_exit(0);
        }
        ::close(to_test[1]);
        pid_t child = 0;
        ASSERT_EQ(::read(to_test[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
        ::close(to_test[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(middle, &status, 0), middle);

        const std::optional<int> ended = wait_status(child, 20s);
        ASSERT_TRUE(ended) << "the child runs on after its parent";
        if (c.parent_gone_first) {
            EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 1) << "it ends itself before the program starts";
        } else {
            EXPECT_TRUE(WIFSIGNALED(*ended) && WTERMSIG(*ended) == SIGKILL) << "status " << *ended;
        }
    }
}

}  // namespace
}  // namespace tarvix::platform
