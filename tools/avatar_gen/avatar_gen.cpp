/*
 * Builds a small skinned humanoid in memory as a glTF document plus its binary chunk, and can pack
 * both into a GLB. A fixed bone table is filtered, scaled and turned into nodes and skins. Foot
 * boxes and optional filler are then made as vertices, which Builder appends to one byte buffer
 * while recording the views and accessors that describe it. Node, mesh, skin, view and accessor
 * numbers are positions in arrays, so the order in which things are appended is part of the
 * result. The buffer's length and the view and accessor lists go into the document after the last
 * append.
 */
#include "avatar_gen.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "formats/importer/common/gl.h"
#include "formats/importer/common/gltf.h"

namespace tarvix::avatar_gen {
namespace {

using importer::Json;
using importer::JsonMember;

// Appends the members in the order given and does not look for a repeated key, so callers must
// pass each key once.
Json obj(std::initializer_list<std::pair<const char*, Json>> members) {
    Json o = Json::object();
    for (const auto& [k, v] : members) o.members().push_back(JsonMember{k, v});
    return o;
}

// One row of the skeleton table. Parents are named rather than numbered, so a row still makes
// sense when the bones around it are left out.
struct Bone {
    const char* name;
    const char* parent;  // humanoid parent, or nullptr for the hips
    Point3 position;     // global, metres, before scaling
};

// Left side at -x: the avatar faces -z.
const Bone kBones[] = {
    {"hips", nullptr, {0.0, 0.90, 0.0}},
    {"spine", "hips", {0.0, 1.00, 0.0}},
    {"chest", "spine", {0.0, 1.15, 0.0}},
    {"upperChest", "chest", {0.0, 1.28, 0.0}},
    {"neck", "upperChest", {0.0, 1.42, 0.0}},
    {"head", "neck", {0.0, 1.52, 0.0}},
    {"leftUpperLeg", "hips", {-0.09, 0.85, 0.0}},
    {"leftLowerLeg", "leftUpperLeg", {-0.09, 0.47, 0.01}},
    {"leftFoot", "leftLowerLeg", {-0.09, 0.08, 0.02}},
    {"leftToes", "leftFoot", {-0.09, 0.02, -0.09}},
    {"rightUpperLeg", "hips", {0.09, 0.85, 0.0}},
    {"rightLowerLeg", "rightUpperLeg", {0.09, 0.47, 0.01}},
    {"rightFoot", "rightLowerLeg", {0.09, 0.08, 0.02}},
    {"rightToes", "rightFoot", {0.09, 0.02, -0.09}},
    {"leftShoulder", "upperChest", {-0.04, 1.38, 0.0}},
    {"leftUpperArm", "leftShoulder", {-0.15, 1.38, 0.0}},
    {"leftLowerArm", "leftUpperArm", {-0.40, 1.38, 0.0}},
    {"leftHand", "leftLowerArm", {-0.63, 1.38, 0.0}},
    {"leftMiddleProximal", "leftHand", {-0.71, 1.38, 0.0}},
    {"rightShoulder", "upperChest", {0.04, 1.38, 0.0}},
    {"rightUpperArm", "rightShoulder", {0.15, 1.38, 0.0}},
    {"rightLowerArm", "rightUpperArm", {0.40, 1.38, 0.0}},
    {"rightHand", "rightLowerArm", {0.63, 1.38, 0.0}},
    {"rightMiddleProximal", "rightHand", {0.71, 1.38, 0.0}},
};

// A vertex before it is written out. The joints are slots in a skin's joint list, not node
// numbers, so they hold only for the skin that the mesh node uses.
struct Vertex {
    float position[3];
    float normal[3];
    std::uint16_t joints[4];
    float weights[4];
};

// Collects the binary chunk together with the views and accessors that point into it. Everything
// is only ever appended, so a returned number stays valid while more is added.
class Builder {
public:
    Json buffer_views = Json::array();
    Json accessors = Json::array();
    std::vector<std::uint8_t> bin;

