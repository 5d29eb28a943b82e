// Text in any script survives every store: what fits Windows-1252 is written byte for byte as
// before, anything else makes the whole file UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeServices.h"
#include "fakes/ProgramFolders.h"
#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "model/clsCountdown.h"
#include "model/clsForm.h"
#include "platform/AppInfo.h"
#include "platform/Text.h"
#include "stores/ModJoinsSkins.h"
#include "stores/clsCountdownDb.h"
#include "stores/clsFormDb.h"
#include "stores/clsMessage.h"
#include "stores/clsMessages.h"
#include "stores/IniFile.h"
#include "stores/clsState.h"
#include "stores/clsStateDb.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/clsTokens.h"
#include "support/modDecryption.h"

namespace {

namespace fs = std::filesystem;

struct Row {
    const char* script;
    std::string text;
    bool western;  // fits Windows-1252: the file must be what it always was
};

const std::vector<Row> kRows = {
    {"ASCII", "Party at 8", true},
    {"Western European", "Caf\u00E9 No\u00EBl \u2013 \u20AC 20", true},
    {"Cyrillic", "\u042E\u043B\u044F \u2014 \u0434\u0435\u043D\u044C \u0440\u043E\u0436\u0434\u0435\u043D\u0438\u044F", false},
    {"Greek", "\u039A\u03B1\u03BB\u03AE \u03C7\u03C1\u03BF\u03BD\u03B9\u03AC", false},
    {"CJK", "\u65B0\u5E74\u5FEB\u4E50", false},
    {"emoji", "Launch \U0001F680 day", false},
    // Texts that fit Windows-1252 but whose Windows-1252 bytes are valid UTF-8 ("\xD7\x92" is
    // "\u05D2"): the writer writes them in UTF-8, so they read back as typed.
    {"Windows-1252 bytes that make UTF-8", "\u00D7\u2019", false},
    {"Windows-1252 bytes that make UTF-8", "Stra\u00DF\u2019 \u00CF\u00BB", false},
    {"UTF-8 misread once", "Caf\u00C3\u00A9 \u00E2\u20AC\u2122", false},
};

// The record files' scrambling: every byte moved up by three.
std::string Scramble(std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned char>(c) + 3));
    return bytes;
}

// A store: saves a text, reads it back, and names the file and the bytes the text must stand as
// in it (scrambled for the record files).
struct Store {
    const char* name;
    std::function<void(const std::string&)> save;
    std::function<std::string(const std::string&)> load;
    std::function<fs::path(const std::string&)> file;
    bool scrambled = false;
};

