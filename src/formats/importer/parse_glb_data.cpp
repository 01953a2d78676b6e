/*
 * Turns a parsed glTF document and its binary chunk into the vertices that move with a humanoid's
 * feet. decode_bin checks the extent of each accessor it marks as decoded and reads no bytes;
 * DecodedAccessors::values later relies on that check to read and cache the numbers. On the
 * skeleton side, get_human_bones places the humanoid bones, get_foot_bones picks the foot and toe
 * nodes, and get_group_ids translates those nodes into joint slots through a map built by
 * parse_skin_data. get_mesh_vertex joins both sides: it walks the weights and joints of the
 * primitives and keeps vertices tied to the slots given for their skin, with mesh_skin_indices
 * saying which skin a mesh uses.
 */
#include "formats/importer/parse_glb_data.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "formats/importer/common/deep.h"
#include "formats/importer/common/gl.h"
#include "formats/importer/common/logging.h"
#include "formats/utf8.h"

namespace tarvix::importer {
namespace {

// Zero stands for a type this importer does not handle, which includes MAT2 and MAT3. decode_bin
// turns it into a warning and an undecoded layout, not an error.
std::uint32_t components_of(std::string_view type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    if (type == "MAT4") return 16;
    return 0;
}

// Zero marks a component type that cannot be decoded, GL_BYTE among them. decode_bin rejects it
// only for accessors that hold at least one element.
std::uint32_t component_size(std::int64_t component_type) {
    switch (component_type) {
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT: return 2;
        case GL_INT:
        case GL_UNSIGNED_INT:
        case GL_FLOAT: return 4;
        default: return 0;
    }
}

// An absent key and a value that is no integer both give the fallback, so callers cannot tell the
// two apart.
std::int64_t integer_or(const Json& object, std::string_view key, std::int64_t fallback) {
    const Json* v = object.find(key);
    if (!v) return fallback;
    return v->as_integer().value_or(fallback);
}

Error accessor_error(std::size_t i, ErrorKind kind, std::string message) {
    return Error(kind, std::move(message)).at_path(fmt::format("accessors[{}]", i));
}

// Goes through memcpy because p follows arbitrary offsets and strides and may be unaligned for T;
// a pointer cast would be undefined behaviour. The bytes are taken in the host's order.
template <typename T>
T load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

}  // namespace

Result<DecodedAccessors> decode_bin(const Json& json_dict, std::span<const std::uint8_t> binary) {
    return decode_bin(json_dict, BinaryChunk{std::make_shared<MemorySource>(binary), 0, binary.size()});
}

// Computes where each accessor's elements lie without touching the chunk's contents. Every
// accessor pushes exactly one layout, even when it is skipped, so layouts_ can be indexed by
// accessor number. Skipped accessors are left undecoded, while an impossible extent or view index
// fails the whole call.
Result<DecodedAccessors> decode_bin(const Json& json_dict, BinaryChunk binary) {
    DecodedAccessors out;
    out.binary_ = binary;
    // The GLB's own buffer is buffer 0 when it has no "uri" (or the document
    // lists no buffers at all); any other buffer, the carriers' data URIs
    // included, has no bytes in the binary chunk.
    const Json* buffers = json_dict.find("buffers");
    const Json* first_buffer = buffers ? buffers->at(0) : nullptr;
    const bool own_buffer_0 = !first_buffer || (first_buffer->is_object() && !first_buffer->find("uri"));
    static const Json no_views = Json::array();
    const Json* views_found = json_dict.find("bufferViews");
    const Json& views = views_found && views_found->is_array() ? *views_found : no_views;
    const Json* accessors = json_dict.find("accessors");
    if (!accessors || !accessors->is_array()) return out;

    out.layouts_.reserve(accessors->items().size());
    for (std::size_t i = 0; i < accessors->items().size(); ++i) {
        const Json& accessor = accessors->items()[i];
        AccessorLayout layout;
        const Json* type = accessor.find("type");
        if (!accessor.is_object() || !type || !type->is_text()) {
            out.layouts_.push_back(layout);
            continue;
        }
        layout.components = components_of(type->text());
        if (layout.components == 0) {
            parse_glb_data_logger().warning("Unrecognized accessor type: " + type->text());
            out.layouts_.push_back(layout);
            continue;
        }
        const Json* view_index = accessor.find("bufferView");
        if (!view_index || !view_index->is_integer()) {
            parse_glb_data_logger().warning(
                fmt::format("accessors[{}] doesn't have bufferView that is not implemented yet", i));
            out.layouts_.push_back(layout);
            continue;
        }
        const Json* view = views.at(*view_index->as_integer());
        if (!view) {
            return accessor_error(i, ErrorKind::out_of_range,
                                  fmt::format("bufferView {} is outside the {} buffer views", *view_index->as_integer(),
                                              views.items().size()));
        }
        if (!view->is_object()) {
            out.layouts_.push_back(layout);
            continue;
        }
        const Json* buffer = view->find("buffer");
        // A view without "buffer" is taken to mean buffer 0. A "buffer" that is no integer
        // compares as an empty optional, differs from 0 and leaves the accessor undecoded.
        if (!own_buffer_0 || (buffer && buffer->as_integer() != std::optional<std::int64_t>(0))) {
            out.layouts_.push_back(layout);
            continue;
        }
        const std::int64_t view_offset = integer_or(*view, "byteOffset", 0);
        // A negative count becomes 0 here, so the later cast to unsigned cannot turn it into a
        // huge number.
        const std::int64_t count = std::max<std::int64_t>(integer_or(accessor, "count", 0), 0);
        const Json* component_type = accessor.find("componentType");
        if (!component_type || !component_type->is_integer()) {
            return accessor_error(i, ErrorKind::unsupported,
                                  "Unsupported component type: " +
                                      (component_type ? to_json_text(*component_type) : std::string("None")));
        }
        layout.component_type = *component_type->as_integer();
        layout.count = static_cast<std::uint64_t>(count);
        // Set before the empty case returns: an accessor with no elements counts as decoded,
        // although its offset and stride are not computed and its component type is not checked
        // against the known ones.
        layout.decoded = true;
        if (count == 0) {
            out.layouts_.push_back(layout);
            continue;
        }
        const std::uint32_t size = component_size(layout.component_type);
        if (size == 0) return accessor_error(i, ErrorKind::unsupported, fmt::format("Unsupported type : {}", layout.component_type));

        // The extent: view start + accessor offset, elements `stride` apart,
        // all inside the view (when it states its length) and the binary chunk.
        const std::uint64_t element_bytes = std::uint64_t{size} * layout.components;
        const std::int64_t own_offset = integer_or(accessor, "byteOffset", 0);
        const std::int64_t stride = integer_or(*view, "byteStride", 0);
        if (view_offset < 0 || own_offset < 0 || stride < 0) {
            return accessor_error(i, ErrorKind::malformed, "negative byteOffset or byteStride");
        }
        // A stride of zero or none means tightly packed elements. For a float VEC3, element_bytes
        // is 4 * 3 = 12: no byteStride gives 12, a stated 16 is kept, and a stated 8 is refused
        // because elements would overlap.
        layout.stride = stride > 0 ? static_cast<std::uint64_t>(stride) : element_bytes;
        if (layout.stride < element_bytes) {
            return accessor_error(i, ErrorKind::malformed,
                                  fmt::format("byteStride {} is shorter than an element of {} bytes", stride,
                                              element_bytes));
        }
        const std::uint64_t view_start = static_cast<std::uint64_t>(view_offset);
        std::uint64_t view_end = binary.size;
        if (const Json* length = view->find("byteLength"); length && length->is_integer() && *length->as_integer() >= 0) {
            const auto declared = static_cast<std::uint64_t>(*length->as_integer());
            // A declared length that does not fit in the chunk is ignored and the chunk's end
            // stays the limit. Testing view_start first keeps the subtraction from wrapping, and
            // comparing against the remainder avoids a sum that could overflow.
            if (view_start <= binary.size && declared <= binary.size - view_start) view_end = view_start + declared;
        }
        // Both offsets were checked as non-negative 64-bit signed values, so their unsigned sum
        // cannot wrap.
        layout.offset = view_start + static_cast<std::uint64_t>(own_offset);
        // Needs count >= 1 and stride >= 1, which the early return for empty accessors and the
        // stride check above guarantee; otherwise count - 1 would wrap or the division would be by
        // zero. With room 100, elements of 12 bytes and stride 16, (100 - 12) / 16 = 5, so six
        // elements pass (5 * 16 + 12 = 92) and seven, needing 108, do not.
        const auto fits = [&] {
            if (view_start > view_end || layout.offset < view_start || layout.offset > view_end) return false;
            const std::uint64_t room = view_end - layout.offset;
            if (room < element_bytes) return false;
            // (count - 1) * stride + element_bytes <= room, without overflow.
            return layout.count - 1 <= (room - element_bytes) / layout.stride;
        };
        if (view_end > binary.size || !fits()) {
            return accessor_error(i, ErrorKind::truncated,
                                  fmt::format("{} elements of {} bytes from byte {} run past the buffer view or the "
                                              "binary chunk of {} bytes",
                                              layout.count, element_bytes, layout.offset, binary.size));
        }
        out.layouts_.push_back(layout);
    }
    return out;
}

// Decodes an accessor on first use and serves later calls from read_. The index must be below the
// number of layouts, as it is not checked here. The span views the vector held in read_, so it
// must not outlive this object. Undecoded and empty accessors give an empty span, and a failed
// read returns before anything is cached, so it can be tried again. Although const, the method
// writes to read_ and decodes_ and takes no lock.
Result<std::span<const double>> DecodedAccessors::values(std::size_t index) const {
    if (auto it = read_.find(index); it != read_.end()) return std::span<const double>(it->second);
    const AccessorLayout& a = layouts_[index];
    std::vector<double> out;
    if (a.decoded && a.count > 0) {
        const std::uint32_t size = component_size(a.component_type);
        // decode_bin has checked this extent against the chunk.
        const std::uint64_t extent = (a.count - 1) * a.stride + std::uint64_t{size} * a.components;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(extent));
        // a.offset counts from the start of the chunk; adding binary_.offset turns it into a
        // position in the source.
        TARVIX_TRY_VOID(binary_.source->read(binary_.offset + a.offset, bytes));
        out.resize(static_cast<std::size_t>(a.count * a.components));
        double* dst = out.data();
        for (std::uint64_t e = 0; e < a.count; ++e) {
            // Restarting from e * stride for each element skips interleaved or padding bytes;
            // within an element the components are packed, so p just advances by size.
            const std::uint8_t* p = bytes.data() + e * a.stride;
            for (std::uint32_t c = 0; c < a.components; ++c, p += size) {
                // Values are widened to double without scaling, so an unsigned byte of 255 comes
                // out as 255.0 even where an accessor is marked as normalized. All the types
                // listed fit a double exactly. The default case can only be GL_FLOAT, because
                // decode_bin refuses other types for non-empty accessors.
                switch (a.component_type) {
                    case GL_UNSIGNED_BYTE: *dst++ = *p; break;
                    case GL_SHORT: *dst++ = load<std::int16_t>(p); break;
                    case GL_UNSIGNED_SHORT: *dst++ = load<std::uint16_t>(p); break;
                    case GL_INT: *dst++ = load<std::int32_t>(p); break;
                    case GL_UNSIGNED_INT: *dst++ = load<std::uint32_t>(p); break;
                    default: *dst++ = load<float>(p); break;
                }
            }
        }
        // Counts real reads of the source only; cache hits and empty accessors leave it alone.
        ++decodes_;
    }
    return std::span<const double>(read_.emplace(index, std::move(out)).first->second);
}

