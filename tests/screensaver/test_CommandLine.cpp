// The command line: the Windows screen-saver forms and what X11 screen-saver hosts pass, read by
// one pure function.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "screensaver/modOrvanenScreenSaver.h"

namespace {

namespace saver = orv::modOrvanenScreenSaver;
using saver::Branch;

// One row of the table: the arguments as passed, the XSCREENSAVER_WINDOW value if set, and the
// expected branch and window id. An empty window means the row expects no usable id.
struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> hostWindow;  // XSCREENSAVER_WINDOW
    Branch branch;
    std::optional<std::uint32_t> window;
};

// gtest finds this overload by argument lookup and uses it to print a failing row. Each argument
// is printed in single quotes, so blanks inside one such as " /s " stay visible. The expected
// branch and window are left out, because the test name already carries them.
void PrintTo(const Case& c, std::ostream* os) {
    *os << "[";
    for (const auto& a : c.arguments) *os << "'" << a << "' ";
    *os << "]";
    if (c.hostWindow) *os << " XSCREENSAVER_WINDOW=" << *c.hostWindow;
}

// A test name that reads as the case: the arguments spelled out, the host's variable, and the
// branch with the window expected ("Slashp_1234_IsPreviewIn1234").
std::string Spelled(const std::string& text) {
    // An empty text still leaves a mark in the name, so {""} becomes "Empty_IsFullScreen" and does
    // not clash with the row that has no arguments.
    if (text.empty()) return "Empty";
    std::string out;
    // gtest allows only letters, digits and underscores in parameter names, and the underscore
    // separates the pieces. Every other character is spelled out, so "/p:1234" becomes
    // "SlashpColon1234" and " /s " becomes "BlankSlashsBlank".
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out += c;
        } else if (c == '/') {
            out += "Slash";
        } else if (c == '-') {
            out += "Dash";
        } else if (c == ':') {
            out += "Colon";
        } else if (c == ' ') {
            out += "Blank";
        } else {
            // The cast to unsigned char keeps bytes above 127 from printing as negative numbers.
            // Any other character still gets a distinct spelling.
            out += "Char" + std::to_string(static_cast<unsigned char>(c));
        }
    }
    return out;
}

// Builds the name in this order: each argument followed by "_", "NoArguments_" when there are
// none, the variable, the branch word, then the window. {"/p","1234"} with Preview and 1234 gives
// "Slashp_1234_IsPreviewIn1234". gtest rejects duplicate parameter names, so every row must spell
// out differently.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    std::string name;
    for (const auto& a : c.arguments) name += Spelled(a) + "_";
    if (c.arguments.empty()) name += "NoArguments_";
    if (c.hostWindow) name += "Variable" + Spelled(*c.hostWindow) + "_";
    switch (c.branch) {
        case Branch::FullScreen: name += "IsFullScreen"; break;
        case Branch::Preview: name += "IsPreview"; break;
        case Branch::Configure: name += "IsConfigure"; break;
        case Branch::HostWindow: name += "IsHostWindow"; break;
        case Branch::Nothing: name += "IsNothing"; break;
    }
    // Only the branches that draw into a window get a window suffix. {"/p","0"} becomes
    // "Slashp_0_IsPreviewWithoutWindow", which keeps it apart from a row with a valid id.
    if (c.branch == Branch::Preview || c.branch == Branch::HostWindow)
        name += c.window ? "In" + std::to_string(*c.window) : "WithoutWindow";
    return name;
}

class CommandLineTable : public ::testing::TestWithParam<Case> {};

// Each row goes through the pure function alone. The optional window is compared as a whole, so a
// row expecting none fails if any id comes back.
TEST_P(CommandLineTable, ChoosesTheBranchAndTheWindow) {
    const Case& c = GetParam();
    const saver::Request r = saver::ReadCommandLine(c.arguments, c.hostWindow);
    EXPECT_EQ(r.branch, c.branch);
    EXPECT_EQ(r.window, c.window);
}

// The id that every host row expects. The lower-case hex, upper-case hex and decimal spellings in
// the table all map to it.
constexpr std::uint32_t kHostWindow = 0x2a00007;

