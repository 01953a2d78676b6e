// Gltf2AddonVrmImporter: turns a parsed VRM 0.x avatar into the skeleton
// record: the humanoid joints in metres in the record frame and six contact
// points under each foot.
//
// import_vrm re-reads the file named by the parse result, decodes the
// accessors, reads the humanoid and the foot bones, gathers each foot's
// vertices and searches their contact points. Failures before the foot search
// end the import with their error; a failure inside the foot search is
// reported (see `failure_report`) and leaves the record without foot points.
// One importer serves one import on one thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

    Result<ExtractionResult> import_gltf2_with_indices();
    // The extraction over the file's bytes already in memory.
    Result<ExtractionResult> import_gltf2_with_indices(std::span<const std::uint8_t> file_bytes);
    Result<SkeletonRecord> import_skeleton(std::span<const std::uint8_t> file_bytes);

    std::string temp_object_name();
    bool is_temp_object_name(std::string_view name) const;

    std::string import_id = "_";
    int temp_object_name_count = 0;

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
