// PMX 2.0 header, records, model and the unit's load and save.
#include "formats/importer/pmx/pmx.h"

#include <algorithm>
#include <cmath>

#include "formats/importer/pmx/pmx_log.h"
#include "formats/importer/pmx/pmx_path.h"

namespace tarvix::pmx {
namespace {

// Reads a PMX 2.0 model from a file or from bytes into a Model, and writes a Model back. Loading
// takes the header first and binds it to the stream, because the records after it ask the stream
// for the index widths and the UV count. Model then walks its sections in file order: vertices,
// faces, textures, materials, bones, morphs, display items, rigid bodies, joints. Records have
// paired load and save methods that must name the same fields in the same order, since the format
// has no field tags. Failures travel up as Result values, and load_from alone forgives a truncated
// body.
constexpr LogLevel D = LogLevel::debug;
constexpr LogLevel I = LogLevel::info;

// Python's float repr: shortest round trip, always with a fraction or exponent.
std::string py_float(double v) {
    // NaN and infinity return early because their texts hold neither a point nor an "e", so the
    // suffix step below would turn "inf" into "inf.0".
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    std::string s = fmt::format("{}", v);
    // A whole number formatted as "3" becomes "3.0", while "0.5" and "1e+20" already show that
    // they are floats and stay as they are.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

template <std::size_t N>
std::string py_tuple(const std::array<float, N>& v) {
    std::string s = "(";
    for (std::size_t k = 0; k < N; ++k) {
        if (k > 0) s += ", ";
        // The float widens to double before it is formatted, so the text shows the stored value
        // exactly: 0.1F prints as 0.10000000149011612, not as 0.1.
        s += py_float(v[k]);
    }
    return s + ")";
}

std::string py_opt(const std::optional<std::int64_t>& v) { return v ? fmt::format("{}", *v) : "None"; }

template <std::size_t N>
std::string py_opt(const std::optional<std::array<float, N>>& v) {
    return v ? py_tuple(*v) : "None";
}

// Used by BoneWeight::save when a weight type needs more bones or weights than the object holds.
Error index_out_of_range() { return Error(ErrorKind::out_of_range, "list index out of range"); }

// Shared by the save methods for optional members that the record cannot leave out. The error ends
// the save; a placeholder index is not written in the member's place.
Error none_field(std::string_view what) {
    return Error(ErrorKind::invalid_argument, fmt::format("{} holds no value and cannot be written", what));
}

}  // namespace

// ----------------------------------------------------------------- Encoding

Result<Encoding> Encoding::from_name(std::string_view name) {
    // Both lookups search the same table, one by exact charset name and one by code, so an
    // Encoding made here holds a matching pair. An unlisted name is an error, with no fallback
    // charset.
    for (const auto& [code, charset] : _MAP)
        if (charset == name) return Encoding{code, std::string(charset)};
    return fail(ErrorKind::malformed, "invalid charset {}", name);
}

// Header::load passes the file's first setting byte here, so a code missing from the table ends
// the load before any section is read.
Result<Encoding> Encoding::from_index(std::int64_t code) {
    for (const auto& [index, charset] : _MAP)
        if (index == code) return Encoding{index, std::string(charset)};
    return fail(ErrorKind::malformed, "invalid index {}", code);
}

std::string Encoding::repr() const { return fmt::format("<Encoding charset {}>", charset); }

// ------------------------------------------------------------------- Header

int Header::getIndexSize(std::size_t num, bool is_signed) {
    // Signed indices lose half the range because -1 has to stay free for "none". With 200 items an
    // unsigned index fits in 1 byte (256 > 200), but a signed one needs 2 (128 is not above 200,
    // 32768 is). The comparison is strict: 127 signed items take 1 byte, 128 take 2.
    double d = is_signed ? 2.0 : 1.0;
    auto n = static_cast<double>(num);
    if (256.0 / d > n) return 1;
    if (65536.0 / d > n) return 2;
    return 4;
}

void Header::updateIndexSizes(const Model& model) {
    // Vertex indices are the one unsigned kind. The others can be written as -1, for example a
    // bone without a parent, so they are sized by the signed rule. Sizes go stale when a list
    // grows, so this must run after the last change to the model and before the header is written.
    vertex_index_size = getIndexSize(model.vertices.size(), false);
    texture_index_size = getIndexSize(model.textures.size(), true);
    material_index_size = getIndexSize(model.materials.size(), true);
    bone_index_size = getIndexSize(model.bones.size(), true);
    morph_index_size = getIndexSize(model.morphs.size(), true);
    rigid_index_size = getIndexSize(model.rigids.size(), true);
}

std::string Header::repr() const {
    return fmt::format("<Header encoding {}, uvs {}, vtx {}, tex {}, mat {}, bone {}, morph {}, rigid {}>", encoding.repr(),
                       additional_uvs, vertex_index_size, texture_index_size, material_index_size, bone_index_size,
                       morph_index_size, rigid_index_size);
}

Result<void> Header::load(FileReadStream& fs) {
    log(I, "loading pmx header information...");
    // May yield fewer than four bytes on a very short file, which is why the size is tested before
    // the bytes are compared.
    sign = fs.readBytes(4);
    if (log_enabled(D)) {
        std::string shown = "b'";
        for (std::uint8_t b : sign) shown += (b >= 0x20 && b < 0x7F) ? std::string(1, static_cast<char>(b)) : fmt::format("\\x{:02x}", b);
        log(D, "File signature is {}'", shown);
    }
    // Three matching bytes are enough to go on. A different or absent fourth byte leads to the
    // "might be corrupted" warning further down and does not stop the load.
    if (sign.size() < 3 || !std::equal(sign.begin(), sign.begin() + 3, PMX_SIGN.begin())) {
        log(I, "File signature is invalid");
        log(LogLevel::error, "This file is unsupported format, or corrupt file.");
        return Error(ErrorKind::malformed, "File signature is invalid.", 0);
    }
    TARVIX_TRY(version, fs.readFloat());
    log(I, "pmx format version: {:f}", static_cast<double>(version));
    // Compared exactly, so a file of any other version is refused here, before its settings are
    // read with a layout that may not fit. The 4 in the error is the byte offset of the version,
    // right after the signature.
    if (version != VERSION) {
        log(LogLevel::error, "PMX version {:.1f} is unsupported", static_cast<double>(version));
        return Error(ErrorKind::unsupported, fmt::format("unsupported PMX version: {:.1f}", static_cast<double>(version)), 4);
    }
    TARVIX_TRY(std::int64_t count, fs.readByte());
    // A wrong count of settings is logged but not obeyed: the loop below reads eight bytes
    // whatever the count says.
    if (count != 8 || sign.size() < 4 || sign[3] != PMX_SIGN[3]) log(LogLevel::warning, " * This file might be corrupted.");
    std::array<std::int64_t, 8> g{};
    for (auto& v : g) {
        TARVIX_TRY(v, fs.readByte());
    }
    // The eight bytes have fixed places: encoding, additional UVs, then the index widths for
    // vertex, texture, material, bone, morph and rigid body. Header::save lists them in the same
    // order, and both must change together.
    TARVIX_TRY(encoding, Encoding::from_index(g[0]));
    additional_uvs = static_cast<int>(g[1]);
    vertex_index_size = static_cast<int>(g[2]);
    texture_index_size = static_cast<int>(g[3]);
    material_index_size = static_cast<int>(g[4]);
    bone_index_size = static_cast<int>(g[5]);
    morph_index_size = static_cast<int>(g[6]);
    rigid_index_size = static_cast<int>(g[7]);
    if (log_enabled(I)) {
        const std::string line(28, '-');
        log(I, "{}", line);
        log(I, "pmx header information");
        log(I, "{}", line);
        log(I, "pmx version: {:.1f}", static_cast<double>(version));
        log(I, "encoding: {}", encoding.repr());
        log(I, "number of uvs: {}", additional_uvs);
        log(I, "vertex index size: {} byte(s)", vertex_index_size);
        log(I, "texture index: {} byte(s)", texture_index_size);
        log(I, "material index: {} byte(s)", material_index_size);
        log(I, "bone index: {} byte(s)", bone_index_size);
        log(I, "morph index: {} byte(s)", morph_index_size);
        log(I, "rigid index: {} byte(s)", rigid_index_size);
        log(I, "{}", line);
    }
    return ok();
}

Result<void> Header::save(FileWriteStream& fs) const {
    // The constants are written, not the sign and version members, so a header loaded from a file
    // with an odd fourth signature byte is saved with the regular one.
    TARVIX_TRY_VOID(fs.writeBytes(PMX_SIGN));
    TARVIX_TRY_VOID(fs.writeFloat(VERSION));
    TARVIX_TRY_VOID(fs.writeByte(8));
    for (int v : {encoding.index, additional_uvs, vertex_index_size, texture_index_size, material_index_size,
                  bone_index_size, morph_index_size, rigid_index_size})
        TARVIX_TRY_VOID(fs.writeByte(v));
    return ok();
}

// --------------------------------------------------------------- BoneWeight

std::optional<std::string_view> BoneWeight::convertIdToName(int type_id) {
    // Gives no value for an unknown id, leaving the caller to decide whether that is an error; the
    // same holds for the reverse lookup.
    for (const auto& [code, name] : TYPES)
        if (code == type_id) return name;
    return std::nullopt;
}

std::optional<int> BoneWeight::convertNameToId(std::string_view type_name) {
    for (const auto& [code, name] : TYPES)
        if (name == type_name) return code;
    return std::nullopt;
}

Result<void> BoneWeight::load(FileReadStream& fs) {
    TARVIX_TRY(std::int64_t t, fs.readByte());
    type = static_cast<int>(t);
    // The counts tell which entries of the fixed arrays are meaningful. They are reset first so
    // that an object loaded twice does not keep entries of the earlier type, and the SDEF block is
    // dropped for the same reason.
    bone_count = 0;
    weight_count = 0;
    sdef.reset();
    auto read_bones = [&](int n) -> Result<void> {
        for (int k = 0; k < n; ++k) {
            TARVIX_TRY(std::int64_t b, fs.readBoneIndex());
            // The count rises with each index read, so after a failed read it still covers just
            // the indices that arrived.
            bones[bone_count++] = static_cast<std::int32_t>(b);
        }
        return ok();
    };
    switch (type) {
        // A single bone carries no weight in the file, so weight_count stays 0. Code that walks
        // the weights must go by the count and not by the bones.
        case BDEF1: return read_bones(1);
        case BDEF2: {
            // Two bones share one stored weight. Bone indices come before the weights in the
            // record, here and in the four-bone case.
            TARVIX_TRY_VOID(read_bones(2));
            TARVIX_TRY(weights[0], fs.readFloat());
            weight_count = 1;
            return ok();
        }
        case BDEF4: {
            TARVIX_TRY_VOID(read_bones(4));
            TARVIX_TRY(weights, fs.readVec4());
            weight_count = 4;
            return ok();
        }
        case SDEF: {
            TARVIX_TRY_VOID(read_bones(2));
            // The weight of this type lives in the SDEF block with its three vectors, and
            // weight_count stays 0. The block must exist before the reads below can fill it.
            sdef.emplace();
            TARVIX_TRY(sdef->weight, fs.readFloat());
            TARVIX_TRY(sdef->c, fs.readVec3());
            TARVIX_TRY(sdef->r0, fs.readVec3());
            TARVIX_TRY(sdef->r1, fs.readVec3());
            return ok();
        }
        // The length of an unknown type is not known, so the reader cannot skip it and find the
        // next vertex. The error is not a truncation, so load_from rejects the whole model.
        default: return fail(ErrorKind::malformed, "invalid weight type {}", type);
    }
}

Result<void> BoneWeight::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeByte(type));
    auto write_bones = [&](int n) -> Result<void> {
        for (int k = 0; k < n; ++k) {
            // Checks the object against its own type: a BDEF4 weight with two bones writes those
            // two and then fails. Bytes already written stay in the stream, so the caller must
            // give up the save after an error.
            if (k >= bone_count) return index_out_of_range();
            TARVIX_TRY_VOID(fs.writeBoneIndex(bones[static_cast<std::size_t>(k)]));
        }
        return ok();
    };
    auto write_weights = [&](int n) -> Result<void> {
        for (int k = 0; k < n; ++k) {
            if (k >= weight_count) return index_out_of_range();
            TARVIX_TRY_VOID(fs.writeFloat(weights[static_cast<std::size_t>(k)]));
        }
        return ok();
    };
    switch (type) {
        case BDEF1: return write_bones(1);
        case BDEF2: TARVIX_TRY_VOID(write_bones(2)); return write_weights(1);
        case BDEF4: TARVIX_TRY_VOID(write_bones(4)); return write_weights(4);
        case SDEF: {
            TARVIX_TRY_VOID(write_bones(2));
            // An SDEF type without its block cannot be written. The type is a plain member, so
            // setting it to SDEF by hand also requires filling in the block and all three of its
            // vectors.
            if (!sdef) return Error(ErrorKind::malformed, "");
            TARVIX_TRY_VOID(fs.writeFloat(sdef->weight));
            for (const auto* v : {&sdef->c, &sdef->r0, &sdef->r1}) {
                if (!*v) return none_field("an SDEF vector");
                TARVIX_TRY_VOID(fs.writeVector(**v));
            }
            return ok();
        }
        default: return fail(ErrorKind::malformed, "invalid weight type {}", type);
    }
}

