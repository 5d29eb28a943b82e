// The real orvane-screensaver on an Xvfb server of its own: full screen over the primary screen
// and what ends it, the preview picture and the live countdown inside a parent window that the
// test makes (following its size, ending with it), the second full-screen instance, the end on
// SIGTERM, and a viewer and the screen saver at once on two templates.
//
// Whether the program is still running after some input is asked with a double _NET_WM_PING:
// the program answers pings while it handles its X events in order, so two answers mean that
// the input sent before them has been handled.
#include <gtest/gtest.h>

#include <QColor>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>

#include "ExportWatch.h"
#include "TemplateBuilder.h"
#include "X11Session.h"
#include "X11Test.h"
#include "display/LayoutEngine.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "stores/ModJoinsSkins.h"
#include "stores/StatusExport.h"
#include "support/Globals.h"

namespace {

using namespace x11test;

// Colours as the record keeps them (0x00BBGGRR) and as the screen shows them.
constexpr std::int32_t kRed = 0x000000FF, kBlue = 0x00FF0000, kGreen = 0x0000FF00, kYellow = 0x0000FFFF,
                       kCyan = 0x00FFFF00, kGrey = 0x00808080;
const QRgb kRedPixel = qRgb(255, 0, 0), kBluePixel = qRgb(0, 0, 255), kYellowPixel = qRgb(255, 255, 0);
const QRgb kNavyPixel = qRgb(0, 0, 128);
constexpr const char* kParentColour = "ff8000";
const QRgb kParentPixel = qRgb(255, 128, 0);

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

// The screen saver, started on a display with its own home.
class Saver {
public:
    Saver(const XServer& x, const fs::path& home, const QStringList& args, const QString& hostWindow = {})
        : Saver(x, home, args, [&](QProcessEnvironment& env) {
              if (!hostWindow.isEmpty()) env.insert("XSCREENSAVER_WINDOW", hostWindow);
          }) {}
    // Started in `folder` with its environment changed by `adjust`; what it writes on its error
    // output is kept (ErrorOutput) when `keepErrors` is set.
    Saver(const XServer& x, const fs::path& home, const QStringList& args,
          const std::function<void(QProcessEnvironment&)>& adjust, const fs::path& folder = {}, bool keepErrors = false)
        : x_(x) {
        QProcessEnvironment env = HomeEnvironment(x, home);
        adjust(env);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(keepErrors ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
        if (!folder.empty()) process_.setWorkingDirectory(QString::fromStdString(folder.string()));
        process_.start(ORV_SCREENSAVER, args);
        process_.waitForStarted(60000);
    }
    std::string ErrorOutput() { return process_.readAllStandardError().toStdString(); }
    ~Saver() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    qint64 Pid() const { return process_.processId(); }
    // Asks the system afresh: the state of the process is only brought up to date by a wait.
    bool Running() {
        if (process_.state() != QProcess::NotRunning) process_.waitForFinished(0);
        return process_.state() == QProcess::Running;
    }

    // The id of the program's visible top-level window, once it is mapped.
    std::string WaitForWindow() {
        std::string id;
        WaitFor([&] {
            const auto found = x_.Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(Pid()),
                                                   "--classname", "^orvane-screensaver$"});
            if (!found || found->empty()) return Running() ? false : true;
            id = found->substr(0, found->find('\n'));
            return true;
        });
        return id;
    }
    // Waits for the end; true when the program ended normally with status 0.
    bool WaitForExit(int ms = 60000) { return ExitStatus(ms) == 0; }
    // Waits for the end; the program's exit status once it ended normally, nullopt when it still
    // runs or was killed by a signal.
    std::optional<int> ExitStatus(int ms = 60000) {
        const bool ended = process_.state() == QProcess::NotRunning || process_.waitForFinished(ms);
        if (!ended || process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
        return process_.exitCode();
    }
    bool Terminate() {
        process_.terminate();
        return WaitForExit();
    }

private:
    const XServer& x_;
    QProcess process_;
};

// A top-level window of a plain colour made by our small X11 program, which the test sizes and
// destroys.
class ParentWindow {
public:
    ParentWindow(const XServer& x, const char* colour, int left, int top, int width, int height,
                 const QString& title = "Parent") {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(x.Display()));
        process_.setProcessEnvironment(env);
        process_.start(ORV_TEST_WINDOW, {"window", colour, QString::number(left), QString::number(top),
                                         QString::number(width), QString::number(height), title});
        if (process_.waitForStarted() && WaitFor([&] { return process_.canReadLine() || !Read(); }))
            id_ = process_.readLine().trimmed().toStdString();
    }
    ~ParentWindow() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    const std::string& Id() const { return id_; }
    QString IdText() const { return QString::fromStdString(id_); }

    // Resizes the window and waits until the X server has done it.
    bool Resize(int width, int height) {
        process_.write(QString("resize %1 %2\n").arg(width).arg(height).toUtf8());
        return WaitFor([&] { return process_.canReadLine() || !Read(); }) &&
               process_.readLine().trimmed() == "resized";
    }
    bool Destroy() {
        process_.write("destroy\n");
        return process_.waitForFinished(60000);
    }

private:
    bool Read() { return process_.waitForReadyRead(50) || process_.state() == QProcess::Running; }

    QProcess process_;
    std::string id_;
};

class ScreenSaverX11Test : public X11Test {
protected:
    // A template whose panels show plain colours; the viewer last opened it.
    fs::path MakeTemplate(const std::string& title, const std::string& caption,
                          const std::function<void(templatebuilder::TemplateSpec&)>& adjust = {}) {
        templatebuilder::TemplateSpec spec;
        spec.caption = caption;
        spec.statusBar = false;
        spec.customize = [](orv::clsCountdown& c) {
            c.EventImage().setBackColor(kRed);
            c.OrvaneEvent().setBackColor(kBlue);
            c.EventDate().setBackColor(kGreen);
            c.Interval().setBackColor(kYellow);
            c.IntervalCaption().setBackColor(kCyan);
            c.AdvertiserLogo().setVisible(true);
            c.AdvertiserLogo().setBackColor(kGrey);
        };
        return BuildFixtureTemplate(title, spec, adjust);
    }

