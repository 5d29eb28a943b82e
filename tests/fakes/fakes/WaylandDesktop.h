#pragma once
// For as long as it lives, the programs take the desktop for a Wayland one: no window can be
// placed, kept above the others or put inside another program's window.
#include "platform/qt/DesktopAbilities.h"

namespace fakes {

class WaylandDesktop {
public:
    WaylandDesktop() { platform::desktop::setAbilitiesForTests(platform::desktop::AbilitiesOf("wayland")); }
    ~WaylandDesktop() { platform::desktop::setAbilitiesForTests(std::nullopt); }
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;
};

}  // namespace fakes
