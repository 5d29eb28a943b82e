#pragma once
// What every window test starts from: an Xvfb server of its own and a scratch folder holding the
// programs' home; and the pair of templates of the two-programs cases.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "TemplateBuilder.h"
#include "X11Session.h"
#include "fakes/TestSupport.h"

namespace x11test {

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import", "xprop", "xwininfo"})
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        x = std::make_unique<XServer>();
        if (!x->Running()) GTEST_SKIP() << "no Xvfb display could be started";
    }

    // Builds root/templates/<title>.QC6, its record named after the title, from `spec` once
    // `adjust` has had its say.
    fs::path BuildFixtureTemplate(const std::string& title, templatebuilder::TemplateSpec spec,
                                  const std::function<void(templatebuilder::TemplateSpec&)>& adjust) {
        spec.recordName = title + ".QCD";
        if (adjust) adjust(spec);
        const fs::path out = root / "templates" / (title + ".QC6");
        EXPECT_TRUE(templatebuilder::BuildTemplate(spec, out, root / ("scratch-" + title)));
        return out;
    }

    // A fixture template with the caption, no status bar, its window at (left, top) and of
    // width x height, in twips.
    static templatebuilder::TemplateSpec WindowSpec(const std::string& caption, std::int32_t left, std::int32_t top,
                                                    std::int32_t width, std::int32_t height) {
        templatebuilder::TemplateSpec spec;
        spec.caption = caption;
        spec.statusBar = false;
        spec.left = left;
        spec.top = top;
        spec.width = width;
        spec.height = height;
        return spec;
    }

    fakes::TempFolder temp{"orv-x11"};
    fs::path root = temp.path();
    fs::path home = root / "home";
    std::unique_ptr<XServer> x;
};

// The desktops a window test runs on: the bare X server, and the same under a window manager.
// Openbox is the one most tests run under; the others follow the same freedesktop rules in their
// own ways (which windows Alt+Tab offers, where the keyboard goes when a window closes).
enum class Desktop { NoWindowManager, Openbox, Xfwm4, Fluxbox, KWin, Mutter, Icewm };

inline std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) {
    switch (info.param) {
    case Desktop::Openbox: return "Openbox";
    case Desktop::Xfwm4: return "Xfwm4";
    case Desktop::Fluxbox: return "Fluxbox";
    case Desktop::KWin: return "KWin";
    case Desktop::Mutter: return "Mutter";
    case Desktop::Icewm: return "Icewm";
    case Desktop::NoWindowManager: break;
    }
    return "NoWindowManager";
}

// How a window manager is started: its program and arguments (no session manager, and no
// compositing: the tests look at the screen as the X server draws it), and whether what it writes
// is dropped.
struct WindowManagerCommand {
    QString program;
    QStringList args;
    bool quiet = false;
    bool ownBus = false;  // a session bus of its own
    QProcessEnvironment extra = {};
};
inline QProcessEnvironment WithoutCompositing() {
    QProcessEnvironment env;
    env.insert("KWIN_COMPOSE", "N");
    return env;
}
inline WindowManagerCommand CommandOf(Desktop desktop) {
    switch (desktop) {
    case Desktop::Xfwm4: return {"xfwm4", {"--compositor=off", "--sm-client-disable"}};
    case Desktop::Fluxbox: return {"fluxbox", {}, true};
    // KDE's window manager, with its default settings; it says much about what it finds missing.
    case Desktop::KWin: return {"kwin_x11", {}, true, true, WithoutCompositing()};
    // GNOME's window manager as an X11 window manager of its own (it reads its settings on a bus).
    case Desktop::Mutter: return {"mutter", {"--x11", "--sm-disable"}, true, true};
    case Desktop::Icewm: return {"icewm", {}, true};
    case Desktop::Openbox:
    case Desktop::NoWindowManager: break;
    }
    return {"openbox", {"--sm-disable"}};
}

// A window test that runs once per desktop: instantiate a suite derived from it with
// INSTANTIATE_TEST_SUITE_P(Desktops, Suite, ::testing::Values(Desktop::NoWindowManager,
// Desktop::Openbox), DesktopName).
class DesktopTest : public X11Test, public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped() || !UnderWindowManager()) return;
        const WindowManagerCommand command = CommandOf(GetParam());
        const std::string program = command.program.toStdString();
        if (!HaveTool(program.c_str())) GTEST_SKIP() << program << " is not installed";
        wm = std::make_unique<WindowManager>(*x, root / "wm-home", command.program, command.args, command.quiet,
                                             command.ownBus, command.extra);
        ASSERT_TRUE(wm->Running()) << program << " did not start";
    }
    bool UnderWindowManager() const { return GetParam() != Desktop::NoWindowManager; }

    std::unique_ptr<WindowManager> wm;
};

using SpecAdjust = std::function<void(templatebuilder::TemplateSpec&)>;
using MakeTemplateFn = std::function<fs::path(const std::string& title, const std::string& caption, const SpecAdjust&)>;

struct TemplatePair {
    fs::path alpha;  // "Alpha", captioned "Alpha Count", the demo picture
    fs::path beta;   // "Beta", captioned "Beta Count", the logo as its picture
    fs::path alphaPicture, betaPicture;  // the two pictures as they went in
};

// Two templates whose members have the same names ("Countdown.QCD", "Picture.png") and other
// contents, so a program that packs from the other's working folder shows in the file.
inline TemplatePair TemplatesSharingMemberNames(const fs::path& root, const MakeTemplateFn& make) {
    const fs::path sources = fs::path(ORV_SOURCE_DIR) / "data" / "template-sources";
    const auto picture = [&](const std::string& name, const fs::path& source) {
        const fs::path p = root / name / "Picture.png";
        fs::create_directories(p.parent_path());
        fs::copy_file(source, p);
        return p;
    };
    TemplatePair pair;
    pair.alphaPicture = picture("alpha", sources / "Demo.png");
    pair.betaPicture = picture("beta", sources / "Logo.png");
    pair.alpha = make("Alpha", "Alpha Count", [&](auto& s) {
        s.recordName = "Countdown.QCD";
        s.picture = pair.alphaPicture;
    });
    pair.beta = make("Beta", "Beta Count", [&](auto& s) {
        s.recordName = "Countdown.QCD";
        s.picture = pair.betaPicture;
    });
    return pair;
}

}  // namespace x11test
