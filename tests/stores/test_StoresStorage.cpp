// The stores installed as the model's storage: the model's record operations reach the real
// files.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fakes/FakeClock.h"
#include "fakes/FakeServices.h"
#include "fakes/ProgramFolders.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "model/clsForm.h"
#include "support/Globals.h"

namespace {

namespace fs = std::filesystem;
using orv::clsCountdown;

// Each test gets its own temporary folder; dir_ is set from temp_.path(), so temp_ must stay
// declared above dir_.
class StoresStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folders are made before ProgramFolders is built on them; the tests expect countdown
        // records under data/Temp and RemoveCountdown to delete from app/Countdowns.
        fs::create_directories(dir_ / "data" / "Temp");
        fs::create_directories(dir_ / "app" / "Countdowns");
        folders_.emplace(dir_ / "data", dir_ / "app");
    }
    // Dropping the program folders here ends their use before the fixture, and with it the
    // temporary folder, is destroyed.
    void TearDown() override { folders_.reset(); }
    fakes::FakeClock clock_{platform::Date::FromParts(2024, 5, 6, 9, 15, 42)};
    fakes::RecordingNotifier notifier_;
    fakes::FakeServices services_;
    fakes::TempFolder temp_{"orv_storage"};
    fs::path dir_ = temp_.path();
    std::optional<fakes::ProgramFolders> folders_;
};

// A countdown whose file does not exist ends out of its loading state, with view format 1 and no
// message box.
TEST_F(StoresStorageTest, RefreshOfAMissingRecordGivesTheDefaultsQuietly) {
    clsCountdown cd;
    cd.setCountdownFileName("Nowhere.QCD");
    cd.Refresh();
    EXPECT_FALSE(cd.Loading());
    EXPECT_FALSE(cd.Counter().Loading());
    EXPECT_EQ(cd.ViewFormat(), 1);
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(StoresStorageTest, UpdateWritesTheRecordAndRefreshReadsItBack) {
    clsCountdown cd;
    // Refresh runs before any name is set, so the fields hold the defaults before the test changes
    // them.
    cd.Refresh();  // the defaults of an unnamed countdown
    cd.setCountdownFileName("Party.QCD");
    cd.OrvaneEvent().setCaption("Party");
    cd.setViewFormat(4);
    // Update gives 0 on success and -1 on a failed write, as the next test shows.
    EXPECT_EQ(cd.Update(), 0);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "Temp" / "Party.QCD"));

    clsCountdown again;
    again.setCountdownFileName("Party.QCD");
    again.Refresh();
    EXPECT_EQ(again.OrvaneEvent().Caption(), "Party");
    EXPECT_EQ(again.ViewFormat(), 4);
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(StoresStorageTest, UpdateReportsAFailedWrite) {
    // A plain file named blocker stands where a folder would be, so the Temp path beneath it
    // cannot be made and the write fails.
    std::ofstream(dir_ / "blocker") << "a file where the folder should be";
    clsCountdown cd;
    cd.setDatabaseLocation((dir_ / "blocker" / "Temp").string());
    cd.setCountdownFileName("Party.QCD");
    EXPECT_EQ(cd.Update(), -1);
    EXPECT_FALSE(notifier_.boxes.empty());
}

TEST_F(StoresStorageTest, RemoveCountdownDeletesTheProgramFoldersRecord) {
    const auto record = dir_ / "app" / "Countdowns" / "Old.QCD";
    std::ofstream(record) << "x";
    clsCountdown cd;
    // The name is given without the .QCD extension; a second call on a file already gone shows no
    // message.
    cd.RemoveCountdown("Old");
    EXPECT_FALSE(fs::exists(record));
    cd.RemoveCountdown("Old");  // already gone: nothing happens
    EXPECT_TRUE(notifier_.boxes.empty());
}

TEST_F(StoresStorageTest, FormUpdateThenFindByNameRoundTripsThePositionFile) {
    orv::clsForm f;
    f.setName("Main");
    f.setTop(120);
    f.setLeft(240);
    f.setWidth(9000);
    f.setHeight(6000);
    f.setState(0);
    f.Update();
    EXPECT_TRUE(fs::exists(f.FormFileName()));
    EXPECT_NE(f.Id(), 0);  // the first write stores the store's result as the record number

    orv::clsForm g;
    // FindByName gives -1 when the record is found and 0 when it is not.
    EXPECT_EQ(g.FindByName("Main"), -1);
    EXPECT_EQ(g.Name(), "Main");
    EXPECT_EQ(g.Top(), 120);
    EXPECT_EQ(g.Left(), 240);
    EXPECT_EQ(g.Width(), 9000);
    EXPECT_EQ(g.Height(), 6000);
    EXPECT_EQ(g.Id(), 0);  // a result that is not above 0 is not a record number
    EXPECT_TRUE(notifier_.boxes.empty());

    orv::clsForm missing;
    EXPECT_EQ(missing.FindByName("Nowhere"), 0);
    EXPECT_EQ(missing.Id(), 0);
    EXPECT_TRUE(notifier_.boxes.empty());
}

}  // namespace
