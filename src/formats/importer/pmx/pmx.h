// PMX 2.0 model files: the model record, the reading and writing streams, the
// header and every record kind, with the unit's `load` and `save`.
//
// Reading is lenient and single-pass: counts, indices and cross-references stay
// as read (the material's texture positions are the one exception). A file that
// ends early is no failure of `load`: it logs " * Corrupted file: %s" and
// returns the model as far as it was read. Every other failure comes back as an
// Error and no model is returned. Nothing here trusts a count read from the
// file to size an allocation; a text's byte count is checked against the bytes
// that actually arrive.
//
// Error kinds: a short read is ErrorKind::truncated (and only a short read is);
// a bad value (index width, weight type, encoding code) is ErrorKind::malformed
// with its message; a bad signature is malformed "File signature is invalid.";
// a version other than 2.0 is ErrorKind::unsupported; a morph type without a
// class is ErrorKind::not_found carrying the type; a value that does not fit its
// field on writing is ErrorKind::out_of_range; a text the charset cannot encode
// is ErrorKind::invalid_argument; a stream used for a text or an index before
// `setHeader` fails with ErrorKind::internal and no message.
//
// Positions are model units (`mmd_scale` metres each), y up, the model facing -z.
// Every call works on its own stream, header and model; nothing is shared
// between threads but the unit's log.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/atomic_file.h"
#include "formats/result.h"

namespace tarvix::pmx {

// Metres per PMX (and VMD) length unit.
inline constexpr double mmd_scale = 0.08;

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;

class Model;
class FileReadStream;
class FileWriteStream;

// ---------------------------------------------------------------- header

struct Encoding {
    int index = 0;
    std::string charset = "utf-16-le";

    // The codes a PMX header may carry: 0 UTF-16LE, 1 UTF-8.
    static constexpr std::array<std::pair<int, std::string_view>, 2> _MAP{{{0, "utf-16-le"}, {1, "utf-8"}}};

    // "invalid charset %s" / "invalid index %d" when `_MAP` has no such entry.
    static Result<Encoding> from_name(std::string_view name);
    static Result<Encoding> from_index(std::int64_t code);

    bool is_utf8() const { return index == 1; }
    std::string repr() const;  // "<Encoding charset %s>"
};

struct Header {
    static constexpr std::array<std::uint8_t, 4> PMX_SIGN{'P', 'M', 'X', ' '};
    static constexpr float VERSION = 2.0F;

    std::vector<std::uint8_t> sign{PMX_SIGN.begin(), PMX_SIGN.end()};
    float version = 0.0F;
    Encoding encoding;
    int additional_uvs = 0;
    int vertex_index_size = 1;
    int texture_index_size = 1;
    int material_index_size = 1;
    int bone_index_size = 1;
    int morph_index_size = 1;
    int rigid_index_size = 1;

    Header() = default;
    explicit Header(const Model& model) { updateIndexSizes(model); }

    // Reads the 17 header bytes from a stream at the start of the file.
    Result<void> load(FileReadStream& fs);
    // Writes "PMX ", 2.0, 8 and the eight global bytes (never `sign`/`version`).
    Result<void> save(FileWriteStream& fs) const;
    void updateIndexSizes(const Model& model);
    static int getIndexSize(std::size_t num, bool is_signed);
    std::string repr() const;
};

// ---------------------------------------------------------------- streams

// What the reading and the writing stream share: the path as given, the bound
// header (shared with the model, so later changes are seen), and closing.
class FileStream {
public:
    const std::string& path() const { return path_; }
    // The bound header; ErrorKind::internal without a message when none is bound.
    Result<Header*> header() const;
    void setHeader(std::shared_ptr<Header> pmx_header) { header_ = std::move(pmx_header); }
    const std::shared_ptr<Header>& shared_header() const { return header_; }

protected:
    FileStream(std::string path, std::shared_ptr<Header> pmx_header)
        : path_(std::move(path)), header_(std::move(pmx_header)) {}
    void log_close() const;

