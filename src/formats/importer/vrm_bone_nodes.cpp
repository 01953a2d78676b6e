// The VRM bone node search and the retained node selection of
// Gltf2AddonVrmImporter: which nodes of a scene the import keeps as the
// armature. Their one use in the extraction is the joint list of the skin that
// stands in for a document without skins of its own.
#include <unordered_set>

#include "formats/importer/common/deep.h"
#include "formats/importer/gltf2_addon_vrm_importer.h"

namespace tarvix::importer {
namespace {

// Each value once, at its first place.
std::vector<std::int64_t> without_repeats(const std::vector<std::int64_t>& values) {
    // The set only answers whether a value was seen, and the order comes from the input, so 4, 2,
    // 4, 7, 2 gives 4, 2, 7.
    std::vector<std::int64_t> out;
    std::unordered_set<std::int64_t> seen;
    for (std::int64_t v : values) {
        if (seen.insert(v).second) out.push_back(v);
    }
    return out;
}

// Appends the value when it is an integer and does nothing for a missing value or another kind.
// There is no range check here, so a negative or too large index gets into the list;
// find_retain_node_indices drops those later, when it keeps only nodes of the hips tree.
void accept(std::vector<std::int64_t>& list, const Json* value) {
    if (!value) return;
    if (auto i = value->as_integer()) list.push_back(*i);
}

// Calls `each` for every object element of the array at `value`.
template <typename F>
void each_object(const Json* value, F&& each) {
    if (!value || !value->is_array()) return;
    for (const Json& item : value->items()) {
        if (item.is_object()) each(item);
    }
}

// Walk budget for hostile hierarchies: a valid glTF node forest needs a few
// steps per node for all the selections of one import together.
std::uint64_t walk_budget(std::size_t nodes) { return std::uint64_t{65536} + std::uint64_t{16} * nodes; }

// Running out of budget is a failure of the whole selection, not a shortened list, so a caller
// cannot take a partial armature for a complete one.
Error budget_error() { return Error(ErrorKind::limit_exceeded, "node hierarchy too large to select retained nodes"); }

}  // namespace

// Works on a document without the VRM 0.x extension too: the pointer then refers to the shared
// empty object, the lookups find nothing and the list is empty. The order of the calls below sets
// the order of the result.
std::vector<std::int64_t> Gltf2AddonVrmImporter::find_vrm0_bone_node_indices() const {
    const Json& e = *parse_result.vrm0_extension;
    std::vector<std::int64_t> list;
    accept(list, get(e, {"firstPerson", "firstPersonBone"}));
    each_object(get(e, {"humanoid", "humanBones"}), [&](const Json& b) { accept(list, b.find("node")); });
    each_object(get(e, {"secondaryAnimation", "colliderGroups"}), [&](const Json& g) { accept(list, g.find("node")); });
    each_object(get(e, {"secondaryAnimation", "boneGroups"}), [&](const Json& g) {
        accept(list, g.find("center"));
        // The entries of "bones" are plain node indices, not objects, so each element goes to
        // accept itself; each_object would pass over them all.
        if (const Json* bones = g.find("bones"); bones && bones->is_array()) {
            for (const Json& b : bones->items()) accept(list, &b);
        }
    });
    return without_repeats(list);
}

// In VRM 1.0 "humanBones" is an object keyed by bone name, not the array of VRM 0.x, so its
// members are walked here and each_object, which takes arrays only, cannot be used.
std::vector<std::int64_t> Gltf2AddonVrmImporter::find_vrm1_bone_node_indices() const {
    std::vector<std::int64_t> list;
    const Json* bones = get(*parse_result.vrm1_extension, {"humanoid", "humanBones"});
    if (bones && bones->is_object()) {
        for (const JsonMember& m : bones->members()) {
            if (m.value.is_object()) accept(list, m.value.find("node"));
        }
    }
    return without_repeats(list);
}

// Spring bones of VRM 1.0 are a separate extension at the top of the document, beside "VRMC_vrm",
// so the lookup starts at the document and not at vrm1_extension.
std::vector<std::int64_t> Gltf2AddonVrmImporter::find_spring_bone1_bone_node_indices() const {
    const Json* s = get(*parse_result.json_dict, {"extensions", "VRMC_springBone"});
    if (!s || !s->is_object()) return {};
    std::vector<std::int64_t> list;
    each_object(s->find("colliders"), [&](const Json& c) { accept(list, c.find("node")); });
    each_object(s->find("springs"), [&](const Json& spring) {
        accept(list, spring.find("center"));
        each_object(spring.find("joints"), [&](const Json& j) { accept(list, j.find("node")); });
    });
    return without_repeats(list);
}

// Runs all three searches whatever the version, since a missing extension just adds nothing. Each
// part is already free of repeats, but a node may occur in several: 3, 5 and 5, 7 and 3, 9 give 3,
// 5, 7, 9.
std::vector<std::int64_t> Gltf2AddonVrmImporter::find_vrm_bone_node_indices() const {
    std::vector<std::int64_t> all = find_vrm0_bone_node_indices();
    for (const auto& more : {find_vrm1_bone_node_indices(), find_spring_bone1_bone_node_indices()}) {
        all.insert(all.end(), more.begin(), more.end());
    }
    return without_repeats(all);
}

// Walks down from one bone and stops each branch at the first node that is itself in
// `bone_node_indices`, adding the current path to the result there. Branches that reach no such
// node add nothing. The result may hold repeats, which the caller removes.
Result<std::vector<std::int64_t>> Gltf2AddonVrmImporter::find_middle_bone_indices(
    const std::vector<const Json*>& node_dicts, const std::unordered_set<std::int64_t>& bone_node_indices,
    std::int64_t bone_node_index, std::vector<std::int64_t> middle_bone_node_indices, std::uint64_t* steps_left) {
    std::uint64_t own_budget = walk_budget(node_dicts.size());
    // With `steps_left` the caller's counter is used up across many calls; without it the call
    // gets a budget of its own.
    std::uint64_t& left = steps_left ? *steps_left : own_budget;
    std::vector<std::int64_t> result;
    const auto n = static_cast<std::int64_t>(node_dicts.size());
    auto children_of = [&](std::int64_t node) -> const Json* {
        if (node < 0 || node >= n) return nullptr;
        const Json* c = node_dicts[static_cast<std::size_t>(node)]->find("children");
        return c && c->is_array() ? c : nullptr;
    };
    // Depth first without recursion; `path` is the path list of the node on
    // top of the stack. A child already on the path (a cycle, which no valid
    // document has) is passed over.
    struct Frame {
        std::int64_t node;
        std::size_t next_child = 0;
    };
    std::vector<std::int64_t>& path = middle_bone_node_indices;
    std::unordered_set<std::int64_t> on_path(path.begin(), path.end());
    on_path.insert(bone_node_index);
    std::vector<Frame> stack{{bone_node_index}};
    while (!stack.empty()) {
        // The reference is good only until the stack changes. Everything needed from it must be
        // read before the pop_back or push_back below.
        Frame& top = stack.back();
        const Json* children = children_of(top.node);
        if (!children || top.next_child >= children->items().size()) {
            on_path.erase(top.node);
            stack.pop_back();
            // Every frame but the first added one entry to `path` when it was pushed, so the first
            // one must not remove any; otherwise it would eat into the list the caller passed in.
            if (!stack.empty()) path.pop_back();
            continue;
        }
        const auto c = children->items()[top.next_child++].as_integer();
        // Steps alone do not bound the memory, because every bone reached copies a whole path. The
        // result therefore has its own limit: with 100 nodes it is 65536 + 1600 = 67136 entries.
        if (left == 0 || result.size() > walk_budget(node_dicts.size())) return budget_error();
        --left;
        if (!c || *c < 0 || *c >= n) continue;
        if (bone_node_indices.count(*c)) {
            result.insert(result.end(), path.begin(), path.end());
            continue;
        }
        if (on_path.count(*c)) continue;
        path.push_back(top.node);
        on_path.insert(*c);
        stack.push_back(Frame{*c});
    }
    return result;
}

// Selects in stages: find the scene root whose tree holds the hips, collect the VRM bones and skin
// joints inside that tree, extend them downwards to nodes without a mesh, then add the middle
// nodes. No node array or no hips in the scene gives an empty list, not an error. Though const, it
// fills retain_tables and retain_steps_left, so calls on one importer must not overlap.
Result<std::vector<std::int64_t>> Gltf2AddonVrmImporter::find_retain_node_indices(const Json& scene_dict) const {
    const Json* scene_nodes = scene_dict.find("nodes");
    if (!scene_nodes || !scene_nodes->is_array()) return std::vector<std::int64_t>{};
    std::vector<std::int64_t> scene_node_indices;
    for (const Json& r : scene_nodes->items()) accept(scene_node_indices, &r);

    // These tables depend on the document and not on the scene, so they are built once and serve
    // later calls. Their pointers lead into the JSON document, which must outlive them, and are
    // never null.
    if (!retain_tables) {
        RetainTables t;
        const Json& doc = *parse_result.json_dict;
        const Json* nodes = doc.find("nodes");
        t.has_nodes = nodes && nodes->is_array();
        if (t.has_nodes) {
            for (const Json& node : nodes->items()) {
                if (node.is_object()) t.node_dicts.push_back(&node);
            }
        }
        each_object(doc.find("skins"), [&](const Json& skin) { t.skin_dicts.push_back(&skin); });
        t.vrm_bones = find_vrm_bone_node_indices();
        retain_tables = std::move(t);
    }
    if (!retain_tables->has_nodes) return std::vector<std::int64_t>{};
    const std::vector<const Json*>& node_dicts = retain_tables->node_dicts;
    const std::vector<const Json*>& skin_dicts = retain_tables->skin_dicts;
    const auto n = static_cast<std::int64_t>(node_dicts.size());
    auto in_range = [&](std::int64_t i) { return i >= 0 && i < n; };
    auto integer_member = [](const Json& object, std::string_view key) -> std::optional<std::int64_t> {
        const Json* v = object.find(key);
        return v ? v->as_integer() : std::nullopt;
    };
    auto children_of = [&](std::int64_t i) -> const Json* {
        const Json* c = node_dicts[static_cast<std::size_t>(i)]->find("children");
        return c && c->is_array() ? c : nullptr;
    };
    // The counter is kept between calls, so many scenes that name the same large tree share one
    // budget and do not each get a fresh one.
    if (!retain_steps_left) retain_steps_left = walk_budget(node_dicts.size());
    std::uint64_t& steps_left = *retain_steps_left;
    auto spend = [&]() -> bool {
        if (steps_left == 0) return false;
        --steps_left;
        return true;
    };

    std::vector<std::int64_t> bone_node_indices = retain_tables->vrm_bones;
    std::vector<std::int64_t> all_scene_node_indices;
    bool hips_found = false;
    for (std::int64_t root : scene_node_indices) {
        all_scene_node_indices.clear();
        std::unordered_set<std::int64_t> recorded;
        std::vector<std::int64_t> search{root};
        while (!search.empty()) {
            if (!spend()) return budget_error();
            const std::int64_t node = search.back();
            search.pop_back();
            // The root goes into the list here, not the hips node. The search does not stop at
            // this point, because the complete tree of this root is needed below as the filter.
            if (parse_result.hips_node_index && node == *parse_result.hips_node_index) {
                bone_node_indices.push_back(root);
                hips_found = true;
            }
            if (!in_range(node)) continue;
            all_scene_node_indices.push_back(node);
            // Recorded before its children are looked at, so a cycle ends here. A node reached
            // from two parents can still be on the stack twice, which is why the list goes through
            // without_repeats afterwards.
            recorded.insert(node);
            if (const Json* children = children_of(node)) {
                for (const Json& c : children->items()) {
                    const auto ci = c.as_integer();
                    if (ci && !recorded.count(*ci)) search.push_back(*ci);
                }
            }
        }
        // Leaving now keeps all_scene_node_indices as the tree of the root that holds the hips;
        // the next round would clear it.
        if (hips_found) break;
    }
    if (!hips_found) return std::vector<std::int64_t>{};
    all_scene_node_indices = without_repeats(all_scene_node_indices);
    const std::unordered_set<std::int64_t> tree(all_scene_node_indices.begin(), all_scene_node_indices.end());

    for (std::int64_t node : all_scene_node_indices) {
        const auto skin = integer_member(*node_dicts[static_cast<std::size_t>(node)], "skin");
        if (!skin || *skin < 0 || *skin >= static_cast<std::int64_t>(skin_dicts.size())) continue;
        const Json& s = *skin_dicts[static_cast<std::size_t>(*skin)];
        accept(bone_node_indices, s.find("skeleton"));
        if (const Json* joints = s.find("joints"); joints && joints->is_array()) {
            for (const Json& j : joints->items()) accept(bone_node_indices, &j);
        }
    }
    // The tree holds only indices that passed in_range, so this removes both bones of other trees
    // and invalid indices.
    std::erase_if(bone_node_indices, [&](std::int64_t i) { return !tree.count(i); });

    std::unordered_set<std::int64_t> retained(bone_node_indices.begin(), bone_node_indices.end());
    std::vector<std::int64_t> search = bone_node_indices;
    while (!search.empty()) {
        if (!spend()) return budget_error();
        const std::int64_t node = search.back();
        search.pop_back();
        if (!in_range(node)) continue;
        // A node with a mesh ends its branch, and mesh 0 counts too, since the test is whether
        // there is a value. With bone 1 above 2, 2 above 3, and a mesh on 3, the search adds 2 but
        // neither 3 nor anything below it. A bone that has a mesh itself stays, as it was in the
        // list before the search.
        if (integer_member(*node_dicts[static_cast<std::size_t>(node)], "mesh")) continue;
        bone_node_indices.push_back(node);
        retained.insert(node);
        if (const Json* children = children_of(node)) {
            for (const Json& c : children->items()) {
                const auto ci = c.as_integer();
                if (ci && !retained.count(*ci)) search.push_back(*ci);
            }
        }
    }

    std::vector<std::int64_t> middle;
    for (std::int64_t b : bone_node_indices) {
        // One step for each bone even when it has no children, so a long list of leaves also uses
        // up the budget.
        if (!spend()) return budget_error();
        TARVIX_TRY(const std::vector<std::int64_t> found,
                   find_middle_bone_indices(node_dicts, retained, b, {}, &steps_left));
        middle.insert(middle.end(), found.begin(), found.end());
        if (middle.size() > walk_budget(node_dicts.size())) return budget_error();
    }
    bone_node_indices.insert(bone_node_indices.end(), middle.begin(), middle.end());
    // The starting bones were added a second time by the search above; the first place of each
    // node counts, so they come before the nodes found below them.
    return without_repeats(bone_node_indices);
}

}  // namespace tarvix::importer
