#pragma once
// Points the program's folder globals (the per-user data folder, the program folder) and the
// language code at a test's own folders for the life of the object, and puts back what was there
// when it goes. With `setProgramFolder` the platform's program folder follows `app` too.
#include <filesystem>
#include <string>

#include "platform/AppInfo.h"
#include "support/Globals.h"

namespace fakes {

class ProgramFolders {
public:
    ProgramFolders(const std::filesystem::path& appData, const std::filesystem::path& app, bool setProgramFolder = false)
        : appData_(orv::gsAppDataPath),
          app_(orv::gsAppPath),
          language_(orv::gsLanguageCode),
          setProgramFolder_(setProgramFolder) {
        orv::gsAppDataPath = appData.string();
        orv::gsAppPath = app.string();
        orv::gsLanguageCode = "EN";
        if (setProgramFolder_) platform::setProgramFolder(app);
    }
    ~ProgramFolders() {
        if (setProgramFolder_) platform::setProgramFolder({});
        orv::gsAppDataPath = appData_;
        orv::gsAppPath = app_;
        orv::gsLanguageCode = language_;
    }
    ProgramFolders(const ProgramFolders&) = delete;
    ProgramFolders& operator=(const ProgramFolders&) = delete;

private:
    std::string appData_, app_, language_;
    bool setProgramFolder_;
};

}  // namespace fakes
