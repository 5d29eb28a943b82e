// Every store saves through the one safe write. One table fails, and kills, each store's save at
// each step of that write: the file then holds the old bytes or the new ones, never a mixture (a
// failed unpack of a template member leaves no file), and no temporary file stays (a killed writer's is removed by the next run's first save of the
// same file).
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeServices.h"
#include "fakes/ProgramFolders.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "model/clsForm.h"
#include "platform/AppInfo.h"
#include "platform/RunTimeError.h"
#include "platform/SafeWrite.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsCountdownDb.h"
#include "stores/clsFormDb.h"
#include "stores/clsMessage.h"
#include "stores/clsMessages.h"
#include "stores/clsState.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "support/clsToken.h"
#include "support/clsTokens.h"

namespace {

namespace fs = std::filesystem;
using platform::WriteStep;

std::string Get(const fs::path& p) { return fakes::FileBytes(p); }

void Put(const fs::path& p, const std::string& bytes);

// Puts the old file back as the program wrote it: the program's own file in the working folder is
// known by what it is, so one put back by hand is listed again.
// (A file the program wrote there without listing it stays unlisted.)
void PutBack(const fs::path& p, const std::string& bytes) {
    if (!orv::WriteAsMade(p.string(), [&] { Put(p, bytes); })) Put(p, bytes);
}

void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The names of the hidden temporary files in a folder.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) names.push_back(name);
    }
    return names;
}

// One store: the file it writes and a save that writes version v of its contents.
struct Store {
    const char* name;
    std::function<fs::path()> target;
    std::function<void(int version)> save;
    // A failed write leaves no file rather than the old one: a template member that could not be
    // unpacked leaves nothing to stand in for it.
    bool failureLeavesNoFile = false;
};

class SafeSaves : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "data" / "Temp");
        fs::create_directories(dir_ / "app");
        fs::create_directories(dir_ / "Templates");
        folders_.emplace(dir_ / "data", dir_ / "app", true);
    }
    void TearDown() override {
        platform::testing::setWriteStepHook(nullptr);
        folders_.reset();
    }

    fs::path Temp() const { return dir_ / "data" / "Temp"; }

    std::vector<Store> Stores() {
        const fs::path temp = Temp();
        const fs::path templates = dir_ / "Templates";
        const fs::path app = dir_ / "app";
        const fs::path data = dir_ / "data";
        return {
            {"countdown record", [=] { return temp / "Party.QCD"; },
             [=](int v) {
                 orv::clsCountdown countdown;
                 orv::clsCountdownDb().Find_Countdown(countdown);
                 countdown.setDatabaseLocation(temp.string());
                 countdown.setCountdownFileName("Party.QCD");
                 countdown.OrvaneEvent().setCaption("Party number " + std::to_string(v));
                 orv::clsCountdownDb().CreateNewCountdown(countdown);
             }},
            {"window positions", [=] { return temp / "Main.QFR"; },
             [](int v) {
                 orv::clsForm form;
                 form.setName("Main");
                 form.setTop(100 * v);
                 orv::clsFormDb().CreateNewForm(form);
             }},
            {"State.ini", [=] { return data / "State.ini"; },
             [](int v) { orv::clsState().setLastOpenTemplate("Template " + std::to_string(v)); }},
            {"message list", [=] { return data / "Messages.qmf"; },
             [=](int v) {
                 orv::clsMessage rotation;
                 rotation.setDatabaseLocation((data / "Messages.qmf").string());
                 for (int i = 0; i < v; ++i)
                     rotation.Messages().Add(orv::MessageIdValue{static_cast<std::int16_t>(i)}, static_cast<std::int16_t>(i), "Message " + std::to_string(i));
                 rotation.SaveMessages();
             }},
            {"language file", [=] { return app / "VLDXFR.XML"; },
             [](int v) {
                 orv::clsToken holder;
                 holder.setLanguageCode("FR");
                 holder.clsTokens().Add("FR", "Hello", "Bonjour " + std::to_string(v));
                 holder.SaveTokens();
             }},
            {"template file", [=] { return templates / "Party.QC6"; },
             [=](int v) {
                 // The record as the program writes it in the working folder.
                 const fs::path record = temp / "Party.QCD";
                 orv::WriteAsMade(record.string(), [&] { Put(record, "record version " + std::to_string(v)); });
                 orv::ModJoinsSkins::JoinTemplateFile((templates / "Party.QC6").string(), "0", "0", "", "Party.QCD",
                                                      "", "", "");
             }},
            {"template member", [=] { return temp / "Party.QCD"; },
             [=](int v) {
                 // A template whose record member holds version v, unpacked over the old record.
                 const std::string record = "unpacked record " + std::to_string(v) + std::string(5000, 'r');
                 const std::vector<std::string> fields = {"0", "0", "", "5", std::to_string(record.size()), "9",
                                                          "",  "",  "", "",  "",                               ""};
                 const int widths[] = {1, 9, 9, 3, 9, 9, 9, 9, 9, 9, 9, 9};
                 std::string header;
                 for (std::size_t i = 0; i < fields.size(); ++i)
                     header += fields[i] + std::string(static_cast<std::size_t>(widths[i]) - fields[i].size(), ' ');
                 Put(templates / "Source.QC6", header + "Party" + "Party.QCD" + record);
                 orv::ModJoinsSkins::SplitTemplateFile((templates / "Source.QC6").string(), false);
             },
             true},
        };
    }

    // How many steps a save of the store's file takes (counting only the steps on that file).
    int CountSteps(const Store& store, int version) {
        int steps = 0;
        const fs::path target = store.target();
        platform::testing::setWriteStepHook([&](WriteStep, const fs::path& file) {
            if (file == target) ++steps;
        });
        store.save(version);
        platform::testing::setWriteStepHook(nullptr);
        return steps;
    }

    // Saves in a run of its own (a child process), as the program's next start would.
    static void SaveInANewRun(const Store& store, int version) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                store.save(version);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << store.name;
    }

    // Installs a hook that calls `atStep` at the n-th step on the store's file.
    static void AtStep(const fs::path& target, int n, std::function<void()> atStep) {
        auto seen = std::make_shared<int>(0);
        platform::testing::setWriteStepHook([=](WriteStep, const fs::path& file) {
            if (file == target && ++*seen == n) atStep();
        });
    }

    fakes::FakeClock clock_{platform::Date::FromParts(2024, 5, 6, 9, 15, 42)};
    fakes::RecordingNotifier notifier_;
    fakes::FakeServices services_;
    fakes::TempFolder folder_{"orv_safe_saves"};
    fs::path dir_ = folder_.path();
    std::optional<fakes::ProgramFolders> folders_;
};

