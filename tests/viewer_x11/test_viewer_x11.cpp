// The real orvane-viewer on an Xvfb server of its own: the window and its panels on the screen,
// the popup menu on a right click, the save on closing, the borderless window, and two viewers
// on two templates at once.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <fstream>
#include <set>

#include "TemplateBuilder.h"
#include "TemplateFiles.h"
#include "WindowLayout.h"
#include "X11Session.h"
#include "X11Test.h"
#include "display/LayoutEngine.h"
#include "fakes/CraftedPictures.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "platform/Text.h"
#include "stores/IniFile.h"
#include "stores/ModJoinsSkins.h"
#include "support/Globals.h"

namespace {

using namespace x11test;

constexpr std::int32_t kRed = 0x000000FF;    // colours as the record keeps them: 0x00BBGGRR
constexpr std::int32_t kBlue = 0x00FF0000;
constexpr std::int32_t kGreen = 0x0000FF00;
constexpr std::int32_t kYellow = 0x0000FFFF;

class ViewerX11Test : public X11Test {
protected:
    // A fixture template: a caption, panels in plain colours, no status bar, no logo.
    fs::path MakeTemplate(const std::string& title, const std::string& caption,
                          const std::function<void(templatebuilder::TemplateSpec&)>& adjust = {}) {
        templatebuilder::TemplateSpec spec = WindowSpec(caption, 1500, 1500, 9000, 6000);
        spec.customize = [](orv::clsCountdown& c) {
            c.EventImage().setBackColor(kRed);
            c.OrvaneEvent().setBackColor(kBlue);
            c.EventDate().setBackColor(kGreen);
            c.Interval().setBackColor(kYellow);
        };
        return BuildFixtureTemplate(title, spec, adjust);
    }

    // The members of a template file, unpacked into a folder of their own.
    fs::path Unpack(const fs::path& file) {
        return UnpackTemplate(file, root / ("unpacked-" + std::to_string(++unpacks)));
    }

    std::string Caption(const fs::path& file) {
        return ReadCountdown(file, root / ("unpacked-" + std::to_string(++unpacks)))->OrvaneEvent().Caption();
    }

    // Presses a key in a box or dialog of the viewer and waits until the window goes: the window
    // has the keyboard, and its program has taken it, before the key is pressed. False when the
    // window stays.
    bool Press(const std::string& window, const char* key) {
        if (!Focus(*x, window) || !x->Tool("xdotool", {"key", key})) return false;
        const QString id = QString::fromStdString(window);
        return WaitFor([&] { return x->Tool("xwininfo", {"-id", id}).value_or("").find("IsViewable") == std::string::npos; });
    }
    // Answers the box that closing shows, then the save dialog that follows it (Return keeps
    // the name the dialog offers, Escape cancels and brings the question whether to close
    // without saving); returns false when either did not show.
    bool AnswerBoxThenSaveDialog(Viewer& viewer, const char* boxKey, const char* dialogKey) {
        const std::string box = viewer.WaitForWindow(orv_box_title);
        if (box.empty() || !Press(box, boxKey)) return false;
        const std::string dialog = viewer.WaitForWindow(orv_save_dialog_title);
        return !dialog.empty() && Press(dialog, dialogKey);
    }
    fs::path UserData() { return home / "data" / "Orvane Chronelle"; }
    std::string LastOpenTemplate() {
        return orv::IniFile::GetPrivateProfileString("Orvane", "LastOpenTemplate", "", 4096, UserData() / "State.ini");
    }
    static constexpr const char* orv_save_dialog_title = "Save the Countdown As";
    // The title of the viewer's message boxes.
    static constexpr const char* orv_box_title = "Orvane Chronelle (Viewer)";

    int unpacks = 0;
};

// A black 64 x 64 picture as Qt writes a JPEG.
std::string BlackJpeg() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::black);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "JPEG").write(image);
    return buffer.data().toStdString();
}

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

