#include "ui/common/frameless/utils.h"

#include <QWindow>

#include "core/platform/window_frame.h"

namespace tarvix::ui {

void startSystemMove(QWidget* window, const QPoint&) {
#ifdef Q_OS_WIN
    platform::frame::release_capture();
    platform::frame::system_move(static_cast<platform::frame::NativeHandle>(window->winId()));
#else
    if (QWindow* handle = window->windowHandle()) handle->startSystemMove();
#endif
}

void starSystemResize(QWidget* window, const QPoint&, Qt::Edges edges) {
#ifdef Q_OS_WIN
    Q_UNUSED(window);
    Q_UNUSED(edges);
#else
    if (QWindow* handle = window->windowHandle()) handle->startSystemResize(edges);
#endif
}

}  // namespace tarvix::ui
