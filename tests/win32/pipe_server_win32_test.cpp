// The preview pipe's Windows form against Wine's named pipes: a client of our
// own (a thread of the test, or this binary started with --pipe-client)
// connects, writes, reads and leaves; and each way a wait can end: no client
// in time, a client gone mid-write, a second server of the name, a cancel in
// the middle of every wait, a client that is not ours.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/win32/pipe_server_win32.h"
#include "support/wait_limit.h"
#include "win32_test_main.h"

namespace tarvix::platform {

using win32::PipeEnd;
using win32::PipeEndOptions;
using tarvix::testing::poll_step;
using tarvix::testing::wait_limit_ms;

namespace {

std::wstring fresh_pipe_name() {
    static std::atomic<int> made{0};
    return L"\\\\.\\pipe\\tarvix_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++made);
}

std::unique_ptr<PipeEnd> make_end(const std::wstring& name, PipeEndOptions options = {}) {
    auto end = PipeEnd::create(name, std::move(options));
    EXPECT_TRUE(end.has_value()) << (end ? "" : end.error().describe());
    return end ? std::move(*end) : nullptr;
}

// A client end as the preview opens it: blocking I/O, the pipe opened as soon
// as it takes a client. Null when it could not be opened in time.
HANDLE open_client(const std::wstring& name, int idle_ms = 5000) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(wait_limit_ms(idle_ms));
    while (GetTickCount64() < end) {
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) return h;
        if (GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(name.c_str(), poll_step(50));
        else Sleep(poll_step(5));
    }
    return nullptr;
}

bool write_all(HANDLE h, const std::string& bytes) {
    DWORD n = 0;
    return WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) && n == bytes.size();
}

// Reads until `count` bytes came or the end was closed.
std::string read_bytes(HANDLE h, std::size_t count) {
    std::string out;
    char buffer[4096];
    while (out.size() < count) {
        DWORD n = 0;
        if (!ReadFile(h, buffer, static_cast<DWORD>(std::min<std::size_t>(sizeof buffer, count - out.size())), &n,
                      nullptr) ||
            n == 0)
            break;
        out.append(buffer, n);
    }
    return out;
}

// Until the server's end is gone: true when it was (the read fails).
bool wait_until_dropped(HANDLE h) {
    char byte = 0;
    DWORD n = 0;
    while (ReadFile(h, &byte, 1, &n, nullptr)) {}
    const DWORD code = GetLastError();
    return code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED || code == ERROR_NO_DATA;
}

HANDLE start_this_binary(const std::wstring& arguments, DWORD* pid = nullptr) {
    std::wstring command = L"\"" + test_binary_path() + L"\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    if (pid != nullptr) *pid = pi.dwProcessId;
    return pi.hProcess;
}

