// The real orvane-viewer on screens that change, on the bare X server and under a window manager
// (openbox): a window kept from a larger screen, or from a smaller DPI, comes back whole on the
// screen of the next start, and one that fits stays where it was; and after the desktop makes the
// screen under the viewer again, Startup Options and the alarm window open on the monitor that
// shows the viewer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>

#include "TemplateBuilder.h"
#include "TemplateFiles.h"
#include "X11Session.h"
#include "X11Test.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "model/clsForm.h"

namespace {

using namespace x11test;

// The alarm window's title.
constexpr const char* kAlarmTitle = "Orvane Chronelle";

// An X server of the size asked, with openbox on it when the test runs under a window manager.
struct Desk {
    std::unique_ptr<XServer> x;
    std::unique_ptr<WindowManager> wm;
};

class ViewerScreensTest : public ::testing::TestWithParam<Desktop> {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xprop", "xwininfo"})
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        if (GetParam() == Desktop::Openbox && !HaveTool("openbox")) GTEST_SKIP() << "openbox is not installed";
    }

    // A desk whose screen is `size` (WIDTHxHEIGHTxDEPTH), its desktop's DPI `dpi` (Xft.dpi, as a
    // desktop's settings set it; 0: the X server's own, 96).
    Desk Start(const QString& size, int dpi = 0) {
        Desk desk;
        desk.x = std::make_unique<XServer>(size);
        if (!desk.x->Running()) return desk;
        if (dpi > 0) {
            EXPECT_TRUE(desk.x->Tool("xprop", {"-root", "-format", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                                               QString("Xft.dpi:\t%1\n").arg(dpi)}));
        }
        if (GetParam() == Desktop::Openbox) {
            desk.wm = std::make_unique<WindowManager>(*desk.x, root / ("wm-home-" + std::to_string(++desks)));
            EXPECT_TRUE(desk.wm->Running()) << "openbox did not start";
        }
        return desk;
    }

    // A template with the caption "<title> Check", its window at left, top and of width x height
    // (twips), without a status bar.
    fs::path MakeTemplate(const std::string& title, std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height) {
        templatebuilder::TemplateSpec spec;
        spec.caption = title + " Check";
        spec.statusBar = false;
        spec.recordName = title + ".QCD";
        spec.left = left;
        spec.top = top;
        spec.width = width;
        spec.height = height;
        const fs::path out = root / "templates" / (title + ".QC6");
        EXPECT_TRUE(templatebuilder::BuildTemplate(spec, out, root / ("scratch-" + title)));
        return out;
    }

    std::unique_ptr<orv::clsCountdown> Read(const fs::path& file) {
        return ReadCountdown(file, root / ("unpacked-" + std::to_string(++unpacks)));
    }

    fakes::TempFolder temp{"orv-x11-screens"};
    fs::path root = temp.path();
    fs::path home = root / "home";
    int desks = 0;
    int unpacks = 0;
};

INSTANTIATE_TEST_SUITE_P(Desktops, ViewerScreensTest, ::testing::Values(Desktop::NoWindowManager, Desktop::Openbox),
                         DesktopName);