TEST_F(ViewerX11Test, TheWindowShowsTheCountdownWithItsPanelsWhereTheLayoutPutsThem) {
    const fs::path file = MakeTemplate("Pixels", "Pixel Check");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Pixel Check");
    ASSERT_FALSE(id.empty()) << "no window titled with the event caption";
    const auto g = WindowGeometry(*x, id);
    ASSERT_TRUE(g);

    const orv::layout::LayoutPlan plan = PlainLayout(*g);
    // A point just inside a panel's top left corner, on the screen.
    const auto inside = [&](const orv::layout::PanelRect& r) {
        return QPoint(g->x + static_cast<int>(r.Left) + 3, g->y + static_cast<int>(r.Top) + 3);
    };
    struct Check {
        const char* panel;
        QPoint at;
        QRgb colour;
    };
    const std::vector<Check> checks = {{"picture", inside(plan.Image), qRgb(255, 0, 0)},
                                       {"caption", inside(*plan.EventCaption), qRgb(0, 0, 255)},
                                       {"date", inside(*plan.EventDate), qRgb(0, 255, 0)},
                                       {"years", inside(*plan.IntervalsLeft[0]), qRgb(255, 255, 0)}};
    QImage shot;
    const bool painted = WaitFor([&] {
        shot = x->Screenshot(root / "shot.png");
        for (const Check& c : checks)
            if (shot.isNull() || !Near(shot.pixel(c.at), c.colour)) return false;
        return true;
    });
    for (const Check& c : checks)
        EXPECT_TRUE(painted && Near(shot.pixel(c.at), c.colour))
            << c.panel << " at " << c.at.x() << "," << c.at.y() << " is " << QColor(shot.pixel(c.at)).name().toStdString();
    viewer.Terminate();
}

TEST_F(ViewerX11Test, ARightClickOpensThePopupMenu) {
    const fs::path file = MakeTemplate("Menu", "Menu Check");
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("Menu Check");
    ASSERT_FALSE(id.empty());
    const QStringList before = viewer.VisibleWindows();
    // The picture panel fills the left of layout 1.
    ASSERT_TRUE(x->Tool("xdotool", {"mousemove", "--window", QString::fromStdString(id), "40", "60", "click", "3"}));
    ASSERT_FALSE(viewer.NewMenu(before, id).empty()) << "no menu appeared";
    // The menu's last item is "&Close": it ends the program.
    x->Tool("xdotool", {"key", "Up", "Return"});
    EXPECT_TRUE(viewer.WaitForExit());
}

TEST_F(ViewerX11Test, ClosingUnmovedKeepsTheTemplateAndAOnePixelMoveSavesIt) {
    const fs::path file = MakeTemplate("Moves", "Move Check");
    const std::string original = platform::ReadFileBytes(file);
    {
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        ASSERT_FALSE(viewer.WaitForWindow("Move Check").empty());
        ASSERT_TRUE(viewer.Terminate());
    }
    EXPECT_EQ(platform::ReadFileBytes(file), original) << "nothing moved, nothing changed: nothing saved";
    {
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = viewer.WaitForWindow("Move Check");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(MoveRight(*x, id, 1));
        ASSERT_TRUE(viewer.Terminate());
    }
    EXPECT_NE(platform::ReadFileBytes(file), original);
    EXPECT_EQ(Caption(file), "Move Check");
}