// ------------------------------------------------------------------- Vertex

Result<void> Vertex::load(FileReadStream& fs) {
    TARVIX_TRY(co, fs.readVec3());
    TARVIX_TRY(normal, fs.readVec3());
    TARVIX_TRY(uv, fs.readVec2());
    additional_uvs.clear();
    // The number of extra UV vectors is not in the vertex record; it comes from the header, which
    // must therefore be bound to the stream before vertices are read.
    TARVIX_TRY(Header * h, fs.header());
    for (int k = 0; k < h->additional_uvs; ++k) {
        TARVIX_TRY(Vec4 v, fs.readVec4());
        additional_uvs.push_back(v);
    }
    // Created before the read so that the weight loads in place. The record has no way to say "no
    // weight", so a loaded vertex has one.
    weight.emplace();
    TARVIX_TRY_VOID(weight->load(fs));
    TARVIX_TRY(edge_scale, fs.readFloat());
    return ok();
}

Result<void> Vertex::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeVector(co));
    TARVIX_TRY_VOID(fs.writeVector(normal));
    TARVIX_TRY_VOID(fs.writeVector(uv));
    TARVIX_TRY(Header * h, fs.header());
    // A record longer than the header announces would shift every later byte.
    if (additional_uvs.size() > static_cast<std::size_t>(std::max(h->additional_uvs, 0)))
        return fail(ErrorKind::invalid_argument, "vertex holds {} additional UV vectors, the header declares {}",
                    additional_uvs.size(), h->additional_uvs);
    for (const Vec4& v : additional_uvs) TARVIX_TRY_VOID(fs.writeVector(v));
    // Missing vectors are filled with zeros up to the declared count: a vertex with 1 extra UV
    // under a header that declares 3 writes two zero vectors. Without them the reader would take
    // the weight's bytes for UV data.
    static constexpr Vec4 kZero{};
    for (auto k = additional_uvs.size(); k < static_cast<std::size_t>(h->additional_uvs); ++k)
        TARVIX_TRY_VOID(fs.writeVector(kZero));
    if (!weight) return none_field("the vertex weight");
    TARVIX_TRY_VOID(weight->save(fs));
    return fs.writeFloat(edge_scale);
}

std::string Vertex::repr() const {
    std::string uvs = "[";
    for (std::size_t k = 0; k < additional_uvs.size(); ++k) uvs += (k > 0 ? ", " : "") + py_tuple(additional_uvs[k]);
    uvs += "]";
    std::string w = "None";
    if (weight) {
        w = fmt::format("<BoneWeight type {}, bones [", weight->type);
        for (std::size_t k = 0; k < weight->bone_count; ++k) w += fmt::format("{}{}", k > 0 ? ", " : "", weight->bones[k]);
        w += "]>";
    }
    return fmt::format("<Vertex co {}, normal {}, uv {}, additional_uvs {}, weight {}, edge_scale {}>", py_tuple(co),
                       py_tuple(normal), py_tuple(uv), uvs, w, py_float(edge_scale));
}

