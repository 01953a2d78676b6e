#include "ui/common/frameless/_rc/resource.h"

#include <QtCore/qglobal.h>

#include <mutex>

// Outside every namespace, as Q_INIT_RESOURCE requires.
static void init_frame_resources() { Q_INIT_RESOURCE(frameless); }

namespace tarvix::ui {

void register_frame_resources() {
    static std::once_flag once;
    std::call_once(once, init_frame_resources);
}

}  // namespace tarvix::ui
