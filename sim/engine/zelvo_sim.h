/* Control API of the simulated capture engine (library zelvo_sim).
 *
 * Tests load the library as the program does and resolve these functions
 * from it beside the 56 engine functions; the program never calls them.
 * Each acts on the engine instance created last (one per process) and
 * returns ZELVO_SIM_NO_ENGINE when none exists. Every function may be called
 * from any thread.
 *
 * Read-back of what the program sent: the simulator records the arguments
 * of every engine call (zelvo_sim_last_call). The record is a sequence of
 * items, each a tag byte and a value: 'i' int64, 'd' float64 (both 8 bytes
 * little-endian), 'b' a byte block (uint32 length little-endian, then the
 * bytes), in the order of the function's parameters after the handle (a
 * pointer-and-length pair is one 'b' item; an int32 array is a 'b' item of
 * its elements; a NULL optional pointer is a 'b' item of 0 bytes, a present
 * one an 'i' item).
 */
#ifndef TARVIX_ZELVO_SIM_H
#define TARVIX_ZELVO_SIM_H

#include <stddef.h>
#include <stdint.h>

#include "core/zelvo_worker/engine_api.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ZELVO_SIM_OK = 0,
    ZELVO_SIM_NO_ENGINE = -1000,
    ZELVO_SIM_BAD_ARGUMENT = -1001
};

/* How the receiver answers frames (zelvo_sim_set_reply_mode). */
enum {
    ZELVO_SIM_REPLY_NORMAL = 0,
    ZELVO_SIM_REPLY_MISSING = 1,   /* no reply at all */
    ZELVO_SIM_REPLY_DUPLICATE = 2, /* the reply twice */
    ZELVO_SIM_REPLY_WRONG_ID = 3,  /* the id one below the frame's */
    ZELVO_SIM_REPLY_BUSY = 4       /* tx_busy 1 */
};

/* Per-tracker faults (zelvo_sim_set_tracker_fault). */
enum {
    ZELVO_SIM_FAULT_NO_STATE = 0, /* zelvo_get_state answers no value */
    ZELVO_SIM_FAULT_DROP_OUT = 1  /* the tracker is not heard: not alive */
};

