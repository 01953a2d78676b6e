// X11 form of the window finder, over XCB (the connection Qt itself uses is
// not shared: a second connection keeps our requests and their errors apart
// from Qt's event handling).
#include "core/platform/window_finder.h"

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/types.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace tarvix::platform {

namespace {

class NoWindows final : public WindowFinder {
public:
    NativeWindow find_window(std::string_view, std::int64_t) const override { return 0; }
    bool holds(NativeWindow, NativeWindow) const override { return true; }
};

template <typename T>
struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter<T>>;

class XcbWindows final : public WindowFinder {
public:
    XcbWindows() {
        connection_ = xcb_connect(nullptr, &screen_number_);
        if (xcb_connection_has_error(connection_) != 0) return;
        net_wm_pid_ = atom("_NET_WM_PID");
        net_wm_name_ = atom("_NET_WM_NAME");
        utf8_string_ = atom("UTF8_STRING");
        net_client_list_ = atom("_NET_CLIENT_LIST");
        net_active_window_ = atom("_NET_ACTIVE_WINDOW");
        net_wm_window_type_ = atom("_NET_WM_WINDOW_TYPE");
        net_wm_window_type_normal_ = atom("_NET_WM_WINDOW_TYPE_NORMAL");
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screen_number_ && it.rem > 0; ++i) xcb_screen_next(&it);
        if (it.rem > 0) root_ = it.data->root;
    }
    ~XcbWindows() override { xcb_disconnect(connection_); }
    XcbWindows(const XcbWindows&) = delete;
    XcbWindows& operator=(const XcbWindows&) = delete;

    NativeWindow find_window(std::string_view title, std::int64_t pid) const override {
        if (root_ == XCB_WINDOW_NONE || pid <= 0) return 0;
        return search(root_, std::string(title), static_cast<std::uint32_t>(pid), 0);
    }
    bool holds(NativeWindow outer, NativeWindow inner) const override {
        if (root_ == XCB_WINDOW_NONE || outer == 0 || inner == 0) return false;
        auto w = static_cast<xcb_window_t>(inner);
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, w), nullptr));
        if (!attributes || attributes->map_state == XCB_MAP_STATE_UNMAPPED) return false;
        // Up the parents to the root; the depth only bounds a tree changing under us.
        for (int depth = 0; depth < 64; ++depth) {
            if (w == static_cast<xcb_window_t>(outer)) return true;
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, w), nullptr));
            if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == root_) return false;
            w = tree->parent;
        }
        return false;
    }

    // The largest ordinary window of `pid` that the window manager lists,
    // asked to the front as a pager asks: as the user's own request, which
    // focus-stealing prevention does not hold back.
    bool bring_to_front(std::uint32_t pid) const {
        if (root_ == XCB_WINDOW_NONE || net_client_list_ == XCB_ATOM_NONE || net_active_window_ == XCB_ATOM_NONE)
            return false;
        Reply<xcb_get_property_reply_t> list(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, net_client_list_, XCB_ATOM_WINDOW, 0, 4096), nullptr));
        if (!list || list->type != XCB_ATOM_WINDOW || list->format != 32) return false;
        const auto* clients = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        const int count = xcb_get_property_value_length(list.get()) / 4;
        xcb_window_t main = XCB_WINDOW_NONE;
        std::uint64_t main_area = 0;
        for (int i = 0; i < count; ++i) {
            if (window_pid(clients[i]) != pid || !ordinary(clients[i])) continue;
            Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, clients[i]), nullptr));
            const std::uint64_t area = geometry ? std::uint64_t{geometry->width} * geometry->height : 0;
            if (area > main_area) {
                main_area = area;
                main = clients[i];
            }
        }
        if (main == XCB_WINDOW_NONE) return false;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = main;
        event.type = net_active_window_;
        event.data.data32[0] = 2;  // the source: a pager, that is the user
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        return xcb_flush(connection_) > 0;
    }

private:
    // A window manager puts each client window inside a frame of its own:
    // root, frame, client. Deeper for a window already embedded in one of
    // ours (its container lies several native windows down), so that a
    // preview that was hidden there is found again.
    static constexpr int max_depth = 12;

    xcb_atom_t atom(const char* name) const {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::optional<std::string> property_text(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const {
        if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) return std::nullopt;
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, w, property, type, 0, 1024), nullptr));
        if (!reply || reply->type != type || reply->format != 8) return std::nullopt;
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }

    std::optional<std::uint32_t> window_pid(xcb_window_t w) const {
        if (net_wm_pid_ == XCB_ATOM_NONE) return std::nullopt;
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, w, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
            xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        std::uint32_t pid = 0;
        std::memcpy(&pid, xcb_get_property_value(reply.get()), sizeof pid);
        return pid;
    }

    // A normal window, or one that names no type: the splash, dialogs and
    // toasts name theirs.
    bool ordinary(xcb_window_t w) const {
        if (net_wm_window_type_ == XCB_ATOM_NONE) return true;
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, w, net_wm_window_type_, XCB_ATOM_ATOM, 0, 32), nullptr));
        if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) return true;
        const auto* types = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        return std::find(types, types + count, net_wm_window_type_normal_) != types + count;
    }

    bool matches(xcb_window_t w, const std::string& title, std::uint32_t pid) const {
        if (window_pid(w) != pid) return false;
        std::optional<std::string> name = property_text(w, net_wm_name_, utf8_string_);
        if (!name) name = property_text(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        return name == title;
    }

    NativeWindow search(xcb_window_t parent, const std::string& title, std::uint32_t pid, int depth) const {
        if (depth >= max_depth) return 0;
        // A window may vanish while we walk: its failed replies are null and skipped.
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr));
        if (!tree) return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        // Topmost first, as a lookup by title on Windows finds the top window.
        for (int i = count - 1; i >= 0; --i)
            if (matches(children[i], title, pid)) return children[i];
        for (int i = count - 1; i >= 0; --i)
            if (NativeWindow found = search(children[i], title, pid, depth + 1)) return found;
        return 0;
    }

    xcb_connection_t* connection_ = nullptr;
    int screen_number_ = 0;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t net_wm_pid_ = XCB_ATOM_NONE;
    xcb_atom_t net_wm_name_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_string_ = XCB_ATOM_NONE;
    xcb_atom_t net_client_list_ = XCB_ATOM_NONE;
    xcb_atom_t net_active_window_ = XCB_ATOM_NONE;
    xcb_atom_t net_wm_window_type_ = XCB_ATOM_NONE;
    xcb_atom_t net_wm_window_type_normal_ = XCB_ATOM_NONE;
};

const XcbWindows& x11() {
    static const XcbWindows windows;
    return windows;
}

}  // namespace

const WindowFinder& window_finder(std::string_view gui_platform) {
    static const NoWindows none;
    if (gui_platform != "xcb") return none;
    return x11();
}

bool bring_to_front(std::string_view gui_platform, std::int64_t pid) {
    if (gui_platform != "xcb" || pid <= 0) return false;
    return x11().bring_to_front(static_cast<std::uint32_t>(pid));
}

bool process_exists(std::int64_t pid) {
    if (pid <= 0) return false;
    // Signal 0 checks only; EPERM means it exists but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace tarvix::platform
