#include "platform/qt/QtNotifier.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/QtText.h"
#include "platform/qt/WindowOwner.h"

namespace platform {
namespace {

QMessageBox::StandardButton ToStandard(MsgResult r) {
    switch (r) {
        case MsgResult::OK: return QMessageBox::Ok;
        case MsgResult::Cancel: return QMessageBox::Cancel;
        case MsgResult::Abort: return QMessageBox::Abort;
        case MsgResult::Retry: return QMessageBox::Retry;
        case MsgResult::Ignore: return QMessageBox::Ignore;
        case MsgResult::Yes: return QMessageBox::Yes;
        case MsgResult::No: return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon ToIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Boxes open over the window the user works in, or over a window of the program that keeps
// itself above the others and would cover them (the alarm window).
QWidget* DefaultParent() { return OwnerWindow(nullptr); }

// The window a question that does not wait opens from: the active window or, before a window
// manager has activated one (the countdown window just shown at start-up), a shown window of the
// program other than `except`.
QWidget* QuestionOpener(const QWidget* except) {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == except || !window->isVisible() || window->windowType() == Qt::Popup ||
            window->windowType() == Qt::ToolTip)
            continue;
        return window;
    }
    return nullptr;
}

}  // namespace

QtNotifier::QtNotifier(std::string defaultTitle) : defaultTitle_(std::move(defaultTitle)) {}

std::vector<MsgResult> QtNotifier::ButtonResults(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OK: return {MsgResult::OK};
        case MsgButtons::OKCancel: return {MsgResult::OK, MsgResult::Cancel};
        case MsgButtons::AbortRetryIgnore: return {MsgResult::Abort, MsgResult::Retry, MsgResult::Ignore};
        case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
        case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
        case MsgButtons::RetryCancel: return {MsgResult::Retry, MsgResult::Cancel};
    }
    return {MsgResult::OK};
}

std::unique_ptr<QMessageBox> QtNotifier::BuildMessageBox(const std::string& text, MsgStyle style,
                                                         const std::string& title, QWidget* parent) const {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(ToQ(title.empty() ? defaultTitle_ : title));
    box->setText(ToQ(text));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(ToIcon(style.icon));
    const auto results = ButtonResults(style.buttons);
    QMessageBox::StandardButtons set;
    for (MsgResult r : results) set |= ToStandard(r);
    box->setStandardButtons(set);
    // The default button counts from the left of the set; beyond its end the first one.
    std::size_t index = 0;
    if (style.defaultButton >= 1 && static_cast<std::size_t>(style.defaultButton) <= results.size())
        index = static_cast<std::size_t>(style.defaultButton - 1);
    box->setDefaultButton(ToStandard(results[index]));
    return box;
}

MsgResult QtNotifier::ResultOf(const QMessageBox& box, MsgButtons buttons) {
    const auto results = ButtonResults(buttons);
    if (QAbstractButton* clicked = box.clickedButton()) {
        const auto standard = box.standardButton(clicked);
        for (MsgResult r : results)
            if (ToStandard(r) == standard) return r;
    }
    for (MsgResult r : results)
        if (r == MsgResult::Cancel) return r;
    return results.front();
}

MsgResult QtNotifier::MsgBox(const std::string& text, MsgStyle style, const std::string& title) {
    auto box = BuildMessageBox(text, style, title, DefaultParent());
    box->exec();
    return ResultOf(*box, style.buttons);
}

void QtNotifier::AskWithoutWaiting(const std::string& text, MsgStyle style, std::function<void(MsgResult)> answered,
                                   const std::string& title) {
    // Opened once the event loop runs: a question put while a window loads, before it shows,
    // opens over it once it is shown.
    const std::string shownTitle = title.empty() ? defaultTitle_ : title;
    QTimer::singleShot(0, qApp, [this, text, style, shownTitle, answered = std::move(answered)] {
        // No parent: a box is never deleted with the window it belongs to, unanswered. It is
        // transient for that window, so a window manager keeps it above it.
        QMessageBox* box = BuildMessageBox(text, style, shownTitle, nullptr).release();
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        SetOwner(*box, QuestionOpener(box));
        QObject::connect(box, &QMessageBox::finished, box, [box, buttons = style.buttons, answered] {
            if (answered) answered(ResultOf(*box, buttons));
        });
        box->show();
    });
}

std::unique_ptr<QInputDialog> QtNotifier::BuildInputBox(const std::string& prompt, const std::string& title,
                                                        const std::string& defaultText, QWidget* parent) const {
    auto dialog = std::make_unique<QInputDialog>(parent);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setWindowTitle(ToQ(title.empty() ? defaultTitle_ : title));
    dialog->setLabelText(ToQ(prompt));
    dialog->setTextValue(ToQ(defaultText));
    return dialog;
}

std::optional<std::string> QtNotifier::InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) {
    auto dialog = BuildInputBox(prompt, title, defaultText, DefaultParent());
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return FromQ(dialog->textValue());
}

}  // namespace platform