    std::string path_;
    std::shared_ptr<Header> header_;
};

// A forward-only cursor over the bytes of one PMX file (or of a byte span).
// Every fixed-width read that meets the end fails with ErrorKind::truncated and
// consumes what was there.
class FileReadStream : public FileStream {
public:
    static Result<FileReadStream> open(const std::string& path, std::shared_ptr<Header> pmx_header = nullptr);
    // Reads from memory that must outlive the stream; `path` is used for
    // texture paths and messages only.
    static FileReadStream from_bytes(std::span<const std::uint8_t> bytes, std::string path,
                                     std::shared_ptr<Header> pmx_header = nullptr);

    FileReadStream(FileReadStream&& other) noexcept;
    FileReadStream& operator=(FileReadStream&&) = delete;
    FileReadStream(const FileReadStream&) = delete;
    ~FileReadStream();

    void close();
    // Bytes consumed so far: the offset of the next read.
    std::uint64_t position() const { return consumed_; }
    // Bytes the source still holds, as far as known (0 when unknown).
    std::uint64_t remaining() const { return size_ > consumed_ ? size_ - consumed_ : 0; }

    Result<std::int64_t> readInt() { return fixed<std::int32_t>(); }
    Result<std::int64_t> readShort() { return fixed<std::int16_t>(); }
    Result<std::int64_t> readUnsignedShort() { return fixed<std::uint16_t>(); }
    Result<float> readFloat() { return fixed<float>(); }
    Result<std::int64_t> readByte() { return fixed<std::uint8_t>(); }
    Result<std::int64_t> readSignedByte() { return fixed<std::int8_t>(); }
    Result<Vec2> readVec2() { return fixed<Vec2>(); }
    Result<Vec3> readVec3() { return fixed<Vec3>(); }
    Result<Vec4> readVec4() { return fixed<Vec4>(); }
    // What is left of `length` bytes; never fails for short data.
    std::vector<std::uint8_t> readBytes(std::size_t length);
    Result<std::string> readStr();  // UTF-8; undecodable bytes become U+FFFD

    Result<std::int64_t> readVertexIndex() { return readIndex(&Header::vertex_index_size, false); }
    Result<std::int64_t> readBoneIndex() { return readIndex(&Header::bone_index_size, true); }
    Result<std::int64_t> readTextureIndex() { return readIndex(&Header::texture_index_size, true); }
    Result<std::int64_t> readMorphIndex() { return readIndex(&Header::morph_index_size, true); }
    Result<std::int64_t> readRigidIndex() { return readIndex(&Header::rigid_index_size, true); }
    Result<std::int64_t> readMaterialIndex() { return readIndex(&Header::material_index_size, true); }

private:
    FileReadStream(std::string path, std::shared_ptr<Header> pmx_header) : FileStream(std::move(path), std::move(pmx_header)) {}
    // Up to `n` contiguous bytes; `got` tells how many came.
    const std::uint8_t* take(std::size_t n, std::size_t& got);
    // Exactly `n` bytes, or the truncation error. The common case, bytes
    // already in the window, stays inline: the reader spends its time here.
    Result<const std::uint8_t*> take_exact(std::size_t n) {
        if (end_ - pos_ >= n) {
            const std::uint8_t* p = data_ + pos_;
            pos_ += n;
            consumed_ += n;
            return p;
        }
        return take_exact_slow(n);
    }
    Result<const std::uint8_t*> take_exact_slow(std::size_t n);
    template <typename T>
    Result<std::conditional_t<std::is_integral_v<T>, std::int64_t, T>> fixed() {
        auto p = take_exact(sizeof(T));
        if (!p) return std::move(p).error();
        T v;
        std::memcpy(&v, *p, sizeof(T));  // the targets we build for are little-endian
        if constexpr (std::is_integral_v<T>) {
            return static_cast<std::int64_t>(v);
        } else {
            return v;
        }
    }
    Result<std::int64_t> readIndex(int Header::*width, bool is_signed) {
        if (!header_) return Error(ErrorKind::internal, "");
        const int size = (*header_).*width;
        if (size == 1) return is_signed ? fixed<std::int8_t>() : fixed<std::uint8_t>();
        if (size == 2) return is_signed ? fixed<std::int16_t>() : fixed<std::uint16_t>();
        if (size == 4) return is_signed ? fixed<std::int32_t>() : fixed<std::uint32_t>();
        return Error(ErrorKind::malformed, fmt::format("invalid data size {}", size));
    }
    bool refill();

