// PMX models read and written whole: round trips of every record kind, the
// header's warnings and errors, truncated and hostile files, texture paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

#include "formats/importer/pmx/pmx.h"
#include "formats/importer/pmx/pmx_log.h"
#include "formats/importer/pmx/pmx_test_util.h"
#include "humanoid.h"

namespace tarvix::pmx {
namespace {

using test::Bytes;
using test::FileSpec;

// Collects the unit's log lines for one test.
class LogCapture {
public:
    // Routes the log output into this object. The sink holds a bare `this`, so the capture must
    // stay in place and outlive whatever logs through it. Threshold and sink are set through free
    // functions, so a second live capture would take over the first one's lines; let one go out of
    // scope before making the next.
    explicit LogCapture(LogLevel threshold = LogLevel::warning) {
        set_log_threshold(threshold);
        set_log_sink([this](LogLevel level, std::string_view text) {
            // The sink locks on its own account, so lines may arrive from another thread while a
            // test asks questions through the const methods.
            std::lock_guard lock(mutex_);
            lines_.emplace_back(level, std::string(text));
        });
    }
    // Unhooks the sink before the members go away, since the destructor body runs ahead of their
    // destruction. Without it a later log line would write into a dead vector. The threshold goes
    // back to warning, so a debug capture does not leak its level into the tests that follow.
    ~LogCapture() {
        set_log_sink({});
        set_log_threshold(LogLevel::warning);
    }
    // Matches the start of a line, because rfind with position 0 can succeed only there. Callers
    // can thus leave out the variable tail: " * Corrupted file: " matches whatever text follows
    // the colon.
    bool has(LogLevel level, std::string_view prefix) const {
        std::lock_guard lock(mutex_);
        for (const auto& [l, t] : lines_)
            if (l == level && t.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::size_t count(LogLevel level) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& line : lines_) n += line.first == level ? 1 : 0;
        return n;
    }

private:
    // Mutable so that the const queries can lock it.
    mutable std::mutex mutex_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

// One combination of writer settings. The name becomes part of the test's name and of its scratch
// folder, so it must be unique within the suite.
struct RoundTrip {
    const char* name;
    bool utf8;
    int width;
    int uvs;
};

class PmxRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Written by our writer, read back and written again: the same bytes, for
// both encodings, every index width and additional UV vectors.
TEST_P(PmxRoundTrip, ReadAndWriteAgainGivesTheSameBytes) {
    const RoundTrip& p = GetParam();
    const std::string dir = test::scratch_dir(std::string("roundtrip_") + p.name);
    pmx_tools::HumanoidOptions build;
    build.additional_uvs = p.uvs;
    build.extra_vertices = 130;  // BDEF4 vertices; 310 vertices in all need 2-byte vertex indices
    // Textures are stored relative to the model file and resolved again on loading. Building them
    // under the folder the model is written to makes the held paths come back unchanged.
    build.texture_folder = dir;
    const Model built = pmx_tools::build_humanoid(build);
    const pmx_tools::WriteOptions write{p.utf8, p.width, p.uvs};
    ASSERT_TRUE(pmx_tools::write_model(dir + "/a.pmx", built, write).has_value());

    auto loaded = load(dir + "/a.pmx");
    ASSERT_TRUE(loaded) << loaded.error().describe();
    const Model& m = *loaded;
    EXPECT_EQ(m.header->encoding.index, p.utf8 ? 1 : 0);
    // The few bones fit any width, so the width asked for is the one found. Vertices differ: see
    // the check of vertex_index_size below.
    EXPECT_EQ(m.header->bone_index_size, std::max(p.width, 1));
    EXPECT_EQ(m.header->additional_uvs, p.uvs);
    EXPECT_EQ(m.name, "テスト人形");
    ASSERT_EQ(m.vertices.size(), built.vertices.size());
    ASSERT_EQ(m.bones.size(), built.bones.size());
    EXPECT_EQ(m.faces, built.faces);
    EXPECT_EQ(m.textures[0].path, dir + "/tex/body.png");
    ASSERT_EQ(m.morphs.size(), 5U);
    const char* kinds[] = {"VertexMorph", "UVMorph", "BoneMorph", "MaterialMorph", "GroupMorph"};
    // The morphs come back in file order, one of each class, so a reader that picks the wrong
    // class for a kind shows up here and not just as a byte difference.
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(m.morphs[k]->kind_name(), kinds[k]);
    for (std::size_t i = 0; i < m.bones.size(); ++i) {
        EXPECT_EQ(m.bones[i].name, built.bones[i].name);
        EXPECT_EQ(m.bones[i].location, built.bones[i].location);
        EXPECT_EQ(m.bones[i].parent, built.bones[i].parent);
    }
    // The builder puts its IK bone last. Its first link has angle limits and its second has none,
    // which takes the reader through both forms of a link record.
    const Bone& ik = m.bones.back();
    EXPECT_TRUE(ik.isIK);
    ASSERT_EQ(ik.ik_links.size(), 2U);
    EXPECT_TRUE(ik.ik_links[0].minimumAngle.has_value());
    EXPECT_FALSE(ik.ik_links[1].maximumAngle.has_value());
    // Counts vertices by weight type, with the type itself as the index. Four slots are enough
    // because loading refuses type 4 and above.
    int seen[4] = {};
    for (const Vertex& v : m.vertices) {
        ++seen[v.weight->type];
        EXPECT_EQ(v.additional_uvs.size(), static_cast<std::size_t>(p.uvs));
    }
    // Each weight type has its own record layout, so the byte comparison at the end covers a
    // layout only if at least one vertex uses it.
    EXPECT_GT(seen[BoneWeight::BDEF1], 0);
    EXPECT_GT(seen[BoneWeight::BDEF2], 0);
    EXPECT_GT(seen[BoneWeight::BDEF4], 0);
    EXPECT_GT(seen[BoneWeight::SDEF], 0);
    // 310 vertices do not fit one byte, so a requested width of 1 is raised to 2, while 2 and 4
    // stand as asked. In the w1 cases vertex and bone indices therefore have different widths
    // within one file.
    EXPECT_EQ(m.header->vertex_index_size, std::max(p.width, 2));
    EXPECT_EQ(m.joints.size(), 1U);
    // A body without a bone must come back as an empty optional, not as bone -1.
    EXPECT_FALSE(m.rigids[1].bone.has_value());

    // Writes the loaded model, not the built one, with the same options and into the same folder.
    // Another folder would change the relative texture paths and with them the bytes.
    ASSERT_TRUE(pmx_tools::write_model(dir + "/b.pmx", m, write).has_value());
    EXPECT_EQ(test::read_file(dir + "/a.pmx"), test::read_file(dir + "/b.pmx"));
}

// Pairs both encodings with widths 1, 2 and 4, and spreads additional UV counts of 0, 1, 2 and 4
// over them. The lambda names each instance after its case, so a failure report shows the
// settings.
INSTANTIATE_TEST_SUITE_P(EncodingsAndWidths, PmxRoundTrip,
                         ::testing::Values(RoundTrip{"utf16_w1", false, 1, 0}, RoundTrip{"utf8_w1", true, 1, 0},
                                           RoundTrip{"utf16_w2", false, 2, 1}, RoundTrip{"utf8_w2", true, 2, 0},
                                           RoundTrip{"utf16_w4", false, 4, 4}, RoundTrip{"utf8_w4", true, 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PmxSave, EmptyModelHeaderAndDefaultFrames) {
    const std::string dir = test::scratch_dir("empty");
    ASSERT_TRUE(save(dir + "/e.pmx", Model()).has_value());
    const Bytes bytes = test::read_file(dir + "/e.pmx");
    // The signature "PMX ", then 2.0 as a little-endian float (00 00 00 40), the number of setting
    // bytes (8), and the settings: encoding 0 for UTF-16LE, no additional UVs, and six index
    // widths of 1, the smallest, as the model has no records. That is 4 + 4 + 1 + 8 = 17 bytes.
    const Bytes header{0x50, 0x4D, 0x58, 0x20, 0x00, 0x00, 0x00, 0x40, 0x08, 0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01};
    ASSERT_GE(bytes.size(), header.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 17), header);
    auto m = load(dir + "/e.pmx");
    ASSERT_TRUE(m);
    // A new model already carries two display frames. They must reach the file, since on loading
    // the file's frames replace the defaults.
    ASSERT_EQ(m->display.size(), 2U);
    EXPECT_EQ(m->display[1].name, "表情");
    EXPECT_EQ(m->display[1].name_e, "Facial");
    EXPECT_TRUE(m->display[0].isSpecial);
}

TEST(PmxSave, AlwaysWritesUtf16AndClampsUvCount) {
    const std::string dir = test::scratch_dir("utf16");
    pmx_tools::HumanoidOptions build;
    build.texture_folder = dir;
    // Starts from a UTF-8 file, so the model comes from a header whose encoding is 1. The saves
    // below must not carry that encoding over.
    ASSERT_TRUE(pmx_tools::write_model(dir + "/u8.pmx", pmx_tools::build_humanoid(build), {true, 0, 0}).has_value());
    auto m = load(dir + "/u8.pmx");
    ASSERT_TRUE(m);
    // Pairs of the UV count asked for and the count the header declares: -3 is raised to 0 and 9
    // lowered to 4, the range the format allows.
    for (auto [asked, declared] : {std::pair{-3, 0}, std::pair{0, 0}, std::pair{9, 4}}) {
        ASSERT_TRUE(save(dir + "/out.pmx", *m, asked).has_value());
        const Bytes bytes = test::read_file(dir + "/out.pmx");
        // Offset 9 is the first setting byte, after signature (4), version (4) and setting count
        // (1). The additional UV count follows at 10.
        EXPECT_EQ(bytes[9], 0);  // UTF-16LE
        EXPECT_EQ(bytes[10], declared);
        // Loading again shows that the vertex records agree with the clamped count. Had they been
        // written for 9 vectors under a header that says 4, the reader would lose its place and
        // the bones would not match.
        auto again = load(dir + "/out.pmx");
        ASSERT_TRUE(again) << again.error().describe();
        EXPECT_EQ(again->bones.size(), m->bones.size());
        EXPECT_EQ(again->name, m->name);
    }
}

// A save that fails halfway must not cost the user the previous file. The vertex breaks the save
// after the header and the model texts, which come before it in the format.
TEST(PmxSave, FailureLeavesTheTargetUntouched) {
    const std::string dir = test::scratch_dir("failed_save");
    const std::string path = dir + "/keep.pmx";
    test::write_file(path, {'o', 'l', 'd'});
    Model m;
    Vertex v;  // no weight record: cannot be written
    m.vertices.push_back(v);
    auto r = save(path, m);
    ASSERT_FALSE(r);
    EXPECT_EQ(test::read_file(path), (Bytes{'o', 'l', 'd'}));
    // Exactly one directory entry remains, the old file, so a failed save must leave no partial or
    // temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // A missing parent folder is reported as an error; save does not create it.
    EXPECT_FALSE(save(dir + "/no/such/dir/x.pmx", Model()).has_value());
}

TEST(PmxSave, SavingThroughALinkReplacesItsTarget) {
    const std::string dir = test::scratch_dir("through_link");
    std::filesystem::create_directory(dir + "/models");
    test::write_file(dir + "/models/m.pmx", {'o', 'l', 'd'});
    // Read and write for the owner alone is narrower than what a new file usually gets, so the
    // check at the end can tell kept permissions from default ones.
    std::filesystem::permissions(dir + "/models/m.pmx", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
    // The link text is relative and resolves against the link's own folder, not the working
    // directory. Saving has to follow it the same way to reach models/m.pmx.
    std::filesystem::create_symlink("models/m.pmx", dir + "/current.pmx");
    ASSERT_TRUE(save(dir + "/current.pmx", Model()).has_value());
    // Replacing the path by name would have turned the link into a plain file and left the old
    // bytes in models/m.pmx. So the link must still be a link, and the target must now load as a
    // model.
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/current.pmx"));
    EXPECT_TRUE(load(dir + "/models/m.pmx").has_value());
    EXPECT_EQ(std::filesystem::status(dir + "/models/m.pmx").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(PmxSave, RefusesVerticesWithMoreUvsThanDeclared) {
    const std::string dir = test::scratch_dir("uvs");
    Model m;
    Vertex v;
    // The weight has to be there for the save to get past it. Without it the save would fail for
    // the reason shown in FailureLeavesTheTargetUntouched, and the UV check would prove nothing.
    v.weight.emplace();
    v.weight->bone_count = 1;
    v.additional_uvs.resize(2);
    m.vertices.push_back(v);
    // Two vectors under a declared count of 1 would have to be cut, so the save fails instead of
    // dropping data. With 3 declared nothing is lost, and the missing vector is filled in.
    EXPECT_FALSE(save(dir + "/x.pmx", m, 1).has_value());
    ASSERT_TRUE(save(dir + "/x.pmx", m, 3).has_value());
    auto back = load(dir + "/x.pmx");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->vertices[0].additional_uvs.size(), 3U);  // padded with zero vectors
}

// Builds the 17 header bytes by hand, so a test can declare values that the writer would not
// produce. The settings run in file order: encoding, additional UVs, then the widths for vertex,
// texture, material, bone, morph and rigid body indices.
Bytes header_bytes(Bytes sign, float version, std::uint8_t count, std::array<std::uint8_t, 8> globals) {
    Bytes b = std::move(sign);
    // Copies the float as it lies in memory, which gives the file's byte order on a little-endian
    // host.
    const auto* v = reinterpret_cast<const std::uint8_t*>(&version);
    b.insert(b.end(), v, v + 4);
    b.push_back(count);
    b.insert(b.end(), globals.begin(), globals.end());
    return b;
}

// What follows the header in a file without records. The callback declines each section by
// returning false, which leaves the section to the helper, and the 17 header bytes are cut off so
// that a handmade header can go in front.
Bytes empty_body() {
    Bytes body = test::sections([](int, FileWriteStream&) { return false; });
    return Bytes(body.begin() + 17, body.end());
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PmxLoad, HeaderErrorsAndWarnings) {
    const Bytes body = empty_body();
    const std::array<std::uint8_t, 8> g{0, 0, 1, 1, 1, 1, 1, 1};
    // A case without a kind is expected to load, and a null message is not compared. Zero bytes
    // fail as a bad signature, while "PMX" alone passes the signature check and is then too short.
    // The widths 1 2 4 case puts other widths and the other encoding over the same body, which
    // still loads because empty sections hold neither indices nor characters.
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<ErrorKind> kind;
        const char* message;
        bool warns;
    } cases[] = {
        {"empty file", {}, ErrorKind::malformed, "File signature is invalid.", false},
        {"wrong signature", concat(header_bytes({'P', 'M', 'D', ' '}, 2.0F, 8, g), body), ErrorKind::malformed,
         "File signature is invalid.", false},
        {"only PMX", {'P', 'M', 'X'}, ErrorKind::truncated, nullptr, false},
        {"version 2.1", concat(header_bytes({'P', 'M', 'X', ' '}, 2.1F, 8, g), body), ErrorKind::unsupported,
         "unsupported PMX version: 2.1", false},
        {"encoding 2", concat(header_bytes({'P', 'M', 'X', ' '}, 2.0F, 8, {2, 0, 1, 1, 1, 1, 1, 1}), body),
         ErrorKind::malformed, "invalid index 2", false},
        {"fourth byte a letter", concat(header_bytes({'P', 'M', 'X', 'Q'}, 2.0F, 8, g), body), std::nullopt, nullptr, true},
        {"count 9", concat(header_bytes({'P', 'M', 'X', ' '}, 2.0F, 9, g), body), std::nullopt, nullptr, true},
        {"widths 1 2 4", concat(header_bytes({'P', 'M', 'X', ' '}, 2.0F, 8, {1, 0, 1, 2, 4, 1, 2, 4}), body), std::nullopt,
         nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass, so a warning from one case cannot satisfy the next.
        LogCapture logs;
        auto r = load_bytes(c.bytes, "/m/x.pmx");
        if (c.kind) {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().kind, *c.kind);
            if (c.message != nullptr) {
                EXPECT_EQ(r.error().message, c.message);
            }
        } else {
            EXPECT_TRUE(r) << r.error().describe();
        }
        // Checked for failing cases as well: the files refused here must not give the corruption
        // warning, which belongs to files that still load.
        EXPECT_EQ(logs.has(LogLevel::warning, " * This file might be corrupted."), c.warns);
    }
    // Made after the loop's captures are gone, so the sink is free. An unsupported version must
    // appear in the log as well as in the returned error.
    LogCapture logs;
    auto bad = load_bytes(concat(header_bytes({'P', 'M', 'X', ' '}, 2.5F, 8, g), body), "x.pmx");
    EXPECT_TRUE(logs.has(LogLevel::error, "PMX version 2.5 is unsupported"));
}

TEST(PmxLoad, OddCountsReadAsPinned) {
    // Seven face indices announce two triangles; the texture count follows the
    // sixth index. Negative counts read no records.
    Bytes bytes = test::sections([](int k, FileWriteStream& fs) {
        // The callback's number is the section's place in the file: 0 vertices, 1 faces, 2
        // textures, 3 materials, 4 bones, 5 morphs, 6 display frames, 7 rigid bodies, 8 joints.
        // Returning true means the callback wrote the section, count included.
        if (k == 0) {
            EXPECT_TRUE(fs.writeInt(-5).has_value());
            return true;
        }
        if (k == 1) {
            // 7 / 3 gives 2 triangles, so six indices are written. A reader that went for a
            // seventh would swallow the first byte of the texture count and misread the sections
            // after it.
            EXPECT_TRUE(fs.writeInt(7).has_value());
            for (int i = 0; i < 6; ++i) EXPECT_TRUE(fs.writeVertexIndex(i).has_value());
            return true;
        }
        if (k == 4) {
            // The smallest 32-bit value has no positive counterpart, so a reader that negated the
            // count would overflow on it.
            EXPECT_TRUE(fs.writeInt(std::numeric_limits<std::int32_t>::min()).has_value());
            return true;
        }
        return false;
    });
    bytes.insert(bytes.end(), {0xDE, 0xAD});  // ignored after the joints
    auto m = load_bytes(bytes, "/m/x.pmx");
    ASSERT_TRUE(m) << m.error().describe();
    ASSERT_EQ(m->faces.size(), 2U);
    // Each triangle is held in reverse order: the file's 0, 1, 2 becomes 2, 1, 0 and 3, 4, 5
    // becomes 5, 4, 3.
    EXPECT_EQ(m->faces[0], (Face{2, 1, 0}));
    EXPECT_EQ(m->faces[1], (Face{5, 4, 3}));
    EXPECT_TRUE(m->vertices.empty());
    EXPECT_TRUE(m->display.empty());  // the file's frames replace the defaults
}

TEST(PmxLoad, TruncatedFileGivesThePartReadSoFar) {
    const std::string dir = test::scratch_dir("truncated");
    pmx_tools::HumanoidOptions build;
    build.texture_folder = dir;
    const Model built = pmx_tools::build_humanoid(build);
    ASSERT_TRUE(pmx_tools::write_model(dir + "/a.pmx", built, {}).has_value());
    const Bytes full = test::read_file(dir + "/a.pmx");

    {
        // Cut inside the tenth vertex: nine vertices, the rest as a new model.
        FileReadStream probe = FileReadStream::from_bytes(full, "x.pmx");
        // The probe reads the same bytes with the real record readers, so the cut is found from
        // the data and does not depend on a fixed vertex size.
        auto header = std::make_shared<Header>();
        ASSERT_TRUE(header->load(probe).has_value());
        // Texts and indices need the header's encoding and widths, so it has to be attached before
        // the first text is read.
        probe.setHeader(header);
        // The four texts are the model's name and comment, each in two languages. The vertex count
        // follows them.
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(probe.readStr().has_value());
        ASSERT_TRUE(probe.readInt().has_value());
        for (int k = 0; k < 9; ++k) ASSERT_TRUE(Vertex().load(probe).has_value());
        // Position is now the start of the tenth vertex. Five more bytes end inside the second
        // float of its location, so the record has begun but cannot be completed.
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(probe.position() + 5));
        LogCapture logs;
        auto m = load_bytes(cut, "x.pmx");
        ASSERT_TRUE(m) << m.error().describe();
        // The half-read vertex is dropped, not kept with zeros.
        EXPECT_EQ(m->vertices.size(), 9U);
        EXPECT_TRUE(m->faces.empty() && m->bones.empty() && m->morphs.empty() && m->joints.empty());
        // These are the defaults of a new model. The load stopped before the display section, so
        // nothing replaced them.
        EXPECT_EQ(m->display.size(), 2U);
        EXPECT_TRUE(logs.has(LogLevel::error, " * Corrupted file: "));
    }

    // Every prefix past the header loads, and never holds more than the whole.
    for (std::size_t n = 17; n < full.size(); n += 3) {
        auto m = load_bytes(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)), "x.pmx");
        ASSERT_TRUE(m) << n << ": " << m.error().describe();
        EXPECT_LE(m->vertices.size(), built.vertices.size());
        EXPECT_LE(m->bones.size(), built.bones.size());
        EXPECT_LE(m->joints.size(), built.joints.size());
    }
}

TEST(PmxLoad, HugeCountsRunIntoTheEndOfData) {
    // Puts the largest count into each of the nine sections in turn. Storage reserved from the
    // count alone would mean billions of records, so the reader has to let the data decide and
    // treat its end like a truncated file.
    for (int section = 0; section < 9; ++section) {
        SCOPED_TRACE(section);
        Bytes bytes = test::sections([&](int k, FileWriteStream& fs) {
            if (k != section) return false;
            EXPECT_TRUE(fs.writeInt(std::numeric_limits<std::int32_t>::max()).has_value());
            return true;
        });
        // The records behind the count run out long before it does.
        auto m = load_bytes(bytes, "x.pmx");
        ASSERT_TRUE(m) << m.error().describe();
    }
}

// A file with a single record in the given section; the other sections are left to the helper. The
// record callback writes the fields after the count.
Bytes one_record(int section, const std::function<void(FileWriteStream&)>& record, const FileSpec& spec = {}) {
    return test::sections(
        [&](int k, FileWriteStream& fs) {
            if (k != section) return false;
            EXPECT_TRUE(fs.writeInt(1).has_value());
            record(fs);
            return true;
        },
        spec);
}

// A bad value is not treated like a short file: the load returns an error and no partial model,
// since the layout of what follows is unknown.
TEST(PmxLoad, RecordsThatEndTheLoad) {
    struct Case {
        const char* name;
        Bytes bytes;
        ErrorKind kind;
        const char* message;
    } cases[] = {
        {"weight type 4", one_record(0, [](FileWriteStream& fs) {
             // Location, normal and UV take eight floats. With no additional UVs declared, the
             // next byte is the weight type.
             for (int k = 0; k < 8; ++k) (void)fs.writeFloat(0);
             (void)fs.writeByte(4);
         }), ErrorKind::malformed, "invalid weight type 4"},
        {"weight type 255", one_record(0, [](FileWriteStream& fs) {
             for (int k = 0; k < 8; ++k) (void)fs.writeFloat(0);
             (void)fs.writeByte(255);
         }), ErrorKind::malformed, "invalid weight type 255"},
        {"morph kind 9", one_record(5, [](FileWriteStream& fs) {
             (void)fs.writeStr("m");
             (void)fs.writeStr("m");
             (void)fs.writeSignedByte(0);
             (void)fs.writeSignedByte(9);
         }), ErrorKind::not_found, "9"},
        {"morph kind -1", one_record(5, [](FileWriteStream& fs) {
             (void)fs.writeStr("m");
             (void)fs.writeStr("m");
             (void)fs.writeSignedByte(0);
             (void)fs.writeSignedByte(-1);
         }), ErrorKind::not_found, "-1"},
        {"display element 2", one_record(6, [](FileWriteStream& fs) {
             (void)fs.writeStr("d");
             (void)fs.writeStr("d");
             (void)fs.writeByte(0);
             (void)fs.writeInt(1);
             (void)fs.writeByte(2);
             (void)fs.writeByte(0);
         }), ErrorKind::malformed, "invalid value."},
        {"width 3 at the first joint", one_record(8, [](FileWriteStream& fs) {
             (void)fs.writeStr("j");
             (void)fs.writeStr("j");
             (void)fs.writeSignedByte(0);
         }, {false, 0, 1}), ErrorKind::malformed, "invalid data size 3"},
    };
    // The last case declares a rigid index width of 3 in its header.
    cases[5].bytes[16] = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = load_bytes(c.bytes, "x.pmx");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().kind, c.kind);
        EXPECT_EQ(r.error().message, c.message);
    }
}

