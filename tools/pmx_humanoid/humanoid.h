// A humanoid PMX model of our own making: the MMD standard bone names with a
// plausible adult layout (model units, y up, facing -z), skinned foot boxes
// whose soles lie on y = 0, and one record of every other kind, so that a
// saved model exercises every record layout of the format.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "formats/importer/pmx/pmx.h"

namespace tarvix::pmx_tools {

struct HumanoidOptions {
    // Bone names to leave out (the bones below them hang on its parent).
    std::vector<std::string> missing_bones;
    // Sole grid of each foot: columns across x, rows along z (>= 2 each).
    int foot_columns = 5;
    int foot_rows = 9;
    // Extra body vertices (a grid skinned to the upper body), for size.
    std::size_t extra_vertices = 0;
    // Additional UV vectors every vertex carries.
    int additional_uvs = 0;
    // Records of the other kinds (textures, materials, morphs, frames, rigid
    // bodies, joints, IK chains); off gives bones and vertices only.
    bool with_extras = true;
    // Folder the texture paths lie in: the folder the model will be saved
    // to, so that the saved paths come out as "tex\\body.png".
    std::string texture_folder;
};

pmx::Model build_humanoid(const HumanoidOptions& options = {});

// The bone of `name` in `model`, or null.
const pmx::Bone* find_bone(const pmx::Model& model, const std::string& name);

struct WriteOptions {
    bool utf8 = false;
    // 0: the widths the model's counts need; 1, 2 or 4: at least that width
    // for every index kind.
    int index_width = 0;
    int additional_uvs = 0;
};

// Writes `model` with a chosen header, through the unit's own writer. The
// unit's `save` always writes UTF-16LE and minimal widths; this one lets
// tests produce the other encodings and widths.
Result<void> write_model(const std::string& path, const pmx::Model& model, const WriteOptions& options);

}  // namespace tarvix::pmx_tools