    std::FILE* fin_ = nullptr;
    bool closed_ = false;
    std::vector<std::uint8_t> buffer_;
    const std::uint8_t* data_ = nullptr;  // current window
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t consumed_ = 0;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> scratch_;
};

// The writing twin of FileReadStream. A file stream writes to a temporary file
// beside `path` (an AtomicFile); `commit` renames it over `path` (over the
// file a symbolic link names, keeping its permissions), and a stream dropped
// without a commit removes it, so a failed save never leaves a half-written
// model.
// A memory stream collects the bytes for `bytes()`.
class FileWriteStream : public FileStream {
public:
    static Result<FileWriteStream> open(const std::string& path, std::shared_ptr<Header> pmx_header = nullptr);
    static FileWriteStream to_memory(std::string path, std::shared_ptr<Header> pmx_header = nullptr);

    FileWriteStream(FileWriteStream&& other) noexcept;
    FileWriteStream& operator=(FileWriteStream&&) = delete;
    FileWriteStream(const FileWriteStream&) = delete;
    ~FileWriteStream();

    // Flushes and renames the temporary file over the target (file streams).
    Result<void> commit();
    void close();
    const std::vector<std::uint8_t>& bytes() const { return memory_; }

    Result<void> writeInt(std::int64_t v);
    Result<void> writeShort(std::int64_t v);
    Result<void> writeUnsignedShort(std::int64_t v);
    Result<void> writeByte(std::int64_t v);
    Result<void> writeSignedByte(std::int64_t v);
    // Fails on NaN and on a finite value beyond the single-precision range.
    Result<void> writeFloat(double v);
    Result<void> writeVector(std::span<const float> v);
    Result<void> writeBytes(std::span<const std::uint8_t> v);
    // Encodes strictly in the header's charset; `v` must be valid UTF-8
    // without surrogate code points.
    Result<void> writeStr(std::string_view v);

    Result<void> writeVertexIndex(std::int64_t index);
    Result<void> writeBoneIndex(std::int64_t index);
    Result<void> writeTextureIndex(std::int64_t index);
    Result<void> writeMorphIndex(std::int64_t index);
    Result<void> writeRigidIndex(std::int64_t index);
    Result<void> writeMaterialIndex(std::int64_t index);

private:
    FileWriteStream(std::string path, std::shared_ptr<Header> pmx_header) : FileStream(std::move(path), std::move(pmx_header)) {}
    Result<void> put(const void* data, std::size_t n);
    Result<void> writeIndex(std::int64_t index, int size, bool is_signed);

    std::optional<AtomicFile> file_;
    bool in_memory_ = false;
    std::vector<std::uint8_t> memory_;
};

// ---------------------------------------------------------------- records

struct BoneWeightSDEF {
    float weight = 0.0F;
    std::optional<Vec3> c, r0, r1;
};

// An optional value kept on the heap, copied deeply: keeps rare, large parts
// (the SDEF parameters) out of every vertex.
template <typename T>
class HeapOptional {
public:
    HeapOptional() = default;
    HeapOptional(const T& v) : p_(std::make_unique<T>(v)) {}  // NOLINT(google-explicit-constructor)
    HeapOptional(const HeapOptional& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
    HeapOptional(HeapOptional&&) noexcept = default;
    HeapOptional& operator=(const HeapOptional& o) {
        p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
        return *this;
    }
    HeapOptional& operator=(HeapOptional&&) noexcept = default;
    ~HeapOptional() = default;

    explicit operator bool() const { return p_ != nullptr; }
    bool has_value() const { return p_ != nullptr; }
    T& emplace() {
        p_ = std::make_unique<T>();
        return *p_;
    }
    void reset() { p_.reset(); }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }
    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }

private:
    std::unique_ptr<T> p_;
};

