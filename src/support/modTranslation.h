#pragma once
// The translation lookup: every user-visible text is written in English and passes through
// Translate before it is shown. English is the source language and the lookup key.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/TranslatableForm.h"
#include "support/clsToken.h"

namespace orv {

using platform::TranslatableForm;
using platform::TranslatableObject;

// The program's one token holder: the loaded language set and the current translation request.
// Created first thing at start-up, before anything can call Translate.
extern std::shared_ptr<clsToken> gclsToken;

namespace modTranslation {

// Shows the translation prompt (frmTranslation) modally for the request written into the token
// and returns when it closes. The prompt stores a translation by adding it to the token's set,
// setting the token's TranslatedToken and saving the set.
using TranslationPrompt = std::function<void(const std::shared_ptr<clsToken>& token)>;
// Installs the prompt; an empty function restores the default, which shows nothing.
void setTranslationPrompt(TranslationPrompt prompt);

// The text in the current language for an English text: the text itself when gsLanguageCode is
// "EN" or the text is empty; else the translation stored under sLanguageCode + English text,
// asking the user through the prompt when there is none.
std::string Translate(const std::string& sLanguageCode, const std::string& sEnglish);

// Passes the window's caption and the texts of its controls through Translate.
void TranslateForm(const std::string& sLanguageCode, TranslatableForm& form);

// The program's language code: "EN".
std::string GetLanguageCode();

// The holder's LanguageCode becomes the code and its set is loaded from the language token file.
// Also installs Translate as the platform's translation of "Version" in the standard error box.
void LoadLanguage(clsToken& holder, const std::string& sLanguageCode);

// The primary language of a Windows locale identifier: its low ten bits (9 English, 12 French).
std::int16_t PrimaryLanguageId(std::int16_t lcid);

// Makes the standard error box translate its word "Version" through Translate(gsLanguageCode, ...).
void InstallTranslation();

}  // namespace modTranslation
}  // namespace orv
