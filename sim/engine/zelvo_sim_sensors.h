/* Control API of the trackers' sensor maintenance (sim_motion.cpp), beside
 * zelvo_sim.h.
 *
 * The sensor calibrations need the trackers off the body: lying still on a
 * table for the gyroscope, in their charging box turned by hand for the
 * magnetometer. A motion takes the trackers of a node mask away from the
 * pose source; the others stay worn. In the box the trackers lie in their
 * holes turned about the vertical, all the same way up unless one is
 * flipped, and follow the box:
 *   - full mode: from `at_s` on, six orientations of 7 s each (logo up, logo
 *     down, front opening up, charging port up, front opening down, charging
 *     port down), the box turned twice about the vertical in each; before
 *     `at_s` the box lies still logo up, after the sixth it rests;
 *   - figure eight: from `at_s` on the box is swung through figure eights,
 *     turning and tilting widely (heading ±140°, pitch ±65°, roll ±50°).
 * Lying still has no sway at all: the rates read only the sensor noise and
 * the gyroscope bias.
 *
 * The raw magnetometer (history kind OriginMag) reads uT on the tracker's
 * hidden ellipsoid: soft iron times the field, plus the hard iron (centre);
 * the raw accelerometer counts 4096 to the g and the raw gyroscope 16.4 to
 * the degree per second, a tracker's bias included. Each function acts on
 * the engine instance created last and returns ZELVO_SIM_NO_ENGINE when none
 * exists; any thread may call them.
 */
#ifndef TARVIX_ZELVO_SIM_SENSORS_H
#define TARVIX_ZELVO_SIM_SENSORS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Motions (zelvo_sim_set_motion). */
enum {
    ZELVO_SIM_MOTION_WORN = 0,        /* the trackers follow the pose source (the default) */
    ZELVO_SIM_MOTION_LYING = 1,       /* lying still on a table */
    ZELVO_SIM_MOTION_BOX = 2,         /* in the charging box, turned through its six orientations */
    ZELVO_SIM_MOTION_FIGURE_EIGHT = 3 /* in the charging box, swung through figure eights */
};

#define ZELVO_SIM_SENSORS_FUNCTIONS(X)                                                                       \
    /* The trackers of `node_mask` (bit n for node n) take `mode` from simulated time `at_s` on; the      \
     * others follow the pose source. */                                                                    \
    X(int32_t, zelvo_sim_set_motion, (int32_t mode, uint32_t node_mask, double at_s))                        \
    /* The tracker lies upside down in the box (or on the table). */                                        \
    X(int32_t, zelvo_sim_set_flipped, (int32_t node, int32_t on))                                            \
    /* Truth of a tracker's sensors: the magnetometer's hard iron (uT, 3) and soft iron (row by row, 9),    \
     * and the gyroscope's bias in raw counts (3). Null pointers are skipped. */                           \
    X(int32_t, zelvo_sim_sensor_truth, (int32_t node, double* hard_iron3, double* soft_iron9, double* gyro_bias3)) \
    /* The magnetometer offset the tracker has stored (its calibration record), uT. */                       \
    X(int32_t, zelvo_sim_set_stored_mag_offset, (int32_t node, double x, double y, double z))

#ifdef __cplusplus
}
#endif

#endif /* TARVIX_ZELVO_SIM_SENSORS_H */