struct BoneWeight {
    static constexpr int BDEF1 = 0, BDEF2 = 1, BDEF4 = 2, SDEF = 3;
    static constexpr std::array<std::pair<int, std::string_view>, 4> TYPES{
        {{BDEF1, "BDEF1"}, {BDEF2, "BDEF2"}, {BDEF4, "BDEF4"}, {SDEF, "SDEF"}}};

    // Bone indices in file order: 1, 2, 4 or 2 of them once read.
    std::array<std::int32_t, 4> bones{};
    // BDEF2: one weight, BDEF4: four; SDEF keeps its weight in `sdef`.
    std::array<float, 4> weights{};
    HeapOptional<BoneWeightSDEF> sdef;
    int type = BDEF1;
    std::uint8_t bone_count = 0;
    std::uint8_t weight_count = 0;

    std::span<const std::int32_t> bone_list() const { return {bones.data(), bone_count}; }
    static std::optional<std::string_view> convertIdToName(int type_id);
    static std::optional<int> convertNameToId(std::string_view type_name);
    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
};

struct Vertex {
    Vec3 co{};
    Vec3 normal{};
    Vec2 uv{};
    std::vector<Vec4> additional_uvs;
    std::optional<BoneWeight> weight;
    float edge_scale = 1.0F;

    Result<void> load(FileReadStream& fs);
    // Refuses a vertex with more additional UV vectors than the header declares.
    Result<void> save(FileWriteStream& fs) const;
    std::string repr() const;
};

struct Texture {
    std::string path;

    // Backslashes become '/', a relative path is joined to the model's folder
    // and normalised.
    Result<void> load(FileReadStream& fs);
    // Writes the path relative to the output file's folder, with backslashes.
    Result<void> save(FileWriteStream& fs) const;
    std::string repr() const;
};

struct SharedTexture : Texture {
    int number = 0;
    std::string prefix;
};

struct Material {
    static constexpr int SPHERE_MODE_OFF = 0, SPHERE_MODE_MULT = 1, SPHERE_MODE_ADD = 2, SPHERE_MODE_SUBTEX = 3;

    std::string name, name_e;
    Vec4 diffuse{};
    Vec3 specular{};
    float shininess = 0.0F;
    Vec3 ambient{};
    bool is_double_sided = true;
    bool enabled_drop_shadow = true;
    bool enabled_self_shadow_map = true;
    bool enabled_self_shadow = true;
    bool enabled_toon_edge = false;
    Vec4 edge_color{};
    float edge_size = 1.0F;
    std::int64_t texture = -1;
    std::int64_t sphere_texture = -1;
    std::int64_t sphere_texture_mode = SPHERE_MODE_OFF;
    bool is_shared_toon_texture = true;
    std::int64_t toon_texture = 0;
    std::string comment;
    std::int64_t vertex_count = 0;

    // Texture positions outside 0..num_textures-1 become -1.
    Result<void> load(FileReadStream& fs, std::int64_t num_textures);
    Result<void> save(FileWriteStream& fs) const;
    std::string repr() const;
};

struct Coordinate {
    Vec3 x_axis{};
    Vec3 z_axis{};
};

struct IKLink {
    std::optional<std::int64_t> target;
    std::optional<Vec3> maximumAngle;
    std::optional<Vec3> minimumAngle;

    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
};