TEST(PmxLoad, RecordsKeptAsRead) {
    // A rigid body of shape 3 and mode 9 loads (the log names it "#Invalid").
    Bytes rigid = one_record(7, [](FileWriteStream& fs) {
        (void)fs.writeStr("r");
        (void)fs.writeStr("r");
        (void)fs.writeBoneIndex(-2);
        (void)fs.writeSignedByte(0);
        (void)fs.writeUnsignedShort(0xFFFF);
        (void)fs.writeSignedByte(3);
        // Three vectors (size, location, rotation) and five single values (mass, two dampings,
        // bounce and friction).
        for (int k = 0; k < 9 + 5; ++k) (void)fs.writeFloat(0.5);
        (void)fs.writeSignedByte(9);
    });
    // The shape and mode lines are logged at debug level, below the default threshold of warning.
    LogCapture logs(LogLevel::debug);
    auto m = load_bytes(rigid, "x.pmx");
    ASSERT_TRUE(m) << m.error().describe();
    ASSERT_EQ(m->rigids.size(), 1U);
    EXPECT_EQ(m->rigids[0].type, 3);
    EXPECT_EQ(m->rigids[0].mode, 9);
    // The index -2 points at no bone, yet it is held as a value and not turned into an empty
    // optional.
    EXPECT_EQ(m->rigids[0].bone, -2);
    EXPECT_EQ(m->rigids[0].collision_group_mask, 0xFFFF);
    EXPECT_TRUE(logs.has(LogLevel::debug, "  Type: #Invalid"));
    EXPECT_TRUE(logs.has(LogLevel::debug, "  Mode: #Invalid (9)"));

    // A joint cut off after both rigid bodies is kept with zero vectors.
    Bytes joint = one_record(8, [](FileWriteStream& fs) {
        (void)fs.writeStr("j");
        (void)fs.writeStr("j");
        (void)fs.writeSignedByte(0);
        (void)fs.writeRigidIndex(0);
        (void)fs.writeRigidIndex(1);
        (void)fs.writeVector(Vec3{1.0F, 2.0F, 3.0F});
    });
    // The file ends after the joint's location.
    auto j = load_bytes(joint, "x.pmx");
    ASSERT_TRUE(j);
    ASSERT_EQ(j->joints.size(), 1U);
    EXPECT_EQ(j->joints[0].location, (Vec3{1.0F, 2.0F, 3.0F}));
    // The rotation was due next when the data ended, so it keeps its zero default while the fields
    // before it keep what was read.
    EXPECT_EQ(j->joints[0].rotation, (Vec3{}));
    EXPECT_EQ(j->joints[0].dest_rigid, 1);

    // A joint whose body A is -1 is not recovered: the joint is dropped.
    Bytes lost = one_record(8, [](FileWriteStream& fs) {
        (void)fs.writeStr("j");
        (void)fs.writeStr("j");
        (void)fs.writeSignedByte(0);
        (void)fs.writeRigidIndex(-1);
        (void)fs.writeRigidIndex(1);
    });
    auto l = load_bytes(lost, "x.pmx");
    // The load itself succeeds; losing the last joint does not make the file an error.
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->joints.empty());
}

