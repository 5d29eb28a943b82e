/*
 * Checks the token holder's language file. SaveTokens writes one tag per CRLF line in Windows-1252
 * into gsAppPath, and LoadTokens reads VLDX plus the code plus .XML back from the program folder,
 * line by line. Each test gets a temporary folder that serves as both places, with the language
 * "EN" and a notifier that records every box. The tests cover escaping, the exact bytes written,
 * missing, malformed and cut-off files, the letter case of the file name, codes that try to reach
 * another folder, failed writes and the cost of a reload.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "fakes/RecordingNotifier.h"
#include "fakes/TestSupport.h"
#include "platform/AppInfo.h"
#include "platform/ErrorBox.h"
#include "platform/Text.h"
#include "support/Globals.h"
#include "support/clsToken.h"
#include "support/clsTokenDb.h"
#include "support/clsTokens.h"

namespace fs = std::filesystem;
using orv::clsToken;

namespace {

// A program folder of its own for each test, serving as both gsAppPath and the folder the
// reader looks in, with the language "EN" and a recorder for every box.
class TokenFile : public ::testing::Test {
protected:
    // Points gsAppPath, where SaveTokens writes, and the program folder, where LoadTokens reads,
    // at the same folder; one test later splits them.
    void SetUp() override {
        savedAppPath = orv::gsAppPath;
        savedLanguage = orv::gsLanguageCode;
        orv::gsAppPath = dir.string();
        orv::gsLanguageCode = "EN";
        platform::setProgramFolder(dir);
    }
    void TearDown() override {
        platform::setProgramFolder({});
        orv::gsAppPath = savedAppPath;
        orv::gsLanguageCode = savedLanguage;
    }
    // Builds a file by hand as the reader expects it: each line converted from UTF-8 to
    // Windows-1252 and ended with CRLF. Binary mode stops the stream from translating newlines,
    // and the code keeps its letter case in the name.
    void PutLines(const std::string& code, const std::vector<std::string>& lines) {
        std::string bytes;
        for (const auto& l : lines) bytes += platform::Utf8ToCp1252(l) + "\r\n";
        std::ofstream(dir / ("VLDX" + code + ".XML"), std::ios::binary) << bytes;
    }
    // Expected text of a standard error box: an empty label gives the unlabelled form, otherwise
    // the label line is named (the reader's label is "Token").
    static std::string StandardBox(const std::string& labelLine, long number, const std::string& description) {
        return platform::StandardErrorText(labelLine.empty() ? platform::ErrorLabel::None()
                                                             : platform::ErrorLabel::Line(labelLine),
                                           number, description);
    }
    // Flattens the set in iteration order into {id, code, English, translated}, so comparisons
    // check order as well as contents.
    static std::vector<std::vector<std::string>> Tokens(clsToken& holder) {
        std::vector<std::vector<std::string>> out;
        for (const auto& t : holder.clsTokens())
            out.push_back({t->TokenId(), t->LanguageCode(), t->EnglishToken(), t->TranslatedToken()});
        return out;
    }

    fakes::TempFolder temp{"orv-tokens"};
    fs::path dir = temp.path();
    std::string savedAppPath, savedLanguage;
    fakes::RecordingNotifier boxes;
};

// The format message without a file name, as the cut-off test expects it; the wrong-root test
// expects the same message with the file's full path inside.
const char* const kFormatMessage =
    "The Language file is not in a format that can be processed.\r\nPlease report this incident to Orvane Rudedezezoz";

}  // namespace

TEST_F(TokenFile, WrittenSetReadsBackWholeWithSpecialCharacters) {
    clsToken holder;
    holder.setLanguageCode("FR");
    holder.clsTokens().Add("FR", "Save & close", "Enregistrer & fermer");
    holder.clsTokens().Add("FR", "<b>Bold</b> \"quoted\" 'single'", "\u00AB gras \u00BB d\u00E9j\u00E0 \u20AC");
    holder.clsTokens().Add("FR", "Caf\u00E9 > bar", "Caf\u00E9 &amp; literal");
    holder.clsTokens().Add("FR", "Empty translation", "");
    holder.clsTokens().Add("FR", "  blanks kept inside", "x  y");
    const auto before = Tokens(holder);
    // The ampersand, angle brackets, both kinds of quotes, non-ASCII letters, an already escaped
    // &amp;, an empty translation and inner blanks must all survive a save and a load.
    holder.SaveTokens();

    clsToken loaded;
    loaded.setLanguageCode("FR");
    loaded.LoadTokens();
    EXPECT_EQ(Tokens(loaded), before);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TokenFile, WriterProducesTheExactLines) {
    clsToken holder;
    holder.setLanguageCode("DE");
    holder.clsTokens().Add("DE", "Yes & <No>", "Ja \u00FC");
    holder.SaveTokens();
    // Each tag is on its own CRLF line. &, < and > become entities in Id and EnglishToken. The ü
    // is the single byte 0xFC, and the Id is the code followed by the English text.
    EXPECT_EQ(platform::ReadFileBytes(dir / "VLDXDE.XML"),
              "<VLDXTranslation>\r\n<Language>\r\n<LanguageCode>DE</LanguageCode>\r\n</Language>\r\n<Tokens>\r\n"
              "<Token>\r\n<Id>DEYes &amp; &lt;No&gt;</Id>\r\n<EnglishToken>Yes &amp; &lt;No&gt;</EnglishToken>\r\n"
              "<TranslatedToken>Ja \xFC</TranslatedToken>\r\n</Token>\r\n</Tokens>\r\n</VLDXTranslation>\r\n");
}

TEST_F(TokenFile, EmptySetWritesHeaderAndClosingLinesAndReadsBackEmpty) {
    clsToken holder;
    holder.setLanguageCode("IT");
    holder.SaveTokens();
    EXPECT_EQ(platform::ReadTextLines(dir / "VLDXIT.XML"),
              (std::vector<std::string>{"<VLDXTranslation>", "<Language>", "<LanguageCode>IT</LanguageCode>",
                                        "</Language>", "<Tokens>", "</Tokens>", "</VLDXTranslation>"}));
    clsToken loaded;
    loaded.setLanguageCode("IT");
    // This stale entry must be gone after loading an empty token list, so LoadTokens empties the
    // set before reading.
    loaded.clsTokens().Add("IT", "stale", "x");
    loaded.LoadTokens();
    EXPECT_EQ(loaded.clsTokens().Count(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TokenFile, MissingFileEmptiesTheSetSilently) {
    clsToken holder;
    holder.setLanguageCode("XX");
    holder.clsTokens().Add("XX", "old", "token");
    // No file exists for "XX": the set is emptied and no box is shown.
    holder.LoadTokens();
    EXPECT_EQ(holder.clsTokens().Count(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TokenFile, CodeWithAFolderPartNamesNoFile) {
    // "VLDXx/../FR.XML" would reach "FR.XML" beside the folder "VLDXx": neither read nor written.
    fs::create_directory(dir / "VLDXx");
    PutLines("FR", {"<VLDXTranslation>", "<Tokens>", "<Token>", "<EnglishToken>Save</EnglishToken>",
                    "<TranslatedToken>Enregistrer</TranslatedToken>", "</Token>", "</Tokens>", "</VLDXTranslation>"});
    fs::rename(dir / "VLDXFR.XML", dir / "FR.XML");
    clsToken holder;
    // The reader must not follow "x/../FR" to the renamed FR.XML, so nothing is loaded, while the
    // set is still emptied.
    holder.setLanguageCode("x/../FR");
    holder.clsTokens().Add("FR", "old", "token");
    holder.LoadTokens();
    EXPECT_EQ(holder.clsTokens().Count(), 0);
    holder.setLanguageCode("x/../escaped");
    holder.clsTokens().Add("FR", "Save", "Enregistrer");
    // The writer must not follow the code's folder parts either, and fails without a box.
    holder.SaveTokens();
    EXPECT_FALSE(fs::exists(dir / "escaped.XML"));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TokenFile, ReaderReadsTheProgramFolderAndWriterWritesAppPath) {
    const fs::path other = dir / "settings-folder";
    fs::create_directory(other);
    orv::gsAppPath = other.string();
    clsToken holder;
    holder.setLanguageCode("FR");
    holder.clsTokens().Add("FR", "Save", "Enregistrer");
    // The writer puts the file under gsAppPath, not the program folder.
    holder.SaveTokens();
    EXPECT_TRUE(fs::exists(other / "VLDXFR.XML"));
    EXPECT_FALSE(fs::exists(dir / "VLDXFR.XML"));
    holder.LoadTokens();  // nothing in the program folder
    EXPECT_EQ(holder.clsTokens().Count(), 0);
}

TEST_F(TokenFile, WrongRootLineShowsTheTranslatedMessageAndLoadsNothing) {
    PutLines("FR", {"<Other>", "<Tokens>", "<Token>", "<EnglishToken>a</EnglishToken>", "</Token>", "</Tokens>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    // The first line is not <VLDXTranslation>, so nothing loads and a single information box, with
    // no title, names the file's full path.
    holder.LoadTokens();
    EXPECT_EQ(holder.clsTokens().Count(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The Language Token file\r\n" + (dir / "VLDXFR.XML").string() +
                                       " is not in a format that can be processed.\r\n"
                                       "Please report this incident to Orvane Rudedezezoz");
    EXPECT_EQ(boxes.boxes[0].style.icon, platform::MsgIcon::Information);
    EXPECT_EQ(boxes.boxes[0].title, "");
}

TEST_F(TokenFile, EmptyFileGivesAnErrorBoxAndTheFormatMessage) {
    PutLines("FR", {});
    clsToken holder;
    holder.setLanguageCode("FR");
    // An empty file fails its first read with error 62 under the label "Token"; the format box
    // follows, so there are two boxes in that order.
    holder.LoadTokens();
    EXPECT_EQ(holder.clsTokens().Count(), 0);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, StandardBox("Token", 62, "Input past end of file"));
    EXPECT_EQ(boxes.boxes[1].text.rfind("The Language Token file\r\n", 0), 0u);
}

TEST_F(TokenFile, TokensTakeTheFileLanguageCodeAndUnknownLinesArePassedOver) {
    PutLines("FR", {"  <VLDXTranslation>  ", "", "<Comment>ignored</Comment>", "<Language>",
                    "<LanguageCode>QQ</LanguageCode>", "</Language>", "something else", "<Tokens>", "<Token>",
                    "<Id>WHATEVER</Id>", "<EnglishToken>Save</EnglishToken>",
                    "<TranslatedToken>Sauver</TranslatedToken>", "<Unknown>x</Unknown>", "</Token>", "</Tokens>",
                    "</VLDXTranslation>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    // Blanks around the root line are trimmed, and blank and unknown lines are skipped. The <Id>
    // line is ignored: the id is rebuilt as code plus English text, using the file's code "QQ",
    // not the holder's "FR".
    holder.LoadTokens();
    EXPECT_EQ(Tokens(holder), (std::vector<std::vector<std::string>>{{"QQSave", "QQ", "Save", "Sauver"}}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TokenFile, IndentedLanguageCodeLineIsNotRecognised) {
    PutLines("FR", {"<VLDXTranslation>", "<Language>", "  <LanguageCode>FR</LanguageCode>", "</Language>",
                    "<Tokens>", "<Token>", "<EnglishToken>Save</EnglishToken>",
                    "<TranslatedToken>Sauver</TranslatedToken>", "</Token>", "</Tokens>", "</VLDXTranslation>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    // The LanguageCode line with leading blanks is not recognised, so the token is stored with the
    // empty code; Item is one-based, and only FindByID with "" finds it.
    holder.LoadTokens();
    ASSERT_EQ(holder.clsTokens().Count(), 1);
    EXPECT_EQ(holder.clsTokens().Item(1)->LanguageCode(), "");
    EXPECT_EQ(holder.FindByID("FR", "Save"), nullptr);
    EXPECT_NE(holder.FindByID("", "Save"), nullptr);
}

TEST_F(TokenFile, TokenBlockBeforeTheLanguageBlockGetsTheEmptyCode) {
    PutLines("FR", {"<VLDXTranslation>", "<Tokens>", "<Token>", "<EnglishToken>Save</EnglishToken>",
                    "<TranslatedToken>Sauver</TranslatedToken>", "</Token>", "</Tokens>",
                    "<LanguageCode>FR</LanguageCode>", "</VLDXTranslation>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    // Tokens read before any LanguageCode line get the empty code, so the id is just "Save"; the
    // later code line is taken without a box.
    holder.LoadTokens();
    ASSERT_EQ(holder.clsTokens().Count(), 1);
    EXPECT_EQ(holder.clsTokens().Item(1)->TokenId(), "Save");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TokenFile, DuplicateEnglishTextGivesOneBoxAndReadingGoesOn) {
    PutLines("FR", {"<VLDXTranslation>", "<Language>", "<LanguageCode>FR</LanguageCode>", "</Language>", "<Tokens>",
                    "<Token>", "<EnglishToken>Save</EnglishToken>", "<TranslatedToken>Sauver</TranslatedToken>",
                    "</Token>", "<Token>", "<EnglishToken>SAVE</EnglishToken>",
                    "<TranslatedToken>Autre</TranslatedToken>", "</Token>", "<Token>",
                    "<EnglishToken>Open</EnglishToken>", "<TranslatedToken>Ouvrir</TranslatedToken>", "</Token>",
                    "</Tokens>", "</VLDXTranslation>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    // "SAVE" collides with "Save" because keys ignore case: the first token stays, one box shows
    // error 457, and reading goes on to "Open".
    holder.LoadTokens();
    EXPECT_EQ(Tokens(holder), (std::vector<std::vector<std::string>>{{"FRSave", "FR", "Save", "Sauver"},
                                                                      {"FROpen", "FR", "Open", "Ouvrir"}}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              StandardBox("Token", 457, "This key is already associated with an element of this collection"));
}

TEST_F(TokenFile, ValuesCarryOverToATokenWithoutItsOwnLines) {
    PutLines("FR", {"<VLDXTranslation>", "<Language>", "<LanguageCode>FR</LanguageCode>", "</Language>", "<Tokens>",
                    "<Token>", "<EnglishToken>Save</EnglishToken>", "<TranslatedToken>Sauver</TranslatedToken>",
                    "</Token>", "<EnglishToken>Open</EnglishToken>", "</Token>", "</Tokens>", "</VLDXTranslation>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    // Closing </Token> adds a token from the values gathered so far, and those values are not
    // reset between tokens.
    holder.LoadTokens();
    // The second token has no <Token> line of its own, so it keeps the translation before it.
    EXPECT_EQ(Tokens(holder), (std::vector<std::vector<std::string>>{{"FRSave", "FR", "Save", "Sauver"},
                                                                      {"FROpen", "FR", "Open", "Sauver"}}));
}

TEST_F(TokenFile, FileEndingRightAfterTheTokensGivesOneInputPastEndBox) {
    PutLines("FR", {"<VLDXTranslation>", "<Language>", "<LanguageCode>FR</LanguageCode>", "</Language>", "<Tokens>",
                    "<Token>", "<EnglishToken>Save</EnglishToken>", "<TranslatedToken>Sauver</TranslatedToken>",
                    "</Token>", "</Tokens>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    // The file stops after </Tokens> without the closing root line: the token read is kept and
    // reading past the end gives one box with error 62, no format box.
    holder.LoadTokens();
    EXPECT_EQ(holder.clsTokens().Count(), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, StandardBox("Token", 62, "Input past end of file"));
}

TEST_F(TokenFile, CutOffTokenBlockKeepsTheTokensBeforeIt) {
    PutLines("FR", {"<VLDXTranslation>", "<Language>", "<LanguageCode>FR</LanguageCode>", "</Language>", "<Tokens>",
                    "<Token>", "<EnglishToken>Save</EnglishToken>", "<TranslatedToken>Sauver</TranslatedToken>",
                    "</Token>", "<Token>", "<EnglishToken>Open</EnglishToken>",
                    "<TranslatedToken>Ouvrir</TranslatedToken>", "</Token>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    // The format message comes first, without a file name, then error 62.
    holder.LoadTokens();
    // The last line read before the end ("</Token>") is not gathered, so the second token is lost.
    EXPECT_EQ(Tokens(holder), (std::vector<std::vector<std::string>>{{"FRSave", "FR", "Save", "Sauver"}}));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, kFormatMessage);
    EXPECT_EQ(boxes.boxes[0].style.icon, platform::MsgIcon::Information);
    EXPECT_EQ(boxes.boxes[1].text, StandardBox("Token", 62, "Input past end of file"));
}

TEST_F(TokenFile, ShortTagLineShowsABoxAndTheTokenKeepsItsOtherValues) {
    PutLines("FR", {"<VLDXTranslation>", "<Language>", "<LanguageCode>FR</LanguageCode>", "</Language>", "<Tokens>",
                    "<Token>", "<EnglishToken>Save</EnglishToken>", "<TranslatedToken>", "</Token>", "</Tokens>",
                    "</VLDXTranslation>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    // The TranslatedToken line has no closing tag, so taking its value fails with error 5 in one
    // box; the token is still added with its code and English text.
    holder.LoadTokens();
    EXPECT_EQ(Tokens(holder), (std::vector<std::vector<std::string>>{{"FRSave", "FR", "Save", ""}}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, StandardBox("Token", 5, "Invalid procedure call or argument"));
}

TEST_F(TokenFile, DescriptionLineIsShown) {
    // The <Desciption> line's value has its entities decoded (&quot; becomes a double quote) and
    // is shown in a box with no icon.
    PutLines("FR", {"<VLDXTranslation>", "<Tokens>", "<Desciption>Made by &quot;us&quot;</Desciption>",
                    "</Tokens>", "</VLDXTranslation>"});
    clsToken holder;
    holder.setLanguageCode("FR");
    holder.LoadTokens();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Made by \"us\"");
    EXPECT_EQ(boxes.boxes[0].style.icon, platform::MsgIcon::None);
}

TEST_F(TokenFile, FailedSaveKeepsTheOldFileAndTheSet) {
    clsToken holder;
    holder.setLanguageCode("FR");
    holder.clsTokens().Add("FR", "Save", "Sauver");
    holder.SaveTokens();
    const std::string before = platform::ReadFileBytes(dir / "VLDXFR.XML");

    // A folder that does not exist.
    orv::gsAppPath = (dir / "missing").string();
    holder.clsTokens().Add("FR", "Open", "Ouvrir");
    // Saving into a folder that does not exist gives error 76 and keeps both entries in the set
    // and the earlier file's bytes.
    holder.SaveTokens();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, StandardBox("", 76, "Path not found"));
    EXPECT_EQ(holder.clsTokens().Count(), 2);
    EXPECT_EQ(platform::ReadFileBytes(dir / "VLDXFR.XML"), before);

    orv::gsAppPath = dir.string();
    fs::remove(dir / "VLDXFR.XML");
    // A folder stands where the file would be written: saving gives error 75 and the folder is
    // left in place.
    fs::create_directory(dir / "VLDXFR.XML");
    boxes.clear();
    holder.SaveTokens();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, StandardBox("", 75, "Path/File access error"));
    EXPECT_TRUE(fs::is_directory(dir / "VLDXFR.XML"));
}

TEST_F(TokenFile, FileNameLetterCaseDoesNotMatter) {
    PutLines("fr", {"<VLDXTranslation>", "<Language>", "<LanguageCode>FR</LanguageCode>", "</Language>", "<Tokens>",
                    "<Token>", "<EnglishToken>Save</EnglishToken>", "<TranslatedToken>Sauver</TranslatedToken>",
                    "</Token>", "</Tokens>", "</VLDXTranslation>"});
    // On disk the name is all lower case, yet LoadTokens for "FR" still finds it.
    fs::rename(dir / "VLDXfr.XML", dir / "vldxfr.xml");
    clsToken holder;
    holder.setLanguageCode("FR");
    holder.LoadTokens();
    EXPECT_EQ(holder.clsTokens().Count(), 1);
    holder.clsTokens().Add("FR", "Open", "Ouvrir");
    holder.SaveTokens();  // replaces the file that is there rather than making a second one
    // Fails only when both spellings exist as two different files.
    EXPECT_FALSE(fs::exists(dir / "VLDXFR.XML") && fs::exists(dir / "vldxfr.xml") &&
                 !fs::equivalent(dir / "VLDXFR.XML", dir / "vldxfr.xml"));
    holder.LoadTokens();
    EXPECT_EQ(holder.clsTokens().Count(), 2);
}

// Loading a language file again (a change of language) first empties the set; emptying must not
// cost more than the load itself, however large the set.
TEST_F(TokenFile, ReloadingALargeFileTakesAboutAsLongAsTheFirstLoad) {
    // Each token is five lines, so the file holds 200,007 lines.
    constexpr int kTokens = 40000;
    std::vector<std::string> lines{"<VLDXTranslation>", "<Language>", "<LanguageCode>FR</LanguageCode>",
                                   "</Language>", "<Tokens>"};
    for (int i = 0; i < kTokens; ++i) {
        const std::string n = std::to_string(i);
        lines.insert(lines.end(), {"<Token>", "<Id>FRtext " + n + "</Id>", "<EnglishToken>text " + n + "</EnglishToken>",
                                   "<TranslatedToken>texte " + n + "</TranslatedToken>", "</Token>"});
    }
    lines.insert(lines.end(), {"</Tokens>", "</VLDXTranslation>"});
    PutLines("FR", lines);

    clsToken holder;
    holder.setLanguageCode("FR");
    // Times one LoadTokens call in seconds on a steady clock, so changes to the wall clock cannot
    // skew the result.
    const auto timed = [&] {
        const auto start = std::chrono::steady_clock::now();
        holder.LoadTokens();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double first = timed();
    ASSERT_EQ(holder.clsTokens().Count(), kTokens);
    const double again = timed();
    EXPECT_EQ(holder.clsTokens().Count(), kTokens);
    // Item is one-based: item 40000 is the last token, id "FRtext 39999", so the reload kept the
    // file's order.
    EXPECT_EQ(holder.clsTokens().Item(kTokens)->TokenId(), "FRtext " + std::to_string(kTokens - 1));
    // A reload that searched the whole set for every token it let go took over ten times as long.
    EXPECT_LT(again, 3 * first + 0.1) << "first load " << first << " s, reload " << again << " s";
    EXPECT_TRUE(boxes.boxes.empty());
}
