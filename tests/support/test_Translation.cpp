/*
 * Checks Translate, TranslateForm and the language-id helpers against a fresh token holder in each
 * test. The fixture swaps in a new gclsToken and a recording prompt callback, so every lookup that
 * misses shows up in `prompts` as the request's code, English text and translated text. `onPrompt`
 * then lets a test act as the user inside the prompt, storing a translation or throwing.
 * FakeObject stands in for windows and controls, with property texts and child collections reached
 * by name, so TranslateForm's walk and its per-property failures can be observed through the boxes
 * the RecordingNotifier keeps.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "fakes/RecordingNotifier.h"
#include "platform/ErrorBox.h"
#include "platform/RunTimeError.h"
#include "support/Globals.h"
#include "support/clsTokens.h"
#include "support/modTranslation.h"

using orv::clsToken;
using orv::gclsToken;
namespace mt = orv::modTranslation;

namespace {

// Sets the globals the lookup works on and restores them afterwards; records every prompt.
class Translation : public ::testing::Test {
protected:
    // The language code and the holder are saved before the holder is replaced, so TearDown can
    // restore both process-wide globals even when a test resets gclsToken to null.
    void SetUp() override {
        savedLanguage = orv::gsLanguageCode;
        savedHolder = gclsToken;
        gclsToken = std::make_shared<clsToken>();
        // The callback checks that the prompt is given the very holder Translate looked in, by
        // comparing the shared pointers, not the contents.
        mt::setTranslationPrompt([this](const std::shared_ptr<clsToken>& token) {
            // Taken before onPrompt runs, so the third entry shows what Translate left in the
            // translated text, not what the user stored.
            prompts.push_back({token->LanguageCode(), token->EnglishToken(), token->TranslatedToken()});
            EXPECT_EQ(token, gclsToken);
            if (onPrompt) onPrompt(*token);
        });
    }
    // Both hooks are cleared first, so no later test can run a callback that captured this
    // destroyed fixture.
    void TearDown() override {
        mt::setTranslationPrompt(nullptr);
        platform::setTranslateHook(nullptr);
        orv::gsLanguageCode = savedLanguage;
        gclsToken = savedHolder;
    }

    // The prompt's OK: stores the typed translation under the request's key.
    static void Store(clsToken& token, const std::string& typed) {
        // Exists takes the joined key, the code followed by the English text (the ids "FRSave" in
        // the file tests have this form), while Remove and Add take the two parts. Removing first
        // means Add is never given a key already present.
        auto& set = token.clsTokens();
        if (set.Exists(token.LanguageCode() + token.EnglishToken())) set.Remove(token.LanguageCode(), token.EnglishToken());
        token.setTranslatedToken(typed);
        set.Add(token.LanguageCode(), token.EnglishToken(), token.TranslatedToken());
    }

    std::string savedLanguage;
    std::shared_ptr<clsToken> savedHolder;
    // One entry per prompt: {language code, English text, translated text}, read off the holder
    // when the prompt opened.
    std::vector<std::vector<std::string>> prompts;
    // Empty means the prompt closes without storing anything.
    std::function<void(clsToken&)> onPrompt;
    fakes::RecordingNotifier boxes;
};

// A window or control of the fake toolkit: named texts and named collections.
class FakeObject : public orv::TranslatableObject {
public:
    // TypeName returns exactly the string given here, so the form built with no argument has an
    // empty type name.
    explicit FakeObject(std::string type = {}) : type_(std::move(type)) {}
    std::string TypeName() override { return type_; }
    // An unknown property raises NoSuchMember, which is how the form-translation test below makes
    // a control lack a property.
    std::string Text(const std::string& property) override {
        const auto it = texts.find(property);
        if (it == texts.end()) platform::Raise(platform::err::NoSuchMember);
        return it->second;
    }
    // Only successful writes are counted, so tests can tell that a property was written back even
    // when its text did not change.
    void setText(const std::string& property, const std::string& value) override {
        const auto it = texts.find(property);
        if (it == texts.end()) platform::Raise(platform::err::NoSuchMember);
        it->second = value;
        ++writes;
    }
    int Count(const std::string& collection) override {
        const auto it = members.find(collection);
        if (it == members.end()) platform::Raise(platform::err::NoSuchMember);
        return static_cast<int>(it->second.size());
    }
    // The index is used as a zero-based position; a missing collection or an index at or past
    // Count throws std::out_of_range from at.
    orv::TranslatableObject& Item(const std::string& collection, int index) override {
        return *members.at(collection).at(static_cast<std::size_t>(index));
    }
    // Creates the collection if it is new. The returned reference stays valid as the vector grows
    // because each child sits behind its own unique_ptr.
    FakeObject& Add(const std::string& collection, const std::string& type, std::map<std::string, std::string> t) {
        members[collection].push_back(std::make_unique<FakeObject>(type));
        members[collection].back()->texts = std::move(t);
        return *members[collection].back();
    }

    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<std::unique_ptr<FakeObject>>> members;
    int writes = 0;

private:
    std::string type_;
};

}  // namespace

// With gsLanguageCode exactly "EN", the text comes back whatever code is asked for, and neither
// the holder's fields nor its set are touched.
TEST_F(Translation, EnglishReturnsEveryTextUntouched) {
    orv::gsLanguageCode = "EN";
    gclsToken->clsTokens().Add("FR", "Save", "Enregistrer");
    gclsToken->setEnglishToken("request");
    EXPECT_EQ(mt::Translate("FR", "Save"), "Save");
    EXPECT_EQ(mt::Translate("EN", "Cancel"), "Cancel");
    EXPECT_EQ(mt::Translate("", "Version"), "Version");
    EXPECT_EQ(gclsToken->EnglishToken(), "request");
    EXPECT_EQ(gclsToken->clsTokens().Count(), 1);
    EXPECT_TRUE(prompts.empty());
    // Not even a missing holder matters in English.
    gclsToken.reset();
    EXPECT_EQ(mt::Translate("FR", "Save"), "Save");
    EXPECT_TRUE(boxes.boxes.empty());
}

// Empty text gives empty text before the language matters: no prompt even for "FR" or an unset
// code.
TEST_F(Translation, EmptyTextIsEmptyInEveryLanguage) {
    for (const char* code : {"EN", "FR", ""}) {
        orv::gsLanguageCode = code;
        EXPECT_EQ(mt::Translate("FR", ""), "");
    }
    EXPECT_TRUE(prompts.empty());
}

TEST_F(Translation, OtherCodeLooksTheKeyUpIgnoringCase) {
    orv::gsLanguageCode = "en";  // not "EN": the lookup runs
    gclsToken->clsTokens().Add("fr", "save", "Enregistrer");
    // The key is code plus English text compared without regard to case, so "FR"+"Save" and
    // "fr"+"SAVE" both find the entry stored as "fr"+"save".
    EXPECT_EQ(mt::Translate("FR", "Save"), "Enregistrer");
    EXPECT_EQ(mt::Translate("fr", "SAVE"), "Enregistrer");
    EXPECT_TRUE(prompts.empty());
}

TEST_F(Translation, MissingTextOpensThePromptWithTheRequest) {
    orv::gsLanguageCode = "FR";
    gclsToken->setLanguageCode("FR");
    gclsToken->clsTokens().Add("FR", "Save", "Enregistrer");
    gclsToken->setTranslatedToken("left over");
    // The lookup uses the request's code "DE", not gsLanguageCode, so the stored "FR" entry does
    // not match and the prompt opens.
    EXPECT_EQ(mt::Translate("DE", "Open"), "Open");  // closed without storing
    ASSERT_EQ(prompts.size(), 1u);
    // The translated text is empty although "left over" was set just before, so Translate clears
    // it before prompting.
    EXPECT_EQ(prompts[0], (std::vector<std::string>{"DE", "Open", ""}));
    EXPECT_EQ(gclsToken->LanguageCode(), "DE");  // the code of the last request
    EXPECT_EQ(mt::Translate("DE", "Open"), "Open");
    // Nothing was stored, so each later call for the same key prompts again.
    EXPECT_EQ(prompts.size(), 2u);  // and again next time
}

TEST_F(Translation, StoredTranslationIsReturnedAndRemembered) {
    orv::gsLanguageCode = "FR";
    onPrompt = [](clsToken& token) { Store(token, "Ouvrir"); };
    // The prompt stores "Ouvrir" and Translate returns it; the second call finds it in the set and
    // prompts no more.
    EXPECT_EQ(mt::Translate("FR", "Open"), "Ouvrir");
    EXPECT_EQ(mt::Translate("FR", "Open"), "Ouvrir");
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(Translation, EmptyTranslationCountsAsMissing) {
    orv::gsLanguageCode = "FR";
    // An entry whose translation is empty counts as a miss; Store replaces it, so the set still
    // holds one entry, not two.
    gclsToken->clsTokens().Add("FR", "Open", "");
    onPrompt = [](clsToken& token) { Store(token, "Ouvrir"); };
    EXPECT_EQ(mt::Translate("FR", "Open"), "Ouvrir");
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(gclsToken->clsTokens().Count(), 1);
}

TEST_F(Translation, LanguageNotYetSetCountsAsNotEnglish) {
    // An empty code is not "EN", so the lookup runs, misses on the empty set and prompts.
    orv::gsLanguageCode = "";
    EXPECT_EQ(mt::Translate("", "Version"), "Version");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0][1], "Version");
}

TEST_F(Translation, MissingHolderShowsOneBoxPerStepAndNeverLoops) {
    orv::gsLanguageCode = "FR";
    mt::InstallTranslation();  // the boxes translate "Version" through Translate again
    // With no holder, each step that uses it fails with error 91, and each box's own translation
    // of "Version" must not start another round of boxes.
    gclsToken.reset();
    EXPECT_EQ(mt::Translate("FR", "Open"), "Open");
    // Removes the hook InstallTranslation set, so building the expected text below does not go
    // through Translate with the missing holder.
    platform::setTranslateHook(nullptr);
    // The lookup, the request, the prompt and the test of its answer each fail once.
    ASSERT_EQ(boxes.boxes.size(), 4u);
    for (const auto& b : boxes.boxes)
        EXPECT_EQ(b.text, platform::StandardErrorText(platform::ErrorLabel::None(), 91,
                                                      "Object variable or With block variable not set"));
}

TEST_F(Translation, PromptFailureAfterAMissedLookupReachesTheCaller) {
    orv::gsLanguageCode = "FR";
    gclsToken->clsTokens().Add("FR", "Save", "Enregistrer");
    // When the lookup missed in a set that is not empty, a failure inside the prompt is not
    // caught: it reaches the caller and no box is shown.
    onPrompt = [](clsToken&) { throw platform::RunTimeError(400); };
    EXPECT_THROW(mt::Translate("FR", "Open"), platform::RunTimeError);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Translation, PromptFailureWithAnEmptySetShowsABox) {
    orv::gsLanguageCode = "FR";
    // With an empty set, the same failure becomes one box and the English text is returned. The
    // box begins with the number, CRLF and the description.
    onPrompt = [](clsToken&) { throw platform::RunTimeError(400, "Form already displayed; can't show modally"); };
    EXPECT_EQ(mt::Translate("FR", "Open"), "Open");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("400\r\nForm already displayed", 0), 0u);
}

TEST_F(Translation, NoNestedPromptWhileThePromptIsOpen) {
    orv::gsLanguageCode = "FR";
    std::string nested;
    // While the prompt is open, a nested Translate returns its English text without opening a
    // second prompt, so prompts stays at one.
    onPrompt = [&](clsToken& token) {
        nested = mt::Translate("FR", "Cancel");  // the prompt's own texts
        Store(token, "Ouvrir");
    };
    EXPECT_EQ(mt::Translate("FR", "Open"), "Ouvrir");
    EXPECT_EQ(nested, "Cancel");
    EXPECT_EQ(prompts.size(), 1u);
}

TEST_F(Translation, StandardErrorBoxTranslatesVersionOnceLoaded) {
    orv::gsLanguageCode = "FR";
    mt::InstallTranslation();
    // Added after InstallTranslation, so the hook reads the set when the box is built, not when it
    // is installed.
    gclsToken->clsTokens().Add("FR", "Version", "Version fran\u00E7aise");
    // Lines are joined by CRLF: number, description, the program's title line, then the translated
    // word "Version" and the version.
    EXPECT_EQ(platform::StandardErrorText(platform::ErrorLabel::None(), 6, "Overflow"),
              "6\r\nOverflow\r\nOrvane Chronelle\r\nVersion fran\u00E7aise 6.2.6");
}

TEST_F(Translation, TranslateFormWalksTheTextsByTypeName) {
    orv::gsLanguageCode = "FR";
    auto& set = gclsToken->clsTokens();
    const std::pair<const char*, const char*> words[] = {
        {"Window", "Fen\u00EAtre"}, {"Name", "Nom"},       {"Type a name", "Tapez un nom"}, {"OK", "D'accord"},
        {"Start", "D\u00E9marrer"}, {"Starts", "D\u00E9marre"}, {"Hour", "Heure"},          {"Clock", "Horloge"},
        {"Now", "Maintenant"},      {"File", "Fichier"},  {"General", "G\u00E9n\u00E9ral"},  {"Tab", "Onglet"},
        {"Combo", "Liste"},         {"Panel", "Panneau"}, {"Choice", "Choix"},             {"Check", "Case"},
    };
    for (const auto& w : words) set.Add("FR", w.first, w.second);

    FakeObject form;
    form.texts = {{"Caption", "Window"}};
    auto& text = form.Add("Controls", "TextBox", {{"Text", "Name"}, {"ToolTipText", "Type a name"}});
    auto& button = form.Add("Controls", "CommandButton", {{"Caption", "OK"}, {"ToolTipText", ""}});
    auto& toolbar = form.Add("Controls", "Toolbar", {});
    auto& start = toolbar.Add("Buttons", "", {{"Caption", "Start"}, {"ToolTipText", "Starts"}});
    start.Add("ButtonMenus", "", {{"Text", "Hour"}});
    start.members["ButtonMenus"];  // a button may have no entries
    auto& status = form.Add("Controls", "StatusBar", {});
    status.Add("Panels", "", {{"Text", "Clock"}, {"ToolTipText", "Now"}});
    auto& menu = form.Add("Controls", "Menu", {{"Caption", "File"}});
    auto& tabs = form.Add("Controls", "vsIndexTab", {});
    tabs.Add("Tabs", "", {{"Caption", "General"}});
    auto& c1tab = form.Add("Controls", "C1Tab", {{"Caption", "Tab"}});
    auto& combo = form.Add("Controls", "ComboBox", {{"Text", "Combo"}});
    auto& panel = form.Add("Controls", "C1Elastic", {{"Caption", "Panel"}, {"ToolTipText", ""}});
    auto& option = form.Add("Controls", "OptionButton", {{"Caption", "Choice"}, {"ToolTipText", ""}});
    auto& check = form.Add("Controls", "CheckBox", {{"Caption", "Check"}, {"ToolTipText", ""}});
    auto& textLower = form.Add("Controls", "textbox", {{"Text", "Name"}});  // type names compare exactly

    // Expected walk, read off the checks below: TextBox gets Text and ToolTipText; CommandButton
    // gets Caption and ToolTipText; Toolbar gets each of its Buttons' Caption and ToolTipText and
    // their ButtonMenus' Text; StatusBar gets its Panels' Text and ToolTipText; Menu,
    // OptionButton, CheckBox and C1Elastic get Caption; vsIndexTab gets its Tabs' Caption. C1Tab
    // and ComboBox are not translated.
    mt::TranslateForm("FR", form);

    EXPECT_EQ(form.texts["Caption"], "Fen\u00EAtre");
    EXPECT_EQ(text.texts["Text"], "Nom");
    EXPECT_EQ(text.texts["ToolTipText"], "Tapez un nom");
    EXPECT_EQ(button.texts["Caption"], "D'accord");
    EXPECT_EQ(button.texts["ToolTipText"], "");
    EXPECT_EQ(button.writes, 2);  // written back even when unchanged
    EXPECT_EQ(start.texts["Caption"], "D\u00E9marrer");
    EXPECT_EQ(start.texts["ToolTipText"], "D\u00E9marre");
    EXPECT_EQ(start.members["ButtonMenus"][0]->texts["Text"], "Heure");
    EXPECT_EQ(status.members["Panels"][0]->texts["Text"], "Horloge");
    EXPECT_EQ(status.members["Panels"][0]->texts["ToolTipText"], "Maintenant");
    EXPECT_EQ(menu.texts["Caption"], "Fichier");
    EXPECT_EQ(tabs.members["Tabs"][0]->texts["Caption"], "G\u00E9n\u00E9ral");
    EXPECT_EQ(c1tab.texts["Caption"], "Tab");
    EXPECT_EQ(combo.texts["Text"], "Combo");
    EXPECT_EQ(panel.texts["Caption"], "Panneau");
    EXPECT_EQ(option.texts["Caption"], "Choix");
    EXPECT_EQ(check.texts["Caption"], "Case");
    EXPECT_EQ(textLower.texts["Text"], "Name");
    // Every word is in the set, so no prompt opens and no box is shown.
    EXPECT_TRUE(prompts.empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Translation, TranslateFormGoesOnAfterAControlWithoutAProperty) {
    orv::gsLanguageCode = "FR";
    gclsToken->clsTokens().Add("FR", "Name", "Nom");
    gclsToken->clsTokens().Add("FR", "Tip", "Astuce");
    FakeObject form;
    form.texts = {{"Caption", "Name"}};
    auto& label = form.Add("Controls", "Label", {{"Caption", "Name"}});  // no ToolTipText
    auto& toolbar = form.Add("Controls", "Toolbar", {});               // no Buttons
    auto& after = form.Add("Controls", "Label", {{"Caption", "Name"}, {"ToolTipText", "Tip"}});
    // The Label without ToolTipText and the Toolbar without Buttons each raise NoSuchMember; each
    // failure gives a box and the walk goes on to the next control.
    mt::TranslateForm("FR", form);
    EXPECT_EQ(label.texts["Caption"], "Nom");
    EXPECT_EQ(after.texts["Caption"], "Nom");
    EXPECT_EQ(after.texts["ToolTipText"], "Astuce");
    (void)toolbar;
    // One box for each missing member; the first shows NoSuchMember as error 438 with its standard
    // description.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, platform::StandardErrorText(platform::ErrorLabel::None(), 438,
                                                                "Object doesn't support this property or method"));
}

TEST_F(Translation, EnglishFormIsWrittenBackUnchanged) {
    orv::gsLanguageCode = "EN";
    FakeObject form;
    form.texts = {{"Caption", "Window"}};
    auto& label = form.Add("Controls", "Label", {{"Caption", "Name"}, {"ToolTipText", "Tip"}});
    // In English the walk still runs and writes every property back, so the label's Caption and
    // ToolTipText count two writes.
    mt::TranslateForm("EN", form);
    EXPECT_EQ(form.texts["Caption"], "Window");
    EXPECT_EQ(label.texts["Caption"], "Name");
    EXPECT_EQ(label.writes, 2);
}

TEST(TranslationModule, LanguageCodeAndPrimaryLanguage) {
    // The test expects "EN" from the environment the tests run in.
    EXPECT_EQ(orv::modTranslation::GetLanguageCode(), "EN");
    // The expectations keep the low ten bits: 0x0409 gives 9; 0x040C and 0x0C0C both give 0x00C,
    // which is 12; -1 as a 16-bit value is 0xFFFF, which gives 0x3FF.
    EXPECT_EQ(orv::modTranslation::PrimaryLanguageId(0x0409), 9);
    EXPECT_EQ(orv::modTranslation::PrimaryLanguageId(0x040C), 12);
    EXPECT_EQ(orv::modTranslation::PrimaryLanguageId(0x0C0C), 12);
    EXPECT_EQ(orv::modTranslation::PrimaryLanguageId(static_cast<std::int16_t>(-1)), 0x3FF);
}
