// The rework of the VRM import pass's own copy of the glTF document: index
// tags, images and textures, morph target names, the carrier meshes and the
// repairs. Of all this the extraction reads only the carrier skins (the first
// skin of a document without skins of its own); carrier accessors name buffers
// of their own, which the accessor decoder does not read from the BIN chunk.
#include <cctype>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "formats/importer/common/gl.h"
#include "formats/importer/common/gltf.h"
#include "formats/importer/gltf2_addon_vrm_importer.h"

namespace tarvix::importer {
namespace {

// Members are pushed straight in, in the order given and without a test for repeated keys, so
// callers must pass distinct ones.
Json obj(std::initializer_list<std::pair<std::string_view, Json>> members) {
    Json o = Json::object();
    for (const auto& [k, v] : members) o.members().push_back(JsonMember{std::string(k), v});
    return o;
}

// The list under `key`, made a new empty list when missing or no list.
Json& fetch_list(Json& object, std::string_view key) {
    // A value of another type under the key is replaced by an empty list. The lookup is repeated
    // after set because the earlier pointer may be null or stale. The returned reference holds
    // only until the object gains another member.
    Json* v = object.find(key);
    if (!v || !v->is_array()) {
        object.set(key, Json::array());
        v = object.find(key);
    }
    return *v;
}

// Fetches top-level lists of the document and keeps pointers to them, so that
// loops over thousands of elements do not search the document's members each
// time. Adding a member may move the others: the pointers are then dropped.
class TopLists {
public:
    explicit TopLists(Json& doc) : doc_(doc) {}
    Json& list(std::string_view key) {
        // The type is tested again because find() caches values of any type, while callers of
        // list() go on to use items().
        if (Json* cached = cached_of(key); cached && cached->is_array()) return *cached;
        const std::size_t before = doc_.members().size();
        Json& l = fetch_list(doc_, key);
        // A changed count means the key was added and the members may have been reallocated,
        // leaving the cached pointers dangling. The reference `l` was looked up after the
        // addition, so it can be cached right away.
        if (doc_.members().size() != before) cache_.clear();
        cache_.emplace_back(std::string(key), &l);
        return l;
    }
    // Adds no member, so the cache stays valid. A miss is not remembered, which lets a key added
    // later be found.
    Json* find(std::string_view key) {
        if (Json* cached = cached_of(key)) return cached;
        Json* found = doc_.find(key);
        if (found) cache_.emplace_back(std::string(key), found);
        return found;
    }

private:
    Json* cached_of(std::string_view key) {
        for (auto& [k, p] : cache_) {
            if (k == key) return p;
        }
        return nullptr;
    }
    // The document must outlive this object, and while it is in use new top-level members may be
    // added only through list(); an addition made elsewhere would not clear the cache.
    Json& doc_;
    std::vector<std::pair<std::string, Json*>> cache_;
};

// The returned position is how glTF objects refer to each other. Adding at the end keeps existing
// indices valid, but references to elements of the list may dangle afterwards.
std::int64_t append(Json& list, Json item) {
    list.items().push_back(std::move(item));
    return static_cast<std::int64_t>(list.items().size() - 1);
}

// Packs three bytes into 24 bits and writes them as four 6-bit characters. Missing bytes count as
// zero and their characters become '=': the single byte 0xFF gives v = 0xFF0000, so the groups are
// 63 and 48 and the text is "/w==".
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t b0 = bytes[i];
        const std::uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const std::uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// Copies each value's bytes in memory order, so the result is little-endian, as glTF buffers
// require, on a little-endian host. T is given explicitly at the calls because it sets the element
// size: nine floats make 36 bytes, twelve 16-bit integers 24.
template <typename T>
std::vector<std::uint8_t> little_endian(std::initializer_list<T> values) {
    std::vector<std::uint8_t> out;
    for (T v : values) {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.insert(out.end(), b, b + sizeof(T));
    }
    return out;
}

// One carrier buffer with its view; returns the view's index.
std::int64_t add_carrier_view(TopLists& lists, const std::vector<std::uint8_t>& payload) {
    // The view spans its whole buffer, so no byteOffset is written and the glTF default of 0
    // applies. The buffer is appended first because the view needs its index.
    const auto length = static_cast<std::int64_t>(payload.size());
    const std::int64_t buffer = append(
        lists.list("buffers"),
        obj({{"uri", "data:application/gltf-buffer;base64," + base64(payload)}, {"byteLength", length}}));
    return append(lists.list("bufferViews"), obj({{"buffer", buffer}, {"byteLength", length}}));
}

// The corners are (0, 0, 0), (1, 0, 0) and (0, 1, 0). The POSITION accessors below state min [0,
// 0, 0] and max [1, 1, 0] to match; change them together.
const std::vector<std::uint8_t>& triangle_positions() {
    static const auto p = little_endian<float>({0, 0, 0, 1, 0, 0, 0, 1, 0});
    return p;
}

// Collections beyond this size are no avatar's; the steps that only tag and
// name (nothing the extraction reads) leave such documents alone rather than
// multiply their size.
constexpr std::size_t kMaxPreparedElements = 4096;

// One list over the limit is enough, while exactly 4096 elements still pass. A missing member or
// one that is no list does not count.
bool oversized(const Json& doc, std::initializer_list<const char*> collections) {
    for (const char* name : collections) {
        const Json* list = doc.find(name);
        if (list && list->is_array() && list->items().size() > kMaxPreparedElements) return true;
    }
    return false;
}

}  // namespace

// The size test comes before any change, so a document is either handled in full or left untouched
// here, and then its unused images get no textures either.
void Gltf2AddonVrmImporter::prepare_names_images_textures(Json& doc) {
    if (oversized(doc, {"nodes", "materials", "meshes", "images", "textures"})) return;
    // Index tags.
    for (const char* collection : {"nodes", "materials", "meshes"}) {
        Json* list = doc.find(collection);
        if (!list || !list->is_array()) continue;
        std::string tag = import_id + collection;
        // Raises the first letter after the import id: "_nodes" becomes "_Nodes". The cast to
        // unsigned char is needed because toupper is undefined for negative char values.
        tag[import_id.size()] = static_cast<char>(std::toupper(static_cast<unsigned char>(tag[import_id.size()])));
        for (std::size_t p = 0; p < list->items().size(); ++p) {
            Json& element = list->items()[p];
            if (!element.is_object()) continue;
            Json* extras = element.find("extras");
            // An extras object already present keeps its members; a value of any other type is
            // replaced.
            if (!extras || !extras->is_object()) {
                element.set("extras", Json::object());
                extras = element.find("extras");
            }
            extras->set(tag, static_cast<std::int64_t>(p));
            if (std::string_view(collection) == "nodes") {
                // A node also records the index of its mesh, under the same "_Meshes" key that a
                // mesh uses for its own position, so equal values link the two.
                if (const Json* mesh = element.find("mesh"); mesh && mesh->is_integer()) {
                    extras->set(import_id + "Meshes", *mesh);
                }
            }
        }
    }
    // Images: a sampler and texture for each unused one, new names for all.
    const std::string legacy_image_name_prefix = import_id + "Image";
    TopLists lists(doc);
    if (Json* images = doc.find("images"); images && images->is_array()) {
        // The image positions the textures use (by value: 1, 1.0 and true
        // alike). Textures added below use their own image only.
        std::unordered_set<double> used_sources;
        if (const Json* textures = doc.find("textures"); textures && textures->is_array()) {
            for (const Json& t : textures->items()) {
                const Json* source = t.find("source");
                if (auto n = source ? source->as_number() : std::nullopt) used_sources.insert(*n);
            }
        }
        // Copied before the loop because `images` may dangle once "samplers" or "textures" is
        // added to the document; inside the loop the list is fetched again through `lists`.
        const std::size_t image_count = images->items().size();
        for (std::size_t i = 0; i < image_count; ++i) {
            const auto index = static_cast<std::int64_t>(i);
            // With three images and textures using 0 and 2, only image 1 gets a new sampler and a
            // texture whose source is 1.
            if (!used_sources.count(static_cast<double>(index))) {
                // This reference is used up before "textures" is fetched, since adding that member
                // could move the sampler list.
                Json& samplers = lists.list("samplers");
                const std::int64_t s = append(samplers, obj({{"magFilter", GL_LINEAR}, {"minFilter", GL_LINEAR},
                                                             {"wrapS", GL_REPEAT}, {"wrapT", GL_REPEAT}}));
                append(lists.list("textures"), obj({{"sampler", s}, {"source", index}}));
            }
            Json& image = lists.find("images")->items()[i];
            if (!image.is_object()) continue;
            const Json* name = image.find("name");
            const std::string base =
                name && name->is_text() && !name->text().empty() ? name->text() : fmt::format("Image_{}", i);
            // With the import id "_", image 2 named "face" becomes "_Image2_face", and without a
            // usable name "_Image2_Image_2". The position in the name keeps images of equal name
            // apart.
            image.set("name", fmt::format("{}{}_{}", legacy_image_name_prefix, i, base));
        }
    }
    // Morph target names from the first primitive that has them.
    if (Json* meshes = doc.find("meshes"); meshes && meshes->is_array()) {
        for (Json& mesh : meshes->items()) {
            if (!mesh.is_object()) continue;
            Json* extras = mesh.find("extras");
            if (!extras || !extras->is_object()) {
                mesh.set("extras", Json::object());
                extras = mesh.find("extras");
            }
            // Names already on the mesh win over those of its primitives.
            if (const Json* names = extras->find("targetNames"); names && names->is_array()) continue;
            const Json* primitives = mesh.find("primitives");
            if (!primitives || !primitives->is_array()) continue;
            for (const Json& primitive : primitives->items()) {
                const Json* pe = primitive.find("extras");
                const Json* names = pe ? pe->find("targetNames") : nullptr;
                if (names && names->is_array()) {
                    extras->set("targetNames", *names);
                    // Later primitives are not looked at, even if their names differ.
                    break;
                }
            }
        }
    }
}

// Works in order: the texture carrier, the skin carriers, then the repairs, so the accessor bounds
// loop covers carrier accessors too. The only failure comes from the retained node selection and
// ends the import, possibly with part of the carriers already added to the copy.
Result<void> Gltf2AddonVrmImporter::prepare_carriers_and_repairs(Json& doc) {
    // Texture carrier: one triangle per texture, each through a material of
    // its own.
    if (const Json* textures = doc.find("textures");
        textures && textures->is_array() && !textures->items().empty() && !oversized(doc, {"textures"})) {
        // Texture coordinates (0, 0), (1, 0) and (0, 1), one pair for each corner of the carrier
        // triangle.
        static const auto uvs = little_endian<float>({0, 0, 1, 0, 0, 1});
        // Taken now because the additions below may move the members and leave `textures`
        // dangling.
        const std::size_t count = textures->items().size();
        Json primitives = Json::array();
        TopLists lists(doc);
        for (std::size_t t = 0; t < count; ++t) {
            const std::int64_t pv = add_carrier_view(lists, triangle_positions());
            const std::int64_t tv = add_carrier_view(lists, uvs);
            // Fetched only after both views exist, as creating them may add "buffers" or
            // "bufferViews" and move this list. For the same reason it is not used again once
            // "materials" is fetched.
            Json& accessors = lists.list("accessors");
            const std::int64_t pa = append(accessors, obj({{"bufferView", pv}, {"type", "VEC3"}, {"componentType", GL_FLOAT},
                                                           {"count", 3}, {"min", Json(Json::Array{0, 0, 0})},
                                                           {"max", Json(Json::Array{1, 1, 0})}}));
            const std::int64_t ta = append(accessors, obj({{"bufferView", tv}, {"type", "VEC2"}, {"componentType", GL_FLOAT},
                                                           {"count", 3}}));
            const std::int64_t mt = append(lists.list("materials"),
                                           obj({{"name", temp_object_name()},
                                                {"emissiveTexture", obj({{"index", static_cast<std::int64_t>(t)}})}}));
            // The primitives gather in a local list and share one mesh: five textures give five
            // primitives, five materials and ten accessors, but a single mesh, node and scene.
            primitives.items().push_back(obj({{"attributes", obj({{"POSITION", pa}, {"TEXCOORD_0", ta}})}, {"material", mt}}));
        }
        // Built from the bottom up, since each object names the index of the one before. The node
        // gets a scene of its own, so the node lists of existing scenes stay as they were.
        const std::int64_t me = append(lists.list("meshes"), obj({{"name", temp_object_name()}, {"primitives", primitives}}));
        const std::int64_t nd = append(lists.list("nodes"), obj({{"name", temp_object_name()}, {"mesh", me}}));
        append(lists.list("scenes"), obj({{"name", temp_object_name()}, {"nodes", Json(Json::Array{nd})}}));
    }

    // Skin carriers: a one-triangle mesh whose skin joints are the scene's
    // retained nodes.
    const Json* scenes = doc.find("scenes");
    const Json* nodes = doc.find("nodes");
    if (scenes && scenes->is_array() && nodes && nodes->is_array()) {
        // Four joint slots for each of the three vertices, all pointing at the skin's joint 0. The
        // weights below give the first slot 1 and the others 0, so each vertex sums to 1 as glTF
        // asks.
        static const auto joints = little_endian<std::uint16_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        static const auto weights = little_endian<float>({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
        // Fixed before the loop and counted after the texture carrier, so a scene added for that
        // carrier is visited as well. `scenes` and `nodes` serve only the test above; the loop
        // fetches its lists anew because additions may move them.
        const std::size_t scene_count = scenes->items().size();
        TopLists lists(doc);
        for (std::size_t s = 0; s < scene_count; ++s) {
            if (!lists.list("scenes").items()[s].is_object()) continue;
            TARVIX_TRY(const std::vector<std::int64_t> retained,
                       find_retain_node_indices(lists.list("scenes").items()[s]));
            // Without retained nodes there would be no joints, and glTF requires a skin to have at
            // least one.
            if (retained.empty()) continue;
            const std::int64_t pv = add_carrier_view(lists, triangle_positions());
            const std::int64_t jv = add_carrier_view(lists, joints);
            const std::int64_t wv = add_carrier_view(lists, weights);
            // Fetched after the three views, which may add top-level members and move this list.
            Json& accessors = lists.list("accessors");
            const std::int64_t pa = append(accessors, obj({{"bufferView", pv}, {"type", "VEC3"}, {"componentType", GL_FLOAT},
                                                           {"count", 3}, {"min", Json(Json::Array{0, 0, 0})},
                                                           {"max", Json(Json::Array{1, 1, 0})}}));
            const std::int64_t ja = append(accessors, obj({{"bufferView", jv}, {"type", "VEC4"},
                                                           {"componentType", GL_UNSIGNED_SHORT}, {"count", 3}}));
            const std::int64_t wa = append(accessors, obj({{"bufferView", wv}, {"type", "VEC4"}, {"componentType", GL_FLOAT},
                                                           {"count", 3}}));
            Json primitive = obj({{"attributes", obj({{"POSITION", pa}, {"JOINTS_0", ja}, {"WEIGHTS_0", wa}})}});
            const std::int64_t sm = append(lists.list("meshes"),
                                           obj({{"name", temp_object_name()}, {"primitives", Json(Json::Array{primitive})}}));
            // The retained nodes become the joints in the order they were found, so joint 0, which
            // carries all the weight, is the first of them. Skins already present keep their
            // indices.
            const std::int64_t sk = append(lists.list("skins"),
                                           obj({{"joints", Json(Json::Array(retained.begin(), retained.end()))}}));
            const std::int64_t sn =
                append(lists.list("nodes"), obj({{"name", temp_object_name()}, {"mesh", sm}, {"skin", sk}}));
            // The scene is looked up again because the appends above may have added "skins" or
            // another member and moved the scene list. A scene without a node list gets one here.
            append(fetch_list(lists.list("scenes").items()[s], "nodes"), sn);
        }
    }

    // The VRM extension names leave "extensionsRequired".
    if (Json* required = doc.find("extensionsRequired"); required && required->is_array()) {
        // Only these exact names go. Entries that are not text and other required extensions stay,
        // and the list itself remains even when it ends up empty.
        std::erase_if(required->items(), [](const Json& e) {
            if (!e.is_text()) return false;
            const std::string& t = e.text();
            return t == "VRM" || t == "VRMC_vrm" || t == "VRMC_node_constraint" || t == "VRMC_materials_mtoon";
        });
    }

    // Accessor bounds become finite numbers.
    if (Json* accessors = doc.find("accessors"); accessors && accessors->is_array()) {
        for (Json& a : accessors->items()) {
            if (!a.is_object()) continue;
            // The fallback depends on which bound it is: a NaN or a value that is no number
            // becomes FLOAT_POSITIVE_MAX in "max" and FLOAT_NEGATIVE_MAX in "min".
            for (const auto& [key, fallback] : {std::pair{"max", FLOAT_POSITIVE_MAX}, std::pair{"min", FLOAT_NEGATIVE_MAX}}) {
                Json* bounds = a.find(key);
                if (!bounds || !bounds->is_array()) continue;
                for (Json& v : bounds->items()) {
                    const auto n = v.as_number();
                    if (!n || std::isnan(*n)) {
                        v = fallback;
                    } else if (std::isinf(*n)) {
                        // An infinity keeps its sign whichever bound holds it, so minus infinity
                        // in "max" becomes FLOAT_NEGATIVE_MAX and not the fallback. Finite values
                        // pass unchanged.
                        v = *n > 0 ? FLOAT_POSITIVE_MAX : FLOAT_NEGATIVE_MAX;
                    }
                }
            }
        }
    }
    return ok();
}

}  // namespace tarvix::importer
