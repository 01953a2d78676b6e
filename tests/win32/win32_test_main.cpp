#include "win32_test_main.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace tarvix::platform {

std::wstring test_binary_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace tarvix::platform

int main(int argc, char** argv) {
    // The roles a test starts this binary in.
    if (argc == 2 && std::strcmp(argv[1], "--sleep") == 0) {
        // Until it is killed, whatever the test's wait limit: an end of its own would not be its parent's doing.
        Sleep(INFINITE);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--bind-child") == 0) return tarvix::platform::bind_child_and_exit();
    if (argc == 3 && std::strcmp(argv[1], "--pipe-client") == 0) {
        const std::string name(argv[2]);  // the tests' pipe names are ASCII
        return tarvix::platform::pipe_client_and_exit(std::wstring(name.begin(), name.end()));
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
