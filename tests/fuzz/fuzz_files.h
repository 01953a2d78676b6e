// Files for the fuzz targets whose readers take a path: a folder of this
// process's own in the temporary folder, and writing an input into a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvix::fuzzing {

// <temp>/<target>_<pid>, made on first use.
inline std::string scratch_folder(const std::string& target) {
    const auto dir = std::filesystem::temp_directory_path() / (target + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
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
