#include "viewer/clsHelp.h"

#include <QLineEdit>
#include <QScreen>
#include <algorithm>

#include "platform/Notifier.h"
#include "platform/qt/ScreenShowing.h"
#include "platform/qt/WindowOwner.h"
#include "support/Globals.h"
#include "support/clsZTFileUtilities.h"
#include "viewer/frmHelp.h"

namespace orv {

namespace {

// Puts a new help window 40 pixels below and right of its opener, moved and if need be made
// smaller so that it lies whole (its frame estimated from the opener's) on the screen that
// shows the opener.
void PlaceBeside(QWidget& help, const QWidget& opener) {
    const QRect frame = opener.frameGeometry();
    const QScreen* screen = platform::ScreenShowing(opener);
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    const QMargins margins(opener.geometry().left() - frame.left(), opener.geometry().top() - frame.top(),
                           frame.right() - opener.geometry().right(), frame.bottom() - opener.geometry().bottom());
    const QSize room = area.size().shrunkBy(margins);
    help.resize(help.size().boundedTo(room));
    QRect outer = QRect(opener.geometry().topLeft() + QPoint(40, 40), help.size()).marginsAdded(margins);
    outer.moveLeft(std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width())));
    outer.moveTop(std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height())));
    // A window's position is that of its frame.
    help.move(outer.topLeft());
}

}  // namespace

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
    if (fresh && owner) PlaceBeside(window, *owner->window());
    // Above its opener, and above a window of the program that keeps itself above the others.
    if (fresh) platform::SetOwner(window, owner);
    window.ShowPage(sHelpPath, page);
    if (search) window.SearchLine().setFocus();
    return true;
}

void clsHelp::Contents(const std::string& sHelpPath, QWidget* owner) { Open(sHelpPath, kContentsPage, false, owner); }
void clsHelp::index(const std::string& sHelpPath, QWidget* owner) { Open(sHelpPath, kIndexPage, false, owner); }
void clsHelp::Search(const std::string& sHelpPath, QWidget*) { Open(sHelpPath, kSearchPage, true, nullptr); }

}  // namespace orv
