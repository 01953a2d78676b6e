// The preview's job object: a child bound to a process ends when that process
// ends, however it ends. The test starts a stand-in parent (this binary with
// --bind-child), which starts a long-sleeping child, binds it and exits
// without any clean-up; the child must then be gone.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "core/platform/child_process.h"
#include "support/wait_limit.h"
#include "win32_test_main.h"

namespace tarvix::platform {
namespace {

// Starts `arguments` of this binary; the process handle, or nullptr.
HANDLE start_self(const std::wstring& arguments) {
    std::wstring command = L"\"" + test_binary_path() + L"\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

}  // namespace

// The stand-in parent: starts the sleeper, binds it, tells the test its id
// through the exit code, and ends.
int bind_child_and_exit() {
    HANDLE child = start_self(L"--sleep");
    if (child == nullptr) return 1;
    const DWORD pid = GetProcessId(child);
    if (!bind_to_this_process(static_cast<std::int64_t>(pid)).empty()) {
        TerminateProcess(child, 0);
        return 2;
    }
    CloseHandle(child);
    return static_cast<int>(pid);
}

TEST(Win32ChildProcess, ABoundChildEndsWithItsParent) {
    HANDLE parent = start_self(L"--bind-child");
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(WaitForSingleObject(parent, tarvix::testing::wait_limit_ms(60'000)), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(parent, &code));
    CloseHandle(parent);
    ASSERT_GT(code, 2U) << "the stand-in parent failed (1: start, 2: bind)";
    HANDLE child = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, code);
    if (child == nullptr) SUCCEED() << "the child was gone already";
    else {
        // The sleeper sleeps until it is killed; bound to its parent it ends at once.
        const DWORD waited = WaitForSingleObject(child, tarvix::testing::wait_limit_ms(60'000));
        if (waited != WAIT_OBJECT_0) TerminateProcess(child, 0);
        CloseHandle(child);
        EXPECT_EQ(waited, WAIT_OBJECT_0) << "the child outlived its parent";
    }
}

}  // namespace tarvix::platform
