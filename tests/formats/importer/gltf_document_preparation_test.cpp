/*
 * Checks how the importer edits a glTF document in place: it tags nodes, meshes, materials and
 * images with their indices, adds textures, a sampler and temporary carrier objects, and repairs
 * values it cannot use. Each test parses a JSON text, builds an importer from that document packed
 * as a GLB, then passes the same document to one preparation step and reads the result back by
 * path. The importer holds the counter behind the temporary names, so that count shows how many
 * objects a step has named.
 */
#include <gtest/gtest.h>

#include "formats/importer/importer_test_util.h"

#include "formats/importer/common/deep.h"
#include "formats/importer/common/gltf.h"
#include "formats/importer/gltf2_addon_vrm_importer.h"

namespace tarvix::importer {
namespace {

Json doc(std::string_view text) { return testing::json_of(text); }

Gltf2AddonVrmImporter importer_for(const Json& d) {
    auto parsed = VrmParser("", true, true, false).parse_bytes(pack_glb(d, {}));
    EXPECT_TRUE(parsed.has_value());
    return Gltf2AddonVrmImporter(std::move(parsed).value());
}

TEST(DocumentPreparation, TagsImagesAndTargetNames) {
    // Mixed good and odd entries: extras that is a list, a null node, a boolean mesh, a mesh index
    // written as a float, and target names that are not a list.
    Json d = doc(R"({"nodes": [{"mesh": 0, "extras": [1]}, null, {"mesh": true}, {"mesh": 3.0}],
        "materials": [{}], "meshes": [{"primitives": [{}, {"extras": {"targetNames": "x"}},
                                                      {"extras": {"targetNames": ["a", "b"]}}]},
                                      {"extras": {"targetNames": []}, "primitives": [{"extras": {"targetNames": ["c"]}}]}],
        "images": [{"name": "face"}, {"name": ""}], "textures": [{"source": 0}]})");
    Gltf2AddonVrmImporter importer = importer_for(d);
    importer.prepare_names_images_textures(d);
    // The list in extras gives way to an object, since the tags need keys.
    EXPECT_EQ(to_json_text(*get(d, {"nodes", std::int64_t{0}, "extras"})), R"({"_Nodes": 0, "_Meshes": 0})");
    EXPECT_TRUE(get(d, {"nodes", std::int64_t{1}})->is_null());
    // A boolean passes as a mesh index and keeps its JSON form, while 3.0 below does not count as
    // an integer and leaves only the node tag.
    EXPECT_EQ(to_json_text(*get(d, {"nodes", std::int64_t{2}, "extras"})), R"({"_Nodes": 2, "_Meshes": true})");
    EXPECT_EQ(to_json_text(*get(d, {"nodes", std::int64_t{3}, "extras"})), R"({"_Nodes": 3})");
    EXPECT_EQ(get(d, {"materials", std::int64_t{0}, "extras", "_Materials"})->as_integer(), 0);
    // Names move up from the first primitive that has a list: the one without extras and the one
    // holding "x" are passed over.
    EXPECT_EQ(to_json_text(*get(d, {"meshes", std::int64_t{0}, "extras", "targetNames"})), R"(["a", "b"])");
    // A list already on the mesh wins even when empty, so "c" is not lifted from the primitive.
    EXPECT_EQ(to_json_text(*get(d, {"meshes", std::int64_t{1}, "extras", "targetNames"})), "[]");
    EXPECT_EQ(to_json_text(*d.find("samplers")),
              R"([{"magFilter": 9729, "minFilter": 9729, "wrapS": 10497, "wrapT": 10497}])");
    // Image 0 already has a texture. Image 1 has none, so it gets one that points at the added
    // sampler.
    EXPECT_EQ(to_json_text(*d.find("textures")), R"([{"source": 0}, {"sampler": 0, "source": 1}])");
    EXPECT_EQ(get(d, {"images", std::int64_t{0}, "name"})->text(), "_Image0_face");
    EXPECT_EQ(get(d, {"images", std::int64_t{1}, "name"})->text(), "_Image1_Image_1");