    void RememberTemplate(const fs::path& file) {
        const fs::path data = home / "data" / "Orvane Chronelle";
        fs::create_directories(data);
        std::ofstream(data / "State.ini", std::ios::binary | std::ios::trunc)
            << "[Orvane]\r\nAppPath=" << (fs::path(ORV_BUILD_DIR) / "data").string()
            << "\r\nLastOpenTemplate=" << file.string() << "\r\n";
    }

    // Where layout 1 puts the panels in an area of that size (pixels).
    static orv::layout::LayoutPlan Plan(int width, int height, bool logo = true) {
        orv::layout::LayoutInput in;
        in.ScaleWidth = width;
        in.ScaleHeight = height;
        in.EventCaptionVisible = in.EventDateVisible = true;
        in.IntervalsLeftVisible.fill(true);
        in.ViewFormat = 1;
        in.IntervalPosition = 1;
        in.AdvertiserLogoVisible = logo;
        return orv::layout::ComputeLayout(in);
    }
    // A point just inside a panel's top left corner: its background, which no text reaches (the
    // centre of a number panel is covered by a digit at some times of day).
    static QPoint Inside(const orv::layout::PanelRect& r, QPoint origin = {}) {
        return origin + QPoint(static_cast<int>(r.Left) + 3, static_cast<int>(r.Top) + 3);
    }
    static QPoint Centre(const orv::layout::PanelRect& r, QPoint origin = {}) {
        return origin + QPoint(static_cast<int>(r.Left + r.Width / 2), static_cast<int>(r.Top + r.Height / 2));
    }

    // Waits until every point shows its colour on the screen.
    bool WaitForPixels(const std::vector<std::pair<QPoint, QRgb>>& points, QImage* last = nullptr) {
        QImage shot;
        const bool ok = WaitFor([&] {
            shot = x->Screenshot(root / "shot.png");
            if (shot.isNull()) return false;
            for (const auto& [at, colour] : points)
                if (!Near(shot.pixel(at), colour)) return false;
            return true;
        });
        if (last) *last = shot;
        return ok;
    }
    bool WaitForPixelNot(QPoint at, QRgb colour) {
        return WaitFor([&] {
            const QImage shot = x->Screenshot(root / "shot.png");
            return !shot.isNull() && !Near(shot.pixel(at), colour);
        });
    }

    // True when the program has handled every X event sent to it so far and is still there.
    bool AnswersPings(const std::string& window) { return x11test::AnswersPings(*x, window); }
    // The window that a program made inside `parent`, once there is one; its id, or empty.
    std::string ChildWindow(const std::string& parent) {
        std::string id;
        WaitFor([&] {
            const auto out = x->Tool("xwininfo", {"-children", "-id", QString::fromStdString(parent)});
            if (!out) return false;
            // The children's lines follow the count: "     0x1a00003 (has no name): () ...".
            const auto children = out->find("child");
            if (children == std::string::npos) return false;
            const auto at = out->find("0x", out->find('\n', children));
            if (at == std::string::npos) return false;
            id = std::to_string(std::stoul(out->substr(at, out->find(' ', at) - at), nullptr, 16));
            return true;
        });
        return id;
    }
    bool Tool(const QStringList& args) { return x->Tool("xdotool", args).has_value(); }
    // The program's visible top-level windows (not the ones it draws inside another window).
    QStringList TopLevels(qint64 pid) {
        const auto out = x->Tool(ORV_TEST_WINDOW, {"toplevels", QString::number(pid)});
        return out ? QString::fromStdString(*out).split('\n', Qt::SkipEmptyParts) : QStringList{};
    }
    bool Above(const QString& upper, const QString& lower) {
        return x->Tool(ORV_TEST_WINDOW, {"above", upper, lower}).has_value();
    }
    // Answers the box `id` with Enter.
    bool AnswerBox(const QString& id) { return Focus(*x, id.toStdString()) && Tool({"key", "Return"}); }
    // Waits for the program's first top-level window; empty when it ended or none came.
    QString WaitForTopLevel(Saver& saver, const QStringList& besides = {}) {
        QString found;
        WaitFor([&] {
            for (const QString& id : TopLevels(saver.Pid()))
                if (!besides.contains(id)) found = id;
            return !found.isEmpty() || !saver.Running();
        });
        return found;
    }
    bool MoveTo(QPoint p) { return Tool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}); }
    bool ClickAt(QPoint p) { return MoveTo(p) && Tool({"click", "1"}); }

};

TEST_F(ScreenSaverX11Test, FullScreenCoversThePrimaryScreenAboveOtherWindowsUntilAKey) {
    RememberTemplate(MakeTemplate("Full", "Full Screen"));
    ParentWindow other(*x, kParentColour, 0, 0, 700, 500, "Other");
    ASSERT_FALSE(other.Id().empty());
    ASSERT_TRUE(WaitForPixels({{QPoint(350, 250), kParentPixel}}));

    Saver saver(*x, home, {"/s"});
    const std::string id = saver.WaitForWindow();
    ASSERT_FALSE(id.empty()) << "no full-screen window";
    const auto g = WindowGeometry(*x, id);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->x, 0);
    EXPECT_EQ(g->y, 0);
    EXPECT_EQ(g->width, 1024);
    EXPECT_EQ(g->height, 768);
    const auto plan = Plan(1024, 768);
    QImage shot;
    EXPECT_TRUE(WaitForPixels({{Inside(plan.Image), kRedPixel},
                               {Inside(*plan.EventCaption), kBluePixel},
                               {Inside(*plan.IntervalsLeft[5]), kYellowPixel}},
                              &shot))
        << "the countdown is not on top";
    EXPECT_FALSE(Near(shot.pixel(350, 250), kParentPixel)) << "the other window shows through";

    ASSERT_TRUE(Tool({"key", "a"}));
    EXPECT_TRUE(saver.WaitForExit());
}

