/*
 * Turns bone lengths from the settings into heights above the floor and stores the scaled body
 * measurements. recalculate_height drives it: one read of the lengths feeds node_heights,
 * store_heights and store_widths, so the results agree with one another. The node heights stay
 * unscaled until store_heights multiplies them by the ratio.
 */
#include "core/common/node_heights.h"

#include "core/common/config.h"
#include "core/common/my_logger.h"

namespace tarvix {

SkeletonLengths SkeletonLengths::read(const Config& c) {
    const auto v = [&c](const ConfigItem& item) { return c.get(item).to_double(); };
    SkeletonLengths l;
    l.ankle_len = v(c.skeleton_ankle_len);
    l.lower_leg_len = v(c.skeleton_lower_leg_len);
    l.upper_leg_len = v(c.skeleton_upper_leg_len);
    l.hip_height = v(c.skeleton_hip_height);
    l.spine_len = v(c.skeleton_spine_len);
    l.chest_len = v(c.skeleton_chest_len);
    l.neck_and_head_len = v(c.skeleton_neck_and_head_len);
    l.eye_to_height_ratio = v(c.skeleton_eye_to_height_ratio);
    l.ratio = v(c.skeleton_ratio);
    l.hip_width = v(c.skeleton_hip_width);
    l.shoulder_width = v(c.skeleton_shoulder_width);
    l.vr_head_depth = v(c.skeleton_vr_head_depth);
    l.foot_len = v(c.skeleton_foot_len);
    l.upper_arm = v(c.skeleton_upper_arm);
    l.lower_arm = v(c.skeleton_lower_arm);
    return l;
}

// height is a running sum, so the order of the lines is the order of the bones: lengths of 10, 40
// and 40 give ankle 10, knee 50 and upper_leg 90. The last two steps multiply instead of adding:
// an eye height of 160 with factors 1.25 and 0.5 gives origin_height 200 and scaled_height 100.
NodeHeights node_heights(const SkeletonLengths& l) {
    NodeHeights h;
    double height = 0;
    h.ankle = height += l.ankle_len;
    h.knee = height += l.lower_leg_len;
    h.upper_leg = height += l.upper_leg_len;
    h.hip = height += l.hip_height;
    h.up_chest = height += l.spine_len;
    h.shoulder = height += l.chest_len;
    h.eye = height += l.neck_and_head_len;
    h.origin_height = height *= l.eye_to_height_ratio;
    h.scaled_height = height *= l.ratio;
    return h;
}

void store_heights(DynamicSettingResult& dy, const SkeletonLengths& l, const NodeHeights& h) {
    const double r = l.ratio;
    dy.ankle_height = h.ankle * r;
    dy.knee_height = h.knee * r;
    dy.big_leg_height = h.upper_leg * r;
    dy.root_height = h.hip * r;
    dy.chest_height = h.up_chest * r;
    dy.neck_height = h.shoulder * r;
    dy.eye_height = h.eye * r;
    // The head is a bare length, not a height from the floor, so it comes from l and not from h.
    dy.head_height = l.neck_and_head_len * r;
}

void store_widths(DynamicSettingResult& dy, const SkeletonLengths& l) {
    const double r = l.ratio;
    dy.hip_width = l.hip_width * r;
    dy.shoulder_width = l.shoulder_width * r;
    dy.head_deep = l.vr_head_depth * r;
    dy.foot_len = l.foot_len * r;
    dy.upper_arm_width = l.upper_arm * r;
    dy.lower_arm_width = l.lower_arm * r;
}

std::optional<NodeHeights> recalculate_height(Config& config, DynamicSettingResult& dy, bool calculate_all_height) {
    const SkeletonLengths lengths = SkeletonLengths::read(config);
    std::optional<NodeHeights> heights;
    if (calculate_all_height) {
        heights = node_heights(lengths);
        store_heights(dy, lengths, *heights);
        // A failed set is only logged: dy already has the new heights, and the widths and the
        // return value still follow.
        if (auto r = config.set(config.final_height, heights->scaled_height); !r) {
            logger().error(QStringLiteral("final_height: %1").arg(QString::fromStdString(r.error().message)));
        }
    }
    store_widths(dy, lengths);
    return heights;
}

}  // namespace tarvix