TEST(PmxLoad, MaterialTextureIndicesAreBounded) {
    // Returns a writer for one material. The four numbers are captured by value because the writer
    // runs later, after this call has returned and its parameters are gone.
    auto material = [](std::int64_t tex, std::int64_t sphere, std::int64_t shared, std::int64_t toon) {
        return [=](FileWriteStream& fs) {
            (void)fs.writeStr("m");
            (void)fs.writeStr("m");
            // Diffuse colour with alpha (4), specular colour (3), shininess (1) and ambient colour
            // (3). The byte after them sets all the drawing flags.
            for (int k = 0; k < 4 + 3 + 1 + 3; ++k) (void)fs.writeFloat(0.5);
            (void)fs.writeByte(0xFF);
            for (int k = 0; k < 4 + 1; ++k) (void)fs.writeFloat(0.5);
            (void)fs.writeTextureIndex(tex);
            (void)fs.writeTextureIndex(sphere);
            (void)fs.writeSignedByte(1);
            (void)fs.writeSignedByte(shared);
            // The flag decides the field's type: a shared toon is a number in one signed byte,
            // otherwise it is a texture index of the declared width. Writing the wrong form would
            // shift the rest of the record when the widths differ.
            if (shared == 1) (void)fs.writeSignedByte(toon); else (void)fs.writeTextureIndex(toon);
            (void)fs.writeStr("");
            (void)fs.writeInt(3);
        };
    };
    // Declares that many textures ahead of the one material, which gives the bound its indices are
    // checked against.
    auto with_textures = [](std::int32_t declared, const std::function<void(FileWriteStream&)>& m) {
        return test::sections([&](int k, FileWriteStream& fs) {
            if (k == 2) {
                (void)fs.writeInt(declared);
                for (int t = 0; t < declared; ++t) (void)fs.writeStr("t.png");
                return true;
            }
            if (k == 3) {
                (void)fs.writeInt(1);
                m(fs);
                return true;
            }
            return false;
        });
    };
    // Two textures make 0 and 1 valid. The texture index 2 is one past the end and becomes -1,
    // while the sphere index 1 is the last valid one and stays.
    auto a = load_bytes(with_textures(2, material(2, 1, 0, -1)), "/m/x.pmx");
    ASSERT_TRUE(a) << a.error().describe();
    const Material& ma = a->materials.at(0);
    EXPECT_EQ(ma.texture, -1);
    EXPECT_EQ(ma.sphere_texture, 1);
    EXPECT_FALSE(ma.is_shared_toon_texture);
    EXPECT_EQ(ma.toon_texture, -1);
    EXPECT_TRUE(ma.is_double_sided && ma.enabled_toon_edge);
    // With no textures even index 0 is out of range. The toon is a shared one here, so it is not a
    // texture index.
    auto b = load_bytes(with_textures(0, material(0, 0, 1, -1)), "/m/x.pmx");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->materials.at(0).texture, -1);
    EXPECT_TRUE(b->materials.at(0).is_shared_toon_texture);
    EXPECT_EQ(b->materials.at(0).toon_texture, -1);  // the shared number as read
}