    // Fills up with zero bytes to the next multiple of 4. The padding lies outside the byteLength
    // of the view before it.
    void align() {
        while (bin.size() % 4 != 0) bin.push_back(0);
    }
    // Copies the bytes to the end of the chunk and returns the number of the new view. A stride of
    // 0 means tightly packed and writes no byteStride.
    std::int64_t add_view(const void* data, std::size_t size, std::int64_t stride = 0) {
        align();
        // Read after align(), or the offset would point at the padding instead of the data.
        const std::size_t at = bin.size();
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        bin.insert(bin.end(), bytes, bytes + size);
        Json view = obj({{"buffer", 0}, {"byteOffset", static_cast<std::int64_t>(at)},
                         {"byteLength", static_cast<std::int64_t>(size)}});
        if (stride) view.set("byteStride", stride);
        buffer_views.items().push_back(std::move(view));
        return static_cast<std::int64_t>(buffer_views.items().size() - 1);
    }
    // The count is in elements, not bytes: ten VEC3 positions are 10, not 30. A byteOffset of 0 is
    // left out because glTF takes a missing one as 0.
    std::int64_t add_accessor(std::int64_t view, std::int64_t offset, std::int64_t component_type, std::size_t count,
                              const char* type) {
        Json a = obj({{"bufferView", view}, {"componentType", component_type},
                      {"count", static_cast<std::int64_t>(count)}, {"type", type}});
        if (offset) a.set("byteOffset", offset);
        accessors.items().push_back(std::move(a));
        return static_cast<std::int64_t>(accessors.items().size() - 1);
    }
    // POSITION accessors carry their bounds, as glTF requires.
    std::int64_t add_position_accessor(std::int64_t view, std::int64_t offset, const std::vector<float>& xyz) {
        // xyz holds three floats a vertex and must hold at least one vertex, since the bounds
        // below start from its first three values.
        const std::int64_t a = add_accessor(view, offset, importer::GL_FLOAT, xyz.size() / 3, "VEC3");
        Json min = Json::array(), max = Json::array();
        // One pass for each axis: k picks x, y or z and the inner loop steps by 3 to stay on it.
        for (std::size_t k = 0; k < 3; ++k) {
            float lo = xyz[k], hi = xyz[k];
            for (std::size_t i = k; i < xyz.size(); i += 3) {
                lo = std::min(lo, xyz[i]);
                hi = std::max(hi, xyz[i]);
            }
            // The bounds are compared as floats and only then widened, which is exact, so they
            // equal stored values and carry no rounding of their own.
            min.items().emplace_back(static_cast<double>(lo));
            max.items().emplace_back(static_cast<double>(hi));
        }
        accessors.items()[static_cast<std::size_t>(a)].set("min", std::move(min));
        accessors.items()[static_cast<std::size_t>(a)].set("max", std::move(max));
        return a;
    }

