// The skeleton of a PMX avatar: joints in metres, contact points under each
// foot, missing and misordered bones.
#include "formats/importer/parse_pmx.h"

#include <gtest/gtest.h>

#include <optional>

#include "formats/importer/pmx/pmx_test_util.h"
#include "humanoid.h"
#include "formats/importer/importer_test_util.h"

namespace tarvix::importer {
namespace {

using pmx_tools::build_humanoid;
using pmx_tools::HumanoidOptions;

// Turns a model bone into the record's frame: scaled to metres, with z negated because the two
// frames face opposite ways. A name that is not found fails the test and gives the origin, so the
// comparison can still run.
Point3 expected(const pmx::Model& m, const char* name) {
    const pmx::Bone* b = pmx_tools::find_bone(m, name);
    EXPECT_NE(b, nullptr) << name;
    if (b == nullptr) return {};
    return {b->location[0] * pmx::mmd_scale, b->location[1] * pmx::mmd_scale, -static_cast<double>(b->location[2]) * pmx::mmd_scale};
}

void expect_point(const Point3& got, const Point3& want) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12);
}

// Writes the humanoid to a scratch folder of its own and returns the path. The options are copied
// because the texture folder has to point at that new folder.
std::string write_humanoid(const std::string& name, const HumanoidOptions& options, bool utf8, int width = 0) {
    const std::string dir = pmx::test::scratch_dir(name);
    HumanoidOptions o = options;
    o.texture_folder = dir;
    const std::string path = dir + "/avatar.pmx";
    auto r = pmx_tools::write_model(path, build_humanoid(o), {utf8, width, o.additional_uvs});
    EXPECT_TRUE(r.has_value());
    return path;
}

TEST(ParsePmx, JointsInMetresForBothEncodings) {
    const pmx::Model m = build_humanoid();
    // The text encoding must not change the skeleton, so both files are held against the same
    // model in memory.
    for (auto [utf8, width] : {std::pair{false, 0}, std::pair{true, 4}}) {
        SCOPED_TRACE(utf8);
        auto rec = parse_pmx_v1(write_humanoid(utf8 ? "skel_utf8" : "skel_utf16", {}, utf8, width));
        ASSERT_TRUE(rec) << rec.error().describe();
        std::vector<std::string> keys;
        // The order of the entries is part of what is checked, not only which keys exist. The
        // contact points come last.
        for (const SkeletonEntry& e : rec->entries()) keys.push_back(e.key);
        const std::vector<std::string> order{"root",      "left_legs", "right_legs", "left_arms", "right_arms",
                                             "spine",     "chest",     "neck",       "head",      "left_toe",
                                             "right_toe", "left_hand", "right_hand", "foot_vertex_left", "foot_vertex_right"};
        EXPECT_EQ(keys, order);
        expect_point(rec->find("root")->points[0], expected(m, "腰"));
        // Each limb is a chain from the body outwards, so the points have to match by position as
        // well.
        const char* left_legs[] = {"左足", "左ひざ", "左足首"};
        for (int k = 0; k < 3; ++k) expect_point(rec->find("left_legs")->points.at(k), expected(m, left_legs[k]));
        const char* right_arms[] = {"右肩", "右腕", "右ひじ", "右手首"};
        for (int k = 0; k < 4; ++k) expect_point(rec->find("right_arms")->points.at(k), expected(m, right_arms[k]));
        expect_point(rec->find("head")->points[0], expected(m, "頭"));
        expect_point(rec->find("left_hand")->points[0], expected(m, "左中指１"));
        expect_point(rec->find("right_toe")->points[0], expected(m, "右つま先"));
        const auto& chest = rec->find("chest")->points;
        ASSERT_EQ(chest.size(), 2U);
        // The chest holds two points that almost coincide: the second is moved by 8e-11 on each
        // axis, with z in the opposite direction. The tolerance must stay far below that step, or
        // two equal points would pass.
        EXPECT_NEAR(chest[1][0] - chest[0][0], 8e-11, 1e-15);
        EXPECT_NEAR(chest[1][1] - chest[0][1], 8e-11, 1e-15);
        EXPECT_NEAR(chest[1][2] - chest[0][2], -8e-11, 1e-15);
        // The bone at (0, 16.8, 0) in the model is the head at 1.344 m.
        EXPECT_NEAR(rec->find("head")->points[0][1], 1.344, 1e-6);
    }
}

