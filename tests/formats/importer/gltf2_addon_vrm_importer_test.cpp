/*
 * Generates small humanoid avatars in memory and compares the skeleton record read from them with
 * the joints and foot boxes the generator hands back. Most tests send GLB bytes through
 * import_bytes, which writes a temporary file, parses it and runs the importer; others edit the
 * generated JSON first, directly or through damaged. Two outcomes are kept apart: an error result
 * means no record, while an error passed to failure_report can come with a record that merely
 * lacks its foot points. Expected positions are in the avatar's own frame and go through
 * record_frame before they are compared. One test checks the generator itself, since the others
 * take its geometry as the truth.
 */
#include "formats/importer/gltf2_addon_vrm_importer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "avatar_gen/avatar_gen.h"
#include "formats/importer/common/deep.h"
#include "formats/importer/common/gltf.h"
#include "formats/importer/importer_test_util.h"

namespace tarvix::importer {
namespace {

using avatar_gen::AvatarOptions;
using avatar_gen::GeneratedAvatar;
using testing::LogCapture;
using testing::write_temp_file;

// A half turn about the y axis: a joint at (-0.1, 0.9, 0.05) is expected at (0.1, 0.9, -0.05) in
// the record. Negating two axes keeps the handedness, where negating one would mirror the avatar
// and swap its sides.
Point3 record_frame(const Point3& p) { return {-p[0], p[1], -p[2]}; }

// Parse errors and import errors come back through the same Result, so a caller can check for
// either without knowing which stage refused the file. Without a reports vector, reported failures
// are dropped and the returned Result is all a test sees.
Result<SkeletonRecord> import_bytes(const std::vector<std::uint8_t>& glb, std::vector<Error>* reports = nullptr) {
    const auto path = write_temp_file("avatar.vrm", glb);
    TARVIX_TRY(ParseResult parsed, VrmParser(path, true, true, false).parse());
    Gltf2AddonVrmImporter importer(std::move(parsed));
    // The pointer is captured by value and may be null. The importer ends with this function, so
    // the caller's vector outlives the callback.
    importer.failure_report = [reports](const Error& e) {
        if (reports) reports->push_back(e);
    };
    return importer.import_skeleton();
}

// A failed ASSERT here leaves this helper but not the calling test, which goes on with its next
// check. The size check has to come before the loop, because points[i] is read without a bounds
// check of its own.
void expect_point(const SkeletonRecord& r, std::string_view key, std::size_t i, const Point3& expected) {
    const SkeletonEntry* e = r.find(key);
    ASSERT_NE(e, nullptr) << key;
    ASSERT_GT(e->points.size(), i) << key;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(e->points[i][k], expected[k], 1e-6) << key << "[" << i << "]";
}

// The foot points of one side lie on the sole of that foot's box: three
// across the toe end, three across the heel, each three from the larger to
// the smaller record x.
void expect_foot_points(const SkeletonRecord& r, std::string_view key, const avatar_gen::FootBox& box) {
    const SkeletonEntry* e = r.find(key);
    ASSERT_NE(e, nullptr) << key;
    ASSERT_EQ(e->points.size(), 6u) << key;
    // Negation swaps the ends of a range: a box from x = -0.15 to -0.05 becomes 0.05 to 0.15, so
    // the record's low end comes from the box's max.
    const double x_lo = -box.max[0], x_hi = -box.min[0];  // record frame
    // The avatar faces -z in its own frame, so the toe end is the box's min z, which becomes the
    // larger z in the record.
    const double z_toe = -box.min[2], z_heel = -box.max[2];
    const double length = z_toe - z_heel;
    for (std::size_t i = 0; i < 6; ++i) {
        const Point3& p = e->points[i];
        EXPECT_NEAR(p[1], box.min[1], 1e-6) << key << " point " << i << " lies on the sole";
        EXPECT_GE(p[0], x_lo - 1e-6);
        EXPECT_LE(p[0], x_hi + 1e-6);
        // The two zones cannot overlap, as each covers 0.4 of the length. With the toe at z = 0.15
        // and the heel at -0.10 the length is 0.25: toe points must lie beyond 0.05, heel points
        // below 0.0, and a point in the middle fifth fits neither.
        if (i < 3) {
            EXPECT_GT(p[2], z_toe - 0.4 * length) << key << " point " << i << " lies at the toes";
        } else {
            EXPECT_LT(p[2], z_heel + 0.4 * length) << key << " point " << i << " lies at the heel";
        }
    }
    // Indexes 0 to 2 are the toe points and 3 to 5 the heel points. The comparison is strict, so
    // one vertex picked twice within a group fails as well.
    for (std::size_t half : {0u, 3u}) {
        EXPECT_GT(e->points[half][0], e->points[half + 1][0]);
        EXPECT_GT(e->points[half + 1][0], e->points[half + 2][0]);
    }
}

// The options vary how vertices are stored, skinned or scaled, yet the same checks serve each
// case, because the expected values come from the avatar generated for that case.
TEST(VrmImport, GeneratedAvatarsGiveTheirJointsAndFootPoints) {
    struct Case {
        const char* name;
        AvatarOptions options;
    };
    std::vector<Case> cases(5);
    cases[0].name = "plain";
    cases[1].name = "strided and offset accessors";
    cases[1].options.strided = true;
    cases[2].name = "feet on a second skin";
    cases[2].options.second_skin_for_feet = true;
    cases[3].name = "feet split into primitives";
    cases[3].options.split_feet = true;
    cases[4].name = "a small avatar (centimetre scale)";
    cases[4].options.scale = 0.5;
    cases[4].options.strided = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GeneratedAvatar avatar = avatar_gen::make_humanoid(c.options);
        // Set up inside the loop and before the import, so that the line counts below concern a
        // single import.
        LogCapture log("drive.importer.gltf2_addon_vrm_importer");
        std::vector<Error> reports;
        auto r = import_bytes(avatar.glb, &reports);
        ASSERT_TRUE(r.has_value()) << r.error().describe();
        // The streamed message is evaluated only when the expectation fails, that is when reports
        // holds an element, so front() is not called on an empty vector.
        EXPECT_TRUE(reports.empty()) << reports.front().describe();

        const auto& j = avatar.joints;
        // The indexes fix the order of points under a key: legs run upper leg, lower leg, foot,
        // and arms start at the shoulder and hold the hand at 3. A reordering in the importer
        // shows up here even if the set of points stays the same.
        expect_point(*r, "root", 0, record_frame(j.at("hips")));
        expect_point(*r, "left_legs", 0, record_frame(j.at("leftUpperLeg")));
        expect_point(*r, "left_legs", 2, record_frame(j.at("leftFoot")));
        expect_point(*r, "right_legs", 1, record_frame(j.at("rightLowerLeg")));
        expect_point(*r, "head", 0, record_frame(j.at("head")));
        expect_point(*r, "chest", 1, record_frame(j.at("upperChest")));
        expect_point(*r, "left_arms", 0, record_frame(j.at("leftShoulder")));
        expect_point(*r, "right_arms", 3, record_frame(j.at("rightHand")));
        expect_point(*r, "left_toe", 0, record_frame(j.at("leftToes")));
        expect_point(*r, "left_hand", 0, record_frame(j.at("leftMiddleProximal")));
        // The avatar's left lies at +x of the record.
        EXPECT_GT(r->find("left_legs")->points[0][0], 0.0);

        expect_foot_points(*r, "foot_vertex_left", avatar.left_foot);
        expect_foot_points(*r, "foot_vertex_right", avatar.right_foot);
        EXPECT_FALSE(r->contains("foot_vertex"));
        EXPECT_EQ(log.count("[Info]follow position axis is: x right; y up; z forward"), 1);
        // An ASSERT, because the next line indexes into the captured lines. The rfind call with
        // position 0 tests for a prefix.
        ASSERT_EQ(log.lines().size(), 3u);
        EXPECT_EQ(log.lines()[1].rfind("[Info]found left foot vertex [", 0), 0u) << log.lines()[1];

        // What the skeleton record's consumer demands: these keys with at
        // least these many points.
        for (const auto& [key, count] : std::vector<std::pair<std::string, std::size_t>>{
                 {"root", 1}, {"left_legs", 3}, {"right_legs", 3}, {"chest", 2}, {"spine", 1}, {"neck", 1},
                 {"head", 1}, {"left_arms", 4}, {"right_arms", 4}}) {
            ASSERT_TRUE(r->contains(key)) << key;
            EXPECT_GE(r->find(key)->points.size(), count) << key;
        }
    }
}

// What the Khronos validator demands of the generated avatars, and the side
// each generation puts the avatar's left on.
TEST(GeneratedAvatars, AreValidGltfFacingTheirGenerationsWay) {
    std::vector<std::pair<const char*, AvatarOptions>> cases(5);
    cases[0].first = "plain";
    cases[1].first = "strided";
    cases[1].second.strided = true;
    cases[2].first = "split feet, filler";
    cases[2].second.split_feet = true;
    cases[2].second.filler_vertices = 50;
    cases[2].second.strided = true;
    cases[3].first = "VRM 1.0";
    cases[3].second.version = AvatarOptions::Version::vrm1;
    cases[4].first = "VRM 1.0 strided";
    cases[4].second.version = AvatarOptions::Version::vrm1;
    cases[4].second.strided = true;
    for (const auto& [name, options] : cases) {
        SCOPED_TRACE(name);
        // Filled in by make_humanoid_parts alongside the unpacked JSON and binary, so the
        // accessors can be inspected next to the joints they were built from.
        GeneratedAvatar geometry;
        const avatar_gen::AvatarParts parts = avatar_gen::make_humanoid_parts(options, &geometry);
        auto decoded = decode_bin(parts.json, parts.bin);
        ASSERT_TRUE(decoded.has_value()) << decoded.error().describe();
        const Json& accessors = *parts.json.find("accessors");
        const Json& views = *parts.json.find("bufferViews");
        // Counts references from primitive attributes to each buffer view. An accessor used by two
        // primitives counts twice.
        std::map<std::int64_t, int> vertex_accessors_per_view;
        for (const Json& mesh : parts.json.find("meshes")->items()) {
            for (const Json& primitive : mesh.find("primitives")->items()) {
                for (const JsonMember& attribute : primitive.find("attributes")->members()) {
                    const auto index = static_cast<std::size_t>(*attribute.value.as_integer());
                    const Json& a = accessors.items()[index];
                    ++vertex_accessors_per_view[*a.find("bufferView")->as_integer()];
                    // glTF demands min and max of POSITION accessors, not of the other attributes,
                    // which have already been counted for the stride check at this point.
                    if (attribute.key != "POSITION") continue;
                    const Json* min = a.find("min");
                    const Json* max = a.find("max");
                    ASSERT_TRUE(min && max) << "POSITION accessor " << index << " without bounds";
                    auto v = decoded->values(index);
                    ASSERT_TRUE(v.has_value());
                    for (std::size_t k = 0; k < 3; ++k) {
                        // The decoded values are one flat run of x, y, z, so component k is found
                        // at k, k + 3, k + 6 and so on. Both bounds start from the first vertex,
                        // which means the accessor must not be empty.
                        double lo = (*v)[k], hi = (*v)[k];
                        for (std::size_t i = k; i < v->size(); i += 3) {
                            lo = std::min(lo, (*v)[i]);
                            hi = std::max(hi, (*v)[i]);
                        }
                        // Compared exactly, without a tolerance: the bounds in the JSON have to
                        // equal the stored values as decoded, including any rounding to float.
                        EXPECT_EQ(*min->items()[k].as_number(), lo) << "accessor " << index;
                        EXPECT_EQ(*max->items()[k].as_number(), hi) << "accessor " << index;
                    }
                }
            }
        }
        for (const auto& [view, users] : vertex_accessors_per_view) {
            // glTF requires an explicit byteStride once two vertex accessors share a view; a view
            // with a single user may leave it out.
            if (users < 2) continue;
            const Json* stride = views.items()[static_cast<std::size_t>(view)].find("byteStride");
            ASSERT_NE(stride, nullptr) << "view " << view << " serves " << users << " vertex accessors";
            // The glTF limits for byteStride: a multiple of 4 from 4 to 252.
            EXPECT_EQ(*stride->as_integer() % 4, 0);
            EXPECT_GE(*stride->as_integer(), 4);
            EXPECT_LE(*stride->as_integer(), 252);
        }
        // VRM 0.x faces -z with its left at -x; VRM 1.0 faces +z with its left at +x.
        const double facing = options.version == AvatarOptions::Version::vrm1 ? 1.0 : -1.0;
        const auto& j = geometry.joints;
        // Multiplying by facing lets one check serve both generations: a VRM 0.x left foot at x =
        // -0.1 gives -1 * -0.1 = 0.1, and a VRM 1.0 one at 0.1 gives the same.
        EXPECT_GT(facing * j.at("leftFoot")[0], 0.0);
        EXPECT_GT(facing * j.at("leftHand")[0], 0.0);
        EXPECT_LT(facing * j.at("rightFoot")[0], 0.0) << "the right side opposite the left";
        EXPECT_GT(facing * (j.at("leftToes")[2] - j.at("leftFoot")[2]), 0.0) << "the toes point the way it faces";
        // For VRM 1.0 this puts the whole left foot box at positive x. For VRM 0.x it says no more
        // than that the box's outer edge is at negative x.
        EXPECT_GT(facing * geometry.left_foot.min[0], 0.0);
        EXPECT_LT(geometry.left_foot.min[2], geometry.left_foot.max[2]);
    }
}

// Some bones may be absent and are stood in for by a neighbour or an empty entry, while others end
// the import with an error that names the bone.
TEST(VrmImport, MissingBonesAreFilledInOrNamed) {
    struct Case {
        std::set<std::string> omit;
        std::string error;  // empty: the import succeeds
    };
    // The shoulder is filled in from the upper arm, so leaving out both must name the upper arm,
    // the bone that could not be replaced.
    const std::vector<Case> cases = {
        {{"upperChest"}, ""},
        {{"leftShoulder"}, ""},
        {{"leftToes"}, ""},
        {{"rightHand"}, ""},
        {{"leftMiddleProximal"}, "humanoid bone not found: leftMiddleProximal"},
        {{"neck"}, "humanoid bone not found: neck"},
        {{"leftShoulder", "leftUpperArm"}, "humanoid bone not found: leftUpperArm"},
        {{"leftUpperArm"}, "humanoid bone not found: leftUpperArm"},
    };
    for (const Case& c : cases) {
        // Dereferences begin(), so each case has to omit at least one bone.
        SCOPED_TRACE(*c.omit.begin());
        AvatarOptions options;
        options.omit_bones = c.omit;
        const GeneratedAvatar avatar = avatar_gen::make_humanoid(options);
        auto r = import_bytes(avatar.glb);
        if (!c.error.empty()) {
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error().message, c.error);
            continue;
        }
        ASSERT_TRUE(r.has_value()) << r.error().describe();
        const auto& j = avatar.joints;
        // A filled-in point is its neighbour shifted by 1e-9 on each axis. That is far below the
        // 1e-6 tolerance of expect_point, so the checks that use it compare exactly.
        const Point3 extra{1e-9, 1e-9, 1e-9};
        auto plus = [&](Point3 p) {
            for (std::size_t k = 0; k < 3; ++k) p[k] += extra[k];
            return p;
        };
        if (c.omit.count("upperChest")) {
            // The shift is applied in the record's frame: the second chest point is derived from
            // the first as the record holds it.
            EXPECT_EQ(r->find("chest")->points[1], plus(r->find("chest")->points[0]));
        }
        if (c.omit.count("leftShoulder")) {
            EXPECT_EQ(r->find("left_arms")->points[0], plus(record_frame(j.at("leftUpperArm"))));
            // The opposite shoulder is still present and must keep its own position.
            expect_point(*r, "right_arms", 0, record_frame(j.at("rightShoulder")));
        }
        if (c.omit.count("leftToes")) {
            // The key stays in the record with an empty shape, so find() returns an entry here and
            // not null.
            EXPECT_EQ(r->find("left_toe")->shape, SkeletonEntry::Shape::empty);
        }
        if (c.omit.count("rightHand")) {
            EXPECT_EQ(r->find("right_arms")->points[3], plus(record_frame(j.at("rightLowerArm"))));
        }
    }
    // A VRM 1.0 document gives two outcomes at once: the missing hips fail the import, and the
    // foot search still delivers its one report.
    AvatarOptions vrm1;
    vrm1.version = AvatarOptions::Version::vrm1;
    std::vector<Error> reports;
    auto r = import_bytes(avatar_gen::make_humanoid(vrm1).glb, &reports);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "humanoid bone not found: hips");
    EXPECT_EQ(reports.size(), 1u) << "the foot search found no vertices and reported it";
}

