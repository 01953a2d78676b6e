#!/usr/bin/env python3
"""The wait-limit check against small sources: each form it must name, and
each form that goes through wait_limit, a marker or a helper, which it must not."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, str(Path(__file__).resolve().parent))
import check_wait_limits as check  # noqa: E402

NAMED = {
    "Qt wait with a literal": "p.waitForFinished(5000);",
    "Qt wait with Qt's own limit": "p.waitForStarted();",
    "signal spy": "ASSERT_TRUE(spy.wait(10'000));",
    "qWaitFor over lines": "QTest::qWaitFor(\n    [&] { return done; },\n    2000);",
    "qWaitFor with its own limit": "QTest::qWaitFor([&] { return done; });",
    "QTRY without a timeout": "QTRY_COMPARE(a, 3);",
    "QTRY with a literal timeout": "QTRY_VERIFY_WITH_TIMEOUT(done, 500);",
    "future": "job.wait_for(std::chrono::minutes(2));",
    "condition variable": "cv.wait_for(lock, 20s, [&] { return n > 2; });",
    "steady clock deadline": "const auto end = std::chrono::steady_clock::now() + 30s;",
    "deadline timer": "QDeadlineTimer limit(10000);",
    "deadline timer in braces": "QDeadlineTimer limit{10000};",
    "elapsed timer": "while (clock.elapsed() < 10000) step();",
    "constant": "constexpr int kCallTimeoutMs = 10000;",
    "timer that fails a wait": "QTimer::singleShot(10000, qApp, [] { ADD_FAILURE(); });",
    "helper that waits for its limit as given, beside one that does not":
        "bool settled(std::chrono::milliseconds limit) {\n    return cv.wait_for(l, limit, [] { return true; });\n}\n"
        "bool ended(std::chrono::milliseconds limit) { return job.wait_for(testing::wait_limit(limit)); }",
    "unknown helper named for waiting": "wait_status(child, 20s);",
    "std's wait_for beside a helper of that name":
        "bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout) {\n"
        "    return poll(done, testing::wait_limit(timeout));\n}\n"
        "void f() { cv.wait_for(lock, 20s, [&] { return n > 2; }); }",
    "a fixed qWait": "QTest::qWait(20);",
    "a fixed msleep": "QThread::msleep(100);",
    "a fixed sleep_for": "std::this_thread::sleep_for(std::chrono::milliseconds(30));",
    "a fixed usleep": "while (busy) ::usleep(1000);",
    "a fixed sleep_for of a clipped span": "std::this_thread::sleep_for(std::chrono::duration<double>(std::min(s, 0.05)));",
}
PASSED = {
    "Qt wait under wait_limit": "p.waitForFinished(testing::wait_limit_ms(5000));",
    "deadline under wait_limit": "auto end = std::chrono::steady_clock::now() + tarvix::testing::wait_limit(5s);",
    "a quiet window": "auto end = std::chrono::steady_clock::now() + testing::quiet_window(500ms);",
    "a poll step": "socket.waitForReadyRead(testing::poll_step(50));",
    "next event loop turn": "QTimer::singleShot(0, qApp, [] {});",
    "count given to a helper's wait_for": "EXPECT_TRUE(fired.wait_for(1));",
    "simulated time": "sensors.set_fidget(4, sim.now(), sim.now() + 20);",
    "in a comment or string": "// p.waitForFinished(5000)\nlog(\"waitForFinished(5000)\", R\"(one line\nspy.wait(10))\");",
    "a child's end, not a wait of ours": "waitpid(pid, &status, 0);",
    "a poll step of a fixed wait": "while (!done) QTest::qWait(tarvix::testing::poll_step(5));",
    "a quiet window of a fixed wait": "std::this_thread::sleep_for(testing::quiet_window(500ms));  // no second call",
    "a fixed wait of a span its caller gives": "QTest::qWait(static_cast<int>(span.count()));",
    "a fixed wait under wait_limit": "std::this_thread::sleep_for(tarvix::testing::wait_limit(10s));",
    "a stepped clock's sleep": "clock.sleep(0.5); stop.sleep(io.sleep, 3.0);",
    "helper that applies wait_limit, and one through it":
        "bool press_until(std::chrono::seconds timeout) { return wait_until([&] { return on(); }, timeout); }\n"
        "bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {\n"
        "    const auto end = std::chrono::steady_clock::now() + testing::wait_limit(timeout);\n}\n"
        "void f() { wait_until([&] { return done; }, 10s); press_until(std::chrono::seconds(15)); }",
}


def named(source):
    """The offsets of what the check names in `source`."""
    text = check.blank(source)
    found, applying = check.helpers({"case": text})
    return [o for o, _ in check.offending(text, applying)] + [o for _, o, _ in check.raw_helpers(found, applying)]


def run(sources):
    """The check's exit code and output over a tests folder of `sources` ({relative path: text})."""
    with tempfile.TemporaryDirectory() as folder:
        for relative, text in sources.items():
            (Path(folder) / "tests" / relative).parent.mkdir(parents=True, exist_ok=True)
            (Path(folder) / "tests" / relative).write_text(text)
        done = subprocess.run([sys.executable, check.__file__, str(Path(folder) / "tests")], capture_output=True, text=True)
        return done.returncode, done.stdout


class WaitLimitCheck(unittest.TestCase):
    def test_names_each_literal_limit(self):
        for case, source in NAMED.items():
            with self.subTest(case):
                self.assertEqual(len(named(source)), 1, source)

    def test_passes_what_goes_through_wait_limit_a_marker_or_a_helper(self):
        for case, source in PASSED.items():
            with self.subTest(case):
                self.assertEqual(named(source), [], source)

    def test_fails_naming_the_file_and_line_and_passes_a_clean_tree(self):
        clean = {"a/clean_test.cpp": PASSED["Qt wait under wait_limit"], "fuzz/corpus/seed.h": NAMED["deadline timer"]}
        self.assertEqual(run(clean), (0, ""))
        late = "x();\nASSERT_TRUE(QTest::qWaitFor(\n    [&] { return a; }, 2000));\n"
        self.assertEqual(run({**clean, "b/late_test.cpp": late}), (1, "tests/b/late_test.cpp:2: qWaitFor with a literal limit\n"))


if __name__ == "__main__":
    unittest.main()