TEST_F(ViewerX11Test, TheBorderlessWindowAsksForNoFrame) {
    const fs::path file = MakeTemplate("Bare", "Bare Check");
    fs::create_directories(home / "data" / "Orvane Chronelle");
    std::ofstream(home / "data" / "Orvane Chronelle" / "State.ini") << "[Orvane]\r\nShowBorder=False\r\n";
    Viewer viewer(*x, home, {QString::fromStdString(file.string())});
    const std::string id = viewer.WaitForWindow("");
    ASSERT_FALSE(id.empty());
    const auto hints = x->Tool("xprop", {"-id", QString::fromStdString(id), "_MOTIF_WM_HINTS"});
    ASSERT_TRUE(hints);
    // flags, functions, decorations, ...: the decorations flag is set and asks for none.
    const QStringList fields = QString::fromStdString(hints->substr(hints->find('=') + 1)).split(',');
    ASSERT_GE(fields.size(), 3) << *hints;
    EXPECT_TRUE(fields[0].trimmed().toUInt(nullptr, 16) & 0x2) << *hints;
    EXPECT_EQ(fields[2].trimmed().toUInt(nullptr, 16), 0u) << *hints;
    viewer.Terminate();
}

TEST_F(ViewerX11Test, TwoViewersOnTwoTemplatesKeepTheirOwnMembers) {
    const auto [alpha, beta, alphaPicture, betaPicture] = TemplatesSharingMemberNames(
        root, [&](const std::string& title, const std::string& caption, const SpecAdjust& adjust) {
            return MakeTemplate(title, caption, adjust);
        });
    {
        Viewer first(*x, home, {QString::fromStdString(alpha.string())});
        const std::string a = first.WaitForWindow("Alpha Count");
        ASSERT_FALSE(a.empty());
        Viewer second(*x, home, {QString::fromStdString(beta.string())});
        const std::string b = second.WaitForWindow("Beta Count");
        ASSERT_FALSE(b.empty());
        for (const std::string& id : {a, b}) ASSERT_TRUE(MoveRight(*x, id, 3));
        ASSERT_TRUE(first.Terminate());
        ASSERT_TRUE(second.Terminate());
    }
    EXPECT_EQ(Caption(alpha), "Alpha Count");
    EXPECT_EQ(Caption(beta), "Beta Count");
    EXPECT_EQ(platform::ReadFileBytes(Unpack(alpha) / "Picture.png"), platform::ReadFileBytes(alphaPicture));
    EXPECT_EQ(platform::ReadFileBytes(Unpack(beta) / "Picture.png"), platform::ReadFileBytes(betaPicture));
    // The second viewer's private working folder went with it.
    for (const auto& entry : fs::directory_iterator(home / "data" / "Orvane Chronelle"))
        EXPECT_FALSE(entry.path().filename().string().starts_with("Temp-")) << entry.path();
}

// A template file the user may not write: closing shows the writer's box, then offers to save
// the countdown as another file in the user's Countdowns folder; Cancel, and Yes to closing without
// the changes, leaves everything as it was.
TEST_F(ViewerX11Test, AReadOnlyTemplateIsSavedAsAnotherFileOrLeftAsItWasOnCancel) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "save as");
        const std::string title = cancel ? "Kept" : "Locked";
        const fs::path file = MakeTemplate(title, title + " Check");
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        const std::string original = platform::ReadFileBytes(file);
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        const std::string id = viewer.WaitForWindow(title + " Check");
        ASSERT_FALSE(id.empty());
        ASSERT_TRUE(MoveRight(*x, id, 1));
        viewer.RequestEnd();
        ASSERT_TRUE(AnswerBoxThenSaveDialog(viewer, "Return", cancel ? "Escape" : "Return"));
        if (cancel) {
            // Cancelled, the save asks whether to close without the changes: Yes.
            const std::string question = viewer.WaitForWindow(orv_box_title);
            ASSERT_TRUE(!question.empty() && Press(question, "alt+y")) << "no question after the cancelled save";
        }
        ASSERT_TRUE(viewer.WaitForExit());
        EXPECT_EQ(platform::ReadFileBytes(file), original);
        const fs::path copy = UserData() / "Countdowns" / (title + ".QC6");
        if (cancel) {
            EXPECT_FALSE(fs::exists(copy));
            EXPECT_EQ(LastOpenTemplate(), file.string());
        } else {
            ASSERT_TRUE(fs::exists(copy));
            EXPECT_EQ(Caption(copy), title + " Check");
            EXPECT_EQ(LastOpenTemplate(), copy.string());
        }
    }
}