    EXPECT_EQ(importer.temp_object_name(), "_Temp_1_");
    EXPECT_EQ(importer.temp_object_name(), "_Temp_2_");
    EXPECT_TRUE(importer.is_temp_object_name("_Temp_2_"));
    EXPECT_FALSE(importer.is_temp_object_name("Temp_1_"));
}

TEST(DocumentPreparation, CarriersCleanUpAndBoundRepair) {
    Json d = doc(R"({"textures": [{}, 7], "meshes": {"not": "a list"},
        "extensionsRequired": ["VRM", "KHR_other", "VRMC_vrm", "VRM"],
        "accessors": [{"max": [NaN, Infinity, -Infinity, null, "t", 2, 1.5],
                       "min": [NaN, Infinity, -Infinity, null, "t", 2, 1.5]}, {"max": 5, "min": [true]}]})");
    Gltf2AddonVrmImporter importer = importer_for(d);
    ASSERT_TRUE(importer.prepare_carriers_and_repairs(d).has_value());
    const auto& buffers = d.find("buffers")->items();
    ASSERT_EQ(buffers.size(), 4u);
    // The document came without buffers, so all four were added by this step.
    EXPECT_EQ(buffers[0].find("uri")->text().size(), 84u);
    EXPECT_EQ(buffers[1].find("byteLength")->as_integer(), 24);
    // The object that stood under "meshes" is replaced by a list, with the carrier mesh first.
    const Json& carrier = d.find("meshes")->items().at(0);
    // One primitive for each entry of "textures", even for the 7 that is no object. Material 1
    // then points at texture 1.
    ASSERT_EQ(carrier.find("primitives")->items().size(), 2u);
    EXPECT_EQ(get(d, {"materials", std::int64_t{1}, "emissiveTexture", "index"})->as_integer(), 1);
    EXPECT_EQ(importer.temp_object_name_count, 5) << "two materials, the mesh, the node and the scene";
    EXPECT_EQ(d.find("skins"), nullptr) << "the carrier scene holds no hips, so no skin carrier";
    EXPECT_EQ(to_json_text(*d.find("extensionsRequired")), R"(["KHR_other"])");

    const std::string P = "3.4028237e+38", N = "-3.4028237e+38";
    // Infinities keep their sign. NaN, null and text become the bound that excludes nothing: the
    // largest value in "max" and the lowest in "min".
    EXPECT_EQ(to_json_text(*get(d, {"accessors", std::int64_t{0}, "max"})),
              "[" + P + ", " + P + ", " + N + ", " + P + ", " + P + ", 2, 1.5]");
    EXPECT_EQ(to_json_text(*get(d, {"accessors", std::int64_t{0}, "min"})),
              "[" + N + ", " + P + ", " + N + ", " + N + ", " + N + ", 2, 1.5]");
    // A bound that is not a list stays as it is, and so does a boolean inside a list.
    EXPECT_EQ(to_json_text(*get(d, {"accessors", std::int64_t{1}})), R"({"max": 5, "min": [true]})");
}

TEST(DocumentPreparation, ScenesWithRetainedNodesGetASkinCarrier) {
    // The hips are node 1, below node 0 and above node 3. Scene entry 1 is no object, and the
    // scene of node 2 holds no hips.
    Json d = doc(R"({"scenes": [{"nodes": [0]}, 3, {"nodes": [2]}],
        "nodes": [{"children": [1]}, {"children": [3]}, {}, {}],
        "extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 1}]}}}})");
    Gltf2AddonVrmImporter importer = importer_for(d);
    ASSERT_TRUE(importer.prepare_carriers_and_repairs(d).has_value());
    ASSERT_EQ(d.find("skins")->items().size(), 1u);
    // The joints are the hips, then their ancestor 0, then their descendant 3. Only one skin
    // appears because only one scene reaches the hips.
    EXPECT_EQ(to_json_text(*d.find("skins")), R"([{"joints": [1, 0, 3]}])");
    EXPECT_EQ(to_json_text(*get(d, {"scenes", std::int64_t{0}, "nodes"})), "[0, 4]");
    // The new node follows the four existing ones, so it is number 4, and it has the second
    // temporary name because the first was already taken.
    EXPECT_EQ(to_json_text(*get(d, {"nodes", std::int64_t{4}})), R"({"name": "_Temp_2_", "mesh": 0, "skin": 0})");
    EXPECT_EQ(get(d, {"meshes", std::int64_t{0}, "primitives", std::int64_t{0}, "attributes", "NORMAL"}), nullptr);
}

}  // namespace
}  // namespace tarvix::importer
