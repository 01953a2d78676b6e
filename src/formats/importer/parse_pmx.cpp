#include "formats/importer/parse_pmx.h"

#include <algorithm>
#include <string_view>

#include "formats/importer/foot_contact.h"
#include "formats/importer/common/logging.h"
#include "formats/utf8.h"

#include <fmt/format.h>

namespace tarvix::importer {
namespace {

// The bones the record is made of, by their names in the file ("上半身2" ends in
// an ASCII 2; "左中指１" and "右中指１" end in the full-width digit one).
constexpr std::array<std::string_view, 23> bone_names{
    "腰",   "上半身", "上半身2", "首",     "頭",     "左肩",   "左腕",   "左ひじ", "左手首",   "左中指１", "右肩",    "右腕",
    "右ひじ", "右手首", "右中指１", "左足", "左ひざ", "左足首", "左つま先", "右足",   "右ひざ", "右足首", "右つま先"};

// The bones every avatar must have: all but the hand ends and the toes.
constexpr std::array<std::string_view, 19> must_contains{
    "腰",   "上半身", "上半身2", "首",   "頭",     "左肩",   "左腕",   "左ひじ", "左手首", "右肩",
    "右腕", "右ひじ", "右手首",  "左足", "左ひざ", "左足首", "右足",   "右ひざ", "右足首"};

// One node of the bone tree: the bone, its index, its parent and children.
struct Nodes {
    const pmx::Bone* node = nullptr;
    std::size_t node_id = 0;
    const Nodes* parent = nullptr;
    std::vector<const Nodes*> child;

    void add_child(const Nodes* child_node) { child.push_back(child_node); }
};

// The bone `p_idx` and every bone below it, breadth first.
void find_all_child_by_name(const std::vector<Nodes>& all_nodes, std::size_t p_idx, std::vector<char>& result) {
    std::vector<const Nodes*> level{&all_nodes[p_idx]};
    while (!level.empty()) {
        std::vector<const Nodes*> next;
        for (const Nodes* n : level) {
            if (result[n->node_id]) continue;  // reached already from another start bone
            result[n->node_id] = 1;
            next.insert(next.end(), n->child.begin(), n->child.end());
        }
        level = std::move(next);
    }
}

Point3 to_record(const Point3& p) {
    return {p[0] * pmx::mmd_scale, p[1] * pmx::mmd_scale, -p[2] * pmx::mmd_scale};
}

Point3 location_of(const pmx::Bone& b) {
    return {static_cast<double>(b.location[0]), static_cast<double>(b.location[1]), static_cast<double>(b.location[2])};
}

std::string row_list(const std::vector<std::array<double, 7>>& rows, bool index_only) {
    std::string s = "[";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k > 0) s += ", ";
        if (index_only) {
            s += fmt::format("{}", static_cast<std::int64_t>(rows[k][3]));
        } else {
            s += fmt::format("[{}, {}, {}]", rows[k][0], rows[k][1], rows[k][2]);
        }
    }
    return s + "]";
}

}  // namespace

