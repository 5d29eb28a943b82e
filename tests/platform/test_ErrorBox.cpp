/*
 * Checks the text of the standard error box and the Guarded wrapper that shows it.
 * StandardErrorText joins an optional label, the error number, the description and two fixed
 * closing lines with CRLF. Guarded runs one step; when the step throws, it maps the exception to a
 * run-time number, shows a single box through the current notifier and returns false. The
 * translate hook and the notifier are process-wide, so the tests put them back when they finish.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "fakes/RecordingNotifier.h"
#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"

using namespace platform;

namespace {

// Clears the process-wide translate hook on scope exit, so an assertion that leaves the test early
// does not leave the translating hook in place for later tests.
struct HookReset {
    ~HookReset() { setTranslateHook(nullptr); }
};

}  // namespace

// The label forms differ only in where the label goes. Inline puts it in front of the number on
// the same line and keeps its trailing space, Line gives it a line of its own, and None leaves it
// out. ShortErrorText stops after the description.
TEST(ErrorBox, StandardTextForEveryLabelForm) {
    EXPECT_EQ(StandardErrorText(ErrorLabel::Inline("ArrangeLayout "), 13, "Type mismatch"),
              "ArrangeLayout 13\r\nType mismatch\r\nOrvane Chronelle\r\nVersion 6.2.6");
    EXPECT_EQ(StandardErrorText(ErrorLabel::Line("SplitTemplateFile"), 53, "File not found"),
              "SplitTemplateFile\r\n53\r\nFile not found\r\nOrvane Chronelle\r\nVersion 6.2.6");
    EXPECT_EQ(StandardErrorText(ErrorLabel::None(), 5, "Invalid procedure call or argument"),
              "5\r\nInvalid procedure call or argument\r\nOrvane Chronelle\r\nVersion 6.2.6");
    EXPECT_EQ(ShortErrorText(6, "Overflow"), "6\r\nOverflow");
}

TEST(ErrorBox, VersionWordPassesThroughTheTranslation) {
    HookReset reset;
    // Only the word "Version" is mapped, so the expected text differs from the untranslated one in
    // that word alone.
    setTranslateHook([](const std::string& english) { return english == "Version" ? "Versie" : english; });
    EXPECT_EQ(StandardErrorText(ErrorLabel::None(), 6, "Overflow"), "6\r\nOverflow\r\nOrvane Chronelle\r\nVersie 6.2.6");
    setTranslateHook(nullptr);
    // With the hook cleared, TranslateText hands the English back unchanged.
    EXPECT_EQ(TranslateText("Version"), "Version");
}

// A RunTimeError built from a number alone takes that number's standard description for both
// Description() and what(). A number without text of its own, such as 12345, gets the generic
// application-defined text.
TEST(RunTimeErrorTest, StandardDescriptions) {
    const struct {
        long number;
        const char* text;
    } cases[] = {{5, "Invalid procedure call or argument"},
                 {6, "Overflow"},
                 {9, "Subscript out of range"},
                 {13, "Type mismatch"},
                 {52, "Bad file name or number"},
                 {53, "File not found"},
                 {62, "Input past end of file"},
                 {70, "Permission denied"},
                 {75, "Path/File access error"},
                 {76, "Path not found"},
                 {457, "This key is already associated with an element of this collection"},
                 {45603, "There is no open file."},
                 {12345, "Application-defined or object-defined error"}};
    for (const auto& c : cases) {
        EXPECT_EQ(StandardDescription(c.number), c.text);
        const RunTimeError e(c.number);
        EXPECT_EQ(e.Description(), c.text);
        EXPECT_STREQ(e.what(), c.text);
    }
    // An explicit description and source replace the standard text for that number.
    const RunTimeError own(45602, "Error opening 'x'.", "Win32File Object");
    EXPECT_EQ(own.Description(), "Error opening 'x'.");
    EXPECT_EQ(own.Source(), "Win32File Object");
}

TEST(Guarded, SuccessShowsNothing) {
    // Every box shown while this recorder is in scope is collected in boxes.
    fakes::RecordingNotifier boxes;
    bool ran = false;
    EXPECT_TRUE(Guarded(ErrorLabel::Inline("Step "), [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(Guarded, FailuresShowTheStandardBoxWithTheirNumbers) {
    fakes::RecordingNotifier boxes;
    const auto missing = std::filesystem::temp_directory_path() / "orv-no-such-folder-xyz" / "f";
    const auto notFound = std::make_error_code(std::errc::no_such_file_or_directory);
    const struct {
        std::function<void()> step;
        std::string text;
    } cases[] = {
        {[] { Raise(9); }, "Load 9\r\nSubscript out of range\r\n"},
        {[] { throw RunTimeError(45602, "Error opening 'a'."); }, "Load 45602\r\nError opening 'a'.\r\n"},
        {[&] { throw std::filesystem::filesystem_error("x", missing, notFound); }, "Load 76\r\nPath not found\r\n"},
        {[&] {
             throw std::filesystem::filesystem_error("x", std::filesystem::temp_directory_path() / "nofile", notFound);
         },
         "Load 53\r\nFile not found\r\n"},
        {[] {
             // Without a path, the error code alone chooses the number: permission_denied gives 70
             // and io_error gives 75.
             throw std::filesystem::filesystem_error("x", std::make_error_code(std::errc::permission_denied));
         },
         "Load 70\r\nPermission denied\r\n"},
        {[] { throw std::filesystem::filesystem_error("x", std::make_error_code(std::errc::io_error)); },
         "Load 75\r\nPath/File access error\r\n"},
        {[] { throw std::out_of_range("bad"); }, "Load 5\r\nInvalid procedure call or argument\r\n"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the size check counts only that case's box.
        boxes.clear();
        EXPECT_FALSE(Guarded(ErrorLabel::Inline("Load "), c.step));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.text + "Orvane Chronelle\r\nVersion 6.2.6");
        EXPECT_EQ(boxes.boxes[0].style.buttons, MsgButtons::OK);
        EXPECT_EQ(boxes.boxes[0].style.icon, MsgIcon::None);
        EXPECT_EQ(boxes.boxes[0].title, "");
    }
}

TEST(Guarded, StepsAfterAFailureStillRun) {
    fakes::RecordingNotifier boxes;
    std::vector<int> ran;
    // Guarded swallows the failure, so the step after it still runs. Only the middle call shows a
    // box.
    Guarded(ErrorLabel::Line("Proc"), [&] { ran.push_back(1); });
    Guarded(ErrorLabel::Line("Proc"), [&] { Raise(6); });
    Guarded(ErrorLabel::Line("Proc"), [&] { ran.push_back(3); });
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // rfind with position 0 checks for a prefix: the Line label comes first on a line of its own.
    EXPECT_EQ(boxes.boxes[0].text.rfind("Proc\r\n6\r\nOverflow\r\n", 0), 0u);
}

TEST(Notifier, SilentDefaultAnswersWithTheFirstButton) {
    // With no notifier installed, the default shows nothing, answers each button set with its
    // first button and gives InputBox no value.
    setNotifier(nullptr);
    MsgStyle style;
    style.buttons = MsgButtons::YesNo;
    EXPECT_EQ(notifier().MsgBox("?", style), MsgResult::Yes);
    style.buttons = MsgButtons::AbortRetryIgnore;
    EXPECT_EQ(notifier().MsgBox("?", style), MsgResult::Abort);
    style.buttons = MsgButtons::RetryCancel;
    EXPECT_EQ(notifier().MsgBox("?", style), MsgResult::Retry);
    style.buttons = MsgButtons::OKCancel;
    EXPECT_EQ(notifier().MsgBox("?", style), MsgResult::OK);
    EXPECT_FALSE(notifier().InputBox("?").has_value());
}