// The six points of one foot lie on its sole (y = 0), within the foot box, in
// the joints' frame: the front three nearer the toe joint than the heel three.
void expect_under_foot(const SkeletonRecord& rec, const char* key, const char* toe_key, double foot_x) {
    const SkeletonEntry* e = rec.find(key);
    ASSERT_NE(e, nullptr) << key;
    ASSERT_EQ(e->points.size(), 6U);
    const double toe_z = rec.find(toe_key)->points[0][2];
    for (const Point3& p : e->points) {
        // The small allowances absorb the rounding of the model's float coordinates. The box is
        // 0.45 units to either side of the foot and runs from -0.7 to 1.9 units along z, all
        // scaled to metres.
        EXPECT_NEAR(p[1], 0.0, 1e-9);
        EXPECT_NEAR(p[0], foot_x, 0.45 * pmx::mmd_scale + 1e-6);
        EXPECT_GE(p[2], -0.7 * pmx::mmd_scale - 1e-6);
        EXPECT_LE(p[2], 1.9 * pmx::mmd_scale + 1e-6);
    }
    // Points 0 to 2 are the front and 3 to 5 the heel, compared in pairs: 0 with 3, 1 with 4, 2
    // with 5.
    for (int k = 0; k < 3; ++k) {
        EXPECT_LT(std::abs(e->points[k][2] - toe_z), std::abs(e->points[k + 3][2] - toe_z)) << key << " point " << k;
        EXPECT_GT(e->points[k][2], e->points[k + 3][2]);  // the toes point to +z in the record
    }
}

TEST(ParsePmx, ContactPointsUnderEachFoot) {
    auto rec = parse_pmx_v1(write_humanoid("feet", {}, false));
    ASSERT_TRUE(rec) << rec.error().describe();
    // The left foot lies on the positive x side, so the two calls differ in the sign of the
    // centre.
    expect_under_foot(*rec, "foot_vertex_left", "left_toe", 0.9 * pmx::mmd_scale);
    expect_under_foot(*rec, "foot_vertex_right", "right_toe", -0.9 * pmx::mmd_scale);
}

TEST(ParsePmx, SmallFeetGiveNoContactPoints) {
    // Too few vertices are no error. The skeleton is still returned, but the two contact keys are
    // left out altogether rather than stored as empty entries.
    HumanoidOptions o;
    o.foot_columns = 4;
    o.foot_rows = 3;  // 24 vertices per foot
    auto rec = parse_pmx_v1(write_humanoid("small_feet", o, false));
    ASSERT_TRUE(rec) << rec.error().describe();
    EXPECT_FALSE(rec->contains("foot_vertex_left"));
    EXPECT_FALSE(rec->contains("foot_vertex_right"));
    EXPECT_TRUE(rec->contains("right_hand"));
}

TEST(ParsePmx, MissingBones) {
    struct Case {
        std::vector<std::string> missing;
        const char* message;
    } cases[] = {
        {{"右ひざ"}, "not contained nodes:['右ひざ']"},
        {{"左ひじ", "首"}, "not contained nodes:['首', '左ひじ']"},
    };
    for (const Case& c : cases) {
        HumanoidOptions o;
        o.missing_bones = c.missing;
        auto rec = extract_pmx_skeleton(build_humanoid(o));
        ASSERT_FALSE(rec);
        EXPECT_EQ(rec.error().message, c.message);
    }
    // Toes and middle fingers may be missing. Their entry then stays in the record with an empty
    // shape, so code that looks up the key still finds it, and the other joints are not affected.
    for (const char* optional : {"左つま先", "右中指１"}) {
        HumanoidOptions o;
        o.missing_bones = {optional};
        auto rec = extract_pmx_skeleton(build_humanoid(o));
        ASSERT_TRUE(rec) << rec.error().describe();
        const char* key = std::string(optional) == "左つま先" ? "left_toe" : "right_hand";
        EXPECT_EQ(rec->find(key)->shape, SkeletonEntry::Shape::empty);
        EXPECT_EQ(rec->find("head")->shape, SkeletonEntry::Shape::point);
    }
}

TEST(ParsePmx, TruncatedModelWithoutItsBonesFails) {
    const std::string path = write_humanoid("cut_bones", {}, false);
    auto full = pmx::test::read_file(path);
    auto model = pmx::load(path);
    // The whole file loads, which shows that the failures below come from the cut alone.
    ASSERT_TRUE(model);
    // Keep about half of the file: the vertices and part of the bones.
    for (std::size_t keep : {full.size() / 2, std::size_t{40}}) {
        pmx::test::write_file(path, {full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep)});
        auto rec = parse_pmx_v1(path);
        ASSERT_FALSE(rec) << keep;
        // The reader does not fail on a short file; the skeleton step then finds required bones
        // missing. Which names are listed depends on the cut, so only the start of the message is
        // compared.
        EXPECT_EQ(rec.error().message.rfind("not contained nodes:['", 0), 0U) << rec.error().message;
    }
}

