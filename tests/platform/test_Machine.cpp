// A machine is named by its host and its boot: a process is judged by its pid only on the machine
// that recorded it.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/Machine.h"

namespace {

using platform::FateOf;
using platform::ProcessFate;
using platform::ThisMachine;

class MachineTest : public ::testing::Test {
protected:
    void TearDown() override { platform::testing::setThisMachine({}, {}); }
};

long EndedChild() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<long>(child);
}

TEST_F(MachineTest, TheNameIsSafeInAFileNameAndKeepsHostAndBootApart) {
    platform::testing::setThisMachine("team.example.org/x y", "0A1B2C3D-4E5F-6789-abcd-ef0123456789");
    EXPECT_EQ(ThisMachine(), "team-example-org-x-y_0a1b2c3d4e5f");
    platform::testing::setThisMachine({}, {});
    const std::string& real = ThisMachine();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_"),
              std::string::npos);
    EXPECT_EQ(real.find('_'), real.rfind('_'));
}

TEST_F(MachineTest, OnlyThisMachinesProcessesAreJudgedByPid) {
    platform::testing::setThisMachine("alpha", "1111aaaa2222");
    const long gone = EndedChild();
    EXPECT_EQ(FateOf("alpha_1111aaaa2222", static_cast<long>(::getpid())), ProcessFate::Running);
    EXPECT_EQ(FateOf("alpha_1111aaaa2222", gone), ProcessFate::Gone);
    // The same pid on another machine, running or not here, is that machine's business.
    EXPECT_EQ(FateOf("beta_1111aaaa2222", gone), ProcessFate::OtherMachine);
    EXPECT_EQ(FateOf("beta_1111aaaa2222", static_cast<long>(::getpid())), ProcessFate::OtherMachine);
    // The same host before its last start: every process of that boot has ended.
    EXPECT_EQ(FateOf("alpha_9999bbbb0000", static_cast<long>(::getpid())), ProcessFate::Gone);
    // Anything that does not read as a machine name.
    EXPECT_EQ(FateOf("", gone), ProcessFate::OtherMachine);
    EXPECT_EQ(FateOf("alpha", gone), ProcessFate::OtherMachine);
}

TEST_F(MachineTest, NoPidBelowOneIsTakenForGone) {
    EXPECT_FALSE(platform::ProcessGoneHere(0));
    EXPECT_FALSE(platform::ProcessGoneHere(-1));
    EXPECT_TRUE(platform::ProcessGoneHere(EndedChild()));
}

}  // namespace
