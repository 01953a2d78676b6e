#include "formats/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tarvix {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const char* name) {
    const char* root = std::getenv("TARVIX_TEST_TMP");
    const fs::path folder = (root ? fs::path(root) : fs::temp_directory_path() / "tarvix-test") / "atomic_file" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

Result<void> save(const fs::path& p, const std::string& text, const std::function<bool()>& before_rename = {}) {
    return write_file_atomic(p, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), before_rename);
}

std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st.st_mode & 07777;
}

TEST(AtomicFile, TwoWritersOfOneFileUseTheirOwnTemporaryFiles) {
    const fs::path folder = scratch("two_writers");
    const fs::path target = folder / "config.data";
    // The other program's temporary file of the old naming stays as it is.
    write(folder / "config.data.tmp", "someone else's");
    // The second save starts and ends while the first one's bytes wait for their rename.
    const auto first = save(target, "first, and longer than the second", [&] { return save(target, "second").has_value(); });
    ASSERT_TRUE(first) << first.error().describe();
    EXPECT_EQ(read(target), "first, and longer than the second");
    EXPECT_EQ(read(folder / "config.data.tmp"), "someone else's");
    EXPECT_EQ(entries(folder), 2u);
}

TEST(AtomicFile, KeepsPermissionsAndWritesThroughLinks) {
    const fs::path folder = scratch("links");
    fs::create_directories(folder / "real");
    const fs::path real = folder / "real" / "take.vmd";
    write(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_symlink(fs::path("real") / "take.vmd", folder / "link.vmd");  // relative to the link's folder
    fs::create_symlink(folder / "link.vmd", folder / "link_to_link.vmd");

    ASSERT_TRUE(save(folder / "link_to_link.vmd", "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "link_to_link.vmd"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.vmd"));
    EXPECT_EQ(read(real), "new");
    EXPECT_EQ(mode_of(real), 0640u);
    EXPECT_EQ(entries(folder / "real"), 1u);

    // A link to a file not yet there creates it; a new file gets the usual mode.
    fs::create_symlink(fs::path("real") / "later.vmd", folder / "dangling.vmd");
    ASSERT_TRUE(save(folder / "dangling.vmd", "made"));
    EXPECT_EQ(read(folder / "real" / "later.vmd"), "made");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(mode_of(folder / "real" / "later.vmd"), 0666u & ~mask);
}

TEST(AtomicFile, AnUncommittedWriteLeavesTheTargetAlone) {
    const fs::path folder = scratch("uncommitted");
    const fs::path target = folder / "a.bin";
    write(target, "old");
    {
        auto out = AtomicFile::create(target);
        ASSERT_TRUE(out);
        ASSERT_TRUE(out->write(std::span(reinterpret_cast<const std::uint8_t*>("new"), 3)));
        EXPECT_EQ(entries(folder), 2u);
    }
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(folder), 1u);

    // Stopped after the bytes reached the disk, as by a crash: the old file stays.
    EXPECT_EQ(save(target, "new", [] { return false; }).error().kind, ErrorKind::cancelled);
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(folder), 2u);

    EXPECT_EQ(save(folder / "missing" / "a.bin", "x").error().kind, ErrorKind::not_found);
}

}  // namespace
}  // namespace tarvix