TEST(ParsePmx, ParentsMustComeEarlier) {
    for (int bad : {0, 1, 5000}) {
        pmx::Model m = build_humanoid();
        const int self = 6;  // 頭
        // Three ways to break the order: the bone is its own parent, its parent is bone 9, which
        // comes later, or the index lies far past the list. Requiring an earlier parent also rules
        // out cycles.
        m.bones[self].parent = bad == 0 ? self : (bad == 1 ? self + 3 : bad);
        auto rec = extract_pmx_skeleton(m);
        ASSERT_FALSE(rec);
        EXPECT_EQ(rec.error().kind, ErrorKind::out_of_range);
    }
    pmx::Model m = build_humanoid();
    m.bones[3].parent = -7;  // any negative parent is a root
    EXPECT_TRUE(extract_pmx_skeleton(m));
}

TEST(ParsePmx, LaterBoneOfTheSameNameWins) {
    pmx::Model m = build_humanoid();
    // A copy, not a pointer: adding to the list may move the bones. Parent 0 keeps the rule that
    // parents come first.
    pmx::Bone second = *pmx_tools::find_bone(m, "頭");
    second.location = {0.0F, 20.0F, 0.0F};
    second.parent = 0;
    m.bones.push_back(second);
    auto rec = extract_pmx_skeleton(m);
    ASSERT_TRUE(rec);
    // The second head at height 20 replaces the one at 16.8, giving 1.6 m instead of 1.344 m.
    EXPECT_NEAR(rec->find("head")->points[0][1], 20.0 * pmx::mmd_scale, 1e-12);
}

// A search that records what it was given and answers with fixed rows.
struct Recorder {
    std::vector<std::vector<std::int64_t>> indices;
    std::vector<double> heights;
    std::vector<Point3> tails;
    bool answer = true;

    // The returned function keeps a pointer to this recorder, so the recorder has to outlive the
    // calls that use it.
    PmxFootSearch search() {
        return [this](std::span<const std::int64_t> idx, std::span<const std::array<float, 3>>,
                      std::span<const std::array<float, 3>>, const Point3& tail,
                      double height) -> Result<std::optional<std::vector<std::array<double, 7>>>> {
            indices.emplace_back(idx.begin(), idx.end());
            heights.push_back(height);
            tails.push_back(tail);
            // An empty optional inside a successful result means that no contact points were
            // found, which is different from an error.
            if (!answer) return std::optional<std::vector<std::array<double, 7>>>{};
            // Six rows, one for each contact point of a foot. The first three numbers are the
            // position that ends up in the record.
            std::vector<std::array<double, 7>> rows(6, {0.1, 0.2, 0.3, -1.0, 0.0, -1.0, 0.0});
            return std::optional(rows);
        };
    }
};

