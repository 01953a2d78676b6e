#include "ui/common/resource.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void init_tarvix_bundle() { Q_INIT_RESOURCE(tarvix); }

namespace tarvix {

void init_resources() {
    static const bool registered = (init_tarvix_bundle(), true);
    (void)registered;
}

}  // namespace tarvix