// A generated avatar with one part of its document changed.
std::vector<std::uint8_t> damaged(const std::function<void(Json&)>& change, AvatarOptions options = {}) {
    // The change touches the JSON alone and is made before packing. The binary part stays as
    // generated, so an altered count or offset no longer agrees with the bytes it describes.
    avatar_gen::AvatarParts parts = avatar_gen::make_humanoid_parts(options);
    change(parts.json);
    return pack_glb(parts.json, parts.bin);
}

// The pointer leads into doc itself, so a set() through it changes the document that damaged goes
// on to pack.
Json* accessor(Json& doc, std::int64_t i) { return get(doc, {"accessors", i}); }

// Failing to find the feet costs the record its foot keys and yields one report, but the import
// itself succeeds with the joints in place.
TEST(VrmImport, FootSearchFailuresLeaveTheBonesStanding) {
    std::vector<Error> reports;
    // No skins and no scene to stand a skin in for them.
    auto no_skins = import_bytes(damaged([](Json& d) {
        std::erase_if(d.members(), [](const JsonMember& m) { return m.key == "skins" || m.key == "scenes"; });
    }), &reports);
    ASSERT_TRUE(no_skins.has_value()) << no_skins.error().describe();
    EXPECT_FALSE(no_skins->contains("foot_vertex_left"));
    EXPECT_TRUE(no_skins->contains("root"));
    ASSERT_EQ(reports.size(), 1u);

    // The right foot binds no vertex: the left points stand alone, so the
    // record carries neither.
    reports.clear();
    auto one_foot = import_bytes(damaged([](Json& d) {
        // With the default options the right foot's vertices hang on the last primitive of the
        // first mesh, so dropping that one leaves the right side with nothing to search.
        Json* primitives = get(d, {"meshes", std::int64_t{0}, "primitives"});
        primitives->items().pop_back();
    }), &reports);
    ASSERT_TRUE(one_foot.has_value());
    EXPECT_FALSE(one_foot->contains("foot_vertex_left"));
    EXPECT_FALSE(one_foot->contains("foot_vertex_right"));
    EXPECT_EQ(reports.size(), 1u);
}

