/*
 * Writes a template by building a countdown record through the program's stores, copying the
 * member files beside it in a scratch folder, then packing record and members together with the
 * program's own template joiner. BuildTemplate points gsAppDataPath at the scratch folder for the
 * whole build and restores it afterwards, even when a step throws; any exception makes it return
 * false. SetRecordValue and SetRecordLine rewrite one line of a record that is already written,
 * and DemoSpec supplies one set of settings to build from.
 */
#include "stores/StoresStorage.h"
#include "TemplateBuilder.h"

#include <system_error>

#include "model/clsCountdown.h"
#include "stores/ModJoinsSkins.h"
#include "support/Globals.h"
#include "support/WorkingFolder.h"
#include "support/modDecryption.h"
#include "platform/Text.h"

namespace templatebuilder {

namespace fs = std::filesystem;

namespace {

// Copies a member into the folder the record lies in; its bare name, or "" for none.
std::string Member(const fs::path& source, const fs::path& folder) {
    // An empty path means no member, so nothing is copied and the record names none. Copying
    // overwrites, so a second build into the same scratch folder replaces the earlier copy.
    if (source.empty()) return {};
    fs::copy_file(source, folder / source.filename(), fs::copy_options::overwrite_existing);
    return source.filename().string();
}

}  // namespace

bool BuildTemplate(const TemplateSpec& spec, const fs::path& out, const fs::path& scratch) {
    orv::InstallStores();  // the record is written through the stores
    const std::string savedDataPath = orv::gsAppDataPath;
    // This is set before WorkingFolder is asked for, so the record and members are put together
    // under the scratch folder.
    orv::gsAppDataPath = scratch.string();
    bool written = false;
    try {
        const fs::path folder = orv::WorkingFolder();
        fs::create_directories(folder);
        const std::string picture = Member(spec.picture, folder);
        const std::string sound = Member(spec.sound, folder);
        const std::string logo = Member(spec.logo, folder);

        orv::clsCountdown countdown;
        countdown.setDatabaseLocation(folder.string());
        countdown.Refresh();  // the defaults of a new countdown
        // The default export file lies in the scratch folder's data folder: a template names no
        // file of the machine it was built on.
        countdown.Counter().setSaveFileName("");
        countdown.setCountdownFileName(spec.recordName);
        const std::string name = fs::path(spec.recordName).stem().string();
        countdown.setCountdownName(name);
        countdown.Template().setFileName(out.string());
        countdown.OrvaneEvent().setCaption(spec.caption);
        countdown.Counter().setEventDate(spec.eventDate);
        countdown.EventImage().setFileName(picture);
        countdown.Counter().setAlarmFileName(sound);
        countdown.AdvertiserLogo().setFileName(logo);
        // The logo is shown only when a logo member was given.
        countdown.AdvertiserLogo().setVisible(!logo.empty());
        countdown.StatusBar().setVisible(spec.statusBar);
        countdown.setViewFormat(spec.viewFormat);
        countdown.setIntervalPosition(spec.intervalPosition);
        countdown.setMode(spec.mode);
        countdown.Form().setLeft(spec.left);
        countdown.Form().setTop(spec.top);
        countdown.Form().setWidth(spec.width);
        countdown.Form().setHeight(spec.height);
        // Runs after every field above is set, so it can override any of them.
        if (spec.customize) spec.customize(countdown);
        // Only a result of 0 leads on to packing. editRecord runs between the record's writing and
        // its packing, so the packed record holds its edits.
        if (countdown.Update() == 0) {
            if (spec.editRecord) spec.editRecord(folder / spec.recordName);
            fs::create_directories(out.parent_path());
            written = orv::ModJoinsSkins::JoinTemplateFile(out.string(), "0", "0", "", spec.recordName, picture, sound,
                                                          logo);
        }
    } catch (...) {
        written = false;
    }
    // Reached on every path, because the catch above swallows all exceptions.
    orv::gsAppDataPath = savedDataPath;
    return written;
}

void SetRecordValue(const fs::path& record, const std::string& tag, const std::string& value) {
    // The value is put in as it stands, unescaped: tag "Caption" with value "X" gives the line
    // "<Caption>X</Caption>".
    SetRecordLine(record, tag, "<" + tag + ">" + value + "</" + tag + ">");
}

void SetRecordLine(const fs::path& record, const std::string& tag, const std::string& plainLine) {
    const auto scrambled = [](std::string plain) {
        // Each byte is shifted through unsigned char, so the addition wraps modulo 256.
        for (char& c : plain) c = static_cast<char>(static_cast<unsigned char>(c) + orv::modDecryption::kScrambleShift);
        return plain;
    };
    std::string bytes;
    for (const std::string& line : platform::SplitLines(platform::ReadFileBytes(record))) {
        // Lines are compared after unscrambling. Every line that starts with the tag's opening
        // element is replaced, not only the first, and all other lines are kept byte for byte.
        const bool replaced = orv::modDecryption::UnscrambleBytes(line).starts_with("<" + tag + ">");
        bytes += replaced ? scrambled(plainLine) : line;
        // Each line is written back ending in CR LF, including the last, whatever endings the file
        // had before.
        bytes += "\r\n";
    }
    platform::WriteFileAtomic(record, bytes);
}

TemplateSpec DemoSpec(const fs::path& assets) {
    TemplateSpec demo;
    demo.recordName = "Demo.QCD";
    demo.caption = "The Next Century";
    demo.eventDate = platform::Date::FromParts(2101, 1, 1);
    demo.picture = assets / "template-sources" / "Demo.png";
    demo.logo = assets / "template-sources" / "Logo.png";
    demo.sound = assets / "Alarm.wav";
    demo.viewFormat = 1;
    demo.customize = [](orv::clsCountdown& c) {
        c.OrvaneEvent().setFontsize(20.0f);
        c.OrvaneEvent().setFontBold(-1);
        c.EventDate().setFormat("mmmm d, yyyy");
        c.EventDate().setFontsize(12.0f);
        c.Interval().setFontsize(18.0f);
        c.IntervalCaption().setFontsize(10.0f);
        c.StatusBar().setCurrentTimeVisible(true);
    };
    return demo;
}

}  // namespace templatebuilder
