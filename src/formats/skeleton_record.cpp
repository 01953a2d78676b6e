/*
 * Keeps the entries in a plain vector searched key by key, so insertion order survives and a
 * second write to a key changes it where it stands.
 */
#include "formats/skeleton_record.h"

#include <algorithm>

namespace tarvix {

// The reference points into the vector and holds only until the next append, so each setter fills
// the entry at once.
SkeletonEntry& SkeletonRecord::slot(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const SkeletonEntry& e) { return e.key == key; });
    if (it != entries_.end()) return *it;
    entries_.push_back(SkeletonEntry{std::string(key), SkeletonEntry::Shape::empty, {}});
    return entries_.back();
}

void SkeletonRecord::set_point(std::string_view key, const Point3& point) {
    SkeletonEntry& e = slot(key);
    e.shape = SkeletonEntry::Shape::point;
    e.points = {point};
}

// An empty list keeps the shape `points`, which stays distinct from a key set empty.
void SkeletonRecord::set_points(std::string_view key, std::vector<Point3> points) {
    SkeletonEntry& e = slot(key);
    e.shape = SkeletonEntry::Shape::points;
    e.points = std::move(points);
}

void SkeletonRecord::set_empty(std::string_view key) {
    SkeletonEntry& e = slot(key);
    e.shape = SkeletonEntry::Shape::empty;
    e.points.clear();
}

const SkeletonEntry* SkeletonRecord::find(std::string_view key) const {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const SkeletonEntry& e) { return e.key == key; });
    return it == entries_.end() ? nullptr : &*it;
}

}  // namespace tarvix
