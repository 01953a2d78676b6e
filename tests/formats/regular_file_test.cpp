// A file is read only once it is known to be a regular one: a FIFO in its
// place would hold the open for ever, and a device or a folder is no file of
// ours. The readers of shipped and chosen files refuse such a thing as they
// refuse a missing file, and a missing file still gives its own error.
#include "formats/regular_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/body_template.h"
#include "formats/importer/common/byte_source.h"
#include "formats/importer/pmx/pmx.h"
#include "support/own_device.h"

namespace tarvix {
namespace {

namespace fs = std::filesystem;

// A folder of this process's own (tests of this file may run side by side),
// removed with the object.
struct RegularFileScratch {
    explicit RegularFileScratch(const char* name) {
        const char* root = std::getenv("TARVIX_TEST_TMP");
        folder = (root ? fs::path(root) : fs::temp_directory_path() / "tarvix-test") / "regular_file" /
                 (std::string(name) + "." + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~RegularFileScratch() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    RegularFileScratch(const RegularFileScratch&) = delete;
    RegularFileScratch& operator=(const RegularFileScratch&) = delete;
    fs::path folder;
};

struct Place {
    const char* name;
    std::function<bool(const fs::path&)> make;
    ErrorKind check;         // what check_regular_file says
    bool refused_as_special;  // refuse_special_file fails
};

const Place places[] = {
    {"a regular file", [](const fs::path& p) { return static_cast<bool>(std::ofstream(p) << "x"); }, ErrorKind::internal, false},
    {"nothing", [](const fs::path&) { return true; }, ErrorKind::not_found, false},
    {"a dangling link",
     [](const fs::path& p) {
         std::error_code e;
         fs::create_symlink(p.parent_path() / "gone", p, e);
         return !e;
     },
     ErrorKind::not_found, false},
    {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, ErrorKind::unsupported, true},
    {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, ErrorKind::unsupported, true},
};

// Left out where the test can make no device node of its own.
const Place device_places[] = {
    {"a device", [](const fs::path& p) { return testing::make_zero_device(p); }, ErrorKind::unsupported, true},
    {"a link to a device",
     [](const fs::path& p) {
         std::error_code e;
         const fs::path node = p.string() + ".node";
         if (testing::make_zero_device(node)) fs::create_symlink(node, p, e);
         return fs::is_character_file(node) && !e;
     },
     ErrorKind::unsupported, true},
};

TEST(RegularFile, EachKindOfPlaceIsToldWithoutOpeningIt) {
    const RegularFileScratch scratch("places");
    const fs::path& folder = scratch.folder;
    std::vector<Place> all(std::begin(places), std::end(places));
    if (testing::own_devices_work_in(folder)) all.insert(all.end(), std::begin(device_places), std::end(device_places));
    int n = 0;
    for (const Place& c : all) {
        SCOPED_TRACE(c.name);
        const fs::path p = folder / std::to_string(n++);
        ASSERT_TRUE(c.make(p));
        const auto checked = check_regular_file(p);
        if (c.check == ErrorKind::internal) {
            EXPECT_TRUE(checked);
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error().kind, c.check);
            EXPECT_NE(checked.error().message.find(p.string()), std::string::npos) << checked.error().message;
        }
        EXPECT_EQ(!refuse_special_file(p), c.refused_as_special);
    }
}

// Each returns (nothing waits on a writer) with an error for a FIFO.
TEST(RegularFile, ReadersRefuseAFifoAsAMissingFile) {
    const RegularFileScratch scratch("readers");
    const fs::path fifo = scratch.folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Reader {
        const char* name;
        std::function<std::optional<Error>()> read;
    };
    const Reader readers[] = {
        {"the body template",
         [&]() -> std::optional<Error> {
             auto r = load_body_template(fifo.string());
             return r ? std::nullopt : std::optional(r.error());
         }},
        {"an avatar file",
         [&]() -> std::optional<Error> {
             auto r = importer::FileSource::open(fifo, 1 << 20);
             return r ? std::nullopt : std::optional(r.error());
         }},
        {"a PMX model",
         [&]() -> std::optional<Error> {
             auto r = pmx::FileReadStream::open(fifo.string());
             return r ? std::nullopt : std::optional(r.error());
         }},
    };
    for (const Reader& r : readers) {
        SCOPED_TRACE(r.name);
        const std::optional<Error> refused = r.read();
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->kind, ErrorKind::not_found);
        EXPECT_NE(refused->message.find("FIFO"), std::string::npos) << refused->message;
    }
}

}  // namespace
}  // namespace tarvix
