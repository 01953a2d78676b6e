// The folders a test process is given, made first thing in its main, before
// any application object reads them:
// - its scratch files and pictures (TARVIX_TEST_TMP, TARVIX_ARTEFACTS), so
//   that no test depends on another having made them first (a QTemporaryDir
//   below a folder that does not exist fails);
// - a home of its own: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME
//   and XDG_RUNTIME_DIR (mode 0700) name fresh folders below the temporary
//   folder, removed when the process ends. What Qt and the program keep there
//   (the file dialogs' history and last folder, caches) then never reaches
//   the user's own home, and the user's never changes a test's outcome. The
//   programs a test starts inherit them.
// - GStreamer's plugin registry (Qt Multimedia's backend) in one file of the
//   build tree, unless GST_REGISTRY names one: in a fresh cache every process
//   would build it again. GStreamer replaces the file by a rename, so the
//   processes of a run can share it.
//
// The binary's build tree comes from TARVIX_BINARY_DIR, which every target
// that includes this defines.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace tarvix::testing {

namespace detail {

// The process's home, removed at exit by the process that made it only: a
// child forked for a death test ends through the same exit handlers.
class PrivateHome {
public:
    PrivateHome() = default;
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;
    ~PrivateHome() {
        std::error_code ignored;
        if (!root_.empty() && ::getpid() == owner_) std::filesystem::remove_all(root_, ignored);
    }

    // Makes the folders and points the environment at them; false, with the
    // reason on stderr, when any of it failed.
    bool make() {
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? std::filesystem::path("/tmp") : temp) / "tarvix-test-home-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return failed(pattern, "mkdtemp failed");
        root_ = pattern;
        owner_ = ::getpid();
        const std::filesystem::path home = root_ / "home";
        const struct {
            const char* name;
            std::filesystem::path path;
        } folders[] = {
            {"HOME", home},
            {"XDG_CONFIG_HOME", home / ".config"},
            {"XDG_DATA_HOME", home / ".local" / "share"},
            {"XDG_CACHE_HOME", home / ".cache"},
            {"XDG_RUNTIME_DIR", root_ / "runtime"},
        };
        for (const auto& folder : folders) {
            std::filesystem::create_directories(folder.path, error);
            if (error) return failed(folder.path, error.message().c_str());
            if (::setenv(folder.name, folder.path.c_str(), 1) != 0) return failed(folder.path, "setenv failed");
        }
        // Qt and the pipes refuse a runtime folder that others may enter.
        std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all, error);
        if (error) return failed(root_ / "runtime", error.message().c_str());
        return true;
    }

private:
    static bool failed(const std::filesystem::path& path, const char* why) {
        std::fprintf(stderr, "the test's own home folder %s could not be made: %s\n", path.c_str(), why);
        return false;
    }

    std::filesystem::path root_;
    pid_t owner_ = 0;
};

inline void share_gstreamer_registry() {
    if (std::getenv("GST_REGISTRY") != nullptr) return;
    const std::filesystem::path registry = std::filesystem::path(TARVIX_BINARY_DIR) / "test-cache" / "gstreamer-registry.bin";
    std::error_code ignored;  // GStreamer builds it in memory when it cannot write it
    std::filesystem::create_directories(registry.parent_path(), ignored);
    ::setenv("GST_REGISTRY", registry.c_str(), 0);
}

}  // namespace detail

// False (and the reason on stderr) when the process's own home could not be
// made: its tests would otherwise write into the user's.
[[nodiscard]] inline bool make_test_folders() {
    // The scratch folder of the build tree unless the test's entry names
    // another (the locale runs); set here, before the process's first thread.
    ::setenv("TARVIX_TEST_TMP", TARVIX_BINARY_DIR "/test-tmp", 0);
    for (const char* name : {"TARVIX_TEST_TMP", "TARVIX_ARTEFACTS"}) {
        const char* folder = std::getenv(name);
        if (folder == nullptr || *folder == '\0') continue;
        std::error_code ignored;  // a test that needs the folder reports it
        std::filesystem::create_directories(folder, ignored);
    }
    detail::share_gstreamer_registry();
    static detail::PrivateHome home;  // removed when the process exits
    static const bool made = home.make();
    return made;
}

}  // namespace tarvix::testing
