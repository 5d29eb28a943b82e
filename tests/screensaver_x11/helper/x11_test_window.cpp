// A small X11 program for the screen saver's window tests, written straight on xcb.
//
//   x11_test_window window RRGGBB X Y WIDTH HEIGHT [TITLE]
//       Makes a top-level window of that colour, prints its id (decimal) on a line once the
//       server has mapped it, then obeys lines on its input: "resize W H", "destroy" (the window
//       goes, the program ends). The end of its input ends it too.
//   x11_test_window ping ID
//       Sends the window a _NET_WM_PING and waits for the answer on the root window, twice. A Qt
//       program answers while it handles its X events, in order: a ping answered twice means
//       that every event sent before the first ping has been handled. Exit status 0 when both
//       pings were answered; 1 at once when the window is gone, or when an answer has not come
//       within 30 s (a deadline that only bounds a failure: a program under a sanitizer on a
//       busy machine may take seconds).
//   x11_test_window toplevels PID
//       Prints, a line each, the viewable top-level windows (children of the root window, or
//       windows a window manager manages) whose _NET_WM_PID is PID.
//   x11_test_window above A B
//       Exit status 0 when window A stands above window B on the screen: the children of the root
//       window that hold them (their frames under a window manager) are stacked in that order.
//   x11_test_window close ID
//       Asks the window to close as a window manager's close button does: a WM_PROTOCOLS client
//       message naming WM_DELETE_WINDOW.
//   x11_test_window messages TYPE
//       Prints, a line each, the window named by every client message of that type (an atom's
//       name, such as _NET_ACTIVE_WINDOW) sent to the root window, as a window manager receives
//       requests; the first line, "ready", once it listens. Runs until it is killed.
//   x11_test_window monitors WxH+X+Y ...
//       Splits the screen into monitors (RandR 1.5), as a desktop with several monitors side by
//       side shows it: the first is the primary one and takes over the screen's outputs, so the
//       rectangles given are the only monitors. The monitors an earlier call made go first, so a
//       call again changes them while programs run: then every program is told, as a desktop
//       tells them when its monitors change (the screen's size is set again, its width in
//       millimetres one more or less than the last, which makes the server announce it). Exit
//       status 0 once the server has them.
#include <poll.h>
#include <unistd.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

int Window(xcb_connection_t* c, xcb_screen_t* screen, int argc, char** argv) {
    if (argc < 7) return 2;
    const std::uint32_t colour = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 16));
    const auto x = static_cast<std::int16_t>(std::atoi(argv[3]));
    const auto y = static_cast<std::int16_t>(std::atoi(argv[4]));
    const auto w = static_cast<std::uint16_t>(std::atoi(argv[5]));
    const auto h = static_cast<std::uint16_t>(std::atoi(argv[6]));
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {colour, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    if (argc > 7)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(std::strlen(argv[7])), argv[7]);
    xcb_map_window(c, window);
    // A round trip: the server has made and mapped the window before its id is given out.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::cout << window << std::endl;

    std::string line;
    pollfd fds[2] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) return 1;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) std::free(e);
        if (xcb_connection_has_error(c)) return 1;
        if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
        if (!std::getline(std::cin, line) || line == "destroy") {
            xcb_destroy_window(c, window);
            xcb_flush(c);
            return 0;
        }
        unsigned width = 0, height = 0;
        if (std::sscanf(line.c_str(), "resize %u %u", &width, &height) == 2) {
            const std::uint32_t size[] = {width, height};
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
            xcb_flush(c);
            // Answered once the server has done it.
            xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
            std::free(g);
            std::cout << "resized" << std::endl;
        }
    }
}

bool PingOnce(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t target, xcb_atom_t protocols, xcb_atom_t ping,
              std::uint32_t stamp) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = target;
    message.type = protocols;
    message.data.data32[0] = ping;
    message.data.data32[1] = stamp;
    message.data.data32[2] = target;
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(c, 0, target, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    if (xcb_generic_error_t* error = xcb_request_check(c, sent)) {  // no such window
        std::free(error);
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            bool answered = false;
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* reply = reinterpret_cast<const xcb_client_message_event_t*>(e);
                answered = reply->window == screen->root && reply->data.data32[0] == ping &&
                           reply->data.data32[1] == stamp;
            }
            std::free(e);
            if (answered) return true;
        }
        if (xcb_connection_has_error(c)) return false;
    }
    return false;
}

