#include "ui/common/frameless/utils.h"

#include <QGuiApplication>
#include <QWindow>

#include "core/platform/window_frame.h"

#if !defined(Q_OS_WIN)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace tarvix::ui {

#if !defined(Q_OS_WIN)
namespace {

// The window manager's move of `window`, begun at the pointer's place
// `global` (screen pixels), as _NET_WM_MOVERESIZE asks it on X11. Sent on
// Qt's own connection, which also holds the pointer grab of the pressed
// button that the window manager needs to take over. False when Qt does not
// run on X11.
bool x11_start_move(QWidget* window, const QPoint& global) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return false;
    xcb_connection_t* c = x11->connection();
    static constexpr char name[] = "_NET_WM_MOVERESIZE";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (atom == nullptr) return false;
    const xcb_atom_t move_resize = atom->atom;
    std::free(atom);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (screen == nullptr) return false;
    const qreal ratio = window->devicePixelRatioF();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = move_resize;
    event.data.data32[0] = static_cast<std::uint32_t>(qRound(global.x() * ratio));
    event.data.data32[1] = static_cast<std::uint32_t>(qRound(global.y() * ratio));
    event.data.data32[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
    event.data.data32[3] = XCB_BUTTON_INDEX_1;
    event.data.data32[4] = 1;  // a normal application
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

}  // namespace
#endif

void startSystemMove(QWidget* window, const QPoint& globalPos) {
#ifdef Q_OS_WIN
    Q_UNUSED(globalPos);
    platform::frame::release_capture();
    platform::frame::system_move(static_cast<platform::frame::NativeHandle>(window->winId()));
#else
    // Not QWindow::startSystemMove on X11: it takes the start point from the
    // last pointer event of the top-level's own X window, and once the
    // embedded preview has made the title bar a native window of its own,
    // that event is an old one, so the window jumped to the pointer.
    if (x11_start_move(window, globalPos)) return;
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
