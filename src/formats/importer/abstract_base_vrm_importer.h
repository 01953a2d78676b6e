// AbstractBaseVrmImporter: the common base of the VRM avatar importers. It
// holds the parse result of one VRM file; a concrete importer overrides
// import_vrm. One importer serves one import on one thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "formats/importer/vrm_parser.h"
#include "formats/result.h"
#include "formats/skeleton_record.h"

namespace tarvix::importer {

struct ImageRecord {
    bool use_fake_user = false;
};

class AbstractBaseVrmImporter {
public:
    explicit AbstractBaseVrmImporter(ParseResult result) : parse_result(std::move(result)) {}
    virtual ~AbstractBaseVrmImporter() = default;

    // The base imports nothing and gives no record.
    virtual Result<std::optional<SkeletonRecord>> import_vrm() { return std::optional<SkeletonRecord>(); }

    // glTF (x, y, z) -> (-x, z, y); fails on fewer than three components.
    static Result<std::vector<double>> axis_glb_to_blender(const std::vector<double>& vec3);

    // Flags the image record of the VRM 0.x thumbnail ("meta" -> "texture"),
    // when the file names one that `images` holds.
    void use_fake_user_for_thumbnail();

    ParseResult parse_result;
    std::map<std::int64_t, ImageRecord> images;
    // The remaining fields of an imported model; nothing here fills them.
    std::map<std::string, std::int64_t> meshes;
    std::map<std::string, std::int64_t> bone_names;
    std::map<std::string, std::int64_t> materials;
    std::map<std::string, std::int64_t> bone_child_object_world_matrices;
    const void* armature = nullptr;
    const void* primitive_obj_dict = nullptr;
    const void* mesh_joined_objects = nullptr;
};

}  // namespace tarvix::importer
