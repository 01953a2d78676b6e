#include "formats/atomic_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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

// A device, a FIFO or a socket at the target, named or behind a link, is
// never replaced by the rename (a device node is the system's): the write
// is refused and the thing stays what it was.
TEST(AtomicFile, WhatIsNoFileAtTheTargetIsNeverReplaced) {
    const fs::path folder = scratch("no_file");
    struct Kind {
        const char* name;
        fs::file_type type;
        bool made;
    };
    const fs::path fifo = folder / "fifo";
    const fs::path device = folder / "device";  // a null device of the test's own
    std::vector<Kind> kinds{{"a FIFO", fs::file_type::fifo, ::mkfifo(fifo.c_str(), 0600) == 0}};
    // Only root makes device nodes: elsewhere that row is left out.
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) kinds.push_back({"a device", fs::file_type::character, true});
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(k.made);
        const fs::path thing = k.type == fs::file_type::fifo ? fifo : device;
        const fs::path link = folder / (std::string("link_to_") + thing.filename().string());
        fs::create_symlink(thing, link);
        for (const fs::path& target : {thing, link}) {
            const auto written = write_file_atomic(target, std::vector<std::uint8_t>{'x'});
            ASSERT_FALSE(written) << target;
            EXPECT_EQ(written.error().kind, ErrorKind::unsupported);
            EXPECT_EQ(fs::symlink_status(thing).type(), k.type) << "replaced by the rename";
        }
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

