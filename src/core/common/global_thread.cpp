/*
 * Defines the run flag; constinit rejects any initialiser needing run-time code.
 */
#include "core/common/global_thread.h"

namespace tarvix {

constinit AppStatus app_status;

}  // namespace tarvix
