// SkeletonRecord: the skeleton of an avatar from outside (`out_skeleton`).
//
// Joint positions in metres in the record frame (right-handed, +y up, +z the
// way the avatar faces, +x the avatar's left) plus, when both feet gave them,
// six contact points under each foot. The avatar importers produce it; skeleton
// files and the engine's websocket deliver it as JSON; the configuration store
// (SkeletonData::set_skeleton_position) consumes it. Keys keep the order in
// which they were inserted; consumers look them up by name.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

using Point3 = std::array<double, 3>;

// A joint that shares its place with another (the upper chest and the chest
// bone, say) is put a hair's breadth apart, which keeps the two joints
// distinct for the body model.
inline Point3 copy_pos_with_extra(const Point3& p) { return {p[0] + 1e-9, p[1] + 1e-9, p[2] + 1e-9}; }

struct SkeletonEntry {
    enum class Shape {
        point,   // one point: [x, y, z]
        points,  // a list of points: [[x, y, z], ...]
        empty,   // a key that holds no value (JSON null)
    };
    std::string key;
    Shape shape = Shape::empty;
    std::vector<Point3> points;  // one for `point`, any number for `points`, none for `empty`

    friend bool operator==(const SkeletonEntry&, const SkeletonEntry&) = default;
};

class SkeletonRecord {
public:
    // Each setter replaces an existing entry of that key in place, or appends.
    void set_point(std::string_view key, const Point3& point);
    void set_points(std::string_view key, std::vector<Point3> points);
    void set_empty(std::string_view key);

    // The entry of `key`, or null when the record has no such key.
    const SkeletonEntry* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    const std::vector<SkeletonEntry>& entries() const { return entries_; }

    friend bool operator==(const SkeletonRecord&, const SkeletonRecord&) = default;

private:
    SkeletonEntry& slot(std::string_view key);
    std::vector<SkeletonEntry> entries_;
};

}  // namespace tarvix
