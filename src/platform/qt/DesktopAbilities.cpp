/*
 * Answers the desktop's abilities from Qt's platform name, unless a test has stored a value, which
 * wins until it is reset to nullopt.
 */
#include "platform/qt/DesktopAbilities.h"

#include <QGuiApplication>

namespace platform::desktop {

namespace {

std::optional<Abilities>& TestAbilities() {
    static std::optional<Abilities> abilities;
    return abilities;
}

}  // namespace

Abilities AbilitiesOf(std::string_view platformName) {
    // A prefix match covers "wayland-egl" too; every other name keeps all three defaults true.
    if (platformName.substr(0, 7) == "wayland") return {false, false, false};
    return {};
}

Abilities Current() {
    if (TestAbilities()) return *TestAbilities();
    return AbilitiesOf(QGuiApplication::platformName().toStdString());
}

void setAbilitiesForTests(std::optional<Abilities> abilities) { TestAbilities() = abilities; }

}  // namespace platform::desktop
