#include "viewer/clsHelp.h"

#include <QLineEdit>

#include "platform/Notifier.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"
#include "viewer/frmHelp.h"

namespace orv {

std::string clsHelp::DefaultHelpPath() { return gsAppPath + "/help"; }

bool clsHelp::Open(const std::string& sHelpPath, const char* page, bool search, QWidget* owner) {
    clsZTFileUtilities fileUtilities;
    if (!fileUtilities.FileExists(sHelpPath + "/" + page)) {
        platform::MsgStyle style;
        style.icon = platform::MsgIcon::Information;
        platform::notifier().MsgBox(kMissingMessage, style);
        return false;
    }
    const bool fresh = frmHelp::Loaded() == nullptr;
    frmHelp& window = frmHelp::Load();
    if (fresh && owner) window.move(owner->window()->geometry().topLeft() + QPoint(40, 40));
    window.ShowPage(sHelpPath, page);
    if (search) window.SearchLine().setFocus();
    return true;
}

void clsHelp::Contents(const std::string& sHelpPath, QWidget* owner) { Open(sHelpPath, kContentsPage, false, owner); }
void clsHelp::index(const std::string& sHelpPath, QWidget* owner) { Open(sHelpPath, kIndexPage, false, owner); }
void clsHelp::Search(const std::string& sHelpPath, QWidget*) { Open(sHelpPath, kSearchPage, true, nullptr); }

}  // namespace orv
