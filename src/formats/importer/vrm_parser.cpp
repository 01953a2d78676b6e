/*
 * Turns the bytes of a GLB into a ParseResult. Both public entry points wrap their input in a byte
 * source and meet in parse_source, which splits the container, stores the JSON document and then
 * reads the VRM extension and the materials from it. The document has to be stored first, because
 * the extension pointers lead into it. Odd or missing optional values fall back to defaults or a
 * warning; few things make the parse fail.
 */
#include "formats/importer/vrm_parser.h"

#include "formats/importer/common/deep.h"
#include "formats/importer/common/gltf.h"
#include "formats/importer/common/logging.h"

namespace tarvix::importer {

// The object is static, so its address stays good for the rest of the program and any ParseResult
// may keep a pointer to it.
const Json& empty_json_object() {
    static const Json empty = Json::object();
    return empty;
}

// Starts with an empty document and both extension pointers on the shared empty object, so code
// may dereference all three without a null check even when no extension is found.
ParseResult::ParseResult(std::filesystem::path path)
    : filepath(std::move(path)),
      json_dict(std::make_shared<const Json>(Json::object())),
      vrm0_extension(&empty_json_object()),
      vrm1_extension(&empty_json_object()) {}

Vrm0MaterialProperty Vrm0MaterialProperty::create(const Json* json) {
    Vrm0MaterialProperty p;
    if (!json || !json->is_object()) return p;
    if (const Json* v = json->find("name"); v && v->is_text()) p.name = v->text();
    if (const Json* v = json->find("shader"); v && v->is_text()) p.shader = v->text();
    // A value that is no integer leaves the queue unset.
    if (const Json* v = json->find("renderQueue")) p.render_queue = v->as_integer();
    auto each_member = [&](std::string_view key, auto&& take) {
        const Json* v = json->find(key);
        if (!v || !v->is_object()) return;
        for (const JsonMember& m : v->members()) take(m);
    };
    each_member("keywordMap", [&](const JsonMember& m) {
        if (m.value.is_bool()) p.keyword_map.emplace_back(m.key, m.value.get_bool());
    });
    each_member("tagMap", [&](const JsonMember& m) {
        if (m.value.is_text()) p.tag_map.emplace_back(m.key, m.value.text());
    });
    each_member("floatProperties", [&](const JsonMember& m) {
        if (auto d = m.value.as_number()) p.float_properties.emplace_back(m.key, *d);
    });
    each_member("vectorProperties", [&](const JsonMember& m) {
        if (!m.value.is_array()) return;
        std::vector<double> values;
        for (const Json& item : m.value.items()) {
            auto d = item.as_number();
            // One element that is no number drops the whole property, so 1, 0, "x" is not kept as
            // a vector of two.
            if (!d) return;
            values.push_back(*d);
        }
        p.vector_properties.emplace_back(m.key, std::move(values));
    });
    each_member("textureProperties", [&](const JsonMember& m) {
        if (auto i = m.value.as_integer()) p.texture_properties.emplace_back(m.key, *i);
    });
    return p;
}

VrmParser::VrmParser(std::filesystem::path path, bool extract_textures, bool make_texture_folder,
                     bool validate_license)
    : filepath(std::move(path)),
      extract_textures_into_folder(extract_textures),
      make_new_texture_folder(make_texture_folder),
      license_validation(validate_license) {}

Result<ParseResult> VrmParser::parse() {
    TARVIX_TRY(std::shared_ptr<FileSource> file, FileSource::open(filepath, kMaxAvatarFileBytes));
    return parse_source(std::move(file));
}

Result<ParseResult> VrmParser::parse_bytes(std::span<const std::uint8_t> bytes) {
    // The source stays in the result after this call, while the span belongs to the caller, hence
    // the copy.
    return parse_source(std::make_shared<MemorySource>(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

Result<ParseResult> VrmParser::parse_source(std::shared_ptr<const ByteSource> source) {
    TARVIX_TRY(GlbChunks glb, parse_glb(*source));
    ParseResult result(filepath);
    // The document lives on the heap behind a shared pointer, so the extension pointers set below
    // stay valid when the result is moved or copied.
    result.json_dict = std::make_shared<const Json>(std::move(glb.json));
    result.source = std::move(source);
    result.body_offset = glb.body_offset;
    result.body_size = glb.body_size;
    TARVIX_TRY_VOID(vrm_extension_read(result));
    material_read(result);
    return result;
}

// VRM 1.0 goes first: in a document with both extensions vrm0_extension stays the empty object.
// With neither, the parse still succeeds and the version stays at 0.0.
Result<void> VrmParser::vrm_extension_read(ParseResult& parse_result) {
    const Json& doc = *parse_result.json_dict;
    if (const Json* vrm1 = get(doc, {"extensions", "VRMC_vrm"}); vrm1 && vrm1->is_object()) {
        vrm1_extension_read(parse_result, *vrm1);
        return ok();
    }
    if (const Json* vrm0 = get(doc, {"extensions", "VRM"}); vrm0 && vrm0->is_object()) {
        return vrm0_extension_read(parse_result, *vrm0);
    }
    return ok();
}

void VrmParser::vrm1_extension_read(ParseResult& parse_result, const Json& vrm1_dict) {
    parse_result.vrm1_extension = &vrm1_dict;
    parse_result.spec_version_number = {1, 0};
    parse_result.spec_version_is_stable = false;
    // The index is taken as it stands, without a check that such a node exists.
    const Json* hips = get(vrm1_dict, {"humanoid", "humanBones", "hips", "node"});
    if (!hips || !hips->is_integer()) {
        vrm_parser_logger().warning("No hips bone index found");
        return;
    }
    parse_result.hips_node_index = hips->as_integer();
}

Result<void> VrmParser::vrm0_extension_read(ParseResult& parse_result, const Json& vrm0_dict) {
    if (const Json* v = vrm0_dict.find("specVersion"); v && v->is_text()) parse_result.spec_version_str = v->text();
    parse_result.vrm0_extension = &vrm0_dict;
    static const Json empty_list = Json::array();
    // A missing "humanBones" becomes an empty list and ends in the hips warning, while one that is
    // present but no array is an error.
    const Json& bones = get_or(vrm0_dict, {"humanoid", "humanBones"}, empty_list);
    if (!bones.is_array()) return Error(ErrorKind::malformed, "No human bones").at_path("extensions/VRM/humanoid");
    std::optional<std::int64_t> hips;
    for (const Json& bone : bones.items()) {
        if (!bone.is_object()) continue;
        const Json* name = bone.find("bone");
        if (!name || !name->is_text() || name->text() != "hips") continue;
        // The loop does not stop at the first match, so of two hips entries with nodes 4 and 9 the
        // last one, 9, is used. An entry without an integer node leaves the earlier value.
        if (const Json* node = bone.find("node"); node && node->is_integer()) hips = node->as_integer();
    }
    if (!hips) {
        vrm_parser_logger().warning("No hips bone index found");
        return ok();
    }
    parse_result.hips_node_index = hips;
    return ok();
}

// Keeps record i for material i. A material without properties gets the fallback record, so three
// materials and one property entry give three records, the last two named "Undefined". The lookup
// goes to the "VRM" extension directly, so it also finds properties when the VRM 1.0 extension was
// chosen.
void VrmParser::material_read(ParseResult& parse_result) {
    const Json& doc = *parse_result.json_dict;
    const Json* materials = doc.find("materials");
    if (!materials || !materials->is_array()) return;
    // Each record is far larger than its JSON; a document with more materials
    // than any avatar has keeps the records of the first ones only.
    constexpr std::size_t kMaxMaterialRecords = 65536;
    std::size_t count = materials->items().size();
    if (count > kMaxMaterialRecords) {
        vrm_parser_logger().warning(fmt::format("only the first {} of {} materials are read", kMaxMaterialRecords, count));
        count = kMaxMaterialRecords;
    }
    parse_result.vrm0_material_properties.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Json* property =
            get(doc, {"extensions", "VRM", "materialProperties", static_cast<std::int64_t>(i)});
        parse_result.vrm0_material_properties.push_back(Vrm0MaterialProperty::create(property));
    }
}

// Replaces byte for byte, so the length stays the same. Different names can become equal: "a/b"
// and "a:b" both give "a_b".
std::string remove_unsafe_path_chars(std::string_view filename) {
    std::string out(filename);
    for (char& c : out) {
        // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would pass the
        // test for control characters; the cast keeps them unchanged in the name.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || c == '"' || c == '*' || c == '/' || c == ':' || c == '<' || c == '>' || c == '?' ||
            c == '\\' || c == '|') {
            c = '_';
        }
    }
    return out;
}

}  // namespace tarvix::importer
