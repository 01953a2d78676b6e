// SIGTERM and SIGINT become one stop request on the event loop instead of
// ending the process (the program then closes its window).
#include "core/platform/stop_requests.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/wait_limit.h"

namespace tarvix::platform {
namespace {

// Runs the event loop until `seen` has an entry or a generous limit passes.
void spin_until_seen(const QList<int>& seen) {
    QDeadlineTimer limit(tarvix::testing::wait_limit_ms(10000));
    while (seen.isEmpty() && !limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

TEST(StopRequests, ASignalBecomesOneRequestOnTheEventLoop) {
    struct Case {
        const char* name;
        int signal_number;
        bool before_listen;  // raised before listen(), as during start-up
        int then;            // the other signal, raised afterwards
    };
    const Case cases[] = {
        {"SIGTERM while listening", SIGTERM, false, SIGINT},
        {"SIGINT before listening", SIGINT, true, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> seen;
        {
            StopRequests stops;
            QObject::connect(&stops, &StopRequests::requested, [&](int s) { seen << s; });
            if (!c.before_listen) stops.listen();
            // Without the handler the test binary ends here.
            ASSERT_EQ(::raise(c.signal_number), 0);
            EXPECT_TRUE(seen.isEmpty()) << "delivered by the event loop, not inside the handler";
            if (c.before_listen) stops.listen();
            spin_until_seen(seen);
            EXPECT_EQ(seen, QList<int>{c.signal_number});

            ASSERT_EQ(::raise(c.then), 0);
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(tarvix::testing::quiet_window(200)));
            EXPECT_EQ(seen.size(), 1) << "one request, whatever follows";
        }
        // Gone, it leaves both signals to their default course.
        for (const int s : {SIGTERM, SIGINT}) {
            struct sigaction now {};
            ASSERT_EQ(::sigaction(s, nullptr, &now), 0);
            EXPECT_EQ(now.sa_handler, SIG_DFL) << s;
        }
    }
}

// Start-up looks for a request between its steps, before any event loop runs.
TEST(StopRequests, ARequestIsSeenWithoutTheEventLoopAndTakenThere) {
    QList<int> seen;
    StopRequests stops;
    QObject::connect(&stops, &StopRequests::requested, [&](int s) { seen << s; });
    EXPECT_FALSE(stops.pending());
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_TRUE(stops.pending());
    EXPECT_TRUE(stops.pending()) << "it stays seen";
    stops.listen();
    QCoreApplication::processEvents(QEventLoop::AllEvents, tarvix::testing::quiet_window(200));
    EXPECT_TRUE(seen.isEmpty()) << "taken by start-up: the event loop does not bring it again";
}

// Whether `fd` is open on /dev/null.
bool on_dev_null(int fd) {
    struct stat null_st {}, st {};
    return ::stat("/dev/null", &null_st) == 0 && ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == null_st.st_rdev;
}

// A signal on another thread may have read a descriptor's number just before
// the number was let go: it must never be closed, or the handler's byte could
// land in whatever file the number is given to next.
TEST(StopRequests, TheHandlersDescriptorsAreNeverClosedUnderIt) {
    using namespace std::chrono_literals;
    std::vector<int> used;
    {
        StopRequests stops;
        stops.hold_at_most(10s);
        used = stops.handler_descriptors();
        ASSERT_EQ(used.size(), 2U) << "the request pipe and the deadline's watch";
        stops.let_go();
        ASSERT_GE(::fcntl(used[1], F_GETFD), 0) << "the watch's descriptor is still open after let_go()";
        EXPECT_TRUE(on_dev_null(used[1]));
    }
    for (const int fd : used) {
        SCOPED_TRACE(fd);
        const int flags = ::fcntl(fd, F_GETFD);
        ASSERT_GE(flags, 0) << "closed once the object is gone";
        EXPECT_TRUE(on_dev_null(fd));
        EXPECT_NE(flags & FD_CLOEXEC, 0) << "no child inherits it";
    }
    // A file opened now takes none of those numbers.
    const int fresh = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fresh, 0);
    EXPECT_EQ(std::count(used.begin(), used.end(), fresh), 0);
    ::close(fresh);
}

// A start-up step that does not return holds the process only for the grace
// after the signal; let go in time, the process lives on.
TEST(StopRequestsDeathTest, AStepThatDoesNotReturnIsEndedTheSignalsWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using namespace std::chrono_literals;
    EXPECT_EXIT(
        {
            StopRequests stops;
            stops.hold_at_most(100ms);
            ::raise(SIGTERM);
            std::this_thread::sleep_for(tarvix::testing::wait_limit(10s));  // the step that hangs
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "start-up did not stop within 100 ms");
    EXPECT_EXIT(
        {
            StopRequests stops;
            stops.hold_at_most(100ms);
            ::raise(SIGTERM);
            stops.let_go();
            std::this_thread::sleep_for(tarvix::testing::quiet_window(300ms));
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace tarvix::platform