TEST_F(ScreenSaverX11Test, AClickOnAUnitCaptionOrTheLogoKeepsItAClickOnTheNumbersEndsIt) {
    RememberTemplate(MakeTemplate("Clicks", "Clicks"));
    Saver saver(*x, home, {"/s"});
    const std::string id = saver.WaitForWindow();
    ASSERT_FALSE(id.empty());
    const auto plan = Plan(1024, 768);
    ASSERT_TRUE(WaitForPixels({{Inside(*plan.IntervalsLeft[0]), kYellowPixel}}));

    ASSERT_TRUE(ClickAt(Centre(*plan.IntervalCaption[2])));
    EXPECT_TRUE(AnswersPings(id)) << "a click on the unit caption ended it";
    ASSERT_TRUE(ClickAt(Centre(plan.AdvertiserLogo)));
    EXPECT_TRUE(AnswersPings(id)) << "a click on the logo ended it";
    EXPECT_TRUE(saver.Running());

    ASSERT_TRUE(ClickAt(Centre(*plan.IntervalsLeft[2])));
    EXPECT_TRUE(saver.WaitForExit());
}

TEST_F(ScreenSaverX11Test, TwentyOneMovesOverTheNumbersKeepItAndOneMoreEndsIt) {
    RememberTemplate(MakeTemplate("Moves", "Moves"));
    const auto plan = Plan(1024, 768);
    const orv::layout::PanelRect minutes = *plan.IntervalsLeft[4];
    const QPoint start = Centre(minutes);
    // The pointer already stands over the numbers when the window appears: that is no move.
    ASSERT_TRUE(MoveTo(start));
    Saver saver(*x, home, {"/s"});
    const std::string id = saver.WaitForWindow();
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(WaitForPixels({{Inside(minutes), kYellowPixel}}));
    ASSERT_TRUE(AnswersPings(id));

    // One move at a time, each handled before the next is made: moves that come faster than the
    // program reads them reach it as fewer moves (the X server merges the pointer motions still
    // queued for a client).
    for (int i = 1; i <= 21; ++i) {
        ASSERT_TRUE(MoveTo(start + QPoint(i % 2 == 0 ? i : -i, 0)));
        ASSERT_TRUE(AnswersPings(id)) << "move " << i << " ended it";
    }
    EXPECT_TRUE(saver.Running());

    ASSERT_TRUE(MoveTo(start + QPoint(0, 2)));
    EXPECT_TRUE(saver.WaitForExit());
}

TEST_F(ScreenSaverX11Test, TheSecondFullScreenInstanceEndsAtOnceUnlessASettingsDialogIsOpen) {
    RememberTemplate(MakeTemplate("Twice", "Twice"));
    Saver first(*x, home, {"/s"});
    const std::string id = first.WaitForWindow();
    ASSERT_FALSE(id.empty());
    {
        Saver second(*x, home, {"/s"});
        EXPECT_TRUE(second.WaitForExit());
    }
    {
        ParentWindow dialog(*x, kParentColour, 10, 10, 200, 100, "Display Properties");
        ASSERT_FALSE(dialog.Id().empty());
        Saver second(*x, home, {"/s"});
        EXPECT_FALSE(second.WaitForWindow().empty()) << "beside the settings dialog a second one runs";
    }
    // A screen-saver host ends it with SIGTERM: quietly, status 0.
    EXPECT_TRUE(first.Terminate());
}

TEST_F(ScreenSaverX11Test, ThePreviewDrawsItsPictureInsideTheParentFollowsItsSizeAndEndsWithIt) {
    RememberTemplate(MakeTemplate("Preview", "Preview"));
    const QPoint origin(100, 100);
    ParentWindow parent(*x, kParentColour, origin.x(), origin.y(), 300, 200);
    ASSERT_FALSE(parent.Id().empty());
    ASSERT_TRUE(WaitForPixels({{origin + QPoint(250, 150), kParentPixel}}));

    Saver saver(*x, home, {"/p", parent.IdText()});
    // The picture's title band along the top, the preview's own background beside the picture.
    EXPECT_TRUE(WaitForPixels({{origin + QPoint(140, 6), kNavyPixel}}));
    EXPECT_TRUE(WaitForPixelNot(origin + QPoint(250, 150), kParentPixel)) << "the preview does not fill the parent";

    ASSERT_TRUE(parent.Resize(450, 320));
    EXPECT_TRUE(WaitForPixelNot(origin + QPoint(430, 300), kParentPixel)) << "the preview did not follow the parent";

    // The program looks at the host's window at every poll, and ends at the first that finds it
    // gone; the wait is the suite's limit, which only stops a program that never ends.
    ASSERT_TRUE(parent.Destroy());
    EXPECT_TRUE(saver.WaitForExit());
}

class HostWindowTest : public ScreenSaverX11Test, public ::testing::WithParamInterface<bool> {};