class TextRoundTrips : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Temp());
        fs::create_directories(dir_ / "app");
        folders_.emplace(dir_ / "data", dir_ / "app", true);
    }
    void TearDown() override { folders_.reset(); }
    fs::path Temp() const { return dir_ / "data" / "Temp"; }

    std::vector<Store> Stores() {
        const fs::path temp = Temp();
        const fs::path data = dir_ / "data";
        const fs::path app = dir_ / "app";
        return {
            {"countdown record",
             [=](const std::string& text) {
                 orv::clsCountdown c;
                 orv::clsCountdownDb().Find_Countdown(c);
                 c.setDatabaseLocation(temp.string());
                 c.setCountdownFileName("Party.QCD");
                 c.OrvaneEvent().setCaption(text);
                 ASSERT_EQ(orv::clsCountdownDb().CreateNewCountdown(c), 0);
             },
             [=](const std::string&) {
                 orv::clsCountdown c;
                 c.setDatabaseLocation(temp.string());
                 c.setCountdownFileName("Party.QCD");
                 orv::clsCountdownDb().Find_Countdown(c);
                 return c.OrvaneEvent().Caption();
             },
             [=](const std::string&) { return temp / "Party.QCD"; }, true},
            {"window positions",
             [](const std::string& text) {
                 orv::clsForm f;
                 f.setName(text);
                 orv::clsFormDb().CreateNewForm(f);
             },
             [](const std::string& text) {
                 orv::clsForm f;
                 f.setName(text);
                 EXPECT_EQ(orv::clsFormDb().Find_Form(f), -1);
                 return f.Name();
             },
             [=](const std::string& text) { return temp / (text + ".QFR"); }, true},
            {"State.ini", [](const std::string& text) { orv::clsState().setLastOpenTemplate(text); },
             [](const std::string&) { return orv::clsState().LastOpenTemplate(); },
             [=](const std::string&) { return data / "State.ini"; }},
            {"language file",
             [](const std::string& text) {
                 orv::clsToken holder;
                 holder.setLanguageCode("FR");
                 holder.clsTokens().Add("FR", "Hello", text);
                 holder.SaveTokens();
             },
             [](const std::string&) {
                 orv::clsToken holder;
                 holder.setLanguageCode("FR");
                 holder.LoadTokens();
                 const auto token = holder.clsTokens().Item("FRHello");
                 return token ? token->TranslatedToken() : std::string("(missing)");
             },
             [=](const std::string&) { return app / "VLDXFR.XML"; }},
            {"message list",
             [=](const std::string& text) {
                 orv::clsMessage rotation;
                 rotation.setDatabaseLocation((data / "List.qmf").string());
                 rotation.Messages().Add(orv::MessageIdValue{std::int16_t{0}}, 5, text);
                 rotation.SaveMessages();
             },
             [=](const std::string&) {
                 orv::clsMessage rotation;
                 rotation.setDatabaseLocation((data / "List.qmf").string());
                 rotation.LoadMessages();
                 const auto message = rotation.Messages().Item(1);
                 return message ? message->MessageText() : std::string("(missing)");
             },
             [=](const std::string&) { return data / "List.qmf"; }},
        };
    }

    fakes::FakeClock clock_{platform::Date::FromParts(2024, 5, 6, 9, 15, 42)};
    fakes::RecordingNotifier notifier_;
    fakes::FakeServices services_;
    fakes::TempFolder folder_{"orv_text_round_trips"};
    fs::path dir_ = folder_.path();
    std::optional<fakes::ProgramFolders> folders_;
};

TEST_F(TextRoundTrips, EveryStoreKeepsTextOfEveryScript) {
    for (const Store& store : Stores()) {
        for (const Row& row : kRows) {
            store.save(row.text);
            EXPECT_EQ(store.load(row.text), row.text) << store.name << ", " << row.script;
            const std::string bytes = fakes::FileBytes(store.file(row.text));
            // Western text stands in the file as its Windows-1252 bytes, as it always did; anything
            // else as UTF-8 (and the file holds nothing else in another encoding).
            const std::string encoded = row.western ? platform::Utf8ToCp1252(row.text) : row.text;
            const auto inFile = [&](const std::string& form) { return store.scrambled ? Scramble(form) : form; };
            EXPECT_NE(bytes.find(inFile(encoded)), std::string::npos) << store.name << ", " << row.script;
            if (row.western && encoded != row.text) {
                EXPECT_EQ(bytes.find(inFile(row.text)), std::string::npos) << store.name << ": no UTF-8";
            }
            EXPECT_TRUE(notifier_.boxes.empty()) << store.name << ", " << row.script;
        }
    }
}

// A value that is not UTF-8 text (a file name's raw bytes) cannot be written so that it reads
// back: every store refuses it with a box, and the rest of its file reads as before.
TEST_F(TextRoundTrips, BytesThatAreNotUtf8AreRefusedAndChangeNoOtherText) {
    const std::string kept = "\u00FF Caf\u00E9";
    const std::string raw = "/archive/Caf\xE9 \xFF.QC6";
    for (const Store& store : Stores()) {
        if (std::string(store.name) == "window positions") continue;  // its text is its file name
        store.save(kept);
        const std::string before = fakes::FileBytes(store.file(kept));
        notifier_.boxes.clear();
        store.save(raw);
        EXPECT_FALSE(notifier_.boxes.empty()) << store.name;
        if (!store.scrambled) {
            EXPECT_EQ(fakes::FileBytes(store.file(kept)), before) << store.name;
            EXPECT_EQ(store.load(kept), kept) << store.name;
        } else {
            // The record leaves the refused line out and writes the rest as text that reads back.
            const std::string caption = store.load(kept);
            EXPECT_TRUE(platform::IsValidUtf8(caption)) << store.name;
            EXPECT_NE(caption, raw) << store.name;
        }
    }
    // State.ini: the value of another key keeps its text whatever is written beside it. (A value
    // refused once is refused again without a box, so this one is new to the run.)
    const fs::path ini = dir_ / "data" / "State.ini";
    orv::clsStateDb().sMaintainState(0, "Other", kept);
    const std::string iniBefore = fakes::FileBytes(ini);
    notifier_.boxes.clear();
    orv::clsState().setLastOpenTemplate(raw + "\xFE");
    ASSERT_EQ(notifier_.boxes.size(), 1u);
    EXPECT_NE(notifier_.boxes[0].text.find("not UTF-8"), std::string::npos) << notifier_.boxes[0].text;
    EXPECT_EQ(orv::clsStateDb().sMaintainState(1, "Other", ""), kept);
    EXPECT_FALSE(orv::IniFile::WritePrivateProfileString("Orvane", "Other", raw, ini));
    EXPECT_EQ(orv::clsStateDb().sMaintainState(1, "Other", ""), kept);
    EXPECT_EQ(fakes::FileBytes(ini), iniBefore);
}