TEST(VrmImport, NodesThatShareANameAreToldApartByIndex) {
    // A stray root named like the hips, and one named like the left foot that
    // takes the hips' joint slot, which the body's vertices follow.
    AvatarOptions options;
    options.filler_vertices = 400;
    GeneratedAvatar geometry;
    avatar_gen::AvatarParts parts = avatar_gen::make_humanoid_parts(options, &geometry);
    Json& nodes = *parts.json.find("nodes");
    // Taken before the push_back, so it is the index the next appended node will get: with 20
    // nodes, 20. The node named like the left foot must therefore be appended first.
    const auto stray_foot = static_cast<std::int64_t>(nodes.items().size());
    // The strays sit far from the body, so a lookup by name that picked one would miss the
    // expected position by whole units and not slip under the tolerance.
    nodes.items().push_back(testing::json_of(R"({"name": "Bip_leftFoot", "translation": [3, 3, 3]})"));
    nodes.items().push_back(testing::json_of(R"({"name": "Bip_hips", "translation": [-5, 5, -5]})"));
    Json& joints = *get(parts.json, {"skins", std::int64_t{0}, "joints"});
    ASSERT_EQ(joints.items()[0].as_integer(), 1) << "slot 0 is the hips";
    // Vertices bound to slot 0 now follow a node that carries the left foot's name. A foot search
    // that compared names would take body vertices for foot vertices and fail the box checks
    // below.
    joints.items()[0] = stray_foot;

    std::vector<Error> reports;
    auto r = import_bytes(pack_glb(parts.json, parts.bin), &reports);
    ASSERT_TRUE(r.has_value()) << r.error().describe();
    EXPECT_TRUE(reports.empty());
    expect_point(*r, "root", 0, record_frame(geometry.joints.at("hips")));
    expect_foot_points(*r, "foot_vertex_left", geometry.left_foot);
}

