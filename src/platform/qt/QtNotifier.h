#pragma once
// Message and input boxes on QMessageBox and QInputDialog. A box without a title of its own shows
// the program's title ("Orvane Chronelle (Viewer)" in the viewer).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Notifier.h"

class QMessageBox;
class QInputDialog;
class QWidget;

namespace platform {

// The titles the two programs give their boxes.
inline constexpr const char* kViewerBoxTitle = "Orvane Chronelle (Viewer)";
inline constexpr const char* kScreenSaverBoxTitle = "SCRNSAVE: Orvane Chronelle Scree";

class QtNotifier : public Notifier {
public:
    explicit QtNotifier(std::string defaultTitle);

    MsgResult MsgBox(const std::string& text, MsgStyle style = {}, const std::string& title = {}) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = {},
                                        const std::string& defaultText = {}) override;
    // MsgBox's box, opened from the event loop and not modal: every window of the program takes
    // input while it waits, and the ticks run. It belongs to the active window (or, before the
    // window manager has activated one, to a shown window of the program) by the rules of
    // OwnerWindow, and goes when it is answered.
    void AskWithoutWaiting(const std::string& text, MsgStyle style, std::function<void(MsgResult)> answered,
                           const std::string& title = {}) override;

    const std::string& DefaultTitle() const { return defaultTitle_; }
    void setDefaultTitle(std::string title) { defaultTitle_ = std::move(title); }

    // The box MsgBox shows, built but not shown: title, text, icon, buttons and default button.
    std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& text, MsgStyle style,
                                                 const std::string& title, QWidget* parent = nullptr) const;
    // The box InputBox shows, built but not shown.
    std::unique_ptr<QInputDialog> BuildInputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText, QWidget* parent = nullptr) const;

    // The results of the buttons of a button set, from the left (the default button counts on it).
    static std::vector<MsgResult> ButtonResults(MsgButtons buttons);
    // What a closed box answers: its clicked button, or, closed without one, Cancel where the set
    // has it and else its first button.
    static MsgResult ResultOf(const QMessageBox& box, MsgButtons buttons);

private:
    std::string defaultTitle_;
};

}  // namespace platform