TEST_P(HostWindowTest, TheCountdownFillsTheHostsWindowFollowsItsSizeIgnoresInputAndEndsWithIt) {
    const bool byVariable = GetParam();
    RememberTemplate(MakeTemplate("Host", "Host"));
    const QPoint origin(50, 60);
    ParentWindow parent(*x, kParentColour, origin.x(), origin.y(), 400, 300);
    ASSERT_FALSE(parent.Id().empty());
    ASSERT_TRUE(WaitForPixels({{origin + QPoint(200, 150), kParentPixel}}));

    Saver saver(*x, home, byVariable ? QStringList{"-root"} : QStringList{"-window-id", "0x" + QString::number(std::stoul(parent.Id()), 16)},
                byVariable ? parent.IdText() : QString());
    auto plan = Plan(400, 300);
    EXPECT_TRUE(WaitForPixels({{Inside(plan.Image, origin), kRedPixel},
                               {Inside(*plan.EventCaption, origin), kBluePixel},
                               {Inside(*plan.IntervalsLeft[5], origin), kYellowPixel}}));

    // Input is the host's business: the program has handled each input, one at a time, and is
    // still there.
    const std::string inside = ChildWindow(parent.Id());
    ASSERT_FALSE(inside.empty()) << "no window of the program inside the host's";
    ASSERT_TRUE(ClickAt(Centre(*plan.IntervalsLeft[1], origin)));
    EXPECT_TRUE(AnswersPings(inside)) << "a click ended it";
    ASSERT_TRUE(Tool({"key", "a"}));
    EXPECT_TRUE(AnswersPings(inside)) << "a key ended it";
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(MoveTo(Centre(plan.Image, origin) + QPoint(i - 15, 0)));
        ASSERT_TRUE(AnswersPings(inside)) << "move " << i + 1 << " ended it";
    }
    EXPECT_TRUE(saver.Running());

    ASSERT_TRUE(parent.Resize(640, 480));
    plan = Plan(640, 480);
    EXPECT_TRUE(WaitForPixels({{Inside(plan.Image, origin), kRedPixel},
                               {Inside(*plan.EventCaption, origin), kBluePixel},
                               {Inside(*plan.IntervalsLeft[5], origin), kYellowPixel}}))
        << "the countdown did not follow the window's size";

    // The program looks at the host's window at every poll, and ends at the first that finds it
    // gone; the wait is the suite's limit, which only stops a program that never ends.
    ASSERT_TRUE(parent.Destroy());
    EXPECT_TRUE(saver.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(Forms, HostWindowTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Variable" : "WindowId"); });

// XScreenSaver's own settings and hack descriptions write the host's options with two dashes.
TEST_F(ScreenSaverX11Test, TwoDashedRootShowsTheCountdownFullScreen) {
    RememberTemplate(MakeTemplate("Dashes", "Dashes"));
    Saver saver(*x, home, {"--root"});
    const std::string id = saver.WaitForWindow();
    ASSERT_FALSE(id.empty()) << "--root showed nothing";
    const auto g = WindowGeometry(*x, id);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 1024);
    EXPECT_EQ(g->height, 768);
    EXPECT_TRUE(WaitForPixels({{Inside(Plan(1024, 768).Image), kRedPixel}}));
    EXPECT_TRUE(saver.Terminate());
}

TEST_F(ScreenSaverX11Test, TwoDashedWindowIdDrawsTheCountdownInsideThatWindow) {
    RememberTemplate(MakeTemplate("Dashes", "Dashes"));
    const QPoint origin(50, 60);
    ParentWindow parent(*x, kParentColour, origin.x(), origin.y(), 400, 300);
    ASSERT_FALSE(parent.Id().empty());
    ASSERT_TRUE(WaitForPixels({{origin + QPoint(200, 150), kParentPixel}}));
    Saver saver(*x, home, {"--window-id", parent.IdText()});
    const auto plan = Plan(400, 300);
    EXPECT_TRUE(WaitForPixels({{Inside(plan.Image, origin), kRedPixel}, {Inside(*plan.EventCaption, origin), kBluePixel}}))
        << "nothing drawn in the window";
    EXPECT_TRUE(saver.Running());
    EXPECT_TRUE(saver.Terminate());
}

TEST_F(ScreenSaverX11Test, AViewerAndTheScreenSaverAtOnceLeaveTheViewersTemplateWithItsOwnMembers) {
    const auto [alpha, beta, alphaPicture, betaPicture] = TemplatesSharingMemberNames(
        root, [&](const std::string& title, const std::string& caption, const SpecAdjust& adjust) {
            return MakeTemplate(title, caption, adjust);
        });
    RememberTemplate(alpha);
    Viewer viewer(*x, home, {QString::fromStdString(alpha.string())});
    const std::string v = viewer.WaitForWindow("Alpha Count");
    ASSERT_FALSE(v.empty());

    // The screen saver shows the other countdown while the viewer runs.
    RememberTemplate(beta);
    Saver saver(*x, home, {"/s"});
    ASSERT_FALSE(saver.WaitForWindow().empty());
    EXPECT_TRUE(saver.Terminate());

    // The viewer's countdown changed (it moved), so closing it saves.
    ASSERT_TRUE(MoveRight(*x, v, 3));
    ASSERT_TRUE(viewer.Terminate());

    // The viewer's template holds the viewer's own members.
    const fs::path scratch = root / "unpacked";
    fs::create_directories(scratch / "Temp");
    orv::gsAppDataPath = scratch.string();
    ASSERT_TRUE(orv::ModJoinsSkins::SplitTemplateFile(alpha.string(), false));
    EXPECT_EQ(platform::ReadFileBytes(scratch / "Temp" / "Picture.png"), platform::ReadFileBytes(alphaPicture));
    orv::clsCountdown c;
    c.setDatabaseLocation((scratch / "Temp").string());
    c.setCountdownFileName("Countdown.QCD");
    c.Refresh();
    EXPECT_EQ(c.OrvaneEvent().Caption(), "Alpha Count");
    orv::gsAppDataPath.clear();
    // No private working folder is left behind.
    for (const auto& entry : fs::directory_iterator(home / "data" / "Orvane Chronelle"))
        EXPECT_FALSE(entry.path().filename().string().starts_with("Temp-")) << entry.path();
}

// ---- one writer per status export file --------------------------------------------------

// The caption (the first field of the row after the header) of the export's next version;
// nullopt when none is written within `deadline`.
std::optional<std::string> NextCaption(ExportWatch& watch, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        const auto version = watch.Next(std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
        if (!version) break;
        const std::string& bytes = version->bytes;
        const auto row = bytes.find("\r\n");
        if (row == std::string::npos) continue;
        return bytes.substr(row + 2, bytes.find(',', row) - row - 2);
    }
    return std::nullopt;
}
// Waits for a version with this caption; false when none comes within `deadline`.
bool WaitForCaption(ExportWatch& watch, const std::string& caption, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now())
        if (NextCaption(watch, std::chrono::duration_cast<std::chrono::milliseconds>(end - now)) == caption) return true;
    return false;
}

