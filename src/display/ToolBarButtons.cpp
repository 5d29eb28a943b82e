/*
 * Finds and adds tool bar buttons keyed by the action's object name, converting between
 * std::string and QString through the platform text helpers; the tag lives in a dynamic property.
 */
#include "display/ToolBarButtons.h"

#include <QAction>
#include <QToolBar>
#include <QVariant>

#include "platform/RunTimeError.h"
#include "platform/qt/QtText.h"

namespace orv {

namespace {
constexpr const char* kTag = "Tag";
constexpr long kElementNotFound = 35601;
}  // namespace

QAction& ToolBarButton(QToolBar& toolBar, std::string_view key) {
    const QString name = platform::ToQ(key);
    // A linear search in the tool bar's action order, so when two actions share a key the first
    // one wins.
    for (QAction* a : toolBar.actions())
        if (a->objectName() == name) return *a;
    platform::Raise(kElementNotFound, "Element not found");
}

QAction& AddToolBarButton(QToolBar& toolBar, const std::string& key, const std::string& caption,
                          const std::string& tag) {
    QAction* a = toolBar.addAction(platform::ToQ(caption));
    a->setObjectName(platform::ToQ(key));
    setButtonTag(*a, tag);
    return *a;
}

std::string ButtonCaption(const QAction& button) { return platform::FromQ(button.text()); }
void setButtonCaption(QAction& button, const std::string& caption) { button.setText(platform::ToQ(caption)); }
// An action that was never tagged has an invalid property, whose string is empty, so its tag reads
// as an empty string.
std::string ButtonTag(const QAction& button) { return platform::FromQ(button.property(kTag).toString()); }
void setButtonTag(QAction& button, const std::string& tag) { button.setProperty(kTag, platform::ToQ(tag)); }

}  // namespace orv
