/*
 * Builds the skeleton record from a parsed avatar in two stages. import_gltf2_with_indices reworks
 * a copy of the JSON, decodes the accessors, reads the humanoid bones and searches the contact
 * points of both feet, all in glTF axes. import_skeleton then turns joints and foot points into
 * the record frame and fills the record, failing on a required joint that is missing. import_vrm
 * and the two free functions are thin entries into that second stage, so a new output belongs
 * there.
 */
#include "formats/importer/gltf2_addon_vrm_importer.h"

#include <cstdio>

#include "formats/importer/common/gltf.h"
#include "formats/importer/common/logging.h"

namespace tarvix::importer {
namespace {

// A half turn about the y axis, so handedness is kept: (1, 2, 3) becomes (-1, 2, -3). It is its
// own inverse; applying it twice to a point would undo it.
Point3 swap_axis(const Point3& p) { return {-p[0], p[1], -p[2]}; }

void report_to_stderr(const Error& e) {
    std::fprintf(stderr, "foot contact search failed: %s: %s\n", std::string(to_string(e.kind)).c_str(),
                 e.describe().c_str());
}

// Slot 3 of a row is the vertex number held as a float, hence the cast; a synthesized centre
// prints as -1. Positions are printed in the table's axes, before import_skeleton negates x and z.
std::string foot_log_line(std::string_view side, const FootTable& rows) {
    std::string indices, positions;
    for (const FootPoint& r : rows) {
        if (!indices.empty()) indices += ", ";
        if (!positions.empty()) positions += ", ";
        indices += fmt::format("{}", static_cast<std::int64_t>(r[3]));
        positions += fmt::format("[{}, {}, {}]", r[0], r[1], r[2]);
    }
    return fmt::format("found {} foot vertex [{}], pos is:[{}]", side, indices, positions);
}

Error missing_bone(std::string_view bone) {
    return Error(ErrorKind::not_found, fmt::format("humanoid bone not found: {}", bone));
}

}  // namespace

// The counter is raised before it is used, so with the import id "_" the first name is "_Temp_1_".
// The prefix must stay the same as the one is_temp_object_name tests.
std::string Gltf2AddonVrmImporter::temp_object_name() {
    ++temp_object_name_count;
    return fmt::format("{}Temp_{}_", import_id, temp_object_name_count);
}

// substr stops at the end of a shorter name, which then compares unequal. Only the prefix is
// tested, not the number after it.
bool Gltf2AddonVrmImporter::is_temp_object_name(std::string_view name) const {
    const std::string prefix = import_id + "Temp_";
    return name.substr(0, prefix.size()) == prefix;
}

Result<ExtractionResult> Gltf2AddonVrmImporter::import_gltf2_with_indices() {
    if (!parse_result.source) return Error(ErrorKind::invalid_argument, "the parse result holds no file");
    // The pass reworks a document of its own; the parse result's stays as read.
    Json json_dict = *parse_result.json_dict;
    // Has to come before the carriers: it may add textures for unused images, and the texture
    // carrier makes one triangle for each texture present.
    prepare_names_images_textures(json_dict);
    TARVIX_TRY_VOID(prepare_carriers_and_repairs(json_dict));
    TARVIX_TRY(const DecodedAccessors decoded_accessor,
               decode_bin(json_dict, BinaryChunk{parse_result.source, parse_result.body_offset, parse_result.body_size}));

    ExtractionResult result;
    TARVIX_TRY(result.human_bone_info, get_human_bones(json_dict));
    const std::array<FootNodes, 2> foot_nodes = get_foot_bones(result.human_bone_info);

    // The foot search: its failures are reported and leave the feet without
    // contact points; the bones stand.
    auto foot_search = [&]() -> Result<void> {
        static const Json no_nodes = Json::array();
        const Json* skins = json_dict.find("skins");
        if (!skins) return Error(ErrorKind::not_found, "the document has no skins");
        const Json* nodes_found = json_dict.find("nodes");
        const Json& nodes = nodes_found ? *nodes_found : no_nodes;
        TARVIX_TRY(const std::vector<SkinMap> skin_data, parse_skin_data(*skins, nodes));
        if (skin_data.empty()) return Error(ErrorKind::not_found, "the document's skin list is empty");

        const std::size_t node_count = nodes.is_array() ? nodes.items().size() : 0;
        // Takes the pair by value, so foot_nodes stays as read. With 50 nodes, 49 passes and 50 is
        // logged and becomes -1, the same mark as any negative index that passes through.
        auto in_range = [&](FootNodes pair) {
            for (std::int64_t& index : pair) {
                if (index >= 0 && static_cast<std::uint64_t>(index) >= node_count) {
                    parse_glb_data_logger().error("node out of range!!!!");
                    index = -1;
                }
            }
            return pair;
        };
        const FootNodes left_nodes = in_range(foot_nodes[0]);
        const FootNodes right_nodes = in_range(foot_nodes[1]);
        // One entry is pushed per skin of skin_data in its order, so a position means the same
        // skin in both lists.
        std::vector<FootGroups> skin_groups;
        for (const SkinMap& node_vertex_group : skin_data) {
            skin_groups.push_back(FootGroups{get_group_ids(left_nodes, nodes, node_vertex_group),
                                             get_group_ids(right_nodes, nodes, node_vertex_group)});
        }
        static const Json no_meshes = Json::array();
        const Json* meshes = json_dict.find("meshes");
        TARVIX_TRY(const FootVertices vertices, get_mesh_vertex(meshes ? *meshes : no_meshes, decoded_accessor,
                                                                mesh_skin_indices(json_dict), skin_groups));

        const HumanBone* head = result.human_bone_info.find("head");
        const HumanBone* left_foot = result.human_bone_info.find("leftFoot");
        const HumanBone* right_foot = result.human_bone_info.find("rightFoot");
        // Both feet share this height, measured from the left foot: a head at y = 1.4 and a foot
        // at 0.08 give 1.32. Without either bone it is 1.5.
        const double height = (head ? head->head[1] : 1.5) - (left_foot ? left_foot->head[1] : 0.0);
        auto tail_of = [](const HumanBone* b) { return b ? std::optional<Point3>(b->tail) : std::nullopt; };

        // If the left search succeeds and the right one fails, left_select stays filled. Readers
        // must therefore test both, as import_skeleton does.
        TARVIX_TRY(result.left_select, get_foot_6_points_vrm(vertices.left, tail_of(left_foot), height));
        TARVIX_TRY(result.right_select, get_foot_6_points_vrm(vertices.right, tail_of(right_foot), height));
        return ok();
    };
    if (auto searched = foot_search(); !searched) {
        // A file that changed under the import is no avatar to report feet of.
        if (searched.error().kind == ErrorKind::io) return std::move(searched).error();
        (failure_report ? failure_report : report_to_stderr)(searched.error());
    }
    return result;
}

Result<SkeletonRecord> Gltf2AddonVrmImporter::import_skeleton() {
    TARVIX_TRY(ExtractionResult extracted, import_gltf2_with_indices());
    HumanBoneRecord& bones = extracted.human_bone_info;
    // Done in place before any lookup, so each position read from `bones` below is already in the
    // record frame. The foot rows are not part of this and are turned separately.
    for (auto& [name, bone] : bones.entries()) {
        bone.head = swap_axis(bone.head);
        bone.tail = swap_axis(bone.tail);
    }

    std::vector<Point3> foot_vertex;
    if (extracted.left_select && extracted.right_select) {
        const Logger& log = gltf2_addon_vrm_importer_logger();
        log.info("follow position axis is: x right; y up; z forward");
        log.info(foot_log_line("left", *extracted.left_select));
        log.info(foot_log_line("right", *extracted.right_select));
        for (const FootTable* rows : {&*extracted.left_select, &*extracted.right_select}) {
            // The search can return twelve rows in its fallback. Taking six at most keeps the left
            // foot at places 0 to 5 and the right at 6 to 11, which the split at the end relies
            // on.
            for (std::size_t i = 0; i < 6 && i < rows->size(); ++i) {
                const FootPoint& r = (*rows)[i];
                foot_vertex.push_back({-static_cast<double>(r[0]), static_cast<double>(r[1]), -static_cast<double>(r[2])});
            }
        }
    }

    // A joint is the head of its bone. The error names the bone, and TARVIX_TRY at the call sites
    // ends the import with it, which makes each bone looked up this way a required one.
    auto joint = [&](std::string_view bone) -> Result<Point3> {
        const HumanBone* b = bones.find(bone);
        if (!b) return missing_bone(bone);
        return b->head;
    };
    SkeletonRecord record;
    TARVIX_TRY(const Point3 hips, joint("hips"));
    record.set_point("root", hips);
    for (const auto& [key, side] : {std::pair{"left_legs", "left"}, std::pair{"right_legs", "right"}}) {
        std::vector<Point3> legs;
        // The parts are joined to the side, as in "leftUpperLeg", and pushed from the hip down to
        // the foot.
        for (std::string_view part : {"UpperLeg", "LowerLeg", "Foot"}) {
            TARVIX_TRY(const Point3 p, joint(fmt::format("{}{}", side, part)));
            legs.push_back(p);
        }
        record.set_points(key, std::move(legs));
    }
    for (std::string_view bone : {"spine", "neck", "head"}) {
        TARVIX_TRY(const Point3 p, joint(bone));
        record.set_point(bone, p);
    }
    for (const auto& [key, bone] : {std::pair{"left_toe", "leftToes"}, std::pair{"right_toe", "rightToes"}}) {
        if (const HumanBone* b = bones.find(bone)) {
            record.set_point(key, b->head);
        } else {
            // Toes are optional: the key is still written, but as empty.
            record.set_empty(key);
        }
    }
    // The hand point comes from the first joint of the middle finger. The hand bone itself goes
    // into the arm list as its fourth point.
    TARVIX_TRY(const Point3 left_hand, joint("leftMiddleProximal"));
    record.set_point("left_hand", left_hand);
    TARVIX_TRY(const Point3 right_hand, joint("rightMiddleProximal"));
    record.set_point("right_hand", right_hand);

    TARVIX_TRY(const Point3 chest, joint("chest"));
    const HumanBone* upper_chest = bones.find("upperChest");
    // The chest entry holds two points in either case; without an upper chest the second is
    // derived from the first.
    record.set_points("chest", {chest, upper_chest ? upper_chest->head : copy_pos_with_extra(chest)});

    for (const auto& [key, side] : {std::pair{"left_arms", "left"}, std::pair{"right_arms", "right"}}) {
        std::array<std::optional<Point3>, 4> arm;
        std::size_t i = 0;
        for (std::string_view part : {"Shoulder", "UpperArm", "LowerArm", "Hand"}) {
            if (const HumanBone* b = bones.find(fmt::format("{}{}", side, part))) arm[i] = b->head;
            // Advances for a missing bone too, so each slot keeps its meaning: 0 shoulder, 1 upper
            // arm, 2 lower arm, 3 hand.
            ++i;
        }
        // Only the two ends of the arm can be filled in, each from its inner neighbour.
        if (!arm[0] && arm[1]) arm[0] = copy_pos_with_extra(*arm[1]);
        if (!arm[3] && arm[2]) arm[3] = copy_pos_with_extra(*arm[2]);
        // A missing upper arm or elbow has no neighbour to stand in for it, and
        // the record's consumer cannot take an arm with a gap.
        static constexpr std::string_view kParts[] = {"UpperArm", "UpperArm", "LowerArm", "LowerArm"};
        std::vector<Point3> points;
        for (std::size_t k = 0; k < 4; ++k) {
            // An end slot still empty here means its neighbour is missing as well, so the
            // neighbour is reported: with neither left shoulder nor left upper arm, the error
            // names leftUpperArm.
            if (!arm[k]) return missing_bone(fmt::format("{}{}", side, kParts[k]));
            points.push_back(*arm[k]);
        }
        record.set_points(key, std::move(points));
    }
    // Twelve points exist only when both feet gave at least six rows; otherwise neither key is
    // set.
    if (foot_vertex.size() == 12) {
        record.set_points("foot_vertex_left", {foot_vertex.begin(), foot_vertex.begin() + 6});
        record.set_points("foot_vertex_right", {foot_vertex.begin() + 6, foot_vertex.end()});
    }
    return record;
}

Result<std::optional<SkeletonRecord>> Gltf2AddonVrmImporter::import_vrm() {
    TARVIX_TRY(SkeletonRecord record, import_skeleton());
    return std::optional<SkeletonRecord>(std::move(record));
}

Result<SkeletonRecord> import_vrm_skeleton(const std::filesystem::path& path) {
    VrmParser parser(path, true, true, false);
    TARVIX_TRY(ParseResult parsed, parser.parse());
    Gltf2AddonVrmImporter importer(std::move(parsed));
    return importer.import_skeleton();
}

Result<SkeletonRecord> import_vrm_skeleton_bytes(std::span<const std::uint8_t> file_bytes,
                                                 std::function<void(const Error&)> failure_report) {
    VrmParser parser("", true, true, false);
    TARVIX_TRY(ParseResult parsed, parser.parse_bytes(file_bytes));
    Gltf2AddonVrmImporter importer(std::move(parsed));
    // Must be set before import_skeleton runs, since the foot search reads it there. An empty
    // function leaves the standard error stream as the target.
    importer.failure_report = std::move(failure_report);
    return importer.import_skeleton();
}

}  // namespace tarvix::importer
