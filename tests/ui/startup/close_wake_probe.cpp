// A window that is sent a window manager's close (WM_DELETE_WINDOW) at the
// moment Qt's GLib loop loses it, and tells when the close was handled.
//
//   tarvix_close_wake_probe glib|glib-timer|program
//
// glib: Qt's GLib loop, as Qt chooses without the program. glib-timer: the
// same loop, the close sent from a timer of the nested loop instead (after
// the pass's posted events were dispatched). program: the event loop
// start-up chooses (startup::handle_window_events_every_pass).
//
// The moment: a nested event loop runs from an event handler after a
// deferred delete was posted, which that loop may not deliver, so its posted
// events never run out and every pass dispatches Qt's posted-event source,
// none of them woken. In one pass, after Qt's sources were checked and
// before they are dispatched, the probe sends the close from a connection of
// its own and waits until Qt's X reader thread has read it and gone back to
// waiting (its wake-up given). Under Qt's own loop the same close is sent
// from a timer of the nested loop, the GUI thread held in the same way.
//
// Prints one line: "handled in the nested loop" when the close reached the
// window while the nested loop ran, "handled after the nested loop" when it
// reached it only at the next wake-up (the nested loop's end), or why it
// could not run (exit 3).
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <glib.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "ui/startup/startup.h"

namespace {

[[noreturn]] void give_up(const char* why) {
    std::printf("cannot run: %s\n", why);
    std::fflush(stdout);
    std::_Exit(3);
}

// Qt's X reader thread, by the name Qt gives it.
std::optional<QString> reader_thread() {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "QXcbEventQueue") return tasks.filePath(task);
    }
    return std::nullopt;
}

long voluntary_switches(const QString& task) {
    QFile status(task + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLong();
    return -1;
}

// Whether the thread waits in poll, as xcb_wait_for_event does.
bool waits_in_poll(const QString& task) {
    QFile syscall_file(task + QStringLiteral("/syscall"));
    if (!syscall_file.open(QIODevice::ReadOnly)) return false;
    const long number = syscall_file.readAll().split(' ').value(0).toLong();
#ifdef SYS_poll
    if (number == SYS_poll) return true;
#endif
    return number == SYS_ppoll;
}

int unread_bytes(int fd) {
    int bytes = 0;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : -1;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (reply == nullptr) give_up("no atom");
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    return a;
}

// Sends `window` WM_DELETE_WINDOW as a window manager does, from a
// connection of its own, and returns once Qt's reader thread has read it
// from its connection and waits again, its wake-up given.
void send_close_and_wait_for_the_reader(xcb_window_t window, int qt_fd) {
    const std::optional<QString> reader = reader_thread();
    if (!reader) give_up("Qt's X reader thread was not found");
    const long switches_before = voluntary_switches(*reader);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) give_up("no second X connection");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(c, "WM_PROTOCOLS");
    message.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // A round trip: the server has sent the close on by its answer.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    QElapsedTimer waited;
    waited.start();
    int settled = 0;
    while (settled < 3) {
        const bool read = voluntary_switches(*reader) > switches_before && unread_bytes(qt_fd) == 0 && waits_in_poll(*reader);
        settled = read ? settled + 1 : 0;
        if (waited.elapsed() > 20000) give_up("Qt's X reader thread did not take the close");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

class Window : public QWidget {
public:
    std::optional<bool> handled_in_nested;
    bool in_nested = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (!handled_in_nested) handled_in_nested = in_nested;
        event->accept();
    }
};

// A GLib source after Qt's own, so that its check runs after theirs and
// before any of them is dispatched. Armed, it sends the close on its next
// checks' last.
struct HoldSource {
    GSource source;
    int checks_left;  // -1: not armed
    xcb_window_t window;
    int qt_fd;
    const bool* in_nested;
};

gboolean hold_prepare(GSource*, gint* timeout) {
    *timeout = -1;
    return FALSE;
}

gboolean hold_check(GSource* source) {
    auto* hold = reinterpret_cast<HoldSource*>(source);
    if (hold->checks_left > 0 && --hold->checks_left == 0) {
        hold->checks_left = -1;
        if (!*hold->in_nested) give_up("the nested loop ended before the close was sent");
        send_close_and_wait_for_the_reader(hold->window, hold->qt_fd);
    }
    return FALSE;
}

gboolean hold_dispatch(GSource*, GSourceFunc, gpointer) { return TRUE; }

GSourceFuncs hold_funcs = {hold_prepare, hold_check, hold_dispatch, nullptr, nullptr, nullptr};

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode != "glib" && mode != "glib-timer" && mode != "program") {
        std::fprintf(stderr, "usage: tarvix_close_wake_probe glib|glib-timer|program\n");
        return 2;
    }
    const bool glib = mode != "program";
    if (glib) ::unsetenv("QT_NO_GLIB");
    else tarvix::startup::handle_window_events_every_pass();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const bool glib_loop = QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib");
    if (glib_loop != glib) give_up(glib ? "Qt runs no GLib loop here" : "start-up's choice left Qt's GLib loop");
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) give_up("not on X11");
    const int qt_fd = xcb_get_file_descriptor(x11->connection());

    Window window;
    window.resize(200, 120);
    window.show();
    QElapsedTimer shown;
    shown.start();
    while (!window.windowHandle()->isExposed()) {
        if (shown.elapsed() > 20000) give_up("the window was never exposed");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const auto id = static_cast<xcb_window_t>(window.winId());

    HoldSource* hold = nullptr;
    if (mode == "glib") {
        hold = reinterpret_cast<HoldSource*>(g_source_new(&hold_funcs, sizeof(HoldSource)));
        hold->checks_left = -1;
        hold->window = id;
        hold->qt_fd = qt_fd;
        hold->in_nested = &window.in_nested;
        g_source_attach(&hold->source, g_main_context_default());
    }

    QTimer::singleShot(0, &window, [&] {
        (new QObject)->deleteLater();  // not delivered while the nested loop runs
        QEventLoop nested;
        window.in_nested = true;
        QTimer arm;
        arm.setSingleShot(true);
        QObject::connect(&arm, &QTimer::timeout, &nested, [&] {
            if (hold != nullptr) hold->checks_left = 5;  // a few passes on, none woken
            else send_close_and_wait_for_the_reader(id, qt_fd);
        });
        arm.start(200);
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, &nested, &QEventLoop::quit);
        end.start(1500);
        nested.exec();
        window.in_nested = false;
        QTimer::singleShot(1500, &app, &QCoreApplication::quit);
    });
    app.exec();
    if (hold != nullptr) {
        g_source_destroy(&hold->source);
        g_source_unref(&hold->source);
    }
    if (!window.handled_in_nested) std::printf("not handled\n");
    else std::printf(*window.handled_in_nested ? "handled in the nested loop\n" : "handled after the nested loop\n");
    return 0;
}