TEST(PmxLoad, MorphKindsAndBoneRotation) {
    Bytes bytes = test::sections([](int k, FileWriteStream& fs) {
        if (k != 5) return false;
        (void)fs.writeInt(2);
        (void)fs.writeStr("uv2");
        (void)fs.writeStr("");
        (void)fs.writeSignedByte(7);  // a category outside the table is kept
        (void)fs.writeSignedByte(5);
        (void)fs.writeInt(0);
        (void)fs.writeStr("bone");
        (void)fs.writeStr("");
        (void)fs.writeSignedByte(0);
        (void)fs.writeSignedByte(2);
        (void)fs.writeInt(1);
        (void)fs.writeBoneIndex(0);
        (void)fs.writeVector(Vec3{});
        (void)fs.writeVector(Vec4{0.0F, -0.0F, 0.0F, 0.0F});
        return true;
    });
    auto m = load_bytes(bytes, "x.pmx");
    ASSERT_TRUE(m) << m.error().describe();
    ASSERT_EQ(m->morphs.size(), 2U);
    const auto* uv = dynamic_cast<const UVMorph*>(m->morphs[0].get());
    ASSERT_NE(uv, nullptr);
    // Kinds from 3 upwards are UV morphs, and the index is the distance from 3: 5 - 3 = 2.
    // type_index goes the other way and gives 5 again.
    EXPECT_EQ(uv->uv_index, 2);
    EXPECT_EQ(uv->type_index().value(), 5);
    EXPECT_EQ(uv->category, 7);
    const auto* bone = dynamic_cast<const BoneMorph*>(m->morphs[1].get());
    ASSERT_NE(bone, nullptr);
    // A rotation of four zeros is no rotation at all, so the reader replaces it with the identity
    // (0, 0, 0, 1). The -0.0 in the file makes sure that a negative zero counts as zero as well.
    EXPECT_EQ(bone->offsets.at(0).rotation_offset, (Vec4{0.0F, 0.0F, 0.0F, 1.0F}));
    // The base class stands for no kind, so asking for its number gives an error.
    EXPECT_FALSE(Morph("a", "b", 0).type_index());
}