TEST(VrmImport, ArmatureWithoutBuffersGivesItsJoints) {
    avatar_gen::AvatarParts parts = avatar_gen::make_humanoid_parts({});
    std::erase_if(parts.json.members(), [](const JsonMember& m) {
        return m.key == "meshes" || m.key == "accessors" || m.key == "bufferViews" || m.key == "buffers" ||
               m.key == "skins";
    });
    // Nodes refer to meshes and skins by index, so these references have to go together with the
    // arrays they point into.
    for (Json& node : parts.json.find("nodes")->items()) {
        std::erase_if(node.members(), [](const JsonMember& m) { return m.key == "mesh" || m.key == "skin"; });
    }
    std::vector<Error> reports;
    auto r = import_bytes(pack_glb(parts.json, {}), &reports);
    ASSERT_TRUE(r.has_value()) << r.error().describe();
    // A second avatar made with the same default options supplies the expected hips, which relies
    // on the generator giving the same joints on each call.
    expect_point(*r, "root", 0, record_frame(avatar_gen::make_humanoid().joints.at("hips")));
    EXPECT_FALSE(r->contains("foot_vertex_left"));
    EXPECT_EQ(reports.size(), 1u) << "no vertex to find feet in";
}

TEST(VrmImport, ReadsTheFileItParsedOnceAndSurvivesItBeingCut) {
    // Replaced after the parse: the import still reads the file it opened.
    const GeneratedAvatar avatar = avatar_gen::make_humanoid({});
    const auto path = write_temp_file("replaced.vrm", avatar.glb);
    auto parsed = VrmParser(path, true, true, false).parse();
    ASSERT_TRUE(parsed.has_value()) << parsed.error().describe();
    // A hundred zero bytes lack the glTF magic, so opening the path again after the rename could
    // not give a usable avatar. The rename swaps the directory entry and leaves the already opened
    // file with its content.
    const auto other = write_temp_file("other.vrm", std::vector<std::uint8_t>(100, 0));
    std::filesystem::rename(other, path);
    Gltf2AddonVrmImporter replaced(std::move(*parsed));
    auto r = replaced.import_skeleton();
    ASSERT_TRUE(r.has_value()) << r.error().describe();
    EXPECT_TRUE(r->contains("foot_vertex_left"));

    // Cut short by another program in the middle of the import (here: once
    // the accessors are checked, before their bytes are read): a read error,
    // never a signal.
    avatar_gen::AvatarParts parts = avatar_gen::make_humanoid_parts({});
    // The added accessor serves as a trigger: checking it logs a line that mentions MAT3, which
    // the sink below waits for. No primitive refers to it.
    parts.json.find("accessors")->items().push_back(testing::json_of(
        R"({"bufferView": 0, "componentType": 5126, "count": 1, "type": "MAT3"})"));
    const auto cut_path = write_temp_file("cut.vrm", pack_glb(parts.json, parts.bin));
    auto cut_parsed = VrmParser(cut_path, true, true, false).parse();
    ASSERT_TRUE(cut_parsed.has_value()) << cut_parsed.error().describe();
    NamedLogger& log = NamedLogger::get("drive.importer.parse_glb_data");
    // The sink cuts the file from within the logging call, so the cut falls at a fixed point of
    // the import and needs no second thread or timing. It must be in place before import_skeleton
    // runs.
    const int sink = log.add_sink([&](LogLevel, std::string_view line) {
        // 64 bytes keep the 12-byte file header, the 8-byte chunk header and 44 bytes of JSON, and
        // nothing of the binary chunk.
        if (line.find("MAT3") != std::string_view::npos) std::filesystem::resize_file(cut_path, 64);
    });
    Gltf2AddonVrmImporter cut(std::move(*cut_parsed));
    auto failed = cut.import_skeleton();
    // Removed before the assertions: a failed ASSERT returns from the test, and a sink left behind
    // would hold a reference to the destroyed cut_path.
    log.remove_sink(sink);
    ASSERT_FALSE(failed.has_value());
    // The kind must be io and not truncated, which the tests of malformed files expect when a
    // file's own declarations run past its data.
    EXPECT_EQ(failed.error().kind, ErrorKind::io) << failed.error().describe();
}

