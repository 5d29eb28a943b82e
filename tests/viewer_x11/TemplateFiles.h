#pragma once
// A template file's members unpacked into a folder of the test's own, and its countdown read
// back from there through the program's own reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "model/clsCountdown.h"
#include "stores/ModJoinsSkins.h"
#include "support/Globals.h"

namespace x11test {

// Unpacks the template into scratch/Temp (made when missing) and returns that folder.
inline std::filesystem::path UnpackTemplate(const std::filesystem::path& file, const std::filesystem::path& scratch) {
    std::filesystem::create_directories(scratch / "Temp");
    const std::string saved = orv::gsAppDataPath;
    orv::gsAppDataPath = scratch.string();
    EXPECT_TRUE(orv::ModJoinsSkins::SplitTemplateFile(file.string(), false));
    orv::gsAppDataPath = saved;
    return scratch / "Temp";
}

inline std::unique_ptr<orv::clsCountdown> ReadCountdown(const std::filesystem::path& file,
                                                        const std::filesystem::path& scratch) {
    auto c = std::make_unique<orv::clsCountdown>();
    c->setDatabaseLocation(UnpackTemplate(file, scratch).string());
    c->setCountdownFileName(*orv::ModJoinsSkins::TemplateRecordName(file.string()));
    c->Refresh();
    return c;
}

}  // namespace x11test
