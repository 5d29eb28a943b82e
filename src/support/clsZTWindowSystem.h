#pragma once
// System queries: the per-user data folder, a pause, and the members that nothing calls (the
// system family, free disk space, the system folders). Made on demand; holds no shared state.
#include <cstdint>
#include <string>

namespace orv {

class clsZTWindowSystem {
public:
    // "Unknown": this system is neither of the two families the member tells apart.
    std::string GetVersion32();
    // Free bytes on the file system that holds the path; 0 when it cannot be asked.
    double GetFreeDiskSpace(const std::string& DiskID);
    // There are no Windows and system folders here: both give "/" (what a failed query gives).
    std::string WindowsDir();
    std::string SystemDir();

    // The per-user data folder: $XDG_DATA_HOME (or, when that is unset or not an absolute path,
    // $HOME/.local/share) followed by "/Orvane Chronelle", without a trailing "/". With no
    // absolute folder to start from it shows the standard error box labelled "AppData " and
    // gives the empty text (never a folder relative to the working folder): the program must
    // then say so and stop.
    std::string AppData();
    // Stores a text that the next read overwrites.
    void setAppData(const std::string& strAppData) { m_sAppData = strAppData; }

    // Pauses for that many milliseconds; the program's events go on being handled meanwhile.
    void Wait(std::int32_t dwMilliseconds);

private:
    std::string m_sAppData;
};

}  // namespace orv
