// The folders a test run is given for its scratch files and its pictures
// (TARVIX_TEST_TMP, TARVIX_ARTEFACTS), made before the first test, so that no
// test depends on another having made them first (a QTemporaryDir below a
// folder that does not exist fails).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tarvix::testing {

inline void make_test_folders() {
    for (const char* name : {"TARVIX_TEST_TMP", "TARVIX_ARTEFACTS"}) {
        const char* folder = std::getenv(name);
        if (folder == nullptr || *folder == '\0') continue;
        std::error_code ignored;  // a test that needs the folder reports it
        std::filesystem::create_directories(folder, ignored);
    }
}

}  // namespace tarvix::testing