    // One primitive's attributes.
    Json add_primitive(const std::vector<Vertex>& vs, bool strided) {
        const std::size_t n = vs.size();
        std::vector<float> pos, nor, wei;
        std::vector<std::uint16_t> joi;
        // Splits the vertices into one array for each attribute. Both layouts below are written
        // from these arrays, so they hold the same values.
        for (const Vertex& v : vs) {
            pos.insert(pos.end(), v.position, v.position + 3);
            nor.insert(nor.end(), v.normal, v.normal + 3);
            joi.insert(joi.end(), v.joints, v.joints + 4);
            wei.insert(wei.end(), v.weights, v.weights + 4);
        }
        std::int64_t p, nm, j, w;
        if (strided) {
            std::vector<float> interleaved;
            // Six floats a vertex make the stride of 24 bytes, and the normal starts after the
            // three position floats, at byte 12.
            for (std::size_t i = 0; i < n; ++i) {
                interleaved.insert(interleaved.end(), &pos[i * 3], &pos[i * 3] + 3);
                interleaved.insert(interleaved.end(), &nor[i * 3], &nor[i * 3] + 3);
            }
            const std::int64_t view = add_view(interleaved.data(), interleaved.size() * 4, 24);
            p = add_position_accessor(view, 0, pos);
            nm = add_accessor(view, 12, importer::GL_FLOAT, n, "VEC3");
            // Joints and weights interleaved in one view, with a gap between
            // them that the offsets and the stride skip.
            constexpr std::size_t kSkinStride = 28, kWeightsAt = 12;
            // Joints take bytes 0 to 7 of each 28 and weights bytes 12 to 27. Bytes 8 to 11 keep
            // the 0xEE fill, so a reader that ignores the offset or the stride picks up wrong
            // values instead of zeros.
            std::vector<std::uint8_t> skin(n * kSkinStride, 0xEE);
            for (std::size_t i = 0; i < n; ++i) {
                std::memcpy(skin.data() + i * kSkinStride, &joi[i * 4], 8);
                std::memcpy(skin.data() + i * kSkinStride + kWeightsAt, &wei[i * 4], 16);
            }
            const std::int64_t skin_view = add_view(skin.data(), skin.size(), kSkinStride);
            j = add_accessor(skin_view, 0, importer::GL_UNSIGNED_SHORT, n, "VEC4");
            w = add_accessor(skin_view, kWeightsAt, importer::GL_FLOAT, n, "VEC4");
        } else {
            // Here each attribute has a tight view of its own. Positions go first, so the first
            // accessor of a document is the left foot's POSITION.
            p = add_position_accessor(add_view(pos.data(), pos.size() * 4), 0, pos);
            nm = add_accessor(add_view(nor.data(), nor.size() * 4), 0, importer::GL_FLOAT, n, "VEC3");
            j = add_accessor(add_view(joi.data(), joi.size() * 2), 0, importer::GL_UNSIGNED_SHORT, n, "VEC4");
            w = add_accessor(add_view(wei.data(), wei.size() * 4), 0, importer::GL_FLOAT, n, "VEC4");
        }
        return obj({{"attributes", obj({{"POSITION", p}, {"NORMAL", nm}, {"JOINTS_0", j}, {"WEIGHTS_0", w}})},
                    {"mode", importer::GL_TRIANGLES}});
    }
};

}  // namespace

// Builds the document in dependency order: kept bones, nodes, skins, meshes, then the optional
// image and the VRM extension. When geometry is not null it is replaced as a whole by the joint
// positions and foot boxes, with glb left empty.
AvatarParts make_humanoid_parts(const AvatarOptions& options, GeneratedAvatar* geometry) {
    const double s = options.scale;
    // A VRM 1.0 avatar faces +z, its left at +x: the VRM 0.x avatar turned
    // half round the vertical axis.
    const double turn = options.version == AvatarOptions::Version::vrm1 ? -1.0 : 1.0;
    // Pointers into the table, in table order. The position in this list fixes both the node
    // number and the skin slot of a bone.
    std::vector<const Bone*> bones;
    for (const Bone& b : kBones) {
        if (!options.omit_bones.count(b.name)) bones.push_back(&b);
    }
    // Changing the sign of x and z together is a half turn, not a mirror image. At scale 1
    // leftToes (-0.09, 0.02, -0.09) becomes (0.09, 0.02, 0.09) for VRM 1.0.
    auto global = [&](const Bone& b) {
        return Point3{turn * b.position[0] * s, b.position[1] * s, turn * b.position[2] * s};
    };
    // Looks among the kept bones only, so null also means that the bone was left out.
    auto find_bone = [&](const char* name) -> const Bone* {
        for (const Bone* b : bones) {
            if (std::strcmp(b->name, name) == 0) return b;
        }
        return nullptr;
    };
    // The nearest present ancestor (bones may be left out).
    auto parent_of = [&](const Bone& b) -> const Bone* {
        // Climbs by name. With upperChest and neck left out, head asks for neck, then upperChest,
        // and ends at chest. A missing bone's own parent has to come from the full table, because
        // the kept list no longer has it.
        const char* p = b.parent;
        while (p) {
            if (const Bone* found = find_bone(p)) return found;
            const Bone* missing = nullptr;
            for (const Bone& k : kBones) {
                if (std::strcmp(k.name, p) == 0) missing = &k;
            }
            p = missing ? missing->parent : nullptr;
        }
        return nullptr;
    };

    // Nodes: 0 "Armature", then one per bone, then the two mesh nodes.
    Json nodes = Json::array();
    nodes.items().push_back(obj({{"name", "Armature"}, {"children", Json::array()}}));
    // One more than the list position, because node 0 is the Armature. Gives -1 for a pointer that
    // is not in the list.
    auto node_of = [&](const Bone* b) {
        for (std::size_t i = 0; i < bones.size(); ++i) {
            if (bones[i] == b) return static_cast<std::int64_t>(i + 1);
        }
        return std::int64_t{-1};
    };
    // A translation is relative to the nearest kept parent. The rotations are identity, so adding
    // the translations along the chain gives back the global position: leftFoot below leftLowerLeg
    // gets about (0, -0.39, 0.01).
    for (const Bone* b : bones) {
        const Bone* parent = parent_of(*b);
        const Point3 from = parent ? global(*parent) : Point3{0, 0, 0};
        const Point3 at = global(*b);
        Json node = obj({{"name", std::string("Bip_") + b->name},
                         {"translation", Json(Json::Array{at[0] - from[0], at[1] - from[1], at[2] - from[2]})},
                         // A rotation the extraction does not apply.
                         {"rotation", Json(Json::Array{0.0, 0.0, 0.0, 1.0})}});
        nodes.items().push_back(std::move(node));
    }
    // Links children in a second pass, when all bone nodes exist. A bone without a kept parent
    // goes under the Armature, and a leaf such as leftToes gets no children member.
    for (const Bone* b : bones) {
        const Bone* parent = parent_of(*b);
        Json& parent_node = nodes.items()[static_cast<std::size_t>(parent ? node_of(parent) : 0)];
        if (!parent_node.find("children")) parent_node.set("children", Json::array());
        parent_node.find("children")->items().push_back(node_of(b));
    }

    // Skin 0: the bones in table order; skin 1: the same joints reversed.
    Json joints0 = Json::array(), joints1 = Json::array();
    // Skin joints are node numbers. With all 24 bones, hips is slot 0 in the first list and slot
    // 23 in the reversed one.
    for (const Bone* b : bones) joints0.items().push_back(node_of(b));
    for (auto it = bones.rbegin(); it != bones.rend(); ++it) joints1.items().push_back(node_of(*it));
    const bool feet_skin1 = options.second_skin_for_feet;
    // Slot of a bone in the skin the feet use. A bone that was left out is replaced by the hips,
    // and by slot 0 if the hips are missing too. With all 24 bones leftFoot is slot 8, or 24 - 1 -
    // 8 = 15 in the reversed skin.
    auto slot_of = [&](const char* name) -> std::uint16_t {
        const Bone* b = find_bone(name);
        if (!b) b = find_bone("hips");
        for (std::size_t i = 0; i < bones.size(); ++i) {
            if (bones[i] == b) return static_cast<std::uint16_t>(feet_skin1 ? bones.size() - 1 - i : i);
        }
        return 0;
    };

    Builder builder;
    Json feet_primitives = Json::array();
    GeneratedAvatar geo;
    for (const char* side : {"left", "right"}) {
        const bool left = std::strcmp(side, "left") == 0;
        const double fx = turn * (left ? -0.09 : 0.09) * s;
        // Toes and heel swap sides of zero with the turn: z runs from -0.17 to 0.08 for VRM 0.x
        // and from -0.08 to 0.17 for VRM 1.0. That is why the box below sorts them with min and
        // max.
        const double toe_z = turn * -0.17 * s, heel_z = turn * 0.08 * s;
        const FootBox box{{fx - 0.045 * s, 0.0, std::min(toe_z, heel_z)}, {fx + 0.045 * s, 0.06 * s, std::max(toe_z, heel_z)}};
        (left ? geo.left_foot : geo.right_foot) = box;
        const std::uint16_t foot = slot_of(left ? "leftFoot" : "rightFoot");
        const std::uint16_t toes = slot_of(left ? "leftToes" : "rightToes");
        const std::uint16_t shin = slot_of(left ? "leftLowerLeg" : "rightLowerLeg");
        const std::uint16_t hips = slot_of("hips");
        std::vector<Vertex> vs;
        // Must be at least 2, as the spacing divides by g - 1.
        const int g = options.sole_grid;
        // Layer 0 is the sole and layer 1 the top. A vertex lands at layer * g * g + r * g + c,
        // and the split further down relies on that order. With g = 10 the toes get rows 0 to 2;
        // with g = 2, g / 3 is 0 and the foot gets all rows.
        for (int layer = 0; layer < 2; ++layer) {
            for (int r = 0; r < g; ++r) {
                for (int c = 0; c < g; ++c) {
                    Vertex v{};
                    // Columns reach both edges: at scale 1 and g = 10 the 0.09 wide sole has a
                    // point every 0.01.
                    const double x = box.min[0] + (box.max[0] - box.min[0]) * c / (g - 1);
                    // Row 0 at the toes.
                    const double z = toe_z + (heel_z - toe_z) * r / (g - 1);
                    const double y = layer == 0 ? box.min[1] : box.max[1];
                    v.position[0] = static_cast<float>(x);
                    v.position[1] = static_cast<float>(y);
                    v.position[2] = static_cast<float>(z);
                    v.normal[1] = layer == 0 ? -1.0f : 1.0f;
                    // Toes carry the front third; a zero weight on the hips
                    // never counts.
                    v.joints[0] = r < g / 3 ? toes : foot;
                    v.joints[1] = hips;
                    v.weights[0] = 1.0f;
                    vs.push_back(v);
                }
            }
        }
        // A shin ring below the ankle height, weighted to the lower leg only.
        for (int k = 0; k < 16; ++k) {
            Vertex v{};
            v.position[0] = static_cast<float>(fx);
            // Lower than the sole at y = 0, so these 16 points lie outside the FootBox that is
            // reported. They keep the foot's centre x and run along z from 0 to 0.15 at scale 1,
            // towards the heel side.
            v.position[1] = static_cast<float>(-0.01 * s);
            v.position[2] = static_cast<float>(turn * 0.01 * s * k);
            v.normal[1] = -1.0f;
            v.joints[0] = shin;
            v.weights[0] = 1.0f;
            vs.push_back(v);
        }
        if (options.split_feet) {
            // Rows of the toe half first in each layer; the shin ring goes with the heel.
            std::vector<Vertex> toe_half, heel_half;
            for (std::size_t i = 0; i < vs.size(); ++i) {
                // The first 2 * g * g vertices are the two layers; what follows is the shin.
                const bool grid = i < static_cast<std::size_t>(2 * g * g);
                // The remainder drops the layer and the division gives the row. With g = 10,
                // vertex 137 is row 3 and goes to the toe half, while vertex 160 is row 6 and goes
                // to the heel half.
                const int row = static_cast<int>((i % static_cast<std::size_t>(g * g)) / static_cast<std::size_t>(g));
                (grid && row < g / 2 ? toe_half : heel_half).push_back(vs[i]);
            }
            // The mesh ends up with four primitives: left toe half, left heel half, right toe
            // half, right heel half.
            feet_primitives.items().push_back(builder.add_primitive(toe_half, options.strided));
            feet_primitives.items().push_back(builder.add_primitive(heel_half, options.strided));
        } else {
            feet_primitives.items().push_back(builder.add_primitive(vs, options.strided));
        }
    }
    Json meshes = Json::array();
    meshes.items().push_back(obj({{"name", "Feet"}, {"primitives", feet_primitives}}));
    // The Body mesh is number 1 and exists only under this condition. The BodyMesh node further
    // down must be added under the same one.
    if (options.filler_vertices > 0) {
        std::vector<Vertex> vs(options.filler_vertices);
        const std::uint16_t hips = slot_of("hips");
        for (std::uint32_t i = 0; i < options.filler_vertices; ++i) {
            Vertex& v = vs[i];
            // The three remainders have different periods without a common factor, so the points
            // spread through a box instead of lining up. At scale 1 it spans x within 0.075, y
            // from 0.9 to just under 1.4 and z within 0.05.
            v.position[0] = static_cast<float>(turn * 0.15 * s * ((i % 97) / 97.0 - 0.5));
            v.position[1] = static_cast<float>(s * (0.9 + 0.5 * (i % 1009) / 1009.0));
            v.position[2] = static_cast<float>(turn * 0.1 * s * ((i % 89) / 89.0 - 0.5));
            // Points the way the avatar faces: -z for VRM 0.x, +z for VRM 1.0.
            v.normal[2] = static_cast<float>(-turn);
            v.joints[0] = hips;
            v.weights[0] = 1.0f;
        }
        meshes.items().push_back(
            obj({{"name", "Body"}, {"primitives", Json(Json::Array{builder.add_primitive(vs, options.strided)})}}));
    }

    Json scene_nodes = Json(Json::Array{std::int64_t{0}});
    // Taken before the push, so it is the number the node is about to get: 25 when all 24 bones
    // are kept.
    const std::int64_t feet_node = static_cast<std::int64_t>(nodes.items().size());
    nodes.items().push_back(obj({{"name", "FeetMesh"}, {"mesh", 0}, {"skin", feet_skin1 ? 1 : 0}}));
    scene_nodes.items().push_back(feet_node);
    if (options.filler_vertices > 0) {
        scene_nodes.items().push_back(static_cast<std::int64_t>(nodes.items().size()));
        nodes.items().push_back(obj({{"name", "BodyMesh"}, {"mesh", 1}, {"skin", 0}}));
    }
    // The second skin is added only when the feet refer to it, so skin number 1 exists exactly
    // when FeetMesh names it.
    Json skins = Json(Json::Array{obj({{"joints", joints0}})});
    if (feet_skin1) skins.items().push_back(obj({{"joints", joints1}}));

    Json doc = obj({{"asset", obj({{"version", "2.0"}, {"generator", "tarvix avatar_gen"}})},
                    {"scene", 0},
                    {"scenes", Json(Json::Array{obj({{"nodes", scene_nodes}})})},
                    {"nodes", nodes},
                    {"meshes", meshes},
                    {"skins", skins}});
    if (options.image_bytes > 0) {
        // Deterministic bytes that do not compress into anything meaningful.
        std::vector<std::uint8_t> image(static_cast<std::size_t>(options.image_bytes));
        // A xorshift generator with a fixed start, so the same size gives the same bytes on each
        // run. The start must not be 0, because the shifts and xors would then stay at 0.
        std::uint32_t x = 2463534242u;
        for (auto& b : image) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<std::uint8_t>(x);
        }
        // Has to come before the views are put into the document below, or the image's view number
        // would point past the list.
        const std::int64_t view = builder.add_view(image.data(), image.size());
        doc.set("images", Json(Json::Array{obj({{"name", "skin"}, {"bufferView", view}, {"mimeType", "image/png"}})}));
        doc.set("textures", Json(Json::Array{obj({{"source", 0}})}));
    }
    // The image may end at any length, so the chunk is padded once more before its size is written
    // as the buffer's byteLength.
    builder.align();
    doc.set("bufferViews", builder.buffer_views);
    doc.set("accessors", builder.accessors);
    doc.set("buffers", Json(Json::Array{obj({{"byteLength", static_cast<std::int64_t>(builder.bin.size())}})}));

