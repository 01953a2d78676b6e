// SIGTERM and SIGINT become one stop request on the event loop instead of
// ending the process (the program then closes its window).
#include "core/platform/stop_requests.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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
