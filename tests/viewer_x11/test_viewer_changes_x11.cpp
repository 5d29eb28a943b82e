// The real orvane-viewer and what counts as a change of the countdown. The window's place and
// size are the user's when the user moved or sized the window, and then saved; what a window
// manager does by itself is not a change. Under a tiling window manager (i3), which gives every
// window a tile of its own choice as it comes on the screen and lays the tiles out again as other
// windows come, a countdown opened and closed untouched leaves its template as it was, byte for
// byte and unwritten; under a stacking one (openbox) a move or a size change is saved, and so it
// is on a window i3 floats (on the user's toggle or by a rule of its configuration), which comes
// back exactly where it was saved. And the
// template file is changed by another program only when it holds other bytes than those opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "TemplateBuilder.h"
#include "TemplateFiles.h"
#include "X11Session.h"
#include "X11Test.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "model/clsForm.h"
#include "platform/Text.h"

namespace {

using namespace x11test;

// The title of the viewer's message boxes and of the dialog that offers another file.
constexpr const char* kBoxTitle = "Orvane Chronelle (Viewer)";
constexpr const char* kSaveDialogTitle = "Save the Countdown As";

std::string Text(const Geometry& g) {
    std::ostringstream s;
    s << g.x << "," << g.y << " " << g.width << "x" << g.height;
    return s.str();
}

// The file a path names (its disk and number): a template written again by a save is a new file.
std::pair<dev_t, ino_t> Identity(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return {info.st_dev, info.st_ino};
}

class GeometryTest : public X11Test {
protected:
    // A template whose window is 600 by 400 pixels (at 96 dots per inch) at 100, 100.
    fs::path MakeTemplate(const std::string& title) {
        return BuildFixtureTemplate(title, WindowSpec(title + " Check", 1500, 1500, 9000, 6000), {});
    }
    fs::path DataFolder() const { return home / "data" / "Orvane Chronelle"; }
    void WriteState(const std::string& lines) {
        fs::create_directories(DataFolder());
        std::ofstream(DataFolder() / "State.ini") << "[Orvane]\r\n" << lines;
    }
    std::unique_ptr<orv::clsCountdown> Read(const fs::path& file) {
        return ReadCountdown(file, root / ("unpacked-" + std::to_string(++unpacks)));
    }

    // Waits until the window's client area on the screen passes `test`, and its program has
    // taken every event that brought it there.
    bool WaitForGeometry(const std::string& id, const std::function<bool(const Geometry&)>& test) {
        return WaitFor([&] {
            const auto g = WindowGeometry(*x, id);
            return g && test(*g);
        }) && AnswersPings(*x, id);
    }

    // The window of the viewer of template `title` once it stands where its template puts it
    // (600 by 400 at 100, 100: a stacking window manager gives it that) and its program knows it;
    // empty when it does not.
    std::string WaitWhereStored(Viewer& viewer, const std::string& title) {
        const std::string id = viewer.WaitForWindow(title + " Check");
        const bool there = !id.empty() && WaitForGeometry(id, [](const Geometry& g) {
            return g.x == 100 && g.y == 100 && g.width == 600 && g.height == 400;
        });
        return there ? id : std::string();
    }

    // Starts the window manager `program` with its arguments for the test; skipped when it is
    // not installed.
    void StartWindowManager(const QString& program, const QStringList& args) {
        if (!HaveTool(program.toStdString().c_str())) GTEST_SKIP() << program.toStdString() << " is not installed";
        wm = std::make_unique<WindowManager>(*x, root / "wm-home", program, args);
        ASSERT_TRUE(wm->Running()) << program.toStdString() << " did not start";
    }

    int unpacks = 0;
    std::unique_ptr<WindowManager> wm;
};

// ---- a tiling window manager --------------------------------------------------------------------

class TilingTest : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        if (IsSkipped()) return;
        // A configuration of the test's own: no bar, and nothing the user's own would add but a
        // rule that floats the windows whose title begins with "Ruled" from the start.
        const fs::path config = root / "i3.config";
        std::ofstream(config) << "# i3 config file (v4)\n"
                                 "# The window tests' i3: the defaults, without a bar.\n"
                                 "font pango:DejaVu Sans 8\n"
                                 "for_window [title=\"^Ruled\"] floating enable\n";
        StartWindowManager("i3", {"-c", QString::fromStdString(config.string())});
    }

    // The viewer's window once i3 has given it its tile (a size the program did not ask for) and
    // the viewer has taken it.
    std::string WaitForTile(Viewer& viewer, const std::string& title) {
        const std::string id = viewer.WaitForWindow(title);
        if (id.empty()) return id;
        const bool tiled = WaitForGeometry(id, [](const Geometry& g) { return g.width != 600 || g.height != 400; });
        return tiled ? id : std::string();
    }
};

