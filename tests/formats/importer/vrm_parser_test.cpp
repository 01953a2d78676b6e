/*
 * Checks how a VRM avatar file becomes a ParseResult, and which ill-typed values are tolerated,
 * dropped or refused. JSON literals go through parse_document, which packs them into a GLB on disk
 * and runs VrmParser on it, so file and container reading are exercised as well. The last test
 * covers missing files, the size limit and path cleaning, mostly without the parser.
 */
#include "formats/importer/vrm_parser.h"

#include <gtest/gtest.h>

#include "formats/importer/common/gltf.h"
#include "formats/importer/importer_test_util.h"

namespace tarvix::importer {
namespace {

using testing::LogCapture;
using testing::write_temp_file;

// Malformed JSON returns its own error before a file is written, so a failed result can come from
// the literal as well as from the parser.
Result<ParseResult> parse_document(std::string_view json_text) {
    auto doc = parse_json(json_text);
    if (!doc) return std::move(doc).error();
    const auto path = write_temp_file("doc.vrm", pack_glb(*doc, {}));
    return VrmParser(path, true, true, false).parse();
}

TEST(VrmParser, ChoosesTheGenerationAndFindsTheHips) {
    struct Case {
        const char* name;
        const char* json;
        std::optional<std::int64_t> hips;
        bool vrm0, vrm1, warns;
    };
    // Node values are judged by JSON type: 3.0 is refused although it is whole, while true is
    // taken as 1. In the 0.x list 4 gives way to 7, and the string node, the differently cased
    // name and the bare 3 are skipped.
    const std::vector<Case> cases = {
        {"both extensions: 1.0 wins",
         R"({"extensions": {"VRMC_vrm": {"humanoid": {"humanBones": {"hips": {"node": 0}}}},
                            "VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 5}]}}}})",
         0, false, true, false},
        {"1.0 hips 3.0 is no index", R"({"extensions": {"VRMC_vrm": {"humanoid": {"humanBones": {"hips": {"node": 3.0}}}}}})",
         std::nullopt, false, true, true},
        {"a VRMC_vrm list is passed over",
         R"({"extensions": {"VRMC_vrm": [], "VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 2}]}}}})", 2,
         true, false, false},
        {"0.x: the last hips entry with an integer node wins",
         R"({"extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": 4}, {"bone": "hips", "node": 7},
             {"bone": "hips", "node": "x"}, {"bone": "Hips", "node": 9}, 3]}}}})",
         7, true, false, false},
        {"0.x without humanoid", R"({"extensions": {"VRM": {"specVersion": "0.0"}}})", std::nullopt, true, false, true},
        {"0.x hips node true counts as 1",
         R"({"extensions": {"VRM": {"humanoid": {"humanBones": [{"bone": "hips", "node": true}]}}}})", 1, true, false,
         false},
        {"no extension", R"({"asset": {}})", std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log("drive.importer.vrm_parser");
        auto r = parse_document(c.json);
        ASSERT_TRUE(r.has_value()) << r.error().describe();
        EXPECT_EQ(r->hips_node_index, c.hips);
        // Both pointers are dereferenced in every case, so they must not be null; an extension
        // that is missing or passed over appears as an empty object.
        EXPECT_EQ(!r->vrm0_extension->members().empty(), c.vrm0);
        EXPECT_EQ(!r->vrm1_extension->members().empty(), c.vrm1);
        // Missing hips warn only when an extension was chosen: the case without extensions has no
        // hips either, yet expects no warning.
        EXPECT_EQ(log.count("[Warning]No hips bone index found"), c.warns ? 1 : 0);
        if (c.vrm1) {
            EXPECT_EQ(r->spec_version_number, (std::pair{1, 0}));
            EXPECT_FALSE(r->spec_version_is_stable);
            EXPECT_EQ(r->spec_version_str, "0.0");
        }
    }
    // An absent humanoid only warns, but humanBones of the wrong type fails the whole parse.
    auto not_a_list = parse_document(R"({"extensions": {"VRM": {"humanoid": {"humanBones": {"hips": 1}}}}})");
    ASSERT_FALSE(not_a_list.has_value());
    EXPECT_EQ(not_a_list.error().message, "No human bones");
}

TEST(VrmParser, ExtensionsPointIntoTheResultsOwnDocument) {
    auto r = parse_document(R"({"extensions": {"VRM": {"specVersion": "0.0", "humanoid": {"humanBones": []}}}})");
    ASSERT_TRUE(r.has_value());
    // Compares addresses, not contents, so an equal copy of the extension would fail here.
    EXPECT_EQ(r->vrm0_extension, r->json_dict->find("extensions")->find("VRM"));
    EXPECT_EQ(r->spec_version_str, "0.0");
}

TEST(VrmParser, MaterialPropertiesTakeOnlyFitValues) {
    auto r = parse_document(R"({"materials": [{}, {}, {}],
        "extensions": {"VRM": {"materialProperties": [
            {"name": "skin", "renderQueue": 2450, "keywordMap": {"a": true, "b": 1},
             "floatProperties": {"f": 0.5, "g": 2, "h": "0.5"},
             "vectorProperties": {"v": [1, 0.5, 0, 1], "w": [1, "x"], "e": [], "n": 5},
             "textureProperties": {"t": 3, "u": true, "s": 1.5}},
            {"renderQueue": 2450.0, "shader": 7}]}}})");
    ASSERT_TRUE(r.has_value());
    const auto& m = r->vrm0_material_properties;
    // The list is sized by materials, not by property records: two records still give three
    // entries.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].name, "skin");
    EXPECT_EQ(m[0].render_queue, 2450);
    EXPECT_EQ(m[0].keyword_map, (std::vector<std::pair<std::string, bool>>{{"a", true}}));
    EXPECT_EQ(m[0].float_properties, (std::vector<std::pair<std::string, double>>{{"f", 0.5}, {"g", 2.0}}));
    // One bad element drops the whole vector, so w goes; n is no list. The empty e stays and moves
    // up to index 1.
    ASSERT_EQ(m[0].vector_properties.size(), 2u);
    EXPECT_EQ(m[0].vector_properties[0].second, (std::vector<double>{1.0, 0.5, 0.0, 1.0}));
    EXPECT_EQ(m[0].vector_properties[1].first, "e");
    EXPECT_EQ(m[0].texture_properties, (std::vector<std::pair<std::string, std::int64_t>>{{"t", 3}, {"u", 1}}));
    EXPECT_EQ(m[1].render_queue, std::nullopt);
    EXPECT_EQ(m[1].shader, "VRM_USE_GLTFSHADER");
    EXPECT_EQ(m[2].name, "Undefined") << "a material without a property record gets the fallback";
}

TEST(VrmParser, FailsOnMissingAndOversizedFiles) {
    EXPECT_EQ(VrmParser("/nonexistent/avatar.vrm", true, true, false).parse().error().kind, ErrorKind::not_found);
    const auto path = write_temp_file("big.vrm", std::vector<std::uint8_t>(64, 0));
    auto r = FileSource::open(path, 32);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::limit_exceeded);
    EXPECT_EQ(remove_unsafe_path_chars("a:b/c?.png"), "a_b_c_.png");
    // Control characters are replaced one for one, just like the reserved punctuation.
    EXPECT_EQ(remove_unsafe_path_chars("t\tn\n"), "t_n_");
}

}  // namespace
}  // namespace tarvix::importer
