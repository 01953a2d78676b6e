// How long a test waits for something that is bound to happen.
//
// A wait in a test ends on its event; its limit is only there to end a run
// that will never see the event. The tests run on small busy machines too
// (two cores with a build beside them), where what takes a second on an idle
// machine can take twenty, so a limit named by a caller is the time on an
// idle machine and the wait allows four times that, and at least two minutes
// (TARVIX_TEST_WAIT_SECONDS sets the least). A wait that reaches its limit
// says so on the standard error with what it saw, where the caller gives it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarvix::testing {

inline std::chrono::milliseconds least_wait() {
    static const std::chrono::milliseconds least = [] {
        const char* set = std::getenv("TARVIX_TEST_WAIT_SECONDS");
        const long seconds = set != nullptr ? std::strtol(set, nullptr, 10) : 0;
        return std::chrono::milliseconds(std::chrono::seconds(seconds > 0 ? seconds : 120));
    }();
    return least;
}

// The limit of a wait asked for `idle` (the time it takes on an idle machine).
inline std::chrono::milliseconds wait_limit(std::chrono::milliseconds idle) {
    return std::max(idle * 4, least_wait());
}

// For the limits Qt's own waits take in milliseconds (waitForStarted, waitForFinished).
inline int wait_limit_ms(int idle_ms) {
    return static_cast<int>(wait_limit(std::chrono::milliseconds(idle_ms)).count());
}

// Two spans that are not limits, named so that a reader (and
// check_wait_limits.py) tells them from one; neither grows on a busy machine.
//
// How long a check that something does NOT happen looks (no second call, no
// further message): a longer window would only make every passing run slower.
template <class Span>
constexpr Span quiet_window(Span span) { return span; }

// One turn of a loop that a limit bounds (how long one read waits before the
// loop looks again, how long before a retry): the loop's limit is what grows.
template <class Span>
constexpr Span poll_step(Span span) { return span; }

// Called by a wait that reached its limit: the limit and what was seen.
inline void report_wait_limit(const char* what, std::chrono::milliseconds limit, const std::string& seen = {}) {
    std::fprintf(stderr, "wait for %s ended at its limit of %lld s%s%s\n", what,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(limit).count()),
                 seen.empty() ? "" : "; seen: ", seen.c_str());
}

}  // namespace tarvix::testing
