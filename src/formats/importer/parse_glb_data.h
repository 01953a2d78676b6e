// The glTF side of the avatar skeleton extraction: accessor decoding, skins,
// node positions, the foot vertices by joint and the VRM 0.x humanoid bones.
//
// Everything here reads untrusted documents: indices are bounds-checked before
// use, every accessor's extent is checked against its buffer view and the
// binary chunk, node hierarchies are walked iteratively with a cycle guard and
// a visit budget, and the vertex walk has a budget of its own. Nodes are told
// apart by index, never by name. Warnings and errors go to the importer log
// "drive.importer.parse_glb_data". Functions keep no state; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "formats/importer/common/byte_source.h"
#include "formats/importer/common/json.h"
#include "formats/importer/foot_contact.h"
#include "formats/result.h"
#include "formats/skeleton_record.h"

namespace tarvix::importer {

// One accessor of the document, checked against the binary chunk. An accessor
// that the decoder passes over (no object, unknown type, no bufferView, a view
// that is no object) has `decoded` false and stands for an empty entry.
struct AccessorLayout {
    bool decoded = false;
    std::uint32_t components = 0;   // 1 (SCALAR), 2, 3, 4 or 16 (MAT4)
    std::int64_t component_type = 0;
    std::uint64_t count = 0;
    std::uint64_t offset = 0;       // of the first element, in the binary chunk
    std::uint64_t stride = 0;       // bytes from one element to the next
};

// Where a document's binary chunk lies: `size` bytes from `offset` of
// `source`.
struct BinaryChunk {
    std::shared_ptr<const ByteSource> source;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The decoded accessors of a document, one entry per accessor in accessor
// order. Elements are read from the binary chunk when first asked for, each
// accessor at most once (later requests give the values already read). Unlike
// a tight read from the view's start, the accessor's own byteOffset and the
// view's byteStride are honoured, as glTF 2.0 requires, and only views of the
// GLB's own buffer (buffer 0 without a "uri") are read: a view of any other
// buffer gives an empty entry. One thread at a time.
class DecodedAccessors {
public:
    std::size_t size() const { return layouts_.size(); }
    const AccessorLayout& layout(std::size_t index) const { return layouts_[index]; }
    // Number of elements of the entry (0 for an empty entry).
    std::uint64_t length(std::size_t index) const {
        return layouts_[index].decoded ? layouts_[index].count : 0;
    }
    // All components of the entry, element after element, as doubles (exact
    // for every integer component type); valid while this table lives.
    // ErrorKind::io when the file no longer holds the bytes it had.
    Result<std::span<const double>> values(std::size_t index) const;
    // How many entries have been read from the binary chunk so far.
    std::size_t decodes() const { return decodes_; }

    friend Result<DecodedAccessors> decode_bin(const Json& json_dict, BinaryChunk binary);

private:
    BinaryChunk binary_;
    std::vector<AccessorLayout> layouts_;
    mutable std::unordered_map<std::size_t, std::vector<double>> read_;
    mutable std::size_t decodes_ = 0;
};

// Checks every accessor of `json_dict` against the binary chunk. Fails on a
// componentType that is no integer ("Unsupported component type: ..."), one
// outside 5121..5126 when the accessor has elements ("Unsupported type : ..."),
// a bufferView index outside the view list, or elements outside the view or
// the binary chunk.
Result<DecodedAccessors> decode_bin(const Json& json_dict, BinaryChunk binary);
// The same over bytes in memory, which must outlive the table.
Result<DecodedAccessors> decode_bin(const Json& json_dict, std::span<const std::uint8_t> binary);

// Per skin, joint node index -> ascending joint slots of that node. Keyed by
// index, not name: two nodes of one name are two joints.
using SkinMap = std::unordered_map<std::int64_t, std::vector<std::int64_t>>;
Result<std::vector<SkinMap>> parse_skin_data(const Json& skins, const Json& nodes);

// Node index -> global position: the sum of the translations from the root
// down (rotation and scale are not applied); no value for a node no root
// reaches. Fails on a node that is no object, a child outside the node list,
// a short translation, a cycle, or a hierarchy whose walk (shared children are
// walked once per parent) would exceed its visit budget.
using GlobalPositions = std::vector<std::optional<Point3>>;
Result<GlobalPositions> get_global_positions(const Json& nodes_list);

// The roots of the node list: nodes that stand in no node's children.
std::vector<std::int64_t> find_root_nodes_with_children(const Json& nodes_list);

struct HumanBone {
    std::int64_t node = 0;
    std::string name;
    std::vector<std::string> child;
    Point3 head{};
    Point3 tail{};
};

// Humanoid bone name -> entry, in the order of first appearance.
class HumanBoneRecord {
public:
    HumanBone& operator[](const std::string& bone);
    const HumanBone* find(std::string_view bone) const;
    std::vector<std::pair<std::string, HumanBone>>& entries() { return entries_; }
    const std::vector<std::pair<std::string, HumanBone>>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<std::pair<std::string, HumanBone>> entries_;
    std::unordered_map<std::string, std::size_t> index_;  // bone name -> place in entries_
};

// The VRM 0.x humanoid of the document ("extensions" -> "VRM" -> "humanoid"
// -> "humanBones"); empty (with a warning) when the document has none.
Result<HumanBoneRecord> get_human_bones(const Json& json_dict);

// (foot node, toes node) of the left and of the right foot, -1 where absent.
using FootNodes = std::array<std::int64_t, 2>;
std::array<FootNodes, 2> get_foot_bones(const HumanBoneRecord& human_bones_info);

// Joint slots of one skin that belong to a foot: the slots of the foot's and
// the toes' nodes. Logs "node out of range!!!!" for a node index beyond the
// node list.
std::unordered_set<std::int64_t> get_group_ids(const FootNodes& foot_nodes, const Json& nodes,
                                               const SkinMap& node_vertex_group);

// Foot joint groups of one skin.
struct FootGroups {
    std::unordered_set<std::int64_t> left;
    std::unordered_set<std::int64_t> right;
};

struct FootVertices {
    std::vector<FootVertex> left;
    std::vector<FootVertex> right;
};

// Weight slots the vertex walk of one import may read. Accessors may share
// their bytes, so a small file can name many distinct weights/joints pairs of
// large accessors; a real avatar needs a few million.
inline constexpr std::uint64_t kMaxVertexSlotReads = std::uint64_t{1} << 25;

// The vertices of every skinned primitive (with WEIGHTS_0, JOINTS_0 and
// NORMAL) that follow a foot joint with a weight above 0. Each mesh's joint
// values are read against the skin of the node that shows it
// (`mesh_skins[mesh]`, or skin 0 for a mesh no skinned node shows), and
// vertices are numbered across all primitives read, so vertices of different
// primitives never overwrite each other. Each weights/joints pair is walked
// once; ErrorKind::limit_exceeded when the walks would read more than
// kMaxVertexSlotReads weights.
Result<FootVertices> get_mesh_vertex(const Json& meshes, const DecodedAccessors& decoded_accessor,
                                     const std::vector<std::int64_t>& mesh_skins,
                                     const std::vector<FootGroups>& skin_groups);

// For each mesh, the skin of the first node that shows it with a skin in range,
// else -1.
std::vector<std::int64_t> mesh_skin_indices(const Json& json_dict);

}  // namespace tarvix::importer
