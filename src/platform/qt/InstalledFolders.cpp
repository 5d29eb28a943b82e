/*
 * Builds the folder search list: the folder fixed at build time first, unchecked, then each
 * matching directory Qt locates under the generic data locations, in Qt's order.
 */
#include "platform/qt/InstalledFolders.h"

#include <QFile>
#include <QStandardPaths>

namespace platform {

std::vector<std::filesystem::path> InstalledProgramFolders() {
    std::vector<std::filesystem::path> folders{ORV_INSTALL_PROGRAM_FOLDER};
    for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "orvane-chronelle",
                                                           QStandardPaths::LocateDirectory))
        folders.emplace_back(QFile::encodeName(folder).toStdString());  // the name's own bytes
    return folders;
}

}  // namespace platform