// Builds, for each skin, the map from node index to the slots that node takes in the skin's joint
// list. Vertices name joints by slot, not by node, so this is the bridge between them. Joints [7,
// 3, 7] give 7 -> {0, 2} and 3 -> {1}. A skin without a joint list still adds an empty map, which
// keeps the result indexed by skin number.
Result<std::vector<SkinMap>> parse_skin_data(const Json& skins, const Json& nodes) {
    if (!skins.is_array()) return Error(ErrorKind::malformed, "skins is not a list");
    if (!nodes.is_array()) return Error(ErrorKind::malformed, "nodes is not a list");
    const std::size_t node_len = nodes.items().size();
    std::vector<SkinMap> skin_data;
    for (std::size_t s = 0; s < skins.items().size(); ++s) {
        const Json& skin = skins.items()[s];
        if (!skin.is_object()) return Error(ErrorKind::malformed, "skin is not an object").at_path(fmt::format("skins[{}]", s));
        SkinMap map;
        const Json* joints = skin.find("joints");
        if (joints && joints->is_array()) {
            for (std::size_t slot = 0; slot < joints->items().size(); ++slot) {
                const auto j = joints->items()[slot].as_integer();
                if (!j) {
                    return Error(ErrorKind::malformed, "skin joint is not a node index")
                        .at_path(fmt::format("skins[{}].joints[{}]", s, slot));
                }
                // An unknown node is logged and dropped instead of failing the import. The slot
                // counter still moves on, so the joints after it keep the slot numbers that the
                // vertices use.
                if (*j < 0 || static_cast<std::uint64_t>(*j) >= node_len) {
                    parse_glb_data_logger().error(fmt::format("node_id exist node len:{} node_len:{}", *j, node_len));
                    continue;
                }
                map[*j].push_back(static_cast<std::int64_t>(slot));
            }
        }
        skin_data.push_back(std::move(map));
    }
    return skin_data;
}

