/*
 * Checks the reading of avatar data from a GLB: accessors decoded from the binary chunk, node
 * positions, skin joints, humanoid bones and the vertices around the feet. The tests feed small
 * JSON documents and hand-made byte arrays to one function at a time. Later stages build on
 * earlier ones: the mesh walk reads through the decoded accessors, and the foot joint slots come
 * from the parsed skins. Three outcomes are kept apart throughout: a value, a warning with an
 * empty result, and an error for input that must be refused.
 */
#include "formats/importer/parse_glb_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "formats/importer/importer_test_util.h"

namespace tarvix::importer {
namespace {

using testing::LogCapture;

Json glb_doc(std::string_view text) { return testing::json_of(text); }

// Copies the values as raw four-byte floats in the host's byte order, as the binary chunk would
// hold them.
std::vector<std::uint8_t> floats(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out(values.size() * 4);
    std::memcpy(out.data(), values.begin(), out.size());
    return out;
}

// The error is only read when the check fails, since the message after the macro is evaluated only
// then. The empty vector lets the test go on to its comparison.
std::vector<double> values_of(const DecodedAccessors& decoded, std::size_t index) {
    auto v = decoded.values(index);
    EXPECT_TRUE(v.has_value()) << v.error().describe();
    return v ? std::vector<double>(v->begin(), v->end()) : std::vector<double>{};
}

TEST(DecodeBin, HonoursViewOffsetsAccessorOffsetsAndStrides) {
    // Interleaved: (x, y, z, nx, ny, nz) per vertex, after 8 bytes of padding.
    std::vector<std::uint8_t> bin(8, 0xAA);
    const auto data = floats({1, 2, 3, 0, -1, 0, 4, 5, 6, 0, 1, 0});
    bin.insert(bin.end(), data.begin(), data.end());
    // An element starts at view offset + accessor offset + index * stride. The first accessor
    // reads at bytes 8 and 32, the second at 8 + 12 = 20 and at 44.
    const Json d = glb_doc(R"({"bufferViews": [{"byteOffset": 8, "byteLength": 48, "byteStride": 24}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 2, "type": "VEC3"},
                      {"bufferView": 0, "byteOffset": 12, "componentType": 5126, "count": 2, "type": "VEC3"}]})");
    auto decoded = decode_bin(d, bin);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().describe();
    EXPECT_EQ(values_of(*decoded, 0), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(values_of(*decoded, 1), (std::vector<double>{0, -1, 0, 0, 1, 0}));
}

TEST(DecodeBin, PassesOverUndecodableAccessorsWithTheirWarnings) {
    // Three 16-bit numbers, low byte first: 1, 2 and 3.
    const std::vector<std::uint8_t> bin{1, 0, 2, 0, 3, 0};
    LogCapture log("drive.importer.parse_glb_data");
    // Only accessor 2 can be read. The others have no view, an unknown type, a view that is no
    // object, no elements, or are no object themselves.
    const Json d = glb_doc(R"({"bufferViews": [{"byteLength": 6}, 7],
        "accessors": [{"componentType": 5123, "count": 3, "type": "SCALAR"},
                      {"bufferView": 0, "componentType": 5123, "count": 3, "type": "MAT3"},
                      {"bufferView": 0, "componentType": 5123, "count": 3, "type": "SCALAR"},
                      {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"},
                      {"bufferView": 0, "componentType": 5120, "count": 0, "type": "SCALAR"},
                      5]})");
    auto decoded = decode_bin(d, bin);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().describe();
    // Skipped accessors keep an empty slot, so the indices used by the meshes still match.
    ASSERT_EQ(decoded->size(), 6u);
    EXPECT_EQ(decoded->length(0), 0u);
    EXPECT_EQ(decoded->length(1), 0u);
    EXPECT_EQ(values_of(*decoded, 2), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(decoded->length(3), 0u) << "a view that is no object";
    EXPECT_EQ(decoded->length(4), 0u) << "no elements, so signed bytes pass";
    EXPECT_EQ(log.count("[Warning]accessors[0] doesn't have bufferView that is not implemented yet"), 1);
    EXPECT_EQ(log.count("[Warning]Unrecognized accessor type: MAT3"), 1);
}

TEST(DecodeBin, RefusesAccessorsOutsideTheirBuffers) {
    // All the cases are measured against these 24 bytes, which hold six floats.
    const std::vector<std::uint8_t> bin(24, 0);
    struct Case {
        const char* name;
        const char* json;
        // An empty text means that only the refusal is checked, not its wording.
        std::string message;
    };
    // The range cases break one limit each. Seven floats need 28 bytes of the 24. Three floats
    // need 12 bytes of a view of 8, although the chunk has room. With a stride of 252 the second
    // element starts far past the end. The huge count and offset would overflow 64-bit arithmetic
    // if they were multiplied or added before being checked, and could then seem to fit.
    const std::vector<Case> cases = {
        {"no componentType", R"({"bufferViews": [{}], "accessors": [{"bufferView": 0, "count": 1, "type": "SCALAR"}]})",
         "Unsupported component type: None"},
        {"signed bytes", R"({"bufferViews": [{}], "accessors": [{"bufferView": 0, "componentType": 5120, "count": 1, "type": "SCALAR"}]})",
         "Unsupported type : 5120"},
        {"view index beyond the views", R"({"accessors": [{"bufferView": 0, "componentType": 5126, "count": 1, "type": "SCALAR"}]})", ""},
        {"one element too many", R"({"bufferViews": [{}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 7, "type": "SCALAR"}]})", ""},
        {"past the view's length", R"({"bufferViews": [{"byteLength": 8}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "SCALAR"}]})", ""},
        {"huge count", R"({"bufferViews": [{}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 9223372036854775807, "type": "VEC4"}]})", ""},
        {"huge offset", R"({"bufferViews": [{"byteOffset": 9223372036854775807}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 1, "type": "SCALAR"}]})", ""},
        {"stride past the end", R"({"bufferViews": [{"byteStride": 252}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 2, "type": "SCALAR"}]})", ""},
        {"negative offset", R"({"bufferViews": [{"byteOffset": -4}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 1, "type": "SCALAR"}]})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decode_bin(glb_doc(c.json), bin);
        ASSERT_FALSE(decoded.has_value());
        if (!c.message.empty()) {
            EXPECT_EQ(decoded.error().message, c.message);
        }
    }
    // The limit is inclusive: 6 * 4 = 24 bytes fill the chunk exactly.
    auto exact = decode_bin(glb_doc(R"({"bufferViews": [{}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 6, "type": "SCALAR"}]})"), bin);
    EXPECT_TRUE(exact.has_value()) << "elements ending at the end of the chunk fit";
}

TEST(GlobalPositions, SumTranslationsAndRefuseCycles) {
    auto p = get_global_positions(glb_doc(R"([{"name": "a", "translation": [1, 2, 3], "rotation": [0, 0.7, 0, 0.7], "children": [1]},
        {"name": "b", "translation": [0, 1, 0], "children": [2]}, {"name": "c", "translation": [0, 0, 0.5]},
        {"name": "lonely"}])"));
    ASSERT_TRUE(p.has_value()) << p.error().describe();
    ASSERT_EQ(p->size(), 4u);
    // Translations are simply added down the chain: (1, 2, 3) + (0, 1, 0) + (0, 0, 0.5). The
    // rotation of "a" has no effect on its children. A node without a translation, like "lonely",
    // adds nothing and stays at the origin.
    EXPECT_EQ((*p)[2], (Point3{1, 3, 3.5}));
    EXPECT_EQ((*p)[3], (Point3{0, 0, 0}));

    // 0 -> 1 -> 2 -> 1: a cycle below a root.
    auto cycle = get_global_positions(glb_doc(R"([{"name": "r", "children": [1]}, {"name": "a", "children": [2]},
        {"name": "b", "children": [1]}])"));
    ASSERT_FALSE(cycle.has_value());
    EXPECT_EQ(cycle.error().kind, ErrorKind::malformed);

    // Forty diamonds in a row: each node listed under two parents would be
    // walked 2^40 times; the visit budget ends it.
    std::string nodes = "[";
    // Each turn writes two nodes, so their list positions are i and i + 1. Node i leads to i + 1
    // and i + 2, and node i + 1 leads to i + 2 again, which doubles the number of paths. The
    // doubled braces are how fmt writes a single one.
    for (int i = 0; i < 80; i += 2) {
        nodes += fmt::format(R"({{"name": "n{}", "children": [{}, {}]}}, {{"name": "m{}", "children": [{}]}}, )", i,
                             i + 1, i + 2, i, i + 2);
    }
    nodes += R"({"name": "end"}])";
    auto shared = get_global_positions(glb_doc(nodes));
    ASSERT_FALSE(shared.has_value());
    // There is no cycle here, so the error kind differs from the one above: the graph ends, but
    // walking it would take too long.
    EXPECT_EQ(shared.error().kind, ErrorKind::limit_exceeded);

    // A child index past the list and a translation without three numbers are both errors, not
    // values to skip.
    EXPECT_FALSE(get_global_positions(glb_doc(R"([{"name": "r", "children": [5]}])")).has_value());
    EXPECT_FALSE(get_global_positions(glb_doc(R"([{"name": "r", "translation": [1, 2]}])")).has_value());

    // Positions belong to nodes, not names: two nodes of one name keep their
    // own, and a node needs no name to have one.
    auto same_name = get_global_positions(glb_doc(R"([{"name": "hips", "translation": [0, 0.9, 0]},
        {"name": "hips", "translation": [-5, 5, -5]}, {"translation": [1, 2, 3]}, {"name": "unreached", "children": [4]},
        {"name": "x"}, {"name": "loop", "children": [6]}, {"name": "loop2", "children": [5]}])"));
    ASSERT_TRUE(same_name.has_value()) << same_name.error().describe();
    EXPECT_EQ((*same_name)[0], (Point3{0, 0.9, 0}));
    EXPECT_EQ((*same_name)[1], (Point3{-5, 5, -5}));
    EXPECT_EQ((*same_name)[2], (Point3{1, 2, 3}));
    // Nodes 5 and 6 are each other's child, so neither is a root and the walk never enters the
    // loop. That is no error: the nodes just have no position. The cycle further up is refused
    // because a root leads into it.
    EXPECT_FALSE((*same_name)[5].has_value()) << "a loop no root reaches";
}

TEST(SkinData, GroupsJointSlotsByNodeIndex) {
    LogCapture log("drive.importer.parse_glb_data");
    std::string nodes = "[";
    // Nodes 5 and 6 share the name "A" and node 7 is "B", which shows whether joints are grouped
    // by index or by name.
    for (int i = 0; i < 57; ++i) nodes += fmt::format(R"({}{{"name": "{}"}})", i ? ", " : "", i == 7 ? "B" : (i == 5 || i == 6 ? "A" : "x"));
    nodes += "]";
    auto skins = parse_skin_data(glb_doc(R"([{"joints": [5, 7, 5, 57, 6]}, {}])"), glb_doc(nodes));
    ASSERT_TRUE(skins.has_value()) << skins.error().describe();
    ASSERT_EQ(skins->size(), 2u);
    // The map goes from a node to its positions in the joint list. Node 5 stands at 0 and 2, node
    // 7 at 1.
    EXPECT_EQ((*skins)[0].at(5), (std::vector<std::int64_t>{0, 2}));
    EXPECT_EQ((*skins)[0].at(7), (std::vector<std::int64_t>{1}));
    // Slot 3 named node 57, one past the last of the 57 nodes. It is logged and dropped but still
    // takes up its slot, so node 6 stays at 4. Closing the gap would shift the slots that vertices
    // refer to.
    EXPECT_EQ((*skins)[0].at(6), (std::vector<std::int64_t>{4})) << "another node of the name A is another joint";
    EXPECT_TRUE((*skins)[1].empty());
    EXPECT_EQ(log.count("[Error]node_id exist node len:57 node_len:57"), 1);

    // The foot group takes the slots of the foot node itself, not of its namesakes.
    EXPECT_EQ(get_group_ids(FootNodes{6, -1}, glb_doc(nodes), (*skins)[0]), (std::unordered_set<std::int64_t>{4}));
    // The result is the union over both nodes: {0, 2} for node 5 and {1} for node 7. The -1 above
    // stands for an absent node and adds no slot.
    EXPECT_EQ(get_group_ids(FootNodes{5, 7}, glb_doc(nodes), (*skins)[0]), (std::unordered_set<std::int64_t>{0, 1, 2}));
    auto unnamed = parse_skin_data(glb_doc(R"([{"joints": [0]}])"), glb_doc(R"([{}])"));
    ASSERT_TRUE(unnamed.has_value()) << "a joint needs no name";
    EXPECT_EQ(unnamed->front().at(0), (std::vector<std::int64_t>{0}));
}

TEST(HumanBones, RecordHeadsTailsAndFootPairs) {
    LogCapture log("drive.importer.parse_glb_data");
    // The hips list the skirt between the two legs, and only the legs are mapped to humanoid
    // bones.
    const Json d = glb_doc(R"({"nodes": [
        {"name": "root", "children": [1]},
        {"name": "hipsNode", "translation": [0, 1, 0], "children": [2, 5, 3]},
        {"name": "legNode", "translation": [0.1, -0.5, 0], "children": [4]},
        {"name": "otherLeg", "translation": [-0.1, -0.5, 0]},
        {"name": "footNode", "translation": [0, -0.4, 0]}, {"name": "skirt"}],
        "extensions": {"VRM": {"humanoid": {"humanBones": [
            {"bone": "hips", "node": 1}, {"bone": "leftUpperLeg", "node": 2}, {"bone": "rightUpperLeg", "node": 3},
            {"bone": "leftFoot", "node": 4}]}}}})");
    auto bones = get_human_bones(d);
    ASSERT_TRUE(bones.has_value()) << bones.error().describe();
    const HumanBone* hips = bones->find("hips");
    ASSERT_NE(hips, nullptr);
    EXPECT_EQ(hips->child, (std::vector<std::string>{"legNode", "otherLeg"})) << "the non-humanoid child is left out";
    EXPECT_EQ(hips->head, (Point3{0, 1, 0}));
    // The tail is the head of the first humanoid child: the hips at (0, 1, 0) plus the leg's (0.1,
    // -0.5, 0).
    EXPECT_EQ(hips->tail, (Point3{0.1, 0.5, 0}));
    // A bone without a humanoid child has no direction to take, so its tail falls on its head.
    EXPECT_EQ(bones->find("leftFoot")->tail, bones->find("leftFoot")->head);
    const auto feet = get_foot_bones(*bones);
    // Bones the humanoid does not map are -1. One mapped foot is enough to avoid the warning, so
    // the log is still empty here.
    EXPECT_EQ(feet[0], (FootNodes{4, -1}));
    EXPECT_EQ(feet[1], (FootNodes{-1, -1}));
    EXPECT_TRUE(log.lines().empty());

    // A document without the VRM extension is no error: the bones come back empty and a warning is
    // logged. Asking for the feet of that empty result logs a second one.
    auto none = get_human_bones(glb_doc(R"({"nodes": []})"));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    (void)get_foot_bones(*none);
    EXPECT_EQ(log.count("[Warning]VRM not found in extensions"), 1);
    EXPECT_EQ(log.count("[Warning]foot bone not found in humanoid！！！！！！！！！！"), 1);
    // The extension is there but lists no bones, which gives its own warning and again a
    // successful result.
    auto no_bones = get_human_bones(glb_doc(R"({"extensions": {"VRM": {"humanoid": {}}}})"));
    ASSERT_TRUE(no_bones.has_value());
    EXPECT_EQ(log.count("[Warning]humanoid not found in VRM"), 1);

    // Unlike a missing list, a broken entry is refused: a node index with no nodes to point at,
    // one past the end, a negative one, an entry without a bone name, and a node without a name.
    // Skin joints accept unnamed nodes, but humanoid bones do not.
    for (const char* bad : {R"({"extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 0}]}}}})",
                            R"({"nodes": [{"name": "a"}], "extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 1}]}}}})",
                            R"({"nodes": [{"name": "a"}], "extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": -1}]}}}})",
                            R"({"nodes": [{"name": "a"}], "extensions": {"VRM": {"humanoid": {"humanBones": [{"node": 0}]}}}})",
                            R"({"nodes": [{}], "extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 0}]}}}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(get_human_bones(glb_doc(bad)).has_value());
    }
}

