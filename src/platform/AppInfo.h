#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kProductName = "Orvane Chronelle";
inline constexpr int kVersionMajor = ORV_VERSION_MAJOR;
inline constexpr int kVersionMinor = ORV_VERSION_MINOR;
inline constexpr int kVersionRevision = ORV_VERSION_PATCH;

// "6.2.6"
std::string VersionText();

// The folder of the running program's own files (the run time's App.Path): the folder of the
// executable until the program or a test sets another. Unlike gsAppPath it never comes from the
// settings, so the screen saver reads its language file beside itself.
std::filesystem::path ProgramFolder();
void setProgramFolder(std::filesystem::path folder);  // empty restores the executable's folder

// The folder of the programs' own files (templates, sounds, help, language files), for an
// executable in `executableFolder`: "data" beside it in the build folder,
// "../share/orvane-chronelle" after installation, or else the first of `elsewhere` (the places a
// distribution may keep it when it puts a program in a folder of its own, such as a screen saver
// in libexec/xscreensaver); the executable's own folder when none holds the default template.
std::filesystem::path FindProgramFolder(const std::filesystem::path& executableFolder,
                                        const std::vector<std::filesystem::path>& elsewhere = {});

}  // namespace platform
