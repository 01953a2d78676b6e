/*
 * Builds small PMX files in memory for tests and moves bytes to and from scratch files. A FileSpec
 * becomes the header of a memory stream, the header is saved first, and a callback then appends
 * the body. On top of that, a skeleton of empty texts and zero counts lets a test write just the
 * section it is about.
 */
#include "formats/importer/pmx/pmx_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarvix::pmx::test {

FileWriteStream memory_stream(const FileSpec& spec, const std::string& path) {
    auto h = std::make_shared<Header>();
    h->encoding = spec.utf8 ? Encoding{1, "utf-8"} : Encoding{0, "utf-16-le"};
    h->additional_uvs = spec.additional_uvs;
    for (int* w : {&h->vertex_index_size, &h->texture_index_size, &h->material_index_size, &h->bone_index_size,
                   &h->morph_index_size, &h->rigid_index_size})
        *w = spec.width;
    return FileWriteStream::to_memory(path, h);
}

Bytes file_bytes(const std::function<void(FileWriteStream&)>& body, const FileSpec& spec) {
    FileWriteStream fs = memory_stream(spec);
    // EXPECT rather than ASSERT, since this function returns a value; the body runs even if the
    // header could not be saved.
    EXPECT_TRUE(fs.header().value()->save(fs).has_value());
    body(fs);
    return fs.bytes();
}

Bytes sections(const std::function<bool(int, FileWriteStream&)>& section, const FileSpec& spec) {
    return file_bytes(
        [&](FileWriteStream& fs) {
            for (int k = 0; k < 4; ++k) ASSERT_TRUE(fs.writeStr("").has_value());
            for (int k = 0; k < 9; ++k) {
                // A section that returns true must have written its own count, or the sections
                // after it shift.
                if (!section(k, fs)) {
                    ASSERT_TRUE(fs.writeInt(0).has_value());
                }
            }
        },
        spec);
}

std::string scratch_dir(const std::string& name) {
    const char* root = std::getenv("TARVIX_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(root ? root : TARVIX_BINARY_DIR "/test-tmp") / "pmx" / name;
    // Clearing first keeps leftovers of an earlier run out, so two tests running at once must not
    // share a name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace tarvix::pmx::test