TEST(ParsePmx, FootVerticesFromEveryListedBone) {
    HumanoidOptions o;
    o.with_extras = false;
    pmx::Model m = build_humanoid(o);
    // The index is the distance from the start of the list, worked out anew at each call because
    // the list grows in between.
    const auto bone = [&](const char* name) {
        return static_cast<std::int32_t>(pmx_tools::find_bone(m, name) - m.bones.data());
    };
    // A bone whose name holds the ankle's, and a bone hanging below it.
    pmx::Bone extra;
    extra.name = "左足首D";
    extra.parent = bone("左ひざ");
    m.bones.push_back(extra);
    pmx::Bone below;
    below.name = "飾り";
    // The parent is the last bone at this moment, the one just added, so the new bone hangs below
    // the ankle's namesake.
    below.parent = static_cast<std::int64_t>(m.bones.size() - 1);
    m.bones.push_back(below);
    const auto below_index = static_cast<std::int32_t>(m.bones.size() - 1);

    auto add = [&](std::array<std::int32_t, 4> bones, pmx::Vec4 weights) {
        pmx::Vertex v;
        v.weight.emplace();
        v.weight->type = pmx::BoneWeight::BDEF4;
        for (std::size_t k = 0; k < 4; ++k) v.weight->bones[k] = bones[k];
        v.weight->bone_count = 4;
        v.weight->weights = weights;
        v.weight->weight_count = 4;
        m.vertices.push_back(v);
        return static_cast<std::int64_t>(m.vertices.size() - 1);
    };
    // The toe bone is listed with weight 0. It still brings the vertex into the left foot, because
    // being listed counts, not the weight.
    const std::int64_t zero_weight = add({bone("頭"), bone("左つま先"), bone("首"), bone("首")}, {1, 0, 0, 0});
    // Listed under both ankles, so the vertex belongs to both feet.
    const std::int64_t both = add({bone("左足首"), bone("右足首"), -1, -1}, {0.5F, 0.5F, 0, 0});
    // The first bone is reached only through its parent, the ankle's namesake. The indices 9999
    // and -5 match no bone and must be passed over without an error.
    const std::int64_t deep = add({below_index, 9999, -5, 0}, {1, 0, 0, 0});
    const std::int64_t neither = add({bone("頭"), -1, -1, -1}, {1, 0, 0, 0});

    Recorder rec;
    // Held in an optional so that a second capture can replace it further down.
    std::optional<testing::LogCapture> log(std::in_place, "drive.importer.parse_glb_data");
    auto out = extract_pmx_skeleton(m, rec.search());
    ASSERT_TRUE(out) << out.error().describe();
    // The found rows are reported in the avatar readers' log, as the search
    // gave them (before scaling).
    const std::string indices = "[-1, -1, -1, -1, -1, -1]";
    const std::string rows = "[[0.1, 0.2, 0.3], [0.1, 0.2, 0.3], [0.1, 0.2, 0.3], [0.1, 0.2, 0.3], [0.1, 0.2, 0.3], [0.1, 0.2, 0.3]]";
    // The whole log is compared, so an extra line would fail too. The axis line comes once, before
    // the left and then the right foot.
    EXPECT_EQ(log->lines(), (std::vector<std::string>{
                                "[Info]follow position axis is: x left; y up; z backward(指向身体正前方）",
                                "[Info]found left foot vertex " + indices + ", pos is:" + rows,
                                "[Info]found right foot vertex " + indices + ", pos is:" + rows}));
    // One search for each foot, the left one first. The checks below rely on that order.
    ASSERT_EQ(rec.indices.size(), 2U);
    auto has = [](const std::vector<std::int64_t>& v, std::int64_t i) { return std::find(v.begin(), v.end(), i) != v.end(); };
    EXPECT_TRUE(has(rec.indices[0], zero_weight));
    EXPECT_TRUE(has(rec.indices[0], both));
    EXPECT_TRUE(has(rec.indices[1], both));
    EXPECT_TRUE(has(rec.indices[0], deep));
    EXPECT_FALSE(has(rec.indices[0], neither) || has(rec.indices[1], neither));
    EXPECT_FALSE(has(rec.indices[1], zero_weight));
    // The height runs from the left ankle to the head, in model units.
    EXPECT_NEAR(rec.heights[0], 16.8 - 1.1, 1e-5);
    // Both feet use the height taken from the left ankle, 16.8 - 1.1 = 15.7, so the right ankle
    // plays no part in it.
    EXPECT_EQ(rec.heights[0], rec.heights[1]);
    // Still -0.9, the model's own coordinate: the search works before any scaling to metres.
    EXPECT_NEAR(rec.tails[1][0], -0.9, 1e-6);
    // Rows come back in the record's axes already: only the scale is applied.
    const Point3& p = out->find("foot_vertex_left")->points[0];
    EXPECT_DOUBLE_EQ(p[0], 0.1 * pmx::mmd_scale);
    EXPECT_DOUBLE_EQ(p[1], 0.2 * pmx::mmd_scale);
    // The sign of z stays as the search gave it, so 0.3 becomes 0.024. Negating it as is done for
    // the joints would put the contact points behind the foot.
    EXPECT_DOUBLE_EQ(p[2], 0.3 * pmx::mmd_scale);

    rec.answer = false;
    // The old capture is destroyed and its sink removed before the new one starts with an empty
    // list.
    log.emplace("drive.importer.parse_glb_data");
    auto none = extract_pmx_skeleton(m, rec.search());
    ASSERT_TRUE(none);
    // When the search finds nothing the skeleton is still valid: the key is absent and not even
    // the axis line is logged.
    EXPECT_FALSE(none->contains("foot_vertex_left"));
    EXPECT_TRUE(log->lines().empty());
}

// Errors from opening and reading the file reach the caller with their own kind and message; they
// are not turned into a complaint about missing bones.
TEST(ParsePmx, ReaderFailuresPassThrough) {
    EXPECT_EQ(parse_pmx_v1("/no/such/avatar.pmx").error().kind, ErrorKind::not_found);
    const std::string dir = pmx::test::scratch_dir("not_pmx");
    pmx::test::write_file(dir + "/a.pmx", {'P', 'K', 0, 0});
    EXPECT_EQ(parse_pmx_v1(dir + "/a.pmx").error().message, "File signature is invalid.");
}

}  // namespace
}  // namespace tarvix::importer