// The write into the file itself takes an existing regular file only (or
// the one a link names): its content becomes exactly the new bytes, shorter
// or longer than before, in the same file with its permissions. Nothing is
// created, and what is no file is refused without waiting, a FIFO with or
// without a reader included.
TEST(AtomicFile, AWriteInPlaceTakesOnlyAnExistingRegularFile) {
    const fs::path folder = scratch("in_place");
    const auto inode = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    struct Row {
        const char* name;
        std::function<bool(const fs::path&)> make;  // at the target
        std::optional<ErrorKind> refused;
    };
    const auto file_of = [&](const std::string& text) {
        return [&, text](const fs::path& p) {
            write(p, text);
            return ::chmod(p.c_str(), 0640) == 0;
        };
    };
    std::vector<Row> rows{
        {"a longer file", file_of("an old content, longer than the new one"), std::nullopt},
        {"a shorter file", file_of("old"), std::nullopt},
        {"a link to a file",
         [&](const fs::path& p) { return file_of("linked")(folder / "real") && (fs::create_symlink("real", p), true); },
         std::nullopt},
        {"nothing", [](const fs::path&) { return true; }, ErrorKind::not_found},
        {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, ErrorKind::unsupported},
        {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, ErrorKind::unsupported},
    };
    // Only root makes device nodes: elsewhere that row is left out.
    const fs::path device_probe = folder / "device-probe";
    if (::mknod(device_probe.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) {
        fs::remove(device_probe);
        rows.push_back({"a device", [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
                        ErrorKind::unsupported});
    }
    const std::string text = "the new content";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path target = folder / "target";
        fs::remove_all(target);
        fs::remove_all(folder / "real");
        ASSERT_TRUE(r.make(target));
        const fs::file_type kind = fs::symlink_status(target).type();
        const auto before = inode(target);
        // A reader keeps the FIFO's open from failing for want of one.
        const int reader = kind == fs::file_type::fifo ? ::open(target.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        const auto written = write_file_in_place(target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        if (reader >= 0) ::close(reader);
        EXPECT_EQ(fs::symlink_status(target).type(), kind);
        if (r.refused) {
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error().kind, *r.refused);
            continue;
        }
        ASSERT_TRUE(written) << written.error().describe();
        EXPECT_EQ(read(target), text);
        EXPECT_EQ(inode(target), before) << "the same file";
        EXPECT_EQ(mode_of(target), 0640u);
    }
    EXPECT_FALSE(fs::exists(folder / "nothing"));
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

void age(const fs::path& p, std::chrono::seconds by) { fs::last_write_time(p, fs::file_time_type::clock::now() - by); }

// What a save finds beside its target: the temporary files that killed
// writers left go once they are older than the rule's age; a live writer's
// (a second program saving the same file), a fresh one and every other name stay.
TEST(AtomicFile, ASaveRemovesOnlyTheTemporaryFilesNoLiveWriterOwns) {
    const fs::path folder = scratch("stale");
    const fs::path target = folder / "config.data";
    const auto old = AtomicFile::stale_age + std::chrono::seconds(60);
    // A writer killed after its bytes reached the disk.
    const auto killed_writer = [&] {
        std::optional<fs::path> left;
        (void)save(target, "killed", [&] {
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().filename().string().starts_with(".config.data.")) left = e.path();
            return false;
        });
        return left.value();
    };
    const fs::path killed_long_ago = killed_writer();
    age(killed_long_ago, old);
    const fs::path killed_just_now = killed_writer();
    // Another program's save, still writing, whose file has not changed for a while.
    auto live = AtomicFile::create(target);
    ASSERT_TRUE(live);
    ASSERT_TRUE(live->write(std::span(reinterpret_cast<const std::uint8_t*>("live"), 4)));
    age(live->temporary(), old);

    struct Other {
        const char* name;
        bool folder;
    };
    const Other others[] = {
        {".config.data.tmp", false},
        {".config.data.0123.tmp", false},
        {".config.data.0123456789AB.tmp", false},
        {"config.data.0123456789ab.tmp", false},
        {".config.data.0123456789ab.tmp.x", false},
        {".config.data.abcdefabcdef.tmp", true},  // a folder of that name
    };
    for (const Other& o : others) {
        if (o.folder) fs::create_directory(folder / o.name);
        else write(folder / o.name, "not ours");
        age(folder / o.name, old);
    }

    ASSERT_TRUE(save(target, "new"));
    EXPECT_FALSE(fs::exists(killed_long_ago)) << "a killed writer's old file goes";
    EXPECT_TRUE(fs::exists(killed_just_now)) << "a file written just now stays (a writer may be about to rename it)";
    EXPECT_TRUE(fs::exists(live->temporary())) << "a live writer's file stays however old";
    for (const Other& o : others) EXPECT_TRUE(fs::exists(folder / o.name)) << o.name;
    EXPECT_EQ(read(target), "new");

    // The live writer still ends its save, and the fresh leftover goes once it is old.
    ASSERT_TRUE(live->commit());
    EXPECT_EQ(read(target), "live");
    age(killed_just_now, old);
    remove_stale_temporaries(target);
    EXPECT_FALSE(fs::exists(killed_just_now));
    EXPECT_EQ(entries(folder), 1u + std::size(others));
}

// An export killed mid-write leaves its temporary file in the user's export
// folder; the next save into that folder, of whichever name, removes it once
// it is stale, by the rule above: a live writer's and a fresh one stay.
TEST(AtomicFile, ASaveRemovesTheStaleTemporaryFilesOfEveryTargetInItsFolder) {
    const fs::path folder = scratch("stale_of_others");
    const auto old = AtomicFile::stale_age + std::chrono::seconds(60);
    // A writer of `target` killed after its bytes reached the disk.
    const auto killed_writer = [&](const fs::path& target) {
        std::optional<fs::path> left;
        (void)save(target, std::string(4096, 'k'), [&] {
            for (const auto& e : fs::directory_iterator(folder))
                if (e.path().filename().string().starts_with("." + target.filename().string() + ".")) left = e.path();
            return false;
        });
        return left.value();
    };
    const fs::path killed_long_ago = killed_writer(folder / "take.vmd");
    age(killed_long_ago, old);
    const fs::path killed_just_now = killed_writer(folder / "dance.vmd");
    auto live = AtomicFile::create(folder / "walk.vmd");
    ASSERT_TRUE(live);
    ASSERT_TRUE(live->write(std::span(reinterpret_cast<const std::uint8_t*>("live"), 4)));
    age(live->temporary(), old);
    // Written by hand under an old name of that form: the same rule.
    write(folder / ".a.b.pmx.0123456789ab.tmp", "killed");
    age(folder / ".a.b.pmx.0123456789ab.tmp", old);

    ASSERT_TRUE(save(folder / "other.vmd", "new"));
    EXPECT_FALSE(fs::exists(killed_long_ago)) << "another target's stale file goes";
    EXPECT_FALSE(fs::exists(folder / ".a.b.pmx.0123456789ab.tmp")) << "a target name with dots";
    EXPECT_TRUE(fs::exists(killed_just_now)) << "another target's fresh file stays";
    EXPECT_TRUE(fs::exists(live->temporary())) << "another target's live writer keeps its file however old";
    ASSERT_TRUE(live->commit());
    EXPECT_EQ(read(folder / "walk.vmd"), "live");
    EXPECT_EQ(entries(folder), 3u) << "other.vmd, walk.vmd and the fresh leftover";

    // Nor does a save reach into another folder.
    fs::create_directory(folder / "inner");
    const fs::path inner = folder / "inner" / ".take.vmd.0123456789ab.tmp";
    write(inner, "killed");
    age(inner, old);
    ASSERT_TRUE(save(folder / "other.vmd", "newer"));
    EXPECT_TRUE(fs::exists(inner));
}

}  // namespace
}  // namespace tarvix
