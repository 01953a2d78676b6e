// A device node of a test's own, for the rows of a table that need a thing
// that is no file but a device: a zero device (the numbers of /dev/zero), so
// that a reader that wrongly opens it reads on and never meets an end, while
// nothing of the machine's is ever the target of the code under test. Only
// root makes nodes and a nodev mount refuses to open them: there the rows
// that need one are left out, with a note printed once.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tarvix::testing {

// Makes the node at `path`; false, with nothing left there, where it cannot
// be made or opened.
inline bool make_zero_device(const std::filesystem::path& path) {
    if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(path.c_str());
        return false;
    }
    ::close(fd);
    return true;
}

// Whether nodes of the test's own can be made and opened in `folder`.
inline bool own_devices_work_in(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / ".own-device-probe";
    if (make_zero_device(probe)) {
        std::error_code ignored;
        std::filesystem::remove(probe, ignored);
        return true;
    }
    static bool told = false;
    if (!told) {
        told = true;
        std::printf("note: the rows with a device are left out: no device node can be made and opened in %s "
                    "(not root, or a nodev mount)\n",
                    folder.c_str());
        std::fflush(stdout);
    }
    return false;
}

}  // namespace tarvix::testing