// Programs that show templates whose status export writes one file.
class ExportWriterTest : public ScreenSaverX11Test {
protected:
    // A template that exports to exportFile; `adjust` changes its countdown further.
    fs::path MakeExportingTemplate(const std::string& title, const std::string& caption,
                                   const std::function<void(orv::clsCountdown&)>& adjust = {}) {
        const std::string path = exportFile.string();
        return MakeTemplate(title, caption, [path, adjust](templatebuilder::TemplateSpec& s) {
            auto customize = s.customize;
            s.customize = [customize, path, adjust](orv::clsCountdown& c) {
                customize(c);
                c.Counter().setSaveToFile(true);
                c.Counter().setSaveFileName(path);
                c.Counter().setSaveFormat("5");  // a header line, then the caption and the time left
                if (adjust) adjust(c);
            };
        });
    }
    fs::path DataFolder() const { return home / "data" / "Orvane Chronelle"; }
    std::vector<std::string> LocksLeft() const {
        std::vector<std::string> locks;
        for (const auto& entry : fs::directory_iterator(DataFolder()))
            if (entry.path().filename().string().starts_with("Export-")) locks.push_back(entry.path().string());
        return locks;
    }

    fs::path exportFile = root / "status.csv";
};

// Two programs show one template whose status export is on, under a window manager: the
// viewer, then the screen saver or a second viewer; the template counts to a date, or it is a
// timer that waits for Start in both (a waiting timer writes what it shows as well). The template
// is replaced by one with another caption once the first program has opened it, so the export
// tells which program wrote it: the file keeps the first program's countdown while both run, and
// shows the second's once the first has ended. Neither leaves its lock behind.
enum class SecondProgram { ScreenSaver, Viewer };
struct WriterCase {
    const char* name;
    SecondProgram second;
    bool waitingTimer;
};

class OneExportWriterTest : public ExportWriterTest, public ::testing::WithParamInterface<WriterCase> {};