// Two viewers on one template: the first saves it on closing; the second, closing later, asks
// before replacing it, and its default keeps the first one's file and saves its own countdown
// as another file.
TEST_F(ViewerX11Test, TwoViewersOnOneTemplateDoNotOverwriteEachOther) {
    const fs::path file = MakeTemplate("Shared", "Shared Check");
    Viewer first(*x, home, {QString::fromStdString(file.string())});
    const std::string a = first.WaitForWindow("Shared Check");
    ASSERT_FALSE(a.empty());
    Viewer second(*x, home, {QString::fromStdString(file.string())});
    const std::string b = second.WaitForWindow("Shared Check");
    ASSERT_FALSE(b.empty());

    ASSERT_TRUE(MoveRight(*x, a, 7));
    ASSERT_TRUE(first.Terminate());
    const std::string firstSaved = platform::ReadFileBytes(file);

    ASSERT_TRUE(MoveRight(*x, b, 1));
    second.RequestEnd();
    ASSERT_TRUE(AnswerBoxThenSaveDialog(second, "Return", "Return"));
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(platform::ReadFileBytes(file), firstSaved) << "the first viewer's save was replaced";
    const fs::path copy = UserData() / "Countdowns" / "Shared.QC6";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(Caption(copy), "Shared Check");
    EXPECT_NE(platform::ReadFileBytes(copy), firstSaved);
    EXPECT_EQ(LastOpenTemplate(), copy.string());
}

