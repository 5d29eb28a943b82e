// The one rule that says what the desktop lets a program do with its windows, by Qt's platform.
#include <gtest/gtest.h>

#include "fakes/WaylandDesktop.h"
#include "platform/qt/DesktopAbilities.h"

namespace {

using platform::desktop::Abilities;

TEST(DesktopAbilities, WaylandPlatformsHaveNoneAndEveryOtherHasAll) {
    const Abilities none{false, false, false};
    const Abilities all{true, true, true};
    const struct {
        const char* platform;
        Abilities expected;
    } cases[] = {
        {"wayland", none}, {"wayland-egl", none}, {"wayland-brcm", none},
        {"xcb", all},      {"offscreen", all},    {"", all},
        {"way", all},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::desktop::AbilitiesOf(c.platform), c.expected) << c.platform;
}

TEST(DesktopAbilities, ATestsDesktopHoldsUntilItGoes) {
    // The test program runs on the offscreen platform.
    EXPECT_EQ(platform::desktop::Current(), Abilities{});
    {
        fakes::WaylandDesktop wayland;
        EXPECT_EQ(platform::desktop::Current(), (Abilities{false, false, false}));
    }
    EXPECT_EQ(platform::desktop::Current(), Abilities{});
}

}  // namespace