struct Bone {
    std::string name, name_e;
    Vec3 location{};
    std::optional<std::int64_t> parent;
    std::int64_t transform_order = 0;
    // A bone index (flag 0x0001) or a tail offset.
    std::variant<std::int64_t, Vec3> displayConnection{std::int64_t{-1}};
    bool isRotatable = true;
    bool isMovable = true;
    bool visible = true;
    bool isControllable = true;
    bool isIK = false;
    bool hasAdditionalRotate = false;
    bool hasAdditionalLocation = false;
    std::optional<std::pair<std::int64_t, float>> additionalTransform;
    std::optional<Vec3> axis;
    std::optional<Coordinate> localCoordinate;
    bool transAfterPhis = false;
    std::optional<std::int64_t> externalTransKey;
    std::optional<std::int64_t> target;
    std::int64_t loopCount = 8;
    float rotationConstraint = 0.03F;
    std::vector<IKLink> ik_links;

    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
    std::string repr() const;
};

struct VertexMorphOffset {
    std::int64_t index = 0;
    Vec3 offset{};
    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
};

struct UVMorphOffset {
    std::int64_t index = 0;
    Vec4 offset{};
    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
};

struct BoneMorphOffset {
    std::optional<std::int64_t> index;
    Vec3 location_offset{};
    Vec4 rotation_offset{};
    // A rotation of four zeros is held as the identity (0, 0, 0, 1).
    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
};

struct MaterialMorphOffset {
    static constexpr int TYPE_MULT = 0, TYPE_ADD = 1;
    std::int64_t index = 0;
    std::int64_t offset_type = 0;
    Vec4 diffuse_offset{};
    Vec3 specular_offset{};
    float shininess_offset = 0.0F;
    Vec3 ambient_offset{};
    Vec4 edge_color_offset{};
    float edge_size_offset = 0.0F;
    Vec4 texture_factor{};
    Vec4 sphere_texture_factor{};
    Vec4 toon_texture_factor{};
    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
};

struct GroupMorphOffset {
    std::optional<std::int64_t> morph;
    float factor = 0.0F;
    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
};

// The base of the five morph kinds. Its own `type_index` and `load` are not
// implemented; `create` reads one morph record and gives the kind it names.
class Morph {
public:
    static constexpr int CATEGORY_SYSTEM = 0, CATEGORY_EYEBROW = 1, CATEGORY_EYE = 2, CATEGORY_MOUTH = 3,
                         CATEGORY_OHTER = 4;

    Morph(std::string name_, std::string name_e_, std::int64_t category_)
        : name(std::move(name_)), name_e(std::move(name_e_)), category(category_) {}
    virtual ~Morph() = default;

    std::string name, name_e;
    std::int64_t category = 0;

    virtual Result<int> type_index() const;
    virtual Result<void> load(FileReadStream& fs);
    virtual std::string_view kind_name() const { return "Morph"; }
    virtual std::size_t offset_count() const { return 0; }

    // Key lookup failure (ErrorKind::not_found, message the type) for a type
    // outside 0 to 8, after the four header fields were read.
    static Result<std::unique_ptr<Morph>> create(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
    std::string repr() const;  // "<Morph name %s, name_e %s>"

protected:
    virtual Result<void> save_offsets(FileWriteStream& fs) const;
};

// A morph kind of fixed type code holding offsets of one record kind.
template <typename Offset, int Type, const char* Name>
class MorphOf : public Morph {
public:
    using Morph::Morph;
    std::vector<Offset> offsets;