enum class Close { LogOut, WindowManager, CloseItem };

// Closes the viewer's window the way asked, and waits until the program has ended or shows a box
// or the save dialog. True when it ended by itself, with status 0, and asked nothing.
bool EndsWithoutAsking(const XServer& x, Viewer& viewer, const std::string& id, Close how) {
    switch (how) {
        case Close::LogOut: viewer.SendTerminate(); break;
        case Close::WindowManager:
            // The window manager's close: the window is asked to close (WM_DELETE_WINDOW).
            if (!x.Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)})) return false;
            break;
        case Close::CloseItem: {
            // The menu's last item, Close.
            const QStringList before = viewer.VisibleWindows();
            if (!x.Tool("xdotool", {"mousemove", "--window", QString::fromStdString(id), "40", "60", "click", "3"}) ||
                viewer.NewMenu(before, id).empty() || !x.Tool("xdotool", {"key", "Up", "Return"}))
                return false;
            break;
        }
    }
    bool asked = false;
    std::optional<int> status;
    WaitFor([&] {
        status = viewer.ExitStatusWithin(std::chrono::milliseconds(0));
        if (status) return true;
        asked = !viewer.WaitForWindow(kBoxTitle, std::chrono::milliseconds(0)).empty() ||
                !viewer.WaitForWindow(kSaveDialogTitle, std::chrono::milliseconds(0)).empty();
        return asked;
    });
    return !asked && status == 0;
}

// The countdown is opened and closed without a change, in every way of closing, also beside a
// second viewer of the same template (a half tile, and then a question whether to replace the
// file the first one saved), as the borderless window (the whole screen), and from a template the
// user may not write (a box and the save dialog at every close): the template stays byte for byte
// and is not written again, and nothing is asked.
TEST_F(TilingTest, AnUntouchedCountdownLeavesItsTemplateAsItWas) {
    enum class Extra { None, SecondViewer, Borderless, ReadOnly };
    struct Case {
        const char* name;
        Close close;
        Extra extra;
    };
    const std::vector<Case> cases = {
        {"closed by a log-out", Close::LogOut, Extra::None},
        {"closed by the window manager", Close::WindowManager, Extra::None},
        {"closed from the menu", Close::CloseItem, Extra::None},
        {"beside a second viewer of the same template", Close::WindowManager, Extra::SecondViewer},
        {"the borderless window", Close::LogOut, Extra::Borderless},
        {"a template the user may not write", Close::WindowManager, Extra::ReadOnly},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = "Tile" + std::to_string(++n);
        const fs::path file = MakeTemplate(title);
        if (c.extra == Extra::ReadOnly)
            fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        WriteState(c.extra == Extra::Borderless ? "ShowBorder=False\r\n" : "");
        const std::string original = platform::ReadFileBytes(file);
        const auto identity = Identity(file);

        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        // The borderless window has no title of its own to be found by.
        const std::string id = WaitForTile(viewer, c.extra == Extra::Borderless ? "" : title + " Check");
        ASSERT_FALSE(id.empty()) << "no tiled window";
        if (c.extra == Extra::SecondViewer) {
            const Geometry whole = *WindowGeometry(*x, id);
            Viewer second(*x, home, {QString::fromStdString(file.string())});
            const std::string other = second.WaitForWindow(title + " Check");
            ASSERT_FALSE(other.empty()) << "no second window";
            ASSERT_TRUE(WaitForGeometry(id, [&](const Geometry& g) { return g.width < whole.width; }))
                << "the first window's tile was not shared: " << Text(whole);
            ASSERT_TRUE(AnswersPings(*x, other));
            EXPECT_TRUE(EndsWithoutAsking(*x, viewer, id, c.close)) << "the first viewer";
            EXPECT_TRUE(EndsWithoutAsking(*x, second, other, c.close)) << "the second viewer";
        } else {
            EXPECT_TRUE(EndsWithoutAsking(*x, viewer, id, c.close));
        }
        EXPECT_TRUE(platform::ReadFileBytes(file) == original) << "the template was changed";
        EXPECT_EQ(Identity(file), identity) << "the template was written again";
        EXPECT_FALSE(fs::exists(DataFolder() / "Countdowns" / (title + ".QC6"))) << "a copy was saved elsewhere";
    }
}

