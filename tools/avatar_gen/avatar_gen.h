// A generated humanoid avatar for tests: a VRM file (GLB) with a skeleton of
// the VRM humanoid bones, a skinned box under each foot (sole facing down,
// weighted to the foot and toes joints) and optional filler vertices.
//
// Frame: glTF, y up, metres. A VRM 0.x avatar faces -z, so its left side lies
// at -x; a VRM 1.0 avatar faces +z, its left at +x. The known geometry comes
// back beside the bytes so tests can compare what the importer extracts. The
// documents are valid glTF: POSITION accessors carry their bounds, a view
// that several vertex accessors share has a byte stride.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/importer/common/json.h"
#include "formats/skeleton_record.h"

namespace tarvix::avatar_gen {

struct AvatarOptions {
    enum class Version { vrm0, vrm1 };
    Version version = Version::vrm0;
    // Interleaved POSITION/NORMAL in one strided view, accessors at offsets
    // inside shared views.
    bool strided = false;
    // Feet skinned by a second skin whose joint order differs from the first.
    bool second_skin_for_feet = false;
    // Each foot's box as two primitives (toe half, heel half) whose vertex
    // numbers both start at 0.
    bool split_feet = false;
    int sole_grid = 10;                // sole vertices per side of each foot
    std::uint32_t filler_vertices = 0; // body vertices weighted to the hips
    std::uint64_t image_bytes = 0;     // an embedded image of this size
    std::set<std::string> omit_bones;  // humanoid bones left out
    double scale = 1.0;                // every length times this
};

struct FootBox {
    tarvix::Point3 min;  // glTF frame
    tarvix::Point3 max;
};

struct GeneratedAvatar {
    std::vector<std::uint8_t> glb;
    std::map<std::string, tarvix::Point3> joints;  // humanoid bone -> global position, glTF frame
    FootBox left_foot;
    FootBox right_foot;
};

GeneratedAvatar make_humanoid(const AvatarOptions& options = {});

// The document and binary chunk of a generated avatar, before packing, for
// tests that damage one part of it.
struct AvatarParts {
    tarvix::importer::Json json;
    std::vector<std::uint8_t> bin;
};
AvatarParts make_humanoid_parts(const AvatarOptions& options, GeneratedAvatar* geometry = nullptr);

}  // namespace tarvix::avatar_gen
