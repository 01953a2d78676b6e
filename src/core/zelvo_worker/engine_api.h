/* The capture engine's C interface: the 56 functions the program calls.
 *
 * The program never links the engine: the worker loads the library at run
 * time and resolves every name of ZELVO_ENGINE_FUNCTIONS (engine_loader.h).
 * The real engine (zelvo_py) and the simulated one (zelvo_sim) both export
 * exactly these symbols with C linkage.
 *
 * Common rules
 * - Every function but init_zelvo_worker takes the handle first. Every
 *   function may be called from several threads at once on one handle, also
 *   while the engine's own threads run the callbacks.
 * - Callbacks take the context pointer given to init_zelvo_worker first. The
 *   engine calls them on its own threads at any time until
 *   destroy_zelvo_worker has returned; after that it calls none. A byte block
 *   handed to a callback is the engine's and valid only during the call.
 * - Byte answers (records, histories, skeleton texts, the pose block) go into
 *   a zelvo_out: the engine calls `alloc` once with the answer's size and
 *   writes the answer into the storage it returns (owned by the caller, so the
 *   caller keeps the bytes without a copy). Such functions return ZELVO_VALUE
 *   when they wrote an answer (possibly of 0 bytes), ZELVO_NO_VALUE when there
 *   is no answer, a negative value when the call failed. `alloc` returning
 *   NULL makes the call fail with ZELVO_ERROR.
 * - List answers go into an array the caller gives (`out`, room for `cap`
 *   elements): the function returns the answer's element count (it writes the
 *   first min(count, cap) elements; a caller with too little room calls
 *   again), ZELVO_NO_VALUE_COUNT (-1) when there is no answer, or another
 *   negative value when the call failed.
 * - Numeric arrays go in as little-endian 64-bit floats, row by row, several
 *   arrays in one block one after another; file paths as UTF-16LE bytes
 *   without byte-order mark or terminator; flags as 1 or 0; node sets as bit
 *   masks (bit n for node n); enumerations as their integer values.
 * - Blocks passed in are the caller's and read during the call only.
 */
#ifndef TARVIX_ZELVO_ENGINE_API_H
#define TARVIX_ZELVO_ENGINE_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zelvo_engine zelvo_engine; /* opaque engine instance */
typedef zelvo_engine* zelvo_handle;

enum {
    ZELVO_VALUE = 1,
    ZELVO_NO_VALUE = 0,
    ZELVO_NO_VALUE_COUNT = -1,
    ZELVO_ERROR = -100
};

/* Receiver reply packets and frames: one byte block per call. */
typedef void (*zelvo_bytes_callback)(void* ctx, const uint8_t* data, size_t size);
/* The serial link failed. */
typedef void (*zelvo_event_callback)(void* ctx);
/* A chest double-click gesture with its code (0 or more). */
typedef void (*zelvo_code_callback)(void* ctx, int32_t code);

typedef struct zelvo_out {
    void* ctx;
    uint8_t* (*alloc)(void* ctx, size_t size);
} zelvo_out;

/* X(result type, name, parameter list) for every engine function, in the
 * order of the worker's parts: core, queries, status, settings, outputs,
 * playback, acknowledgements. */
