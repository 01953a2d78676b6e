/*
 * Checks which glTF node indices the importer reports as bones and which nodes it retains for a
 * scene, including the order of both lists. Two tests feed small JSON documents through
 * importer_of and call the index methods directly; the last runs a generated humanoid through the
 * whole skeleton import.
 */
#include <gtest/gtest.h>

#include "avatar_gen/avatar_gen.h"
#include "formats/importer/common/deep.h"
#include "formats/importer/common/gltf.h"
#include "formats/importer/gltf2_addon_vrm_importer.h"

namespace tarvix::importer {
namespace {

using Indices = std::vector<std::int64_t>;

// An importer over the document `json_text`, its extensions and hips read as
// the parser reads them.
Gltf2AddonVrmImporter importer_of(std::string_view json_text) {
    auto doc = parse_json(json_text);
    // EXPECT rather than ASSERT, which needs a function returning void. After a failed parse an
    // empty object is packed, so doc is not dereferenced.
    EXPECT_TRUE(doc.has_value()) << json_text;
    VrmParser parser("", true, true, false);
    const auto glb = pack_glb(doc ? *doc : Json::object(), {});
    auto parsed = parser.parse_bytes(glb);
    EXPECT_TRUE(parsed.has_value());
    return Gltf2AddonVrmImporter(std::move(parsed).value());
}

TEST(VrmBoneNodes, CollectsBoneNodesOfAllThreeSources) {
    auto vrm0 = importer_of(R"({"extensions": {"VRM": {"firstPerson": {"firstPersonBone": 7},
        "humanoid": {"humanBones": [{"bone": "hips", "node": 3}, {"bone": "head", "node": 7}, 4, {"node": -1}]},
        "secondaryAnimation": {"boneGroups": [{"center": 5, "bones": [5, 6, 2.0, null, 8, "x"]}, {"bones": [9]}],
                               "colliderGroups": [{"node": true}]}},
        "VRMC_springBone": {"colliders": [{"node": 9}], "springs": [{"center": 11, "joints": [{"node": 12}, 13]}]}}})");
    // The collider group's node true counts as 1 and comes before the bone groups' 5. The float
    // 2.0, null, the string and the bare 4 are dropped, -1 is kept, and the repeated 7 stays at
    // its first place.
    EXPECT_EQ(vrm0.find_vrm0_bone_node_indices(), (Indices{7, 3, -1, 1, 5, 6, 8, 9}));
    EXPECT_EQ(vrm0.find_spring_bone1_bone_node_indices(), (Indices{9, 11, 12}));
    // The 0.x indices come first; 9 occurs in both lists and is not added again, so the springs
    // contribute 11 and 12.
    EXPECT_EQ(vrm0.find_vrm_bone_node_indices(), (Indices{7, 3, -1, 1, 5, 6, 8, 9, 11, 12}));

    auto vrm1 = importer_of(R"({"extensions": {"VRMC_vrm": {"humanoid": {"humanBones": {"spine": {"node": 4},
        "hips": {"node": 3}, "head": 5}}}, "VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 8}]}},
        "VRMC_springBone": []}})");
    EXPECT_EQ(vrm1.find_vrm_bone_node_indices(), (Indices{4, 3})) << "document order; 0.x ignored beside 1.0";
    EXPECT_TRUE(importer_of("{}").find_vrm_bone_node_indices().empty());
}

TEST(VrmBoneNodes, RetainedNodesFollowTheHipsTree) {
    struct Case {
        const char* name;
        const char* json;
        Indices expected;
    };
    // In the worked example 1, 2 and 5 are humanoid bones, 0 is the scene root above them, and 7
    // and 8 form a branch without meshes. Mesh node 3 comes last, while its child 4 and the mesh
    // leaf 6 are left out. In the skin case joint 9 names no node and is absent. Under the mesh
    // root, 2 is kept as a child of the hips, but their sibling 3 is not.
    const std::vector<Case> cases = {
        {"worked example",
         R"({"scenes": [{"nodes": [0]}], "nodes": [{"children": [1, 6]}, {"children": [2]}, {"children": [3, 7]},
             {"mesh": 0, "children": [4]}, {"children": [5]}, {}, {"mesh": 1}, {"children": [8]}, {}],
             "extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 1}, {"bone": "spine", "node": 2},
                                                                {"bone": "neck", "node": 5}]}}}})",
         {1, 2, 5, 0, 7, 8, 3}},
        {"a cycle ends the walks",
         R"({"scenes": [{"nodes": [0]}], "nodes": [{"children": [1]}, {"children": [0, 1]}],
             "extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 1}]}}}})",
         {1, 0}},
        {"skins add their joints inside the tree",
         R"({"scenes": [{"nodes": [0]}], "nodes": [{"children": [1, 2]}, {"children": [3]}, {"mesh": 0, "skin": 0}, {}],
             "skins": [{"skeleton": 1, "joints": [1, 3, 9]}],
             "extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 1}]}}}})",
         {1, 0, 3}},
        {"a mesh root is kept but not entered",
         R"({"scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0, "children": [1, 3]}, {"children": [2]}, {}, {}],
             "extensions": {"VRMC_vrm": {"humanoid": {"humanBones": {"hips": {"node": 1}}}}}})",
         {1, 0, 2}},
        {"no hips in the scene", R"({"scenes": [{"nodes": [0]}], "nodes": [{}]})", {}},
        {"scene without nodes",
         R"({"scenes": [{}], "nodes": [{}], "extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 0}]}}}})",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto importer = importer_of(c.json);
        // The reference points into the importer's own document, so the importer must outlive it.
        // The dereference needs a first scene, which each case supplies, even those expecting an
        // empty list.
        const Json& scene = *get(*importer.parse_result.json_dict, {"scenes", std::int64_t{0}});
        auto retained = importer.find_retain_node_indices(scene);
        ASSERT_TRUE(retained.has_value()) << retained.error().describe();
        EXPECT_EQ(*retained, c.expected);
    }
}

TEST(VrmBoneNodes, ADocumentWithoutSkinsReadsJointsAgainstItsRetainedNodes) {
    // The generator's joint slots follow its bone order, which is also the
    // order of the retained nodes (the humanoid bones come first).
    avatar_gen::AvatarParts parts = avatar_gen::make_humanoid_parts({});
    auto& members = parts.json.members();
    // Both ends of the link are removed: the skins array here and each node's skin index below,
    // which would otherwise refer to a missing entry.
    std::erase_if(members, [](const JsonMember& m) { return m.key == "skins"; });
    for (Json& node : parts.json.find("nodes")->items()) {
        std::erase_if(node.members(), [](const JsonMember& m) { return m.key == "skin"; });
    }
    auto record = import_vrm_skeleton_bytes(pack_glb(parts.json, parts.bin));
    ASSERT_TRUE(record.has_value()) << record.error().describe();
    // Only the presence of the two keys is checked, not their values.
    EXPECT_TRUE(record->contains("foot_vertex_left"));
    EXPECT_TRUE(record->contains("foot_vertex_right"));
}

}  // namespace
}  // namespace tarvix::importer
