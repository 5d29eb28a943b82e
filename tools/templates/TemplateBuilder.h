#pragma once
// Builds a template file (.QC6) from a few settings and member files, with the program's own
// record writer and template writer: the shipped templates are made with it at build time, and
// the tests make their fixture templates with it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Clock.h"
#include "platform/Date.h"

namespace orv {
class clsCountdown;
}

namespace templatebuilder {

// A fixed "now" (noon, 1 January 2026), so that a template comes out the same at every build.
class FixedClock : public platform::Clock {
public:
    WallTime ReadWallClock() const override { return {platform::Date::FromParts(2026, 1, 1, 12, 0, 0), 0}; }
    std::int32_t UtcOffsetAt(std::int64_t) const override { return 0; }
    std::int64_t ElapsedMilliseconds() const override { return 0; }
    void FollowZoneChange() override {}
};

struct TemplateSpec {
    std::string recordName = "Countdown.QCD";  // the record member's name
    std::string caption = "Countdown";
    platform::Date eventDate = platform::Date::FromParts(2100, 1, 1);
    // Member files (full paths; empty for none), packed under their own file names.
    std::filesystem::path picture;  // a picture or a message list (.qmf)
    std::filesystem::path sound;
    std::filesystem::path logo;
    std::int16_t viewFormat = 1;
    std::int16_t intervalPosition = 1;
    std::int16_t mode = 1;
    bool statusBar = true;
    // Window geometry in twips.
    std::int32_t left = 1500, top = 1500, width = 9000, height = 6000;
    // Anything else, applied last.
    std::function<void(orv::clsCountdown&)> customize;
    // Anything done to the record file once it is written, before it is packed: a record made
    // the way a stranger's template could hold it.
    std::function<void(const std::filesystem::path& record)> editRecord;
};

// Gives the line of `tag` in a written record file the value `value` (Windows-1252 bytes, of any
// length: more than the writer writes), scrambled as the writer scrambles.
void SetRecordValue(const std::filesystem::path& record, const std::string& tag, const std::string& value);
// Replaces the line of `tag` in a written record file with the plain line `line` (Windows-1252
// bytes, any text: a line that is no element at all), scrambled as the writer scrambles.
void SetRecordLine(const std::filesystem::path& record, const std::string& tag, const std::string& line);

// The shipped demo countdown's settings, its picture, logo and alarm sound taken from `assets`
// (the sources' data folder): "The Next Century", counting to the first of January 2101.
TemplateSpec DemoSpec(const std::filesystem::path& assets);

// Writes the template file `out`, unpacking nothing: the record and the members are put
// together in `scratch` (a folder of its own, made when missing). Returns whether the file was
// written. The program's globals (gsAppDataPath) are restored before it returns.
bool BuildTemplate(const TemplateSpec& spec, const std::filesystem::path& out, const std::filesystem::path& scratch);

}  // namespace templatebuilder