    Result<int> type_index() const override { return Type; }
    std::string_view kind_name() const override { return Name; }
    std::size_t offset_count() const override { return offsets.size(); }
    Result<void> load(FileReadStream& fs) override;

protected:
    Result<void> save_offsets(FileWriteStream& fs) const override;
};

inline constexpr char kGroupMorphName[] = "GroupMorph";
inline constexpr char kVertexMorphName[] = "VertexMorph";
inline constexpr char kBoneMorphName[] = "BoneMorph";
inline constexpr char kUVMorphName[] = "UVMorph";
inline constexpr char kMaterialMorphName[] = "MaterialMorph";

using GroupMorph = MorphOf<GroupMorphOffset, 0, kGroupMorphName>;
using VertexMorph = MorphOf<VertexMorphOffset, 1, kVertexMorphName>;
using BoneMorph = MorphOf<BoneMorphOffset, 2, kBoneMorphName>;
using MaterialMorph = MorphOf<MaterialMorphOffset, 8, kMaterialMorphName>;

// UV morph: type 3 moves the main UV, types 4 to 7 the additional UV sets 1 to 4.
class UVMorph : public MorphOf<UVMorphOffset, 3, kUVMorphName> {
public:
    UVMorph(std::string name_, std::string name_e_, std::int64_t category_, int type_index_ = 3)
        : MorphOf(std::move(name_), std::move(name_e_), category_), uv_index(type_index_ - 3) {}
    int uv_index = 0;
    Result<int> type_index() const override { return uv_index + 3; }
};

struct Display {
    std::string name, name_e;
    bool isSpecial = false;
    // (disp_type, index): type 0 a bone index, 1 a morph index.
    std::vector<std::pair<int, std::int64_t>> data;

    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
    std::string repr() const;
};

struct Rigid {
    static constexpr int TYPE_SPHERE = 0, TYPE_BOX = 1, TYPE_CAPSULE = 2;
    static constexpr int MODE_STATIC = 0, MODE_DYNAMIC = 1, MODE_DYNAMIC_BONE = 2;

    std::string name, name_e;
    std::optional<std::int64_t> bone;
    std::int64_t collision_group_number = 0;
    std::int64_t collision_group_mask = 0;
    std::int64_t type = 0;
    Vec3 size{}, location{}, rotation{};
    float mass = 1.0F;
    float velocity_attenuation = 0.0F;
    float rotation_attenuation = 0.0F;
    float bounce = 0.0F;
    float friction = 0.0F;
    std::int64_t mode = 0;

    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
    std::string repr() const;
};

struct Joint {
    static constexpr int MODE_SPRING6DOF = 0;

    std::string name, name_e;
    std::int64_t mode = 0;
    std::optional<std::int64_t> src_rigid, dest_rigid;
    Vec3 location{}, rotation{};
    Vec3 maximum_location{}, minimum_location{};
    Vec3 maximum_rotation{}, minimum_rotation{};
    Vec3 spring_constant{}, spring_rotation_constant{};

    // A joint cut off by the end of the file after both rigid body indices is
    // kept, its unread vectors (0, 0, 0).
    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;

private:
    Result<void> _load(FileReadStream& fs);
};

// ---------------------------------------------------------------- model

using Face = std::array<std::uint32_t, 3>;  // the file's three indices, reversed

class Model {
public:
    Model();

    std::string filepath;
    std::shared_ptr<Header> header;
    std::string name, name_e, comment, comment_e;
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    std::vector<Texture> textures;
    std::vector<Material> materials;
    std::vector<Bone> bones;
    std::vector<std::unique_ptr<Morph>> morphs;
    std::vector<Display> display;
    std::vector<Rigid> rigids;
    std::vector<Joint> joints;

    // Reads everything after the header from a stream with its header bound.
    // On failure the model holds every complete record read before it.
    Result<void> load(FileReadStream& fs);
    Result<void> save(FileWriteStream& fs) const;
    std::string repr() const;
};

// Reads a PMX file. A truncated file gives the partial model (after the log
// line " * Corrupted file: %s"); every other failure gives the error.
Result<Model> load(const std::string& path);
// The same over bytes in memory; `path` stands for the file's path.
Result<Model> load_bytes(std::span<const std::uint8_t> bytes, const std::string& path);

// Writes `model` as a PMX 2.0 file (UTF-16LE texts, index widths from the
// model's counts, `add_uv_count` clamped to 0..4) through a temporary file
// renamed over `path` once complete; on failure `path` is left as it was.
Result<void> save(const std::string& path, const Model& model, int add_uv_count = 0);

}  // namespace tarvix::pmx
