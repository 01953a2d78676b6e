// Helpers of the PMX tests: hand-made files through the writing stream, and
// scratch files in the test folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formats/importer/pmx/pmx.h"

namespace tarvix::pmx::test {

using Bytes = std::vector<std::uint8_t>;

struct FileSpec {
    bool utf8 = false;
    int additional_uvs = 0;
    int width = 1;  // every index kind
};

// A header for `spec`, bound to a fresh memory stream.
FileWriteStream memory_stream(const FileSpec& spec = {}, const std::string& path = "/m/x.pmx");

// The 17 header bytes followed by whatever `body` writes.
Bytes file_bytes(const std::function<void(FileWriteStream&)>& body, const FileSpec& spec = {});

// Writes the four model texts (empty) and then nine section counts, calling
// `section(k, fs)` in place of the count of section k (0 vertices .. 8 joints)
// when it returns true.
Bytes sections(const std::function<bool(int, FileWriteStream&)>& section, const FileSpec& spec = {});

// A fresh folder below the build tree's test scratch folder.
std::string scratch_dir(const std::string& name);
Bytes read_file(const std::string& path);
void write_file(const std::string& path, const Bytes& bytes);

}  // namespace tarvix::pmx::test
