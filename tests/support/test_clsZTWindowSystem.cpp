/*
 * Checks clsZTWindowSystem against a controlled environment: AppData is derived from XDG_DATA_HOME
 * and HOME, Wait goes to whatever platform::Waiter is installed, and the remaining members give
 * fixed answers. EnvVar changes one variable and puts back its earlier state on destruction, so
 * the cases neither leak into each other nor into later tests. A RecordingNotifier created inside
 * each case captures only the message boxes that case shows.
 */
#include "support/clsZTWindowSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fakes/RecordingNotifier.h"
#include "platform/Waiter.h"

namespace {

// Sets (or, with nullopt, removes) an environment variable for the object's lifetime.
class EnvVar {
public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        // The earlier value is taken before any change; a variable that was unset leaves saved_
        // empty, so the destructor removes it again rather than setting it.
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> saved_;
};

struct AppDataCase {
    std::optional<std::string> xdg, home;
    std::string expected;
};

TEST(clsZTWindowSystem, AppDataIsTheXdgDataFolderAndNeverARelativeOne) {
    // A trailing slash on an absolute XDG folder adds no second slash. An empty or relative XDG
    // value is treated like an unset one and falls back to HOME plus .local/share. When HOME is
    // also relative or unset, the result is empty.
    const AppDataCase cases[] = {
        {"/data/u", "/home/u", "/data/u/Orvane Chronelle"},
        {"/data/u/", "/home/u", "/data/u/Orvane Chronelle"},
        {"/", "/home/u", "/Orvane Chronelle"},
        {std::nullopt, "/home/u", "/home/u/.local/share/Orvane Chronelle"},
        {"", "/home/u/", "/home/u/.local/share/Orvane Chronelle"},
        {"relative/data", "/home/u", "/home/u/.local/share/Orvane Chronelle"},
        {"relative/data", "relative/home", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const AppDataCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        fakes::RecordingNotifier notifier;
        orv::clsZTWindowSystem system;
        system.setAppData("something else");  // the next read overwrites it
        EXPECT_EQ(system.AppData(), c.expected);
        if (c.expected.empty()) {
            ASSERT_EQ(notifier.boxes.size(), 1u);
            // rfind at position 0 returns 0 only when the text starts with this prefix, so only
            // the start of the message is checked.
            EXPECT_EQ(notifier.boxes[0].text.rfind("AppData 76\r\nNo per-user data folder", 0), 0u);
        } else {
            EXPECT_TRUE(notifier.boxes.empty());
        }
    }
}

TEST(clsZTWindowSystem, WaitGoesThroughTheInstalledWaiter) {
    struct Recording : platform::Waiter {
        void Wait(std::int32_t ms) override { waits.push_back(ms); }
        std::vector<std::int32_t> waits;
    } recording;
    platform::setWaiter(&recording);
    orv::clsZTWindowSystem().Wait(60000);
    // The waiter is uninstalled before the expectation runs, so nothing later can reach the local
    // object after this test ends.
    platform::setWaiter(nullptr);
    EXPECT_EQ(recording.waits, std::vector<std::int32_t>{60000});
}

TEST(clsZTWindowSystem, TheMembersNothingCalls) {
    orv::clsZTWindowSystem system;
    EXPECT_EQ(system.GetVersion32(), "Unknown");
    EXPECT_EQ(system.WindowsDir(), "/");
    EXPECT_EQ(system.SystemDir(), "/");
    EXPECT_GT(system.GetFreeDiskSpace("/"), 0.0);
    // A folder that does not exist reports zero free space rather than raising an error.
    EXPECT_EQ(system.GetFreeDiskSpace("/no/such/folder/at/all"), 0.0);
}

}  // namespace