#define ZELVO_SIM_FUNCTIONS(X)                                                                               \
    /* Seed of every random value (chip ids, noise); takes effect for the next engine created. */            \
    X(int32_t, zelvo_sim_set_seed, (uint64_t seed))                                                          \
    /* Simulated time runs at `scale` x the wall clock (0 stops it). */                                       \
    X(int32_t, zelvo_sim_set_clock_scale, (double scale))                                                    \
    /* Manual clock: time moves only by zelvo_sim_step_clock. */                                              \
    X(int32_t, zelvo_sim_set_clock_manual, (int32_t manual))                                                 \
    X(int32_t, zelvo_sim_step_clock, (double seconds))                                                       \
    /* Simulated seconds since the engine was created. */                                                     \
    X(double, zelvo_sim_now, (void))                                                                         \
    /* Frames handed to the frame callback so far. */                                                         \
    X(int64_t, zelvo_sim_frame_count, (void))                                                                \
    /* The root position (x, y, z, metres, z up) of the last frame built, from the output's origin. */        \
    X(int32_t, zelvo_sim_root_position, (double* out3))                                                      \
    /* Hands `count` frames of `size` bytes to the frame callback on the calling thread (benchmarks). */      \
    X(int32_t, zelvo_sim_emit_frames, (int64_t count, size_t size))                                          \
    /* Which trackers exist (bit n for node n); existing trackers are alive while the receiver is open. */    \
    X(int32_t, zelvo_sim_set_trackers, (uint32_t exist_mask))                                                \
    X(int32_t, zelvo_sim_set_tracker_fault, (int32_t node, int32_t fault, int32_t on))                      \
    /* A tracker's radio link quality, per cent (zelvo_get_nodes_quality). */                                 \
    X(int32_t, zelvo_sim_set_link_quality, (int32_t node, double percent))                                   \
    /* A tracker's firmware version (zelvo_get_nodes_bin_version). */                                         \
    X(int32_t, zelvo_sim_set_tracker_version, (int32_t node, int64_t version))                               \
    /* The receiver's firmware version (zelvo_get_host_bin_version). */                                       \
    X(int32_t, zelvo_sim_set_receiver_version, (int64_t version))                                            \
    /* What a tracker holds now: exists, alive, LED red, green, blue, radio power level, anti-magnetic      \
     * strength, firmware version (8 values). */                                                            \
    X(int32_t, zelvo_sim_tracker_state, (int32_t node, int64_t* out8))                                       \
    /* The status zelvo_worker_open answers from now on (0: behave normally). */                              \
    X(int32_t, zelvo_sim_set_open_result, (int32_t status))                                                  \
    /* The serial link fails: the engine calls its serial-failure callback. */                                \
    X(int32_t, zelvo_sim_fail_serial, (void))                                                                \
    /* Unplugs the receiver: the serial-failure callback, the port leaves the host's list (the presence      \
     * file of sim_presence.h), the receiver is closed and cannot be opened; replug brings the port back. */ \
    X(int32_t, zelvo_sim_unplug_receiver, (void))                                                            \
    X(int32_t, zelvo_sim_replug_receiver, (void))                                                            \
    X(int32_t, zelvo_sim_set_host_freq, (const int32_t* values, size_t count))                               \
    X(int32_t, zelvo_sim_set_reply_mode, (int32_t mode, double delay_s))                                     \
    /* Delivers raw bytes as a receiver reply through the reply callback. */                                  \
    X(int32_t, zelvo_sim_push_reply, (const uint8_t* data, size_t size))                                     \
    /* Adds a message id to the acknowledged-id record. */                                                    \
    X(int32_t, zelvo_sim_push_suc_ack, (uint32_t msg_id))                                                    \
    /* Appends raw entries to the broadcast record (the two lists may differ in length). */                   \
    X(int32_t, zelvo_sim_push_broadcast_ack,                                                                 \
      (const uint32_t* msg_ids, size_t id_count, const uint32_t* codes, size_t code_count))                  \
    /* The engine calls its double-click callback with `code`. */                                             \
    X(int32_t, zelvo_sim_double_click, (int32_t code))                                                       \
    /* A field added to the earth's 45 uT where tracker `node` is worn (steel or a magnet near it): uT in   \
     * the world frame (z up); its magnetometer histories read the sum. 0, 0, 0 takes it away. */            \
    X(int32_t, zelvo_sim_set_field_disturbance, (int32_t node, double x_ut, double y_ut, double z_ut))      \
    /* The triple zelvo_get_vr_status answers; default 1, 0, 0: the engine's pipe                         \
     * to the SteamVR driver made, no SteamVR. */                                                            \
    X(int32_t, zelvo_sim_set_vr_status, (int32_t pipe_on, int32_t connected, int32_t path_failed))           \
    /* Headset position x, y, z (metres) and rotation w, x, y, z. */                                          \
    X(int32_t, zelvo_sim_set_hmd_pose, (const double* pos3, const double* quat4))                            \
    /* Queues a websocket text message as if a client had sent it. */                                        \
    X(int32_t, zelvo_sim_inject_ws_message, (const char* utf8))                                              \
    /* The last value of a switch (-1 never set) and of a double value (ZELVO_VALUE when set). */             \
    X(int32_t, zelvo_sim_get_switch, (int32_t switch_type))                                                  \
    X(int32_t, zelvo_sim_get_double_value, (int32_t config_type, double* value))                             \
    /* How often an engine function was called, and the argument record of its last call. */                  \
    X(int64_t, zelvo_sim_call_count, (const char* function))                                                 \
    X(int32_t, zelvo_sim_last_call, (const char* function, zelvo_out out))                                   \
    /* The port the websocket server listens on (0 when closed). */                                           \
    X(int32_t, zelvo_sim_websocket_port, (void))                                                             \
    /* Frames recorded since RECORD_FBX was switched on. */                                                   \
    X(int64_t, zelvo_sim_recorded_frames, (void))                                                            \
    /* The next zelvo_get_hist answers these raw bytes instead of a history (once). */                        \
    X(int32_t, zelvo_sim_set_next_hist_answer, (const uint8_t* data, size_t size))                           \
    /* Serves the line-command channel (sim_control.cpp) at `path`, as TARVIX_SIM_CONTROL does. */            \
    X(int32_t, zelvo_sim_control_listen, (const char* path))                                                 \
    /* A tracker's hidden frequency error (its reading with the default trim 96) and its trim now. */        \
    X(int32_t, zelvo_sim_set_freq_error, (int32_t node, double error))                                       \
    X(int32_t, zelvo_sim_get_freq_trim, (int32_t node))                                                      \
    /* How old a tracker's slow-update record claims to be, seconds (0: fresh). */                           \
    X(int32_t, zelvo_sim_set_record_age, (int32_t node, double seconds))

#define ZELVO_SIM_DECLARE_FUNCTION(result, name, params) result name params;
ZELVO_SIM_FUNCTIONS(ZELVO_SIM_DECLARE_FUNCTION)
#undef ZELVO_SIM_DECLARE_FUNCTION

#ifdef __cplusplus
}
#endif

#endif /* TARVIX_ZELVO_SIM_H */
