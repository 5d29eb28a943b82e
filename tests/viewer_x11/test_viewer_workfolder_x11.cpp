// The real orvane-viewer's working folder under a window manager (openbox): it holds the parts of
// the countdown that is open and nothing else, whatever was opened before in the same data
// folder, and two viewers at once keep out of each other's files. A part that a template names
// but does not pack is missing: no file of another countdown stands in for it, and the closing
// save packs none of its bytes (only its name, with size 0).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "TemplateBuilder.h"
#include "TemplateFiles.h"
#include "X11Session.h"
#include "X11Test.h"
#include "fakes/MadeList.h"
#include "model/clsCountdown.h"
#include "platform/Machine.h"
#include "platform/Text.h"

namespace {

using namespace x11test;

constexpr auto kEndBound = std::chrono::seconds(30);
constexpr const char* kPrivateLock = ".owner.lock";
constexpr const char* kMadeList = ".made-here";  // the program's list of what it made there
constexpr const char* kBoxTitle = "Orvane Chronelle (Viewer)";
constexpr const char* kSaverBoxTitle = "SCRNSAVE: Orvane Chronelle Scree";
constexpr const char* kSaveAsTitle = "Save the Countdown As";
constexpr int kFailureStatus = 1;

class WorkingFolderX11Test : public DesktopTest {
protected:
    fs::path DataFolder() const { return home / "data" / "Orvane Chronelle"; }
    fs::path SharedTemp() const { return DataFolder() / "Temp"; }
    fs::path PrivateTemp(const Viewer& viewer) const {
        return DataFolder() / ("Temp-" + std::to_string(viewer.Pid()));
    }

    // The files of a working folder with their bytes (a private folder's lock and the list of
    // what the program made there left out).
    static std::map<std::string, std::string> Files(const fs::path& folder) {
        std::map<std::string, std::string> files;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name == kPrivateLock || name == kMadeList || it->is_directory()) continue;
            files[name] = platform::ReadFileBytes(it->path());
        }
        return files;
    }

    // A copy of one of the sources' pictures under a name of its own.
    fs::path Part(const std::string& folder, const std::string& name, const char* source) {
        const fs::path p = root / "parts" / folder / name;
        fs::create_directories(p.parent_path());
        fs::copy_file(fs::path(ORV_SOURCE_DIR) / "data" / "template-sources" / source, p,
                      fs::copy_options::overwrite_existing);
        return p;
    }

    // A template captioned "<title> Check" whose record, picture and logo are named after it.
    struct Made {
        fs::path file;
        std::map<std::string, std::string> parts;  // what its countdown's working folder holds
    };
    Made MakeTemplate(const std::string& title) {
        Made made;
        const fs::path picture = Part(title, title + "-picture.png", "Demo.png");
        const fs::path logo = Part(title, title + "-logo.png", "Logo.png");
        made.file = BuildFixtureTemplate(title, WindowSpec(title + " Check", 1500, 1500, 9000, 6000),
                                         [&](templatebuilder::TemplateSpec& s) {
                                             s.picture = picture;
                                             s.logo = logo;
                                         });
        made.parts = Files(UnpackTemplate(made.file, root / ("unpacked-" + title)));
        return made;
    }

    // Starts a viewer of the template and waits for its window.
    std::unique_ptr<Viewer> Open(const fs::path& file, const std::string& caption, std::string& id) {
        auto viewer = std::make_unique<Viewer>(*x, home, QStringList{QString::fromStdString(file.string())});
        id = viewer->WaitForWindow(caption);
        return viewer;
    }

    // Closes the viewer's window and waits for the program's end.
    bool Close(Viewer& viewer, const std::string& id) {
        return x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}).has_value() &&
               viewer.EndsWithin(kEndBound);
    }

    // Waits for the program's window of this title, gives it the keyboard, presses the key and
    // waits until the window has gone.
    bool Answer(Viewer& viewer, const char* title, const char* key) {
        const std::string window = viewer.WaitForWindow(title);
        if (window.empty()) return false;
        return Focus(*x, window) && x->Tool("xdotool", {"key", key}).has_value() && viewer.WaitUntilGone(window);
    }

    // Types a path into the save dialog's name box (what it held is replaced) and accepts it.
    bool SaveAs(Viewer& viewer, const fs::path& path) {
        const std::string window = viewer.WaitForWindow(kSaveAsTitle);
        return !window.empty() && Focus(*x, window) && x->Tool("xdotool", {"key", "ctrl+a"}).has_value() &&
               x->Tool("xdotool", {"type", QString::fromStdString(path.string())}).has_value() &&
               x->Tool("xdotool", {"key", "Return"}).has_value() && viewer.WaitUntilGone(window);
    }

    // Every file and folder below `folder` with the bytes of each file ("<folder>" for a folder,
    // "-> target" for a link), to compare the user's files before and after.
    static std::map<std::string, std::string> Tree(const fs::path& folder) {
        std::map<std::string, std::string> tree;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = fs::relative(it->path(), folder).string();
            if (it->is_symlink()) tree[name] = "-> " + fs::read_symlink(it->path()).string();
            else if (it->is_directory()) tree[name] = "<folder>";
            else tree[name] = platform::ReadFileBytes(it->path());
        }
        return tree;
    }

    // A folder of the user's files: a text, a picture, a file of a member's name, a sub-folder.
    fs::path UserFolder(const fs::path& folder) {
        fs::create_directories(folder / "photos");
        std::ofstream(folder / "letter.txt", std::ios::binary) << "Dear reader,\r\nkeep this.\r\n";
        fs::copy_file(fs::path(ORV_SOURCE_DIR) / "data" / "template-sources" / "Demo.png", folder / "Party-picture.png");
        std::ofstream(folder / "Party.QCD", std::ios::binary) << "the user's file of a member's name";
        std::ofstream(folder / "photos" / "beach.txt", std::ios::binary) << "below";
        return folder;
    }
};

