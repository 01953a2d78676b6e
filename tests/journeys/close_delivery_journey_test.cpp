// Journeys: how a close reaches the program through the X server. A close
// the window manager's way (WM_DELETE_WINDOW) sent by a client that leaves
// the moment it has flushed it is lost whenever the X server next looks at
// that client's socket only after the client has gone: the server finds the
// socket readable and hung up at once, and closes the client without
// reading what it wrote last. The close never reaches the program, which
// runs on as if nothing came. A busy machine (the server not running while
// the client sends and leaves) makes that likely; here the server is held
// stopped over the send, so it happens every time. A client that makes one
// round trip before it leaves (tools/close_at_map does) gets its close
// through the same stop, and the program ends.
#include <QThread>

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/types.h>

#include <cstdlib>
#include <cstring>

#include "journeys/journey_test_util.h"
#include "support/wait_limit.h"

namespace tarvix::journey {
namespace {

using namespace std::chrono_literals;

// Whether the process `pid` sleeps in its wait for input (an X server
// between two batches of requests).
bool sleeps_in_its_wait(qint64 pid) {
    const QString where = read_text(QStringLiteral("/proc/%1/wchan").arg(pid));
    return where == "do_epoll_wait" || where == "do_sys_poll" || where == "do_select";
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

// Sends `window` WM_DELETE_WINDOW from a connection of its own, the X
// server (process `server`) stopped from just before the send until the
// client has gone (`round_trip` false) or has flushed the close and asks
// for one reply before it goes. False when it could not be sent.
bool close_over_a_stopped_server(const QString& display, qint64 server, const QString& window, bool round_trip) {
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    bool ok = false;
    const xcb_window_t w = window.toUInt(&ok, 0);
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS"), delete_window = atom(c, "WM_DELETE_WINDOW");
    // The server has read everything this client sent so far and waits for more.
    ok = ok && protocols != XCB_ATOM_NONE && delete_window != XCB_ATOM_NONE &&
         wait_until([&] { return sleeps_in_its_wait(server); }, 5s);
    if (!ok) {
        xcb_disconnect(c);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = protocols;
    event.data.data32[0] = delete_window;
    event.data.data32[1] = XCB_CURRENT_TIME;
    ::kill(static_cast<pid_t>(server), SIGSTOP);
    // kill() returns before the stop takes effect.
    if (!wait_until([&] { return process_state(server) == 'T'; }, 5s)) {
        ::kill(static_cast<pid_t>(server), SIGCONT);
        xcb_disconnect(c);
        return false;
    }
    xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);  // into the socket: the stopped server reads none of it yet
    if (!round_trip) xcb_disconnect(c);
    ::kill(static_cast<pid_t>(server), SIGCONT);
    if (round_trip) {
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        xcb_disconnect(c);
    }
    return true;
}

// One round trip of a client of its own: once it returns, the server has
// dealt with what it found when it woke.
bool server_answers(const QString& display) {
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool ok = xcb_connection_has_error(c) == 0 && [&] {
        xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        std::free(reply);
        return reply != nullptr;
    }();
    xcb_disconnect(c);
    return ok;
}

TEST(Journey, ACloseFromAClientThatLeavesAtOnceIsDroppedByTheServerAndOneAfterARoundTripEndsTheProgram) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok());
    for (const bool round_trip : {false, true}) {
        SCOPED_TRACE(round_trip ? "one round trip before the client leaves" : "the client leaves at once");
        QTemporaryDir tmp;
        ProgramRun run(desktop, fresh_working_folder(tmp));
        ASSERT_TRUE(run.start());
        const QString window = run.wait_for_window();
        ASSERT_FALSE(window.isEmpty());
        // The event loop runs: the close is the program's to handle at once.
        ASSERT_TRUE(wait_until([&] { return run.log_text().contains(QStringLiteral("finish create pipe")); }, 40s));
        ASSERT_TRUE(close_over_a_stopped_server(desktop.display(), desktop.server_pid(), window, round_trip));
        ASSERT_TRUE(server_answers(desktop.display()));
        if (round_trip) {
            EXPECT_EQ(run.wait_for_exit(20s), 0) << "the close that the server took did not end the program";
            continue;
        }
        QThread::msleep(testing::quiet_window(3000));  // a close that arrived would have ended it by now
        EXPECT_TRUE(process_running(run.pid())) << "the program ended, so the server did hand on the close";
        // The window is still the program's main window, never told of a
        // close; the window manager's own close ends the program.
        ASSERT_TRUE(run.close_window()) << "the window went, so the close did reach the program";
        EXPECT_EQ(run.wait_for_exit(20s), 0);
    }
}

}  // namespace
}  // namespace tarvix::journey