TEST(VrmImport, HostileFilesFailWithTheirErrors) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> glb;
        ErrorKind kind;
    };
    std::vector<std::uint8_t> huge_chunk = avatar_gen::make_humanoid().glb;
    // Bytes 12 to 15 hold the JSON chunk's length, little-endian. Setting the lower three gives
    // 0x00FFFFFF, or 16777215, as long as the top byte is zero.
    huge_chunk[12] = huge_chunk[13] = huge_chunk[14] = 0xFF;  // the JSON chunk claims ~16 MB more
    // Bytes 8 to 11 are the file's declared total length. Raising it to the maximum keeps the
    // oversized chunk within the declared total, so a comparison of those two numbers alone would
    // not reject it.
    huge_chunk[8] = huge_chunk[9] = huge_chunk[10] = huge_chunk[11] = 0xFF;
    std::vector<std::uint8_t> truncated = avatar_gen::make_humanoid().glb;
    // Only the end of the file goes, which lies in the binary chunk. The header still declares the
    // full length.
    truncated.resize(truncated.size() - 100);
    // The expected kind tells the faults apart: truncated for data that ends before what is
    // declared, out_of_range for an index beyond its array. In the node cycle, node 6 takes node
    // 1, the hips, as a child, so a walk down the tree would come round again.
    const std::vector<Case> cases = {
        {"huge accessor count", damaged([](Json& d) { accessor(d, 0)->set("count", std::int64_t{1} << 40); }),
         ErrorKind::truncated},
        {"accessor past its view", damaged([](Json& d) { accessor(d, 2)->set("byteOffset", std::int64_t{100000}); }),
         ErrorKind::truncated},
        {"view index out of range", damaged([](Json& d) { accessor(d, 1)->set("bufferView", std::int64_t{9999}); }),
         ErrorKind::out_of_range},
        {"component type of text", damaged([](Json& d) { accessor(d, 1)->set("componentType", "float"); }),
         ErrorKind::unsupported},
        {"humanoid node out of range",
         damaged([](Json& d) {
             get(d, {"extensions", "VRM", "humanoid", "humanBones", std::int64_t{3}})->set("node", std::int64_t{500});
         }),
         ErrorKind::out_of_range},
        {"node cycle",
         damaged([](Json& d) {
             get(d, {"nodes", std::int64_t{6}})->set("children", Json(Json::Array{std::int64_t{1}}));
         }),
         ErrorKind::malformed},
        {"a binary chunk cut short", truncated, ErrorKind::truncated},
        {"huge declared chunk length", huge_chunk, ErrorKind::malformed},
        {"nesting too deep", [] {
             // The file is built by hand around 300 nested arrays, 600 characters in all. That is
             // a multiple of 4, so the chunk needs no padding.
             std::string deep = std::string(300, '[') + std::string(300, ']');
             std::vector<std::uint8_t> glb{'g', 'l', 'T', 'F', 2, 0, 0, 0};
             // 20 is the 12-byte file header plus the 8-byte chunk header, which makes the total
             // 620.
             const auto total = static_cast<std::uint32_t>(20 + deep.size());
             const auto length = static_cast<std::uint32_t>(deep.size());
             // Writes the number least significant byte first, as GLB requires: 620 is 0x26C and
             // goes out as 6C 02 00 00. The chunk length 600 follows as 58 02 00 00.
             for (int i = 0; i < 4; ++i) glb.push_back(static_cast<std::uint8_t>(total >> (8 * i)));
             for (int i = 0; i < 4; ++i) glb.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
             glb.insert(glb.end(), {'J', 'S', 'O', 'N'});
             glb.insert(glb.end(), deep.begin(), deep.end());
             return glb;
         }(), ErrorKind::limit_exceeded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = import_bytes(c.glb);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().kind, c.kind) << r.error().describe();
    }
}

}  // namespace
}  // namespace tarvix::importer