int Ping(xcb_connection_t* c, xcb_screen_t* screen, int argc, char** argv) {
    if (argc < 3) return 2;
    const auto target = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const std::uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, mask);
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
    return PingOnce(c, screen, target, protocols, ping, 1001) && PingOnce(c, screen, target, protocols, ping, 1002)
               ? 0
               : 1;
}

std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t window, xcb_window_t* parent = nullptr) {
    std::vector<xcb_window_t> children;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) return children;
    const xcb_window_t* first = xcb_query_tree_children(tree);
    children.assign(first, first + xcb_query_tree_children_length(tree));  // bottom to top
    if (parent) *parent = tree->parent;
    std::free(tree);
    return children;
}

bool HasProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, std::uint32_t* value = nullptr) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_ANY, 0, 1), nullptr);
    const bool has = r && r->type != XCB_ATOM_NONE;
    if (has && value && xcb_get_property_value_length(r) >= 4)
        *value = *static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    std::free(r);
    return has;
}

bool Viewable(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable;
}

int TopLevels(xcb_connection_t* c, xcb_screen_t* screen, int argc, char** argv) {
    if (argc < 3) return 2;
    const auto pid = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    const xcb_atom_t stateAtom = Atom(c, "WM_STATE");
    std::vector<std::pair<xcb_window_t, bool>> pending{{screen->root, false}};
    while (!pending.empty()) {
        const auto [window, topLevel] = pending.back();
        pending.pop_back();
        std::uint32_t owner = 0;
        if (topLevel && HasProperty(c, window, pidAtom, &owner) && owner == pid && Viewable(c, window))
            std::cout << window << '\n';
        for (const xcb_window_t child : Children(c, window))
            pending.emplace_back(child, window == screen->root || HasProperty(c, child, stateAtom));
    }
    std::cout.flush();
    return 0;
}

// The child of the root window that holds `window`.
xcb_window_t UnderRoot(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window) {
    for (int depth = 0; depth < 64 && window != XCB_WINDOW_NONE; ++depth) {
        xcb_window_t parent = XCB_WINDOW_NONE;
        Children(c, window, &parent);
        if (parent == screen->root) return window;
        window = parent;
    }
    return XCB_WINDOW_NONE;
}

int Above(xcb_connection_t* c, xcb_screen_t* screen, int argc, char** argv) {
    if (argc < 4) return 2;
    const xcb_window_t a = UnderRoot(c, screen, static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)));
    const xcb_window_t b = UnderRoot(c, screen, static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 0)));
    if (a == XCB_WINDOW_NONE || b == XCB_WINDOW_NONE || a == b) return 2;
    int placeA = -1, placeB = -1, place = 0;
    for (const xcb_window_t child : Children(c, screen->root)) {
        if (child == a) placeA = place;
        if (child == b) placeB = place;
        ++place;
    }
    return placeA > placeB ? 0 : 1;
}

int Messages(xcb_connection_t* c, xcb_screen_t* screen, int argc, char** argv) {
    if (argc < 3) return 2;
    const xcb_atom_t type = Atom(c, argv[2]);
    // Requests to a window manager are sent to the root window for its substructure: a client that
    // listens for that sees them too.
    const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, mask);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::cout << "ready" << std::endl;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if (message->type == type) std::cout << message->window << std::endl;
        }
        std::free(e);
    }
    return 1;
}