TEST_F(SafeSaves, AFailureAtAnyStepLeavesEveryStoresOldFileAndNoTemporary) {
    for (const Store& store : Stores()) {
        const fs::path target = store.target();
        store.save(1);
        const std::string old = Get(target);
        ASSERT_FALSE(old.empty()) << store.name;
        const int steps = CountSteps(store, 2);
        const std::string made = Get(target);
        ASSERT_NE(made, old) << store.name;
        // Open, at least one write, flush or not, close, rename.
        ASSERT_GE(steps, 4) << store.name;
        for (int n = 1; n <= steps; ++n) {
            PutBack(target, old);
            AtStep(target, n, [] { throw platform::RunTimeError(platform::err::DiskFull); });
            store.save(2);
            platform::testing::setWriteStepHook(nullptr);
            if (store.failureLeavesNoFile) {
                EXPECT_FALSE(fs::exists(target)) << store.name << ", failed at step " << n;
            } else {
                EXPECT_EQ(Get(target), old) << store.name << ", failed at step " << n;
            }
            EXPECT_TRUE(Temporaries(target.parent_path()).empty()) << store.name << ", failed at step " << n;
        }
        store.save(2);
        EXPECT_EQ(Get(target), made) << store.name << ": a later save goes through";
    }
}

TEST_F(SafeSaves, AStoreKilledAtAnyStepLeavesTheOldOrTheNewFileWhole) {
    for (const Store& store : Stores()) {
        const fs::path target = store.target();
        store.save(1);
        const std::string old = Get(target);
        const int steps = CountSteps(store, 2);
        const std::string made = Get(target);
        // Dies before each step in turn, and once after the whole save.
        for (int n = 1; n <= steps + 1; ++n) {
            PutBack(target, old);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                AtStep(target, n, [] { ::_exit(3); });
                store.save(2);
                ::_exit(3);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status)) << store.name;
            EXPECT_EQ(Get(target), n <= steps ? old : made) << store.name << ", killed at step " << n;
        }
        // What the killed writers left is removed by the next run's first save of the same file.
        SaveInANewRun(store, 2);
        EXPECT_EQ(Get(target), made) << store.name;
        EXPECT_TRUE(Temporaries(target.parent_path()).empty()) << store.name;
    }
}

}  // namespace
