// Writes generated test avatars into a folder:
//   tarvix_avatar_gen_tool <folder> [--fuzz-seeds]
// humanoid_vrm0.vrm, humanoid_vrm0_strided.vrm, humanoid_two_skins.vrm,
// humanoid_vrm1.vrm. With --fuzz-seeds, small ones of each kind also in the
// split form of vrm_fuzz (a 0 byte, the JSON text, a NUL byte, the binary
// chunk), named *.split; then small avatars holding the structures the
// generated ones leave out (VRM 0.x material properties, first-person bone
// and secondary animation, VRM 1.0 spring bones, required extensions), and
// documents the reader refuses.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "avatar_gen/avatar_gen.h"

#include "common/tool_options.h"

namespace {

using tarvix::importer::Json;

// Lets nested objects be written as one expression. The values are copied, since the elements of
// an initializer list are const.
Json obj(std::initializer_list<std::pair<const char*, Json>> members) {
    Json o = Json::object();
    for (const auto& [key, value] : members) o.set(key, value);
    return o;
}

// The single NUL bytes are built with a count because a "\0" literal would give an empty string.
// The JSON text must hold no NUL itself, since the first one after the leading byte marks its end.
std::string split_form(const std::string& json, const std::vector<std::uint8_t>& bin) {
    return std::string(1, '\0') + json + std::string(1, '\0') + std::string(bin.begin(), bin.end());
}

// The VRM 0.x structures the importer reads beside the humanoid, with entries
// of every kind it takes and some it passes over.
void add_vrm0_structures(Json& doc) {
    // The document must already hold extensions.VRM, so this works only on a VRM 0.x avatar:
    // neither lookup is checked.
    Json& vrm = *doc.find("extensions")->find("VRM");
    // Most maps pair a usable entry with one of another type: a number among the keywords and the
    // tags, a string among the floats, an array holding a string, a bare number where a vector
    // belongs, and a string as texture index.
    const Json material = obj({{"name", "skin"},
                               {"shader", "VRM/MToon"},
                               {"renderQueue", 2450},
                               {"keywordMap", obj({{"_NORMALMAP", true}, {"_ALPHATEST_ON", 1}})},
                               {"tagMap", obj({{"RenderType", "TransparentCutout"}, {"Other", 2}})},
                               {"floatProperties", obj({{"_Cutoff", 0.5}, {"_Count", 3}, {"_Bad", "x"}})},
                               {"vectorProperties", obj({{"_Color", Json(Json::Array{1.0, 0.5, 0.5, 1})},
                                                         {"_Mixed", Json(Json::Array{1.0, "x"})},
                                                         {"_Single", 2.0}})},
                               {"textureProperties", obj({{"_MainTex", 0}, {"_BumpMap", "none"}})}});
    // The first material uses texture 0, so the avatar has to be generated with an image. The last
    // entry is a number instead of an object.
    doc.set("materials", Json(Json::Array{obj({{"name", "skin"}, {"pbrMetallicRoughness", obj({{"baseColorTexture", obj({{"index", 0}})}})}}),
                                          obj({{"name", "cloth"}}), 3}));
    // Three entries to match the three materials by position, again with wrong types in the second
    // and a plain number as the third.
    vrm.set("materialProperties", Json(Json::Array{material, obj({{"name", 7}, {"keywordMap", 1}}), 5}));
    // A node number: with all bones kept, node 6 is the head.
    vrm.set("firstPerson", obj({{"firstPersonBone", 6}}));
    // The numbers are nodes: 1 is the hips, 2 the spine, 3 the chest and 5 the neck. The first
    // group names node 2 twice, the second has a number in place of its bone list, and the last
    // entry is no group at all.
    vrm.set("secondaryAnimation",
            obj({{"boneGroups", Json(Json::Array{obj({{"center", 1}, {"bones", Json(Json::Array{2, 3, 2})}}),
                                                 obj({{"bones", 4}}), 7})},
                 {"colliderGroups", Json(Json::Array{obj({{"node", 5}}), obj({{"node", "x"}})})}}));
    // Names one extension that the document does not list as used, and one entry that is not a
    // string.
    doc.set("extensionsRequired", Json(Json::Array{"VRM", "KHR_texture_transform", 3}));
}

// VRM 1.0 spring bones and required extensions.
void add_vrm1_structures(Json& doc) {
    Json& extensions = *doc.find("extensions");
    // One collider has a node and the other has none. The first spring runs over nodes 3 and 4,
    // the chest and upper chest, with the hips as centre; the second has a number in place of its
    // joints.
    extensions.set("VRMC_springBone",
                   obj({{"colliders", Json(Json::Array{obj({{"node", 2}}), obj({{"shape", 1}})})},
                        {"springs", Json(Json::Array{obj({{"center", 1},
                                                          {"joints", Json(Json::Array{obj({{"node", 3}}), obj({{"node", 4}})})}}),
                                                     obj({{"joints", 2}})})}}));
    // The generator lists only VRMC_vrm, so the spring bone extension has to be named here as
    // well.
    doc.set("extensionsUsed", Json(Json::Array{"VRMC_vrm", "VRMC_springBone"}));
    doc.set("extensionsRequired", Json(Json::Array{"VRMC_vrm", "VRMC_springBone", "VRMC_materials_mtoon"}));
}

// Binary mode keeps newline bytes from being changed on Windows. An existing file is replaced. A
// failed open also ends up in the check after the write, because a stream that did not open stays
// failed.
bool write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for a wrong command line, 1 at the first file that cannot be written and 0 otherwise.
// Files written before a failure stay in the folder.
int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(argc, argv, "<folder> [--fuzz-seeds]", {{"--fuzz-seeds"}})) return *done;
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--fuzz-seeds") != 0)) {
        std::fprintf(stderr, "usage: %s <folder> [--fuzz-seeds]\n", argv[0]);
        return 2;
    }
    using tarvix::avatar_gen::AvatarOptions;
    const std::filesystem::path folder = argv[1];
    const bool fuzz_seeds = argc == 3;
    // An existing folder is fine; a failure to create one throws.
    std::filesystem::create_directories(folder);
    struct Item {
        const char* name;
        AvatarOptions options;
    };
    AvatarOptions strided;
    strided.strided = true;
    AvatarOptions two_skins;
    two_skins.second_skin_for_feet = true;
    AvatarOptions vrm1;
    vrm1.version = AvatarOptions::Version::vrm1;
    // Each item is a copy, because its options are changed further down for the smaller forms.
    for (Item item : {Item{"humanoid_vrm0.vrm", AvatarOptions{}}, Item{"humanoid_vrm0_strided.vrm", strided},
                      Item{"humanoid_two_skins.vrm", two_skins}, Item{"humanoid_vrm1.vrm", vrm1}}) {
        const auto avatar = tarvix::avatar_gen::make_humanoid(item.options);
        if (!write(folder / item.name, std::string(avatar.glb.begin(), avatar.glb.end()))) return 1;
        if (!fuzz_seeds) continue;
        // Set after the .vrm was made, so that file keeps the default grid. A grid of 3 gives 2 *
        // 9 + 16 = 34 vertices a foot instead of 216.
        item.options.sole_grid = 3;
        auto parts = tarvix::avatar_gen::make_humanoid_parts(item.options);
        // Written before any structures are added, because the VRM 1.0 case below changes this
        // same document.
        if (!write(folder / (std::string(item.name) + ".split"), split_form(tarvix::importer::to_json_text(parts.json), parts.bin)))
            return 1;
        // The plain VRM 0.x avatar and the VRM 1.0 one get a second file with extra structures.
        // The strided and two-skin ones stop after their first split file.
        if (item.options.version == AvatarOptions::Version::vrm1) {
            add_vrm1_structures(parts.json);
        } else if (!item.options.strided && !item.options.second_skin_for_feet) {
            item.options.image_bytes = 48;  // an image, so a texture and its carrier
            // Generated again, not patched: the image adds bytes to the chunk as well as a view,
            // and the two must agree.
            parts = tarvix::avatar_gen::make_humanoid_parts(item.options);
            add_vrm0_structures(parts.json);
        } else {
            continue;
        }
        if (!write(folder / ("structures_" + std::string(item.name) + ".split"),
                   split_form(tarvix::importer::to_json_text(parts.json), parts.bin)))
            return 1;
    }
    if (!fuzz_seeds) return 0;
    // An avatar whose first accessor or its view is damaged, one way each.
    AvatarOptions small;
    // The smallest grid whose spacing can be computed, giving 2 * 4 + 16 = 24 vertices a foot.
    small.sole_grid = 2;
    const auto base = tarvix::avatar_gen::make_humanoid_parts(small);
    // Accessor 0 is the left foot's POSITION, the first one the generator adds.
    const auto accessor = [](Json& doc) -> Json& { return doc.find("accessors")->items()[0]; };
    // Follows the accessor's own bufferView, so it must be called while that is still a valid
    // number. No entry below damages the accessor first and then asks for its view.
    const auto view = [&](Json& doc) -> Json& {
        return doc.find("bufferViews")->items()[static_cast<std::size_t>(*accessor(doc).find("bufferView")->as_integer())];
    };
    // The numbers are chosen against a VEC3 of floats, which takes 12 bytes, so a stride of 2 is
    // too short. The last entry ends at 2^30 + 2^20 bytes, far beyond the chunk, while both values
    // still fit an int.
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> damaged = {
        {"accessor_not_object", [&](Json& d) { accessor(d) = Json(5); }},
        {"accessor_type", [&](Json& d) { accessor(d).set("type", "VEC9"); }},
        {"accessor_no_view", [&](Json& d) { accessor(d).set("bufferView", "none"); }},
        {"accessor_view_outside", [&](Json& d) { accessor(d).set("bufferView", 999); }},
        {"view_not_object", [&](Json& d) { view(d) = Json(3); }},
        {"view_other_buffer", [&](Json& d) { view(d).set("buffer", 1); }},
        {"accessor_component_missing", [&](Json& d) { accessor(d).set("componentType", "float"); }},
        {"accessor_component_unknown", [&](Json& d) { accessor(d).set("componentType", 5999); }},
        {"accessor_count_zero", [&](Json& d) { accessor(d).set("count", 0); }},
        {"accessor_negative_offset", [&](Json& d) { accessor(d).set("byteOffset", -4); }},
        {"view_stride_short", [&](Json& d) { view(d).set("byteStride", 2); }},
        {"view_past_chunk", [&](Json& d) { view(d).set("byteLength", 1 << 30); view(d).set("byteOffset", 1 << 20); }},
    };
    for (const auto& [name, damage] : damaged) {
        // A fresh copy each time, so the damages do not add up. The binary chunk is shared and
        // stays unchanged.
        Json doc = base.json;
        damage(doc);
        if (!write(folder / (std::string("damaged_") + name + ".split"), split_form(tarvix::importer::to_json_text(doc), base.bin)))
            return 1;
    }
    // Documents refused before any avatar is read: a text that is not an
    // object, a broken one, too deep a nesting, a number beyond a double, a
    // bare word, an object without the VRM extension.
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"refused_array.split",
         R"([1, -2.5, NaN, Infinity, -Infinity, null, true, {"three": [3, {}], "three": "\u00e9\n\"\\\r\t\b\f\u0001\ud83d\ude00"}, []])"},
        {"refused_literal.split", R"({"asset": -Inf})"},
        {"refused_text.split", "\"glTF\""},
        {"refused_cut.split", "{\"asset\": {\"version\": "},
        {"refused_deep.split", std::string(600, '[') + std::string(600, ']')},
        {"refused_huge_number.split", "{\"asset\": 1e999}"},
        {"refused_bare_word.split", "{\"asset\": nan}"},
        {"repeated_keys.split", R"({"asset": {"version": "1.0"}, "asset": {"version": "2.0"}, "nodes": []})"},
        {"refused_no_vrm.split", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": []}"},
    };
    // The texts are written by hand because a cut or misspelt document cannot come from a Json
    // value. With no binary chunk, each file ends at the NUL after the text.
    for (const auto& [name, json] : refused) {
        if (!write(folder / name, split_form(json, {}))) return 1;
    }
    // Containers the GLB reader refuses, given as they are (no leading 0 byte).
    const auto glb = [](std::string magic, std::uint32_t version,
                        std::initializer_list<std::pair<std::string, std::string>> chunks, int length_change = 0) {
        std::string body;
        // Writes the lowest byte first, as GLB requires: 2 becomes 02 00 00 00.
        const auto u32 = [](std::string& to, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) to.push_back(static_cast<char>(v >> (8 * i)));
        };
        // Each chunk is its length, its type and its content. The length counts the content alone,
        // and the type must be exactly four characters.
        for (const auto& [type, content] : chunks) {
            u32(body, static_cast<std::uint32_t>(content.size()));
            body += type;
            body += content;
        }
        std::string out = std::move(magic);
        u32(out, version);
        // The 12 header bytes plus all chunks, shifted by length_change. With the 29-byte text
        // below the file has 12 + 8 + 29 = 49 bytes, and a change of 16 makes the header claim 65.
        u32(out, static_cast<std::uint32_t>(static_cast<int>(12 + body.size()) + length_change));
        return out + body;
    };
    const std::string doc = "{\"asset\": {\"version\": \"2.0\"}}";
    // The length is given because the type ends in a NUL, which would otherwise be dropped.
    const std::string bin_type("BIN\0", 4);
    // Each entry is wrong in one place: the magic, the version, an unknown chunk type, a chunk
    // after the binary one, text that is not UTF-8, no JSON chunk, a length beyond the end, and a
    // header that stops after 6 of its 12 bytes.
    const std::vector<std::pair<const char*, std::string>> containers = {
        {"refused_magic.glb", glb("glTf", 2, {{"JSON", doc}})},
        {"refused_version.glb", glb("glTF", 1, {{"JSON", doc}})},
        {"refused_chunk_type.glb", glb("glTF", 2, {{"JSON", doc}, {"TEXT", "abcd"}})},
        {"refused_chunks.glb", glb("glTF", 2, {{"JSON", doc}, {bin_type, "abcd"}, {"JSON", doc}})},
        {"refused_json_utf8.glb", glb("glTF", 2, {{"JSON", "{\"a\": \"\xff\xfe\"}"}})},
        {"refused_no_json.glb", glb("glTF", 2, {{bin_type, "abcd"}})},
        {"refused_cut_chunk.glb", glb("glTF", 2, {{"JSON", doc}}, 16)},
        {"refused_cut_header.glb", std::string("glTF\x02\x00", 6)},
    };
    // These strings contain zero bytes in their headers. They are kept whole because write() goes
    // by size and not by the first NUL.
    for (const auto& [name, bytes] : containers) {
        if (!write(folder / name, bytes)) return 1;
    }
    return 0;
}
