#pragma once
// Where an installed program looks for its program folder when it is not beside it (see
// platform::FindProgramFolder): a distribution may put a program in a folder of its own, such as
// a screen saver in libexec/xscreensaver.
#include <filesystem>
#include <vector>

namespace platform {

// The install's own data folder (share/orvane-chronelle under the prefix the build was
// configured for), then each "orvane-chronelle" folder of the XDG data folders ($XDG_DATA_HOME,
// then $XDG_DATA_DIRS in order), as far as they exist.
std::vector<std::filesystem::path> InstalledProgramFolders();

}  // namespace platform
