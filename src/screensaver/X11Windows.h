#pragma once
// What the screen saver asks the X server directly, through the connection of Qt's xcb platform:
// the size of a window that another program owns (Qt reports such a window as 0 x 0), whether
// it still exists, and whether a top-level window has a given title. Without an X server (the
// offscreen platform) there is no window to ask about: every answer is "none".
#include <QSize>
#include <cstdint>
#include <optional>
#include <string>

namespace orv::x11windows {

// True while the program runs on an X server.
bool Available();

// The size of a window in pixels; nullopt when there is no such window (or no X server).
std::optional<QSize> WindowSize(std::uint32_t window);

// True when a top-level window (a child of the root window, or the client window inside a
// window manager's frame) has exactly this title.
bool TopLevelWindowTitled(const std::string& title);

}  // namespace orv::x11windows
