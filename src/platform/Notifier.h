#pragma once
// Message and input boxes. The programs show Qt boxes; tests install a recorder with scripted
// answers, so no test ever blocks on a dialog.
#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { OK, Cancel, Abort, Retry, Ignore, Yes, No };

struct MsgStyle {
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 1;  // 1..3, counted from the left
};

class Notifier {
public:
    virtual ~Notifier() = default;
    // An empty title means the program's default title.
    virtual MsgResult MsgBox(const std::string& text, MsgStyle style = {}, const std::string& title = {}) = 0;
    // nullopt when the user cancels (the run time returns the empty text then).
    virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title = {},
                                                const std::string& defaultText = {}) = 0;
    // Puts a question (a box as MsgBox shows it) without waiting for the answer: `answered` runs
    // with it once the user gives it, and until then the program goes on (its windows show, its
    // ticks run). The programs' box opens from the event loop, so one put while the program's
    // window is being loaded opens once that window shows, over it. This default shows MsgBox's
    // box and answers before it returns: a notifier that shows nothing answers at once.
    virtual void AskWithoutWaiting(const std::string& text, MsgStyle style, std::function<void(MsgResult)> answered,
                                   const std::string& title = {});
};

// The process-wide notifier. Until one is installed, boxes are answered with the first button
// (OK, Yes, Abort, Retry) and input boxes are cancelled; nothing is shown.
Notifier& notifier();
// Installs a notifier (not owned); nullptr restores the silent default.
void setNotifier(Notifier* n);

}  // namespace platform
