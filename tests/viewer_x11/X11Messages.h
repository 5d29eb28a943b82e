#pragma once
// Messages a test sends to a program's window over an X connection of its own, as a window
// manager or a task bar would send them.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <xcb/xcb.h>

namespace x11test {

namespace detail {

inline xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace detail

// Asks the window to close, as its title bar's close button does (WM_PROTOCOLS / WM_DELETE_WINDOW).
inline bool SendDeleteWindow(const std::string& display, const std::string& windowId) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return false;
    }
    const auto window = static_cast<xcb_window_t>(std::stoul(windowId, nullptr, 0));
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = detail::InternAtom(c, "WM_PROTOCOLS");
    message.data.data32[0] = detail::InternAtom(c, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    const bool sent = xcb_flush(c) > 0;
    xcb_disconnect(c);
    return sent;
}

}  // namespace x11test
