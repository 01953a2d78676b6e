// The Wine tests' own main: besides running the tests, this binary stands in
// for the processes a test starts (see win32_test_main.cpp).
#pragma once

#include <string>

namespace tarvix::platform {

// The full path of this test binary, for starting it again.
std::wstring test_binary_path();

// --bind-child: starts a sleeper, binds it to this process, exits with its id.
int bind_child_and_exit();

// --pipe-client NAME: a client of the pipe NAME (the preview's stand-in).
int pipe_client_and_exit(const std::wstring& name);

}  // namespace tarvix::platform