// ------------------------------------------------------------------ Texture

Result<void> Texture::load(FileReadStream& fs) {
    TARVIX_TRY(path, fs.readStr());
    // PMX paths often use backslashes, so they are turned into slashes before the absolute test
    // and the join, which then work on one kind of separator.
    std::replace(path.begin(), path.end(), '\\', '/');
    // A relative path is resolved against the model's own directory, not the process's working
    // directory. For a model at models/a/x.pmx, "tex\\b.png" becomes models/a/tex/b.png.
    if (!isabs(path)) path = normpath(join(dirname(fs.path()), path));
    return ok();
}

Result<void> Texture::save(FileWriteStream& fs) const {
    // The reverse of load: the path is made relative to the file being written, so a model saved
    // into another directory still points at the same textures. When no relative path can be
    // formed, the stored path is written as it is.
    std::string relPath = relpath(path, dirname(fs.path())).value_or(path);
    std::replace(relPath.begin(), relPath.end(), '/', '\\');
    log(I, "writing to pmx file the relative texture path: {}", relPath);
    return fs.writeStr(relPath);
}

std::string Texture::repr() const { return fmt::format("<Texture path {}>", path); }

// ----------------------------------------------------------------- Material

Result<void> Material::load(FileReadStream& fs, std::int64_t num_textures) {
    // Turns an index outside the texture list into -1, the value for "no texture". With 3
    // textures, 2 stays 2, while 3 and -5 both become -1. This is why the textures section must be
    // read before the materials.
    auto texture_position = [&](std::int64_t i) { return (i >= 0 && i < num_textures) ? i : std::int64_t{-1}; };
    TARVIX_TRY(name, fs.readStr());
    TARVIX_TRY(name_e, fs.readStr());
    TARVIX_TRY(diffuse, fs.readVec4());
    TARVIX_TRY(specular, fs.readVec3());
    TARVIX_TRY(shininess, fs.readFloat());
    TARVIX_TRY(ambient, fs.readVec3());
    TARVIX_TRY(std::int64_t flags, fs.readByte());
    // Load keeps the five low bits, at the same places where save puts them back. The upper three
    // bits of the byte are not stored, so a saved material has them as 0.
    is_double_sided = (flags & 0x01) != 0;
    enabled_drop_shadow = (flags & 0x02) != 0;
    enabled_self_shadow_map = (flags & 0x04) != 0;
    enabled_self_shadow = (flags & 0x08) != 0;
    enabled_toon_edge = (flags & 0x10) != 0;
    TARVIX_TRY(edge_color, fs.readVec4());
    TARVIX_TRY(edge_size, fs.readFloat());
    TARVIX_TRY(std::int64_t tex, fs.readTextureIndex());
    texture = texture_position(tex);
    TARVIX_TRY(std::int64_t sphere, fs.readTextureIndex());
    sphere_texture = texture_position(sphere);
    TARVIX_TRY(sphere_texture_mode, fs.readSignedByte());
    TARVIX_TRY(std::int64_t shared, fs.readSignedByte());
    // Decides the width of the next field: a shared toon is a signed byte, an own toon has the
    // texture index width of the header. Taking the wrong branch would shift the rest of the
    // record.
    is_shared_toon_texture = shared == 1;
    if (is_shared_toon_texture) {
        // This number does not point into the model's texture list, so it is not passed through
        // texture_position. Readers of toon_texture must look at is_shared_toon_texture first.
        TARVIX_TRY(toon_texture, fs.readSignedByte());
    } else {
        TARVIX_TRY(std::int64_t toon, fs.readTextureIndex());
        toon_texture = texture_position(toon);
    }
    TARVIX_TRY(comment, fs.readStr());
    TARVIX_TRY(vertex_count, fs.readInt());
    return ok();
}

Result<void> Material::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeStr(name));
    TARVIX_TRY_VOID(fs.writeStr(name_e));
    TARVIX_TRY_VOID(fs.writeVector(diffuse));
    TARVIX_TRY_VOID(fs.writeVector(specular));
    TARVIX_TRY_VOID(fs.writeFloat(shininess));
    TARVIX_TRY_VOID(fs.writeVector(ambient));
    int flags = 0;
    flags |= static_cast<int>(is_double_sided) << 0;
    flags |= static_cast<int>(enabled_drop_shadow) << 1;
    flags |= static_cast<int>(enabled_self_shadow_map) << 2;
    flags |= static_cast<int>(enabled_self_shadow) << 3;
    flags |= static_cast<int>(enabled_toon_edge) << 4;
    TARVIX_TRY_VOID(fs.writeByte(flags));
    TARVIX_TRY_VOID(fs.writeVector(edge_color));
    TARVIX_TRY_VOID(fs.writeFloat(edge_size));
    TARVIX_TRY_VOID(fs.writeTextureIndex(texture));
    TARVIX_TRY_VOID(fs.writeTextureIndex(sphere_texture));
    TARVIX_TRY_VOID(fs.writeSignedByte(sphere_texture_mode));
    // Written as exactly 0 or 1, because load treats 1 alone as shared. The flag and the width
    // chosen below must agree.
    TARVIX_TRY_VOID(fs.writeSignedByte(is_shared_toon_texture ? 1 : 0));
    if (is_shared_toon_texture) {
        TARVIX_TRY_VOID(fs.writeSignedByte(toon_texture));
    } else {
        TARVIX_TRY_VOID(fs.writeTextureIndex(toon_texture));
    }
    TARVIX_TRY_VOID(fs.writeStr(comment));
    return fs.writeInt(vertex_count);
}

std::string Material::repr() const {
    return fmt::format(
        "<Material name {}, name_e {}, diffuse {}, specular {}, shininess {}, ambient {}, double_side {}, drop_shadow {}, "
        "self_shadow_map {}, self_shadow {}, toon_edge {}, edge_color {}, edge_size {}, toon_texture {}, comment {}>",
        name, name_e, py_tuple(diffuse), py_tuple(specular), py_float(shininess), py_tuple(ambient), py_bool(is_double_sided),
        py_bool(enabled_drop_shadow), py_bool(enabled_self_shadow_map), py_bool(enabled_self_shadow),
        py_bool(enabled_toon_edge), py_tuple(edge_color), py_float(edge_size), toon_texture, comment);
}

// ------------------------------------------------------------ Bone, IKLink

Result<void> IKLink::load(FileReadStream& fs) {
    TARVIX_TRY(target, fs.readBoneIndex());
    TARVIX_TRY(std::int64_t limited, fs.readByte());
    // The limits are in the file just when this byte is 1. Otherwise both are cleared, so the two
    // optionals are set or empty together after a load.
    if (limited == 1) {
        TARVIX_TRY(minimumAngle, fs.readVec3());
        TARVIX_TRY(maximumAngle, fs.readVec3());
    } else {
        minimumAngle.reset();
        maximumAngle.reset();
    }
    return ok();
}

Result<void> IKLink::save(FileWriteStream& fs) const {
    if (!target) return none_field("the IK link target");
    TARVIX_TRY_VOID(fs.writeBoneIndex(*target));
    // Limits are written as a pair. A link with just one of them set is saved as unlimited, and
    // the single limit is lost.
    if (minimumAngle && maximumAngle) {
        TARVIX_TRY_VOID(fs.writeByte(1));
        TARVIX_TRY_VOID(fs.writeVector(*minimumAngle));
        return fs.writeVector(*maximumAngle);
    }
    return fs.writeByte(0);
}