// A stranger's template whose event picture is a crafted picture: a few hundred bytes that claim
// a picture whose decoding would take a gigabyte or many seconds, a large picture that does fit,
// a small picture with hundreds of megabytes of side data (texts, comments, a colour profile in
// more parts than a profile can have), or a GIF whose image is smaller than its screen. The countdown shows either way, with at most one box (answered as it comes): a refused
// picture leaves the picture panel in its own colour (red), one that fits shows (black).
TEST_F(ViewerX11Test, ACraftedPictureOpensOrIsRefusedAndTheCountdownShows) {
    using Sampling = std::vector<std::pair<int, int>>;
    const Sampling s444{{1, 1}, {1, 1}, {1, 1}}, cmyk{{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    struct Case {
        const char* title;
        const char* file;
        std::string bytes;
        bool refused;
    };
    const Case cases[] = {
        {"Progressive", "picture.jpg", crafted::Jpeg(16384, 8192, true, s444, 10), true},
        {"Cmyk", "picture.jpg", crafted::Jpeg(16384, 8192, true, cmyk, 10), true},
        {"Scans", "picture.jpg", crafted::Jpeg(2048, 2048, true, s444, 1000), true},
        {"Grey", "picture.png", crafted::BlackPng(11648, 8736, 8, 0), false},
        {"Runs", "picture.bmp", crafted::Rle8Bmp(11648, 8736), false},
        {"Interlaced", "picture.gif", crafted::Gif(11648, 8736, true), false},
        {"Texts", "picture.png", crafted::BlackPng(64, 64, 8, 2, crafted::PngTexts("zTXt", 100, 7000000)), false},
        {"Comments", "picture.jpg", crafted::WithJpegSegments(BlackJpeg(), 0xFE, 600, 65533), false},
        {"Recorded", "picture.gif", crafted::OnScreen(crafted::Gif(100, 100), 4000, 3000, 10, 10), false},
        {"Profile", "picture.jpg", crafted::WithSegments(BlackJpeg(), crafted::IccProfileParts(1030, 65519)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const fs::path picture = root / "pictures" / c.title / c.file;
        fs::create_directories(picture.parent_path());
        std::ofstream(picture, std::ios::binary) << c.bytes;
        const std::string caption = std::string(c.title) + " Count";
        const fs::path file =
            MakeTemplate(c.title, caption, [&](templatebuilder::TemplateSpec& s) { s.picture = picture; });
        Viewer viewer(*x, home, {QString::fromStdString(file.string())});
        // A box is a dialog window of the viewer; each is answered as it comes.
        std::set<std::string> boxes;
        const auto answerBoxes = [&] {
            for (const QString& w : viewer.VisibleWindows()) {
                if (x->Tool("xprop", {"-id", w, "_NET_WM_WINDOW_TYPE"}).value_or("").find("_DIALOG") == std::string::npos)
                    continue;
                boxes.insert(w.toStdString());
                Press(w.toStdString(), "Return");
            }
        };
        std::string id;
        EXPECT_TRUE(WaitFor([&] {
            answerBoxes();
            const auto found = x->Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(viewer.Pid()),
                                                   "--name", "^" + Viewer::LiteralPattern(caption) + "$"});
            if (found && !found->empty()) id = found->substr(0, found->find('\n'));
            return !id.empty();
        })) << "the countdown did not show";
        if (id.empty()) continue;
        const auto g = WindowGeometry(*x, id);
        ASSERT_TRUE(g);
        const orv::layout::PanelRect r = PlainLayout(*g).Image;
        const QPoint at(g->x + static_cast<int>(r.Left + r.Width / 2), g->y + static_cast<int>(r.Top + r.Height / 2));
        const QRgb expected = c.refused ? qRgb(255, 0, 0) : qRgb(0, 0, 0);
        QImage shot;
        EXPECT_TRUE(WaitFor([&] {
            answerBoxes();
            shot = x->Screenshot(root / "shot.png");
            return !shot.isNull() && Near(shot.pixel(at), expected);
        })) << "the picture panel is " << (shot.isNull() ? "not seen" : QColor(shot.pixel(at)).name().toStdString());
        EXPECT_LE(boxes.size(), 1u);
        EXPECT_TRUE(viewer.Terminate());
    }
}

TEST_F(ViewerX11Test, TheShippedDemoOpens) {
    const fs::path demo = fs::path(ORV_BUILD_DIR) / "data" / "Templates" / "Demo.QC6";
    ASSERT_TRUE(fs::exists(demo));
    const std::string original = platform::ReadFileBytes(demo);
    Viewer viewer(*x, home, {QString::fromStdString(demo.string())});
    const std::string id = viewer.WaitForWindow("The Next Century");
    ASSERT_FALSE(id.empty());
    // A change is saved in the user's own copy; the shipped file stays as built.
    ASSERT_TRUE(MoveRight(*x, id, 1));
    ASSERT_TRUE(viewer.Terminate());
    EXPECT_EQ(platform::ReadFileBytes(demo), original);
    const fs::path copy = UserData() / "Countdowns" / "Demo.QC6";
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_NE(platform::ReadFileBytes(copy), original);
    EXPECT_EQ(LastOpenTemplate(), copy.string());
}

TEST_F(ViewerX11Test, AfterInstallationTheViewerFindsItsOwnFiles) {
    const fs::path prefix = root / "prefix";
    QProcess install;
    install.start("cmake", {"--install", ORV_BUILD_DIR, "--prefix", QString::fromStdString(prefix.string())});
    ASSERT_TRUE(install.waitForFinished(60000) && install.exitCode() == 0) << install.readAllStandardError().toStdString();
    ASSERT_TRUE(fs::exists(prefix / "bin" / "orvane-viewer"));
    ASSERT_TRUE(fs::exists(prefix / "share" / "orvane-chronelle" / "Templates" / "Demo.QC6"));
    // Started with no file, the installed viewer opens the default template of its program folder.
    Viewer viewer(*x, home, {}, (prefix / "bin" / "orvane-viewer").string());
    EXPECT_FALSE(viewer.WaitForWindow("The Year 2100").empty());
    viewer.Terminate();
}

}  // namespace