// A root is a node that no other node lists as a child: with four nodes where node 0 has children
// [1, 2], the roots are 0 and 3. Nodes that form a closed cycle are all children and give no root.
std::vector<std::int64_t> find_root_nodes_with_children(const Json& nodes_list) {
    if (!nodes_list.is_array()) return {};
    const std::size_t n = nodes_list.items().size();
    std::vector<bool> is_child(n, false);
    for (const Json& node : nodes_list.items()) {
        const Json* children = node.find("children");
        if (!children || !children->is_array()) continue;
        for (const Json& c : children->items()) {
            const auto i = c.as_integer();
            if (i && *i >= 0 && static_cast<std::uint64_t>(*i) < n) is_child[static_cast<std::size_t>(*i)] = true;
        }
    }
    std::vector<std::int64_t> roots;
    for (std::size_t i = 0; i < n; ++i) {
        if (!is_child[i]) roots.push_back(static_cast<std::int64_t>(i));
    }
    return roots;
}

// Walks the hierarchy depth first from each root and sums the translations on the way down;
// rotation, scale and matrix are not read. An explicit stack replaces recursion, so a deep chain
// of nodes cannot exhaust the call stack. Nodes that no root reaches keep an empty position, which
// callers must test for.
Result<GlobalPositions> get_global_positions(const Json& nodes_list) {
    if (!nodes_list.is_array()) return Error(ErrorKind::malformed, "nodes is not a list");
    const auto& nodes = nodes_list.items();
    const std::size_t n = nodes.size();
    GlobalPositions positions(n);
    // A node listed under two parents is walked once per parent; the budget
    // keeps shared subtrees from multiplying the walk without end.
    const std::uint64_t budget = std::max<std::uint64_t>(4096, std::uint64_t{16} * n);
    std::uint64_t visits = 0;
    // True only for nodes on the stack right now, and cleared when a node is popped. That tells a
    // real cycle, where a node is met below itself, from a node that is merely shared by two
    // parents.
    std::vector<bool> on_path(n, false);

    struct Frame {
        std::size_t node;
        Point3 position;
        // The child to visit when this frame is on top again.
        std::size_t next_child = 0;
    };
    // Validates a node, stores its position and pushes its frame. A node without a translation
    // sits at its parent's position; one with translation (0, 0.5, 0) under a parent at (0, 1, 0)
    // lands at (0, 1.5, 0).
    auto enter = [&](std::size_t index, const Point3& parent, std::vector<Frame>& stack) -> Result<void> {
        if (++visits > budget) {
            return Error(ErrorKind::limit_exceeded, fmt::format("node hierarchy needs more than {} visits", budget));
        }
        if (on_path[index]) return Error(ErrorKind::malformed, "node children form a cycle").at_path(fmt::format("nodes[{}]", index));
        const Json& node = nodes[index];
        if (!node.is_object()) return Error(ErrorKind::malformed, "node is not an object").at_path(fmt::format("nodes[{}]", index));
        Point3 position = parent;
        if (const Json* t = node.find("translation")) {
            if (!t->is_array() || t->items().size() < 3) {
                return Error(ErrorKind::malformed, "translation has fewer than three numbers").at_path(fmt::format("nodes[{}]", index));
            }
            for (std::size_t k = 0; k < 3; ++k) {
                const auto v = t->items()[k].as_number();
                if (!v) return Error(ErrorKind::malformed, "translation holds a value that is no number").at_path(fmt::format("nodes[{}]", index));
                position[k] = *v + parent[k];
            }
        }
        // A node reached through several parents is written once per visit, so the last path
        // walked decides its position.
        positions[index] = position;
        on_path[index] = true;
        stack.push_back(Frame{index, position});
        return ok();
    };

    std::vector<Frame> stack;
    for (std::int64_t root : find_root_nodes_with_children(nodes_list)) {
        TARVIX_TRY_VOID(enter(static_cast<std::size_t>(root), Point3{0.0, 0.0, 0.0}, stack));
        while (!stack.empty()) {
            Frame& top = stack.back();
            const Json* children = nodes[top.node].find("children");
            const std::size_t child_count = children && children->is_array() ? children->items().size() : 0;
            if (top.next_child >= child_count) {
                // Must be undone before the pop, or a second parent of the same node would be
                // reported as a cycle.
                on_path[top.node] = false;
                stack.pop_back();
                continue;
            }
            // The increment is written through `top` before enter() pushes, while the reference is
            // still valid.
            const Json& c = children->items()[top.next_child++];
            const auto child = c.as_integer();
            if (!child || *child < 0 || static_cast<std::uint64_t>(*child) >= n) {
                return Error(ErrorKind::out_of_range, fmt::format("child {} is outside the {} nodes", to_json_text(c), n))
                    .at_path(fmt::format("nodes[{}]", top.node));
            }
            const Point3 parent = top.position;  // `top` may move when the stack grows
            TARVIX_TRY_VOID(enter(static_cast<std::size_t>(*child), parent, stack));
        }
    }
    return positions;
}

