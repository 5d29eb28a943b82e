#pragma once
// Reader and writer of the language token file: "VLDX" + language code + ".XML", one element a
// line, lines ended by CR LF, in Windows-1252 unless a character needs UTF-8 (platform/Text.h).
#include <filesystem>
#include <memory>
#include <string>

namespace orv {

class clsToken;
class clsStringUtilities;
class clsZTFileUtilities;

class clsTokenDb {
public:
    clsTokenDb();
    ~clsTokenDb();
    clsTokenDb(const clsTokenDb&) = delete;
    clsTokenDb& operator=(const clsTokenDb&) = delete;

    // Empties the holder's set and fills it from the file of the holder's LanguageCode in the
    // program's own folder (platform::ProgramFolder()). No file leaves the set empty, silently.
    void LoadTokens(clsToken& holder);
    // Writes the holder's whole set to the file of its LanguageCode in gsAppPath. The file is
    // replaced whole; a failed write leaves the old file and shows the standard error box.
    void SaveTokens(clsToken& holder);
    // A code that would make the file name no bare file name ("/", "\", ":", control
    // characters) names no file: the load leaves the set empty and the save writes nothing.

    // "VLDX" + code + ".XML"
    static std::string FileNameFor(const std::string& sLanguageCode);

private:
    clsStringUtilities& StringUtilities();
    clsZTFileUtilities& FileUtilities();
    void WaitWhileLocked(const std::filesystem::path& file);

    std::unique_ptr<clsStringUtilities> m_clsStringUtilities;
    std::unique_ptr<clsZTFileUtilities> m_clsFileUtilities;
};

}  // namespace orv