INSTANTIATE_TEST_SUITE_P(Desktops, WorkingFolderX11Test, ::testing::Values(Desktop::Openbox), DesktopName);

// Three countdowns with parts of their own names, opened one after another in one data folder:
// while each is open the working folder holds its parts only, and when its viewer ends the folder
// is empty. A viewer killed while open leaves its parts; the next countdown opened takes them away.
TEST_P(WorkingFolderX11Test, OnlyTheOpenCountdownsPartsAreInTheWorkingFolder) {
    const Made one = MakeTemplate("One");
    const Made two = MakeTemplate("Two");
    const Made three = MakeTemplate("Three");
    ASSERT_EQ(one.parts.size(), 3u);

    {
        std::string id;
        auto viewer = Open(one.file, "One Check", id);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(Files(SharedTemp()), one.parts);
        ASSERT_TRUE(Close(*viewer, id));
        EXPECT_TRUE(Files(SharedTemp()).empty()) << "the parts the run unpacked stayed after it";
    }
    {
        std::string id;
        auto viewer = Open(two.file, "Two Check", id);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(Files(SharedTemp()), two.parts);
        // Killed: nothing can take its parts away now.
    }
    ASSERT_EQ(Files(SharedTemp()), two.parts);
    std::string id;
    auto viewer = Open(three.file, "Three Check", id);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(Files(SharedTemp()), three.parts) << "what a killed viewer left stayed beside the open countdown";
    ASSERT_TRUE(Close(*viewer, id));
    EXPECT_TRUE(Files(SharedTemp()).empty());
}

// Two viewers at once, of two countdowns whose parts have the same names: the first works in Temp,
// the second in a folder of its own. Neither one's opening or end touches the other's files: the
// second's end takes its folder away and leaves Temp as it was; a third opened while the first
// runs leaves it too; the first's end empties Temp.
TEST_P(WorkingFolderX11Test, TwoViewersAtOnceKeepEachOthersFiles) {
    const TemplatePair pair = TemplatesSharingMemberNames(root, [&](const std::string& title, const std::string& caption,
                                                                    const SpecAdjust& adjust) {
        return BuildFixtureTemplate(title, WindowSpec(caption, 1500, 1500, 9000, 6000), adjust);
    });
    const auto alphaParts = Files(UnpackTemplate(pair.alpha, root / "unpacked-alpha"));
    const auto betaParts = Files(UnpackTemplate(pair.beta, root / "unpacked-beta"));
    ASSERT_NE(alphaParts, betaParts);

    std::string firstId;
    auto first = Open(pair.alpha, "Alpha Count", firstId);
    ASSERT_FALSE(firstId.empty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a second viewer" : "a third viewer");
        std::string id;
        auto other = Open(pair.beta, "Beta Count", id);
        ASSERT_FALSE(id.empty());
        const fs::path own = PrivateTemp(*other);
        EXPECT_EQ(Files(own), betaParts);
        EXPECT_EQ(Files(SharedTemp()), alphaParts) << "the other viewer's opening touched the first's files";
        ASSERT_TRUE(Close(*other, id));
        EXPECT_FALSE(fs::exists(own));
        EXPECT_EQ(Files(SharedTemp()), alphaParts) << "the other viewer's end touched the first's files";
    }
    ASSERT_TRUE(Close(*first, firstId));
    EXPECT_TRUE(Files(SharedTemp()).empty());
}

