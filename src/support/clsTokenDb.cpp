#include "support/clsTokenDb.h"

#include <chrono>
#include <vector>

#include "platform/AppInfo.h"
#include "platform/ErrorBox.h"
#include "platform/FileLock.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"
#include "support/Globals.h"
#include "support/clsStringUtilities.h"
#include "support/clsToken.h"
#include "support/clsTokens.h"
#include "support/clsZTFileUtilities.h"
#include "support/modDecryption.h"
#include "support/modTranslation.h"

namespace orv {

namespace fs = std::filesystem;

namespace {

// How long a reader or writer waits for another program to let go of the file before it goes on
// and lets the open report what is wrong.
constexpr std::chrono::milliseconds kLockWait = std::chrono::seconds(5);
constexpr std::chrono::milliseconds kLockPoll{20};

void ShowInformation(const std::string& text) {
    platform::MsgStyle style;
    style.buttons = platform::MsgButtons::OK;
    style.icon = platform::MsgIcon::Information;
    platform::notifier().MsgBox(text, style);
}

std::string Trimmed(const std::string& s) { return std::string(platform::TrimBlanks(s)); }

// The file read line by line the way the reader needs it: reading from a file that failed to
// open is error 52, reading past its end error 62.
class LineFile {
public:
    void Open(const fs::path& file) {
        m_lines = platform::ReadTextLines(file);
        m_open = true;
    }
    void Close() {
        m_open = false;
        m_lines.clear();
        m_next = 0;
    }
    bool Eof() const {
        if (!m_open) platform::Raise(platform::err::BadFileName);
        return m_next >= m_lines.size();
    }
    std::string ReadLine() {
        if (!m_open) platform::Raise(platform::err::BadFileName);
        if (m_next >= m_lines.size()) platform::Raise(platform::err::InputPastEnd);
        return m_lines[m_next++];
    }

private:
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
    bool m_open = false;
};

// What became of one step of the reader.
enum class Step { Done, Failed, Stop };

// Runs one step of the reader under its error handler: 52 ends the load silently, 55 is passed
// over, anything else shows the standard error box with the label line "Token".
template <typename F>
Step ReaderStep(F&& step) {
    bool stop = false;
    const bool done = platform::RunStep(step, [&](const platform::CaughtError& e) {
        if (e.number == platform::err::BadFileName) {
            stop = true;
        } else if (e.number != 55) {
            platform::ShowStandardError(platform::ErrorLabel::Line("Token"), e.number, e.description);
        }
    });
    return done ? Step::Done : stop ? Step::Stop : Step::Failed;
}

}  // namespace

clsTokenDb::clsTokenDb() = default;
clsTokenDb::~clsTokenDb() = default;

std::string clsTokenDb::FileNameFor(const std::string& sLanguageCode) { return "VLDX" + sLanguageCode + ".XML"; }

clsStringUtilities& clsTokenDb::StringUtilities() {
    if (!m_clsStringUtilities) m_clsStringUtilities = std::make_unique<clsStringUtilities>();
    return *m_clsStringUtilities;
}

clsZTFileUtilities& clsTokenDb::FileUtilities() {
    if (!m_clsFileUtilities) m_clsFileUtilities = std::make_unique<clsZTFileUtilities>();
    return *m_clsFileUtilities;
}

void clsTokenDb::WaitWhileLocked(const fs::path& file) {
    (void)platform::WaitUntil([&] { return !FileUtilities().IsFileLocked(file.string()); }, kLockWait, kLockPoll);
}

void clsTokenDb::LoadTokens(clsToken& holder) {
    // Texts of the token being read; they live through the whole load.
    std::string sEnglish, sTranslated, sId;
    std::string sLanguageCode;  // the code of the file's own <LanguageCode> line
    std::string sLine, sRawLine;
    LineFile file;

    if (ReaderStep([&] { holder.clsTokens().RemoveAll(); }) == Step::Stop) return;
    // A code that would take the file name out of the program folder names no file.
    if (!platform::IsBareFileName(FileNameFor(holder.LanguageCode()))) return;
    const fs::path fileName = platform::FindFileIgnoringCase(platform::ProgramFolder() / FileNameFor(holder.LanguageCode()));

    bool exists = false;
    if (ReaderStep([&] { exists = FileUtilities().FileExists(fileName.string()); }) == Step::Stop) return;
    if (!exists) return;
    WaitWhileLocked(fileName);

    if (ReaderStep([&] { file.Open(fileName); }) == Step::Stop) return;
    if (ReaderStep([&] { sLine = Trimmed(file.ReadLine()); }) == Step::Stop) return;
    if (sLine != "<VLDXTranslation>") {
        ShowInformation(modTranslation::Translate(gsLanguageCode, "The Language Token file") + "\r\n" +
                        fileName.string() + " " +
                        modTranslation::Translate(gsLanguageCode, "is not in a format that can be processed.") +
                        "\r\n" + modTranslation::Translate(gsLanguageCode, "Please report this incident to Orvane Rudedezezoz"));
        file.Close();
        return;
    }

    const auto readNext = [&] { return ReaderStep([&] { sLine = Trimmed(file.ReadLine()); }); };
    if (readNext() == Step::Stop) return;

    for (;;) {
        bool eof = false;
        if (ReaderStep([&] { eof = file.Eof(); }) == Step::Stop) return;
        if (eof) break;

        if (sLine == "<Tokens>") {
            // Gather the block's lines up to "</Tokens>".
            std::vector<std::string> gathered;
            for (;;) {
                std::string sBlockLine;
                if (ReaderStep([&] { sBlockLine = Trimmed(file.ReadLine()); }) == Step::Stop) return;
                if (sBlockLine == "</Tokens>") break;
                bool atEnd = false;
                if (ReaderStep([&] { atEnd = file.Eof(); }) == Step::Stop) return;
                if (atEnd) {
                    ShowInformation(
                        "The Language file is not in a format that can be processed.\r\n"
                        "Please report this incident to Orvane Rudedezezoz");
                    break;
                }
                gathered.push_back(sBlockLine);
            }
            for (const std::string& line : gathered) {
                std::string tag;
                if (ReaderStep([&] { tag = modDecryption::sGetLeadingTag(line); }) == Step::Stop) return;
                Step outcome = Step::Done;
                if (tag == "<Token>") {
                    sEnglish.clear();
                    sTranslated.clear();
                    sId.clear();
                } else if (tag == "<EnglishToken>") {
                    outcome = ReaderStep([&] {
                        sEnglish = StringUtilities().UnMakeXMLable(StringUtilities().StripXML("EnglishToken", line));
                    });
                } else if (tag == "<TranslatedToken>") {
                    outcome = ReaderStep([&] {
                        sTranslated = StringUtilities().UnMakeXMLable(StringUtilities().StripXML("TranslatedToken", line));
                    });
                } else if (tag == "<Id>") {
                    outcome = ReaderStep([&] { sId = StringUtilities().UnMakeXMLable(StringUtilities().StripXML("Id", line)); });
                } else if (tag == "<Desciption>") {
                    outcome = ReaderStep([&] {
                        platform::MsgStyle style;
                        platform::notifier().MsgBox(
                            StringUtilities().UnMakeXMLable(StringUtilities().StripXML("Desciption", line)), style);
                    });
                } else if (tag == "</Token>") {
                    outcome = ReaderStep([&] { holder.clsTokens().Add(sLanguageCode, sEnglish, sTranslated); });
                }
                if (outcome == Step::Stop) return;
            }
            if (readNext() == Step::Stop) return;
        } else if (sLine == "<Language>" || sLine == "</Tokens>") {
            if (ReaderStep([&] { sRawLine = file.ReadLine(); }) == Step::Stop) return;
            std::string tag;
            if (ReaderStep([&] { tag = modDecryption::sGetLeadingTag(sRawLine); }) == Step::Stop) return;
            if (tag == "<LanguageCode>") {
                if (ReaderStep([&] { sLanguageCode = StringUtilities().StripXML("LanguageCode", sRawLine); }) == Step::Stop)
                    return;
            }
            if (readNext() == Step::Stop) return;
        } else if (sLine == "</VLDXTranslation>") {
            break;
        } else {
            // "</Language>" and any line the format does not know: go on with the next line.
            if (readNext() == Step::Stop) return;
        }
    }
    file.Close();
}

void clsTokenDb::SaveTokens(clsToken& holder) {
    const platform::ErrorLabel noLabel = platform::ErrorLabel::None();
    // A code that would take the file name out of the program folder names no file to write.
    if (!platform::IsBareFileName(FileNameFor(holder.LanguageCode()))) return;
    fs::path fileName;
    platform::Guarded(noLabel, [&] {
        fileName = platform::FindFileIgnoringCase(fs::path(gsAppPath) / FileNameFor(holder.LanguageCode()));
    });
    if (fileName.empty()) return;
    WaitWhileLocked(fileName);

    // The lines are gathered first and the file replaced whole, so a failed write leaves the old
    // file as it was. A line whose text cannot be written is left out, with the standard error box.
    std::vector<std::string> lines{"<VLDXTranslation>", "<Language>",
                                   "<LanguageCode>" + holder.LanguageCode() + "</LanguageCode>", "</Language>",
                                   "<Tokens>"};
    clsStringUtilities& strings = StringUtilities();
    for (const auto& token : holder.clsTokens()) {
        lines.emplace_back("<Token>");
        platform::Guarded(noLabel, [&] {
            lines.push_back("<Id>" + strings.MakeXMLable(holder.LanguageCode() + token->EnglishToken()) + "</Id>");
        });
        platform::Guarded(noLabel, [&] {
            lines.push_back("<EnglishToken>" + strings.MakeXMLable(token->EnglishToken()) + "</EnglishToken>");
        });
        platform::Guarded(noLabel, [&] {
            lines.push_back("<TranslatedToken>" + strings.MakeXMLable(token->TranslatedToken()) + "</TranslatedToken>");
        });
        lines.emplace_back("</Token>");
    }
    lines.emplace_back("</Tokens>");
    lines.emplace_back("</VLDXTranslation>");
    platform::Guarded(noLabel, [&] { platform::WriteTextLinesAtomic(fileName, lines); });
}

}  // namespace orv