Result<void> Bone::load(FileReadStream& fs) {
    TARVIX_TRY(name, fs.readStr());
    TARVIX_TRY(name_e, fs.readStr());
    TARVIX_TRY(location, fs.readVec3());
    // A bone without a parent keeps the -1 it was read with, so the optional is filled even then.
    // Code must test for a negative value as well as for an empty one; save writes -1 for both.
    TARVIX_TRY(parent, fs.readBoneIndex());
    TARVIX_TRY(transform_order, fs.readInt());
    TARVIX_TRY(std::int64_t word, fs.readShort());
    // Keeps the low 16 bits, so a word that was read as negative is tested by its bit pattern: -1
    // becomes 0xFFFF.
    auto flags = static_cast<std::uint16_t>(word);
    // The variant records which form the file used: a bone index when the bit is set, an offset
    // vector when it is not. Save derives the bit from the variant, so no separate flag can
    // disagree with it.
    if ((flags & 0x0001) != 0) {
        TARVIX_TRY(std::int64_t tail, fs.readBoneIndex());
        displayConnection = tail;
    } else {
        TARVIX_TRY(Vec3 tail, fs.readVec3());
        displayConnection = tail;
    }
    isRotatable = (flags & 0x0002) != 0;
    isMovable = (flags & 0x0004) != 0;
    visible = (flags & 0x0008) != 0;
    isControllable = (flags & 0x0010) != 0;
    isIK = (flags & 0x0020) != 0;
    hasAdditionalRotate = (flags & 0x0100) != 0;
    hasAdditionalLocation = (flags & 0x0200) != 0;
    // Rotation and location share one source bone and one influence, so the pair is read once even
    // when both bits are set. The optional parts from here on follow in a fixed order, and their
    // bits alone tell which are present.
    if (hasAdditionalRotate || hasAdditionalLocation) {
        TARVIX_TRY(std::int64_t source, fs.readBoneIndex());
        TARVIX_TRY(float influence, fs.readFloat());
        additionalTransform = std::make_pair(source, influence);
    } else {
        additionalTransform.reset();
    }
    if ((flags & 0x0400) != 0) {
        TARVIX_TRY(axis, fs.readVec3());
    } else {
        axis.reset();
    }
    if ((flags & 0x0800) != 0) {
        TARVIX_TRY(Vec3 x, fs.readVec3());
        TARVIX_TRY(Vec3 z, fs.readVec3());
        localCoordinate = Coordinate{x, z};
    } else {
        localCoordinate.reset();
    }
    transAfterPhis = (flags & 0x1000) != 0;
    if ((flags & 0x2000) != 0) {
        TARVIX_TRY(externalTransKey, fs.readInt());
    } else {
        externalTransKey.reset();
    }
    if (isIK) {
        TARVIX_TRY(target, fs.readBoneIndex());
        TARVIX_TRY(loopCount, fs.readInt());
        TARVIX_TRY(rotationConstraint, fs.readFloat());
        TARVIX_TRY(std::int64_t links, fs.readInt());
        ik_links.clear();
        // The count is not used to reserve memory. A count that is too large ends with a read
        // error once the data runs out, and a zero or negative count gives no links.
        for (std::int64_t k = 0; k < links; ++k) {
            IKLink link;
            TARVIX_TRY_VOID(link.load(fs));
            ik_links.push_back(link);
        }
    }
    return ok();
}

Result<void> Bone::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeStr(name));
    TARVIX_TRY_VOID(fs.writeStr(name_e));
    TARVIX_TRY_VOID(fs.writeVector(location));
    TARVIX_TRY_VOID(fs.writeBoneIndex(parent.value_or(-1)));
    TARVIX_TRY_VOID(fs.writeInt(transform_order));
    const bool tail_is_index = std::holds_alternative<std::int64_t>(displayConnection);
    // The bits for axis, local coordinate and external key come from whether the optionals are
    // filled, so filling one is enough to have it saved. The bits 0x0040, 0x0080, 0x4000 and
    // 0x8000 have no member and are saved as 0. The sum of the flags used is 0x3F3F, which also
    // fits a signed 16-bit value.
    int flags = 0;
    if (tail_is_index) flags |= 0x0001;
    if (isRotatable) flags |= 0x0002;
    if (isMovable) flags |= 0x0004;
    if (visible) flags |= 0x0008;
    if (isControllable) flags |= 0x0010;
    if (isIK) flags |= 0x0020;
    if (hasAdditionalRotate) flags |= 0x0100;
    if (hasAdditionalLocation) flags |= 0x0200;
    if (axis) flags |= 0x0400;
    if (localCoordinate) flags |= 0x0800;
    if (transAfterPhis) flags |= 0x1000;
    if (externalTransKey) flags |= 0x2000;
    TARVIX_TRY_VOID(fs.writeShort(flags));
    if (tail_is_index) {
        TARVIX_TRY_VOID(fs.writeBoneIndex(std::get<std::int64_t>(displayConnection)));
    } else {
        TARVIX_TRY_VOID(fs.writeVector(std::get<Vec3>(displayConnection)));
    }
    if (hasAdditionalRotate || hasAdditionalLocation) {
        // Setting either "additional" flag by hand requires this pair too. The flag word is
        // already written by now, so leaving the pair out would make a reader take the following
        // bytes for it.
        if (!additionalTransform) return none_field("additionalTransform");
        TARVIX_TRY_VOID(fs.writeBoneIndex(additionalTransform->first));
        TARVIX_TRY_VOID(fs.writeFloat(additionalTransform->second));
    }
    if (axis) TARVIX_TRY_VOID(fs.writeVector(*axis));
    if (localCoordinate) {
        TARVIX_TRY_VOID(fs.writeVector(localCoordinate->x_axis));
        TARVIX_TRY_VOID(fs.writeVector(localCoordinate->z_axis));
    }
    if (externalTransKey) TARVIX_TRY_VOID(fs.writeInt(*externalTransKey));
    if (isIK) {
        if (!target) return none_field("the IK target");
        TARVIX_TRY_VOID(fs.writeBoneIndex(*target));
        TARVIX_TRY_VOID(fs.writeInt(loopCount));
        TARVIX_TRY_VOID(fs.writeFloat(rotationConstraint));
        TARVIX_TRY_VOID(fs.writeInt(static_cast<std::int64_t>(ik_links.size())));
        for (const IKLink& link : ik_links) TARVIX_TRY_VOID(link.save(fs));
    }
    return ok();
}

std::string Bone::repr() const { return fmt::format("<Bone name {}, name_e {}>", name, name_e); }

// ----------------------------------------------------------- morph offsets

Result<void> VertexMorphOffset::load(FileReadStream& fs) {
    TARVIX_TRY(index, fs.readVertexIndex());
    TARVIX_TRY(offset, fs.readVec3());
    return ok();
}
Result<void> VertexMorphOffset::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeVertexIndex(index));
    return fs.writeVector(offset);
}

Result<void> UVMorphOffset::load(FileReadStream& fs) {
    TARVIX_TRY(index, fs.readVertexIndex());
    TARVIX_TRY(offset, fs.readVec4());
    return ok();
}
Result<void> UVMorphOffset::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeVertexIndex(index));
    return fs.writeVector(offset);
}

Result<void> BoneMorphOffset::load(FileReadStream& fs) {
    TARVIX_TRY(index, fs.readBoneIndex());
    TARVIX_TRY(location_offset, fs.readVec3());
    // Four zeros are not a rotation, so they are replaced by the identity quaternion (0, 0, 0, 1).
    // Saving then writes the identity, and such a record does not come back byte for byte.
    TARVIX_TRY(rotation_offset, fs.readVec4());
    // NaN compares unequal to zero, so a NaN rotation stays as read.
    if (std::all_of(rotation_offset.begin(), rotation_offset.end(), [](float c) { return c == 0.0F; }))
        rotation_offset = {0.0F, 0.0F, 0.0F, 1.0F};
    return ok();
}
Result<void> BoneMorphOffset::save(FileWriteStream& fs) const {
    // An empty index is refused, while a -1 that came from a file is a value and is written back.
    if (!index) return none_field("the bone morph index");
    TARVIX_TRY_VOID(fs.writeBoneIndex(*index));
    TARVIX_TRY_VOID(fs.writeVector(location_offset));
    return fs.writeVector(rotation_offset);
}

