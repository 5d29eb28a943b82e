#include "stores/clsFormDb.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "model/clsForm.h"
#include "platform/Convert.h"
#include "platform/ErrorBox.h"
#include "platform/Notifier.h"
#include "platform/RunTimeError.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "stores/LineInput.h"
#include "stores/LockedRead.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "support/clsStringUtilities.h"
#include "support/clsZTFileUtilities.h"
#include "support/modDecryption.h"

namespace orv {

namespace {

constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;

constexpr const char* kRootStart = "<OrvaneChronelle>";
constexpr const char* kRootEnd = "</OrvaneChronelle>";
constexpr const char* kFormStart = "<Form>";
constexpr const char* kFormEnd = "</Form>";

void ShowFormatMessage() {
    platform::MsgStyle style;
    style.buttons = platform::MsgButtons::OK;
    style.icon = platform::MsgIcon::Information;
    platform::notifier().MsgBox(
        "The Form file is not in a format that can be processed.\r\n"
        "Please report this incident to Orvane Rudedezezoz, LLC",
        style);
}

// Decimal text in the "." form or the user's locale form, rounded half to even.
double ReadNumber(const std::string& text) {
    if (platform::IsNumeric(text, '.')) return platform::TextToDouble(text, '.');
    return platform::TextToDouble(text, platform::locale().DecimalSeparator());
}

// Whether a window-position file lies directly in the working folder: the only place the store
// writes or deletes one.
bool InWorkingFolder(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(path).lexically_normal();
    const fs::path folder = fs::path(WorkingFolder()).lexically_normal();
    return platform::IsBareFileName(file.filename().string()) && file.parent_path() == folder;
}

// Stops a write or delete of a file outside the working folder with run-time error 52.
void RequireWorkingFolder(const std::string& path) {
    if (!InWorkingFolder(path)) throw platform::RunTimeError(platform::err::BadFileName);
}

}  // namespace

std::int16_t clsFormDb::Find_Form(clsForm& form) {
    const auto label = platform::ErrorLabel::Line("FORM");
    const auto step = [&](const std::function<void()>& f) { platform::Guarded(label, f); };

    std::int16_t result = kFalse;

    // The default window is 85 % as wide as an 800-pixel screen, whatever the real screen; the
    // ratio is worked out as the screen reports it, so the default is in twips.
    double twipsPerPixel = 0;
    double screenWidth = 0;
    double pixels = 0;
    float ratio = 0;
    step([&] {
        auto& screen = platform::screen();
        twipsPerPixel = platform::RoundHalfEven(static_cast<double>(screen.TwipsPerPixelX()));
        screenWidth = static_cast<double>(screen.WidthPixels()) * static_cast<double>(screen.TwipsPerPixelX());
    });
    step([&] { pixels = platform::RoundHalfEven(screenWidth / twipsPerPixel); });
    step([&] { ratio = platform::ToSingle(pixels / 800.0); });
    step([&] {
        const float width = static_cast<float>(screenWidth) / ratio;
        form.setWidth(platform::ToInt32(static_cast<double>(width) * 0.85));
    });
    step([&] { form.setHeight(platform::ToInt32(static_cast<double>(form.Width()) * 0.7)); });
    form.setLeft(0);
    form.setState(0);

    const std::string path = form.FormFileName();
    bool missing = true;
    step([&] {
        clsZTFileUtilities files;
        missing = path.empty() || !files.FileExists(path);
    });
    if (missing) {
        form.setName("");
        form.setLeftOpen(false);
        return result;
    }

    // The window-position file: whole lines, each trimmed of blanks, then unscrambled and decoded
    // (the encoding decided on the whole unscrambled file).
    LineInput file;
    platform::TextEncoding encoding = platform::TextEncoding::Windows1252;
    std::string line;
    // One line read and unscrambled; a failure leaves the line as it was.
    const auto readLine = [&] {
        std::string raw;
        bool read = false;
        step([&] {
            raw = file.ReadRawLine();
            read = true;
        });
        if (read) step([&] { line = modDecryption::DecryptLine(raw, encoding); });
    };

    step([&] {
        std::vector<std::string> lines = platform::SplitLines(LockedRead::ReadFileShared(path));
        encoding = modDecryption::EncodingOfScrambledLines(lines);
        file.Open(std::move(lines), encoding);
    });
    readLine();
    if (line != kRootStart) {
        ShowFormatMessage();
        file.Close();
        return result;
    }

    clsStringUtilities strings;
    const auto apply = [&](const std::string& element) {
        step([&] {
            const std::string tag = modDecryption::sGetLeadingTag(element);
            if (tag == "<Name>") {
                // The name makes the form's file name: one that would lead out of the working
                // folder is a bad value, and the form keeps its name.
                const std::string name = strings.StripXML("Name", element);
                if (!platform::IsBareFileName(name + ".QFR")) throw platform::RunTimeError(platform::err::BadFileName);
                form.setName(name);
            } else if (tag == "<Top>") {
                form.setTop(platform::ToInt32(ReadNumber(strings.StripXML("Top", element))));
            } else if (tag == "<Height>") {
                form.setHeight(platform::ToInt32(ReadNumber(strings.StripXML("Height", element))));
            } else if (tag == "<Width>") {
                form.setWidth(platform::ToInt32(ReadNumber(strings.StripXML("Width", element))));
            } else if (tag == "<Left>") {
                form.setLeft(platform::ToInt32(ReadNumber(strings.StripXML("Left", element))));
            } else if (tag == "<State>") {
                form.setState(platform::ToInt16(ReadNumber(strings.StripXML("State", element))));
            } else if (tag == "<LeftOpen>") {
                form.setLeftOpen(platform::TextToBool(strings.StripXML("LeftOpen", element)));
            }
        });
    };

    readLine();
    const auto atEnd = [&] {
        // (The file is always open here; should the test itself fail, reading stops.)
        bool end = true;
        step([&] { end = file.Eof(); });
        return end;
    };
    while (!atEnd()) {
        if (line == kFormStart) {
            std::vector<std::string> record{line};
            bool stop = false;
            while (line != kFormEnd && !stop) {
                if (atEnd()) {
                    ShowFormatMessage();
                    stop = true;
                } else {
                    record.push_back(line);
                    readLine();
                }
            }
            // The first entry is the start line itself, collected once more as the first line.
            for (std::size_t i = 1; i < record.size(); ++i) apply(record[i]);
        } else if (line == kFormEnd) {
            readLine();
        } else {
            ShowFormatMessage();
            break;
        }
    }

    result = kTrue;
    file.Close();
    return result;
}

std::int16_t clsFormDb::CreateNewForm(clsForm& form) { return WriteForm(form); }

std::int16_t clsFormDb::DeleteForm(clsForm& form) {
    platform::Guarded(platform::ErrorLabel::None(), [&] {
        RequireWorkingFolder(form.FormFileName());
        clsZTFileUtilities files;
        files.ztKill(form.FormFileName());
    });
    return 0;
}

std::int16_t clsFormDb::WriteForm(clsForm& form) {
    const auto label = platform::ErrorLabel::None();
    if (!platform::Guarded(label, [&] { RequireWorkingFolder(form.FormFileName()); })) return kTrue;
    const std::vector<std::string> plain{
        kRootStart,
        kFormStart,
        "<Name>" + form.Name() + "</Name>",
        "<Top>" + platform::IntToText(form.Top()) + "</Top>",
        "<Height>" + platform::IntToText(form.Height()) + "</Height>",
        "<Width>" + platform::IntToText(form.Width()) + "</Width>",
        "<Left>" + platform::IntToText(form.Left()) + "</Left>",
        "<State>" + platform::IntToText(form.State()) + "</State>",
        "<LeftOpen>" + platform::BoolToText(form.LeftOpen()) + "</LeftOpen>",
        kFormEnd,
        kRootEnd,
    };
    // The file is written whole or not at all: a line that cannot be scrambled stops the write,
    // and the old file stays until the new one has been written completely. Its encoding follows
    // the text rule (Windows-1252 unless the name needs more).
    std::string bytes;
    const bool complete = platform::Guarded(label, [&] { bytes = modDecryption::ScrambledFileBytes(plain); });
    if (complete) {
        platform::Guarded(label, [&] { platform::WriteFileAtomic(form.FormFileName(), bytes, true); });
    }
    return kTrue;
}

}  // namespace orv