bool Same(const Geometry& a, const Geometry& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
std::string Text(const Geometry& g, const Frame& f = {}) {
    std::ostringstream s;
    s << g.x << "," << g.y << " " << g.width << "x" << g.height << " (frame " << f.left << " " << f.right << " " << f.top
      << " " << f.bottom << ")";
    return s.str();
}

// Waits until the window manager has framed the window (at once without one) and two readings of
// its geometry in a row agree; the last reading and the frame, or nothing.
std::optional<Geometry> Settled(const XServer& x, const std::string& id, bool framed, Frame& frame) {
    std::optional<Geometry> g;
    const bool settled = WaitFor([&] {
        const auto now = WindowGeometry(x, id);
        frame = FrameExtents(x, id);
        const bool same = now && g && Same(*now, *g);
        g = now;
        return same && (!framed || frame.top > 0);
    });
    return settled ? g : std::nullopt;
}

// A window closed on a screen of 1920 by 1080 at 96 dots per inch, 600 by 400 pixels, opened again
// on a smaller screen, or on the same one at 144 dots per inch (where Qt's pixels are 1.5 of the
// screen's, so that the screen is 1280 by 720 of them): one closed low on the screen comes back
// whole on the new one, frame and all, and keeps its size; one that fits where it was keeps its
// place exactly.
TEST_P(ViewerScreensTest, AWindowKeptFromALargerScreenOrASmallerDpiComesBackWholeOnTheScreen) {
    struct Case {
        const char* name;
        int left, top;        // where the window closes on the larger screen (pixels)
        QString screen;       // the screen of the second start
        int width, height;    // its size in pixels
        int dpi;              // and its DPI (0: 96)
        bool stays;           // whether the window keeps its place there
    };
    const std::vector<Case> cases = {
        {"low on the screen, then a smaller screen", 300, 600, "1280x720x24", 1280, 720, 0, false},
        {"low on the screen, then a larger DPI", 300, 600, "1920x1080x24", 1920, 1080, 144, false},
        {"high on the screen, then a smaller screen", 300, 100, "1280x720x24", 1280, 720, 0, true},
        {"high on the screen, then a larger DPI", 200, 100, "1920x1080x24", 1920, 1080, 144, true},
    };
    const bool framed = GetParam() == Desktop::Openbox;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = "Screen" + std::to_string(++n);
        // The template puts the window 7 pixels left of where it closes: the viewer moved there is
        // what stores the place.
        const fs::path file = MakeTemplate(title, (c.left - 7) * 15, c.top * 15, 9000, 6000);
        {
            Desk large = Start("1920x1080x24");
            ASSERT_TRUE(large.x->Running()) << "no Xvfb display could be started";
            Viewer viewer(*large.x, home, {QString::fromStdString(file.string())});
            const std::string id = viewer.WaitForWindow(title + " Check");
            ASSERT_FALSE(id.empty());
            Frame f;
            const auto g = Settled(*large.x, id, framed, f);
            ASSERT_TRUE(g);
            ASSERT_EQ(g->x, c.left - 7) << Text(*g, f);
            ASSERT_TRUE(MoveRight(*large.x, id, 7));
            ASSERT_TRUE(viewer.Terminate());
        }
        const auto stored = Read(file);
        ASSERT_EQ(stored->Form().Left(), c.left * 15);
        ASSERT_EQ(stored->Form().Top(), c.top * 15);

        Desk desk = Start(c.screen, c.dpi);
        ASSERT_TRUE(desk.x->Running()) << "no Xvfb display could be started";
        Viewer viewer(*desk.x, home, {QString::fromStdString(file.string())});
        const std::string id = viewer.WaitForWindow(title + " Check");
        ASSERT_FALSE(id.empty());
        Frame f;
        const auto g = Settled(*desk.x, id, framed, f);
        ASSERT_TRUE(g);
        // The screen's pixels for each of Qt's.
        const double scale = c.dpi > 0 ? c.dpi / 96.0 : 1.0;
        EXPECT_TRUE(g->x - f.left >= 0 && g->y - f.top >= 0 && g->x + g->width + f.right <= c.width &&
                    g->y + g->height + f.bottom <= c.height)
            << Text(*g, f);
        EXPECT_EQ(g->width, static_cast<int>(600 * scale)) << Text(*g, f);
        EXPECT_EQ(g->height, static_cast<int>(400 * scale)) << Text(*g, f);
        if (c.stays) {
            EXPECT_EQ(g->x, static_cast<int>(c.left * scale)) << Text(*g, f);
            EXPECT_EQ(g->y, static_cast<int>(c.top * scale)) << Text(*g, f);
        }
        ASSERT_TRUE(viewer.Terminate());
    }
}