TEST_P(OneExportWriterTest, TheFirstProgramKeepsTheFileTheSecondTakesItOverAtItsEnd) {
    WindowManager wm(*x, root / "wm-home");
    if (!wm.Running()) GTEST_SKIP() << "openbox could not be started";
    std::function<void(orv::clsCountdown&)> kind;
    if (GetParam().waitingTimer) {
        kind = [](orv::clsCountdown& c) {
            c.setMode(2);
            c.setTimerString("=0d0h5n0s");
        };
    }
    const fs::path shared = MakeExportingTemplate("Shared", "First Count", kind);
    const fs::path replacement = MakeExportingTemplate("Replacement", "Second Count", kind);
    RememberTemplate(shared);
    ASSERT_TRUE(orv::ExportPathAllowance(DataFolder() / "State.ini").Allow(exportFile.string()));
    ExportWatch watch(exportFile);

    auto first = std::make_unique<Viewer>(*x, home, QStringList{QString::fromStdString(shared.string())});
    ASSERT_FALSE(first->WaitForWindow("First Count").empty());
    ASSERT_TRUE(WaitForCaption(watch, "First Count", 60s)) << "the first program does not export";
    fs::copy_file(replacement, shared, fs::copy_options::overwrite_existing);

    std::unique_ptr<Saver> saver;
    std::unique_ptr<Viewer> viewer;
    if (GetParam().second == SecondProgram::ScreenSaver) {
        saver = std::make_unique<Saver>(*x, home, QStringList{"/s"});
        ASSERT_FALSE(saver->WaitForWindow().empty());
    } else {
        viewer = std::make_unique<Viewer>(*x, home, QStringList{QString::fromStdString(shared.string())});
        ASSERT_FALSE(viewer->WaitForWindow("Second Count").empty());
    }
    // Both tick once a second: over the next writes, the second program has ticked too.
    for (int i = 0; i < 5; ++i) {
        const auto caption = NextCaption(watch, 30s);
        ASSERT_TRUE(caption) << "the export stopped";
        EXPECT_EQ(*caption, "First Count") << "the second program wrote the file while the first runs";
    }

    ASSERT_TRUE(first->Terminate());
    first.reset();
    EXPECT_TRUE(WaitForCaption(watch, "Second Count", 60s)) << "the second program did not take the file over";
    EXPECT_TRUE(saver ? saver->Terminate() : viewer->Terminate());
    EXPECT_EQ(LocksLeft(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Programs, OneExportWriterTest,
                         ::testing::Values(WriterCase{"ScreenSaver", SecondProgram::ScreenSaver, false},
                                           WriterCase{"Viewer", SecondProgram::Viewer, false},
                                           WriterCase{"ScreenSaverOnAWaitingTimer", SecondProgram::ScreenSaver, true},
                                           WriterCase{"ViewerOnAWaitingTimer", SecondProgram::Viewer, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A program that stops writing the file while it still runs gives it back at that tick: the
// screen saver counts down only, to an event a few seconds after it shows; past the event its
// window freezes and its ticks stop, and a viewer showing another countdown that exports to the
// same file takes the file over while the screen saver still runs.
TEST_F(ExportWriterTest, TheScreenSaverPastItsEndGivesTheFileToAViewer) {
    constexpr std::int64_t kLead = 15;  // seconds from the start to the event (a slow sanitizer build too)
    const platform::Date event = platform::Date::FromSeconds(platform::Now().Seconds() + kLead);
    RememberTemplate(MakeExportingTemplate("Ending", "Saver Count", [event](orv::clsCountdown& c) {
        c.Counter().setEventDate(event);
        c.Counter().setCountDirection(1);
    }));
    const fs::path viewed = MakeExportingTemplate("Viewed", "Viewer Count");
    ASSERT_TRUE(orv::ExportPathAllowance(DataFolder() / "State.ini").Allow(exportFile.string()));
    ExportWatch watch(exportFile);

    Saver saver(*x, home, {"/s"});
    ASSERT_FALSE(saver.WaitForWindow().empty());
    const auto untilAfterTheEvent =
        std::chrono::seconds(std::max<std::int64_t>(0, event.Seconds() + 3 - platform::Now().Seconds()));
    if (!WaitForCaption(watch, "Saver Count", untilAfterTheEvent))
        GTEST_SKIP() << "the program took longer than the countdown to show: it never wrote";
    Viewer viewer(*x, home, {QString::fromStdString(viewed.string())});
    ASSERT_FALSE(viewer.WaitForWindow("Viewer Count").empty());
    EXPECT_TRUE(WaitForCaption(watch, "Viewer Count", 60s)) << "the screen saver past its end kept the file";
    EXPECT_GE(platform::Now().Seconds(), event.Seconds());
    EXPECT_TRUE(saver.Running());
    EXPECT_TRUE(saver.Terminate());
    EXPECT_TRUE(viewer.Terminate());
    EXPECT_EQ(LocksLeft(), std::vector<std::string>{});
}

// ---- a message list without a usable message -------------------------------------------

struct NoMessageList {
    const char* name;
    std::string contents;
    int readingBoxes;  // what the reading of the list reports: 0 or 1
};

// The countdown's picture is a message list with no message to show: the screen saver shows its
// countdown, with at most the one box of the list's reading, and its tick shows none after it.
class NoMessageListTest : public ScreenSaverX11Test, public ::testing::WithParamInterface<NoMessageList> {
protected:
    fs::path MakeListTemplate() {
        const fs::path list = root / "lists" / (std::string(GetParam().name) + ".qmf");
        fs::create_directories(list.parent_path());
        std::ofstream(list, std::ios::binary) << GetParam().contents;
        return MakeTemplate(GetParam().name, "Messages", [&](templatebuilder::TemplateSpec& s) { s.picture = list; });
    }
    // Waits until the seconds panel (at `panel` on the screen) has shown three different pictures:
    // the program has ticked at least twice since the first one. False when it stopped showing
    // new seconds (a box holds its tick) or `stop` says so.
    bool WaitForTwoTicks(const QRect& panel, const std::function<bool()>& stop) {
        std::vector<QImage> seen;
        return WaitFor(
                   [&] {
                       if (stop()) return true;
                       const QImage shot = x->Screenshot(root / "shot.png");
                       if (shot.isNull()) return false;
                       const QImage seconds = shot.copy(panel);
                       if (seen.empty() || seconds != seen.back()) seen.push_back(seconds);
                       return seen.size() >= 3;
                   },
                   30s) &&
               seen.size() >= 3;
    }
};

TEST_P(NoMessageListTest, FullScreenTheCountdownShowsWithAtMostOneBox) {
    RememberTemplate(MakeListTemplate());
    Saver saver(*x, home, {"/s"});
    // Every window of the program but the full-screen one is a box: each is answered and counted.
    QString full;
    QStringList boxes;
    const auto look = [&] {
        for (const QString& id : TopLevels(saver.Pid())) {
            if (id == full || boxes.contains(id)) continue;
            const auto g = WindowGeometry(*x, id.toStdString());
            if (g && g->width == 1024 && g->height == 768) {
                full = id;
            } else if (g) {
                boxes << id;
                AnswerBox(id);
            }
        }
    };
    WaitFor([&] {
        look();
        return !full.isEmpty() || !saver.Running() || boxes.size() > GetParam().readingBoxes;
    });
    ASSERT_LE(boxes.size(), GetParam().readingBoxes) << "more boxes than the reading's";
    ASSERT_FALSE(full.isEmpty()) << "no full-screen countdown";
    const auto plan = Plan(1024, 768);
    EXPECT_TRUE(WaitForPixels({{Inside(*plan.EventCaption), kBluePixel}})) << "the countdown does not show";
    const auto& seconds = *plan.IntervalsLeft[5];
    const QRect panel(static_cast<int>(seconds.Left), static_cast<int>(seconds.Top), static_cast<int>(seconds.Width),
                      static_cast<int>(seconds.Height));
    const int before = static_cast<int>(boxes.size());
    EXPECT_TRUE(WaitForTwoTicks(panel, [&] {
        look();
        return boxes.size() > before;
    })) << "the countdown stopped ticking";
    look();
    EXPECT_EQ(boxes.size(), GetParam().readingBoxes) << "boxes: " << boxes.join(' ').toStdString();
    EXPECT_TRUE(saver.Running());
    EXPECT_TRUE(saver.Terminate());
}

// Inside a host's window a box is a line on the error output: at most one, however long it runs.
TEST_P(NoMessageListTest, InsideAHostsWindowAtMostOneReport) {
    RememberTemplate(MakeListTemplate());
    const QPoint origin(50, 60);
    ParentWindow parent(*x, kParentColour, origin.x(), origin.y(), 400, 300);
    ASSERT_FALSE(parent.Id().empty());
    Saver saver(*x, home, {"-window-id", parent.IdText()}, [](QProcessEnvironment&) {}, {}, true);
    const auto plan = Plan(400, 300);
    ASSERT_TRUE(WaitForPixels({{Inside(*plan.EventCaption, origin), kBluePixel}})) << "the countdown does not show";
    const auto& seconds = *plan.IntervalsLeft[5];
    const QRect panel(origin.x() + static_cast<int>(seconds.Left), origin.y() + static_cast<int>(seconds.Top),
                      static_cast<int>(seconds.Width), static_cast<int>(seconds.Height));
    EXPECT_TRUE(WaitForTwoTicks(panel, [] { return false; })) << "the countdown stopped ticking";
    EXPECT_TRUE(saver.Terminate());
    const std::string errors = saver.ErrorOutput();
    std::size_t reports = 0;
    for (std::size_t at = errors.find("orvane-screensaver: "); at != std::string::npos;
         at = errors.find("orvane-screensaver: ", at + 1))
        ++reports;
    EXPECT_EQ(reports, static_cast<std::size_t>(GetParam().readingBoxes)) << errors;
}

INSTANTIATE_TEST_SUITE_P(Lists, NoMessageListTest,
                         // A list of no bytes is no part of the template: nothing is read, the
                         // picture shows as missing.
                         ::testing::Values(NoMessageList{"Empty", "", 0},
                                           NoMessageList{"NoSlash", "no minutes here\r\n\r\nnor here\r\n", 0},
                                           NoMessageList{"MinutesNoNumber", "abc/Text\r\n", 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- starting anywhere, the demo, and the alarm --------------------------------------------

// With no per-user data folder the program says so once, where a message can be seen, and ends
// with a failure status; it writes nothing (not into the folder it was started in, not into /Temp).
class NoDataFolderTest : public ScreenSaverX11Test, public ::testing::WithParamInterface<bool> {};

TEST_P(NoDataFolderTest, SaysSoOnceEndsAndWritesNothing) {
    const bool hosted = GetParam();
    const fs::path folder = root / "started-here";
    fs::create_directories(folder);
    const bool rootTempBefore = fs::exists("/Temp");
    ParentWindow parent(*x, kParentColour, 0, 0, 300, 200);
    ASSERT_FALSE(parent.Id().empty());
    const auto noData = [](QProcessEnvironment& env) {
        env.remove("HOME");
        env.remove("XDG_DATA_HOME");
    };
    Saver saver(*x, home, hosted ? QStringList{"-window-id", parent.IdText()} : QStringList{"/s"}, noData, folder,
                true);
    if (hosted) {
        EXPECT_EQ(saver.ExitStatus(), 1) << "the program did not end with a failure";
        const std::string errors = saver.ErrorOutput();
        EXPECT_NE(errors.find("per-user data folder"), std::string::npos) << errors;
        std::size_t messages = 0;
        for (std::size_t at = errors.find("orvane-screensaver: "); at != std::string::npos;
             at = errors.find("orvane-screensaver: ", at + 1))
            ++messages;
        EXPECT_EQ(messages, 1u) << errors;
    } else {
        const QString box = WaitForTopLevel(saver);
        ASSERT_FALSE(box.isEmpty()) << "no message";
        ASSERT_TRUE(AnswerBox(box));
        // After the one message the program ends, with no other window.
        QString other;
        WaitFor([&] {
            for (const QString& id : TopLevels(saver.Pid()))
                if (id != box) other = id;
            return !other.isEmpty() || !saver.Running();
        });
        EXPECT_TRUE(other.isEmpty()) << "a second window came after the message";
        EXPECT_EQ(saver.ExitStatus(), 1) << "the program did not end with a failure";
    }
    EXPECT_TRUE(fs::is_empty(folder)) << "the program wrote into the folder it was started in";
    EXPECT_EQ(fs::exists("/Temp"), rootTempBefore) << "the program made /Temp";
}

INSTANTIATE_TEST_SUITE_P(Forms, NoDataFolderTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "HostWindow" : "FullScreen"); });

// A new user's home (the viewer never ran): the demo countdown of the program's own folder.
TEST_F(ScreenSaverX11Test, AFreshHomeShowsTheDemoCountdownInsideAHostsWindow) {
    const QPoint origin(40, 40);
    ParentWindow parent(*x, kParentColour, origin.x(), origin.y(), 400, 300);
    ASSERT_FALSE(parent.Id().empty());
    ASSERT_TRUE(WaitForPixels({{origin + QPoint(200, 150), kParentPixel}}));
    Saver saver(*x, home, {"-root"}, parent.IdText());
    EXPECT_TRUE(WaitForPixelNot(origin + QPoint(200, 150), kParentPixel)) << "no countdown in the host's window";
    EXPECT_TRUE(saver.Running());
    EXPECT_TRUE(TopLevels(saver.Pid()).isEmpty()) << "a box or window of its own came up under the host";
    EXPECT_TRUE(saver.Terminate());
}

TEST_F(ScreenSaverX11Test, AFreshHomeShowsTheDemoNoteThenTheDemoCountdownFullScreen) {
    Saver saver(*x, home, {"/s"});
    const QString note = WaitForTopLevel(saver);
    ASSERT_FALSE(note.isEmpty()) << "no demo note";
    ASSERT_TRUE(AnswerBox(note));
    // The full-screen window: the program's window that is not the note (which may not have
    // gone yet).
    const std::string id = WaitForTopLevel(saver, {note}).toStdString();
    ASSERT_FALSE(id.empty()) << "no full-screen window after the note";
    const auto g = WindowGeometry(*x, id);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 1024);
    EXPECT_EQ(x->Tool("xdotool", {"getwindowname", QString::fromStdString(id)}).value_or(""), "Orvane Chronelle [Demo]");
    EXPECT_TRUE(saver.Terminate());
}

// A countdown that reaches its event (and rings) a few seconds after the program shows it.
class AlarmTest : public ScreenSaverX11Test {
protected:
    static constexpr std::int64_t kLead = 15;  // seconds from the start to the event (a slow sanitizer build too)

    void RememberEventAhead() {
        event = platform::Date::FromSeconds(platform::Now().Seconds() + kLead);
        RememberTemplate(MakeTemplate("Alarm", "Alarm", [this](templatebuilder::TemplateSpec& s) {
            s.eventDate = event;
            auto customize = s.customize;
            s.customize = [customize](orv::clsCountdown& c) {
                customize(c);
                c.Counter().setCountDirection(1);
                c.Counter().setAlarmSound(true);
            };
        }));
    }
    // Time left until a few seconds after the event.
    std::chrono::milliseconds UntilAfterTheEvent() const {
        return std::chrono::seconds(std::max<std::int64_t>(0, event.Seconds() + 3 - platform::Now().Seconds()));
    }
    bool EventAhead() const { return platform::Now().Seconds() < event.Seconds(); }

    platform::Date event;
};

TEST_F(AlarmTest, InsideAHostsWindowTheAlarmOpensNoWindowOfItsOwn) {
    RememberEventAhead();
    const QPoint origin(50, 60);
    ParentWindow parent(*x, kParentColour, origin.x(), origin.y(), 400, 300);
    ASSERT_FALSE(parent.Id().empty());
    Saver saver(*x, home, {"-window-id", parent.IdText()});
    ASSERT_TRUE(WaitForPixels({{Inside(Plan(400, 300).Image, origin), kRedPixel}}));
    if (!EventAhead()) GTEST_SKIP() << "the program took longer than the countdown to show";
    QString opened;
    WaitFor(
        [&] {
            const QStringList windows = TopLevels(saver.Pid());
            if (!windows.isEmpty()) opened = windows.front();
            return !opened.isEmpty() || !saver.Running();
        },
        UntilAfterTheEvent());
    EXPECT_TRUE(opened.isEmpty()) << "the alarm opened a window outside the host's window";
    EXPECT_TRUE(saver.Running());
    EXPECT_TRUE(saver.Terminate());
}

// Full screen, the alarm opens above the full-screen window, with a window manager and without.
class FullScreenAlarmTest : public AlarmTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullScreenAlarmTest, TheAlarmOpensAboveTheFullScreenWindow) {
    std::unique_ptr<WindowManager> wm;
    if (GetParam()) {
        wm = std::make_unique<WindowManager>(*x, root / "wm-home");
        if (!wm->Running()) GTEST_SKIP() << "openbox could not be started";
    }
    RememberEventAhead();
    Saver saver(*x, home, {"/s"});
    const std::string full = saver.WaitForWindow();
    ASSERT_FALSE(full.empty());
    if (!EventAhead()) GTEST_SKIP() << "the program took longer than the countdown to show";
    const QString alarm = WaitForTopLevel(saver, {QString::fromStdString(full)});
    ASSERT_FALSE(alarm.isEmpty()) << "no alarm window";
    EXPECT_TRUE(WaitFor([&] { return Above(alarm, QString::fromStdString(full)); }))
        << "the alarm window is behind the full-screen window";
    // It stays there once the program and the window manager have handled everything.
    ASSERT_TRUE(AnswersPings(full));
    EXPECT_TRUE(Above(alarm, QString::fromStdString(full)));
    EXPECT_TRUE(saver.Terminate());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FullScreenAlarmTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Openbox" : "None"); });

// Counting down only, stopped before its event (a laptop closed: the process gets no time) and
// continued after the event's second is over: the first tick after rings, and the alarm opens
// above the full-screen window.
TEST_F(AlarmTest, StoppedAcrossTheEventItRingsWhenContinued) {
    RememberEventAhead();
    Saver saver(*x, home, {"/s"});
    const std::string full = saver.WaitForWindow();
    ASSERT_FALSE(full.empty());
    ASSERT_TRUE(AnswersPings(full));
    if (!EventAhead()) GTEST_SKIP() << "the program took longer than the countdown to show";
    ASSERT_EQ(::kill(static_cast<pid_t>(saver.Pid()), SIGSTOP), 0);
    const bool rangBefore = TopLevels(saver.Pid()).size() > 1;
    // Until two seconds after the event on the wall clock the program reads.
    ASSERT_TRUE(WaitFor([&] { return platform::Now().Seconds() >= event.Seconds() + 2; },
                        UntilAfterTheEvent() + std::chrono::seconds(5)));
    ASSERT_EQ(::kill(static_cast<pid_t>(saver.Pid()), SIGCONT), 0);
    if (rangBefore) GTEST_SKIP() << "the alarm rang before the program was stopped";
    const QString alarm = WaitForTopLevel(saver, {QString::fromStdString(full)});
    EXPECT_FALSE(alarm.isEmpty()) << "no alarm after the program was continued past its event";
    EXPECT_TRUE(saver.Running());
    EXPECT_TRUE(saver.Terminate());
}

// A countdown in timer mode whose timer was never started (all zeros), kept to a date long past:
// as in the viewer, a timer counts only once it is started, and nothing starts it here, so no
// alarm opens, neither in the load's own tick nor in the ticks after it.
class NeverStartedTimerTest : public ScreenSaverX11Test, public ::testing::WithParamInterface<bool> {};

TEST_P(NeverStartedTimerTest, OpensNoAlarm) {
    std::unique_ptr<WindowManager> wm;
    if (GetParam()) {
        wm = std::make_unique<WindowManager>(*x, root / "wm-home");
        if (!wm->Running()) GTEST_SKIP() << "openbox could not be started";
    }
    RememberTemplate(MakeTemplate("Timer", "Timer", [](templatebuilder::TemplateSpec& s) {
        s.mode = 2;
        s.eventDate = platform::Date::FromParts(2001, 1, 1);
        auto customize = s.customize;
        s.customize = [customize](orv::clsCountdown& c) {
            customize(c);
            c.Counter().setCountDirection(0);
            c.Counter().setAlarmSound(true);
        };
    }));
    Saver saver(*x, home, {"/s"});
    const std::string full = saver.WaitForWindow();
    ASSERT_FALSE(full.empty());
    // Everything the load did has reached the screen.
    ASSERT_TRUE(AnswersPings(full));
    EXPECT_EQ(TopLevels(saver.Pid()), QStringList{QString::fromStdString(full)}) << "a window besides the countdown";
    // The next ticks open none either (a window that came would end this wait early).
    const bool opened = WaitFor([&] { return TopLevels(saver.Pid()).size() > 1; }, 3s);
    EXPECT_FALSE(opened) << "an alarm opened after the start";
    EXPECT_TRUE(saver.Running());
    EXPECT_TRUE(saver.Terminate());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, NeverStartedTimerTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Openbox" : "None"); });

}  // namespace