Result<SkeletonRecord> extract_pmx_skeleton(const pmx::Model& model, const PmxFootSearch& foot_search) {
    const auto& bones = model.bones;
    const std::size_t n = bones.size();

    // Target bones: when two bones share a name, the later one wins.
    std::array<std::optional<std::size_t>, bone_names.size()> target_bone{};
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t k = 0; k < bone_names.size(); ++k)
            if (bones[i].name == bone_names[k]) target_bone[k] = i;
    }

    // The bone tree. A parent must come earlier in the list, which keeps the
    // tree free of cycles. `all_nodes` never reallocates once filled.
    std::vector<Nodes> all_nodes(n);
    for (std::size_t i = 0; i < n; ++i) {
        all_nodes[i].node = &bones[i];
        all_nodes[i].node_id = i;
        const std::int64_t parent = bones[i].parent.value_or(-1);
        if (parent < 0) continue;
        if (static_cast<std::uint64_t>(parent) >= i)
            return fail(ErrorKind::out_of_range, "bone {} ({}) has the parent {}, which does not come before it", i,
                        utf8::printable(bones[i].name), parent);
        all_nodes[i].parent = &all_nodes[static_cast<std::size_t>(parent)];
        all_nodes[static_cast<std::size_t>(parent)].add_child(&all_nodes[i]);
    }

    auto index_of = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(bone_names.begin(), bone_names.end(), name) - bone_names.begin());
    };
    std::vector<std::string_view> missing;
    for (std::string_view name : must_contains)
        if (!target_bone[index_of(name)]) missing.push_back(name);
    if (!missing.empty()) {
        std::string list = "[";
        for (std::size_t k = 0; k < missing.size(); ++k) list += fmt::format("{}'{}'", k > 0 ? ", " : "", missing[k]);
        return Error(ErrorKind::not_found, "not contained nodes:" + list + "]");
    }

    auto at = [&](std::string_view name) { return location_of(bones[*target_bone[index_of(name)]]); };
    auto maybe = [&](std::string_view name) -> std::optional<Point3> {
        if (const auto& i = target_bone[index_of(name)]) return location_of(bones[*i]);
        return std::nullopt;
    };

    SkeletonRecord out;
    auto chain = [&](std::string_view key, std::initializer_list<std::string_view> names) {
        std::vector<Point3> points;
        for (std::string_view nm : names) points.push_back(to_record(at(nm)));
        out.set_points(key, std::move(points));
    };
    auto optional_point = [&](std::string_view key, std::string_view name) {
        if (auto p = maybe(name)) {
            out.set_point(key, to_record(*p));
        } else {
            out.set_empty(key);
        }
    };
    out.set_point("root", to_record(at("腰")));
    chain("left_legs", {"左足", "左ひざ", "左足首"});
    chain("right_legs", {"右足", "右ひざ", "右足首"});
    chain("left_arms", {"左肩", "左腕", "左ひじ", "左手首"});
    chain("right_arms", {"右肩", "右腕", "右ひじ", "右手首"});
    out.set_point("spine", to_record(at("上半身")));
    const Point3 chest = at("上半身2");
    out.set_points("chest", {to_record(chest), to_record(copy_pos_with_extra(chest))});
    out.set_point("neck", to_record(at("首")));
    out.set_point("head", to_record(at("頭")));
    optional_point("left_toe", "左つま先");
    optional_point("right_toe", "右つま先");
    optional_point("left_hand", "左中指１");
    optional_point("right_hand", "右中指１");

    const Point3 left_ankle = at("左足首");
    const Point3 right_ankle = at("右足首");
    const double height = at("頭")[1] - left_ankle[1];

    // Foot bones: every bone whose name holds the ankle or toe name, and all
    // bones below them.
    auto foot_set = [&](std::string_view ankle, std::string_view toe) {
        std::vector<char> in(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string& nm = bones[i].name;
            if (nm.find(ankle) != std::string::npos || nm.find(toe) != std::string::npos) find_all_child_by_name(all_nodes, i, in);
        }
        return in;
    };
    const std::vector<char> all_left = foot_set("左足首", "左つま先");
    const std::vector<char> all_right = foot_set("右足首", "右つま先");

    struct Foot {
        std::vector<std::int64_t> idx;
        std::vector<std::array<float, 3>> pos, norm;
    } left, right;
    auto listed = [&](const std::vector<char>& set, const pmx::BoneWeight& w) {
        for (std::int32_t b : w.bone_list())
            if (b >= 0 && static_cast<std::size_t>(b) < n && set[static_cast<std::size_t>(b)]) return true;
        return false;
    };
    for (std::size_t v = 0; v < model.vertices.size(); ++v) {
        const pmx::Vertex& vx = model.vertices[v];
        if (!vx.weight) continue;
        for (auto [set, foot] : {std::pair{&all_left, &left}, std::pair{&all_right, &right}}) {
            if (!listed(*set, *vx.weight)) continue;
            foot->idx.push_back(static_cast<std::int64_t>(v));
            foot->pos.push_back(vx.co);
            foot->norm.push_back(vx.normal);
        }
    }

    const PmxFootSearch& search = foot_search ? foot_search : PmxFootSearch(get_foot_6_points_pmx);
    TARVIX_TRY(auto left_rows, search(left.idx, left.pos, left.norm, left_ankle, height));
    TARVIX_TRY(auto right_rows, search(right.idx, right.pos, right.norm, right_ankle, height));
    if (left_rows && right_rows) {
        // The lines belong to the avatar readers' log, under the GLB reader's
        // logger that the PMX road shares.
        const Logger& log = parse_glb_data_logger();
        log.info("follow position axis is: x left; y up; z backward(指向身体正前方）");
        log.info(fmt::format("found left foot vertex {}, pos is:{}", row_list(*left_rows, true), row_list(*left_rows, false)));
        log.info(fmt::format("found right foot vertex {}, pos is:{}", row_list(*right_rows, true),
                             row_list(*right_rows, false)));
        // The rows already carry the record's axes (z negated), so only the
        // scale is applied: negating z again would mirror the contact points
        // front to back against the joints.
        std::vector<Point3> points;
        for (const auto* rows : {&*left_rows, &*right_rows})
            for (std::size_t k = 0; k < std::min<std::size_t>(6, rows->size()); ++k)
                points.push_back({(*rows)[k][0] * pmx::mmd_scale, (*rows)[k][1] * pmx::mmd_scale, (*rows)[k][2] * pmx::mmd_scale});
        if (points.size() == 12) {
            out.set_points("foot_vertex_left", {points.begin(), points.begin() + 6});
            out.set_points("foot_vertex_right", {points.begin() + 6, points.end()});
        }
    }
    return out;
}

Result<SkeletonRecord> parse_pmx_v1(const std::string& if_name) {
    TARVIX_TRY(pmx::Model model, pmx::load(if_name));
    return extract_pmx_skeleton(model);
}

}  // namespace tarvix::importer