#define ZELVO_ENGINE_FUNCTIONS(X)                                                                              \
    /* Creates the instance. `reserved` is NULL. `usb_callback` gets every receiver reply packet,             \
       `frame_callback` every frame, 60 a second. Returns NULL on failure. */                                  \
    X(zelvo_handle, init_zelvo_worker,                                                                         \
      (void* ctx, void* reserved, zelvo_bytes_callback usb_callback, zelvo_event_callback on_serial_exception, \
       zelvo_bytes_callback frame_callback, zelvo_code_callback chest_double_click_callback))                  \
    /* Stops the engine's threads and frees the instance. */                                                   \
    X(int32_t, destroy_zelvo_worker, (zelvo_handle h))                                                         \
    /* Opens the receiver: 0 open, -1 port occupied, -2 input/output error, -3 no suitable port. */            \
    X(int32_t, zelvo_worker_open, (zelvo_handle h))                                                            \
    /* The same on the named port (UTF-8). */                                                                  \
    X(int32_t, zelvo_worker_open_with_port, (zelvo_handle h, const char* port))                                \
    /* Writes one 36-byte receiver frame (EA EA, 32-byte packet, AF AF); the number of bytes taken. */         \
    X(int32_t, zelvo_write_msg, (zelvo_handle h, const uint8_t* data, size_t size))                            \
    /* Records (FlatBuffers, engine schema): SlowUpdateMsg, EulerMsg, State. */                                \
    X(int32_t, zelvo_get_slow_update_msg, (zelvo_handle h, int32_t node_id, int32_t avg_n, zelvo_out out))     \
    X(int32_t, zelvo_get_euler, (zelvo_handle h, int32_t node_id, zelvo_out out))                              \
    /* ZELVO_NO_VALUE when the engine holds no state for the tracker. */                                       \
    X(int32_t, zelvo_get_state, (zelvo_handle h, int32_t node_id, zelvo_out out))                              \
    /* Status lists. Per-node lists have one element per node id 0 to 14. */                                  \
    X(int32_t, zelvo_get_alive_nodes, (zelvo_handle h, int32_t* out, size_t cap))                              \
    X(int32_t, zelvo_get_nodes_quality, (zelvo_handle h, double* out, size_t cap))                             \
    X(int32_t, zelvo_get_nodes_battery, (zelvo_handle h, double* out, size_t cap))                             \
    X(int32_t, zelvo_get_nodes_battery_percent, (zelvo_handle h, double* out, size_t cap))                     \
    X(int32_t, zelvo_get_nodes_bin_version, (zelvo_handle h, int64_t* out, size_t cap))                        \
    /* The receiver's firmware version. */                                                                     \
    X(int64_t, zelvo_get_host_bin_version, (zelvo_handle h))                                                   \
    X(int32_t, zelvo_get_nodes_freq_offset, (zelvo_handle h, double* out, size_t cap))                         \
    X(int32_t, zelvo_get_nodes_sync_diff, (zelvo_handle h, double* out, size_t cap))                           \
    X(int32_t, zelvo_get_nodes_power_on_time, (zelvo_handle h, double* out, size_t cap))                       \
    X(int32_t, zelvo_get_hardware_check, (zelvo_handle h, int32_t* out, size_t cap))                           \
    /* The number of the frame last sent to the frame callback. */                                             \
    X(int64_t, zelvo_get_current_frame, (zelvo_handle h))                                                      \
    /* The headset rotation in the body model's space (w, x, y, z). */                                         \
    X(int32_t, zelvo_get_hmd_quat_with_smpl_space, (zelvo_handle h, double* out, size_t cap))                  \
    /* The headset position x, y, z (metres) and heading angle (degrees). */                                   \
    X(int32_t, zelvo_get_hmd_position_and_angle, (zelvo_handle h, double* out, size_t cap))                    \
    /* pipe_on, connected, path_failed. */                                                                     \
    X(int32_t, zelvo_get_vr_status, (zelvo_handle h, int32_t* out, size_t cap))                                \
    /* The headset position x, y, z followed by its rotation w, x, y, z: 7 values. */                          \
    X(int32_t, zelvo_get_pos_and_q, (zelvo_handle h, double* out, size_t cap))                                 \
    /* The receiver's four channel values. */                                                                  \
    X(int32_t, zelvo_get_host_freq, (zelvo_handle h, int32_t* out, size_t cap))                                \
    /* Sample history: little-endian float32 rows (4 for hist_type 3, else 3), newest last;                   \
       hist_len -1 the engine's default length. */                                                             \
    X(int32_t, zelvo_get_hist, (zelvo_handle h, int32_t node_id, int32_t hist_type, int32_t hist_len, zelvo_out out)) \
    /* Body model and calibration; 1 when the engine took the settings, 0 when not. Arrays are float64        \
       blocks as the callers give them. */                                                                     \
    X(int32_t, zelvo_update_setting,                                                                           \
      (zelvo_handle h, const uint8_t* root_hmd_apose_quat, size_t root_hmd_apose_quat_size, int32_t offline_init, \
       int32_t update_vr, uint32_t open_nodes, double target_height_scale, double height_offset,              \
       const uint8_t* pos_indices, size_t pos_indices_size, const uint8_t* parents_15, size_t parents_15_size,  \
       const uint8_t* bind_map, size_t bind_map_size, const uint8_t* bind_map_15, size_t bind_map_15_size,     \
       const uint8_t* rotation_vector, size_t rotation_vector_size, const uint8_t* rotation_vector_15,          \
       size_t rotation_vector_15_size, const uint8_t* ref_ucs, size_t ref_ucs_size, const uint8_t* tpose_ucs_i, \
       size_t tpose_ucs_i_size))                                                                               \
    X(int32_t, zelvo_update_head_angle_calibration, (zelvo_handle h, const uint8_t* data, size_t size))       \
    /* Answers 16 float64 (four quaternions w, x, y, z). */                                                    \
    X(int32_t, zelvo_get_leg_compensate, (zelvo_handle h, const uint8_t* mat_data, size_t size, zelvo_out out)) \
    X(int32_t, zelvo_update_replace_nodes,                                                                     \
      (zelvo_handle h, const int32_t* keys, size_t key_count, const int32_t* values, size_t value_count))      \
    X(int32_t, zelvo_set_mirror_params, (zelvo_handle h, double left, double forward, double rotation))       \
    X(int32_t, zelvo_update_mirror_open_nodes, (zelvo_handle h, uint32_t open_nodes))                          \
    X(int32_t, zelvo_sit_calibrate, (zelvo_handle h))                                                          \
    X(int32_t, zelvo_set_sit_calibrate_data,                                                                   \
      (zelvo_handle h, double left_leg_low_thresh, double left_leg_high_thresh, double right_leg_low_thresh,   \
       double right_leg_high_thresh, double left_leg_scale, double right_leg_scale, int32_t use_leg_retarget)) \
    /* The packed capture-parameter block, as the settings encode it. */                                       \
    X(int32_t, zelvo_update_mocap_params, (zelvo_handle h, const uint8_t* data, size_t size))                  \
    X(int32_t, zelvo_set_pc_model_version, (zelvo_handle h, int32_t version))                                  \
    /* Outputs. VMC goes to 127.0.0.1:port. */                                                                 \
    X(int32_t, zelvo_open_vmc, (zelvo_handle h, int32_t port))                                                 \
    X(int32_t, zelvo_change_vmc_reset_ts, (zelvo_handle h, double seconds))                                    \
    X(int32_t, zelvo_change_vmc_scale, (zelvo_handle h, double scale))                                         \
    X(int32_t, zelvo_set_vr_ground_height, (zelvo_handle h, double height_m))                                  \
    X(int32_t, zelvo_update_pc_offset, (zelvo_handle h, double value, int32_t mode))                           \
    /* 1 when the server listens on 127.0.0.1:port. */                                                         \
    X(int32_t, zelvo_open_websocket_server, (zelvo_handle h, int32_t port))                                    \
    X(int32_t, zelvo_close_websocket_server, (zelvo_handle h))                                                 \
    /* The oldest skeleton message not yet fetched (UTF-8 JSON); 0 bytes when none. */                         \
    X(int32_t, zelvo_get_skeleton_from_ws, (zelvo_handle h, zelvo_out out))                                    \
    X(int32_t, zelvo_set_switch, (zelvo_handle h, int32_t switch_type, int32_t on))                            \
    X(int32_t, zelvo_set_double_value, (zelvo_handle h, int32_t config_type, double value))                    \
    X(int32_t, zelvo_open_euler_update, (zelvo_handle h, int32_t node_idx))                                    \
    /* Each pointer NULL for no value. */                                                                      \
    X(int32_t, zelvo_set_hand_msg_ptr, (zelvo_handle h, const int64_t* left_hand, const int64_t* right_hand))  \
    X(int32_t, temp_run, (zelvo_handle h, const uint8_t* glb, size_t size))                                    \
    /* Playback: the number of frames loaded (> 0), or an error code (<= 0). */                                \
    X(int32_t, zelvo_load_offline_data, (zelvo_handle h, const uint8_t* path_utf16le, size_t size))           \
    X(int32_t, zelvo_set_offline_frame_rate, (zelvo_handle h, double factor))                                  \
    X(int32_t, zelvo_set_offline_frame_num, (zelvo_handle h, int32_t frame_num))                               \
    /* 1 when the file was written, 0 when not. */                                                             \
    X(int32_t, zelvo_export_animation,                                                                         \
      (zelvo_handle h, const uint8_t* file_name_utf16le, size_t size, int32_t file_format))                    \
    /* The recorded poses: n x 24 x 3 float32 rotation vectors, n x 3 float32 positions, one float32. */      \
    X(int32_t, zelvo_export_vmd, (zelvo_handle h, zelvo_out out))                                              \
    /* Acknowledgement records. */                                                                             \
    X(int32_t, zelvo_clear_ack, (zelvo_handle h))                                                              \
    /* Ids (bit 15 included) acknowledged since the last clear. */                                             \
    X(int32_t, zelvo_get_suc_ack_list, (zelvo_handle h, uint32_t* out, size_t cap))                            \
    /* Broadcast record: message ids and, at the same position, the acknowledging nodes' bit masks.            \
       Returns the number of ids; *code_count gets the number of masks (equal in a sound record). */           \
    X(int32_t, zelvo_get_broadcast_ack_list,                                                                   \
      (zelvo_handle h, uint32_t* msg_ids, uint32_t* suc_nodes, size_t cap, size_t* code_count))

#define ZELVO_DECLARE_FUNCTION(result, name, params) result name params;
ZELVO_ENGINE_FUNCTIONS(ZELVO_DECLARE_FUNCTION)
#undef ZELVO_DECLARE_FUNCTION

#ifdef __cplusplus
}
#endif

#endif /* TARVIX_ZELVO_ENGINE_API_H */