// Inserts on first use. entries_ keeps the order of insertion and index_ maps a name to its
// position there, so entries must not be removed or reordered without updating index_. Do not hold
// the returned reference across another insertion, since entries_ may grow.
HumanBone& HumanBoneRecord::operator[](const std::string& bone) {
    auto [it, fresh] = index_.emplace(bone, entries_.size());
    if (fresh) entries_.emplace_back(bone, HumanBone{});
    return entries_[it->second].second;
}

// Unlike operator[], a lookup here adds nothing; an unknown bone gives null.
const HumanBone* HumanBoneRecord::find(std::string_view bone) const {
    const auto it = index_.find(std::string(bone));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// Works in two passes: the first records the node and name of each bone, the second fills in
// children, head and tail. A document without the VRM extension or its humanoid bones gives an
// empty record and a warning, whereas entries that are present but malformed are errors.
Result<HumanBoneRecord> get_human_bones(const Json& json_dict) {
    HumanBoneRecord record;
    const Json* vrm = get(json_dict, {"extensions", "VRM"});
    if (!vrm) {
        parse_glb_data_logger().warning("VRM not found in extensions");
        return record;
    }
    const Json* human_bones = get(*vrm, {"humanoid", "humanBones"});
    if (!human_bones) {
        parse_glb_data_logger().warning("humanoid not found in VRM");
        return record;
    }
    const Json* nodes = json_dict.find("nodes");
    if (!nodes || !nodes->is_array()) return Error(ErrorKind::not_found, "the document has no nodes list");
    TARVIX_TRY(const GlobalPositions positions, get_global_positions(*nodes));
    if (!human_bones->is_array()) return Error(ErrorKind::malformed, "humanBones is not a list");
    const std::size_t node_len = nodes->items().size();

    auto node_name = [&](std::int64_t index) -> Result<std::string> {
        if (index < 0 || static_cast<std::uint64_t>(index) >= node_len) {
            return Error(ErrorKind::out_of_range, fmt::format("humanoid node {} is outside the {} nodes", index, node_len));
        }
        const Json* name = nodes->items()[static_cast<std::size_t>(index)].find("name");
        if (!name || !name->is_text()) return Error(ErrorKind::not_found, fmt::format("humanoid node {} has no name", index));
        return name->text();
    };

    std::unordered_set<std::int64_t> bone_nodes;
    for (std::size_t i = 0; i < human_bones->items().size(); ++i) {
        const Json& entry = human_bones->items()[i];
        const Json* bone = entry.find("bone");
        const Json* node = entry.find("node");
        const auto where = fmt::format("extensions.VRM.humanoid.humanBones[{}]", i);
        if (!bone || !bone->is_text()) return Error(ErrorKind::malformed, "humanoid entry has no bone name").at_path(where);
        if (!node || !node->is_integer()) return Error(ErrorKind::malformed, "humanoid entry has no node index").at_path(where);
        TARVIX_TRY(std::string name, node_name(*node->as_integer()));
        HumanBone& b = record[bone->text()];
        // A bone listed twice ends up with the data of its last entry, in the place of its first.
        b = HumanBone{};
        b.node = *node->as_integer();
        b.name = std::move(name);
        bone_nodes.insert(b.node);
    }
    // Has to wait until bone_nodes is complete, because a child bone may be listed after its
    // parent.
    for (auto& [bone, entry] : record.entries()) {
        std::optional<std::int64_t> first_child;
        const Json* children = nodes->items()[static_cast<std::size_t>(entry.node)].find("children");
        if (children && children->is_array()) {
            for (const Json& c : children->items()) {
                const auto ci = c.as_integer();
                // Only children that are humanoid bones themselves count; helper nodes such as
                // hair or accessories are passed over, and so are the bones below them.
                if (!ci || *ci < 0 || static_cast<std::uint64_t>(*ci) >= node_len || !bone_nodes.count(*ci)) continue;
                TARVIX_TRY(std::string child_name, node_name(*ci));
                entry.child.push_back(std::move(child_name));
                if (!first_child) first_child = *ci;
            }
        }
        // By node index: another node of the same name is another place.
        const std::optional<Point3>& head = positions[static_cast<std::size_t>(entry.node)];
        // Empty when the node belongs to a closed cycle or hangs below one, since the walk starts
        // only at roots.
        if (!head) {
            return Error(ErrorKind::not_found, fmt::format("humanoid node {} is reached by no root", utf8::printable(entry.name)))
                .at_path("extensions.VRM.humanoid." + bone);
        }
        entry.head = *head;
        // The tail is the head of the first humanoid child. A bone with no such child keeps tail
        // equal to head, so users of the record must allow for zero length.
        entry.tail = *head;
        if (first_child) {
            if (const std::optional<Point3>& t = positions[static_cast<std::size_t>(*first_child)]) entry.tail = *t;
        }
    }
    return record;
}

// Each result holds the foot node first and the toe node second. A bone missing from the record
// becomes -1, which get_group_ids passes over without a log entry.
std::array<FootNodes, 2> get_foot_bones(const HumanBoneRecord& info) {
    auto node_of = [&](std::string_view bone) -> std::int64_t {
        const HumanBone* b = info.find(bone);
        return b ? b->node : -1;
    };
    const FootNodes left{node_of("leftFoot"), node_of("leftToes")};
    const FootNodes right{node_of("rightFoot"), node_of("rightToes")};
    if (left[0] == -1 && left[1] == -1) {
        parse_glb_data_logger().warning("foot bone not found in humanoid！！！！！！！！！！");
    }
    return {left, right};
}

// Collects the joint slots of the given nodes in one skin: nodes 12 and 13 with a map of 12 -> {4}
// and 13 -> {5} give {4, 5}. The slots are meaningful only for the skin whose map was passed in. A
// node that is not a joint of that skin adds nothing.
std::unordered_set<std::int64_t> get_group_ids(const FootNodes& foot_nodes, const Json& nodes,
                                               const SkinMap& node_vertex_group) {
    std::unordered_set<std::int64_t> ids;
    const std::size_t n = nodes.is_array() ? nodes.items().size() : 0;
    for (std::int64_t index : foot_nodes) {
        if (index >= 0 && static_cast<std::uint64_t>(index) >= n) {
            parse_glb_data_logger().error("node out of range!!!!");
            continue;
        }
        if (index < 0) continue;
        if (auto it = node_vertex_group.find(index); it != node_vertex_group.end()) {
            ids.insert(it->second.begin(), it->second.end());
        }
    }
    return ids;
}

// In glTF a node, not the mesh, pairs a mesh with a skin, so the pairs are gathered from the
// nodes. Meshes without a valid pair stay at -1, which get_mesh_vertex reads as skin 0.
std::vector<std::int64_t> mesh_skin_indices(const Json& json_dict) {
    const Json* meshes = json_dict.find("meshes");
    const Json* nodes = json_dict.find("nodes");
    const Json* skins = json_dict.find("skins");
    const std::size_t mesh_count = meshes && meshes->is_array() ? meshes->items().size() : 0;
    const std::size_t skin_count = skins && skins->is_array() ? skins->items().size() : 0;
    std::vector<std::int64_t> out(mesh_count, -1);
    if (!nodes || !nodes->is_array()) return out;
    for (const Json& node : nodes->items()) {
        const Json* mesh = node.find("mesh");
        const Json* skin = node.find("skin");
        if (!mesh || !skin) continue;
        const auto m = mesh->as_integer();
        const auto s = skin->as_integer();
        if (!m || !s || *m < 0 || static_cast<std::uint64_t>(*m) >= mesh_count || *s < 0 ||
            static_cast<std::uint64_t>(*s) >= skin_count) {
            continue;
        }
        // The first valid pair wins: if one node joins mesh 0 to skin 1 and a later one joins it
        // to skin 2, mesh 0 keeps skin 1.
        if (out[static_cast<std::size_t>(*m)] < 0) out[static_cast<std::size_t>(*m)] = *s;
    }
    return out;
}

// Finds the vertices that have a positive weight on a left or right foot slot and copies their
// position and normal as stored in the accessors, with no node transform applied. skin_groups is
// indexed by skin number.
Result<FootVertices> get_mesh_vertex(const Json& meshes, const DecodedAccessors& decoded_accessor,
                                     const std::vector<std::int64_t>& mesh_skins,
                                     const std::vector<FootGroups>& skin_groups) {
    FootVertices out;
    if (!meshes.is_array()) return out;
    // Primitives often share vertex data and differ only in their indices; walking the same
    // weights and joints again would list each vertex twice. The skin is part of the key because
    // the same slot means another node in another skin.
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> visited_pos;  // weights, joints, skin
    // Moves on only past primitives that are walked. Those skipped for lacking attributes, for
    // repeating earlier data or for having no groups take up no numbers.
    std::int64_t first_vertex = 0;  // number of the current primitive's vertex 0
    // Running total over all primitives. The check before each addition keeps it at or below
    // kMaxVertexSlotReads, so the subtraction there cannot wrap.
    std::uint64_t slot_reads = 0;

    // The range check here is what allows the length, layout and values calls below to use the
    // index directly.
    auto accessor_of = [&](const Json& attributes, std::string_view name) -> Result<std::size_t> {
        const Json* v = attributes.find(name);
        if (!v) return Error(ErrorKind::not_found, fmt::format("primitive has no {}", name));
        const auto i = v->as_integer();
        if (!i || *i < 0 || static_cast<std::uint64_t>(*i) >= decoded_accessor.size()) {
            return Error(ErrorKind::out_of_range, fmt::format("{} names no accessor of the {}", name, decoded_accessor.size()));
        }
        return static_cast<std::size_t>(*i);
    };

    for (std::size_t m = 0; m < meshes.items().size(); ++m) {
        const Json* primitives = meshes.items()[m].find("primitives");
        if (!primitives || !primitives->is_array()) continue;
        const std::int64_t skin = m < mesh_skins.size() && mesh_skins[m] >= 0 ? mesh_skins[m] : 0;
        if (skin_groups.empty()) break;
        if (static_cast<std::size_t>(skin) >= skin_groups.size()) continue;
        const FootGroups& groups = skin_groups[static_cast<std::size_t>(skin)];
        for (const Json& primitive : primitives->items()) {
            const Json* attributes = primitive.find("attributes");
            if (!attributes || !attributes->is_object()) continue;
            // A primitive without weights, joints or normals is skipped quietly, but one that has
            // all three and lacks POSITION is an error.
            if (!attributes->find("WEIGHTS_0") || !attributes->find("JOINTS_0") || !attributes->find("NORMAL")) continue;
            const auto where = fmt::format("meshes[{}]", m);
            auto weights_at = accessor_of(*attributes, "WEIGHTS_0");
            auto joints_at = accessor_of(*attributes, "JOINTS_0");
            if (!weights_at) return std::move(weights_at).error().at_path(where);
            if (!joints_at) return std::move(joints_at).error().at_path(where);
            if (!visited_pos.emplace(static_cast<std::int64_t>(*weights_at), static_cast<std::int64_t>(*joints_at), skin).second) {
                continue;
            }
            auto position_at = accessor_of(*attributes, "POSITION");
            auto normal_at = accessor_of(*attributes, "NORMAL");
            if (!position_at) return std::move(position_at).error().at_path(where);
            if (!normal_at) return std::move(normal_at).error().at_path(where);

            const std::uint64_t n = decoded_accessor.length(*weights_at);
            // The four lists are read in parallel by one vertex number, so a shorter one would be
            // read past its end.
            if (decoded_accessor.length(*joints_at) != n || decoded_accessor.length(*position_at) != n ||
                decoded_accessor.length(*normal_at) != n) {
                return Error(ErrorKind::malformed, "vertex attribute lists differ in length").at_path(where);
            }
            if (n == 0) continue;
            const std::uint32_t slots = decoded_accessor.layout(*weights_at).components;
            if (decoded_accessor.layout(*joints_at).components != slots ||
                decoded_accessor.layout(*position_at).components < 3 ||
                decoded_accessor.layout(*normal_at).components < 3) {
                return Error(ErrorKind::malformed, "vertex attributes have unfit element types").at_path(where);
            }
            // The walk's cost is known before it starts: refuse it then.
            if (n > (kMaxVertexSlotReads - slot_reads) / slots) {
                return Error(ErrorKind::limit_exceeded,
                             fmt::format("the skinned vertices need more than {} weight reads", kMaxVertexSlotReads))
                    .at_path(where);
            }
            slot_reads += n * slots;
            TARVIX_TRY(const std::span<const double> weights, decoded_accessor.values(*weights_at));
            TARVIX_TRY(const std::span<const double> joints, decoded_accessor.values(*joints_at));
            std::span<const double> positions;
            std::span<const double> normals;
            const std::uint32_t pc = decoded_accessor.layout(*position_at).components;
            const std::uint32_t nc = decoded_accessor.layout(*normal_at).components;

            auto in_group = [](const std::unordered_set<std::int64_t>& group, double joint) {
                // Guards the cast below, which is undefined for NaN and for values beyond the
                // 64-bit range. The negated comparison catches NaN as well as negatives, and
                // 9.0e18 lies just under the signed maximum of about 9.22e18.
                if (group.empty() || !(joint >= 0.0) || joint != std::floor(joint) || joint > 9.0e18) return false;
                return group.count(static_cast<std::int64_t>(joint)) > 0;
            };
            for (std::uint64_t i = 0; i < n; ++i) {
                bool left = false, right = false;
                for (std::uint32_t s = 0; s < slots; ++s) {
                    // Slots without influence hold filler joint numbers, often 0, that must not
                    // match a group. Writing the test as a negated "greater than" also drops NaN
                    // weights. With four slots, slot 1 of vertex 2 is at 2 * 4 + 1 = 9.
                    if (!(weights[i * slots + s] > 0.0)) continue;
                    const double joint = joints[i * slots + s];
                    left = left || in_group(groups.left, joint);
                    right = right || in_group(groups.right, joint);
                }
                if (!left && !right) continue;
                // Positions and normals are read only once a vertex matches, so primitives away
                // from the feet never pay for them. The empty span marks that they are not loaded
                // yet.
                if (positions.empty()) {
                    TARVIX_TRY(positions, decoded_accessor.values(*position_at));
                    TARVIX_TRY(normals, decoded_accessor.values(*normal_at));
                }
                FootVertex v;
                v.index = first_vertex + static_cast<std::int64_t>(i);
                for (std::size_t k = 0; k < 3; ++k) {
                    // Steps by the accessor's own component count, so a four-component list still
                    // lines up; only its first three values are used.
                    v.position[k] = static_cast<float>(positions[i * pc + k]);
                    v.normal[k] = static_cast<float>(normals[i * nc + k]);
                }
                // A vertex weighted to both feet goes into both lists under the same index.
                if (left) out.left.push_back(v);
                if (right) out.right.push_back(v);
            }
            // Advances by the full vertex count whether or not anything matched, so the numbering
            // does not depend on which joints were asked for. After a walked primitive of 100
            // vertices, vertex 5 of the next one is number 105.
            first_vertex += static_cast<std::int64_t>(n);
        }
    }
    return out;
}

}  // namespace tarvix::importer