// A template whose record names a picture, a sound and a logo that it does not pack, opened where
// another countdown left files of those names: none of them is in the working folder while it is
// open (so none is shown or rung), and after a move and close the template still packs none of
// their bytes: each keeps its place as its name with size 0, and the record keeps the names.
TEST_P(WorkingFolderX11Test, APartTheTemplateDoesNotPackIsMissingAndStaysUnpacked) {
    const fs::path file =
        BuildFixtureTemplate("Lacking", WindowSpec("Lacking Check", 1500, 1500, 9000, 6000),
                             [](templatebuilder::TemplateSpec& s) {
                                 s.customize = [](orv::clsCountdown& c) {
                                     c.EventImage().setFileName("P01.png");
                                     c.Counter().setAlarmFileName("S01.wav");
                                     c.AdvertiserLogo().setFileName("L01.png");
                                 };
                             });
    // Another countdown's parts of those names, left in the working folder by a run that was
    // killed (listed as the program's own).
    const auto leaveStandIns = [&] {
        fs::create_directories(SharedTemp());
        const auto copy = fs::copy_options::overwrite_existing;
        fs::copy_file(fs::path(ORV_SOURCE_DIR) / "data" / "template-sources" / "Demo.png", SharedTemp() / "P01.png", copy);
        fs::copy_file(fs::path(ORV_SOURCE_DIR) / "data" / "Alarm.wav", SharedTemp() / "S01.wav", copy);
        fs::copy_file(fs::path(ORV_SOURCE_DIR) / "data" / "template-sources" / "Logo.png", SharedTemp() / "L01.png", copy);
        fakes::ListAsMadeByAnEarlierRun(SharedTemp(), {"P01.png", "S01.wav", "L01.png"});
    };
    leaveStandIns();
    const auto header = [&] { return platform::ReadFileBytes(file).substr(40, 54); };
    const std::string noParts = std::string("0        ") + "0        " + "0        " + "0        " +
                                "0        " + "0        ";
    ASSERT_EQ(header(), noParts) << "the fixture packs a part";

    std::string id;
    auto viewer = Open(file, "Lacking Check", id);
    ASSERT_FALSE(id.empty());
    const auto open = Files(SharedTemp());
    EXPECT_EQ(open.size(), 1u) << "another countdown's part stands in for a missing one";
    EXPECT_EQ(open.count("Lacking.QCD"), 1u);
    ASSERT_TRUE(MoveRight(*x, id, 5));
    ASSERT_TRUE(Close(*viewer, id));

    const std::string namesOnly = std::string("0        ") + "7        " + "0        " + "7        " +
                                  "0        " + "7        ";
    EXPECT_EQ(header(), namesOnly) << "the save packed bytes of a part the countdown does not have";
    EXPECT_TRUE(platform::ReadFileBytes(file).ends_with("P01.pngS01.wavL01.png"));
    const auto saved = ReadCountdown(file, root / "unpacked-saved");
    EXPECT_EQ(saved->Form().Left(), 1500 + 75) << "the move was not saved";
    EXPECT_EQ(saved->EventImage().FileName(), "P01.png");
    EXPECT_EQ(saved->Counter().AlarmFileName(), "S01.wav");
    EXPECT_EQ(saved->AdvertiserLogo().FileName(), "L01.png");

    // Opened again in that form, where the other countdown's files lie again: still missing.
    leaveStandIns();
    viewer = Open(file, "Lacking Check", id);
    ASSERT_FALSE(id.empty());
    const auto again = Files(SharedTemp());
    EXPECT_EQ(again.size(), 1u) << "a part of no bytes was unpacked, or a stand-in stayed";
    EXPECT_EQ(again.count("Lacking.QCD"), 1u);
    ASSERT_TRUE(Close(*viewer, id));
}

// A closing save killed before it ended left its hidden temporary file beside the template;
// opening the template takes it away. One of a process that still runs stays.
TEST_P(WorkingFolderX11Test, OpeningATemplateRemovesWhatAKilledSaveLeftBesideIt) {
    const fs::path file = BuildFixtureTemplate("Party", WindowSpec("Party Check", 1500, 1500, 9000, 6000), {});
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string here = platform::ThisMachine() + "-";
    const fs::path left = file.parent_path() / (".Party.QC6.tmp-" + here + std::to_string(gone) + "-4242-1");
    const fs::path living = file.parent_path() / (".Party.QC6.tmp-" + here + std::to_string(::getpid()) + "-4242-1");
    for (const fs::path& p : {left, living}) {
        std::ofstream out(p, std::ios::binary);
        out << std::string(4096, 'x');
    }
    std::string id;
    auto viewer = Open(file, "Party Check", id);
    ASSERT_FALSE(id.empty());
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(living));
    ASSERT_TRUE(Close(*viewer, id));
}