    Json extensions = Json::object();
    if (options.version == AvatarOptions::Version::vrm0) {
        Json human_bones = Json::array();
        // VRM 0.x lists the bones as an array of name and node pairs, whereas VRM 1.0 below uses
        // an object keyed by bone name.
        for (const Bone* b : bones) human_bones.items().push_back(obj({{"bone", b->name}, {"node", node_of(b)}}));
        extensions.set("VRM", obj({{"specVersion", "0.0"},
                                   {"meta", obj({{"title", "generated humanoid"}})},
                                   {"humanoid", obj({{"humanBones", human_bones}})}}));
        doc.set("extensionsUsed", Json(Json::Array{"VRM"}));
    } else {
        Json human_bones = Json::object();
        for (const Bone* b : bones) human_bones.set(b->name, obj({{"node", node_of(b)}}));
        extensions.set("VRMC_vrm", obj({{"specVersion", "1.0"}, {"humanoid", obj({{"humanBones", human_bones}})}}));
        doc.set("extensionsUsed", Json(Json::Array{"VRMC_vrm"}));
    }
    doc.set("extensions", extensions);

    if (geometry) {
        // Uses the same global() as the node translations, so the reported joints match the file.
        // Bones left out have no entry.
        for (const Bone* b : bones) geo.joints[b->name] = global(*b);
        geo.glb.clear();
        *geometry = std::move(geo);
    }
    return AvatarParts{std::move(doc), std::move(builder.bin)};
}

// Packs the parts into a GLB and returns it with the known geometry. The bytes are filled in last,
// because make_humanoid_parts replaces the whole struct and would clear them.
GeneratedAvatar make_humanoid(const AvatarOptions& options) {
    GeneratedAvatar out;
    AvatarParts parts = make_humanoid_parts(options, &out);
    out.glb = importer::pack_glb(parts.json, parts.bin);
    return out;
}

}  // namespace tarvix::avatar_gen