// Runs an i3 command on the window (i3-msg, the command a key binding or the user's command line
// sends); i3 answers once it has carried it out and drawn the result. True when it succeeded.
bool I3Command(const XServer& x, const std::string& id, const std::string& command) {
    const auto out = x.Tool("i3-msg", {QString::fromStdString("[id=\"" + id + "\"] " + command)});
    return out && out->find("\"success\":true") != std::string::npos;
}

// A countdown that i3 floats, on the user's toggle after it came as a tile or by a rule from the
// start, is moved and sized by the user (i3's commands): the closing saves the new place and size
// (the client area, without i3's frame). Opened again it comes back exactly there (floated again by
// the toggle, or by the rule), and closed again untouched it leaves its template byte for byte.
TEST_F(TilingTest, AMoveOrASizeChangeOfAFloatingWindowIsSavedAndComesBackExactly) {
    if (!HaveTool("i3-msg")) GTEST_SKIP() << "i3-msg is not installed";
    struct Case {
        const char* name;
        std::string title;  // "Ruled..." floats from the start
        bool toggled;
    };
    const std::vector<Case> cases = {
        {"floated by the user's toggle", "Toggled", true},
        {"floated by a rule from the start", "Ruled", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = MakeTemplate(c.title);
        // The window once i3 floats it at the size `size` and the viewer has taken its place; and
        // whether it stands exactly at `place`.
        const auto floating = [&](Viewer& viewer, QSize size, QPoint place) {
            const std::string id = c.toggled ? WaitForTile(viewer, c.title + " Check") : viewer.WaitForWindow(c.title + " Check");
            if (id.empty() || (c.toggled && !I3Command(*x, id, "floating enable"))) return std::string();
            if (!WaitForGeometry(id, [&](const Geometry& g) { return g.width == size.width() && g.height == size.height(); }))
                return std::string();
            // The viewer moves a window that i3 put off its place; the place it stays at.
            WaitForGeometry(id, [&](const Geometry& g) { return g.x == place.x() && g.y == place.y(); });
            const Geometry at = *WindowGeometry(*x, id);
            EXPECT_TRUE(at.x == place.x() && at.y == place.y()) << "the window stands at " << Text(at);
            return id;
        };
        Geometry moved;
        {
            Viewer viewer(*x, home, {QString::fromStdString(file.string())});
            // Where the template puts it: 600 by 400 at 100, 100.
            const std::string id = floating(viewer, QSize(600, 400), QPoint(100, 100));
            ASSERT_FALSE(id.empty()) << "the window did not float";
            ASSERT_TRUE(I3Command(*x, id, "move position 300 200"));
            ASSERT_TRUE(I3Command(*x, id, "resize set 700 450"));
            ASSERT_TRUE(WaitForGeometry(id, [](const Geometry& g) { return g.x > 250 && g.width > 600 && g.height > 400; }))
                << "i3 did not move or size the window";
            moved = *WindowGeometry(*x, id);
            ASSERT_TRUE(viewer.Terminate());
        }
        const auto saved = Read(file);
        EXPECT_EQ(saved->Form().Left(), moved.x * 15) << Text(moved);
        EXPECT_EQ(saved->Form().Top(), moved.y * 15) << Text(moved);
        EXPECT_EQ(saved->Form().Width(), moved.width * 15) << Text(moved);
        EXPECT_EQ(saved->Form().Height(), moved.height * 15) << Text(moved);

        const std::string savedBytes = platform::ReadFileBytes(file);
        {
            Viewer viewer(*x, home, {QString::fromStdString(file.string())});
            SCOPED_TRACE("opened again");
            EXPECT_FALSE(floating(viewer, QSize(moved.width, moved.height), QPoint(moved.x, moved.y)).empty())
                << "the window did not float at the size saved";
            ASSERT_TRUE(viewer.Terminate());
        }
        EXPECT_TRUE(platform::ReadFileBytes(file) == savedBytes) << "the untouched countdown changed its template";
    }
}

// ---- a stacking window manager ------------------------------------------------------------------

class StackingTest : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        if (!IsSkipped()) StartWindowManager("openbox", {"--sm-disable"});
    }
};

