#pragma once
// The program's own connection to the X11 display, for the few window properties Qt does not
// set itself, and the small helpers every xcb caller needs. Without an X11 display (the
// offscreen platform of the tests) Connection() is null.
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <xcb/xcb.h>

namespace platform::x11 {

inline xcb_connection_t* Connection() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// An xcb reply, freed when it goes.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Wrap(T* reply) {
    return Reply<T>(reply, &std::free);
}

// The atom of `name`; XCB_ATOM_NONE when it cannot be had (or, with `onlyIfExists`, when no
// program has made it yet).
inline xcb_atom_t Atom(xcb_connection_t* c, std::string_view name, bool onlyIfExists = false) {
    auto reply = Wrap(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace platform::x11
