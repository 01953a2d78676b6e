// Files for the fuzz targets whose readers take a path: a folder of this
// process's own in the temporary folder, and writing an input into a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace tarvix::fuzzing {

// The process's folder <temp>/tarvix_<target>_<pid>, made on first use (one
// target a process) and removed at exit; <temp> is /dev/shm where there is
// one: an input rewritten over a file of a disk's file system is written out
// to the disk at each close (ext4 flushes a file truncated and written
// again), which held a target that writes its input to a few hundred a second.
inline std::string scratch_folder(const std::string& target) {
    struct Folder {
        std::filesystem::path path;
        explicit Folder(const std::string& target) {
            std::error_code ignored;
            const std::filesystem::path shm("/dev/shm");
            const bool in_memory = ::access(shm.c_str(), W_OK) == 0 && std::filesystem::is_directory(shm, ignored);
            path = (in_memory ? shm : std::filesystem::temp_directory_path()) /
                   ("tarvix_" + target + "_" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder(target);
    return folder.path.string();
}

// A file of that folder.
inline std::string scratch_path(const std::string& target, const std::string& name) {
    return (std::filesystem::path(scratch_folder(target)) / name).string();
}

// Replaces the file's content with `size` bytes of `data`; a write that fails
// ends the run, since the reader would then see something else.
inline void write_file(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

}  // namespace tarvix::fuzzing
