// close_at_map: waits for a top-level window with a given name to become
// viewable and then closes it as a window manager's close button does (a
// WM_PROTOCOLS/WM_DELETE_WINDOW client message to the client window), or
// through the window manager (_NET_CLOSE_WINDOW to the root window), a set
// delay after the map. The pointer is never moved. Used to measure closes
// lost as the program's window appears (docs/performance.md).
//
//   close_at_map [--name NAME] [--delay-ms MS] [--timeout-s S] [--net]
//                [--nudge-after-ms MS] [--map-only]
//
// --map-only waits for the map and sends nothing (for a script that acts at
// the map itself).
//
// Prints one line: the window, the delay, how the close was sent and when
// (wall-clock seconds, for the time the process takes to end). Exit
// code 0 once sent, 1 when no such window appeared in time, 2 on bad usage.
// With --nudge-after-ms it then waits that long for the window to go and, if
// it is still there, sends it a harmless property change (a window event
// that is no user input) and reports whether the window went after it.
#include <xcb/xcb.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_s(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static void sleep_ms(long ms) {
    struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, NULL);
}

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

static int has_name(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const char* name) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 256), NULL);
    int same = 0;
    if (r) {
        const int len = xcb_get_property_value_length(r);
        same = len == (int)strlen(name) && memcmp(xcb_get_property_value(r), name, (size_t)len) == 0;
        free(r);
    }
    return same;
}

static int viewable(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), NULL);
    const int v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    free(r);
    return v;
}

// The viewable window named `name` among the root's children and their
// children (a reparenting window manager puts the client one level down).
static xcb_window_t find(xcb_connection_t* c, xcb_window_t parent, int depth, const char* name, xcb_atom_t net_name,
                         xcb_atom_t utf8) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), NULL);
    if (!tree) return XCB_WINDOW_NONE;
    xcb_window_t found = XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    for (int i = 0; i < n && found == XCB_WINDOW_NONE; ++i) {
        const xcb_window_t w = children[i];
        if ((has_name(c, w, net_name, utf8, name) || has_name(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, name)) &&
            viewable(c, w))
            found = w;
        else if (depth < 2)
            found = find(c, w, depth + 1, name, net_name, utf8);
    }
    free(tree);
    return found;
}

static int gone(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), NULL);
    const int g = !r || r->map_state != XCB_MAP_STATE_VIEWABLE;
    free(r);
    return g;
}

int main(int argc, char** argv) {
    const char* name = "Tarvix Inertial Motion Capture";
    long delay_ms = 0;
    double timeout_s = 60;
    int net = 0;
    int map_only = 0;
    long nudge_after_ms = -1;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--name") && i + 1 < argc) name = argv[++i];
        else if (!strcmp(argv[i], "--delay-ms") && i + 1 < argc) delay_ms = atol(argv[++i]);
        else if (!strcmp(argv[i], "--timeout-s") && i + 1 < argc) timeout_s = atof(argv[++i]);
        else if (!strcmp(argv[i], "--nudge-after-ms") && i + 1 < argc) nudge_after_ms = atol(argv[++i]);
        else if (!strcmp(argv[i], "--net")) net = 1;
        else if (!strcmp(argv[i], "--map-only")) map_only = 1;
        else {
            fprintf(stderr, "usage: close_at_map [--name NAME] [--delay-ms MS] [--timeout-s S] [--net] "
                            "[--nudge-after-ms MS] [--map-only]\n");
            return 2;
        }
    }
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(NULL, &screen_number);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "close_at_map: no X display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_number; ++i) xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_atom_t net_name = atom(c, "_NET_WM_NAME"), utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS"), delete_window = atom(c, "WM_DELETE_WINDOW");
    const xcb_atom_t net_close = atom(c, "_NET_CLOSE_WINDOW");

    const double start = now_s();
    xcb_window_t w = XCB_WINDOW_NONE;
    while ((w = find(c, root, 0, name, net_name, utf8)) == XCB_WINDOW_NONE) {
        if (now_s() - start > timeout_s) {
            fprintf(stderr, "close_at_map: no viewable window \"%s\" within %.0f s\n", name, timeout_s);
            return 1;
        }
        sleep_ms(2);
    }
    const double mapped = now_s();
    if (map_only) {
        printf("close_at_map: window 0x%x viewable after %.3f s\n", w, mapped - start);
        return 0;
    }
    if (delay_ms > 0) sleep_ms(delay_ms);

    xcb_client_message_event_t ev;
    memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    if (net) {
        // As a pager or a desktop tool asks the window manager to close it.
        ev.window = w;
        ev.type = net_close;
        ev.data.data32[0] = XCB_CURRENT_TIME;
        ev.data.data32[1] = 2;  // source: a pager or a tool
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       (const char*)&ev);
    } else {
        // As the window manager sends it for a click on the close button.
        ev.window = w;
        ev.type = protocols;
        ev.data.data32[0] = delete_window;
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, w, XCB_EVENT_MASK_NO_EVENT, (const char*)&ev);
    }
    // A round trip, so that the server has sent the close on before this
    // client can go: an X server that finds a client's socket both readable
    // and hung up closes it without reading what it wrote last.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
    struct timespec wall;
    clock_gettime(CLOCK_REALTIME, &wall);
    printf("close_at_map: window 0x%x viewable after %.3f s, %s sent %.0f ms after, at %lld.%03ld\n", w,
           mapped - start, net ? "_NET_CLOSE_WINDOW" : "WM_DELETE_WINDOW", (now_s() - mapped) * 1000,
           (long long)wall.tv_sec, wall.tv_nsec / 1000000);
    fflush(stdout);

    if (nudge_after_ms >= 0) {
        const double sent = now_s();
        while (now_s() - sent < nudge_after_ms / 1000.0) {
            if (gone(c, w)) {
                printf("close_at_map: the window went %.0f ms after the close\n", (now_s() - sent) * 1000);
                return 0;
            }
            sleep_ms(10);
        }
        const char value[] = "1";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_CLOSE_AT_MAP_NUDGE"), XCB_ATOM_STRING, 8,
                            sizeof value - 1, value);
        xcb_flush(c);
        const double nudged = now_s();
        while (now_s() - nudged < 3) {
            if (gone(c, w)) {
                printf("close_at_map: the window was up %ld ms after the close and went %.0f ms after a property change\n",
                       nudge_after_ms, (now_s() - nudged) * 1000);
                return 0;
            }
            sleep_ms(10);
        }
        printf("close_at_map: the window was up %ld ms after the close and stayed after a property change\n",
               nudge_after_ms);
    }
    xcb_disconnect(c);
    return 0;
}