// A process started for a test, ended with it.
struct ChildProcess {
    explicit ChildProcess(const std::wstring& arguments) { handle = start_this_binary(arguments, &pid); }
    ~ChildProcess() {
        if (handle == nullptr) return;
        TerminateProcess(handle, 0);
        WaitForSingleObject(handle, wait_limit_ms(10'000));
        CloseHandle(handle);
    }
    DWORD exit_code() const {
        DWORD code = 0;
        if (WaitForSingleObject(handle, wait_limit_ms(30'000)) != WAIT_OBJECT_0) return 1000;
        GetExitCodeProcess(handle, &code);
        return code;
    }
    HANDLE handle = nullptr;
    DWORD pid = 0;
};

// A manual-reset event a test thread waits on.
struct Signal {
    Signal() : event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Signal() { CloseHandle(event); }
    void set() { SetEvent(event); }
    bool wait(int idle_ms = 5000) const { return WaitForSingleObject(event, wait_limit_ms(idle_ms)) == WAIT_OBJECT_0; }
    HANDLE event;
};

// Opens a client of `name` and has `end` accept it: the client, or null.
HANDLE connect_client(PipeEnd& end, const std::wstring& name) {
    HANDLE h = open_client(name);
    if (h == nullptr) return nullptr;
    auto accepted = end.wait_for_client(wait_limit_ms(5000));
    EXPECT_TRUE(accepted.has_value() && *accepted) << (accepted ? "no client" : accepted.error().describe());
    if (accepted.has_value() && *accepted) return h;
    CloseHandle(h);
    return nullptr;
}

// Tells a test when an end's wait has begun, once armed (the end's `waiting`).
struct WaitWatch {
    std::function<void()> hook() {
        return [this] {
            if (armed) begun.set();
        };
    }
    std::atomic<bool> armed{false};
    Signal begun;
};

}  // namespace

// --pipe-client NAME: the preview's stand-in, started by the test. Connects,
// writes "from a child", waits until the server drops it, exits 0 (3 when it
// could not connect).
int pipe_client_and_exit(const std::wstring& name) {
    HANDLE h = open_client(name, 30'000);
    if (h == nullptr) return 3;
    write_all(h, "from a child");
    wait_until_dropped(h);
    CloseHandle(h);
    return 0;
}

TEST(Win32PipeTest, ServesAClientThatConnectsWritesReadsAndLeaves) {
    const std::wstring name = fresh_pipe_name();
    auto end = make_end(name);
    ASSERT_TRUE(end);
    const std::string big(200'000, 'b');  // several times the pipe's buffer
    std::string client_got;
    std::thread client([&] {
        HANDLE h = open_client(name);
        if (h == nullptr) return;
        write_all(h, "hello");
        client_got = read_bytes(h, 3 + big.size());
        CloseHandle(h);
    });
    auto connected = end->wait_for_client(wait_limit_ms(5000));
    ASSERT_TRUE(connected.has_value() && *connected);
    EXPECT_TRUE(*end->wait_for_client(tarvix::testing::quiet_window(0))) << "a connected client is reported at once";

    auto read = end->read(64, wait_limit_ms(5000));
    ASSERT_TRUE(read.has_value()) << read.error().describe();
    ASSERT_TRUE(read->has_value());
    // A read takes what has come; the rest is read next.
    std::string got = **read;
    while (got.size() < 5) {
        auto more = end->read(64, wait_limit_ms(5000));
        ASSERT_TRUE(more.has_value() && more->has_value());
        got += **more;
    }
    EXPECT_EQ(got, "hello");

    auto written = end->write("abc", wait_limit_ms(5000));
    ASSERT_TRUE(written.has_value()) << written.error().describe();
    EXPECT_EQ(*written, 3u);
    written = end->write(big, wait_limit_ms(5000));
    ASSERT_TRUE(written.has_value()) << written.error().describe();
    EXPECT_EQ(*written, big.size());
    client.join();
    EXPECT_EQ(client_got, "abc" + big);

    // The client has gone: a read says so with no value, a peek fails.
    auto after = end->read(64, wait_limit_ms(5000));
    ASSERT_TRUE(after.has_value()) << after.error().describe();
    EXPECT_FALSE(after->has_value());
    auto peeked = end->peek(4);
    ASSERT_FALSE(peeked.has_value());
    EXPECT_EQ(peeked.error().kind, ErrorKind::io);
    EXPECT_TRUE(end->close(1000).has_value());
    EXPECT_TRUE(end->close(1000).has_value()) << "a second close does nothing";
    EXPECT_EQ(end->wait_for_client(tarvix::testing::quiet_window(0)).error().kind, ErrorKind::io);
}

TEST(Win32PipeTest, PeekShowsWaitingBytesWithoutTakingThem) {
    const std::wstring name = fresh_pipe_name();
    auto end = make_end(name);
    ASSERT_TRUE(end);
    HANDLE h = connect_client(*end, name);
    ASSERT_NE(h, nullptr);
    auto empty = end->peek(4);
    ASSERT_TRUE(empty.has_value()) << empty.error().describe();
    EXPECT_EQ(empty->available, 0u);
    EXPECT_TRUE(empty->head.empty());
    ASSERT_TRUE(write_all(h, "headtail"));
    CloseHandle(h);
    // What the client wrote before it left is still there to be read.
    auto seen = end->peek(4);
    ASSERT_TRUE(seen.has_value()) << seen.error().describe();
    EXPECT_EQ(seen->head, "head");
    EXPECT_EQ(seen->available, 8u);
    auto read = end->read(64, wait_limit_ms(5000));
    ASSERT_TRUE(read.has_value() && read->has_value());
    EXPECT_EQ(**read, "headtail");
    EXPECT_EQ(end->peek(4).error().kind, ErrorKind::io) << "ended and nothing left";
}

TEST(Win32PipeTest, NoClientWithinTheLimitThenOneThatComesLater) {
    const std::wstring name = fresh_pipe_name();
    auto end = make_end(name);
    ASSERT_TRUE(end);
    auto none = end->wait_for_client(tarvix::testing::quiet_window(50));
    ASSERT_TRUE(none.has_value()) << none.error().describe();
    EXPECT_FALSE(*none);
    EXPECT_EQ(end->read(4, 10).error().kind, ErrorKind::io) << "no client is connected";

    // The listen stays outstanding: a client that comes now is the next wait's.
    HANDLE h = connect_client(*end, name);
    ASSERT_NE(h, nullptr);

    // Nothing to read within the limit: a time-out, and what comes after it
    // is not lost with the read that gave up.
    auto nothing = end->read(16, tarvix::testing::quiet_window(50));
    ASSERT_FALSE(nothing.has_value());
    EXPECT_EQ(nothing.error().kind, ErrorKind::timeout);
    ASSERT_TRUE(write_all(h, "late"));
    auto late = end->read(16, wait_limit_ms(5000));
    ASSERT_TRUE(late.has_value() && late->has_value()) << (late ? "no value" : late.error().describe());
    EXPECT_EQ(**late, "late");
    CloseHandle(h);
}

TEST(Win32PipeTest, AClientGoneMidWriteFailsTheWrite) {
    const std::wstring name = fresh_pipe_name();
    WaitWatch watch;
    PipeEndOptions options;
    options.waiting = watch.hook();
    auto end = make_end(name, std::move(options));
    ASSERT_TRUE(end);
    HANDLE h = connect_client(*end, name);
    ASSERT_NE(h, nullptr);
    // The client reads nothing and leaves once the write waits for it.
    std::thread leaver([&] {
        if (watch.begun.wait()) CloseHandle(h);
    });
    watch.armed = true;
    auto written = end->write(std::string(1'000'000, 'x'), wait_limit_ms(30'000));
    watch.begun.set();
    leaver.join();
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().kind, ErrorKind::io) << written.error().describe();
    auto again = end->write("x", wait_limit_ms(5000));
    ASSERT_FALSE(again.has_value()) << "a write after it fails at once";
    EXPECT_EQ(again.error().kind, ErrorKind::io);
    EXPECT_TRUE(end->close(1000).has_value());
}

TEST(Win32PipeTest, ASecondServerOfTheNameFailsAndASecondClientIsBusy) {
    const std::wstring name = fresh_pipe_name();
    auto first = make_end(name);
    ASSERT_TRUE(first);
    auto second = PipeEnd::create(name);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().kind, ErrorKind::io);
    // The library's last-error code: ERROR_ACCESS_DENIED on Windows (the
    // first-instance flag), ERROR_PIPE_BUSY under Wine (the instance count).
    EXPECT_TRUE(second.error().message == std::to_string(ERROR_ACCESS_DENIED) ||
                second.error().message == std::to_string(ERROR_PIPE_BUSY))
        << second.error().message;

    HANDLE h = connect_client(*first, name);
    ASSERT_NE(h, nullptr);
    HANDLE other = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const DWORD code = GetLastError();
    EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "one client at a time";
    EXPECT_EQ(code, static_cast<DWORD>(ERROR_PIPE_BUSY));
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    CloseHandle(h);

    // Once the first end is closed, the name can be served again.
    EXPECT_TRUE(first->close(1000).has_value());
    EXPECT_TRUE(make_end(name));
}

TEST(Win32PipeTest, TheLibraryGrantsThePipeToThisUserAlone) {
    const std::wstring name = fresh_pipe_name();
    auto end = make_end(name);
    ASSERT_TRUE(end);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(static_cast<HANDLE>(end->handle()), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(dacl, nullptr) << "a null DACL would let everyone in";
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } me;
    HANDLE token = nullptr;
    DWORD length = 0;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, &me, sizeof me, &length));
    CloseHandle(token);
    ASSERT_EQ(dacl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_TRUE(EqualSid(reinterpret_cast<PSID>(&allowed->SidStart), me.user.User.Sid));
    LocalFree(descriptor);
}

TEST(Win32PipeTest, AMissingLibraryIsNotFound) {
    PipeEndOptions options;
    options.library = L"drive\\no_such_sec_pipe.dll";
    auto end = PipeEnd::create(fresh_pipe_name(), std::move(options));
    ASSERT_FALSE(end.has_value());
    EXPECT_EQ(end.error().kind, ErrorKind::not_found);
    EXPECT_NE(end.error().message.find("no_such_sec_pipe.dll"), std::string::npos) << end.error().message;
}

// Each wait, cut short by a cancel from another thread while it waits: by
// cancel() and by the owner's flag. The limit is far off, so a wait that is
// not cut short fails as a time-out (or waits to its limit).
enum class CancelledWait { accept, read, write, flush };
enum class CancelBy { call, flag };

struct CancelCase {
    const char* what;
    CancelledWait wait;
    CancelBy by;
};

class Win32PipeCancelTest : public ::testing::TestWithParam<CancelCase> {};

TEST_P(Win32PipeCancelTest, CancelEndsTheWaitInProgress) {
    const CancelCase& c = GetParam();
    const std::wstring name = fresh_pipe_name();
    const int far_off = wait_limit_ms(60'000);
    std::atomic<bool> flag{false};
    WaitWatch watch;
    PipeEndOptions options;
    options.cancel_flag = &flag;
    options.waiting = watch.hook();
    auto end = make_end(name, std::move(options));
    ASSERT_TRUE(end);
    HANDLE client = nullptr;
    if (c.wait != CancelledWait::accept) {
        client = connect_client(*end, name);
        ASSERT_NE(client, nullptr);
    }
    if (c.wait == CancelledWait::flush) {
        // More than the pipe holds is not written without a reader; what it
        // holds is written and waits for a reader that never comes.
        ASSERT_TRUE(end->write(std::string(1000, 'f'), wait_limit_ms(5000)).has_value());
    }
    std::thread canceller([&] {
        if (!watch.begun.wait(60'000)) return;
        if (c.by == CancelBy::call) end->cancel();
        else flag = true;
    });
    watch.armed = true;
    Error error;
    switch (c.wait) {
        case CancelledWait::accept: {
            auto r = end->wait_for_client(far_off);
            if (!r) error = r.error();
            else error = Error(ErrorKind::internal, *r ? "a client came" : "no client in time");
            break;
        }
        case CancelledWait::read: {
            auto r = end->read(16, far_off);
            if (!r) error = r.error();
            break;
        }
        case CancelledWait::write: {
            auto r = end->write(std::string(1'000'000, 'w'), far_off);
            if (!r) error = r.error();
            break;
        }
        case CancelledWait::flush: {
            auto r = end->close(far_off);
            if (!r) error = r.error();
            EXPECT_EQ(end->handle(), INVALID_HANDLE_VALUE) << "the end is released also when its flush is cut short";
            break;
        }
    }
    watch.begun.set();
    canceller.join();
    EXPECT_EQ(error.kind, ErrorKind::cancelled) << error.describe();
    // Every later wait is cancelled at once too.
    if (c.wait != CancelledWait::flush) {
        const ErrorKind later = c.wait == CancelledWait::accept ? ErrorKind::io : ErrorKind::cancelled;
        EXPECT_EQ(end->read(1, far_off).error().kind, later);
    }
    if (client != nullptr) CloseHandle(client);
}

INSTANTIATE_TEST_SUITE_P(EachWait, Win32PipeCancelTest,
                         ::testing::Values(CancelCase{"accept_by_call", CancelledWait::accept, CancelBy::call},
                                           CancelCase{"accept_by_flag", CancelledWait::accept, CancelBy::flag},
                                           CancelCase{"read_by_call", CancelledWait::read, CancelBy::call},
                                           CancelCase{"read_by_flag", CancelledWait::read, CancelBy::flag},
                                           CancelCase{"write_by_call", CancelledWait::write, CancelBy::call},
                                           CancelCase{"write_by_flag", CancelledWait::write, CancelBy::flag},
                                           CancelCase{"flush_by_call", CancelledWait::flush, CancelBy::call},
                                           CancelCase{"flush_by_flag", CancelledWait::flush, CancelBy::flag}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.what); });

TEST(Win32PipeTest, CloseGivesUpOnAClientThatStoppedReading) {
    const std::wstring name = fresh_pipe_name();
    auto end = make_end(name);
    ASSERT_TRUE(end);
    HANDLE h = connect_client(*end, name);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(end->write(std::string(1000, 'u'), wait_limit_ms(5000)).has_value());
    auto closed = end->close(tarvix::testing::quiet_window(100));
    ASSERT_FALSE(closed.has_value());
    EXPECT_EQ(closed.error().kind, ErrorKind::timeout) << closed.error().describe();
    // The client is dropped and the name is free for the next end.
    EXPECT_TRUE(wait_until_dropped(h));
    CloseHandle(h);
    EXPECT_TRUE(make_end(name));
}

TEST(Win32PipeTest, CloseWaitsUntilTheClientHasReadEverything) {
    const std::wstring name = fresh_pipe_name();
    auto end = make_end(name);
    ASSERT_TRUE(end);
    HANDLE h = connect_client(*end, name);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(end->write("last words", wait_limit_ms(5000)).has_value());
    std::string got;
    std::thread reader([&] { got = read_bytes(h, 10); });
    auto closed = end->close(wait_limit_ms(5000));
    reader.join();
    EXPECT_TRUE(closed.has_value()) << closed.error().describe();
    EXPECT_EQ(got, "last words");
    CloseHandle(h);
}

TEST(Win32PipeTest, ServesThisProcessAndTheProcessesItStarted) {
    DWORD sleeper_pid = 0;
    ChildProcess sleeper(L"--sleep");
    ASSERT_NE(sleeper.handle, nullptr);
    sleeper_pid = sleeper.pid;
    EXPECT_TRUE(win32::started_by(GetCurrentProcessId(), GetCurrentProcessId()));
    EXPECT_TRUE(win32::started_by(GetCurrentProcessId(), sleeper_pid));
    EXPECT_FALSE(win32::started_by(sleeper_pid, GetCurrentProcessId())) << "a parent is not its child's";

    // A preview this process started is served.
    const std::wstring name = fresh_pipe_name();
    std::vector<std::string> warnings;
    PipeEndOptions options;
    options.warn = [&](const std::string& line) { warnings.push_back(line); };
    auto end = make_end(name, std::move(options));
    ASSERT_TRUE(end);
    ChildProcess preview(L"--pipe-client " + name);
    ASSERT_NE(preview.handle, nullptr);
    ASSERT_TRUE(*end->wait_for_client(wait_limit_ms(10'000)));
    std::string got;
    while (got.size() < 12) {
        auto read = end->read(64, wait_limit_ms(10'000));
        ASSERT_TRUE(read.has_value() && read->has_value());
        got += **read;
    }
    EXPECT_EQ(got, "from a child");
    EXPECT_TRUE(end->close(1000).has_value());
    EXPECT_EQ(preview.exit_code(), 0u);
    EXPECT_TRUE(warnings.empty());
}

TEST(Win32PipeTest, RefusesAClientNotStartedHereAndKeepsTheWaitsLimit) {
    // The end serves the sleeper and what it starts: this process is not among them.
    ChildProcess sleeper(L"--sleep");
    ASSERT_NE(sleeper.handle, nullptr);
    const std::wstring name = fresh_pipe_name();
    std::mutex lock;
    std::vector<std::string> warnings;
    PipeEndOptions options;
    options.served_root = sleeper.pid;
    options.warn = [&](const std::string& line) {
        std::lock_guard guard(lock);
        warnings.push_back(line);
    };
    auto end = make_end(name, std::move(options));
    ASSERT_TRUE(end);
    // A client that comes back as soon as it is dropped, as a stale preview does.
    std::atomic<bool> stop{false};
    std::atomic<int> dropped{0};
    std::thread stale([&] {
        while (!stop) {
            HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                Sleep(poll_step(1));
                continue;
            }
            if (wait_until_dropped(h)) ++dropped;
            CloseHandle(h);
        }
    });
    // Two waits, each ending at its limit although the client never stops coming.
    for (int i = 0; i < 2; ++i) {
        auto waited = end->wait_for_client(tarvix::testing::quiet_window(300));
        ASSERT_TRUE(waited.has_value()) << waited.error().describe();
        EXPECT_FALSE(*waited) << "a refused client is not served";
    }
    stop = true;
    EXPECT_TRUE(end->close(0).has_value());
    stale.join();
    EXPECT_GE(dropped.load(), 1);
    std::lock_guard guard(lock);
    ASSERT_EQ(warnings.size(), 1u) << "once for the process, however often it comes";
    EXPECT_NE(warnings[0].find("process " + std::to_string(GetCurrentProcessId())), std::string::npos)
        << warnings[0];
}

}  // namespace tarvix::platform

namespace tarvix::platform {
namespace {

std::atomic<int> ctrl_events_seen{0};

BOOL WINAPI count_ctrl_event(DWORD event) {
    if (event == CTRL_C_EVENT) ++ctrl_events_seen;
    return TRUE;  // the test process lives on
}

}  // namespace

// Needs a console to send Ctrl+C to: Wine gives a process without a terminal
// none (GenerateConsoleCtrlEvent fails), so there it skips.
TEST(Win32PipeTest, CtrlCCancelsAPendingReadAndTheOtherHandlersStillRun) {
    const std::wstring name = fresh_pipe_name();
    WaitWatch watch;
    PipeEndOptions options;
    options.waiting = watch.hook();
    auto end = make_end(name, std::move(options));
    ASSERT_TRUE(end);
    HANDLE client = connect_client(*end, name);
    ASSERT_NE(client, nullptr);
    // Registered first, so it runs after the guard's handler.
    ASSERT_TRUE(SetConsoleCtrlHandler(count_ctrl_event, TRUE));
    std::atomic<bool> sent{false};
    std::thread presser([&] {
        if (watch.begun.wait(60'000)) sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != FALSE;
        // Without a console nothing cancels the read: the client ends it.
        if (!sent) CloseHandle(client);
    });
    watch.armed = true;
    auto read = end->read(16, wait_limit_ms(60'000));
    watch.begun.set();
    presser.join();
    if (!sent) {
        SetConsoleCtrlHandler(count_ctrl_event, FALSE);
        GTEST_SKIP() << "no console to send Ctrl+C to";
    }
    ASSERT_FALSE(read.has_value()) << "the read is cut short";
    EXPECT_EQ(read.error().kind, ErrorKind::io) << read.error().describe();
    EXPECT_NE(read.error().message.find("995"), std::string::npos) << "ERROR_OPERATION_ABORTED";
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(wait_limit_ms(5000));
    while (ctrl_events_seen == 0 && GetTickCount64() < until) Sleep(poll_step(5));
    EXPECT_EQ(ctrl_events_seen.load(), 1) << "the next handler still ran";
    SetConsoleCtrlHandler(count_ctrl_event, FALSE);
    CloseHandle(client);
}

}  // namespace tarvix::platform
