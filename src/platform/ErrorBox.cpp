/*
 * Builds and shows the program's error messages and turns caught exceptions into an error number
 * and description. CurrentError maps the exception being handled; RunStep wraps a step with it,
 * and Guarded and GuardedTest add the standard error box on failure. Every standard text passes
 * its "Version" word through an optional translate hook set by setTranslateHook.
 */
#include "platform/ErrorBox.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/AppInfo.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"

namespace platform {

namespace {

TranslateHook& Hook() {
    // Empty until setTranslateHook sets it; TranslateText then returns the English text unchanged.
    static TranslateHook hook;
    return hook;
}

}  // namespace

void setTranslateHook(TranslateHook hook) { Hook() = std::move(hook); }

std::string TranslateText(const std::string& english) {
    const TranslateHook& hook = Hook();
    return hook ? hook(english) : english;
}

std::string StandardErrorText(const ErrorLabel& label, long number, std::string_view description) {
    std::string text = label.text;
    // With ownLine the number goes on the line below the label; otherwise it follows the label's
    // text directly, as in "Error 6" then "Overflow", the product name and "Version" with the
    // version text, each on its own line.
    if (label.ownLine) text += "\r\n";
    text += std::to_string(number);
    text += "\r\n";
    text += description;
    text += "\r\n";
    text += kProductName;
    text += "\r\n";
    text += TranslateText("Version");
    text += " ";
    text += VersionText();
    return text;
}

std::string ShortErrorText(long number, std::string_view description) {
    std::string text = std::to_string(number);
    text += "\r\n";
    text += description;
    return text;
}

namespace {

// The standard error box: Ok alone, no icon.
MsgStyle StandardErrorStyle() {
    MsgStyle style;
    style.buttons = MsgButtons::OK;
    style.icon = MsgIcon::None;
    return style;
}

}  // namespace

void ShowStandardError(const ErrorLabel& label, long number, std::string_view description) {
    notifier().MsgBox(StandardErrorText(label, number, description), StandardErrorStyle());
}

void TellStandardErrorWithoutWaiting(const ErrorLabel& label, long number, std::string_view description) {
    // The callback is empty, so the answer to the box is ignored.
    notifier().AskWithoutWaiting(StandardErrorText(label, number, description), StandardErrorStyle(), [](MsgResult) {});
}

CaughtError CurrentError() {
    try {
        // Rethrows the exception being handled, so this must be called inside a catch handler;
        // called outside one, throw; calls std::terminate.
        throw;
    } catch (const RunTimeError& e) {
        return {e.Number(), e.Description()};
    } catch (const std::filesystem::filesystem_error& e) {
        const long number = ErrorNumberOf(e.code(), e.path1());
        return {number, StandardDescription(number)};
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as error 7.
        return {7, StandardDescription(7)};
    } catch (...) {
        return {err::InvalidArgument, StandardDescription(err::InvalidArgument)};
    }
}

bool RunStep(const std::function<void()>& step, const std::function<void(const CaughtError&)>& onFailure) {
    try {
        step();
        return true;
    } catch (...) {
        const CaughtError caught = CurrentError();
        if (onFailure) onFailure(caught);
        return false;
    }
}

bool Guarded(const ErrorLabel& label, const std::function<void()>& step) {
    return RunStep(step, [&](const CaughtError& e) { ShowStandardError(label, e.number, e.description); });
}

bool GuardedTest(const ErrorLabel& label, const std::function<bool()>& test) {
    bool result = true;
    // When the test throws, the box is shown and result keeps its initial true, which GuardedTest
    // returns.
    Guarded(label, [&] { result = test(); });
    return result;
}

}  // namespace platform
