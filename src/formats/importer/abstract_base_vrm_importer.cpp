/*
 * Two helpers for importers: a change of axes for vectors, and a walk through the parsed JSON that
 * marks the thumbnail's record in `images`. The walk changes nothing when a link in the chain is
 * absent or of the wrong type, so `images` must be filled before it is called.
 */
#include "formats/importer/abstract_base_vrm_importer.h"

#include "formats/importer/common/deep.h"
#include "formats/importer/common/logging.h"

namespace tarvix::importer {

// Components after the third are dropped. (1, 2, 3) gives (-1, 3, 2), and applying the function to
// that gives (1, 2, 3) back, so it also converts the other way.
Result<std::vector<double>> AbstractBaseVrmImporter::axis_glb_to_blender(const std::vector<double>& vec3) {
    if (vec3.size() < 3) return Error(ErrorKind::out_of_range, "a vector needs three components");
    return std::vector<double>{-vec3[0], vec3[2], vec3[1]};
}

void AbstractBaseVrmImporter::use_fake_user_for_thumbnail() {
    const Json* index = get(*parse_result.vrm0_extension, {"meta", "texture"});
    if (!index || !index->is_integer()) return;
    const std::int64_t json_texture_index = *index->as_integer();
    const Json& doc = *parse_result.json_dict;
    const Json* textures = doc.find("textures");
    if (textures && !textures->is_array()) {
        abstract_base_vrm_importer_logger().warning("json[\"textures\"] is not list");
        return;
    }
    // A negative index names no texture (glTF indices are never negative).
    if (json_texture_index < 0 || !textures) return;
    const Json* texture = textures->at(json_texture_index);
    if (!texture || !texture->is_object()) return;
    const Json* source = texture->find("source");
    if (!source || !source->is_integer()) return;
    // `images` is keyed by the texture's "source", not by the texture index: if texture 4 has
    // source 2, record 2 is flagged. find is used so that an unknown source does not create a
    // record.
    if (auto it = images.find(*source->as_integer()); it != images.end()) it->second.use_fake_user = true;
}

}  // namespace tarvix::importer
