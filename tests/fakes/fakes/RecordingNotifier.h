#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Notifier.h"

namespace fakes {

// Records every box and answers from a script (the first button when the script is empty;
// input boxes return their scripted text or are cancelled). Installs itself for its lifetime.
class RecordingNotifier : public platform::Notifier {
public:
    struct Box {
        std::string text;
        platform::MsgStyle style;
        std::string title;
    };

    RecordingNotifier() { platform::setNotifier(this); }
    ~RecordingNotifier() override { platform::setNotifier(nullptr); }
    RecordingNotifier(const RecordingNotifier&) = delete;
    RecordingNotifier& operator=(const RecordingNotifier&) = delete;

    platform::MsgResult MsgBox(const std::string& text, platform::MsgStyle style, const std::string& title) override {
        boxes.push_back({text, style, title});
        if (!answers.empty()) {
            auto a = answers.front();
            answers.pop_front();
            return a;
        }
        switch (style.buttons) {
            case platform::MsgButtons::YesNo:
            case platform::MsgButtons::YesNoCancel: return platform::MsgResult::Yes;
            case platform::MsgButtons::AbortRetryIgnore: return platform::MsgResult::Abort;
            case platform::MsgButtons::RetryCancel: return platform::MsgResult::Retry;
            default: return platform::MsgResult::OK;
        }
    }

    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override {
        inputs.push_back({prompt, {}, title});
        (void)defaultText;
        if (!inputAnswers.empty()) {
            auto a = inputAnswers.front();
            inputAnswers.pop_front();
            return a;
        }
        return std::nullopt;
    }

    // A question that does not wait is recorded as a box and answered as MsgBox answers, at once;
    // while holdQuestions is true it waits instead, until Answer gives it its answer.
    void AskWithoutWaiting(const std::string& text, platform::MsgStyle style,
                           std::function<void(platform::MsgResult)> answered, const std::string& title) override {
        if (!holdQuestions) {
            platform::Notifier::AskWithoutWaiting(text, style, std::move(answered), title);
            return;
        }
        boxes.push_back({text, style, title});
        waiting.push_back(std::move(answered));
    }
    // Answers the oldest question still waiting; false when none waits.
    bool Answer(platform::MsgResult answer) {
        if (waiting.empty()) return false;
        auto answered = std::move(waiting.front());
        waiting.pop_front();
        if (answered) answered(answer);
        return true;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes) out.push_back(b.text);
        return out;
    }
    void clear() { boxes.clear(); inputs.clear(); }

    std::vector<Box> boxes;
    std::vector<Box> inputs;
    std::deque<platform::MsgResult> answers;
    std::deque<std::optional<std::string>> inputAnswers;
    bool holdQuestions = false;
    std::deque<std::function<void(platform::MsgResult)>> waiting;
};

}  // namespace fakes
