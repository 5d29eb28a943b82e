#pragma once
// What the desktop lets a program do with its windows, decided in one place from the platform Qt
// draws on. A Wayland compositor places every window itself (a program can neither set nor read
// where its window is), decides alone what stays above what, and gives a program no way to draw
// inside another program's window. An X11 display allows all three, and so does every other
// platform (the offscreen one of the tests keeps a window where it is put).
#include <optional>
#include <string_view>

namespace platform::desktop {

struct Abilities {
    bool placesWindows = true;         // a window's place on the screen can be set and read back
    bool keepsWindowsAbove = true;     // a window can ask to stay above the others
    bool entersForeignWindows = true;  // a window can be put inside another program's window
    bool operator==(const Abilities&) const = default;
};

// The abilities on the Qt platform of this name (QGuiApplication::platformName()): "wayland" and
// the variants Qt names after it ("wayland-egl") have none of the three.
Abilities AbilitiesOf(std::string_view platformName);

// The abilities on the platform the program runs on, or the ones a test set.
Abilities Current();

// Tests: makes Current() answer `abilities`; nullopt goes back to the platform's own.
void setAbilitiesForTests(std::optional<Abilities> abilities);

}  // namespace platform::desktop
