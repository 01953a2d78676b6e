#include "ui/common/foreign_destroy_watch.h"

#include <QCoreApplication>
#include <QMetaObject>

#if !defined(Q_OS_WIN)
#include <xcb/xcb.h>
#endif

namespace tarvix::ui {

ForeignDestroyWatch::ForeignDestroyWatch(QWidget& window, std::function<void()> destroyed)
    : window_(&window), destroyed_(std::move(destroyed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ForeignDestroyWatch::~ForeignDestroyWatch() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool ForeignDestroyWatch::nativeEventFilter(const QByteArray& event_type, void* message, qintptr*) {
#if !defined(Q_OS_WIN)
    if (event_type != "xcb_generic_event_t" || window_ == nullptr) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    // Our own destroy comes with the widget's end, after the watch has gone;
    // a native window Qt no longer holds is not ours to miss.
    if (destroyed->window == 0 || destroyed->window != window_->internalWinId()) return false;
    QMetaObject::invokeMethod(window_, [call = destroyed_] { call(); }, Qt::QueuedConnection);
#else
    (void)event_type;
    (void)message;
#endif
    return false;  // Qt sees it too
}

}  // namespace tarvix::ui