// The Windows letters match in any case, with the number given separately, after a blank, after a
// colon or glued on. A number after /s or /c is ignored. A bad number keeps the branch but yields
// no window. "-r" is Nothing while "-root" is FullScreen, so whole arguments are matched, not just
// their head.
INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLineTable,
    ::testing::Values(
        Case{{}, {}, Branch::FullScreen, {}},
        Case{{""}, {}, Branch::FullScreen, {}},
        Case{{"/s"}, {}, Branch::FullScreen, {}},
        Case{{"/S"}, {}, Branch::FullScreen, {}},
        Case{{" /s "}, {}, Branch::FullScreen, {}},
        Case{{"/s:1234"}, {}, Branch::FullScreen, {}},
        Case{{"/s", "1234"}, {}, Branch::FullScreen, {}},
        Case{{"/p", "1234"}, {}, Branch::Preview, 1234u},
        Case{{"/p 1234"}, {}, Branch::Preview, 1234u},
        Case{{"/P", "1234"}, {}, Branch::Preview, 1234u},
        Case{{"/p:1234"}, {}, Branch::Preview, 1234u},
        Case{{"/p1234"}, {}, Branch::Preview, 1234u},
        Case{{"/p", "4294967295"}, {}, Branch::Preview, 4294967295u},
        // No number, a number too large for a window id, no window at all, or more than a number:
        // there is nothing to draw in.
        Case{{"/p"}, {}, Branch::Preview, {}},
        Case{{"/p", "99999999999"}, {}, Branch::Preview, {}},
        Case{{"/p", "4294967296"}, {}, Branch::Preview, {}},
        Case{{"/p", "0"}, {}, Branch::Preview, {}},
        Case{{"/p", "-5"}, {}, Branch::Preview, {}},
        Case{{"/p", "12ab"}, {}, Branch::Preview, {}},
        Case{{"/p", "0x2a00007"}, {}, Branch::Preview, {}},
        Case{{"/p", "1234", "5"}, {}, Branch::Preview, {}},
        Case{{"/c"}, {}, Branch::Configure, {}},
        Case{{"/c:1234"}, {}, Branch::Configure, {}},
        Case{{"/C", "1234"}, {}, Branch::Configure, {}},
        Case{{"/a"}, {}, Branch::Nothing, {}},
        Case{{"/x"}, {}, Branch::Nothing, {}},
        Case{{"s"}, {}, Branch::Nothing, {}},
        Case{{"-r"}, {}, Branch::Nothing, {}},
        Case{{"-root"}, {}, Branch::FullScreen, {}},
        Case{{"-window-id", "0x2a00007"}, {}, Branch::HostWindow, kHostWindow},
        Case{{"-window-id", "44040199"}, {}, Branch::HostWindow, kHostWindow},
        Case{{"-window-id", "0X2A00007"}, {}, Branch::HostWindow, kHostWindow},
        Case{{"-root", "-window-id", "0x2a00007"}, {}, Branch::HostWindow, kHostWindow},
        Case{{"-window-id"}, {}, Branch::HostWindow, {}},
        Case{{"-window-id", "0x"}, {}, Branch::HostWindow, {}},
        Case{{"-window-id", "0x1ffffffff"}, {}, Branch::HostWindow, {}},
        Case{{"-window-id", "window"}, {}, Branch::HostWindow, {}},
        // The same with two dashes, as XScreenSaver's settings write them; other spellings are
        // unknown arguments.
        Case{{"--root"}, {}, Branch::FullScreen, {}},
        Case{{"--window-id", "0x2a00007"}, {}, Branch::HostWindow, kHostWindow},
        Case{{"--root", "--window-id", "44040199"}, {}, Branch::HostWindow, kHostWindow},
        Case{{"--window-id"}, {}, Branch::HostWindow, {}},
        Case{{"---root"}, {}, Branch::Nothing, {}},
        Case{{"--Root"}, {}, Branch::Nothing, {}},
        Case{{"--root=1"}, {}, Branch::Nothing, {}},
        Case{{"--window-id=0x2a00007"}, {}, Branch::Nothing, {}},
        Case{{"--help"}, {}, Branch::Nothing, {}},
        // The host's variable wins over any argument.
        Case{{}, "0x2a00007", Branch::HostWindow, kHostWindow},
        Case{{"-root"}, "44040199", Branch::HostWindow, kHostWindow},
        Case{{"/c"}, "0x2a00007", Branch::HostWindow, kHostWindow},
        Case{{"/s"}, "garbage", Branch::HostWindow, {}},
        Case{{"/s"}, "", Branch::FullScreen, {}}),
    CaseName);

// A start by a screen-saver host or a settings dialog's preview: nobody answers a box there.
TEST(CommandLineHosted, HostsAndThePreviewAreHostedTheUsersOwnStartsAreNot) {
    // Marks which rows count as hosted. A preview counts as hosted even without a number, and so
    // does a set variable. No arguments, /c and /a are not hosted.
    for (const auto& [args, variable, hosted] : std::vector<std::tuple<std::vector<std::string>, std::optional<std::string>, bool>>{
             {{"-root"}, {}, true},
             {{"-window-id", "0x2a00007"}, {}, true},
             {{"--root"}, {}, true},
             {{"--window-id", "0x2a00007"}, {}, true},
             {{"/s"}, std::string("0x2a00007"), true},
             {{"/p", "1234"}, {}, true},
             {{"/p"}, {}, true},
             {{}, {}, false},
             {{"/s"}, std::string(""), false},
             {{"/c"}, {}, false},
             {{"/a"}, {}, false}})
        EXPECT_EQ(saver::ReadCommandLine(args, variable).hosted, hosted) << ::testing::PrintToString(args);
}

// The head is trimmed, lower-cased and cut to at most two characters. A lone "/" stays one
// character.
TEST(CommandLineHead, IsTheTrimmedLowerCasedFirstTwoCharacters) {
    EXPECT_EQ(saver::CommandLineHead(""), "");
    EXPECT_EQ(saver::CommandLineHead("   "), "");
    EXPECT_EQ(saver::CommandLineHead("  /S:1234 "), "/s");
    EXPECT_EQ(saver::CommandLineHead("/"), "/");
    EXPECT_EQ(saver::CommandLineHead("-root"), "-r");
}

// The head comes from the first argument. "-root" gives "-r", the same head as the unknown "-r"
// row, so the head by itself never picks the branch.
TEST(CommandLineHead, TheSecondInstanceRuleSeesTheHead) {
    EXPECT_EQ(saver::ReadCommandLine({"/S", "99"}, {}).head, "/s");
    EXPECT_EQ(saver::ReadCommandLine({}, {}).head, "");
    EXPECT_EQ(saver::ReadCommandLine({"-root"}, {}).head, "-r");
}

}  // namespace
