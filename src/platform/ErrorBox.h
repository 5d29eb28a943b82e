#pragma once
// The standard error box and the guarded step: a procedure with an error handler runs each of its
// steps through Guarded(); a failure shows the box and the procedure goes on with the next step.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Hook for the translation lookup (installed by the support library); identity until then.
using TranslateHook = std::function<std::string(const std::string& english)>;
void setTranslateHook(TranslateHook hook);
std::string TranslateText(const std::string& english);

// A procedure's label: a name ending in a blank runs straight into the number ("ArrangeLayout "),
// a name followed by a line break stands on a line of its own ("SplitTemplateFile").
struct ErrorLabel {
    std::string text;
    bool ownLine = false;
    static ErrorLabel None() { return {}; }
    static ErrorLabel Inline(std::string s) { return {std::move(s), false}; }
    static ErrorLabel Line(std::string s) { return {std::move(s), true}; }
};

// label + number, CR LF, description, CR LF, product name, CR LF, Translate("Version"), " ", 6.2.6
std::string StandardErrorText(const ErrorLabel& label, long number, std::string_view description);
// The short box: number, CR LF, description.
std::string ShortErrorText(long number, std::string_view description);

// Shows the standard error box through the notifier.
void ShowStandardError(const ErrorLabel& label, long number, std::string_view description);
// The same box, put without waiting for its Ok (Notifier::AskWithoutWaiting): for a failure the
// program tells while it runs on (a tick's write), so that its ticks and alarm do not wait for the
// user.
void TellStandardErrorWithoutWaiting(const ErrorLabel& label, long number, std::string_view description);

// A test under an error handler: a test that fails shows the box and counts as passed, so the
// statements it guards still run.
bool GuardedTest(const ErrorLabel& label, const std::function<bool()>& test);

// Number and description for whatever is being handled in a catch block.
struct CaughtError {
    long number;
    std::string description;
};
CaughtError CurrentError();  // call only inside a catch block

// The one runner of guarded steps: runs the step; a failure (anything thrown, numbered as
// CurrentError numbers it) goes to onFailure and the answer is false. Success answers true.
// Each procedure's own way of reporting a failed step is its onFailure.
bool RunStep(const std::function<void()>& step, const std::function<void(const CaughtError&)>& onFailure);

// Runs one step. A failure (a RunTimeError, a filesystem error as 75, any other std::exception
// as 5) shows the standard error box with the label and returns false; success returns true.
bool Guarded(const ErrorLabel& label, const std::function<void()>& step);


}  // namespace platform
