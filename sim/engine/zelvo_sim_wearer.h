/* Control API of the simulated wearer (wearer.cpp), beside zelvo_sim.h.
 *
 * The wearer is a kinematic body whose trackers sit on its segments with
 * hidden mounting rotations M and heading offsets g: a tracker reads
 * q = H(g) · B(pose) · M, with B the segment's rotation in the pose, in the
 * frame z up, the wearer facing -x, +y its right. In nine-axis fusion g is
 * one common heading plus a per-tracker error of at most 0.2 degrees; in
 * six-axis fusion every tracker has a heading of its own. Each function acts
 * on the wearer of the engine instance created last and returns
 * ZELVO_SIM_NO_ENGINE when none exists; any thread may call them.
 */
#ifndef TARVIX_ZELVO_SIM_WEARER_H
#define TARVIX_ZELVO_SIM_WEARER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Poses (zelvo_sim_wearer_set_pose). */
enum {
    ZELVO_SIM_POSE_STAND = 0, /* arms hanging, slight sway */
    ZELVO_SIM_POSE_A = 1,     /* arms down, slightly forward and out */
    ZELVO_SIM_POSE_T = 2,     /* arms out sideways */
    ZELVO_SIM_POSE_S = 3,     /* arms forward, thighs forward, shanks back, torso pitched forward */
    ZELVO_SIM_POSE_B = 4,     /* the A pose with the torso bent forward */
    ZELVO_SIM_POSE_WALK = 5,  /* walking forward (-x) at 1.2 m/s, 0.9 strides a second */
    ZELVO_SIM_POSE_VR = 6,    /* the VR heading calibration's stance: upright, legs straight, arms hanging
                                 symmetrically 0.2 rad out and 0.69 rad forward */
    ZELVO_SIM_POSE_COUNT = 7
};

/* The headset (zelvo_sim_wearer_set_headset). It follows the head: its rotation
 * in the body frame (x the wearer's left, y up, z forward) is B(H(heading) ·
 * head segment · roll about the forward axis), with B the frame change
 * (w, x, y, z) -> (w, -y, z, -x), and its position (metres, y up) is the eye
 * height above the floor. Off: position 0 and a NaN rotation. A pose set
 * with zelvo_sim_set_hmd_pose takes over from then on. */
enum {
    ZELVO_SIM_HEADSET_OFF = 0,
    ZELVO_SIM_HEADSET_FOLLOW = 1 /* the default */
};

#define ZELVO_SIM_WEARER_FUNCTIONS(X)                                                                         \
    /* Takes `pose` from simulated time `at_s` on (0.5 s blend from the pose before). */                      \
    X(int32_t, zelvo_sim_wearer_set_pose, (int32_t pose, double at_s))                                        \
    /* On: the wearer follows every calibration's guide by itself, as a person follows the pictures: the    \
     * body calibration's A, T, S and B poses, then standing, and the heading calibration's stance. It      \
     * learns the step from the calls the program makes (the pose freeze, the samples it reads). */        \
    X(int32_t, zelvo_sim_wearer_follow_guide, (int32_t on))                                                   \
    /* Sets the common nine-axis heading offset, radians (default: from the seed). */                        \
    X(int32_t, zelvo_sim_wearer_set_heading, (double radians))                                                \
    /* Asymmetric left thigh in the S pose: sideways splay (toward the left) and extra forward swing, rad. */ \
    X(int32_t, zelvo_sim_wearer_set_leg_asymmetry, (double splay, double forward))                            \
    /* Moves a tracker's segment by `amplitude` rad at 2 Hz from `from_s` to `to_s` (a fidget). */            \
    X(int32_t, zelvo_sim_wearer_set_fidget, (int32_t node, double from_s, double to_s, double amplitude))    \
    /* The torso's turn about y in the S pose, rad (default -0.6: pitched forward; -0.3 a wearer who barely bends). */ \
    X(int32_t, zelvo_sim_wearer_set_s_torso_pitch, (double radians))                                          \
    /* Truth of tracker `node`: mounting (w, x, y, z) and the heading offset in its current fusion mode. */  \
    X(int32_t, zelvo_sim_wearer_truth, (int32_t node, double* mounting4, double* heading))                    \
    /* The segment rotation B (w, x, y, z) of slot `node` in `pose`, without sway (the walk at its start). */   \
    X(int32_t, zelvo_sim_wearer_segment, (int32_t node, int32_t pose, double* quat4))                         \
    /* The headset: mode, eye height (m), heading about the vertical and roll about the forward axis (rad). */  \
    X(int32_t, zelvo_sim_wearer_set_headset, (int32_t mode, double eye_height, double heading, double roll))   \
    /* Straps tracker `node` to the segment of body slot `slot` (its own slot: back home). */                  \
    X(int32_t, zelvo_sim_wearer_set_worn_on, (int32_t node, int32_t slot))

#ifdef __cplusplus
}
#endif

#endif