// A template in the working folder named on the command line is refused in a box: the viewer goes
// on with the default countdown as for a template it cannot open, and the file stays byte for byte
// while it runs and after it ends.
TEST_P(WorkingFolderX11Test, ATemplateInTheWorkingFolderOnTheCommandLineIsRefusedAndKept) {
    const Made party = MakeTemplate("Party");
    fs::create_directories(SharedTemp());
    fs::copy_file(party.file, SharedTemp() / "Party.QC6");
    const std::string bytes = platform::ReadFileBytes(party.file);
    Viewer viewer(*x, home, {QString::fromStdString((SharedTemp() / "Party.QC6").string())});
    ASSERT_TRUE(Answer(viewer, kBoxTitle, "Return")) << "no box said why";
    // The program folder of the build, beside the viewer.
    const auto shipped = ReadCountdown(fs::path(ORV_VIEWER).parent_path() / "data" / "Templates" / "Default.QC6",
                                       root / "unpacked-default");
    const std::string id = viewer.WaitForWindow(shipped->OrvaneEvent().Caption());
    ASSERT_FALSE(id.empty()) << "the default countdown did not open";
    EXPECT_EQ(platform::ReadFileBytes(SharedTemp() / "Party.QC6"), bytes);
    EXPECT_EQ(Files(SharedTemp()).count("Party.QCD"), 0u) << "the refused template was unpacked";
    ASSERT_TRUE(Close(viewer, id));
    EXPECT_EQ(platform::ReadFileBytes(SharedTemp() / "Party.QC6"), bytes);
}

// Save As into the working folder is refused in a box and the save dialog comes again; the
// countdown is then saved where the user chooses, which becomes the last one opened. Nothing is
// written into the working folder.
TEST_P(WorkingFolderX11Test, SaveAsIntoTheWorkingFolderIsRefusedAndTheDialogComesAgain) {
    const Made kept = MakeTemplate("Kept");
    std::string id;
    auto viewer = Open(kept.file, "Kept Check", id);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(MoveRight(*x, id, 5));
    // Another program changes the template: the closing save asks before replacing it.
    BuildFixtureTemplate("Kept", WindowSpec("The Other Program's", 1500, 1500, 9000, 6000), {});
    const std::string theirs = platform::ReadFileBytes(kept.file);
    ASSERT_TRUE(x->Tool(ORV_TEST_WINDOW, {"close", QString::fromStdString(id)}));
    ASSERT_TRUE(Answer(*viewer, kBoxTitle, "Escape")) << "no question whether to replace the changed file";
    ASSERT_TRUE(SaveAs(*viewer, SharedTemp() / "Kept.QC6")) << "no save dialog";
    ASSERT_TRUE(Answer(*viewer, kBoxTitle, "Return")) << "no box said why";
    const fs::path chosen = root / "saved" / "Kept.QC6";
    fs::create_directories(chosen.parent_path());
    ASSERT_TRUE(SaveAs(*viewer, chosen)) << "the save dialog did not come again";
    EXPECT_TRUE(viewer->EndsWithin(kEndBound));
    EXPECT_FALSE(fs::exists(SharedTemp() / "Kept.QC6"));
    EXPECT_TRUE(Files(SharedTemp()).empty());
    EXPECT_EQ(ReadCountdown(chosen, root / "unpacked-chosen")->Form().Left(), 1500 + 75) << "the move was not saved";
    EXPECT_EQ(platform::ReadFileBytes(kept.file), theirs);
    const std::string state = platform::ReadFileBytes(DataFolder() / "State.ini");
    EXPECT_NE(state.find("LastOpenTemplate=" + chosen.string()), std::string::npos) << state;
}

// Temp is a link to a folder of the user's files (to save space, say): the countdown opens all the
// same, in a private folder of its own, and the user's files stay byte for byte, while it is open
// and after it ends.
TEST_P(WorkingFolderX11Test, ATempThatIsALinkIsNeitherUsedNorEmptied) {
    const Made party = MakeTemplate("Party");
    const fs::path documents = UserFolder(root / "Documents");
    fs::create_directories(DataFolder());
    fs::create_symlink(documents, SharedTemp());
    const auto before = Tree(documents);
    std::string id;
    auto viewer = Open(party.file, "Party Check", id);
    ASSERT_FALSE(id.empty()) << "the countdown did not open";
    EXPECT_EQ(Files(PrivateTemp(*viewer)), party.parts) << "it works in no private folder";
    EXPECT_EQ(Tree(documents), before);
    ASSERT_TRUE(Close(*viewer, id));
    EXPECT_EQ(Tree(documents), before);
    EXPECT_TRUE(fs::is_symlink(SharedTemp()));
}

