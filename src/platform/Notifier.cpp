/*
 * Supplies the process-wide notifier, falling back to a silent one whenever none is installed, and
 * the blocking default of AskWithoutWaiting.
 */
#include "platform/Notifier.h"

namespace platform {

namespace {

// Shows nothing; every box is answered with its first button, every input box is cancelled.
class SilentNotifier : public Notifier {
public:
    // Picks the first button of each set without showing anything, so code under test takes that
    // button's path.
    MsgResult MsgBox(const std::string&, MsgStyle style, const std::string&) override {
        switch (style.buttons) {
            case MsgButtons::OK:
            case MsgButtons::OKCancel: return MsgResult::OK;
            case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
            case MsgButtons::YesNoCancel:
            case MsgButtons::YesNo: return MsgResult::Yes;
            case MsgButtons::RetryCancel: return MsgResult::Retry;
        }
        return MsgResult::OK;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

SilentNotifier gSilent;
Notifier* gInstalled = nullptr;

}  // namespace

void Notifier::AskWithoutWaiting(const std::string& text, MsgStyle style, std::function<void(MsgResult)> answered,
                                 const std::string& title) {
    // Blocks in MsgBox, then hands the answer on before returning; with an empty callback the
    // answer is dropped.
    const MsgResult answer = MsgBox(text, style, title);
    if (answered) answered(answer);
}

// The installed notifier is not owned, so its object must outlive its installation.
Notifier& notifier() { return gInstalled ? *gInstalled : gSilent; }

void setNotifier(Notifier* n) { gInstalled = n; }

}  // namespace platform
