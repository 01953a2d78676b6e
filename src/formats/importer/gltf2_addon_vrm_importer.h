// Gltf2AddonVrmImporter: turns a parsed VRM 0.x avatar into the skeleton
// record: the humanoid joints in metres in the record frame and six contact
// points under each foot.
//
// import_vrm reworks a copy of the parsed document, decodes the accessors
// (reading them from the file the parse opened), reads the humanoid and the
// foot bones, gathers each foot's vertices and searches their contact points.
// Failures before the foot search end the import with their error, and so
// does a file that can no longer be read; any other failure inside the foot
// search is reported (see `failure_report`) and leaves the record without
// foot points.
// One importer serves one import on one thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "formats/importer/abstract_base_vrm_importer.h"
#include "formats/importer/foot_contact.h"
#include "formats/importer/parse_glb_data.h"

namespace tarvix::importer {

struct ExtractionResult {
    HumanBoneRecord human_bone_info;
    std::optional<FootTable> left_select;
    std::optional<FootTable> right_select;
};

class Gltf2AddonVrmImporter : public AbstractBaseVrmImporter {
public:
    explicit Gltf2AddonVrmImporter(ParseResult result) : AbstractBaseVrmImporter(std::move(result)) {}

    // The skeleton record (always a value when the import succeeds).
    Result<std::optional<SkeletonRecord>> import_vrm() override;
    Result<SkeletonRecord> import_skeleton();

    // Works on a copy of the parse result's document and reads the binary
    // chunk's accessors from the parse result's source: the file is not read
    // a second time.
    Result<ExtractionResult> import_gltf2_with_indices();

    // Node indices the VRM data names as bones, without repeats, in the order
    // VRM 0.x, VRM 1.0, spring bones; no range test.
    std::vector<std::int64_t> find_vrm0_bone_node_indices() const;
    std::vector<std::int64_t> find_vrm1_bone_node_indices() const;
    std::vector<std::int64_t> find_spring_bone1_bone_node_indices() const;
    std::vector<std::int64_t> find_vrm_bone_node_indices() const;

    // The nodes of `scene_dict`'s hips tree that the import keeps: the VRM
    // bones, the tree's root, the skins' skeletons and joints, what lies below
    // them outside mesh nodes, and the middle nodes of bone chains below mesh
    // nodes. Empty when no root's tree holds the hips. Fails only when a
    // hostile hierarchy would exceed the walk's budget.
    Result<std::vector<std::int64_t>> find_retain_node_indices(const Json& scene_dict) const;
    // The path lists found below `bone_node_index` on the way to a bone.
    // `steps_left`, when given, is the walk budget shared with the caller.
    static Result<std::vector<std::int64_t>> find_middle_bone_indices(
        const std::vector<const Json*>& node_dicts, const std::unordered_set<std::int64_t>& bone_node_indices,
        std::int64_t bone_node_index, std::vector<std::int64_t> middle_bone_node_indices,
        std::uint64_t* steps_left = nullptr);

    // The rework of the pass's own copy of the document before extraction:
    // index tags in "extras", a sampler and texture for every image no texture
    // uses, image names, mesh morph target names ...
    void prepare_names_images_textures(Json& json_dict);
    // ... then the texture carrier (one triangle per texture), a skin carrier
    // per scene with retained nodes, the VRM names out of
    // "extensionsRequired" and finite accessor bounds.
    Result<void> prepare_carriers_and_repairs(Json& json_dict);

    std::string temp_object_name();
    bool is_temp_object_name(std::string_view name) const;

    std::string import_id = "_";
    int temp_object_name_count = 0;

    // Steps the retained node selections of this importer may still take
    // together (a valid document needs a few per node).
    mutable std::optional<std::uint64_t> retain_steps_left;
    // The parse result's node and skin tables and bone list, read once for
    // all scenes (the parse result does not change).
    struct RetainTables {
        bool has_nodes = false;
        std::vector<const Json*> node_dicts;
        std::vector<const Json*> skin_dicts;
        std::vector<std::int64_t> vrm_bones;
    };
    mutable std::optional<RetainTables> retain_tables;

    // Receives the report of a failed foot search; writes it to the standard
    // error stream unless replaced.
    std::function<void(const Error&)> failure_report;
};

// The whole VRM import: parse the file at `path` and extract its skeleton.
Result<SkeletonRecord> import_vrm_skeleton(const std::filesystem::path& path);
// The same over a file's bytes; `failure_report` as the importer's.
Result<SkeletonRecord> import_vrm_skeleton_bytes(std::span<const std::uint8_t> file_bytes,
                                                 std::function<void(const Error&)> failure_report = {});

}  // namespace tarvix::importer