TEST_F(TextRoundTrips, StateIniOfWesternTextIsByteForByteWhatItWas) {
    orv::clsState().setLastOpenTemplate("/home/No\u00EBl/Caf\u00E9.QC6");
    EXPECT_EQ(fakes::FileBytes(dir_ / "data" / "State.ini"),
              "[Orvane]\r\nLastOpenTemplate=/home/No\xEBl/Caf\xE9.QC6\r\n");
}

TEST_F(TextRoundTrips, ATemplateUnderACyrillicFolderIsFoundAgainFromStateIni) {
    // The path goes to State.ini and comes back to reach the file system unchanged.
    const fs::path folder = dir_ / "\u042E\u043B\u044F" / "\u0428\u0430\u0431\u043B\u043E\u043D\u044B";
    fs::create_directories(folder);
    const fs::path file = folder / "Party.QC6";
    std::ofstream(file) << "x";
    orv::clsState().setLastOpenTemplate(file.string());
    const std::string back = orv::clsState().LastOpenTemplate();
    EXPECT_EQ(back, file.string());
    EXPECT_TRUE(fs::exists(fs::path(back)));
    // The rest of State.ini, written before in Windows-1252, is kept and now stands in UTF-8.
    orv::clsState().setLanguageCode("FR");
    EXPECT_EQ(orv::clsState().LastOpenTemplate(), file.string());
    EXPECT_EQ(orv::clsState().LanguageCode(), "FR");
}

TEST_F(TextRoundTrips, TemplateMemberNamesAndTitleKeepTheirBytes) {
    namespace mjs = orv::ModJoinsSkins;
    const fs::path templates = dir_ / "Templates";
    fs::create_directories(templates);
    for (const Row& row : kRows) {
        fs::remove_all(Temp());
        fs::create_directories(Temp());
        const std::string record = row.text + ".QCD";
        const std::string picture = row.text + ".jpg";
        std::ofstream(Temp() / record) << "REC";
        std::ofstream(Temp() / picture) << "PICTURE";
        const fs::path file = templates / "t.QC6";
        ASSERT_TRUE(mjs::JoinTemplateFile(file.string(), "0", "0", "", record, picture, "", "")) << row.script;
        const std::string bytes = fakes::FileBytes(file);
        // The title is the record's name without extension; the header counts bytes.
        const std::string title = row.western ? platform::Utf8ToCp1252(row.text) : row.text;
        const std::string recordName = row.western ? platform::Utf8ToCp1252(record) : record;
        const std::string pictureName = row.western ? platform::Utf8ToCp1252(picture) : picture;
        EXPECT_EQ(bytes.substr(19, 3), (std::to_string(title.size()) + "   ").substr(0, 3)) << row.script;
        EXPECT_EQ(bytes.substr(94), title + recordName + "REC" + pictureName + "PICTURE") << row.script;

        fs::remove_all(Temp());
        fs::create_directories(Temp());
        EXPECT_TRUE(mjs::SplitTemplateFile(file.string(), false)) << row.script;
        EXPECT_EQ(fakes::FileBytes(Temp() / record), "REC") << row.script;
        EXPECT_EQ(fakes::FileBytes(Temp() / picture), "PICTURE") << row.script;
        EXPECT_TRUE(notifier_.boxes.empty()) << row.script;
    }
}

}  // namespace
