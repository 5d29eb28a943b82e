#include "platform/qt/X11WindowState.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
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

}  // namespace platform::x11
