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
#include <span>
#include <string>
#include <vector>

#include "formats/atomic_file.h"
#include "formats/body_template.h"
#include "formats/importer/common/byte_source.h"
#include "formats/importer/pmx/pmx.h"
#include "formats/utf8.h"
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

// A name as the file system holds it, any byte but "/" and NUL, is quoted
// escaped by the messages of the readers and writers (and by describe(),
// with the path it adds): no line break, escape sequence or byte of no UTF-8
// reaches a log from a name.
TEST(RegularFile, MessagesQuoteNamesEscaped) {
    const RegularFileScratch scratch("names");
    const std::string folder = scratch.folder.string();
    struct Row {
        const char* name;
        std::string file_name;
        std::string shown;
    };
    const Row rows[] = {
        {"a newline", "take\nforged", "take\\x0aforged"},
        {"an escape sequence", "take\x1b[31m", "take\\x1b[31m"},
        {"ill-formed UTF-8", "take\xff", "take\\xff"},
    };
    const auto quoted_as_text = [](const std::string& text) {
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        return utf8::is_valid(bytes) && text.find_first_of("\n\x1b") == std::string::npos;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path fifo = scratch.folder / r.file_name;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const auto checked = check_regular_file(fifo);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message, folder + "/" + r.shown + " is a FIFO, not a regular file");
        EXPECT_EQ(checked.error().describe(), checked.error().message + " (in " + folder + "/" + r.shown + ")");
        const auto avatar = importer::FileSource::open(scratch.folder / (r.file_name + ".vrm"), 1 << 20);
        ASSERT_FALSE(avatar);
        EXPECT_EQ(avatar.error().message.rfind("cannot read " + folder + "/" + r.shown + ".vrm: ", 0), 0u)
            << avatar.error().message;
        const std::uint8_t byte = 'x';
        const auto written = write_file_atomic(scratch.folder / r.file_name / "in", std::span(&byte, 1));
        ASSERT_FALSE(written);
        for (const Error& e : {checked.error(), avatar.error(), written.error()})
            EXPECT_TRUE(quoted_as_text(e.describe())) << e.describe();
    }
}

}  // namespace
}  // namespace tarvix
