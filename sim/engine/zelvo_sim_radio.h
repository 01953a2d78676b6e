/* Control API of the simulated radio (radio_model.cpp), beside zelvo_sim.h.
 *
 * The radio model decodes every frame the program writes with the project's
 * own codec and answers like hardware: the receiver replies to each frame,
 * the addressed trackers apply the command and acknowledge it over the
 * radio. These functions set its faults; each acts on the radio of the engine
 * instance created last and returns ZELVO_SIM_NO_ENGINE when none exists.
 * Every function may be called from any thread.
 */
#ifndef TARVIX_ZELVO_SIM_RADIO_H
#define TARVIX_ZELVO_SIM_RADIO_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Per-tracker radio faults (zelvo_sim_radio_set_fault). */
enum {
    ZELVO_SIM_RADIO_REJECT_SEGMENT = 0, /* a segment check-and-write is refused (not acknowledged) */
    ZELVO_SIM_RADIO_REJECT_CONFIRM = 1, /* the image confirmation is refused */
    ZELVO_SIM_RADIO_DEAF_TO_CHANNEL = 2, /* the tracker does not hear channel changes */
    ZELVO_SIM_RADIO_DEAF = 3             /* the tracker hears no command at all (it still streams) */
};

#define ZELVO_SIM_RADIO_FUNCTIONS(X)                                                                          \
    /* Probability (0..1) that one message does not reach one tracker (its acknowledgement with it). */       \
    X(int32_t, zelvo_sim_radio_set_loss, (double probability))                                                \
    X(int32_t, zelvo_sim_radio_set_fault, (int32_t node, int32_t fault, int32_t on))                          \
    /* Simulated seconds between a fusion-mode command and the state record showing it. */                    \
    X(int32_t, zelvo_sim_radio_set_merge_lag, (double seconds))                                               \
    /* Messages the trackers received (delivered, any node) since the engine was created. */                  \
    X(int64_t, zelvo_sim_radio_delivered, (void))                                                             \
    /* 1 once the engine thread has delivered every reply and frame due by the simulated now. */          \
    X(int32_t, zelvo_sim_radio_settled, (void))                                                               \
    /* Segments of the current image a tracker (0-14) or the receiver (200) has verified. */                  \
    X(int32_t, zelvo_sim_radio_verified_segments, (int32_t node))                                             \
    /* Last orientation-reset norms a tracker received: acc then mag; 0 when it got none. */                 \
    X(int32_t, zelvo_sim_radio_reset_norms, (int32_t node, float* acc_mag))

#define ZELVO_SIM_RADIO_DECLARE_FUNCTION(result, name, params) result name params;
ZELVO_SIM_RADIO_FUNCTIONS(ZELVO_SIM_RADIO_DECLARE_FUNCTION)
#undef ZELVO_SIM_RADIO_DECLARE_FUNCTION

#ifdef __cplusplus
}
#endif

#endif /* TARVIX_ZELVO_SIM_RADIO_H */