Result<void> MaterialMorphOffset::load(FileReadStream& fs) {
    TARVIX_TRY(index, fs.readMaterialIndex());
    TARVIX_TRY(offset_type, fs.readSignedByte());
    TARVIX_TRY(diffuse_offset, fs.readVec4());
    TARVIX_TRY(specular_offset, fs.readVec3());
    TARVIX_TRY(shininess_offset, fs.readFloat());
    TARVIX_TRY(ambient_offset, fs.readVec3());
    TARVIX_TRY(edge_color_offset, fs.readVec4());
    TARVIX_TRY(edge_size_offset, fs.readFloat());
    TARVIX_TRY(texture_factor, fs.readVec4());
    TARVIX_TRY(sphere_texture_factor, fs.readVec4());
    TARVIX_TRY(toon_texture_factor, fs.readVec4());
    return ok();
}
Result<void> MaterialMorphOffset::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeMaterialIndex(index));
    TARVIX_TRY_VOID(fs.writeSignedByte(offset_type));
    TARVIX_TRY_VOID(fs.writeVector(diffuse_offset));
    TARVIX_TRY_VOID(fs.writeVector(specular_offset));
    TARVIX_TRY_VOID(fs.writeFloat(shininess_offset));
    TARVIX_TRY_VOID(fs.writeVector(ambient_offset));
    TARVIX_TRY_VOID(fs.writeVector(edge_color_offset));
    TARVIX_TRY_VOID(fs.writeFloat(edge_size_offset));
    TARVIX_TRY_VOID(fs.writeVector(texture_factor));
    TARVIX_TRY_VOID(fs.writeVector(sphere_texture_factor));
    return fs.writeVector(toon_texture_factor);
}

Result<void> GroupMorphOffset::load(FileReadStream& fs) {
    TARVIX_TRY(morph, fs.readMorphIndex());
    TARVIX_TRY(factor, fs.readFloat());
    return ok();
}
Result<void> GroupMorphOffset::save(FileWriteStream& fs) const {
    if (!morph) return none_field("the group morph index");
    TARVIX_TRY_VOID(fs.writeMorphIndex(*morph));
    return fs.writeFloat(factor);
}

// ------------------------------------------------------------------ Morph

Result<int> Morph::type_index() const { return Error(ErrorKind::internal, "not implemented"); }
// The base class stands for no kind of its own. The subclasses made in Morph::create supply the
// reading of offsets.
Result<void> Morph::load(FileReadStream&) { return Error(ErrorKind::internal, "not implemented"); }
Result<void> Morph::save_offsets(FileWriteStream& fs) const { return fs.writeInt(0); }

std::string Morph::repr() const { return fmt::format("<Morph name {}, name_e {}>", name, name_e); }

Result<std::unique_ptr<Morph>> Morph::create(FileReadStream& fs) {
    // Reads the part that all morphs share, up to the kind, because the kind is needed to choose
    // the class. The virtual load called at the end therefore starts at the offset count, whereas
    // Morph::save writes the whole record: load and save of a morph do not cover the same bytes.
    TARVIX_TRY(std::string morph_name, fs.readStr());
    TARVIX_TRY(std::string morph_name_e, fs.readStr());
    log(D, "morph: {}", morph_name);
    TARVIX_TRY(std::int64_t category, fs.readSignedByte());
    TARVIX_TRY(std::int64_t kind, fs.readSignedByte());
    std::unique_ptr<Morph> morph;
    switch (kind) {
        case 0: morph = std::make_unique<GroupMorph>(std::move(morph_name), std::move(morph_name_e), category); break;
        case 1: morph = std::make_unique<VertexMorph>(std::move(morph_name), std::move(morph_name_e), category); break;
        case 2: morph = std::make_unique<BoneMorph>(std::move(morph_name), std::move(morph_name_e), category); break;
        // The five kinds 3 to 7 share one class and one offset layout, so the kind is handed to
        // the constructor; the class alone could not tell which of them the file had.
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            morph = std::make_unique<UVMorph>(std::move(morph_name), std::move(morph_name_e), category, static_cast<int>(kind));
            break;
        case 8: morph = std::make_unique<MaterialMorph>(std::move(morph_name), std::move(morph_name_e), category); break;
        // The size of an unknown kind's offsets is not known, so the morph cannot be skipped. The
        // message is just the kind number.
        default: return Error(ErrorKind::not_found, fmt::format("{}", kind));
    }
    TARVIX_TRY_VOID(morph->load(fs));
    return morph;
}

Result<void> Morph::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeStr(name));
    TARVIX_TRY_VOID(fs.writeStr(name_e));
    TARVIX_TRY_VOID(fs.writeSignedByte(category));
    // The kind is asked of the subclass rather than kept in the base. If it fails, the save stops
    // with the names and category already in the stream.
    TARVIX_TRY(int kind, type_index());
    TARVIX_TRY_VOID(fs.writeSignedByte(kind));
    return save_offsets(fs);
}

template <typename Offset, int Type, const char* Name>
Result<void> MorphOf<Offset, Type, Name>::load(FileReadStream& fs) {
    // Cleared first, so loading replaces earlier offsets. They are appended as they are read, and
    // a failed read leaves those that came before it.
    offsets.clear();
    TARVIX_TRY(std::int64_t count, fs.readInt());
    for (std::int64_t k = 0; k < count; ++k) {
        Offset o;
        TARVIX_TRY_VOID(o.load(fs));
        offsets.push_back(o);
    }
    return ok();
}

template <typename Offset, int Type, const char* Name>
Result<void> MorphOf<Offset, Type, Name>::save_offsets(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeInt(static_cast<std::int64_t>(offsets.size())));
    for (const Offset& o : offsets) TARVIX_TRY_VOID(o.save(fs));
    return ok();
}

// The member templates are defined in this source file, so other files can link against them just
// for the types instantiated here. A new kind of morph with its own offset type needs another
// line, besides its case in Morph::create.
template class MorphOf<GroupMorphOffset, 0, kGroupMorphName>;
template class MorphOf<VertexMorphOffset, 1, kVertexMorphName>;
template class MorphOf<BoneMorphOffset, 2, kBoneMorphName>;
template class MorphOf<UVMorphOffset, 3, kUVMorphName>;
template class MorphOf<MaterialMorphOffset, 8, kMaterialMorphName>;

// ---------------------------------------------------------------- Display

Result<void> Display::load(FileReadStream& fs) {
    TARVIX_TRY(name, fs.readStr());
    TARVIX_TRY(name_e, fs.readStr());
    TARVIX_TRY(std::int64_t special, fs.readByte());
    // Any value other than 1 counts as not special, and save writes back 0 or 1.
    isSpecial = special == 1;
    TARVIX_TRY(std::int64_t count, fs.readInt());
    data.clear();
    for (std::int64_t k = 0; k < count; ++k) {
        TARVIX_TRY(std::int64_t kind, fs.readByte());
        std::int64_t index = 0;
        if (kind == 0) {
            TARVIX_TRY(index, fs.readBoneIndex());
        } else if (kind == 1) {
            TARVIX_TRY(index, fs.readMorphIndex());
        } else {
            // The kind decides the width of the index after it, so an unknown kind leaves the
            // reader without the start of the next element. Save applies the same rule to elements
            // added by hand.
            return Error(ErrorKind::malformed, "invalid value.");
        }
        data.emplace_back(static_cast<int>(kind), index);
    }
    log(D, "the number of display elements: {}", data.size());
    return ok();
}

Result<void> Display::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeStr(name));
    TARVIX_TRY_VOID(fs.writeStr(name_e));
    TARVIX_TRY_VOID(fs.writeByte(isSpecial ? 1 : 0));
    TARVIX_TRY_VOID(fs.writeInt(static_cast<std::int64_t>(data.size())));
    for (const auto& [kind, index] : data) {
        TARVIX_TRY_VOID(fs.writeByte(kind));
        if (kind == 0) {
            TARVIX_TRY_VOID(fs.writeBoneIndex(index));
        } else if (kind == 1) {
            TARVIX_TRY_VOID(fs.writeMorphIndex(index));
        } else {
            return Error(ErrorKind::malformed, "invalid value.");
        }
    }
    return ok();
}

std::string Display::repr() const { return fmt::format("<Display name {}, name_e {}>", name, name_e); }

// ------------------------------------------------------------------ Rigid

