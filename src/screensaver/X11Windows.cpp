/*
 * Answers questions about X windows straight from the X server over Qt's xcb connection, and every
 * public function answers nullopt or false when there is no connection. WindowSize asks for a
 * geometry and then for window attributes, so an id that names a pixmap or nothing gives nullopt.
 * TopLevelWindowTitled walks each screen's root children and their children, comparing the titles
 * that Title reads.
 */
#include "screensaver/X11Windows.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

#include "platform/qt/X11Connection.h"

namespace orv::x11windows {

namespace {

using platform::x11::Atom;
using platform::x11::Connection;
using platform::x11::Wrap;

// The window's title: _NET_WM_NAME (UTF-8) when it has one, else WM_NAME.
std::optional<std::string> Title(xcb_connection_t* c, xcb_window_t window, xcb_atom_t netWmName) {
    for (const xcb_atom_t property : {netWmName, static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
        // When the _NET_WM_NAME lookup found no atom, only WM_NAME is tried.
        if (property == XCB_ATOM_NONE) continue;
        // The length is counted in 32-bit units, so at most 4096 bytes are read and a longer title
        // is cut short and cannot match.
        auto reply = Wrap(xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
        // An empty property, or one with 16- or 32-bit items, falls through to the next property.
        if (!reply || reply->format != 8 || reply->value_len == 0) continue;
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }
    return std::nullopt;
}

std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t window) {
    auto reply = Wrap(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(reply.get()));
}

}  // namespace

bool Available() { return Connection() != nullptr; }

std::optional<QSize> WindowSize(std::uint32_t window) {
    xcb_connection_t* c = Connection();
    if (!c || window == 0) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    auto reply = Wrap(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
    // The error reply is freed here because a failed request leaves the reply null, and the null
    // check below handles that case.
    std::free(error);
    if (!reply) return std::nullopt;
    // A pixmap has a geometry too: only a window whose attributes can be read counts.
    auto attributes = Wrap(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(error);
    if (!attributes) return std::nullopt;
    return QSize(reply->width, reply->height);
}

bool TopLevelWindowTitled(const std::string& title) {
    xcb_connection_t* c = Connection();
    if (!c) return false;
    const xcb_atom_t netWmName = Atom(c, "_NET_WM_NAME", true);
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto it = xcb_setup_roots_iterator(setup); it.rem; xcb_screen_next(&it)) {
        for (xcb_window_t top : Children(c, it.data->root)) {
            // A window with no title gives nullopt, which never equals a string, so it never
            // matches.
            if (Title(c, top, netWmName) == title) return true;
            // A window manager's frame holds the client window one level down.
            for (xcb_window_t client : Children(c, top))
                if (Title(c, client, netWmName) == title) return true;
        }
    }
    return false;
}

}  // namespace orv::x11windows