// A model's path, the texture text stored in it, and the path the loaded texture must hold.
struct TexturePathCase {
    const char* model_path;
    const char* stored;
    const char* held;
};

TEST(PmxTexture, PathsFollowThisPlatform) {
    // Relative texts are joined to the model's folder and normalised: /m with ..\shared\t.png
    // gives /shared/t.png. An empty text gives the folder itself, which is "." for a model path
    // without one.
    const TexturePathCase cases[] = {
        {"/m/x.pmx", "tex\\a.png", "/m/tex/a.png"},
        {"/m/x.pmx", "..\\shared\\t.png", "/shared/t.png"},
        {"/m/x.pmx", "/img\\..\\a.png", "/img/../a.png"},  // absolute: separators only
        {"/m/x.pmx", "", "/m"},
        {"m.pmx", "a.png", "a.png"},
        {"m.pmx", "", "."},
        {"/m//sub/x.pmx", ".\\a\\\\b.png", "/m/sub/a/b.png"},
    };
    for (const TexturePathCase& c : cases) {
        SCOPED_TRACE(c.stored);
        Bytes bytes = test::sections([&](int k, FileWriteStream& fs) {
            if (k != 2) return false;
            (void)fs.writeInt(1);
            (void)fs.writeStr(c.stored);
            return true;
        });
        auto m = load_bytes(bytes, c.model_path);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->textures.at(0).path, c.held);
    }

    // The way back: a held path becomes relative to /out with backslashes, also when it lies
    // outside that folder. The folder itself is stored as ".", but an empty path stays empty.
    const std::pair<const char*, const char*> written[] = {
        {"/out/tex/a.png", "tex\\a.png"}, {"/out", "."}, {"", ""}, {"/other/a.png", "..\\other\\a.png"}};
    for (auto [held, stored] : written) {
        FileWriteStream fs = test::memory_stream({}, "/out/x.pmx");
        Texture t;
        t.path = held;
        ASSERT_TRUE(t.save(fs).has_value());
        // Reuses the writer's header, because the text cannot be decoded without its encoding.
        FileReadStream back = FileReadStream::from_bytes(fs.bytes(), "x", fs.shared_header());
        EXPECT_EQ(back.readStr().value(), stored);
    }
}

