/*
 * Checks how the notifier turns a style (button set, icon, one-based default button) and an
 * optional title into a QMessageBox or QInputDialog, and how a closed box maps to a result. MsgBox
 * and InputBox block inside a modal exec(). Those tests therefore queue a zero-delay timer before
 * the call; it fires once the box's event loop runs, finds the active modal widget and clicks,
 * accepts or rejects it. Widgets are created, so a QApplication must exist.
 */
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/qt/QtNotifier.h"

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using platform::MsgStyle;
using platform::QtNotifier;

namespace {

// defaultButton is the one-based position of the default within the button set.
struct ButtonCase {
    MsgButtons buttons;
    int defaultButton;
    QMessageBox::StandardButtons expectedSet;
    QMessageBox::StandardButton expectedDefault;
};

TEST(QtNotifier, BuildsTheButtonSetAndItsDefaultButton) {
    // For example, YesNoCancel with default 2 picks the second button, No.
    const ButtonCase cases[] = {
        {MsgButtons::OK, 1, QMessageBox::Ok, QMessageBox::Ok},
        {MsgButtons::OKCancel, 2, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel},
        {MsgButtons::AbortRetryIgnore, 3, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         QMessageBox::Ignore},
        {MsgButtons::YesNoCancel, 2, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No},
        {MsgButtons::YesNo, 1, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
        {MsgButtons::YesNo, 2, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {MsgButtons::RetryCancel, 1, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry},
        // a default beyond the set falls back on the first button
        {MsgButtons::YesNo, 3, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
    };
    // The title passed here plays no part in the button checks.
    QtNotifier n(platform::kViewerBoxTitle);
    for (const auto& c : cases) {
        auto box = n.BuildMessageBox("text", MsgStyle{c.buttons, MsgIcon::None, c.defaultButton}, "");
        EXPECT_EQ(box->standardButtons(), c.expectedSet);
        // Checked first so that a box with no default ends this test case instead of comparing
        // through a null button.
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.expectedDefault);
    }
}

TEST(QtNotifier, UsesTheProgramTitleUnlessTheBoxHasItsOwn) {
    QtNotifier n(platform::kScreenSaverBoxTitle);
    // The CR LF line break is kept as given, and plain text format stops the text from being read
    // as rich text.
    auto plain = n.BuildMessageBox("Line 1\r\nLine 2", {}, "");
    // An empty own title means the notifier's default title, given at construction, is used.
    EXPECT_EQ(plain->windowTitle(), QString("SCRNSAVE: Orvane Chronelle Scree"));
    EXPECT_EQ(plain->text(), QString("Line 1\r\nLine 2"));
    EXPECT_EQ(plain->textFormat(), Qt::PlainText);
    auto own = n.BuildMessageBox("x", {}, "Save Countdown");
    EXPECT_EQ(own->windowTitle(), QString("Save Countdown"));
    // The arguments are the prompt, an empty title (so the default title applies) and the initial
    // text "n".
    auto input = n.BuildInputBox("Prompt", "", "n");
    EXPECT_EQ(input->windowTitle(), QString("SCRNSAVE: Orvane Chronelle Scree"));
    EXPECT_EQ(input->labelText(), QString("Prompt"));
    EXPECT_EQ(input->textValue(), QString("n"));
}

TEST(QtNotifier, MapsTheIcons) {
    QtNotifier n("t");
    EXPECT_EQ(n.BuildMessageBox("x", {MsgButtons::OK, MsgIcon::None, 1}, "")->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(n.BuildMessageBox("x", {MsgButtons::OK, MsgIcon::Critical, 1}, "")->icon(), QMessageBox::Critical);
    EXPECT_EQ(n.BuildMessageBox("x", {MsgButtons::OK, MsgIcon::Question, 1}, "")->icon(), QMessageBox::Question);
    // Exclamation is the only icon whose Qt name differs; it becomes Warning.
    EXPECT_EQ(n.BuildMessageBox("x", {MsgButtons::OK, MsgIcon::Exclamation, 1}, "")->icon(), QMessageBox::Warning);
    EXPECT_EQ(n.BuildMessageBox("x", {MsgButtons::OK, MsgIcon::Information, 1}, "")->icon(),
              QMessageBox::Information);
}

// These boxes are never shown or clicked, so no button was pressed: a set that holds Cancel
// answers Cancel, and one without it answers its first button, Yes.
TEST(QtNotifier, ABoxClosedWithoutAButtonAnswersCancelOrItsFirstButton) {
    QtNotifier n("t");
    auto a = n.BuildMessageBox("x", {MsgButtons::YesNoCancel, MsgIcon::None, 1}, "");
    EXPECT_EQ(QtNotifier::ResultOf(*a, MsgButtons::YesNoCancel), MsgResult::Cancel);
    auto b = n.BuildMessageBox("x", {MsgButtons::YesNo, MsgIcon::None, 1}, "");
    EXPECT_EQ(QtNotifier::ResultOf(*b, MsgButtons::YesNo), MsgResult::Yes);
}

// Clicks a button of the box that is about to open, once the event loop runs inside exec().
void ClickWhenShown(QMessageBox::StandardButton which) {
    // A zero-delay timer runs only once the event loop turns, and that happens inside the box's
    // exec(), when the box is already the active modal widget. ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [which] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->button(which)->click();
    });
}

TEST(QtNotifier, MsgBoxReturnsTheButtonClicked) {
    QtNotifier n("t");
    // The click is queued before MsgBox blocks, and it fires from MsgBox's own loop.
    ClickWhenShown(QMessageBox::No);
    EXPECT_EQ(n.MsgBox("Save?", {MsgButtons::YesNoCancel, MsgIcon::Question, 1}), MsgResult::No);
    ClickWhenShown(QMessageBox::Retry);
    EXPECT_EQ(n.MsgBox("Again?", {MsgButtons::AbortRetryIgnore, MsgIcon::None, 1}), MsgResult::Retry);
}

TEST(QtNotifier, InputBoxReturnsTheTextOrNothingWhenCancelled) {
    QtNotifier n("t");
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The accepted text "y" replaces the initial "n" and is returned; a rejected dialog
        // returns nullopt.
        dialog->setTextValue("y");
        dialog->accept();
    });
    EXPECT_EQ(n.InputBox("Warn again?", "", "n"), std::optional<std::string>("y"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    EXPECT_EQ(n.InputBox("Warn again?", "", "n"), std::nullopt);
}

}  // namespace
