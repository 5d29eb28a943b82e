#pragma once
// A window test that a screen reader follows: the real programs under openbox on an X server, with
// the at-spi bus of its own on which a program started with the bus's environment shows itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AtspiSession.h"
#include "X11Session.h"
#include "X11Test.h"

namespace atspitest {

class AtspiX11Test : public x11test::X11Test {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped()) return;
        if (const std::string missing = Missing(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
        if (!x11test::HaveTool("openbox")) GTEST_SKIP() << "openbox is not installed";
        wm = std::make_unique<x11test::WindowManager>(*x, root / "wm-home");
        ASSERT_TRUE(wm->Running()) << "openbox did not start";
        bus = std::make_unique<AtspiBus>(*x, home);
        ASSERT_TRUE(bus->Running()) << "the at-spi bus did not start";
    }

    // Presses a key once the window's program has taken everything sent before.
    void Press(const std::string& window, const char* key) {
        ASSERT_TRUE(x11test::AnswersPings(*x, window));
        ASSERT_TRUE(x->Tool("xdotool", {"key", key}));
    }

    std::unique_ptr<x11test::WindowManager> wm;
    std::unique_ptr<AtspiBus> bus;
};

}  // namespace atspitest