// A move or a size change made after the window came on the screen is the user's: the closing
// saves it, and what was not changed keeps the very values stored (a resize keeps the place).
TEST_F(StackingTest, AMoveOrASizeChangeIsSavedAndWhatWasNotChangedKeepsItsStoredValues) {
    struct Case {
        const char* name;
        std::optional<QPoint> moveTo;
        std::optional<QSize> sizeTo;
        std::int32_t left, top, width, height;  // what the template holds after the close, in twips
    };
    const std::vector<Case> cases = {
        {"moved", QPoint(150, 120), std::nullopt, 2250, 1800, 9000, 6000},
        {"sized", std::nullopt, QSize(700, 450), 1500, 1500, 10500, 6750},
        {"moved and sized", QPoint(40, 30), QSize(500, 300), 600, 450, 7500, 4500},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = "Stack" + std::to_string(++n);
        const fs::path file = MakeTemplate(title);
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = WaitWhereStored(viewer, title);
        ASSERT_FALSE(id.empty()) << "the window did not come where its template puts it";
        const QString window = QString::fromStdString(id);
        if (c.moveTo) {
            ASSERT_TRUE(x->Tool("xdotool", {"windowmove", window, QString::number(c.moveTo->x()), QString::number(c.moveTo->y())}));
        }
        if (c.sizeTo) {
            ASSERT_TRUE(x->Tool("xdotool", {"windowsize", window, QString::number(c.sizeTo->width()),
                                            QString::number(c.sizeTo->height())}));
        }
        ASSERT_TRUE(WaitForGeometry(id, [&](const Geometry& g) {
            return (!c.moveTo || (g.x == c.moveTo->x() && g.y == c.moveTo->y())) &&
                   (!c.sizeTo || (g.width == c.sizeTo->width() && g.height == c.sizeTo->height()));
        })) << "the window manager did not move or size the window";
        ASSERT_TRUE(viewer.Terminate());
        const auto saved = Read(file);
        EXPECT_EQ(saved->Form().Left(), c.left);
        EXPECT_EQ(saved->Form().Top(), c.top);
        EXPECT_EQ(saved->Form().Width(), c.width);
        EXPECT_EQ(saved->Form().Height(), c.height);
    }
}

// Another program touches the template while it is open, puts a copy of the same bytes in its
// place, or writes other bytes into it; the countdown was moved, so the closing saves it. Only the
// other bytes bring the question whether to replace the file (here Yes); the others are saved
// without a word.
TEST_F(StackingTest, OnlyATemplateWithOtherBytesIsAskedAboutAsChangedByAnotherProgram) {
    const auto touch = [](const fs::path& f) { fs::last_write_time(f, fs::last_write_time(f) + std::chrono::hours(1)); };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        bool asks;
    };
    const std::vector<Case> cases = {
        {"touched", touch, false},
        {"replaced by a copy of its bytes",
         [&](const fs::path& f) {
             const fs::path copy = f.string() + ".copy";
             fs::copy_file(f, copy);
             touch(copy);
             fs::rename(copy, f);
         },
         false},
        {"written with other bytes", [](const fs::path& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "more"; },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string title = "Other" + std::to_string(++n);
        const fs::path file = MakeTemplate(title);
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = WaitWhereStored(viewer, title);
        ASSERT_FALSE(id.empty()) << "the window did not come where its template puts it";
        ASSERT_TRUE(x->Tool("xdotool", {"windowmove", QString::fromStdString(id), "150", "120"}));
        ASSERT_TRUE(WaitForGeometry(id, [](const Geometry& g) { return g.x == 150 && g.y == 120; }));
        c.change(file);
        if (c.asks) {
            viewer.RequestEnd();
            const std::string box = viewer.WaitForWindow(kBoxTitle);
            ASSERT_FALSE(box.empty()) << "no question";
            ASSERT_TRUE(Focus(*x, box));
            ASSERT_TRUE(x->Tool("xdotool", {"key", "alt+y"}));
            ASSERT_TRUE(viewer.EndsWithin(std::chrono::seconds(60)));
        } else {
            EXPECT_TRUE(EndsWithoutAsking(*x, viewer, id, Close::LogOut));
        }
        EXPECT_EQ(Read(file)->Form().Left(), 2250) << "the move was not saved";
    }
}

}  // namespace
