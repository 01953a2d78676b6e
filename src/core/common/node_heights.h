// The manual skeleton's node heights: the bone lengths of the group sk
// (centimetres), stacked from the floor up, give the heights of the ankle,
// knee, top of the upper leg, hip, upper chest, shoulder and eye; the eye
// height times the eye-to-height ratio is the skeleton's own height, and that
// times the height scale ratio the scaled height. The body measurements of
// dy_setting and the setting final_height carry the scale; the node heights
// shown on the skeleton page do not.
//
//   if (auto h = recalculate_height(cfg, dy_setting())) show(h->eye, h->scaled_height);
//
// The skeleton page calls it on the GUI thread after every change of a bone
// length or of the ratio; dy_setting's fields are atomic, so the body model
// may read them on any thread meanwhile.
#pragma once

#include <optional>

namespace tarvix {

class Config;
struct DynamicSettingResult;

// The inputs, as the settings hold them now.
struct SkeletonLengths {
    double ankle_len = 0;
    double lower_leg_len = 0;
    double upper_leg_len = 0;
    double hip_height = 0;
    double spine_len = 0;
    double chest_len = 0;
    double neck_and_head_len = 0;
    double eye_to_height_ratio = 0;
    double ratio = 1;
    double hip_width = 0;
    double shoulder_width = 0;
    double vr_head_depth = 0;
    double foot_len = 0;
    double upper_arm = 0;
    double lower_arm = 0;

    static SkeletonLengths read(const Config& config);
};

// Unscaled node heights above the floor, and the two body heights.
struct NodeHeights {
    double ankle = 0;
    double knee = 0;
    double upper_leg = 0;
    double hip = 0;
    double up_chest = 0;
    double shoulder = 0;
    double eye = 0;
    double origin_height = 0;  // eye × eye-to-height ratio
    double scaled_height = 0;  // origin_height × ratio
};

// The running sums from the floor up, in double precision and in that order.
NodeHeights node_heights(const SkeletonLengths& lengths);

// Writes the seven heights and the head length of `dy`, each times the ratio.
void store_heights(DynamicSettingResult& dy, const SkeletonLengths& lengths, const NodeHeights& heights);
// Writes the six widths and lengths outside the vertical chain, times the ratio.
void store_widths(DynamicSettingResult& dy, const SkeletonLengths& lengths);

// Reads the lengths from `config` afresh. With `calculate_all_height` it
// stores the heights in `dy`, the scaled height in final_height (through
// set: an equal value marks nothing) and the widths, and returns the heights
// to show; without, it stores the widths only and returns nothing.
std::optional<NodeHeights> recalculate_height(Config& config, DynamicSettingResult& dy, bool calculate_all_height = true);

}  // namespace tarvix