Result<void> Rigid::load(FileReadStream& fs) {
    TARVIX_TRY(name, fs.readStr());
    TARVIX_TRY(name_e, fs.readStr());
    TARVIX_TRY(std::int64_t boneIndex, fs.readBoneIndex());
    // Here -1 becomes an empty optional, unlike Bone::load, which keeps it. Other values are
    // stored without a check against the bone list, so a user of the index must test its range.
    if (boneIndex == -1) {
        bone.reset();
    } else {
        bone = boneIndex;
    }
    TARVIX_TRY(collision_group_number, fs.readSignedByte());
    TARVIX_TRY(collision_group_mask, fs.readUnsignedShort());
    TARVIX_TRY(type, fs.readSignedByte());
    TARVIX_TRY(size, fs.readVec3());
    TARVIX_TRY(location, fs.readVec3());
    TARVIX_TRY(rotation, fs.readVec3());
    TARVIX_TRY(mass, fs.readFloat());
    TARVIX_TRY(velocity_attenuation, fs.readFloat());
    TARVIX_TRY(rotation_attenuation, fs.readFloat());
    TARVIX_TRY(bounce, fs.readFloat());
    TARVIX_TRY(friction, fs.readFloat());
    TARVIX_TRY(mode, fs.readSignedByte());
    return ok();
}

Result<void> Rigid::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeStr(name));
    TARVIX_TRY_VOID(fs.writeStr(name_e));
    TARVIX_TRY_VOID(fs.writeBoneIndex(bone.value_or(-1)));
    TARVIX_TRY_VOID(fs.writeSignedByte(collision_group_number));
    TARVIX_TRY_VOID(fs.writeUnsignedShort(collision_group_mask));
    TARVIX_TRY_VOID(fs.writeSignedByte(type));
    TARVIX_TRY_VOID(fs.writeVector(size));
    TARVIX_TRY_VOID(fs.writeVector(location));
    TARVIX_TRY_VOID(fs.writeVector(rotation));
    // These five floats lie in the record in this order; Rigid::load reads them one by one in the
    // same sequence.
    for (float v : {mass, velocity_attenuation, rotation_attenuation, bounce, friction}) TARVIX_TRY_VOID(fs.writeFloat(v));
    return fs.writeSignedByte(mode);
}

std::string Rigid::repr() const { return fmt::format("<Rigid name {}, name_e {}>", name, name_e); }

// ------------------------------------------------------------------ Joint

Result<void> Joint::_load(FileReadStream& fs) {
    TARVIX_TRY(name, fs.readStr());
    TARVIX_TRY(name_e, fs.readStr());
    TARVIX_TRY(mode, fs.readSignedByte());
    TARVIX_TRY(std::int64_t a, fs.readRigidIndex());
    TARVIX_TRY(std::int64_t b, fs.readRigidIndex());
    // Both indices are read before either member is set, so in a fresh joint a cut between them
    // leaves both empty. Joint::load relies on this when it tests them.
    if (a == -1) src_rigid.reset(); else src_rigid = a;
    if (b == -1) dest_rigid.reset(); else dest_rigid = b;
    for (Vec3* v : {&location, &rotation, &minimum_location, &maximum_location, &minimum_rotation, &maximum_rotation,
                    &spring_constant, &spring_rotation_constant}) {
        TARVIX_TRY(*v, fs.readVec3());
    }
    return ok();
}

Result<void> Joint::load(FileReadStream& fs) {
    // A joint forgiven here is still appended by Model::load, instead of being dropped with the
    // error. If more joints were announced, the next one meets the end of the data and reports the
    // truncation. A joint with a -1 body does not pass the test and returns the error.
    Result<void> r = _load(fs);
    // Cut off after both rigid bodies: the vectors not read stay (0, 0, 0).
    if (!r && r.error().kind == ErrorKind::truncated && src_rigid && dest_rigid) return ok();
    return r;
}

Result<void> Joint::save(FileWriteStream& fs) const {
    TARVIX_TRY_VOID(fs.writeStr(name));
    TARVIX_TRY_VOID(fs.writeStr(name_e));
    TARVIX_TRY_VOID(fs.writeSignedByte(mode));
    TARVIX_TRY_VOID(fs.writeRigidIndex(src_rigid.value_or(-1)));
    TARVIX_TRY_VOID(fs.writeRigidIndex(dest_rigid.value_or(-1)));
    for (const Vec3* v : {&location, &rotation, &minimum_location, &maximum_location, &minimum_rotation, &maximum_rotation,
                          &spring_constant, &spring_rotation_constant})
        TARVIX_TRY_VOID(fs.writeVector(*v));
    return ok();
}

// ------------------------------------------------------------------ Model

Model::Model() {
    // A new model starts with the two special frames, "Root" and "表情". Model::load removes them
    // when it reaches the display section, so a file cut off earlier still leaves a model with
    // these two.
    Display root;
    root.isSpecial = true;
    root.name = "Root";
    root.name_e = "Root";
    display.push_back(root);
    Display facial;
    facial.isSpecial = true;
    facial.name = "表情";
    facial.name_e = "Facial";
    display.push_back(facial);
}

namespace {

// Room for the records that the bytes left could hold at most, so that a big
// section grows without reallocating; a count alone never sizes anything.
std::size_t room_for(std::int64_t count, const FileReadStream& fs, std::uint64_t min_record_bytes) {
    if (count <= 0) return 0;
    // With 3800 bytes left, records of at least 38 bytes and a count of one million, room is made
    // for 100 records. The divisor must be above 0; the callers ensure that by raising index
    // widths to at least 1.
    return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), fs.remaining() / min_record_bytes));
}

void banner(std::string_view title) {
    // Leaves before the line is built when info messages are off.
    if (!log_enabled(I)) return;
    const std::string line(30, '-');
    log(I, "");
    log(I, "{}", line);
    log(I, "{}", title);
    log(I, "{}", line);
}

const char* named(std::int64_t code, std::initializer_list<const char*> names) {
    // Codes come straight from the file, so one outside the list gets a label instead of an
    // out-of-range read. With three names, 2 gives the third name, and 3 or -1 gives "#Invalid".
    if (code < 0 || code >= static_cast<std::int64_t>(names.size())) return "#Invalid";
    return *(names.begin() + code);
}

void log_material(std::size_t i, const Material& m) {
    log(I, "Material {}: {}", i, m.name);
    // The name is logged at info level, the details at debug level. Returning here saves
    // formatting them for a model with many materials; the bone, rigid body and joint loggers do
    // the same.
    if (!log_enabled(D)) return;
    log(D, "  Name(english): {}", m.name_e);
    log(D, "  Comment: {}", m.comment);
    log(D, "  Vertex Count: {}", m.vertex_count);
    log(D, "  Diffuse: ({:.2f}, {:.2f}, {:.2f}, {:.2f})", m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]);
    log(D, "  Specular: ({:.2f}, {:.2f}, {:.2f})", m.specular[0], m.specular[1], m.specular[2]);
    log(D, "  Shininess: {:f}", static_cast<double>(m.shininess));
    log(D, "  Ambient: ({:.2f}, {:.2f}, {:.2f})", m.ambient[0], m.ambient[1], m.ambient[2]);
    log(D, "  Double Sided: {}", py_bool(m.is_double_sided));
    log(D, "  Drop Shadow: {}", py_bool(m.enabled_drop_shadow));
    log(D, "  Self Shadow: {}", py_bool(m.enabled_self_shadow));
    log(D, "  Self Shadow Map: {}", py_bool(m.enabled_self_shadow_map));
    log(D, "  Edge: {}", py_bool(m.enabled_toon_edge));
    log(D, "  Edge Color: ({:.2f}, {:.2f}, {:.2f}, {:.2f})", m.edge_color[0], m.edge_color[1], m.edge_color[2], m.edge_color[3]);
    log(D, "  Edge Size: {:.2f}", m.edge_size);
    if (m.texture != -1) log(D, "  Texture Index: {}", m.texture); else log(D, "  Texture: None");
    if (m.sphere_texture != -1) {
        log(D, "  Sphere Texture Index: {}", m.sphere_texture);
        log(D, "  Sphere Texture Mode: {}", m.sphere_texture_mode);
    } else {
        log(D, "  Sphere Texture: None");
    }
    log(D, "");
}

