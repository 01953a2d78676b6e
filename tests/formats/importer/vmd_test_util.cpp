/*
 * Builds byte vectors for tests from hex, text, runs and pieces, reads and writes them as whole
 * files, and gathers log lines. Two helpers act beyond their return value: scratch_folder deletes
 * a directory tree, and LogCapture replaces the vmd log sink until it is destroyed.
 */
#include "formats/importer/vmd_test_util.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarvix::vmd_test {

Bytes hex(std::string_view text) {
    Bytes out;
    // Holds the first digit of a pair, or -1 between pairs. Blanks leave it alone, so "1 f" gives
    // 1 * 16 + 15 = 31 just as "1f" does.
    int high = -1;
    for (const char c : text) {
        if (c == ' ' || c == '\n') continue;
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) throw std::invalid_argument("not a hex digit");
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

Bytes repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::filesystem::path scratch_folder(std::string_view name) {
    const char* root = std::getenv("TARVIX_TEST_TMP");
    // The conditional binds looser than the slash, so "tarvix-test" is appended only to the
    // system's temporary folder.
    const std::filesystem::path base = root ? std::filesystem::path(root) : std::filesystem::temp_directory_path() / "tarvix-test";
    const std::filesystem::path folder = base / "vmd" / std::string(name);
    // create_directories accepts an existing folder and would keep the files of an earlier run.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

Bytes read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so it has to be cleared before the object goes.
    vmd::set_log_sink([this](vmd::LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
}

LogCapture::~LogCapture() { vmd::set_log_sink(nullptr); }

}  // namespace tarvix::vmd_test
