/*
 * Builds a human-shaped PMX model from a fixed bone table and writes models to disk with
 * selectable encoding and index widths. The build order matters: bones come first, because the
 * mesh is skinned to bone indices, and the extras come last, because they count the finished faces
 * and refer to bones, textures, morphs and rigid bodies by position. Bones are looked up by name,
 * so a model with some left out still gets a connected skeleton. Writing derives a header from the
 * model, adjusts it, and hands it to the stream before the model itself is saved.
 */
#include "humanoid.h"

#include <algorithm>
#include <memory>

namespace tarvix::pmx_tools {
namespace {

using pmx::Vec3;

// One row of the bone table. Positions are absolute, not relative to the parent. A parent's row
// must stand before its children's, since build_humanoid looks for the parent among the bones
// already added.
struct BoneSpec {
    const char* name;
    const char* name_e;
    const char* parent;  // nullptr: a root
    Vec3 at;
};

// An adult of about 17 units (1.36 m) from sole to head; the model faces -z,
// its left side is +x.
constexpr BoneSpec kBones[] = {
    {"全ての親", "master", nullptr, {0.0F, 0.0F, 0.0F}},
    {"センター", "center", "全ての親", {0.0F, 8.0F, 0.0F}},
    {"腰", "waist", "センター", {0.0F, 10.0F, 0.2F}},
    {"上半身", "upper body", "腰", {0.0F, 11.5F, 0.1F}},
    {"上半身2", "upper body2", "上半身", {0.0F, 13.0F, 0.0F}},
    {"首", "neck", "上半身2", {0.0F, 15.8F, 0.1F}},
    {"頭", "head", "首", {0.0F, 16.8F, 0.0F}},
    {"左肩", "shoulder_L", "上半身2", {0.6F, 15.3F, 0.2F}},
    {"左腕", "arm_L", "左肩", {1.8F, 15.0F, 0.3F}},
    {"左ひじ", "elbow_L", "左腕", {4.2F, 13.4F, 0.4F}},
    {"左手首", "wrist_L", "左ひじ", {6.2F, 11.9F, 0.1F}},
    {"左中指１", "middle1_L", "左手首", {7.0F, 11.3F, 0.0F}},
    {"右肩", "shoulder_R", "上半身2", {-0.6F, 15.3F, 0.2F}},
    {"右腕", "arm_R", "右肩", {-1.8F, 15.0F, 0.3F}},
    {"右ひじ", "elbow_R", "右腕", {-4.2F, 13.4F, 0.4F}},
    {"右手首", "wrist_R", "右ひじ", {-6.2F, 11.9F, 0.1F}},
    {"右中指１", "middle1_R", "右手首", {-7.0F, 11.3F, 0.0F}},
    {"下半身", "lower body", "腰", {0.0F, 10.0F, 0.2F}},
    {"左足", "leg_L", "下半身", {0.9F, 9.6F, 0.2F}},
    {"左ひざ", "knee_L", "左足", {0.9F, 5.4F, -0.2F}},
    {"左足首", "ankle_L", "左ひざ", {0.9F, 1.1F, 0.3F}},
    {"左つま先", "toe_L", "左足首", {0.9F, 0.1F, -1.5F}},
    {"右足", "leg_R", "下半身", {-0.9F, 9.6F, 0.2F}},
    {"右ひざ", "knee_R", "右足", {-0.9F, 5.4F, -0.2F}},
    {"右足首", "ankle_R", "右ひざ", {-0.9F, 1.1F, 0.3F}},
    {"右つま先", "toe_R", "右足首", {-0.9F, 0.1F, -1.5F}},
};

// Gives the first match, or -1 when the model lacks the bone; callers either test for that or pass
// it on as an index meaning none.
int index_of(const pmx::Model& m, const std::string& name) {
    for (std::size_t i = 0; i < m.bones.size(); ++i)
        if (m.bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// The nearest ancestor of `spec` that the model holds, by name.
int parent_index(const pmx::Model& m, const BoneSpec& spec) {
    const char* p = spec.parent;
    // The walk follows the table, not the model, since a bone left out has no entry there. Without
    // 左ひざ, for example, 左足首 is attached to 左足. A root, or a bone with no ancestor left, gets -1.
    while (p != nullptr) {
        int i = index_of(m, p);
        if (i >= 0) return i;
        const char* next = nullptr;
        for (const BoneSpec& s : kBones)
            if (std::string(s.name) == p) next = s.parent;
        p = next;
    }
    return -1;
}

// No weight is stored: the single bone carries the vertex wholly.
pmx::BoneWeight bdef1(int bone) {
    pmx::BoneWeight w;
    w.type = pmx::BoneWeight::BDEF1;
    w.bones[0] = bone;
    w.bone_count = 1;
    return w;
}

// Only the first bone's weight is stored; the second gets the rest, so wa = 0.4 leaves 0.6 for b.
pmx::BoneWeight bdef2(int a, int b, float wa) {
    pmx::BoneWeight w;
    w.type = pmx::BoneWeight::BDEF2;
    w.bones[0] = a;
    w.bones[1] = b;
    w.bone_count = 2;
    w.weights[0] = wa;
    w.weight_count = 1;
    return w;
}

// All four weights are stored as given and not normalised here, so the caller should pass a sum of
// 1.
pmx::BoneWeight bdef4(std::array<int, 4> b, pmx::Vec4 wt) {
    pmx::BoneWeight w;
    w.type = pmx::BoneWeight::BDEF4;
    for (std::size_t k = 0; k < 4; ++k) w.bones[k] = b[k];
    w.bone_count = 4;
    w.weights = wt;
    w.weight_count = 4;
    return w;
}

// The weight goes into the SDEF record and not into the weights array. The two points after the
// centre c lie half a unit above and below it.
pmx::BoneWeight sdef(int a, int b, float wa, Vec3 c) {
    pmx::BoneWeight w;
    w.type = pmx::BoneWeight::SDEF;
    w.bones[0] = a;
    w.bones[1] = b;
    w.bone_count = 2;
    w.sdef = pmx::BoneWeightSDEF{wa, c, Vec3{c[0], c[1] + 0.5F, c[2]}, Vec3{c[0], c[1] - 0.5F, c[2]}};
    return w;
}

pmx::Vertex vertex(Vec3 co, Vec3 normal, pmx::BoneWeight w, int additional_uvs) {
    pmx::Vertex v;
    v.co = co;
    v.normal = normal;
    // The texture position comes from x and z alone, so points that differ only in height share
    // it.
    v.uv = {co[0] * 0.1F, co[2] * 0.1F};
    // Each vertex gets the same number of additional UVs, as PMX keeps one count for the whole
    // file; write_model takes that count from its own options, so both must agree.
    for (int k = 0; k < additional_uvs; ++k) v.additional_uvs.push_back({0.25F * static_cast<float>(k), 0.5F, 0.0F, 1.0F});
    v.weight = w;
    v.edge_scale = 1.0F;
    return v;
}

// Expects cols * rows vertices stored row by row from first. Each cell becomes two triangles: with
// 3 columns and first = 0 the first cell gives 0, 3, 1 and 3, 4, 1. Fewer than two rows or columns
// add nothing.
void add_quad_faces(pmx::Model& m, std::uint32_t first, int cols, int rows) {
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < cols; ++c) {
            auto at = [&](int rr, int cc) { return first + static_cast<std::uint32_t>(rr * cols + cc); };
            m.faces.push_back({at(r, c), at(r + 1, c), at(r, c + 1)});
            m.faces.push_back({at(r + 1, c), at(r + 1, c + 1), at(r, c + 1)});
        }
    }
}

// A box around one foot: a sole grid on y = 0 facing down and a top grid
// facing up, skinned to the ankle at the heel and to the toe at the front.
void add_foot(pmx::Model& m, const HumanoidOptions& o, int ankle, int toe, float x) {
    // At least two each way, because the positions below divide by the count minus one.
    const int cols = std::max(o.foot_columns, 2);
    const int rows = std::max(o.foot_rows, 2);
    const float heel_z = 0.7F, toe_z = -1.9F, half_width = 0.45F;
    for (int layer = 0; layer < 2; ++layer) {
        // Each layer has its own vertices, as their normals differ. No side walls join the two
        // grids.
        const auto first = static_cast<std::uint32_t>(m.vertices.size());
        const float y = layer == 0 ? 0.0F : 0.7F;
        const Vec3 normal = layer == 0 ? Vec3{0.0F, -1.0F, 0.0F} : Vec3{0.0F, 1.0F, 0.0F};
        for (int r = 0; r < rows; ++r) {
            const float t = static_cast<float>(r) / static_cast<float>(rows - 1);  // 0 heel .. 1 toe
            // The toe lies towards -z, the way the model faces: t = 0.5 gives z = -0.6.
            const float z = heel_z + (toe_z - heel_z) * t;
            for (int c = 0; c < cols; ++c) {
                // Spreads the columns evenly over the foot's width; for an ankle at x = 0.9 they
                // run from 0.45 to 1.35.
                const float xx = x - half_width + 2.0F * half_width * static_cast<float>(c) / static_cast<float>(cols - 1);
                pmx::BoneWeight w;
                // Also the way out when the toe bone was left out, so no weight refers to index
                // -1. From t = 0.4 on the toe takes part: at 0.5 it has half, at 1 all.
                if (toe < 0 || t < 0.4F) {
                    w = bdef1(ankle);
                } else if (layer == 1 && c == 0) {
                    // One edge column of the top grid uses SDEF with an even split. The last row
                    // has t = 1, so each foot with a toe bone holds at least one such vertex.
                    w = sdef(ankle, toe, 0.5F, Vec3{xx, y, z});
                } else {
                    w = bdef2(ankle, toe, 1.0F - t);
                }
                m.vertices.push_back(vertex({xx, y, z}, normal, w, o.additional_uvs));
            }
        }
        add_quad_faces(m, first, cols, rows);
    }
}

void add_body(pmx::Model& m, const HumanoidOptions& o) {
    if (o.extra_vertices == 0) return;
    std::array<int, 4> b{index_of(m, "腰"), index_of(m, "上半身"), index_of(m, "上半身2"), index_of(m, "首")};
    // A bone left out is replaced by bone 0, so the weights still name an index that is not
    // negative.
    for (int& k : b) k = std::max(k, 0);
    const std::size_t cols = 64;
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (std::size_t i = 0; i < o.extra_vertices; ++i) {
        // 64 columns from -1.5 up to 1.453; the right edge at 1.5 is not reached.
        const float x = -1.5F + 3.0F * static_cast<float>(i % cols) / static_cast<float>(cols);
        // The height starts again at 10 after 1024 rows, that is 65536 vertices, so a large count
        // adds vertices without making the body taller.
        const float y = 10.0F + 5.5F * static_cast<float>((i / cols) % 1024) / 1024.0F;
        m.vertices.push_back(vertex({x, y, -0.8F}, {0.0F, 0.0F, -1.0F}, bdef4(b, {0.4F, 0.3F, 0.2F, 0.1F}), o.additional_uvs));
    }
    // Only full rows get faces. With 200 extra vertices 3 rows are joined and the last 8 vertices
    // stay loose; below 128 there are no faces at all.
    const std::size_t whole_rows = o.extra_vertices / cols;
    if (whole_rows >= 2) add_quad_faces(m, first, static_cast<int>(cols), static_cast<int>(whole_rows));
}

void add_extras(pmx::Model& m, const std::string& folder) {
    auto in_folder = [&](const char* p) { return folder.empty() ? std::string(p) : folder + "/" + p; };
    pmx::Texture body;
    body.path = in_folder("tex/body.png");
    pmx::Texture toon;
    toon.path = in_folder("shared/toon01.bmp");
    // The materials below refer to these by position: 0 is the body texture, 1 the toon.
    m.textures = {body, toon};

    pmx::Material skin;
    skin.name = "肌";
    skin.name_e = "skin";
    skin.diffuse = {1.0F, 0.9F, 0.8F, 1.0F};
    skin.specular = {0.1F, 0.1F, 0.1F};
    skin.shininess = 5.0F;
    skin.ambient = {0.5F, 0.45F, 0.4F};
    skin.enabled_toon_edge = true;
    skin.edge_color = {0.0F, 0.0F, 0.0F, 1.0F};
    skin.texture = 0;
    // -1 stands for no sphere texture.
    skin.sphere_texture = -1;
    skin.is_shared_toon_texture = false;
    skin.toon_texture = 1;
    skin.comment = "body";
    // PMX counts face corners here, three for each triangle, and the materials divide the face
    // list among them in order. The skin takes all of it, so the faces must be complete by now,
    // and the cloth gets 0.
    skin.vertex_count = static_cast<std::int64_t>(3 * m.faces.size());
    // Starts as a copy, so what is not set again below is the same as for the skin.
    pmx::Material cloth = skin;
    cloth.name = "服";
    cloth.name_e = "cloth";
    cloth.is_double_sided = false;
    cloth.sphere_texture = 0;
    cloth.sphere_texture_mode = pmx::Material::SPHERE_MODE_ADD;
    cloth.is_shared_toon_texture = true;
    // With a shared toon this number picks one of the format's built-in toons and is no index into
    // the textures.
    cloth.toon_texture = 3;
    cloth.vertex_count = 0;
    m.materials = {skin, cloth};

    // A leg IK chain and a few optional bone fields.
    const int ankle = index_of(m, "左足首"), knee = index_of(m, "左ひざ"), leg = index_of(m, "左足");
    // The chain is added only when all three bones exist, since their indices go straight into it.
    if (ankle >= 0 && knee >= 0 && leg >= 0) {
        pmx::Bone ik;
        ik.name = "左足ＩＫ";
        ik.name_e = "leg IK_L";
        ik.location = m.bones[static_cast<std::size_t>(ankle)].location;
        ik.parent = 0;
        ik.displayConnection = Vec3{0.0F, 0.0F, 1.0F};
        ik.isIK = true;
        ik.target = ankle;
        ik.loopCount = 40;
        ik.rotationConstraint = 2.0F;
        pmx::IKLink knee_link;
        knee_link.target = knee;
        // Limits in radians: the knee bends about x only, from -180 to about -0.5 degrees, so the
        // solver cannot straighten it fully or bend it the wrong way.
        knee_link.minimumAngle = Vec3{-3.14159F, 0.0F, 0.0F};
        knee_link.maximumAngle = Vec3{-0.00873F, 0.0F, 0.0F};
        pmx::IKLink leg_link;
        leg_link.target = leg;
        // The links go from the bone next to the target up towards the hip.
        ik.ik_links = {knee_link, leg_link};
        // Appended at the end, so the bone indices already used by the skin stay valid.
        m.bones.push_back(ik);
    }
    // Matched by name, so the fields of a bone that was left out are simply not set.
    for (pmx::Bone& b : m.bones) {
        if (b.name == "上半身2") b.localCoordinate = pmx::Coordinate{{1.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 1.0F}};
        if (b.name == "首") b.axis = Vec3{0.0F, 1.0F, 0.0F};
        if (b.name == "下半身") {
            b.hasAdditionalRotate = true;
            // The bone takes over half of the rotation of 腰.
            b.additionalTransform = std::make_pair(std::int64_t{index_of(m, "腰")}, 0.5F);
            b.transAfterPhis = true;
            b.externalTransKey = 7;
        }
    }

    auto vertex_morph = std::make_unique<pmx::VertexMorph>("まばたき", "blink", pmx::Morph::CATEGORY_EYE);
    vertex_morph->offsets.push_back({0, {0.0F, -0.1F, 0.0F}});
    auto uv_morph = std::make_unique<pmx::UVMorph>("UV", "uv", pmx::Morph::CATEGORY_OHTER, 3);
    uv_morph->offsets.push_back({1, {0.1F, 0.0F, 0.0F, 0.0F}});
    auto bone_morph = std::make_unique<pmx::BoneMorph>("首振り", "neck turn", pmx::Morph::CATEGORY_OHTER);
    pmx::BoneMorphOffset turn;
    turn.index = index_of(m, "首");
    turn.location_offset = {0.0F, 0.0F, 0.0F};
    // A quaternion in x, y, z, w order: sin 15 and cos 15 degrees, a turn of 30 degrees about the
    // y axis.
    turn.rotation_offset = {0.0F, 0.258819F, 0.0F, 0.965926F};
    bone_morph->offsets.push_back(turn);
    auto material_morph = std::make_unique<pmx::MaterialMorph>("赤面", "blush", pmx::Morph::CATEGORY_SYSTEM);
    pmx::MaterialMorphOffset blush;
    // In a material morph -1 applies the offset to all materials.
    blush.index = -1;
    blush.offset_type = pmx::MaterialMorphOffset::TYPE_ADD;
    blush.diffuse_offset = {0.2F, 0.0F, 0.0F, 0.0F};
    material_morph->offsets.push_back(blush);
    auto group_morph = std::make_unique<pmx::GroupMorph>("笑い", "smile", pmx::Morph::CATEGORY_MOUTH);
    // Group offsets name morphs by their position in the list filled below: half of the blink at 0
    // and all of the blush at 3. Changing the order of the push_back calls changes what the group
    // drives.
    group_morph->offsets.push_back({0, 0.5F});
    group_morph->offsets.push_back({3, 1.0F});
    m.morphs.push_back(std::move(vertex_morph));
    m.morphs.push_back(std::move(uv_morph));
    m.morphs.push_back(std::move(bone_morph));
    m.morphs.push_back(std::move(material_morph));
    m.morphs.push_back(std::move(group_morph));

    // Writes into two frames that a new pmx::Model must already hold. In each pair the first
    // number is the kind, 0 for a bone and 1 for a morph, so the second frame lists the blink and
    // the smile.
    m.display[0].data = {{0, 0}};
    m.display[1].data = {{1, 0}, {1, 4}};
    pmx::Display body_frame;
    body_frame.name = "体";
    body_frame.name_e = "Body";
    // Starts at 1 because bone 0 is in the first frame already. The IK bone is included, as it was
    // added before.
    for (std::size_t i = 1; i < m.bones.size(); ++i) body_frame.data.emplace_back(0, static_cast<std::int64_t>(i));
    m.display.push_back(body_frame);

    pmx::Rigid head;
    head.name = "頭";
    head.name_e = "head";
    head.bone = index_of(m, "頭");
    head.collision_group_number = 1;
    head.collision_group_mask = 0xFFFE;
    head.type = pmx::Rigid::TYPE_SPHERE;
    // A sphere uses only the first number, its radius.
    head.size = {1.0F, 0.0F, 0.0F};
    head.location = {0.0F, 17.5F, 0.0F};
    head.mass = 1.0F;
    head.velocity_attenuation = 0.5F;
    head.rotation_attenuation = 0.5F;
    head.bounce = 0.0F;
    head.friction = 0.5F;
    head.mode = pmx::Rigid::MODE_STATIC;
    // A copy of the head, so size, place and mass are shared; only the fields set below differ.
    // The hair has no bone and is moved by the physics.
    pmx::Rigid hair = head;
    hair.name = "髪";
    hair.name_e = "hair";
    hair.bone.reset();
    hair.type = pmx::Rigid::TYPE_CAPSULE;
    hair.mode = pmx::Rigid::MODE_DYNAMIC_BONE;
    // The joint below names the bodies by this order: 0 the head, 1 the hair.
    m.rigids = {head, hair};

    pmx::Joint joint;
    joint.name = "髪_頭";
    joint.name_e = "hair_head";
    joint.src_rigid = 0;
    joint.dest_rigid = 1;
    joint.location = {0.0F, 18.0F, 0.5F};
    // The limits are radians, about 11 degrees either way on each axis.
    joint.minimum_rotation = {-0.2F, -0.2F, -0.2F};
    joint.maximum_rotation = {0.2F, 0.2F, 0.2F};
    joint.spring_rotation_constant = {10.0F, 10.0F, 10.0F};
    m.joints = {joint};
}

}  // namespace

pmx::Model build_humanoid(const HumanoidOptions& o) {
    pmx::Model m;
    m.name = "テスト人形";
    m.name_e = "test humanoid";
    m.comment = "built by pmx_humanoid";
    m.comment_e = "built by pmx_humanoid";
    for (const BoneSpec& spec : kBones) {
        if (std::find(o.missing_bones.begin(), o.missing_bones.end(), spec.name) != o.missing_bones.end()) continue;
        pmx::Bone b;
        b.name = spec.name;
        b.name_e = spec.name_e;
        b.location = spec.at;
        // Looked up before the bone itself is added, so a parent's index is always smaller than
        // its child's.
        b.parent = parent_index(m, spec);
        m.bones.push_back(b);
    }
    // Tails point at the next bone of the chain where there is one.
    for (std::size_t i = 0; i + 1 < m.bones.size(); ++i)
        if (m.bones[i + 1].parent == static_cast<std::int64_t>(i)) m.bones[i].displayConnection = std::int64_t(i + 1);

    // Taken once all bones are in place. A foot is built only where its ankle exists and is
    // centred on that bone's x; a missing toe is passed on as -1, which add_foot handles.
    const int left_ankle = index_of(m, "左足首"), right_ankle = index_of(m, "右足首");
    if (left_ankle >= 0) add_foot(m, o, left_ankle, index_of(m, "左つま先"), m.bones[static_cast<std::size_t>(left_ankle)].location[0]);
    if (right_ankle >= 0)
        add_foot(m, o, right_ankle, index_of(m, "右つま先"), m.bones[static_cast<std::size_t>(right_ankle)].location[0]);
    add_body(m, o);
    if (o.with_extras) add_extras(m, o.texture_folder);
    return m;
}

// The pointer leads into the model's own bone list, so it holds only while the model lives and its
// bones are not added to or removed. A missing bone gives nullptr.
const pmx::Bone* find_bone(const pmx::Model& model, const std::string& name) {
    int i = index_of(model, name);
    return i < 0 ? nullptr : &model.bones[static_cast<std::size_t>(i)];
}

Result<void> write_model(const std::string& path, const pmx::Model& model, const WriteOptions& options) {
    TARVIX_TRY(pmx::FileWriteStream fs, pmx::FileWriteStream::open(path));
    auto header = std::make_shared<pmx::Header>(model);
    // In PMX encoding 1 is UTF-8.
    if (options.utf8) header->encoding = pmx::Encoding{1, "utf-8"};
    header->additional_uvs = options.additional_uvs;
    // The width is a lower limit: 2 raises a one-byte index to two bytes but leaves a four-byte
    // one alone, so the indices still fit. 0 keeps the sizes derived from the model.
    if (options.index_width != 0) {
        for (int* w : {&header->vertex_index_size, &header->texture_index_size, &header->material_index_size,
                       &header->bone_index_size, &header->morph_index_size, &header->rigid_index_size})
            *w = std::max(*w, options.index_width);
    }
    TARVIX_TRY_VOID(header->save(fs));
    // The stream gets the header after all changes to it and before the model is saved, so the
    // body is written with the same widths and encoding that the header announces.
    fs.setHeader(header);
    TARVIX_TRY_VOID(model.save(fs));
    return fs.commit();
}

}  // namespace tarvix::pmx_tools
