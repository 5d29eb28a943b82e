#include "platform/qt/X11WindowState.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "platform/qt/X11Connection.h"

namespace platform::x11 {

bool Available() { return Connection() != nullptr; }

void SetNetWmState(QWidget& window, const char* state, bool on) {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window.window()->winId());
    const xcb_atom_t netWmState = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t entry = Atom(c, state);
    if (netWmState == XCB_ATOM_NONE || entry == XCB_ATOM_NONE) return;

    auto attributes = Wrap(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (!attributes) return;
    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
        // Not mapped yet: the property, merged with what is there already.
        std::vector<xcb_atom_t> atoms;
        auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, id, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr));
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
            atoms.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
        }
        std::erase(atoms, entry);
        if (on) atoms.push_back(entry);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
    } else {
        // Mapped: the window manager is asked (1 adds, 0 removes; source 1, an application).
        auto tree = Wrap(xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr));
        if (!tree) return;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = netWmState;
        message.data.data32[0] = on ? 1 : 0;
        message.data.data32[1] = entry;
        message.data.data32[2] = 0;
        message.data.data32[3] = 1;
        xcb_send_event(c, 0, tree->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(c);
}

namespace {

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), when the window manager has set it.
std::optional<QMargins> ReadFrameExtents(xcb_connection_t* c, xcb_window_t id, xcb_atom_t extents) {
    auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
}

// True when the window manager running names `atom` among what it supports.
bool Supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t atom) {
    const xcb_atom_t supported = Atom(c, "_NET_SUPPORTED", true);
    if (supported == XCB_ATOM_NONE || atom == XCB_ATOM_NONE) return false;
    auto reply = Wrap(xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return std::find(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4, atom) !=
           atoms + xcb_get_property_value_length(reply.get()) / 4;
}

}  // namespace

QMargins FrameExtents(std::chrono::milliseconds wait) {
    // A connection of our own, and a window of our own that is never shown: the window manager's
    // answer comes as a change of that window's property, an event that reaches us and not Qt's
    // event queue, and no window of the program is made before its time.
    if (!Connection()) return {};
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    QMargins result;
    if (!xcb_connection_has_error(own)) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own)).data;
        const xcb_atom_t extents = Atom(own, "_NET_FRAME_EXTENTS");
        const xcb_atom_t request = Atom(own, "_NET_REQUEST_FRAME_EXTENTS");
        if (screen && Supported(own, screen->root, request)) {
            const xcb_window_t probe = xcb_generate_id(own);
            const std::uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
            xcb_create_window(own, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 100, 100, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, mask);
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = probe;
            message.type = request;
            xcb_send_event(own, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
            xcb_flush(own);
            const auto end = std::chrono::steady_clock::now() + wait;
            std::optional<QMargins> answer = ReadFrameExtents(own, probe, extents);
            while (!answer && !xcb_connection_has_error(own)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
                if (left.count() <= 0) break;
                pollfd fd{xcb_get_file_descriptor(own), POLLIN, 0};
                ::poll(&fd, 1, static_cast<int>(left.count()));
                bool changed = false;
                while (xcb_generic_event_t* event = xcb_poll_for_event(own)) {
                    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                        changed = changed || (notify->window == probe && notify->atom == extents);
                    }
                    std::free(event);
                }
                if (changed) answer = ReadFrameExtents(own, probe, extents);
            }
            if (answer) result = *answer;
            xcb_destroy_window(own, probe);
            xcb_flush(own);
        }
    }
    xcb_disconnect(own);
    return result;
}

}  // namespace platform::x11