TEST(PmxRecords, WritersRefuseIncompleteRecords) {
    FileWriteStream fs = test::memory_stream();
    BoneWeight w;  // BDEF1 without a bone
    EXPECT_EQ(w.save(fs).error().kind, ErrorKind::out_of_range);
    // A record's save does not take back what it wrote before failing. After an error the stream
    // holds a partial record and must not be used as a file.
    EXPECT_EQ(fs.bytes(), (Bytes{0x00}));  // the kind byte is already out
    Bone b;
    b.isIK = true;  // no target
    EXPECT_FALSE(b.save(fs).has_value());
    Display d;
    // Display elements have kind 0 or 1. The writer refuses 2 with the same message the reader
    // gives.
    d.data = {{2, 0}};
    EXPECT_EQ(d.save(fs).error().message, "invalid value.");
    BoneWeight s;
    s.type = BoneWeight::SDEF;
    s.bone_count = 2;
    EXPECT_EQ(s.save(fs).error().kind, ErrorKind::malformed);
}

TEST(PmxRecords, FreshBoneWritesTheDefaults) {
    FileWriteStream fs = test::memory_stream();
    Bone b;
    b.location = {1.0F, 2.0F, 3.0F};
    ASSERT_TRUE(b.save(fs).has_value());
    const Bytes& bytes = fs.bytes();
    // Two empty texts (4 bytes of length each), location 12, parent 1, transform order 4, flags 2
    // and tail 1 make 28 bytes. The parent is therefore at 4 + 4 + 12 = 20, the flags at 25 and
    // 26, low byte first, and the tail at 27.
    ASSERT_EQ(bytes.size(), 4U + 4 + 12 + 1 + 4 + 2 + 1);
    EXPECT_EQ(bytes[20], 0xFF);                       // parent -1
    EXPECT_EQ(bytes[25], 0x1F);                       // flags: tail as index and the four defaults
    EXPECT_EQ(bytes[26], 0x00);
    EXPECT_EQ(bytes[27], 0xFF);                       // tail -1
    EXPECT_EQ(BoneWeight::convertIdToName(2), "BDEF4");
    // Names are matched with their case, so "sdef" finds nothing.
    EXPECT_EQ(BoneWeight::convertNameToId("sdef"), std::nullopt);
}

}  // namespace
}  // namespace tarvix::pmx
