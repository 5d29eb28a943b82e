#pragma once
// Program-wide values set once at start.
#include <string>

namespace orv {

extern std::string gsAppPath;           // the program folder, no trailing separator
extern std::string gsAppDataPath;       // the per-user data folder, no trailing separator
extern std::string gsLanguageCode;      // "EN"
extern std::string gsTemplateFileName;  // the template file to show

}  // namespace orv