// Two monitors side by side, the viewer on the right one, which is not the primary one. The
// desktop makes the right monitor again (it goes, and comes back where it was): Qt hands the
// viewer's window to the primary monitor and keeps it there, though the window shows on the right
// one. Startup Options and then the alarm window open centred on the monitor that shows the
// viewer.
TEST_P(ViewerScreensTest, StartupOptionsAndTheAlarmOpenOnTheMonitorThatShowsTheViewerAfterItsScreenIsMadeAgain) {
    Desk desk = Start("1024x768x24");
    ASSERT_TRUE(desk.x->Running()) << "no Xvfb display could be started";
    const XServer& x = *desk.x;
    ASSERT_TRUE(x.Tool(ORV_TEST_WINDOW, {"monitors", "512x768+0+0", "512x768+512+0"})) << "no monitors";
    // 400 by 300 pixels at 600, 100: on the right monitor.
    const fs::path file = MakeTemplate("Right", 9000, 1500, 6000, 4500);
    Viewer viewer(x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Right Check");
    ASSERT_FALSE(id.empty());
    Frame f;
    ASSERT_TRUE(Settled(x, id, GetParam() == Desktop::Openbox, f));
    // The right monitor goes and comes back; the viewer has taken each change before the next.
    // Openbox brings a window that no monitor shows partly onto one: the viewer then reaches over
    // the left monitor's edge (and Qt, told of the move, hands it to the left one, where it stays).
    ASSERT_TRUE(x.Tool(ORV_TEST_WINDOW, {"monitors", "512x768+0+0"}));
    if (GetParam() == Desktop::Openbox) {
        ASSERT_TRUE(WaitFor([&] {
            const auto g = WindowGeometry(x, id);
            return g && g->x - f.left < 512;
        })) << "openbox did not bring the viewer onto the monitor left";
    }
    ASSERT_TRUE(AnswersPings(x, id));
    ASSERT_TRUE(x.Tool(ORV_TEST_WINDOW, {"monitors", "512x768+0+0", "512x768+512+0"}));
    ASSERT_TRUE(AnswersPings(x, id));
    const auto viewerAt = Settled(x, id, false, f);
    ASSERT_TRUE(viewerAt);
    // The centre of the viewer's frame is on the right monitor.
    ASSERT_GE(viewerAt->x - f.left + (viewerAt->width + f.left + f.right) / 2, 512) << Text(*viewerAt, f);

    // Centred on the right monitor (Startup Options is a little wider than it).
    const auto onTheRight = [&](const std::string& window) {
        std::optional<Geometry> g;
        const bool right = WaitFor([&] {
            g = WindowGeometry(x, window);
            return g && g->x + g->width / 2 >= 512 && g->x + g->width / 2 < 1024 && (g->x >= 512 || g->width > 512);
        });
        return right ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << (g ? Text(*g) : "no geometry");
    };
    // The popup menu on the viewer's picture, and the keys once it is open.
    const auto menu = [&](const QStringList& keys) {
        const QStringList before = viewer.VisibleWindows();
        ASSERT_TRUE(x.Tool("xdotool", {"mousemove", "--window", QString::fromStdString(id), "40", "60", "click", "3"}));
        ASSERT_FALSE(viewer.NewMenu(before, id).empty()) << "no menu";
        ASSERT_TRUE(x.Tool("xdotool", QStringList{"key"} + keys));
    };
    // Startup Options, the popup menu's first item; closed with Escape.
    menu({"Down", "Return"});
    const std::string options = viewer.WaitForWindow("Startup Options");
    ASSERT_FALSE(options.empty()) << "Startup Options did not open";
    EXPECT_TRUE(onTheRight(options)) << "Startup Options";
    ASSERT_TRUE(Focus(x, options));
    ASSERT_TRUE(x.Tool("xdotool", {"key", "Escape"}));
    ASSERT_TRUE(viewer.WaitUntilGone(options));
    // Demo Alarm, the second item.
    menu({"Down", "Down", "Return"});
    const std::string alarm = viewer.WaitForWindow(kAlarmTitle);
    ASSERT_FALSE(alarm.empty()) << "the alarm window did not open";
    EXPECT_TRUE(onTheRight(alarm)) << "the alarm window";
    ASSERT_TRUE(viewer.Terminate());
}

}  // namespace