// Folders the user made in the data folder with names like the program's private ones, and a
// file the user put in Temp, stay with what they hold, byte for byte, through a start and an end.
TEST_P(WorkingFolderX11Test, TheUsersFoldersAndFilesBesideTheWorkingFolderStay) {
    const Made party = MakeTemplate("Party");
    // A process that runs throughout (this test's): a folder named after it is still the user's.
    const pid_t running = ::getpid();
    for (const std::string& name : {std::string("Temp-backup"), std::string("Temp-2025"),
                                    "Temp-" + std::to_string(running), std::string(".making-notes")})
        UserFolder(DataFolder() / name);
    fs::create_directories(SharedTemp());
    std::ofstream(SharedTemp() / "notes.txt", std::ios::binary) << "the user's own";
    const auto before = Tree(DataFolder());
    std::string id;
    auto viewer = Open(party.file, "Party Check", id);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(platform::ReadFileBytes(SharedTemp() / "notes.txt"), "the user's own");
    ASSERT_TRUE(Close(*viewer, id));
    // Everything the user had is there as it was (the program adds its settings and its lock).
    const auto after = Tree(DataFolder());
    for (const auto& [name, content] : before) {
        const auto it = after.find(name);
        EXPECT_TRUE(it != after.end() && it->second == content) << name << " was removed or changed";
    }
}

// The screen saver shares the data folder: the viewer's last countdown lies in Temp. It is refused
// with a box, the screen saver ends with a failure, and the file stays byte for byte.
TEST_P(WorkingFolderX11Test, TheScreenSaverRefusesALastCountdownInTheWorkingFolder) {
    const Made party = MakeTemplate("Party");
    fs::create_directories(SharedTemp());
    fs::copy_file(party.file, SharedTemp() / "Party.QC6");
    const std::string bytes = platform::ReadFileBytes(party.file);
    std::ofstream(DataFolder() / "State.ini", std::ios::binary)
        << "[Orvane]\r\nLastOpenTemplate=" << (SharedTemp() / "Party.QC6").string() << "\r\n";
    Viewer saver(*x, home, {"/s"}, ORV_SCREENSAVER);
    ASSERT_TRUE(Answer(saver, kSaverBoxTitle, "Return")) << "no box said why";
    EXPECT_EQ(saver.ExitStatusWithin(kEndBound), kFailureStatus);
    EXPECT_EQ(platform::ReadFileBytes(SharedTemp() / "Party.QC6"), bytes);
    EXPECT_TRUE(Files(SharedTemp()).size() == 1u) << "the refused template was unpacked";
}

}  // namespace

// The X server ends under a viewer with a countdown open (a log-out where X goes first, a server
// that crashed): the viewer ends by itself with status 0 or 1, not by an abort, and the working
// folder no longer holds the countdown's parts.
TEST_P(WorkingFolderX11Test, TheXServerEndingUnderTheViewerEndsItCleanly) {
    const Made party = MakeTemplate("Party");
    std::string id;
    auto viewer = Open(party.file, "Party Check", id);
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(Files(SharedTemp()), party.parts);

    wm.reset();
    x.reset();
    const std::optional<int> status = viewer->ExitStatusWithin(kEndBound);
    ASSERT_TRUE(status.has_value()) << "the viewer did not end by itself (killed by a signal, or still running)";
    EXPECT_TRUE(*status == 0 || *status == 1) << *status;
    EXPECT_TRUE(Files(SharedTemp()).empty()) << "the countdown's parts stayed in the working folder";
}

// A hang-up (the terminal or the session that started the viewer went away) ends the viewer as a
// request to end does: its window closes and the working folder is emptied.
TEST_P(WorkingFolderX11Test, AHangUpEndsTheViewerAndEmptiesItsWorkingFolder) {
    const Made party = MakeTemplate("Party");
    std::string id;
    auto viewer = Open(party.file, "Party Check", id);
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(Files(SharedTemp()), party.parts);

    ::kill(static_cast<pid_t>(viewer->Pid()), SIGHUP);
    EXPECT_TRUE(viewer->EndsWithin(kEndBound));
    EXPECT_TRUE(Files(SharedTemp()).empty()) << "the countdown's parts stayed in the working folder";
}
