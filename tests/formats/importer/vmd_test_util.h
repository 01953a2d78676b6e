// Helpers of the VMD tests: byte strings written as hex, a scratch folder,
// whole-file reads and a capture of the VMD module's log lines.
#pragma once

#include "formats/importer/vmd.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvix::vmd_test {

using Bytes = std::vector<std::uint8_t>;

// "01 00 ff" -> {0x01, 0x00, 0xff}; blanks are ignored.
Bytes hex(std::string_view text);
Bytes repeat(std::uint8_t value, std::size_t count);
Bytes concat(std::initializer_list<Bytes> parts);
Bytes ascii(std::string_view text);

// A fresh, empty folder for one test, below the build tree's scratch folder.
std::filesystem::path scratch_folder(std::string_view name);
Bytes read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const Bytes& bytes);

// Collects the module's log lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::pair<vmd::LogLevel, std::string>> lines;
};

}  // namespace tarvix::vmd_test
