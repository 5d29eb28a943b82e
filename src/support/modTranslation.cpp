#include "support/modTranslation.h"

#include <utility>

#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"
#include "support/Globals.h"
#include "support/clsTokens.h"

namespace orv {

std::shared_ptr<clsToken> gclsToken;

namespace modTranslation {

namespace {

TranslationPrompt& Prompt() {
    static TranslationPrompt prompt;
    return prompt;
}

// Translate shows the standard error box for its own failures, and that box translates the word
// "Version" again; while the box is being built and shown, and while the prompt is open, a
// nested call must not start another box or another prompt.
bool gShowingOwnError = false;
bool gPromptOpen = false;

struct FlagScope {
    explicit FlagScope(bool& f) : flag(f), old(f) { flag = true; }
    ~FlagScope() { flag = old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    bool& flag;
    bool old;
};

// One step of Translate under its error handler: the standard error box without a label, then
// the next step. False when the step failed.
template <typename F>
bool TranslateStep(F&& step) {
    return platform::RunStep(step, [](const platform::CaughtError& e) {
        FlagScope busy(gShowingOwnError);
        platform::ShowStandardError(platform::ErrorLabel::None(), e.number, e.description);
    });
}

clsToken& Holder(const std::shared_ptr<clsToken>& holder) {
    if (!holder) platform::Raise(platform::err::ObjectNotSet);
    return *holder;
}

// Reads a text property, passes it through Translate and writes it back, as one guarded step.
void TranslateProperty(const std::string& sLanguageCode, TranslatableObject& object, const std::string& property) {
    platform::Guarded(platform::ErrorLabel::None(),
                      [&] { object.setText(property, Translate(sLanguageCode, object.Text(property))); });
}

// The members of a collection, each as one guarded step; a failing member is passed over.
template <typename F>
void ForEachMember(TranslatableObject& object, const std::string& collection, F&& each) {
    int count = 0;
    if (!platform::Guarded(platform::ErrorLabel::None(), [&] { count = object.Count(collection); })) return;
    for (int i = 0; i < count; ++i) {
        TranslatableObject* member = nullptr;
        if (platform::Guarded(platform::ErrorLabel::None(), [&] { member = &object.Item(collection, i); }))
            each(*member);
    }
}

}  // namespace

void setTranslationPrompt(TranslationPrompt prompt) { Prompt() = std::move(prompt); }

std::string Translate(const std::string& sLanguageCode, const std::string& sEnglish) {
    if (gsLanguageCode == "EN" || sEnglish.empty()) return sEnglish;
    if (gShowingOwnError) return sEnglish;

    const std::shared_ptr<clsToken> holder = gclsToken;
    const std::string key = sLanguageCode + sEnglish;
    std::string result;
    bool missed = false;  // the set was searched and lacks the key

    TranslateStep([&] {
        clsTokens& tokens = Holder(holder).clsTokens();
        if (tokens.Count() > 0) {
            const auto token = tokens.Item(key);
            if (token) {
                result = token->TranslatedToken();
            } else {
                missed = true;
            }
        }
    });
    if (!result.empty()) return result;

    // No nested prompt: a text asked for while the prompt is open stays English.
    if (gPromptOpen) return sEnglish;

    TranslateStep([&] {
        clsToken& request = Holder(holder);
        request.setLanguageCode(sLanguageCode);
        request.setEnglishToken(sEnglish);
        request.setTranslatedToken("");
    });

    // After a lookup that missed, failures from here on reach the caller.
    const auto step = [&](auto&& f) {
        if (missed) {
            f();
            return true;
        }
        return TranslateStep(f);
    };

    step([&] {
        Holder(holder);  // the prompt cannot load without a token
        FlagScope open(gPromptOpen);
        if (Prompt()) Prompt()(holder);
    });

    // When the test itself fails, the statement it guards runs: the English text is returned.
    bool untranslated = true;
    step([&] { untranslated = Holder(holder).TranslatedToken().empty(); });
    if (untranslated) return sEnglish;

    step([&] {
        const auto token = Holder(holder).clsTokens().Item(key);
        if (!token) platform::Raise(platform::err::ObjectNotSet);
        result = token->TranslatedToken();
    });
    return result;
}

void TranslateForm(const std::string& sLanguageCode, TranslatableForm& form) {
    TranslateProperty(sLanguageCode, form, "Caption");
    ForEachMember(form, "Controls", [&](TranslatableObject& control) {
        std::string type;
        if (!platform::Guarded(platform::ErrorLabel::None(), [&] { type = control.TypeName(); })) return;
        if (type == "TextBox") {
            TranslateProperty(sLanguageCode, control, "Text");
            TranslateProperty(sLanguageCode, control, "ToolTipText");
        } else if (type == "Label" || type == "CommandButton" || type == "C1Elastic" || type == "OptionButton" ||
                   type == "CheckBox") {
            TranslateProperty(sLanguageCode, control, "Caption");
            TranslateProperty(sLanguageCode, control, "ToolTipText");
        } else if (type == "Toolbar") {
            ForEachMember(control, "Buttons", [&](TranslatableObject& button) {
                TranslateProperty(sLanguageCode, button, "Caption");
                TranslateProperty(sLanguageCode, button, "ToolTipText");
                ForEachMember(button, "ButtonMenus",
                              [&](TranslatableObject& entry) { TranslateProperty(sLanguageCode, entry, "Text"); });
            });
        } else if (type == "StatusBar") {
            ForEachMember(control, "Panels", [&](TranslatableObject& panel) {
                TranslateProperty(sLanguageCode, panel, "Text");
                TranslateProperty(sLanguageCode, panel, "ToolTipText");
            });
        } else if (type == "Menu") {
            TranslateProperty(sLanguageCode, control, "Caption");
        } else if (type == "vsIndexTab") {
            ForEachMember(control, "Tabs",
                          [&](TranslatableObject& tab) { TranslateProperty(sLanguageCode, tab, "Caption"); });
        }
        // Any other type keeps its texts.
    });
}

std::string GetLanguageCode() {
    // The user's locale is not consulted: the program runs in English.
    return "EN";
}

void LoadLanguage(clsToken& holder, const std::string& sLanguageCode) {
    InstallTranslation();
    holder.setLanguageCode(sLanguageCode);
    holder.LoadTokens();
}

std::int16_t PrimaryLanguageId(std::int16_t lcid) { return static_cast<std::int16_t>(lcid & 0x3FF); }

void InstallTranslation() {
    platform::setTranslateHook([](const std::string& english) { return Translate(gsLanguageCode, english); });
}

}  // namespace modTranslation
}  // namespace orv