TEST(HumanBones, NodesOfTheSameNameKeepTheirOwnPositions) {
    // A stray root named like the hips and one named like the leg, walked
    // after the real ones.
    const Json d = glb_doc(R"({"nodes": [
        {"name": "hips", "translation": [0, 0.9, 0], "children": [1]},
        {"name": "leg", "translation": [0.1, -0.4, 0]},
        {"name": "hips", "translation": [-5, 5, -5]},
        {"name": "leg", "translation": [3, 3, 3]}],
        "extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 0}, {"bone": "leftUpperLeg", "node": 1}]}}}})");
    auto bones = get_human_bones(d);
    ASSERT_TRUE(bones.has_value()) << bones.error().describe();
    EXPECT_EQ(bones->find("hips")->head, (Point3{0, 0.9, 0}));
    // Node 1 lies at 0.9 - 0.4 = 0.5 in height. Were positions kept by name, the strays at (-5, 5,
    // -5) and (3, 3, 3) would replace the real ones.
    EXPECT_EQ(bones->find("hips")->tail, (Point3{0.1, 0.5, 0}));
    EXPECT_EQ(bones->find("leftUpperLeg")->head, (Point3{0.1, 0.5, 0}));
}

TEST(MeshVertex, EachAccessorIsReadOnceAndTheWalkHasABudget) {
    // `w` weight accessors on one view and `j` joint accessors on another,
    // all sharing their bytes, and one primitive for every pair: w * j walks
    // over n vertices from a file of a few hundred kilobytes.
    auto shared_pairs = [](int w, int j, std::uint64_t n) {
        Json accessors = Json::array();
        auto add = [&](std::int64_t view, std::int64_t type, const char* kind) {
            Json a = Json::object();
            a.set("bufferView", view);
            a.set("componentType", type);
            a.set("count", static_cast<std::int64_t>(n));
            a.set("type", kind);
            accessors.items().push_back(std::move(a));
        };
        // The order fixes the indices used below: weights take 0 to w - 1, joints w to w + j - 1,
        // and the one accessor for both positions and normals is w + j.
        for (int i = 0; i < w; ++i) add(0, 5126, "VEC4");
        for (int i = 0; i < j; ++i) add(1, 5123, "VEC4");
        add(2, 5126, "VEC3");
        Json primitives = Json::array();
        for (int a = 0; a < w; ++a) {
            for (int b = 0; b < j; ++b) {
                Json attributes = Json::object();
                attributes.set("WEIGHTS_0", a);
                attributes.set("JOINTS_0", w + b);
                attributes.set("POSITION", w + j);
                attributes.set("NORMAL", w + j);
                Json p = Json::object();
                p.set("attributes", std::move(attributes));
                primitives.items().push_back(std::move(p));
            }
        }
        Json mesh = Json::object();
        mesh.set("primitives", std::move(primitives));
        Json d = Json::object();
        // Weights take 16 bytes a vertex, joints 8 and positions 12. The views therefore start at
        // 0, 16n and 24n, and the whole chunk is 36n bytes long.
        d.set("bufferViews", glb_doc(fmt::format(R"([{{"byteOffset": 0}}, {{"byteOffset": {}}}, {{"byteOffset": {}}}])",
                                              16 * n, 24 * n)));
        d.set("accessors", std::move(accessors));
        d.set("meshes", Json(Json::Array{std::move(mesh)}));
        return d;
    };
    // The feet own joint slots 1 and 2. The chunk is all zeros, so the vertices name only joint 0
    // and belong to neither foot.
    const FootGroups feet{{1}, {2}};

    // Nine pairs over six accessors: six reads (no vertex reaches a foot, so
    // positions and normals are never read).
    const std::vector<std::uint8_t> small(36 * 16, 0);
    const Json few = shared_pairs(3, 3, 16);
    auto decoded = decode_bin(few, small);
    ASSERT_TRUE(decoded.has_value()) << decoded.error().describe();
    auto vertices = get_mesh_vertex(*few.find("meshes"), *decoded, {0}, {feet});
    ASSERT_TRUE(vertices.has_value()) << vertices.error().describe();
    // Three weight and three joint accessors are read once each. Reading them anew for each
    // primitive would give 18.
    EXPECT_EQ(decoded->decodes(), 6u);

    // 48 * 48 pairs of 4096 vertices: past the budget, refused before the walk.
    const std::uint64_t n = 4096;
    const std::vector<std::uint8_t> big(36 * n, 0);
    const Json many = shared_pairs(48, 48, n);
    // Keeps the case meaningful: 48 * 48 * 4096 * 4 = 37,748,736 slot reads must stay above the
    // limit. If the limit is raised past that, this line fails rather than the refusal below.
    ASSERT_GT(48 * 48 * n * 4, kMaxVertexSlotReads);
    auto decoded_many = decode_bin(many, big);
    ASSERT_TRUE(decoded_many.has_value()) << decoded_many.error().describe();
    auto refused = get_mesh_vertex(*many.find("meshes"), *decoded_many, {0}, {feet});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ErrorKind::limit_exceeded) << refused.error().describe();
    // Even a refused call may have read each of the 48 + 48 weight and joint accessors at most
    // once.
    EXPECT_LE(decoded_many->decodes(), 96u);
}

}  // namespace
}  // namespace tarvix::importer