namespace tarvix::importer {
namespace {

// Reaching the limit is the expected result here. An import that walked the whole document and
// succeeded would fail the test.
TEST(VrmImport, WideDocumentsStayBounded) {
    // Tens of thousands of top-level members, images and scenes that all hold
    // the hips tree: every walk over them is linear or stops at its budget.
    avatar_gen::AvatarParts parts = avatar_gen::make_humanoid_parts({});
    Json images = Json::array(), scenes = Json::array();
    for (int i = 0; i < 30000; ++i) {
        parts.json.members().push_back(JsonMember{fmt::format("junk{}", i), Json(i)});
        images.items().push_back(Json::object());
        Json scene = Json::object();
        // Each scene names the same root, so the document stays small while the work multiplies:
        // with 20 nodes below the root, 30000 scenes would mean 600000 visits.
        scene.set("nodes", Json(Json::Array{std::int64_t{0}}));
        scenes.items().push_back(std::move(scene));
    }
    parts.json.set("images", std::move(images));
    parts.json.set("scenes", std::move(scenes));
    const auto glb = pack_glb(parts.json, parts.bin);
    // Takes the bytes directly, without a temporary file, and discards the reports, since only the
    // returned error matters here.
    auto r = import_vrm_skeleton_bytes(glb, [](const Error&) {});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::limit_exceeded) << r.error().describe();
}

}  // namespace
}  // namespace tarvix::importer
