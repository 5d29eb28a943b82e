#pragma once
// What every window test starts from: an Xvfb server of its own and a scratch folder holding the
// programs' home; and the pair of templates of the two-programs cases.
#include <gtest/gtest.h>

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
enum class Desktop { NoWindowManager, Openbox };

inline std::string DesktopName(const ::testing::TestParamInfo<Desktop>& info) {
    return info.param == Desktop::Openbox ? "Openbox" : "NoWindowManager";
}

// A window test that runs once per desktop: instantiate a suite derived from it with
// INSTANTIATE_TEST_SUITE_P(Desktops, Suite, ::testing::Values(Desktop::NoWindowManager,
// Desktop::Openbox), DesktopName).
class DesktopTest : public X11Test, public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override {
        X11Test::SetUp();
        if (IsSkipped() || GetParam() != Desktop::Openbox) return;
        if (!HaveTool("openbox")) GTEST_SKIP() << "openbox is not installed";
        wm = std::make_unique<WindowManager>(*x, root / "wm-home");
        ASSERT_TRUE(wm->Running()) << "openbox did not start";
    }
    bool UnderWindowManager() const { return GetParam() == Desktop::Openbox; }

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