void log_bone(std::size_t i, const Bone& b) {
    log(I, "Bone {}: {}", i, b.name);
    if (!log_enabled(D)) return;
    log(D, "  Name(english): {}", b.name_e);
    log(D, "  Location: ({:f}, {:f}, {:f})", b.location[0], b.location[1], b.location[2]);
    // The tail is either a bone index or a vector, so the variant is asked first; std::get on the
    // wrong alternative would throw.
    if (const auto* tail = std::get_if<std::int64_t>(&b.displayConnection)) {
        log(D, "  displayConnection: {}", *tail);
    } else {
        log(D, "  displayConnection: {}", py_tuple(std::get<Vec3>(b.displayConnection)));
    }
    log(D, "  Parent: {}", py_opt(b.parent));
    log(D, "  Transform Order: {}", b.transform_order);
    log(D, "  Rotatable: {}", py_bool(b.isRotatable));
    log(D, "  Movable: {}", py_bool(b.isMovable));
    log(D, "  Visible: {}", py_bool(b.visible));
    log(D, "  Controllable: {}", py_bool(b.isControllable));
    log(D, "  Additional Location: {}", py_bool(b.hasAdditionalLocation));
    log(D, "  Additional Rotation: {}", py_bool(b.hasAdditionalRotate));
    if (b.additionalTransform)
        log(D, "  Additional Transform: Bone:{}, influence: {:f}", b.additionalTransform->first,
            static_cast<double>(b.additionalTransform->second));
    log(D, "  IK: {}", py_bool(b.isIK));
    if (b.isIK) {
        log(D, "    Unit Angle: {:f}", static_cast<double>(b.rotationConstraint));
        log(D, "    Target: {}", py_opt(b.target));
        for (std::size_t j = 0; j < b.ik_links.size(); ++j) {
            const IKLink& l = b.ik_links[j];
            log(D, "    IK Link {}: {}, {} - {}", j, py_opt(l.target), py_opt(l.minimumAngle), py_opt(l.maximumAngle));
        }
    }
    log(D, "");
}

void log_rigid(std::size_t i, const Rigid& r) {
    log(I, "Rigid Body {}: {}", i, r.name);
    if (!log_enabled(D)) return;
    log(D, "  Name(english): {}", r.name_e);
    log(D, "  Type: {}", named(r.type, {"Sphere", "Box", "Capsule"}));
    log(D, "  Mode: {} ({})", named(r.mode, {"Static", "Dynamic", "Dynamic(track to bone)"}), r.mode);
    log(D, "  Related bone: {}", py_opt(r.bone));
    log(D, "  Collision group: {}", r.collision_group_number);
    log(D, "  Collision group mask: 0x{:x}", r.collision_group_mask);
    log(D, "  Size: ({:f}, {:f}, {:f})", r.size[0], r.size[1], r.size[2]);
    log(D, "  Location: ({:f}, {:f}, {:f})", r.location[0], r.location[1], r.location[2]);
    log(D, "  Rotation: ({:f}, {:f}, {:f})", r.rotation[0], r.rotation[1], r.rotation[2]);
    log(D, "  Mass: {:f}", static_cast<double>(r.mass));
    log(D, "  Bounce: {:f}", static_cast<double>(r.bounce));
    log(D, "  Friction: {:f}", static_cast<double>(r.friction));
    log(D, "");
}

void log_joint(std::size_t i, const Joint& j) {
    log(I, "Joint {}: {}", i, j.name);
    if (!log_enabled(D)) return;
    auto v3 = [](const Vec3& v) { return fmt::format("({:f}, {:f}, {:f})", v[0], v[1], v[2]); };
    log(D, "  Name(english): {}", j.name_e);
    log(D, "  Rigid A: {}", py_opt(j.src_rigid));
    log(D, "  Rigid B: {}", py_opt(j.dest_rigid));
    log(D, "  Location: {}", v3(j.location));
    log(D, "  Rotation: {}", v3(j.rotation));
    log(D, "  Location Limit: {} - {}", v3(j.minimum_location), v3(j.maximum_location));
    log(D, "  Rotation Limit: {} - {}", v3(j.minimum_rotation), v3(j.maximum_rotation));
    log(D, "  Spring: {}", v3(j.spring_constant));
    log(D, "  Spring(rotation): {}", v3(j.spring_rotation_constant));
    log(D, "");
}

}  // namespace

Result<void> Model::load(FileReadStream& fs) {
    filepath = fs.path();
    // Fails early when no header is bound to the stream. The header is dereferenced below to size
    // the vertex buffer, so this must come first. The model then shares the header with the stream
    // and keeps it after the stream is closed.
    TARVIX_TRY(Header * bound, fs.header());
    (void)bound;
    header = fs.shared_header();
    TARVIX_TRY(name, fs.readStr());
    TARVIX_TRY(name_e, fs.readStr());
    TARVIX_TRY(comment, fs.readStr());
    TARVIX_TRY(comment_e, fs.readStr());
    log(I, "Model name: {}", name);
    log(I, "Model name(english): {}", name_e);
    log(I, "Comment:{}", comment);
    log(I, "Comment(english):{}", comment_e);

    // No count from the file sizes an allocation: records are appended one by
    // one as they are read, so a damaged count only runs into the end of data.
    banner("Load Vertices");
    TARVIX_TRY(std::int64_t num_vertices, fs.readInt());
    vertices.clear();
    // The smallest vertex record: three vectors, the UVs, a BDEF1 weight, the edge scale.
    vertices.reserve(room_for(num_vertices, fs,
                              36 + 16 * static_cast<std::uint64_t>(std::max(header->additional_uvs, 0)) + 1 +
                                  static_cast<std::uint64_t>(std::max(header->bone_index_size, 1))));
    for (std::int64_t i = 0; i < num_vertices; ++i) {
        Vertex v;
        TARVIX_TRY_VOID(v.load(fs));
        // Appended after a complete read, so the list holds no half-read vertex when the data ends
        // early. The other sections follow the same pattern.
        vertices.push_back(std::move(v));
    }
    log(I, "----- Loaded {} vertices", vertices.size());

    banner(" Load Faces");
    TARVIX_TRY(std::int64_t num_faces, fs.readInt());
    faces.clear();
    // The file counts indices, not triangles: a count of 6 gives 2 faces. The smallest face takes
    // three vertex indices.
    faces.reserve(room_for(num_faces / 3, fs, 3 * static_cast<std::uint64_t>(std::max(header->vertex_index_size, 1))));
    for (std::int64_t i = 0; i < num_faces / 3; ++i) {
        TARVIX_TRY(std::int64_t f1, fs.readVertexIndex());
        TARVIX_TRY(std::int64_t f2, fs.readVertexIndex());
        TARVIX_TRY(std::int64_t f3, fs.readVertexIndex());
        // The corners are stored in reverse, which flips the winding: 0, 1, 2 in the file becomes
        // {2, 1, 0}. Model::save reverses them again, so the file order comes back. Code that
        // builds faces must use the stored order.
        faces.push_back({static_cast<std::uint32_t>(f3), static_cast<std::uint32_t>(f2), static_cast<std::uint32_t>(f1)});
    }
    log(I, " Load {} faces", faces.size());

    banner(" Load Textures");
    TARVIX_TRY(std::int64_t num_textures, fs.readInt());
    textures.clear();
    for (std::int64_t i = 0; i < num_textures; ++i) {
        Texture t;
        TARVIX_TRY_VOID(t.load(fs));
        textures.push_back(std::move(t));
        log(I, "Texture {}: {}", i, textures.back().path);
    }
    log(I, " ----- Loaded {} textures", textures.size());

    banner(" Load Materials");
    TARVIX_TRY(std::int64_t num_materials, fs.readInt());
    materials.clear();
    for (std::int64_t i = 0; i < num_materials; ++i) {
        Material m;
        // Uses the announced texture count. It equals the size of the list by now, since a texture
        // that failed to load would have ended the function; a negative count makes every index
        // -1.
        TARVIX_TRY_VOID(m.load(fs, num_textures));
        materials.push_back(std::move(m));
        log_material(static_cast<std::size_t>(i), materials.back());
    }
    log(I, "----- Loaded {}  materials.", materials.size());

    banner(" Load Bones");
    TARVIX_TRY(std::int64_t num_bones, fs.readInt());
    bones.clear();
    for (std::int64_t i = 0; i < num_bones; ++i) {
        Bone b;
        TARVIX_TRY_VOID(b.load(fs));
        bones.push_back(std::move(b));
        log_bone(static_cast<std::size_t>(i), bones.back());
    }
    log(I, "----- Loaded {} bones.", bones.size());

    banner(" Load Morphs");
    TARVIX_TRY(std::int64_t num_morph, fs.readInt());
    morphs.clear();
    for (std::int64_t i = 0; i < num_morph; ++i) {
        TARVIX_TRY(std::unique_ptr<Morph> m, Morph::create(fs));
        morphs.push_back(std::move(m));
        const Morph& mo = *morphs.back();
        log(I, "{} {}: {}", mo.kind_name(), i, mo.name);
        log(D, "  Name(english): {}", mo.name_e);
        log(D, "  Category: {} ({})", named(mo.category, {"System", "Eyebrow", "Eye", "Mouth", "Other"}), mo.category);
        log(D, "");
    }
    log(I, "----- Loaded {} morphs.", morphs.size());

    banner(" Load Display Items");
    TARVIX_TRY(std::int64_t num_disp, fs.readInt());
    // Drops the two frames from the constructor, which would otherwise stand beside those of the
    // file.
    display.clear();
    for (std::int64_t i = 0; i < num_disp; ++i) {
        Display d;
        TARVIX_TRY_VOID(d.load(fs));
        display.push_back(std::move(d));
        log(I, "Display Item {}: {}", i, display.back().name);
        log(D, "  Name(english): {}", display.back().name_e);
        log(D, "");
    }
    log(I, "----- Loaded {} display items.", display.size());

    banner(" Load Rigid Bodies");
    TARVIX_TRY(std::int64_t num_rigid, fs.readInt());
    rigids.clear();
    for (std::int64_t i = 0; i < num_rigid; ++i) {
        Rigid r;
        TARVIX_TRY_VOID(r.load(fs));
        rigids.push_back(std::move(r));
        log_rigid(static_cast<std::size_t>(i), rigids.back());
    }
    log(I, "----- Loaded {} rigid bodies.", rigids.size());

    banner(" Load Joints");
    TARVIX_TRY(std::int64_t num_joints, fs.readInt());
    joints.clear();
    for (std::int64_t i = 0; i < num_joints; ++i) {
        Joint j;
        TARVIX_TRY_VOID(j.load(fs));
        joints.push_back(std::move(j));
        log_joint(static_cast<std::size_t>(i), joints.back());
    }
    log(I, "----- Loaded {} joints.", joints.size());
    return ok();
}

