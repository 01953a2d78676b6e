/*
 * Checks the base importer's axis turn, what a fresh importer holds on an empty document, and
 * which image record gets the fake-user flag. result_of turns a JSON text into a parse result and
 * the importer is built from that. Image records are put in by hand before the flagging call, and
 * the flags and the captured log are read back after it.
 */
#include "formats/importer/abstract_base_vrm_importer.h"

#include <gtest/gtest.h>

#include "formats/importer/common/deep.h"
#include "formats/importer/importer_test_util.h"

namespace tarvix::importer {
namespace {

using testing::LogCapture;

// A parse result over `json_text` whose VRM 0.x extension is "extensions" -> "VRM".
ParseResult result_of(std::string_view json_text) {
    ParseResult r("avatar.vrm");
    auto doc = parse_json(json_text);
    EXPECT_TRUE(doc.has_value());
    r.json_dict = std::make_shared<const Json>(std::move(doc).value());
    // The lookup runs on the document already moved into r.json_dict, so the result refers to the
    // copy that r keeps alive. Without the extension the field keeps its default.
    if (const Json* vrm = get(*r.json_dict, {"extensions", "VRM"})) r.vrm0_extension = vrm;
    return r;
}

TEST(AbstractBaseVrmImporter, AxisTurnAndBaseImport) {
    // x is negated and y and z change places: (1, 2, 3) becomes (-1, 3, 2). A fourth component is
    // dropped, and fewer than three give nothing.
    EXPECT_EQ(*AbstractBaseVrmImporter::axis_glb_to_blender({1.0, 2.0, 3.0}), (std::vector<double>{-1.0, 3.0, 2.0}));
    EXPECT_EQ(*AbstractBaseVrmImporter::axis_glb_to_blender({1, 2, 3, 4}), (std::vector<double>{-1, 3, 2}));
    EXPECT_FALSE(AbstractBaseVrmImporter::axis_glb_to_blender({1.0, 2.0}).has_value());

    AbstractBaseVrmImporter base(result_of("{}"));
    EXPECT_TRUE(base.images.empty());
    EXPECT_TRUE(base.bone_names.empty());
    EXPECT_EQ(base.armature, nullptr);
    // Two layers: the outer value says the call succeeded, the inner one is empty because the base
    // yields no object.
    auto imported = base.import_vrm();
    ASSERT_TRUE(imported.has_value());
    EXPECT_FALSE(imported->has_value());
}

TEST(AbstractBaseVrmImporter, ThumbnailMarksOnlyTheImageItNames) {
    struct Case {
        const char* name;
        const char* json;
        bool flagged;
        int warnings;
    };
    // In the flagged case texture 1 leads to textures[1], whose source 2 is the key into images.
    const std::vector<Case> cases = {
        {"the thumbnail's image", R"({"textures": [{}, {"source": 2}], "extensions": {"VRM": {"meta": {"texture": 1}}}})", true, 0},
        {"no VRM 0.x extension", R"({"textures": [{"source": 2}]})", false, 0},
        {"index -1", R"({"textures": [{"source": 2}], "extensions": {"VRM": {"meta": {"texture": -1}}}})", false, 0},
        {"no textures", R"({"extensions": {"VRM": {"meta": {"texture": 0}}}})", false, 0},
        {"textures not a list", R"({"textures": {"a": 1}, "extensions": {"VRM": {"meta": {"texture": 0}}}})", false, 1},
        {"index equal to the count", R"({"textures": [{"source": 2}], "extensions": {"VRM": {"meta": {"texture": 1}}}})", false, 0},
        {"a real index", R"({"textures": [{"source": 2}], "extensions": {"VRM": {"meta": {"texture": 0.0}}}})", false, 0},
        {"an image not held", R"({"textures": [{"source": 0}], "extensions": {"VRM": {"meta": {"texture": 0}}}})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log("drive.importer.abstract_base_vrm_importer");
        AbstractBaseVrmImporter importer(result_of(c.json));
        importer.images[2] = ImageRecord{};
        importer.images[5] = ImageRecord{};
        importer.use_fake_user_for_thumbnail();
        EXPECT_EQ(importer.images[2].use_fake_user, c.flagged);
        EXPECT_FALSE(importer.images[5].use_fake_user);
        // A source that is not held, such as 0, must not create a record during the lookup.
        EXPECT_EQ(importer.images.size(), 2u);
        EXPECT_EQ(log.count("[Warning]json[\"textures\"] is not list"), c.warnings);
    }
}

}  // namespace
}  // namespace tarvix::importer
