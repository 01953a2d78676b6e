// VrmParser: reads a VRM avatar file (a GLB whose glTF document carries the
// VRM 0.x extension "VRM" or the VRM 1.0 extension "VRMC_vrm") into a
// ParseResult: the document, the extension found, the hips node and the VRM
// 0.x material properties. A parser serves one file on one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/importer/common/byte_source.h"
#include "formats/importer/common/json.h"
#include "formats/result.h"

namespace tarvix::importer {

// Largest avatar file the readers accept; larger files fail before reading.
inline constexpr std::uintmax_t kMaxAvatarFileBytes = std::uintmax_t{1} << 30;

struct Vrm0MaterialProperty {
    std::string name = "Undefined";
    std::string shader = "VRM_USE_GLTFSHADER";
    std::optional<std::int64_t> render_queue;
    std::vector<std::pair<std::string, bool>> keyword_map;
    std::vector<std::pair<std::string, std::string>> tag_map;
    std::vector<std::pair<std::string, double>> float_properties;
    std::vector<std::pair<std::string, std::vector<double>>> vector_properties;
    std::vector<std::pair<std::string, std::int64_t>> texture_properties;

    // Never fails: a value that is no object gives the fallback record, and
    // members of the wrong kind are dropped.
    static Vrm0MaterialProperty create(const Json* json_dict);
};

struct ImageProperties {
    std::string name;
    std::filesystem::path filepath;
    std::string filetype;
};

struct ParseResult {
    explicit ParseResult(std::filesystem::path path);

    std::filesystem::path filepath;
    // The file's glTF document; the extension pointers below point into it.
    std::shared_ptr<const Json> json_dict;
    std::pair<int, int> spec_version_number{0, 0};
    std::string spec_version_str = "0.0";
    bool spec_version_is_stable = true;
    const Json* vrm0_extension;  // an empty object when absent
    const Json* vrm1_extension;  // an empty object when absent
    std::optional<std::int64_t> hips_node_index;
    std::vector<ImageProperties> image_properties;
    std::vector<Vrm0MaterialProperty> vrm0_material_properties;
    std::vector<std::vector<std::int64_t>> skins_joints_list;
    std::vector<std::int64_t> skins_root_node_list;
    // The file's bytes as the parse found them, and where its BIN chunk lies
    // there: the importer reads the accessors from this same source, so one
    // import opens and reads the file once.
    std::shared_ptr<const ByteSource> source;
    std::uint64_t body_offset = 0;
    std::uint64_t body_size = 0;
};

class VrmParser {
public:
    VrmParser(std::filesystem::path filepath, bool extract_textures_into_folder, bool make_new_texture_folder,
              bool license_validation);

    // Opens the file (refused above kMaxAvatarFileBytes) and reads its header
    // and JSON chunk; fails on an unreadable file, a broken GLB container, or a
    // VRM 0.x "humanBones" that is present but no array ("No human bones"). A
    // missing hips bone is a warning only. The file stays open in the result.
    Result<ParseResult> parse();
    // The same over a file's bytes already in memory (the result keeps a copy).
    Result<ParseResult> parse_bytes(std::span<const std::uint8_t> bytes);

    std::filesystem::path filepath;
    bool extract_textures_into_folder;
    bool make_new_texture_folder;
    bool license_validation;

private:
    Result<ParseResult> parse_source(std::shared_ptr<const ByteSource> source);
    Result<void> vrm_extension_read(ParseResult& parse_result);
    void vrm1_extension_read(ParseResult& parse_result, const Json& vrm1_dict);
    Result<void> vrm0_extension_read(ParseResult& parse_result, const Json& vrm0_dict);
    void material_read(ParseResult& parse_result);
};

// The name with control characters and "*/:<>?\| replaced by "_".
std::string remove_unsafe_path_chars(std::string_view filename);

// A shared empty JSON object.
const Json& empty_json_object();

}  // namespace tarvix::importer