namespace {

template <typename List, typename Write>
Result<void> save_section(FileWriteStream& fs, std::string_view what, const List& list, std::int64_t count, Write write) {
    log(I, "exporting {}... {}", what, list.size());
    // The count is passed apart from the list because the two differ for faces: 2 faces are
    // announced as 6 indices. The log line shows the number of items instead.
    TARVIX_TRY_VOID(fs.writeInt(count));
    for (const auto& item : list) TARVIX_TRY_VOID(write(item));
    log(I, "finished exporting {}.", what);
    return ok();
}

}  // namespace

Result<void> Model::save(FileWriteStream& fs) const {
    // The header is not written here. The caller must have saved it and bound it to the stream,
    // because the vertex records ask the stream for it.
    for (const std::string* t : {&name, &name_e, &comment, &comment_e}) TARVIX_TRY_VOID(fs.writeStr(*t));
    log(I, "exportings pmx model data...\nname: {}\nname(english): {}\ncomment:\n{}\ncomment(english):\n{}\n", name, name_e,
        comment, comment_e);
    auto n = [](const auto& list) { return static_cast<std::int64_t>(list.size()); };
    auto by_save = [&](const auto& item) { return item.save(fs); };
    TARVIX_TRY_VOID(save_section(fs, "vertices", vertices, n(vertices), by_save));
    TARVIX_TRY_VOID(save_section(fs, "faces", faces, 3 * n(faces), [&](const Face& f) -> Result<void> {
        // Undoes the reversal made while loading, so the last stored corner is written first.
        TARVIX_TRY_VOID(fs.writeVertexIndex(f[2]));
        TARVIX_TRY_VOID(fs.writeVertexIndex(f[1]));
        return fs.writeVertexIndex(f[0]);
    }));
    TARVIX_TRY_VOID(save_section(fs, "textures", textures, n(textures), by_save));
    TARVIX_TRY_VOID(save_section(fs, "materials", materials, n(materials), by_save));
    TARVIX_TRY_VOID(save_section(fs, "bones", bones, n(bones), by_save));
    // Morphs are held by pointer, so by_save, which calls save on the item itself, does not fit
    // them. The virtual parts of Morph::save pick the right kind.
    TARVIX_TRY_VOID(save_section(fs, "morphs", morphs, n(morphs), [&](const std::unique_ptr<Morph>& m) { return m->save(fs); }));
    TARVIX_TRY_VOID(save_section(fs, "display items", display, n(display), by_save));
    TARVIX_TRY_VOID(save_section(fs, "rigid bodies", rigids, n(rigids), by_save));
    TARVIX_TRY_VOID(save_section(fs, "joints", joints, n(joints), by_save));
    log(I, "finished exporting the model.");
    return ok();
}

std::string Model::repr() const {
    std::string tex = "[";
    for (std::size_t k = 0; k < textures.size(); ++k) {
        if (k > 0) tex += ", ";
        tex += textures[k].repr();
    }
    tex += "]";
    return fmt::format("<Model name {}, name_e {}, comment {}, comment_e {}, textures {}>", name, name_e, comment, comment_e,
                       tex);
}

// ------------------------------------------------------------ load / save

namespace {

Result<Model> load_from(FileReadStream& fs) {
    auto header = std::make_shared<Header>();
    // An error in the header is final, even a truncation, because without the encoding and index
    // widths nothing after it can be read.
    Result<void> head = header->load(fs);
    if (!head) {
        fs.close();
        return std::move(head).error();
    }
    fs.setHeader(header);
    Model model;
    Result<void> body = model.load(fs);
    // Closed before the result is examined, so the success path and both failure paths leave the
    // stream closed.
    fs.close();
    if (!body) {
        // A body that ends early still gives a model: the records read before the cut are kept,
        // and later sections stay as the constructor left them. Callers must therefore not take
        // success as proof of a complete file; extract_pmx_skeleton, for one, checks that the
        // bones it needs are present. Any other error rejects the model.
        if (body.error().kind != ErrorKind::truncated) return std::move(body).error();
        log(LogLevel::error, " * Corrupted file: {}", body.error().describe());
    }
    return model;
}

}  // namespace

Result<Model> load(const std::string& path) {
    TARVIX_TRY(FileReadStream fs, FileReadStream::open(path));
    return load_from(fs);
}

Result<Model> load_bytes(std::span<const std::uint8_t> bytes, const std::string& path) {
    // The path serves as the location of the bytes: relative texture paths are resolved against
    // its directory, and it becomes the model's filepath.
    FileReadStream fs = FileReadStream::from_bytes(bytes, path);
    return load_from(fs);
}

Result<void> save(const std::string& path, const Model& model, int add_uv_count) {
    TARVIX_TRY(FileWriteStream fs, FileWriteStream::open(path));
    auto header = std::make_shared<Header>(model);
    // Held to 0 to 4: -1 gives 0 and 9 gives 4. The value must cover the vertex with the most
    // extra UVs; with 1 here, a vertex that holds 2 makes Vertex::save fail, while one with none
    // is padded with zeros.
    header->additional_uvs = std::max(0, std::min(4, add_uv_count));
    TARVIX_TRY_VOID(header->save(fs));
    // Header::save uses no bound header, but the model's records do, so the binding must happen
    // before the next call.
    fs.setHeader(header);
    TARVIX_TRY_VOID(model.save(fs));
    // Reached after all sections were written; an error on the way returns without the commit.
    return fs.commit();
}

}  // namespace tarvix::pmx