int Close(xcb_connection_t* c, int argc, char** argv) {
    if (argc < 3) return 2;
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(c, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // Checked: the server has taken the request (or refused it) before this program ends.
    if (xcb_generic_error_t* error = xcb_request_check(c, sent)) {
        std::free(error);
        return 1;
    }
    return 0;
}

// One request of the RandR extension, sent as raw words (no RandR library is needed): the words
// after the request's header; xcb fills in the length. The reply, or nullptr for a request
// without one (then nullptr also when the server refused it).
struct RandR {
    xcb_connection_t* c;
    std::uint8_t major;

    void* Request(std::uint8_t minor, std::vector<std::uint32_t> body, bool hasReply) const {
        std::vector<std::uint32_t> words(1 + body.size());
        words[0] = major | (static_cast<std::uint32_t>(minor) << 8);
        std::copy(body.begin(), body.end(), words.begin() + 1);
        iovec parts[3];
        parts[2].iov_base = words.data();
        parts[2].iov_len = words.size() * sizeof(std::uint32_t);
        xcb_protocol_request_t request{1, nullptr, major, static_cast<std::uint8_t>(hasReply ? 0 : 1)};
        const unsigned int sequence = xcb_send_request(c, hasReply ? 0 : XCB_REQUEST_CHECKED, parts + 2, &request);
        if (!hasReply) {
            if (xcb_generic_error_t* error = xcb_request_check(c, {sequence})) {
                std::free(error);
                return reinterpret_cast<void*>(1);
            }
            return nullptr;
        }
        xcb_generic_error_t* error = nullptr;
        void* reply = xcb_wait_for_reply(c, sequence, &error);
        std::free(error);
        return reply;
    }
};

constexpr int kMaxMonitors = 8;

int Monitors(xcb_connection_t* c, xcb_screen_t* screen, int argc, char** argv) {
    if (argc < 3) return 2;
    xcb_query_extension_reply_t* ext =
        xcb_query_extension_reply(c, xcb_query_extension(c, 5, "RANDR"), nullptr);
    if (!ext || !ext->present) return 1;
    const RandR randr{c, ext->major_opcode};
    std::free(ext);
    // Version 1.5 announced, for monitors.
    std::free(randr.Request(0, {1, 5}, true));
    // GetScreenResourcesCurrent: the screen's outputs follow its CRTCs after the 32-byte header.
    auto* resources = static_cast<std::uint8_t*>(randr.Request(25, {screen->root}, true));
    if (!resources) return 1;
    std::uint16_t crtcs = 0, outputCount = 0;
    std::memcpy(&crtcs, resources + 16, 2);
    std::memcpy(&outputCount, resources + 18, 2);
    std::vector<std::uint32_t> outputs(outputCount);
    std::memcpy(outputs.data(), resources + 32 + 4 * crtcs, 4 * outputCount);
    std::free(resources);
    // DeleteMonitor: the monitors of an earlier call (one that is not there is refused; no matter).
    for (int i = 1; i <= kMaxMonitors; ++i) {
        const std::string name = "ORV-" + std::to_string(i);
        randr.Request(44, {screen->root, Atom(c, name.c_str())}, false);
    }
    if (argc - 2 > kMaxMonitors) return 2;
    for (int i = 2; i < argc; ++i) {
        unsigned w = 0, h = 0;
        int x = 0, y = 0;
        if (std::sscanf(argv[i], "%ux%u+%d+%d", &w, &h, &x, &y) != 4) return 2;
        const std::string name = "ORV-" + std::to_string(i - 1);
        const bool first = i == 2;
        const std::vector<std::uint32_t> own = first ? outputs : std::vector<std::uint32_t>{};
        // SetMonitor: the window, then the monitor: name, primary, automatic, output count, place,
        // size, size in millimetres (96 dots per inch), outputs.
        std::vector<std::uint32_t> body{screen->root, Atom(c, name.c_str()),
                                        (first ? 1u : 0u) | (static_cast<std::uint32_t>(own.size()) << 16),
                                        static_cast<std::uint16_t>(x) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16),
                                        w | (h << 16), w * 254 / 960, h * 254 / 960};
        body.insert(body.end(), own.begin(), own.end());
        if (randr.Request(43, body, false)) return 1;
    }
    // SetScreenSize: the same size in pixels; a changed physical size makes the server tell its
    // clients (a screen change, the root window configured), as a changed layout of monitors
    // alone does not.
    const std::uint32_t mmWidth = screen->width_in_pixels * 254u / 960u;
    const std::uint32_t mmHeight = screen->height_in_pixels * 254u / 960u;
    const std::uint32_t newWidth = screen->width_in_millimeters == mmWidth ? mmWidth + 1 : mmWidth;
    const std::uint32_t size = screen->width_in_pixels | (static_cast<std::uint32_t>(screen->height_in_pixels) << 16);
    if (randr.Request(7, {screen->root, size, newWidth, mmHeight}, false)) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 3;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::string mode = argv[1];
    int result = 2;
    if (mode == "window") result = Window(c, screen, argc, argv);
    if (mode == "ping") result = Ping(c, screen, argc, argv);
    if (mode == "toplevels") result = TopLevels(c, screen, argc, argv);
    if (mode == "above") result = Above(c, screen, argc, argv);
    if (mode == "close") result = Close(c, argc, argv);
    if (mode == "messages") result = Messages(c, screen, argc, argv);
    if (mode == "monitors") result = Monitors(c, screen, argc, argv);
    xcb_disconnect(c);
    return result;
}
